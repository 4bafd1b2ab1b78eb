// lorvane-sql dictionary on a fresh demo database: the tables' columns, keys and number columns
// from the database's metadata, or the columns alone through the application server.
#include "../sql_tool_fixture.h"

namespace {

using sqltooltest::SqlTool;
using sqltooltest::ToolRun;
namespace fs = std::filesystem;

class AnalysisTool : public SqlTool {
 protected:
  // A fresh demo database in the test's folder, built by lorvane-db.
  std::string DemoDatabase() {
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

TEST_F(AnalysisTool, DictionaryFromTheMetadata) {
  ToolRun r = Tool({"dictionary", "--db", DemoDatabase(), "nm_hsuel", "NM_HJEFE", "NO_SUCH"});
  EXPECT_EQ(r.status, 0) << r.err;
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
  EXPECT_EQ(Tool({"dictionary"}).status, 2);
  EXPECT_EQ(Tool({"dictionary", "--db", DemoDatabase()}).status, 2);
  EXPECT_EQ(Tool({"dictionary", "NM_CONTR"}).status, 2);
  ToolRun missing = Tool({"dictionary", "--db", (dir_ / "none.db").string(), "NM_CONTR"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_FALSE(missing.err.empty());
}

}  // namespace
