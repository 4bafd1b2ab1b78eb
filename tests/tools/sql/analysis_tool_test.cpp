// lorvane-sql tables: the tables the statement analyser reads, in its order; lorvane-sql
// dictionary on a fresh demo database: the tables' columns, keys and number columns from the
// database's metadata, or the columns alone through the application server.
#include <algorithm>

#include "../../module/sqlparser/corpus_file.h"
#include "../sql_tool_fixture.h"

namespace {

using sqltooltest::SqlTool;
using sqltooltest::ToolRun;
namespace fs = std::filesystem;

// gtest makes a new fixture object for each test, so demo_ starts empty every time: a test builds
// the database at its first call and shares it among the later ones.
class AnalysisTool : public SqlTool {
 protected:
  // A fresh demo database in the test's folder, built by lorvane-db.
  std::string DemoDatabase() {
    // demo_ is set before the build runs and EXPECT_EQ does not stop the test, so after a failed
    // build later calls return the same path without a second try.
    if (demo_.empty()) {
      demo_ = (dir_ / "demo.db").string();
      ToolRun r = Run("lorvane-db", {"demo", demo_, "--contracts", "0"});
      EXPECT_EQ(r.status, 0) << r.err;
    }
    return demo_;
  }

 private:
  std::string demo_;
};

fs::path Corpus(const std::string& name) {
  return fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus" / name;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Each expected line is the table name, a tab and the alias. The tab stays when there is no alias,
// so BI_CARGO is expected with a bare tab after it, and a sub-select's table follows those of the
// statement around it.
TEST_F(AnalysisTool, TablesOfEachKindOfStatement) {
  struct Case {
    const char* sql;
    std::vector<std::string> lines;
  } cases[] = {
      {"SELECT A FROM NM_CONTR C, BI_CARGO WHERE C.X IN (SELECT Y FROM T Z)",
       {"NM_CONTR\tC", "BI_CARGO\t", "T\tZ"}},
      {"SELECT X FROM NM_CONTR C {IF MSSQL}WITH (NOLOCK){FI} WHERE C.A = 1", {"NM_CONTR\tC"}},
      {"SELECT X FROM NM_CONTR C {IF MSSQL}WITH (NOLOCK){FI}", {"NM_CONTR\tC"}},
      {"INSERT INTO t SELECT a FROM u x", {"t\t", "u\tx"}},
      {"UPDATE t SET a = (SELECT MAX(b) FROM u)", {"t\t", "u\t"}},
      {"DELETE FROM t WHERE x IN (SELECT y FROM u)", {"t\t", "u\t"}},
  };
  for (const Case& c : cases) {
    ToolRun r = Tool({"tables"}, c.sql);
    EXPECT_EQ(r.status, 0) << c.sql << ": " << r.err;
    EXPECT_EQ(r.out, Lines(c.lines)) << c.sql;
  }
  // A statement the parser refuses, or one that ends with a status: nothing printed.
  struct Refused {
    const char* sql;
    const char* message;
  } refused[] = {
      {"SELECT a FROM (SELECT b FROM u) v", "Statement status code is 257"},
      {"DELETE NM_HJEFE WHERE COD_EMPR = 1", "Statement status code is 257"},
      {"INSERT t VALUES (1)", "Statement status code is 257"},
      {"SELECT a FROM t JOIN 1 ON 1 = 1", "does not accept token"},
  };
  // The refusal is either a status code on the parsed statement or an exception from the parser.
  // RunTables turns both into exit 1 before it writes a table, hence the empty output.
  for (const Refused& c : refused) {
    ToolRun r = Tool({"tables"}, c.sql);
    EXPECT_EQ(r.status, 1) << c.sql;
    EXPECT_EQ(r.out, "") << c.sql;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.sql << ": " << r.err;
  }
}

TEST_F(AnalysisTool, TablesOfTheContractQueries) {
  // WHERE is joined on below without a blank in front, so the query text has to end in white space
  // for the keyword to stand alone.
  const std::string query = corpus::Read(Corpus("contract_query.sql")).statement;
  std::ifstream conditions(Corpus("contract_conditions.txt"));
  std::string condition;
  int seen = 0;
  while (std::getline(conditions, condition)) {
    // \r counts as blank, so an empty line of a file with CRLF line ends is skipped too and does
    // not raise seen.
    if (condition.find_first_not_of(" \t\r") == std::string::npos) continue;
    ++seen;
    ToolRun r = Tool({"tables"}, query + "WHERE " + condition);
    EXPECT_EQ(r.status, 0) << condition << ": " << r.err;
    EXPECT_EQ(r.out.rfind("NM_CONTR\tC\n", 0), 0u) << condition << ": " << r.out;
    // Then the tables of the condition's sub-selects, one a sub-select here.
    const size_t selects = [&] {
      size_t n = 0;
      // ++at steps past the S of the match so that the next search finds the next SELECT. Only
      // capitals count: a condition with two gives n = 2, and the output must then have 1 + 2 = 3
      // lines.
      for (size_t at = 0; (at = condition.find("SELECT", at)) != std::string::npos; ++at) ++n;
      return n;
    }();
    EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), 1 + selects)
        << condition << ": " << r.out;
  }
  // If the conditions file did not open, the loop would run zero times and check nothing; this
  // minimum makes that a failure.
  EXPECT_GE(seen, 20);

  const std::vector<std::string> joins = {
      "NM_CONTR\tC",   "GN_EMPRE\tEMP", "BI_EMPLE\t",    "NM_ESCAR\tESC", "BI_CARGO\tCAR",
      "GN_CCOST\tCCO", "NM_CENTP\tCEP", "SO_AREAS\tSAR", "NM_GPROT\tGPO", "NM_TNOMI\tTNO",
      "NM_MDEJA\tMDE", "NM_TURNO\tTUR", "NM_GRTUR\tGTR", "NM_CAREL\tCCR"};
  for (const char* file :
       {"export_select_country1.sql", "export_select_country3.sql",
        "export_select_country1_distribution.sql", "export_select_country3_distribution.sql"}) {
    ToolRun r =
        Tool({"tables", Write("statement.sql", corpus::Read(Corpus(file)).statement).string()});
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const bool distribution = std::string(file).find("distribution") != std::string::npos;
    // ASSERT, not EXPECT: lines.end() - 14 below is valid only with at least 14 lines. The last 14
    // are the contract and its joins, which leaves 23 - 14 = 9 or 20 - 14 = 6 for the sub-selects.
    ASSERT_EQ(lines.size(), distribution ? 23u : 20u) << file << ": " << r.out;
    // The select list's sub-selects first, then the contract and its joins in order.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 14, lines.end()), joins) << file;
    for (size_t i = 0; i + 14 < lines.size(); ++i)
      EXPECT_TRUE(lines[i] == "BI_EMPLE\t" || lines[i] == "IC_ARBOL\tI")
          << file << ": " << lines[i];
  }
}

// The description puts field labels in place of column names and drops the C. qualifier, whatever
// the case of the condition. XCOD_CARG keeps its name: a label replaces a whole name, not the
// COD_CARG inside a longer one.
TEST_F(AnalysisTool, DescribeASearchCondition) {
  struct Case {
    const char* condition;
    const char* expected;
  } cases[] = {
      {"C.COD_CCOS = 100", "Centro Costos Igual a 100\n"},
      {"C.COD_CARG = 'GER001'", "Cargo Igual a 'GER001'\n"},
      {"C.SUE_BASI BETWEEN 1 AND 5", "Salario Básico Entre 1 y 5\n"},
      {"c.sue_basi between 1 and 5", "Salario Básico Entre 1 y 5\n"},
      {"C.XCOD_CARG = 1", "XCOD_CARG Igual a 1\n"},
      {"C.COD_EMPR = 1 AND C.COD_EMPL = 52987654",
       "Código Empresa Igual a 1 y Identificación Igual a 52987654\n"},
      {"", ""},
  };
  const std::string db = DemoDatabase();
  for (const Case& c : cases) {
    ToolRun r = Tool({"describe", "--db", db, "--company", "1"}, c.condition);
    EXPECT_EQ(r.status, 0) << c.condition << ": " << r.err;
    EXPECT_EQ(r.out, c.expected) << c.condition;
  }
  // Company 107 describes nothing; an unknown company is a usage error.
  ToolRun off = Tool({"describe", "--db", db, "--company", "107"}, "C.COD_CCOS = 100");
  EXPECT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.out, "");
  // Company 999 passes the argument checks and is refused when the query on GN_EMPRE finds no row;
  // without --company the command stops before it opens the database.
  EXPECT_EQ(Tool({"describe", "--db", db, "--company", "999"}, "C.COD_CCOS = 1").status, 2);
  EXPECT_EQ(Tool({"describe", "--db", db}, "C.COD_CCOS = 1").status, 2);
  // A condition the analyser refuses: described with its qualifiers, exit 1.
  ToolRun refused =
      Tool({"describe", "--db", db, "--company", "1"}, "C.COD_CCOS = 1 HAVING C.X > 1");
  // RunDescribe prints the description before it asks AnalyserFailed, so here exit 1 comes with
  // text on the output, unlike in the tables command.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "C.Centro Costos Igual a 1 HAVING C.X Mayor a 1\n");
}

TEST_F(AnalysisTool, DictionaryFromTheMetadata) {
  ToolRun r = Tool({"dictionary", "--db", DemoDatabase(), "nm_hsuel", "NM_HJEFE", "NO_SUCH"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The tail is cut from the output itself, so what is checked word for word is the NM_HSUEL
  // block, with no fk line in it, and that the NM_HJEFE block follows at once.
  EXPECT_EQ(r.out,
            "table NM_HSUEL NM_HSUEL\n"
            "columns COD_EMPR;RMT_HSUE;COD_EMPL;NRO_CONT;SUE_BASI;CON_FIJ1;CON_FIJ2;CON_FIJ3;"
            "FEC_NOVE;FEC_REPO;OBS_ERVA;ACT_USUA;ACT_HORA;ACT_ESTA;FEC_FIJ1;FEC_FIJ2;FEC_FIJ3\n"
            "pk COD_EMPR;RMT_HSUE\n"
            "rmt RMT_HSUE\n" +
                r.out.substr(r.out.find("table NM_HJEFE")));
  // A table the database does not hold has an entry without columns.
  EXPECT_NE(r.out.find("table NO_SUCH NO_SUCH\ncolumns \npk \nrmt \n"), std::string::npos) << r.out;
  // The contract's key and its foreign key to the employee.
  ToolRun contr = Tool({"dictionary", "--db", DemoDatabase(), "NM_CONTR"});
  EXPECT_NE(contr.out.find("\npk COD_EMPR;COD_EMPL;NRO_CONT\n"), std::string::npos) << contr.out;
  EXPECT_NE(contr.out.find("\nfk FK_NM_CONTR_1 BI_EMPLE COD_EMPR;COD_EMPL\n"), std::string::npos)
      << contr.out;
}

// With --server RunDictionary does not set the fetch options; pk and rmt stay empty, but their
// lines are still printed, with the blank after the word.
TEST_F(AnalysisTool, DictionaryThroughTheServerHasColumnsOnly) {
  ToolRun r = Tool({"dictionary", "--db", DemoDatabase(), "--server", "NM_HSUEL", "NO_SUCH"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "table NM_HSUEL NM_HSUEL\n"
            "columns COD_EMPR;RMT_HSUE;COD_EMPL;NRO_CONT;SUE_BASI;CON_FIJ1;CON_FIJ2;CON_FIJ3;"
            "FEC_NOVE;FEC_REPO;OBS_ERVA;ACT_USUA;ACT_HORA;ACT_ESTA;FEC_FIJ1;FEC_FIJ2;FEC_FIJ3\n"
            "pk \n"
            "rmt \n"
            "table NO_SUCH NO_SUCH\n"
            "columns \n"
            "pk \n"
            "rmt \n");
}

TEST_F(AnalysisTool, DictionaryUsageAndMissingDatabase) {
  // These three stop at the argument check, before a database is opened: no arguments, a database
  // without a table, a table without a database.
  EXPECT_EQ(Tool({"dictionary"}).status, 2);
  EXPECT_EQ(Tool({"dictionary", "--db", DemoDatabase()}).status, 2);
  EXPECT_EQ(Tool({"dictionary", "NM_CONTR"}).status, 2);
  ToolRun missing = Tool({"dictionary", "--db", (dir_ / "none.db").string(), "NM_CONTR"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_FALSE(missing.err.empty());
}

}  // namespace
