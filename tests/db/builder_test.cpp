// The database builder and lorvane-db: the demo database holds the companies, users and contracts
// that the rest of the system expects.
#include "db/builder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include <sqlite3.h>

#include "appserver/embedded_server.h"
#include "tests/support/temp_files.h"

namespace {

struct Sink : data::RowSink {
  std::vector<std::vector<std::string>> rows;
  void Begin(const std::vector<data::FieldDef>&) override {}
  void Row(const data::RowReader& r) override {
    std::vector<std::string> row;
    for (int i = 0; i < r.ColumnCount(); ++i) row.emplace_back(r.AsText(i));
    rows.push_back(std::move(row));
  }
};

std::filesystem::path Dir(const std::string& name) {
  const auto root =
      std::filesystem::temp_directory_path() / ("lorvane-db-" + std::to_string(::getpid()));
  testing_support::RemoveAtExit(root);
  auto d = root / name;
  std::filesystem::create_directories(d);
  return d;
}

std::vector<std::vector<std::string>> Query(appserver::EmbeddedServer& s, const std::string& sql) {
  Sink sink;
  s.Fetch("DtsPTemporal", sql, {}, sink);
  return sink.rows;
}

appserver::EmbeddedServer OpenServer(const std::filesystem::path& file) {
  appserver::ServerOptions o;
  o.databasePath = file.string();
  return appserver::EmbeddedServer(o);
}

class DemoDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    file_ = Dir("demo") / "demo.db";
    std::string command = std::string(LORVANE_BIN_DIR) + "/lorvane-db demo '" + file_.string() +
                          "' --contracts 50 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static std::filesystem::path file_;
};
std::filesystem::path DemoDatabase::file_;

TEST_F(DemoDatabase, HoldsTheCompaniesWithTheirCountriesAndConfiguration) {
  appserver::ServerOptions o;
  o.databasePath = file_.string();
  appserver::EmbeddedServer s(o);
  auto rows = Query(s,
                    "SELECT E.COD_EMPR, E.PAI_EMPR, M.SIM_MONE, "
                    "(SELECT COUNT(*) FROM GN_DIGIF D WHERE D.EMP_VARI IN (0, E.COD_DIFL)), "
                    "(SELECT COUNT(*) FROM GN_ARBOL A WHERE A.COD_EMPR = E.COD_EMPR), "
                    "(SELECT COUNT(*) FROM GN_ANIVE A WHERE A.COD_EMPR = E.COD_EMPR), "
                    "(SELECT COUNT(*) FROM NM_PARAM P WHERE P.COD_EMPR = E.COD_EMPR) "
                    "FROM GN_EMPRE E JOIN GN_MONED M ON M.COD_MONE = E.COD_MONE ORDER BY 1");
  std::set<std::pair<std::string, std::string>> companies;
  for (const auto& r : rows) {
    companies.insert({r[0], r[1]});
    EXPECT_FALSE(r[2].empty()) << "currency of " << r[0];
    EXPECT_GE(std::stoi(r[3]), 12) << "configuration codes of " << r[0];
    EXPECT_GE(std::stoi(r[4]), 1) << "tree of " << r[0];
    EXPECT_GE(std::stoi(r[5]), 3) << "tree nodes of " << r[0];
    EXPECT_EQ(r[6], "1") << "payroll parameters of " << r[0];
  }
  std::set<std::pair<std::string, std::string>> expected = {{"1", "1"},   {"2", "2"},  {"4", "4"},
                                                            {"5", "5"},   {"6", "6"},  {"107", "1"},
                                                            {"109", "1"}, {"332", "1"},
                                                            {"402", "1"}};
  EXPECT_EQ(companies, expected);
  EXPECT_EQ(Query(s, "SELECT COUNT(*) FROM GN_PSEGU")[0][0], "1");
}

TEST_F(DemoDatabase, HoldsTheDemoUsersAndTheirRights) {
  auto s = OpenServer(file_);
  EXPECT_EQ(s.Login("ADMIN", "admin").modifyRight, "S");
  EXPECT_EQ(s.Login("CONSULTA", "consulta").modifyRight, "N");
  EXPECT_TRUE(s.Login("AUDITOR", "auditor").auditUser);
  EXPECT_TRUE(Query(s, "SELECT 1 FROM NM_PECTR WHERE COD_USUA = 'ADMIN'").empty());
  auto consulta = Query(s,
                        "SELECT PER_MODS, PER_MOD1, MOD_ACTI FROM NM_PECTR WHERE COD_USUA = "
                        "'CONSULTA'");
  ASSERT_EQ(consulta.size(), 1u);
  EXPECT_EQ(consulta[0], (std::vector<std::string>{"N", "N", "N"}));
}

TEST_F(DemoDatabase, HoldsContractsOfEveryStatusAndType) {
  auto s = OpenServer(file_);
  auto combos = Query(s, "SELECT DISTINCT IND_ACTI, TIP_CONT FROM NM_CONTR");
  std::set<std::string> seen;
  for (const auto& r : combos) seen.insert(r[0] + r[1]);
  for (char status : std::string("AIRPJB"))
    for (char type : std::string("IFSPC"))
      EXPECT_TRUE(seen.count(std::string{status, type})) << status << "/" << type;
  int total = std::stoi(Query(s, "SELECT COUNT(*) FROM NM_CONTR")[0][0]);
  EXPECT_GE(total, 300 + 50);
  EXPECT_EQ(
      Query(s, "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL BETWEEN 20000000 AND 29999999")[0][0],
      "50");
  EXPECT_EQ(Query(s, "SELECT COUNT(DISTINCT COD_EMPR) FROM NM_CONTR")[0][0], "9");
  // Every contract's employee exists (the foreign key holds).
  EXPECT_TRUE(Query(s, "PRAGMA foreign_key_check").empty());
  // The catalogue travels with the file.
  EXPECT_NE(s.Catalogue().Find("DtsPNmContr"), nullptr);
}

// The checks that keep a contract from being deleted, in their order, each run through its
// provider's own query. Returns the number of the first check that finds rows, 0 for none.
int FirstDeleteCheckThatFindsRows(appserver::EmbeddedServer& s, int company, double employee,
                                  const std::string& number) {
  using data::FieldType;
  struct Check {
    const char* provider;
    const char* names[3];  // of the company, employee and contract parameters
    bool counts;           // answers with a count instead of the rows
  } checks[] = {
      {"DtsPExisAcumu", {"PCODEMPR", "PCODEMPL", "PNROCONT"}, true},
      {"DtsPExisPreno", {"PCODEMPR", "PCODEMPL", "PNROCONT"}, true},
      {"DtsPNmHsuelExis", {"COD_EMPR", "COD_EMPL", "NRO_CONT"}, false},
      {"DtsPNmDisevExis", {"COD_EMPR", "COD_EMPL", "NRO_CONT"}, false},
      {"DtsPNmHgproExis", {"COD_EMPR", "COD_EMPL", "NRO_CONT"}, false},
      {"DtsPNmAsniv", {"P_COD_EMPR", "P_COD_EMPL", "P_NRO_CONT"}, true},
  };
  int n = 0;
  for (const Check& c : checks) {
    ++n;
    data::ParamList params = {{c.names[0], FieldType::SmallInt, rtl::Variant(company)},
                              {c.names[1], FieldType::Float, rtl::Variant(employee)},
                              {c.names[2], FieldType::FixedChar, rtl::Variant(number)}};
    Sink sink;
    s.Fetch(c.provider, "", params, sink);
    if (c.counts ? sink.rows.at(0).at(0) != "0" : !sink.rows.empty()) return n;
  }
  return 0;
}

// The seed contracts and the delete check that stops each: the payroll-group history and the
// level assignment are reached, since the earlier checks find nothing for those contracts.
TEST_F(DemoDatabase, HoldsContractsThatTheDeleteChecksStop) {
  auto s = OpenServer(file_);
  struct Case {
    int company;
    double employee;
    const char* number;
    int check;
  } cases[] = {
      {1, 79123456, "1", 1},    // accumulated payroll (and more behind it)
      {1, 52987654, "2", 2},    // pre-payroll novelties
      {2, 40112233, "1", 5},    // payroll-group history
      {332, 16789012, "1", 6},  // level assignment
      {1, 1020304050, "1", 0},  // nothing: may be deleted
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstDeleteCheckThatFindsRows(s, c.company, c.employee, c.number), c.check)
        << c.company << "/" << c.employee << "/" << c.number;
}

TEST(Fixture, HasTheSeedWithoutGeneratedContractsAndTakesExtraSeedFolders) {
  auto extra = Dir("extra-seed");
  std::ofstream(extra / "90-more.sql") << "UPDATE GN_EMPRE SET NOM_EMPR = 'Cambiada' WHERE "
                                          "COD_EMPR = 6;\n";
  auto file = Dir("fixture") / "fixture.db";
  db::BuildReport r = db::BuildFixtureDatabase(file, {extra});
  EXPECT_EQ(r.generatedContracts, 0);
  EXPECT_GT(r.providers, 10);
  auto s = OpenServer(file);
  EXPECT_EQ(Query(s, "SELECT COUNT(*) FROM BI_EMPLE WHERE COD_INTE LIKE 'G-%'")[0][0], "0");
  EXPECT_GT(std::stoi(Query(s, "SELECT COUNT(*) FROM NM_CONTR")[0][0]), 0);
  EXPECT_EQ(Query(s, "SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 6")[0][0], "Cambiada");
}

TEST(Fixture, ABrokenSeedFileIsNamedAndLeavesNoDatabase) {
  auto extra = Dir("broken-seed");
  std::ofstream(extra / "99-broken.sql") << "INSERT INTO NO_SUCH_TABLE VALUES (1);\n";
  auto file = Dir("broken") / "broken.db";
  try {
    db::BuildFixtureDatabase(file, {extra});
    FAIL() << "a broken seed file must stop the build";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_NE(e.Message().find("99-broken.sql"), std::string::npos) << e.Message();
  }
  // Nothing of the half-built database is left under any name.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::is_empty(file.parent_path()));
  // A complete file is kept as it was when a new build of it fails.
  auto good = Dir("good-seed");
  std::ofstream(good / "99-good.sql") << "UPDATE GN_EMPRE SET INI_EMPR = 'ANTES' WHERE COD_EMPR = 1;\n";
  db::BuildFixtureDatabase(file, {good});
  ASSERT_TRUE(db::IsCompleteDatabase(file));
  EXPECT_THROW(db::BuildFixtureDatabase(file, {extra}), rtl::EDatabaseError);
  EXPECT_TRUE(db::IsCompleteDatabase(file));
  auto server = OpenServer(file);
  EXPECT_EQ(Query(server, "SELECT INI_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1")[0][0], "ANTES");
}

// lorvane-db killed at any moment of a build: under the target's name there is either nothing
// or a complete database, and the next build clears what the killed one left.
TEST(Fixture, AKilledBuildLeavesNoHalfBuiltFile) {
  const auto dir = Dir("killed");
  const auto file = dir / "demo.db";
  const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane-db";
  for (int delayMs : {5, 40, 120, 250, 400}) {
    for (int signal : {SIGKILL, SIGINT}) {
      std::filesystem::remove(file);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execl(tool.c_str(), tool.c_str(), "demo", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      usleep(static_cast<useconds_t>(delayMs) * 1000);
      kill(pid, signal);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(!std::filesystem::exists(file) || db::IsCompleteDatabase(file))
          << "after " << delayMs << " ms, signal " << signal;
    }
  }
  db::BuildFixtureDatabase(file);
  EXPECT_TRUE(db::IsCompleteDatabase(file));
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".building-"), std::string::npos) << e.path();
}

// The standard sqlite3 shell runs a comparison on a text column of the fresh demo database with
// nothing loaded, and counts what the server counts.
TEST_F(DemoDatabase, TheSqliteShellReadsItWithNothingLoaded) {
  const std::string command = "sqlite3 '" + file_.string() +
                              "' \"SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'A';\" 2>&1";
  FILE* shell = popen(command.c_str(), "r");
  ASSERT_NE(shell, nullptr);
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, shell)) out += buffer;
  ASSERT_EQ(pclose(shell), 0) << out;
  auto s = OpenServer(file_);
  const auto rows = Query(s, "SELECT COUNT(*) FROM NM_CONTR WHERE IND_ACTI = 'a  '");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_GT(std::stoi(rows[0][0]), 0);
  EXPECT_EQ(out, rows[0][0] + "\n");
}

// Opened with the bare library, every table passes the integrity check (its indexes need no
// collation of ours), every text column compares as a code with a built-in collation, and no
// stored code ends in a blank.
TEST_F(DemoDatabase, EveryTextColumnIsACodeColumnOfBuiltInMeans) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file_.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto column = [&](const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
      return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
  };
  EXPECT_EQ(column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  int textColumns = 0;
  for (const std::string& table :
       column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
              "AND name NOT LIKE 'srv_%'")) {
    for (const std::string& name : column("SELECT name FROM pragma_table_info('" + table + "')")) {
      const char* type = nullptr;
      const char* collation = nullptr;
      ASSERT_EQ(sqlite3_table_column_metadata(db, nullptr, table.c_str(), name.c_str(), &type,
                                              &collation, nullptr, nullptr, nullptr),
                SQLITE_OK);
      const std::string declared = type ? type : "";
      if (declared.find("CHAR") == std::string::npos && declared.find("TEXT") == std::string::npos)
        continue;
      ++textColumns;
      EXPECT_STREQ(collation, "NOCASE") << table << "." << name;
      EXPECT_EQ(column("SELECT COUNT(*) FROM \"" + table + "\" WHERE \"" + name + "\" LIKE '% '"),
                std::vector<std::string>{"0"})
          << table << "." << name;
    }
  }
  EXPECT_GT(textColumns, 100);
  sqlite3_close(db);
}

// Seed values come in with trailing blanks; the builder stores them without, in any table.
TEST(Fixture, StoresSeedCodesWithoutTrailingBlanks) {
  auto extra = Dir("padded-seed");
  std::ofstream(extra / "99-padded.sql")
      << "INSERT INTO GN_MONED VALUES ('xyz  ', 'Moneda de prueba   ', 'X ');\n"
         "UPDATE GN_EMPRE SET INI_EMPR = 'UVC     ' WHERE COD_EMPR = 332;\n";
  auto file = Dir("padded") / "padded.db";
  db::BuildFixtureDatabase(file, {extra});
  auto s = OpenServer(file);
  EXPECT_EQ(Query(s, "SELECT COD_MONE || '|' || NOM_MONE || '|' || SIM_MONE FROM GN_MONED "
                     "WHERE COD_MONE = 'XYZ'"),
            (std::vector<std::vector<std::string>>{{"xyz|Moneda de prueba|X"}}));
  EXPECT_EQ(Query(s, "SELECT INI_EMPR || '|' FROM GN_EMPRE WHERE COD_EMPR = 332"),
            (std::vector<std::vector<std::string>>{{"UVC|"}}));
}

}  // namespace
