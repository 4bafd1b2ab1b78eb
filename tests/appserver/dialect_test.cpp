// The dialect unit: every mapping from the module's SQL to SQLite is a row of these tables.
#include "appserver/dialect.h"

#include <gtest/gtest.h>

#include "server_fixture.h"

namespace {

using appserver::TranslateSql;
using testing_support::ServerTest;

struct Rewrite {
  const char* what;
  const char* mssql;
  const char* sqlite;
};

const Rewrite kRewrites[] = {
    {"MSSQL section kept, ORA section dropped",
     "SELECT {IF ORA} NVL(A,0) {FI}{IF MSSQL} ISNULL(A,0) {FI} FROM T",
     "SELECT  IFNULL(A,0)  FROM T"},
    {"markers in lower case and with blanks",
     "SELECT X{if ora} ROWNUM{fi}{ IF  mssql }, Y{Fi} FROM T", "SELECT X, Y FROM T"},
    {"braces inside a literal are text", "SELECT '{IF ORA}' FROM T", "SELECT '{IF ORA}' FROM T"},
    {"TOP n becomes LIMIT n", "SELECT TOP 1 NOM_EMPL FROM BI_EMPLE",
     "SELECT NOM_EMPL FROM BI_EMPLE LIMIT 1"},
    {"TOP in a sub-select closes before its parenthesis",
     "SELECT (SELECT TOP 1 NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = C.COD_FREP) AS N FROM NM_CONTR "
     "C",
     "SELECT (SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = C.COD_FREP LIMIT 1) AS N FROM "
     "NM_CONTR C"},
    {"TOP (n) after DISTINCT", "SELECT DISTINCT TOP (5) A FROM T ORDER BY A",
     "SELECT DISTINCT A FROM T ORDER BY A LIMIT 5"},
    {"three-part name", "SELECT COUNT(1) CONTEO FROM VELMORQTN.dbo.NM_CONTR WHERE X = 1",
     "SELECT COUNT(1) CONTEO FROM NM_CONTR WHERE X = 1"},
    {"two-part name with dbo", "SELECT * FROM dbo.NM_CONTR", "SELECT * FROM NM_CONTR"},
    {"database with default schema", "SELECT * FROM VELMORQTN..NM_DIASN", "SELECT * FROM NM_DIASN"},
    {"DELETE without FROM", "DELETE NM_HJEFE WHERE COD_EMPR = :P_COD_EMPR",
     "DELETE FROM NM_HJEFE WHERE COD_EMPR = :P_COD_EMPR"},
    {"DELETE FROM unchanged", "DELETE FROM GN_WUGRU WHERE A = 1",
     "DELETE FROM GN_WUGRU WHERE A = 1"},
    {"CONVERT to a whole DECIMAL", "SELECT MAX(CONVERT(DECIMAL(12,0), NRO_CONT)) AS M FROM T",
     "SELECT MAX(CAST( NRO_CONT AS INTEGER)) AS M FROM T"},
    {"CONVERT to DECIMAL with scale", "SELECT CONVERT(NUMERIC(10,2), X) FROM T",
     "SELECT ROUND(CAST( X AS REAL), 2) FROM T"},
    {"CONVERT to VARCHAR", "SELECT CONVERT(VARCHAR(20), COD_EMPL) FROM T",
     "SELECT CAST( COD_EMPL AS TEXT) FROM T"},
    {"nested CONVERT", "SELECT CONVERT(INT, CONVERT(VARCHAR(5), X)) FROM T",
     "SELECT CAST( CAST( X AS TEXT) AS INTEGER) FROM T"},
    {"ISNULL", "SELECT ISNULL(SUE_BASI, 0) FROM T", "SELECT IFNULL(SUE_BASI, 0) FROM T"},
    {"SUBSTRING", "SELECT SUBSTRING(NOM, 1, 3) FROM T", "SELECT SUBSTR(NOM, 1, 3) FROM T"},
    {"DATEADD's part becomes a text", "SELECT DATEADD(day, 1, FEC_INGR) FROM T",
     "SELECT DATEADD('DAY', 1, FEC_INGR) FROM T"},
    {"DATEDIFF's part becomes a text", "SELECT DATEDIFF(mm, A, B) FROM T",
     "SELECT DATEDIFF('MM', A, B) FROM T"},
    {"case-insensitive collation",
     "WHERE A = B {IF MSSQL} COLLATE SQL_Latin1_General_CP1_CI_AS {fi}",
     "WHERE A = B  COLLATE CODIGO "},
    {"case-sensitive collation", "WHERE A = B COLLATE Latin1_General_BIN",
     "WHERE A = B COLLATE BINARY"},
    {"table hint dropped", "SELECT * FROM T WITH (NOLOCK) WHERE A = 1",
     "SELECT * FROM T WHERE A = 1"},
    {"unicode literal", "SELECT N'Año' FROM T", "SELECT 'Año' FROM T"},
    {"parameter names in upper case", "WHERE A = :p_cod_empr AND B =:PcodEmpl",
     "WHERE A = :P_COD_EMPR AND B =:PCODEMPL"},
    {"colon inside a literal is text", "SELECT '10:30' FROM T", "SELECT '10:30' FROM T"},
    {"GETDATE and LEN kept (server functions)", "SELECT GETDATE(), LEN(X) FROM T",
     "SELECT GETDATE(), LEN(X) FROM T"},
};

TEST(Dialect, RewriteTable) {
  for (const Rewrite& r : kRewrites) EXPECT_EQ(TranslateSql(r.mssql), r.sqlite) << r.what;
}

TEST(Dialect, CodeComparisonIgnoresCaseAndTrailingBlanks) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0}, {"A   ", "a", 0}, {"ñandú", "ÑANDÚ", 0}, {" A", "A", -1},
      {"A", "B", -1},    {"AB", "A", 1},   {"", "   ", 0},        {"12", "12          ", 0},
      {"Z", "z ", 0},
  };
  for (const Case& c : cases) {
    int r = appserver::CompareCodes(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << "'" << c.a << "' vs '" << c.b << "'";
  }
}

// What the rewritten SQL does once SQLite runs it on the fixture.
class DialectOnServer : public ServerTest {};

TEST_F(DialectOnServer, TranslatedStatementsRun) {
  struct Case {
    const char* sql;
    const char* expected;  // the first value, as text
  } cases[] = {
      {"SELECT TOP 1 NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = 52987654", "MARÍA FERNANDA"},
      {"SELECT (SELECT TOP 1 NOM_CARG FROM BI_CARGO WHERE BI_CARGO.COD_CARG = C.COD_CARG) "
       "FROM NM_CONTR C WHERE C.COD_EMPL = 79123456",
       "Gerente General"},
      {"SELECT MAX(CONVERT(DECIMAL(12,0), NRO_CONT)) AS MAXCONTRATO FROM NM_CONTR "
       "WHERE COD_EMPR = 1 AND COD_EMPL = 52987654",
       "2"},
      {"SELECT COUNT(1) CONTEO FROM VELMORQTN.dbo.NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI = 'a'",
       "3"},
      // Codes compare as on the original server: letter case and trailing blanks do not count.
      {"SELECT COUNT(*) FROM NM_CONTR WHERE COD_CARG = 'ger001   '", "1"},
      {"SELECT COUNT(*) FROM NM_CONTR WHERE NRO_CONT = '1           ' AND COD_EMPR = 1", "3"},
      {"SELECT NOM_EMPL {IF ORA}|| 'x'{FI} FROM BI_EMPLE WHERE COD_EMPL = 40112233", "ROSA"},
      {"SELECT LEN('abc   ')", "3"},
      {"SELECT YEAR(FEC_INGR) FROM NM_CONTR WHERE COD_EMPL = 79123456", "2010"},
      {"SELECT DATEADD(day, 30, '2024-01-15')", "2024-02-14"},
      {"SELECT DATEADD(month, 1, '2024-01-31')", "2024-02-29"},
      {"SELECT DATEDIFF(day, '2024-01-01', '2024-03-01')", "60"},
      {"SELECT ISNULL(FEC_VENC, 'sin fecha') FROM NM_CONTR WHERE COD_EMPL = 79123456", "sin fecha"},
      {"SELECT 1 FROM NM_CONTR C WHERE C.COD_CARG = 'Ger001' COLLATE SQL_Latin1_General_CP1_CI_AS",
       "1"},
  };
  for (const Case& c : cases) {
    testing_support::CollectSink sink;
    ASSERT_NO_THROW(server_->Fetch("DtsPTemporal", c.sql, {}, sink)) << c.sql;
    ASSERT_FALSE(sink.rows.empty()) << c.sql;
    rtl::Variant v = sink.rows[0][0];
    std::string text =
        v.Type() == rtl::VarType::DateTime ? rtl::DateTimeToIso(v.AsDateTime()) : rtl::VarToStr(v);
    EXPECT_EQ(text, c.expected) << c.sql;
  }
}

TEST_F(DialectOnServer, DeleteWithoutFromRemovesTheRows) {
  rtl::Variant message;
  rtl::Variant r = server_->EjecutarSQL(
      rtl::VarArrayOf({rtl::Variant("DELETE NM_CONTR WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = "
                                    ":P_COD_EMPL AND NRO_CONT = :P_NRO_CONT"),
                       rtl::Variant(1), rtl::Variant(52987654.0), rtl::Variant("1")}),
      rtl::VarArrayOf({}), message);
  EXPECT_EQ(r.AsInteger(), 0) << message.AsString();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL = 52987654").AsInteger(), 1);
}

TEST_F(DialectOnServer, GetDateReadsTheServerClock) {
  server_->SetClock([] { return rtl::EncodeDate(2031, 5, 17) + rtl::EncodeTime(9, 30, 0); });
  EXPECT_EQ(rtl::DateTimeToIso(Scalar("SELECT GETDATE()").AsDateTime()), "2031-05-17 09:30:00");
}

}  // namespace
