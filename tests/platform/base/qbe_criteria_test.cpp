/*
 * Checks how a search criterion becomes SQL text and where that text goes in a statement. The
 * first group turns a field type, an operator and typed values into a condition with typed
 * literals, or expects an EQbeError when the input does not fit. The second group inserts
 * conditions into a query, detects an outer WHERE and finds the qualifier a column needs. Together
 * they cover what a search form needs: qualify the column, build the condition, then place it
 * before the outer ORDER BY or GROUP BY.
 */
#include <gtest/gtest.h>

#include "base/qbe/criteria.h"
#include "base/qbe/query_text.h"

namespace {

using base::QbeCriterion;
using data::FieldType;

struct LiteralCase {
  // The field's type, not the look of the value, decides how the text is read and whether the
  // literal is quoted.
  FieldType type;
  const char* op;
  const char* value;
  // The upper bound, which counts only for the range operator "Entre".
  const char* value2;
  const char* expected;  // nullptr: refused
};

// Hostile and ordinary values: each gives a typed literal or a clear refusal, never changed SQL.
TEST(QbeCondition, TypedLiteralsOrRefusal) {
  // Operators come as SQL or as Spanish words. Text is kept whole and its quotes doubled, so
  // O'Brien becomes 'O''Brien'. Numbers must fit the type: 32767 is a SmallInt but 32768 is not,
  // and 99999999999 is refused for Integer yet accepted for LargeInt. A decimal comma becomes a
  // point, so 1500,5 gives 1500.5. Dates must exist in the calendar: 29/02 passes in 2024 and
  // fails in 2023. A two-digit year 23 is read as 2023, while the three digits of 123 are refused.
  const LiteralCase cases[] = {
      {FieldType::String, "=", "O'Brien", "", "C.X = 'O''Brien'"},
      {FieldType::String, "=", "x'; DELETE FROM NM_CONTR; --", "",
       "C.X = 'x''; DELETE FROM NM_CONTR; --'"},
      {FieldType::String, "=", "' OR '1'='1", "", "C.X = ''' OR ''1''=''1'"},
      {FieldType::String, "=", "a /* b */ c", "", "C.X = 'a /* b */ c'"},
      {FieldType::String, "=", "x\n;DROP", "", nullptr},  // control characters
      {FieldType::FixedChar, "Contiene", "ab'c", "", "C.X LIKE '%ab''c%'"},
      {FieldType::String, "LIKE", "ab%", "", "C.X LIKE 'ab%'"},
      {FieldType::String, "Está en", "A, B'C", "", "C.X IN ('A', 'B''C')"},
      {FieldType::String, "Es Nulo", "ignored'", "", "C.X IS NULL"},
      {FieldType::String, "IS NOT NULL", "", "", "C.X IS NOT NULL"},
      {FieldType::Integer, "=", "12", "", "C.X = 12"},
      {FieldType::Integer, ">=", " -7 ", "", "C.X >= -7"},
      {FieldType::Integer, "=", "12 OR 1=1", "", nullptr},
      {FieldType::Integer, "=", "1; DELETE FROM NM_CONTR", "", nullptr},
      {FieldType::Integer, "=", "abc", "", nullptr},
      {FieldType::Integer, "=", "1.5", "", nullptr},
      {FieldType::Integer, "=", "", "", nullptr},
      {FieldType::Integer, "=", "99999999999", "", nullptr},
      {FieldType::SmallInt, "=", "32768", "", nullptr},
      {FieldType::SmallInt, "<>", "32767", "", "C.X <> 32767"},
      {FieldType::LargeInt, "=", "99999999999", "", "C.X = 99999999999"},
      {FieldType::Float, "=", "1500,5", "", "C.X = 1500.5"},
      {FieldType::Float, "<", "1500.25", "", "C.X < 1500.25"},
      {FieldType::Float, "=", "1.500,5", "", nullptr},  // thousands marks are not accepted
      {FieldType::Float, "=", "1e5", "", nullptr},
      {FieldType::Float, "=", "--1", "", nullptr},
      {FieldType::Float, "=", "0x10", "", nullptr},
      {FieldType::Float, "Entre", "1", "2,5", "C.X BETWEEN 1 AND 2.5"},
      {FieldType::Float, "Entre", "1", "2) OR (1=1", nullptr},
      {FieldType::Integer, "IN", "1, 2,3", "", "C.X IN (1, 2, 3)"},
      {FieldType::Integer, "IN", "1, 2) OR (1=1", "", nullptr},
      {FieldType::Integer, "LIKE", "1", "", nullptr},  // a pattern on a number field
      {FieldType::DateTime, "=", "05/02/2023", "", "C.X = '2023-02-05'"},
      {FieldType::DateTime, ">", "5-2-23", "", "C.X > '2023-02-05'"},
      {FieldType::DateTime, "=", "2023-02-05", "", "C.X = '2023-02-05'"},
      {FieldType::DateTime, "=", "29/02/2024", "", "C.X = '2024-02-29'"},
      {FieldType::DateTime, "=", "29/02/2023", "", nullptr},  // impossible dates
      {FieldType::DateTime, "=", "31/04/2023", "", nullptr},
      {FieldType::DateTime, "=", "01/13/2023", "", nullptr},
      {FieldType::DateTime, "=", "01/01/2023' OR '1'='1", "", nullptr},
      {FieldType::DateTime, "=", "hoy", "", nullptr},
      {FieldType::DateTime, "=", "1/1/123", "", nullptr},
      {FieldType::DateTime, "Entre", "01/01/2023", "31/12/2023",
       "C.X BETWEEN '2023-01-01' AND '2023-12-31'"},
      {FieldType::Boolean, "=", "S", "", "C.X = 1"},
      {FieldType::Boolean, "=", "tal vez", "", nullptr},
      {FieldType::Blob, "=", "x", "", nullptr},
      {FieldType::String, "; DROP TABLE NM_CONTR", "x", "", nullptr},  // operator not offered
      {FieldType::String, "= 1 OR 1 =", "x", "", nullptr},
  };
  // The defaults compare text as typed and read dates with the day first, so 05/02/2023 is the
  // fifth of February.
  base::QbeLiteralOptions options;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "op '" << c.op << "' value '" << c.value << "'");
    QbeCriterion criterion{"X", c.op, c.value, c.value2};
    if (c.expected == nullptr) {
      // The exception is caught by hand so that its message can be checked as well; an exception
      // of another type would escape and fail the test.
      try {
        base::QbeCondition("C.X", c.type, "Campo X", criterion, options);
        ADD_FAILURE() << "accepted";
      } catch (const base::EQbeError& e) {
        EXPECT_FALSE(e.Message().empty());
      }
    } else {
      EXPECT_EQ(base::QbeCondition("C.X", c.type, "Campo X", criterion, options), c.expected);
    }
  }
}

TEST(QbeCondition, RefusalsSaySpanishWhatIsWrong) {
  base::QbeLiteralOptions options;
  // Returns the refusal's text, or "accepted" when nothing was thrown, so that a missing refusal
  // shows up as a plain difference between strings.
  auto message = [&](FieldType type, const char* op, const char* value) {
    try {
      base::QbeCondition("COD_CCOS", type, "Centro de Costo", {"COD_CCOS", op, value, ""}, options);
    } catch (const base::EQbeError& e) {
      return e.Message();
    }
    return std::string("accepted");
  };
  // The message quotes the value as typed and names the field by its label, not by its column.
  EXPECT_EQ(message(FieldType::Integer, "=", "doce"),
            "El valor \"doce\" no es un número entero válido para el campo Centro de Costo.");
  EXPECT_EQ(message(FieldType::DateTime, "=", "30/02/2023"),
            "El valor \"30/02/2023\" no es una fecha válida para el campo Centro de Costo.");
  EXPECT_EQ(message(FieldType::String, "~", "x"), "El operador \"~\" no es válido.");
}

TEST(QbeCondition, CaseInsensitiveComparesUpperCase) {
  base::QbeLiteralOptions options;
  // Both sides are raised to upper case, the column by SQL and the value beforehand. The value's ñ
  // must become Ñ too, or the two would not match.
  options.caseInsensitive = true;
  EXPECT_EQ(base::QbeCondition("NOM_EMPL", FieldType::String, "Nombres",
                               {"NOM_EMPL", "Contiene", "peña", ""}, options),
            "UPPER(NOM_EMPL) LIKE '%PEÑA%'");
  // numbers are left alone
  EXPECT_EQ(
      base::QbeCondition("COD_EMPL", FieldType::Float, "Id", {"COD_EMPL", "=", "5", ""}, options),
      "COD_EMPL = 5");
}

TEST(QbeCondition, DatesFollowTheGivenFormat) {
  base::QbeLiteralOptions options;
  // With the month first, 02/05/2023 is the fifth of February. 13/05/2023 is refused, since month
  // and day are not swapped to make it fit.
  options.dateFormat = "MM/dd/yyyy";
  EXPECT_EQ(
      base::QbeCondition("F", FieldType::DateTime, "F", {"F", "=", "02/05/2023", ""}, options),
      "F = '2023-02-05'");
  EXPECT_THROW(
      base::QbeCondition("F", FieldType::DateTime, "F", {"F", "=", "13/05/2023", ""}, options),
      base::EQbeError);
}

TEST(QbeCondition, ColumnMustBeAPlainName) {
  base::QbeLiteralOptions options;
  // The column enters the SQL without quotes, so only a name with at most one qualifier may pass:
  // C.COD_EMPL is accepted but A.B.C is refused, as are blanks, signs, a leading digit and an
  // empty name.
  for (const char* column : {"A.B.C", "X;", "1X", "X Y", "(X)", "", "X--", "."}) {
    SCOPED_TRACE(column);
    EXPECT_THROW(base::QbeCondition(column, FieldType::String, "x", {"x", "=", "1", ""}, options),
                 base::EQbeError);
  }
  EXPECT_TRUE(base::IsPlainColumnName("C.COD_EMPL"));
  EXPECT_TRUE(base::IsPlainColumnName("cod_niv1"));
}

TEST(QueryText, ConditionGoesBeforeTheOuterOrderBy) {
  // The caller supplies the leading AND or WHERE; the function only finds the place for it.
  EXPECT_EQ(base::SqlInsertCondition("SELECT A FROM T WHERE X = 1 ORDER BY A", " AND 1=0"),
            "SELECT A FROM T WHERE X = 1 AND 1=0 ORDER BY A");
  // Trailing line breaks stay at the end, after the inserted condition.
  EXPECT_EQ(base::SqlInsertCondition("SELECT A FROM T\r\n", " WHERE 1=0"),
            "SELECT A FROM T WHERE 1=0\r\n");
  // an ORDER BY inside a sub-select or a text does not count
  EXPECT_EQ(
      base::SqlInsertCondition(
          "SELECT (SELECT TOP 1 B FROM U ORDER BY B) X FROM T WHERE Y = 'ORDER BY'", " AND 1=0"),
      "SELECT (SELECT TOP 1 B FROM U ORDER BY B) X FROM T WHERE Y = 'ORDER BY' AND 1=0");
  // SQL requires WHERE to come before GROUP BY, so the condition cannot simply be appended.
  EXPECT_EQ(base::SqlInsertCondition("SELECT A, COUNT(1) FROM T GROUP BY A", " WHERE 1=0"),
            "SELECT A, COUNT(1) FROM T WHERE 1=0 GROUP BY A");
}

TEST(QueryText, WhereAndQualifiers) {
  EXPECT_TRUE(base::SqlHasWhere("select a from t where b = 1"));
  // Only a WHERE of the outer statement counts. One inside a sub-select, a quoted text or a
  // comment would wrongly lead a caller to start its condition with AND.
  EXPECT_FALSE(base::SqlHasWhere("SELECT (SELECT B FROM U WHERE C = 1) FROM T"));
  EXPECT_FALSE(base::SqlHasWhere("SELECT 'WHERE' FROM T -- WHERE\n"));
  const char* contracts = "SELECT\r\nC.COD_EMPR, C.COD_EMPL,\r\nC.NRO_CONT\r\nFROM NM_CONTR C\r\n";
  // The qualifier comes with its dot, ready to be put before the column, and the column is matched
  // whatever its case.
  EXPECT_EQ(base::SqlColumnQualifier(contracts, "cod_empl"), "C.");
  EXPECT_EQ(base::SqlColumnQualifier(contracts, "COD_CCOS"), "C.");  // not listed: the table's
  // The column is listed here without a qualifier, so none is returned even though the table has
  // the alias G.
  EXPECT_EQ(base::SqlColumnQualifier("SELECT COD_CCOS FROM GN_CCOST G", "COD_CCOS"), "");
  // Without an alias the table's own name serves; the word WHERE after it must not be taken for
  // one.
  EXPECT_EQ(base::SqlColumnQualifier("SELECT * FROM GN_CCOST WHERE X = 1", "COD_EMPR"),
            "GN_CCOST.");
  // An alias after AS wins over the table name and its schema.
  EXPECT_EQ(base::SqlColumnQualifier("SELECT * FROM dbo.T AS Z", "COD_EMPR"), "Z.");
}

}  // namespace
