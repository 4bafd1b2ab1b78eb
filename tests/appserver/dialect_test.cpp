// The dialect unit: every mapping from the module's SQL to SQLite is a row of these tables.
#include "appserver/dialect.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "server_fixture.h"

namespace {

using appserver::TranslateSql;
using testing_support::ServerTest;

// One row of a text comparison, shared by the rewrite table and the schema cases.
struct Rewrite {
  // Printed when the row fails; it takes no part in the comparison.
  const char* what;
  // The input exactly as handed to the function under test.
  const char* mssql;
  // Compared character by character, blanks included. "CAST( X AS INTEGER)" has a blank after its
  // parenthesis because the argument of CONVERT(INT, X) is carried over with the blank that
  // followed the comma.
  const char* sqlite;
};

// A kept section keeps its inner blanks, while a dropped one goes with all it holds. TOP moves to
// the end of its own SELECT: in a sub-select LIMIT 1 must come before the closing parenthesis, or
// it would bound the outer query. Whole decimals are rounded before the cast to INTEGER, since the
// cast alone would truncate. Rows whose input and output are equal matter as much as the others:
// they pin what must pass untouched, such as braces and colons inside literals, the WITH of a
// common table expression and an unmapped CONVERT type.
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
    {"CONVERT to a whole DECIMAL rounds",
     "SELECT MAX(CONVERT(DECIMAL(12,0), NRO_CONT)) AS M FROM T",
     "SELECT MAX(CAST(ROUND(CAST( NRO_CONT AS REAL)) AS INTEGER)) AS M FROM T"},
    {"CONVERT to DECIMAL with scale", "SELECT CONVERT(NUMERIC(10,2), X) FROM T",
     "SELECT ROUND(CAST( X AS REAL), 2) FROM T"},
    {"CONVERT to VARCHAR", "SELECT CONVERT(VARCHAR(20), COD_EMPL) FROM T",
     "SELECT CAST( COD_EMPL AS TEXT) FROM T"},
    {"CONVERT to INT truncates", "SELECT CONVERT(INT, X) FROM T",
     "SELECT CAST( X AS INTEGER) FROM T"},
    {"CONVERT to INTEGER", "SELECT CONVERT(INTEGER, X) FROM T",
     "SELECT CAST( X AS INTEGER) FROM T"},
    {"CONVERT to SMALLINT", "SELECT CONVERT(SMALLINT, X) FROM T",
     "SELECT CAST( X AS INTEGER) FROM T"},
    {"CONVERT to BIGINT", "SELECT CONVERT(bigint, X) FROM T", "SELECT CAST( X AS INTEGER) FROM T"},
    {"CONVERT to TINYINT", "SELECT CONVERT(TINYINT, X) FROM T",
     "SELECT CAST( X AS INTEGER) FROM T"},
    {"CONVERT to FLOAT", "SELECT CONVERT(FLOAT, X) FROM T", "SELECT CAST( X AS REAL) FROM T"},
    {"CONVERT to REAL", "SELECT CONVERT(real, X) FROM T", "SELECT CAST( X AS REAL) FROM T"},
    {"CONVERT to MONEY keeps four decimals", "SELECT CONVERT(MONEY, X) FROM T",
     "SELECT ROUND(CAST( X AS REAL), 4) FROM T"},
    {"CONVERT to DATETIME drops the style", "SELECT CONVERT(DATETIME, FEC_INGR, 103) FROM T",
     "SELECT ( FEC_INGR) FROM T"},
    {"CONVERT to DATETIME without style", "SELECT CONVERT(DATETIME, :P_FECHA) FROM T",
     "SELECT ( :P_FECHA) FROM T"},
    {"CONVERT to DATE cuts the time and drops the style",
     "SELECT CONVERT(DATE, GETDATE(), 112) FROM T", "SELECT date( GETDATE()) FROM T"},
    {"unmapped CONVERT type left as sent", "SELECT CONVERT(BIT, X) FROM T",
     "SELECT CONVERT(BIT, X) FROM T"},
    {"nested CONVERT", "SELECT CONVERT(INT, CONVERT(VARCHAR(5), X)) FROM T",
     "SELECT CAST( CAST( X AS TEXT) AS INTEGER) FROM T"},
    {"ISNULL", "SELECT ISNULL(SUE_BASI, 0) FROM T", "SELECT IFNULL(SUE_BASI, 0) FROM T"},
    {"SUBSTRING", "SELECT SUBSTRING(NOM, 1, 3) FROM T", "SELECT SUBSTR(NOM, 1, 3) FROM T"},
    {"DATEADD's part becomes a text", "SELECT DATEADD(day, 1, FEC_INGR) FROM T",
     "SELECT DATEADD('DAY', 1, FEC_INGR) FROM T"},
    {"DATEDIFF's part becomes a text", "SELECT DATEDIFF(mm, A, B) FROM T",
     "SELECT DATEDIFF('MM', A, B) FROM T"},
    {"hour, minute and second parts",
     "SELECT DATEADD(hour, 1, A), DATEADD(mi, 2, A), DATEDIFF(ss, A, B), DATEDIFF(minute, A, B)",
     "SELECT DATEADD('HOUR', 1, A), DATEADD('MI', 2, A), DATEDIFF('SS', A, B), "
     "DATEDIFF('MINUTE', A, B)"},
    {"case-insensitive collation",
     "WHERE A = B {IF MSSQL} COLLATE SQL_Latin1_General_CP1_CI_AS {fi}",
     "WHERE A = B  COLLATE NOCASE "},
    {"case-sensitive collation", "WHERE A = B COLLATE Latin1_General_BIN",
     "WHERE A = B COLLATE BINARY"},
    {"table hint dropped", "SELECT * FROM T WITH (NOLOCK) WHERE A = 1",
     "SELECT * FROM T WHERE A = 1"},
    {"ROWLOCK hint dropped", "UPDATE T WITH (ROWLOCK) SET A = 1", "UPDATE T SET A = 1"},
    {"UPDLOCK hint dropped", "SELECT A FROM T with (updlock) WHERE B = 2",
     "SELECT A FROM T WHERE B = 2"},
    {"READPAST hint dropped", "SELECT A FROM T WITH (READPAST)", "SELECT A FROM T"},
    {"a list of hints dropped", "SELECT A FROM T WITH (UPDLOCK, ROWLOCK) JOIN U ON 1 = 1",
     "SELECT A FROM T JOIN U ON 1 = 1"},
    {"WITH of a common table expression kept", "WITH X AS (SELECT 1) SELECT * FROM X",
     "WITH X AS (SELECT 1) SELECT * FROM X"},
    {"unicode literal", "SELECT N'Año' FROM T", "SELECT 'Año' FROM T"},
    {"parameter names in upper case", "WHERE A = :p_cod_empr AND B =:PcodEmpl",
     "WHERE A = :P_COD_EMPR AND B =:PCODEMPL"},
    {"colon inside a literal is text", "SELECT '10:30' FROM T", "SELECT '10:30' FROM T"},
    {"compared literals lose their trailing blanks", "WHERE A = 'x  ' AND 'y ' <> B AND C >= 'z '",
     "WHERE A = 'x' AND 'y' <> B AND C >= 'z'"},
    {"assigned literal trimmed", "UPDATE T SET A = 'x  ', B = '' WHERE C = ' '",
     "UPDATE T SET A = 'x', B = '' WHERE C = ''"},
    {"listed literals trimmed", "WHERE A IN ('x ', 'y', UPPER('z ')) AND B NOT IN ('it''s  ')",
     "WHERE A IN ('x', 'y', UPPER('z ')) AND B NOT IN ('it''s')"},
    {"inserted rows trimmed", "INSERT INTO T (A, B) VALUES ('a ', 1), ('b  ', 'c ')",
     "INSERT INTO T (A, B) VALUES ('a', 1), ('b', 'c')"},
    {"joined, passed and matched literals keep their blanks",
     "SELECT 'Sr. ' || N, ISNULL(A, ' '), REPLACE(B, ' ', '') FROM T WHERE C = 'x ' || D "
     "AND E LIKE 'y% ' AND F = ' ' + G",
     "SELECT 'Sr. ' || N, IFNULL(A, ' '), REPLACE(B, ' ', '') FROM T WHERE C = 'x ' || D "
     "AND E LIKE 'y% ' AND F = ' ' + G"},
    {"GETDATE, LEN, YEAR, MONTH and DAY kept (server functions)",
     "SELECT GETDATE(), LEN(X), YEAR(D), MONTH(D), DAY(D) FROM T",
     "SELECT GETDATE(), LEN(X), YEAR(D), MONTH(D), DAY(D) FROM T"},
};

// Compares text without running it, so the rows may use tables such as T that no database has. The
// literal rows depend on where the literal stands: 'x  ' loses its blanks when compared, assigned,
// listed or inserted, but the ' ' passed to REPLACE and the end of 'Sr. ' before || stay, because
// there a blank is part of the result.
TEST(Dialect, RewriteTable) {
  // EXPECT_EQ goes on after a mismatch, so one run reports all failing rows.
  for (const Rewrite& r : kRewrites) EXPECT_EQ(TranslateSql(r.mssql), r.sqlite) << r.what;
}

// The schema's text columns become code columns with SQLite's built-in collation.
TEST(Dialect, SchemaTextColumnsAreDeclaredAsCodes) {
  // The collation goes after the complete type, length included, and before whatever follows: a
  // constraint, a comma or a comment. NVARCHAR (10) CHECK (E IN ('S', 'N')) shows why commas
  // inside parentheses must not end a column. INTEGER, BLOB, REAL and the PRIMARY KEY clause get
  // nothing, and a column with COLLATE BINARY keeps it. The last case holds type names inside
  // literals and a table made from a SELECT, neither of which declares a text column.
  const Rewrite cases[] = {
      {"text types get NOCASE before their constraints",
       "CREATE TABLE T (A VARCHAR(5) NOT NULL, B INTEGER, C CHAR(1) DEFAULT 'N', D TEXT,\n"
       "  E NVARCHAR (10) CHECK (E IN ('S', 'N')), F CLOB, G BLOB, H REAL, PRIMARY KEY (A))",
       "CREATE TABLE T (A VARCHAR(5) COLLATE NOCASE NOT NULL, B INTEGER, C CHAR(1) COLLATE NOCASE "
       "DEFAULT 'N', D TEXT COLLATE NOCASE,\n  E NVARCHAR (10) COLLATE NOCASE CHECK (E IN ('S', "
       "'N')), F CLOB COLLATE NOCASE, G BLOB, H REAL, PRIMARY KEY (A))"},
      {"a collation of its own is kept; the former code collation becomes NOCASE",
       "CREATE TABLE IF NOT EXISTS T (A VARCHAR(5) COLLATE CODIGO, B TEXT COLLATE BINARY)",
       "CREATE TABLE IF NOT EXISTS T (A VARCHAR(5) COLLATE NOCASE, B TEXT COLLATE BINARY)"},
      {"comments, several statements, a temporary table",
       "-- codes\nCREATE TABLE T (\n  A CHAR(2), -- the code\n  B TEXT -- its name\n);\n"
       "CREATE TEMP TABLE U (X VARCHAR);",
       "-- codes\nCREATE TABLE T (\n  A CHAR(2) COLLATE NOCASE, -- the code\n  B TEXT COLLATE "
       "NOCASE -- its name\n);\nCREATE TEMP TABLE U (X VARCHAR COLLATE NOCASE);"},
      {"an added column",
       "ALTER TABLE T ADD COLUMN A CHAR(1) NOT NULL DEFAULT 'S'; ALTER TABLE T ADD B VARCHAR(3)\n"
       "; ALTER TABLE T RENAME TO U;",
       "ALTER TABLE T ADD COLUMN A CHAR(1) COLLATE NOCASE NOT NULL DEFAULT 'S'; ALTER TABLE T ADD "
       "B VARCHAR(3) COLLATE NOCASE\n; ALTER TABLE T RENAME TO U;"},
      {"other statements untouched",
       "INSERT INTO T VALUES ('A VARCHAR(5)'); CREATE INDEX I ON T (A); "
       "CREATE TABLE V AS SELECT A FROM T; CREATE VIEW W AS SELECT 'x TEXT' AS A",
       "INSERT INTO T VALUES ('A VARCHAR(5)'); CREATE INDEX I ON T (A); "
       "CREATE TABLE V AS SELECT A FROM T; CREATE VIEW W AS SELECT 'x TEXT' AS A"},
  };
  // Here the mssql field holds the schema as written and sqlite the schema with its collations.
  for (const Rewrite& c : cases) EXPECT_EQ(appserver::DeclareCodeColumns(c.mssql), c.sqlite) << c.what;
}

// What the rewritten SQL does once SQLite runs it on the fixture.
class DialectOnServer : public ServerTest {};

// A fetched value as text: dates in ISO form, and numbers with a decimal point ("3.0") so that a
// whole number is told from an integer.
std::string AsText(const rtl::Variant& v) {
  // Dates are told by the variant's type. At midnight the expected texts carry no time: one second
  // after 2024-02-28 23:59:59 is written "2024-02-29".
  if (v.Type() == rtl::VarType::DateTime) return rtl::DateTimeToIso(v.AsDateTime());
  if (v.Type() == rtl::VarType::Double) {
    char buf[32];
    // Fifteen significant digits hide the binary remainder of a double: 2.35 prints as "2.35",
    // where seventeen would give 2.3500000000000001.
    std::snprintf(buf, sizeof buf, "%.15g", v.AsDouble());
    std::string text = buf;
    // The number 3 prints as "3" and becomes "3.0"; a text that already has a point or an
    // exponent, such as "12.5" or "1e+20", is left alone.
    return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
  }
  return rtl::VarToStr(v);
}

// The date rows fix the arithmetic. DATEADD keeps to the end of a shorter month: January 31 plus a
// month is February 29 in 2024, and February 29 plus a year is February 28. DATEDIFF by day counts
// midnights, so one second across midnight gives 1, and January 1 to March 1 of 2024 gives 31 + 29
// = 60. By month it subtracts calendar months: from March 2024 to December 2023 is -12 + 9 = -3,
// whatever the days are.
TEST_F(DialectOnServer, TranslatedStatementsRun) {
  // The conversion rows separate two rules. CONVERT to a whole type cuts towards zero, so 3.7
  // gives 3 and -3.7 gives -3. CONVERT to DECIMAL rounds halves away from zero, so 2.5 gives 3 and
  // -2.5 gives -3. Cases that read NM_CONTR, BI_EMPLE or BI_CARGO depend on the fixture's rows, so
  // a change to those rows can change the answers here.
  struct Case {
    // Written in the module's own SQL, not in SQLite's, so a case covers both the translation and
    // the run.
    const char* sql;
    // The form of the text also checks the type: "3.0" for CONVERT(REAL, 3) demands a double, "3"
    // for CONVERT(DECIMAL(12,0), 2.5) an integer.
    const char* expected;  // the first value, as text
  } cases[] = {
      {"SELECT TOP 1 NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = 52987654", "MARÍA FERNANDA"},
      {"SELECT (SELECT TOP 1 NOM_CARG FROM BI_CARGO WHERE BI_CARGO.COD_CARG = C.COD_CARG) "
       "FROM NM_CONTR C WHERE C.COD_EMPL = 79123456",
       "Gerente General"},
      {"SELECT MAX(CONVERT(DECIMAL(12,0), NRO_CONT)) AS MAXCONTRATO FROM NM_CONTR "
       "WHERE COD_EMPR = 1 AND COD_EMPL = 52987654",
       "2"},
      {"SELECT COUNT(1) CONTEO FROM VELMORQTN.dbo.NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI = 'a' "
       "AND COD_EMPL IN (79123456, 52987654, 1020304050)",
       "3"},
      // Codes compare as on the original server: letter case and trailing blanks do not count.
      {"SELECT COUNT(*) FROM NM_CONTR WHERE COD_CARG = 'ger001   '", "3"},
      {"SELECT COUNT(*) FROM NM_CONTR WHERE NRO_CONT = '1           ' AND COD_EMPR = 1 "
       "AND COD_EMPL IN (79123456, 52987654, 1020304050)",
       "3"},
      {"SELECT NOM_EMPL {IF ORA}|| 'x'{FI} FROM BI_EMPLE WHERE COD_EMPL = 40112233", "ROSA"},
      {"SELECT LEN('abc   ')", "3"},
      {"SELECT YEAR(FEC_INGR) FROM NM_CONTR WHERE COD_EMPL = 79123456", "2010"},
      {"SELECT MONTH(FEC_VENC) FROM NM_CONTR WHERE COD_EMPL = 52987654 AND NRO_CONT = '1'", "2"},
      {"SELECT DAY(FEC_VENC) FROM NM_CONTR WHERE COD_EMPL = 52987654 AND NRO_CONT = '1'", "29"},
      {"SELECT DAY('2024-12-31 23:59:59')", "31"},
      {"SELECT DATEADD(day, 30, '2024-01-15')", "2024-02-14"},
      {"SELECT DATEADD(dd, 1, '2024-01-15 10:30:00')", "2024-01-16 10:30:00"},
      {"SELECT DATEADD(y, 1, '2024-12-31')", "2025-01-01"},  // y is the day of the year
      {"SELECT DATEADD(month, 1, '2024-01-31')", "2024-02-29"},
      {"SELECT DATEADD(year, 1, '2024-02-29')", "2025-02-28"},
      {"SELECT DATEADD(hour, 2, '2024-01-15 23:30:00')", "2024-01-16 01:30:00"},
      {"SELECT DATEADD(mi, -45, '2024-01-15 00:15:00')", "2024-01-14 23:30:00"},
      {"SELECT DATEADD(second, 1, '2024-02-28 23:59:59')", "2024-02-29"},
      {"SELECT DATEADD(ss, 3661, '2024-01-15')", "2024-01-15 01:01:01"},
      {"SELECT DATEDIFF(day, '2024-01-01', '2024-03-01')", "60"},
      {"SELECT DATEDIFF(day, '2024-01-15 23:59:59', '2024-01-16 00:00:00')", "1"},
      // Hours, minutes and seconds count the boundaries crossed, not the time elapsed.
      {"SELECT DATEDIFF(hour, '2024-01-15 10:59:00', '2024-01-15 11:01:00')", "1"},
      {"SELECT DATEDIFF(hh, '2024-01-15 11:01:00', '2024-01-15 10:59:00')", "-1"},
      {"SELECT DATEDIFF(hour, '2024-01-15', '2024-01-16 05:00:00')", "29"},
      {"SELECT DATEDIFF(minute, '2024-01-15 10:00:59', '2024-01-15 10:01:00')", "1"},
      {"SELECT DATEDIFF(mi, '2024-01-14 23:00:00', '2024-01-15 01:30:00')", "150"},
      {"SELECT DATEDIFF(second, '2024-01-15 10:00:00', '2024-01-15 10:02:03')", "123"},
      {"SELECT DATEDIFF(ss, '2024-01-15 10:00:00.900', '2024-01-15 10:00:01.100')", "1"},
      // Months count the month boundaries: the 31st to the 1st is one.
      {"SELECT DATEDIFF(month, '2024-01-31', '2024-02-01')", "1"},
      {"SELECT DATEDIFF(mm, '2024-03-15', '2023-12-31')", "-3"},
      {"SELECT DATEDIFF(month, FEC_INGR, FEC_VENC) FROM NM_CONTR WHERE COD_EMPL = 52987654 "
       "AND NRO_CONT = '1'",
       "11"},
      {"SELECT DATEDIFF(year, '2023-12-31', '2024-01-01')", "1"},
      {"SELECT CONVERT(FLOAT, '12.5')", "12.5"},
      {"SELECT CONVERT(REAL, 3)", "3.0"},
      {"SELECT CONVERT(MONEY, 1234.56789)", "1234.5679"},
      {"SELECT CONVERT(INT, 3.7)", "3"},
      {"SELECT CONVERT(SMALLINT, -3.7)", "-3"},
      {"SELECT CONVERT(BIGINT, COD_EMPL) FROM BI_EMPLE WHERE COD_EMPL = 1020304050", "1020304050"},
      {"SELECT CONVERT(TINYINT, '7')", "7"},
      {"SELECT CONVERT(DECIMAL(12,0), 2.5)", "3"},
      {"SELECT CONVERT(NUMERIC(12,0), '-2.5')", "-3"},
      {"SELECT CONVERT(DECIMAL(10,2), 2.346)", "2.35"},
      {"SELECT CONVERT(DATETIME, FEC_INGR, 103) FROM NM_CONTR WHERE COD_EMPL = 79123456",
       "2010-02-01"},
      {"SELECT CONVERT(DATETIME, '2024-01-15 10:30:00', 120)", "2024-01-15 10:30:00"},
      {"SELECT CONVERT(DATE, ACT_HORA, 112) FROM NM_CONTR WHERE COD_EMPL = 79123456", "2024-01-02"},
      {"SELECT DATEDIFF(hour, CONVERT(DATE, '2024-01-15 23:00:00'), '2024-01-16')", "24"},
      {"SELECT COUNT(*) FROM NM_CONTR WITH (ROWLOCK) WHERE COD_EMPL = 52987654", "2"},
      {"SELECT COUNT(*) FROM NM_CONTR C WITH (UPDLOCK) JOIN BI_EMPLE E WITH (READPAST) "
       "ON E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL WHERE C.COD_EMPL = 52987654",
       "2"},
      {"SELECT COUNT(*) FROM NM_CONTR WITH (UPDLOCK, ROWLOCK) WHERE COD_EMPL = 52987654", "2"},
      {"SELECT ISNULL(FEC_VENC, 'sin fecha') FROM NM_CONTR WHERE COD_EMPL = 79123456", "sin fecha"},
      {"SELECT 1 FROM NM_CONTR C WHERE C.COD_CARG = 'Ger001' COLLATE SQL_Latin1_General_CP1_CI_AS",
       "1"},
  };
  for (const Case& c : cases) {
    // A new sink for each statement, so that the row examined below cannot come from an earlier
    // case.
    testing_support::CollectSink sink;
    // A statement that raises ends the whole test here, and the cases after it do not run; the
    // message names the statement.
    ASSERT_NO_THROW(server_->Fetch("DtsPTemporal", c.sql, {}, sink)) << c.sql;
    // Must stop the test and not merely report, because reading rows[0] of an empty result below
    // would be undefined.
    ASSERT_FALSE(sink.rows.empty()) << c.sql;
    // Just the first column of the first row is compared. Further rows would go unnoticed, which
    // is why cases about how many rows match select a COUNT.
    EXPECT_EQ(AsText(sink.rows[0][0]), c.expected) << c.sql;
  }
}

// Neither part is a known one: week has no mapping, and h is not an accepted short form although
// hour and hh are, as the cases above show. An unknown part must raise instead of yielding a null
// or a wrong date.
TEST_F(DialectOnServer, UnknownDatePartIsRefused) {
  for (const char* sql : {"SELECT DATEADD(week, 1, '2024-01-15')",
                          "SELECT DATEDIFF(h, '2024-01-15', '2024-01-16')"}) {
    testing_support::CollectSink sink;
    // Caught by hand because the message is examined as well as the type. An exception of another
    // type is not caught here and fails the test by itself.
    try {
      server_->Fetch("DtsPTemporal", sql, {}, sink);
      // Reached when Fetch returns normally, so a part that is silently accepted counts as a
      // failure.
      ADD_FAILURE() << sql;
    } catch (const rtl::EDatabaseError& e) {
      // Looks for a fragment, so the text around it may change without breaking the test.
      EXPECT_NE(e.Message().find("parte de fecha desconocida"), std::string::npos) << e.Message();
    }
  }
}

// The rewrite table checks the added FROM as text; this runs such a statement with parameters and
// looks at the rows that remain.
TEST_F(DialectOnServer, DeleteWithoutFromRemovesTheRows) {
  rtl::Variant message;
  // The first array holds the statement followed by its values, in the order in which the
  // parameters appear in the text: company 1, the employee, contract "1". The employee goes in as
  // a double and must still match the row that the integer literal finds in the count below.
  rtl::Variant r = server_->EjecutarSQL(
      rtl::VarArrayOf({rtl::Variant("DELETE NM_CONTR WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = "
                                    ":P_COD_EMPL AND NRO_CONT = :P_NRO_CONT"),
                       rtl::Variant(1), rtl::Variant(52987654.0), rtl::Variant("1")}),
      rtl::VarArrayOf({}), message);
  // Zero is the result expected of a successful run; otherwise the failure prints what the call
  // left in message.
  EXPECT_EQ(r.AsInteger(), 0) << message.AsString();
  // The employee has two contracts in the fixture, as the counts in TranslatedStatementsRun show.
  // One left proves that the WHERE was applied: 0 would mean that both went, 2 that nothing was
  // deleted.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL = 52987654").AsInteger(), 1);
}

// GETDATE() is not rewritten but stays a function that the server supplies, so its answer has to
// follow the clock given to the server.
TEST_F(DialectOnServer, GetDateReadsTheServerClock) {
  // A date and a time add up to one moment, the time being a fraction of a day. A fixed clock
  // makes the answer exact to the second and the same on each run.
  server_->SetClock([] { return rtl::EncodeDate(2031, 5, 17) + rtl::EncodeTime(9, 30, 0); });
  EXPECT_EQ(rtl::DateTimeToIso(Scalar("SELECT GETDATE()").AsDateTime()), "2031-05-17 09:30:00");
}

}  // namespace
