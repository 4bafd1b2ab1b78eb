// The statement analyser: the keyword search, the main table and its renaming, the clause texts,
// the tables and fields read, the joins found, and the rewriting with qualified columns and
// added joins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Velmor.SQLParser.h"
#include "rtl/strings.h"
#include "sqlparser/vqSelectStm.h"

namespace {

// Runs the full parse in the constructor, so a test can query the parser straight away. SetText
// comes before DoTotalParse because the parse works on the text already set.
struct Analysed {
  TZSQLParser parser;
  explicit Analysed(const std::string& text) {
    parser.SetText(text);
    parser.DoTotalParse();
  }
};

// The text as the normaliser lays it out, for comparisons with what the analyser writes.
std::string Normalised(const std::string& text) {
  // Setting the text and reading it back is enough to get the layout, so expected statements can
  // be written on one line and still match output that is broken over several.
  TvqBasicSQLParser p;
  p.SetText(text);
  return p.Text();
}

// Positions count from 1. In "SELECT A FROM T" the A is at 8, FROM covers 10 to 13 and T is at 15.
// Forward, a word needs a character after it, so T is missed there. From the end, it needs one
// before it, so a leading SELECT is missed.
TEST(Analyser, PosTokenFindsWholeWords) {
  struct Case {
    const char* text;
    // Alternatives for a single search. With {"T", "A"} the forward search cannot match T, which
    // ends the text, and the answer is the A at 8.
    std::vector<std::string> tokens;
    // Zero searches the whole text. A negative limit gives -1, and so does one beyond the text: 16
    // is refused for a text of 15 characters. Forward, FROM ends at 13 but needs the blank after
    // it, so limit 13 fails and 14 finds it.
    int32_t limit;
    bool fromEnd;
    // Counted in characters: in "SELECT Ñandú FROM T" the name covers 8 to 12 and FROM starts at
    // 14. Counting UTF-8 bytes would give 16, since Ñ and ú take two bytes each.
    int32_t expected;
  } cases[] = {
      {"SELECT A FROM T", {"from"}, 0, false, 10},
      {"SELECT A FROM T", {"FROM"}, 0, true, 10},
      {"SELECT A FROM T", {"T"}, 0, false, -1},  // the token ends the text
      {"SELECT A FROM T", {"T"}, 0, true, 15},
      {"SELECT A", {"SELECT"}, 0, true, -1},  // the token begins the text
      {"SELECT A", {"SELECT"}, 0, false, 1},
      {" SELECT A", {"SELECT"}, 0, false, 2},
      {"SELECT A FROM ORDERS", {"ORDER"}, 0, true, -1},
      {"SELECT A FROM ORDERS", {"ORDER"}, 0, false, -1},
      {"SELECT A-FROM B", {"FROM"}, 0, false, 10},
      {"SELECT A FROM T", {"T", "A"}, 0, false, 8},
      {"SELECT (A) FROM T", {"A"}, 0, false, 9},
      // Characters, not bytes.
      {"SELECT Ñandú FROM T", {"FROM"}, 0, false, 14},
      {"SELECT Ñandú FROM T", {"ñandú"}, 0, true, 8},
      // Limits: the word must close within it forward; from the end the search starts there.
      {"SELECT A FROM T", {"FROM"}, 13, false, -1},
      {"SELECT A FROM T", {"FROM"}, 14, false, 10},
      {"SELECT A FROM T WHERE X", {"FROM"}, 13, true, 10},
      {"SELECT A FROM T WHERE X", {"WHERE"}, 13, true, -1},
      {"SELECT A FROM T", {"FROM"}, -1, false, -1},
      {"SELECT A FROM T", {"FROM"}, -1, true, -1},
      {"SELECT A FROM T", {"FROM"}, 16, true, -1},
      {"SELECT A FROM T", {"FROM"}, 100, false, -1},
      {"", {"FROM"}, 0, false, -1},
      {"", {"FROM"}, 0, true, -1},
  };
  // The failure message prints tokens[0], so each case needs at least one token.
  for (const Case& c : cases)
    EXPECT_EQ(TZSQLParser::PosToken(c.text, c.tokens, c.limit, c.fromEnd), c.expected)
        << c.text << " / " << c.tokens[0] << " limit " << c.limit << " from end " << c.fromEnd;
}

// Each clause has its own rule about its keyword. The field list drops SELECT but keeps DISTINCT,
// the FROM and JOIN texts keep theirs, and the condition drops WHERE and stops before ORDER BY.
TEST(Analyser, ClauseTexts) {
  struct Case {
    const char* text;
    // Select list and main table only, parted by a line break. A join is left out even though it
    // follows FROM directly.
    const char* selectFrom;
    const char* fields;
    const char* from;
    const char* join;
    const char* where;
  } cases[] = {
      {"SELECT DISTINCT A, B FROM T WHERE X = 1", "SELECT DISTINCT A, B\r\nFROM T", "DISTINCT A, B",
       "FROM T", "", "X = 1"},
      {"SELECT A.X FROM A INNER JOIN B ON A.X = B.Y", "SELECT A.X\r\nFROM A", "A.X", "FROM A",
       "INNER JOIN B ON A.X = B.Y", ""},
      {"SELECT A FROM T LEFT JOIN U ON U.K = T.K WHERE T.X = 1 ORDER BY A", "SELECT A\r\nFROM T",
       "A", "FROM T", "LEFT JOIN U ON U.K = T.K", "T.X = 1"},
      {"SELECT A FROM T ORDER BY A", "SELECT A\r\nFROM T", "A", "FROM T", "", ""},
  };
  for (const Case& c : cases) {
    Analysed a(c.text);
    TZSQLParserClauses& clauses = a.parser.SQLClauses();
    EXPECT_EQ(clauses.SelectFromString(), c.selectFrom) << c.text;
    EXPECT_EQ(clauses.SelectFieldsString(), c.fields) << c.text;
    EXPECT_EQ(clauses.FromString(), c.from) << c.text;
    EXPECT_EQ(clauses.JoinString(), c.join) << c.text;
    // Only the condition is trimmed before comparing, so blanks around it are not pinned down. The
    // other texts must match exactly.
    EXPECT_EQ(rtl::Trim(clauses.WhereString()), c.where) << c.text;
  }
  Analysed a("SELECT A FROM T WHERE X = 1");
  // The position is checked against the text the parser holds, not the string handed in, because
  // the layout of the two may differ.
  EXPECT_EQ(a.parser.SQLClauses().WherePosition(), rtl::Pos("WHERE", a.parser.Text()));
  // Without a WHERE the position is -1, so a caller has to test for it before cutting the text
  // there.
  Analysed none("SELECT A FROM T");
  EXPECT_EQ(none.parser.SQLClauses().WherePosition(), -1);
}

// Reading comes first, then renaming. The setters edit the parsed statement itself, so each result
// is read back through CurrentStatement.
TEST(Analyser, MainTableIsReadAndRenamedInPlace) {
  struct Case {
    const char* text;
    const char* name;
    // Empty when the table has none. A hint such as WITH (NOLOCK), bare or after an {IF MSSQL}
    // mark, is not taken for an alias.
    const char* alias;
  } cases[] = {
      {"SELECT A FROM NM_CONTR C WITH (NOLOCK)", "NM_CONTR", "C"},
      {"SELECT A FROM NM_CONTR WITH (NOLOCK)", "NM_CONTR", ""},
      {"SELECT A FROM NM_CONTR AS C", "NM_CONTR", "AS"},  // as the reader has always read it
      {"SELECT A FROM dbo.t x", "dbo", "t"},
      {"SELECT A FROM NM_CONTR C {IF MSSQL}WITH (NOLOCK){FI} WHERE C.A = 1", "NM_CONTR", "C"},
      {"SELECT 1 FROM T", "T", ""},
  };
  for (const Case& c : cases) {
    Analysed a(c.text);
    EXPECT_EQ(a.parser.MainTableName(), c.name) << c.text;
    EXPECT_EQ(a.parser.MainTableAlias(), c.alias) << c.text;
    // MainTable gives the name by which the statement refers to the table: the alias if there is
    // one, otherwise the table name. The dereference tests for an empty alias.
    EXPECT_EQ(a.parser.MainTable(), *c.alias ? c.alias : c.name) << c.text;
  }

  Analysed a("SELECT C.A FROM NM_CONTR C WHERE C.B = 1");
  // The blank and the line break around the name must not reach the statement, as the comparison
  // below shows.
  a.parser.SetMainTableName(" NM_OTRO\r\n");
  a.parser.SetMainTableAlias("X");
  // Only the FROM clause changes. The qualifiers C.A and C.B keep the old alias, so a caller that
  // renames the alias has to deal with the columns itself.
  EXPECT_EQ(a.parser.CurrentStatement()->AsString(),
            Normalised("SELECT C.A FROM NM_OTRO X WHERE C.B = 1"));
  // Sets name and alias together, which is why the result reads "FROM Y Y".
  a.parser.SetMainTable("Y");
  EXPECT_EQ(a.parser.CurrentStatement()->AsString(),
            Normalised("SELECT C.A FROM Y Y WHERE C.B = 1"));

  // No alias: setting one changes nothing.
  Analysed hint("SELECT A FROM NM_CONTR WITH (NOLOCK)");
  // Taken before the setter runs, so the comparison shows that the whole statement is untouched,
  // including the hint that stands where an alias would.
  const std::string before = hint.parser.CurrentStatement()->AsString();
  hint.parser.SetMainTableAlias("C");
  EXPECT_EQ(hint.parser.CurrentStatement()->AsString(), before);
  EXPECT_EQ(hint.parser.MainTableAlias(), "");
}

// The two flags are separate: a comma between tables sets the cross join and an explicit JOIN sets
// the other. A single table sets neither.
TEST(Analyser, JoinsFound) {
  struct Case {
    const char* text;
    // In the T$1 cases an unescaped $ would be an end anchor in a regular expression. The comma
    // after the name would then not be found and the flag would stay false.
    bool cross;
    bool join;
  } cases[] = {
      {"SELECT C.COD_EMPL FROM NM_CONTR C, BI_CARGO B WHERE C.COD_CARG = B.COD_CARG", true, false},
      {"SELECT C.COD_EMPL FROM NM_CONTR C JOIN BI_CARGO B ON C.COD_CARG = B.COD_CARG", false, true},
      {"SELECT A FROM NM_CONTR, BI_CARGO", true, false},
      {"SELECT A FROM NM_CONTR", false, false},
      // A name that means something to a pattern stands for itself.
      {"SELECT A FROM T$1 X, U", true, false},
      {"SELECT A FROM T$1, U", true, false},
  };
  for (const Case& c : cases) {
    Analysed a(c.text);
    EXPECT_EQ(a.parser.HaveCrossJoin(), c.cross) << c.text;
    EXPECT_EQ(a.parser.HaveJoin(), c.join) << c.text;
  }
}

// One statement covers a sub-select in the field list, another in the condition, a conditional
// hint, a repeated column and a table without alias, so the order and the removal of duplicates
// show together.
TEST(Analyser, TablesAndFieldsRead) {
  Analysed a(
      "SELECT C.COD_EMPL, NOM_CARG NOMBRE, C.COD_EMPL, (SELECT MAX(X) FROM BI_HVINC H) M "
      "FROM NM_CONTR C {IF MSSQL}WITH (NOLOCK){FI}, BI_CARGO WHERE C.COD_EMPR IN (SELECT E FROM "
      "GN_EMPRE)");
  // Stops the test here if the statement was refused, since the lists below would then say nothing
  // about the reader.
  ASSERT_EQ(a.parser.CurrentStatement()->StatusCode(), 0);
  auto tables = a.parser.Tablas();
  std::vector<std::string> read;
  for (int i = 0; i < tables->Count(); ++i)
    read.push_back((*tables)[i].TableName + "|" + (*tables)[i].TableAlias + "|" +
                   (*tables)[i].TableNameAlias);
  // Tables come in the order of the text, so the one in the field list's sub-select precedes the
  // main table. The third part is the alias or, without one, the table name.
  EXPECT_EQ(read, (std::vector<std::string>{"BI_HVINC|H|H", "NM_CONTR|C|C", "BI_CARGO||BI_CARGO",
                                            "GN_EMPRE||GN_EMPRE"}));
  // Lookups ignore case and outer blanks.
  EXPECT_TRUE(tables->Contains(" bi_cargo "));
  EXPECT_FALSE(tables->Contains("BI_EMPLE"));
  EXPECT_EQ(tables->getTableNameAlias("nm_contr"), "C");
  // A table that is not in the statement gives back its own name, trimmed, rather than an empty
  // text.
  EXPECT_EQ(tables->getTableNameAlias(" BI_EMPLE "), "BI_EMPLE");

  // The repeated C.COD_EMPL appears once. The computed item has no column name and leaves an empty
  // entry, and the column of the condition's sub-select is listed too.
  EXPECT_EQ(a.parser.FieldNames(), (std::vector<std::string>{"C.COD_EMPL", "NOM_CARG", "", "E"}));
  // Each entry is the output name, an equals sign and the source column. Without an alias the
  // output name is the column without its qualifier, so C.COD_EMPL gives COD_EMPL. The nameless
  // item is left out.
  EXPECT_EQ(a.parser.FieldNamesWithAlias(),
            (std::vector<std::string>{"COD_EMPL=C.COD_EMPL", "NOMBRE=NOM_CARG", "E=E"}));
  // The search ignores case and returns the column as the statement writes it, with its qualifier.
  // The second argument does not affect the result here.
  EXPECT_EQ(a.parser.GetFieldNameInSentence("cod_empl", "ignored"), "C.COD_EMPL");
  // A column is also found by its own name when the statement gives it an alias, here NOMBRE.
  EXPECT_EQ(a.parser.GetFieldNameInSentence("NOM_CARG", ""), "NOM_CARG");
  EXPECT_EQ(a.parser.GetFieldNameInSentence("NRO_CONT", ""), "");

  // A joined sub-select is no table of the list; its own table is.
  Analysed sub("SELECT A FROM T JOIN (SELECT B FROM U) V ON V.B = T.A");
  tables = sub.parser.Tablas();
  // Emptied because it still holds the tables of the first statement.
  read.clear();
  for (int i = 0; i < tables->Count(); ++i)
    read.push_back((*tables)[i].TableName + "|" + (*tables)[i].TableAlias);
  EXPECT_EQ(read, (std::vector<std::string>{"T|", "U|"}));
}

TEST(Analyser, HelpersOfTheInterface) {
  // Line breaks are removed, not turned into blanks, so words on neighbouring lines run together.
  EXPECT_EQ(TZSQLParser::CleanAndTrim(" \tA\r\nB\t "), "AB");
  // True picks the last argument and false the middle one. The result is cut to a byte: 300 comes
  // back as 44.
  EXPECT_EQ(TZSQLParser::BoolToInt(true, 3, 300), 300 % 256);
  EXPECT_EQ(TZSQLParser::BoolToInt(false, 3, 300), 3);
}

// A dictionary that knows the columns of the contract and of the position.
void FillDictionary(TZDiccTables& dic) {
  // COD_CARG belongs to both tables and the other columns to one each. The entries are made by
  // hand, so no connection is needed.
  for (const char* c : {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CARG"}) dic.Add("NM_CONTR", c);
  for (const char* c : {"COD_CARG", "NOM_CARG"}) dic.Add("BI_CARGO", c);
}

// Completion looks up the owner of each bare column in the dictionary and puts that table's alias
// before it, or its name if it has none. A column that already has a qualifier is left alone, even
// when X is no table of the statement.
TEST(Analyser, FieldCompletionQualifiesColumns) {
  struct Case {
    const char* text;
    const char* expected;  // normalised
  } cases[] = {
      {"SELECT cod_empl FROM NM_CONTR C", "SELECT C.cod_empl FROM NM_CONTR C"},
      {"SELECT C.cod_empl, X.nro_cont FROM NM_CONTR C",
       "SELECT C.cod_empl, X.nro_cont FROM NM_CONTR C"},
      {"SELECT cod_empl FROM NM_CONTR C WHERE cod_empr = 1 ORDER BY nro_cont",
       "SELECT C.cod_empl FROM NM_CONTR C WHERE C.cod_empr = 1 ORDER BY C.nro_cont"},
      {"SELECT cod_empl, nom_carg FROM NM_CONTR C, BI_CARGO B WHERE C.cod_carg = B.cod_carg",
       "SELECT C.cod_empl, B.nom_carg FROM NM_CONTR C, BI_CARGO B WHERE C.cod_carg = B.cod_carg"},
      {"SELECT cod_empl FROM NM_CONTR", "SELECT NM_CONTR.cod_empl FROM NM_CONTR"},
      // A column named as the alias of an item stays as it is.
      {"SELECT nom_carg cod_carg FROM BI_CARGO B", "SELECT B.nom_carg cod_carg FROM BI_CARGO B"},
      // Inside a call.
      {"SELECT MAX(nro_cont) FROM NM_CONTR C", "SELECT MAX(C.nro_cont) FROM NM_CONTR C"},
      // After the first sub-select the text is copied as it stands.
      {"SELECT cod_empl, (SELECT MAX(nom_carg) FROM BI_CARGO) M, nro_cont FROM NM_CONTR C WHERE "
       "cod_empr = 1",
       "SELECT C.cod_empl, (SELECT MAX(nom_carg) FROM BI_CARGO) M, nro_cont FROM NM_CONTR C WHERE "
       "cod_empr = 1"},
  };
  for (const Case& c : cases) {
    Analysed a(c.text);
    // The dictionary is filled and the flag set before SQLParsed, since the rewriting relies on
    // both.
    FillDictionary(*a.parser.DiccTablas());
    a.parser.SetCompleteFieldNames(true);
    EXPECT_EQ(a.parser.SQLParsed(),
              rtl::Trim(TvqBasicSQLParser::FixSQLtext(Normalised(c.expected))))
        << c.text;
  }
  // Without the flag the statement comes back as it is, and the dictionary knows its tables.
  Analysed plain("SELECT cod_empl FROM NM_CONTR C, BI_EMPLE E");
  plain.parser.DiccTablas()->Add("NM_CONTR", "COD_EMPL");
  EXPECT_EQ(plain.parser.SQLParsed(), rtl::Trim(plain.parser.CurrentStatement()->AsString()));
  // Only NM_CONTR was added by hand, so the entry for BI_EMPLE came from the statement.
  EXPECT_TRUE(plain.parser.DiccTablas()->ContainsKey("BI_EMPLE"));

  // A handed-in dictionary is used and left to its owner.
  TZDiccTables shared;
  FillDictionary(shared);
  {
    // The inner block destroys this parser before the last check. The dictionary lives on the
    // stack, so a parser that freed it would break the test.
    TZSQLParser p(nullptr, &shared);
    p.SetText("SELECT cod_empl FROM NM_CONTR C");
    p.DoTotalParse();
    p.SetCompleteFieldNames(true);
    EXPECT_EQ(p.SQLParsed(), rtl::Trim(Normalised("SELECT C.cod_empl FROM NM_CONTR C")));
    EXPECT_EQ(p.DiccTablas(), &shared);
  }
  EXPECT_TRUE(shared.ContainsKeyValue("NM_CONTR", "COD_EMPL"));
}

// The form of an added join follows the statement. With a single table it becomes a LEFT OUTER
// JOIN between FROM and WHERE. With a comma list the table joins that list, and its condition is
// added to WHERE with AND, or opens a WHERE if there is none.
TEST(Analyser, FieldCompletionMergesTheJoins) {
  struct Case {
    const char* text;
    const char* label;
    std::vector<std::string> lines;
  } cases[] = {
      {"SELECT cod_empl FROM NM_CONTR C WHERE cod_empr = 1 ORDER BY cod_empl",
       "",
       {"SELECT C.cod_empl", "FROM NM_CONTR C", "LEFT OUTER JOIN BI_CARGO ZSPJOIN01",
        "  ON  COD_CARG = ZSPJOIN01.COD_CARG", "WHERE C.cod_empr = 1", "ORDER BY C.cod_empl"}},
      {"SELECT cod_empl FROM NM_CONTR C",
       "L1",
       {"SELECT C.cod_empl", "FROM NM_CONTR C", "/*L1-JON-IN*/",
        "LEFT OUTER JOIN BI_CARGO ZSPJOIN01", "  ON  COD_CARG = ZSPJOIN01.COD_CARG",
        "/*L1-JON-FN*/"}},
      {"SELECT cod_empl FROM NM_CONTR C, BI_EMPLE E WHERE cod_empr = 1",
       "",
       {"SELECT C.cod_empl", "FROM NM_CONTR C, BI_EMPLE E, BI_CARGO ZSPJOIN01",
        "WHERE C.cod_empr = 1", "  AND COD_CARG = ZSPJOIN01.COD_CARG"}},
      {"SELECT cod_empl FROM NM_CONTR C, BI_EMPLE E",
       " L1 ",
       {"SELECT C.cod_empl",
        "FROM NM_CONTR C, BI_EMPLE E, /*L1-FRM-IN*/BI_CARGO ZSPJOIN01/*L1-FRM-FN*/",
        "/*L1-WHR-IN*/", "WHERE COD_CARG = ZSPJOIN01.COD_CARG", "/*L1-WHR-FN*/"}},
  };
  for (const Case& c : cases) {
    Analysed a(c.text);
    FillDictionary(*a.parser.DiccTablas());
    a.parser.SetCompleteFieldNames(true);
    // Joins are added after the parse and before SQLParsed, which merges them. The test never
    // names ZSPJOIN01; that alias comes from the code under test.
    a.parser.Joins().Add("BI_CARGO", "", zspJTLeftOuter);
    a.parser.Joins()[0].Parts().Add("COD_CARG", "COD_CARG");
    a.parser.Joins().SQLLabel = c.label;
    std::string expected;
    // The separator goes before every line except the first, so the text has no line break at
    // either end.
    for (const std::string& line : c.lines) expected += (expected.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(a.parser.SQLParsed(), rtl::Trim(TvqBasicSQLParser::FixSQLtext(expected))) << c.text;
  }
  // A label that would end its comment or break its line is refused.
  for (const char* label : {"A*/B", "A\r\nB"}) {
    Analysed a("SELECT cod_empl FROM NM_CONTR C");
    a.parser.SetCompleteFieldNames(true);
    a.parser.Joins().Add("BI_CARGO", "", zspJTLeftOuter);
    // The assignment itself is accepted. The refusal comes from SQLParsed, when the label would be
    // written into the statement.
    a.parser.Joins().SQLLabel = label;
    EXPECT_THROW(a.parser.SQLParsed(), rtl::Exception) << label;
  }
}

// The alias disappears from FROM and its qualifiers become the table name. ABC.B stays, because
// its C is only the end of a longer name.
TEST(Analyser, TableAliasReplaceTouchesOnlyQualifiers) {
  EXPECT_EQ(
      TZSQLParser::TableAliasReplace("SELECT C.A, ABC.B FROM NM_CONTR C"),
      TvqBasicSQLParser::LimpiarSaltosDeLineaContinuos(rtl::Trim(
          TvqBasicSQLParser::FixSQLtext(Normalised("SELECT NM_CONTR.A, ABC.B FROM NM_CONTR")))));
  // The literal contains "C." after a blank, just as a real qualifier would look, and one
  // qualifier is in lower case.
  const std::string r = TZSQLParser::TableAliasReplace(
      "SELECT C.A FROM NM_CONTR C WHERE C.N = 'LOPEZ C.' AND c.B = 1");
  EXPECT_NE(r.find("'LOPEZ C.'"), std::string::npos) << r;
  EXPECT_NE(r.find("NM_CONTR.N = "), std::string::npos) << r;
  EXPECT_NE(r.find("NM_CONTR.B = 1"), std::string::npos) << r;
  // The column letter is part of the search text because the literal keeps its own " C." and would
  // match a shorter one.
  EXPECT_EQ(r.find(" C.N"), std::string::npos) << r;
  EXPECT_EQ(r.find(" c.B"), std::string::npos) << r;
}

}  // namespace
