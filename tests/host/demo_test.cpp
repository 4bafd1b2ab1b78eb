// lorvane-host --demo: it builds the demo database when missing and never starts on a file that
// is not a complete one (an interrupted build, an empty file), which it names with the way out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/builder.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

struct HostRun {
  int status = -1;
  std::string output;
};

// The host on the database with a script of one comment, standard error included in the output.
HostRun Host(const fs::path& db, const std::string& flags, const std::string& environment = {},
             const std::string& lines = "# nothing to do\n") {
  const fs::path dir = db.parent_path();
  const fs::path script = dir / "commands.script";
  std::ofstream(script) << lines;
  const std::string command = environment + LORVANE_BIN_DIR + "/lorvane-host --db '" + db.string() +
                              "' " + flags + " --script '" + script.string() + "' 2>&1";
  HostRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, p)) r.output += buffer;
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

fs::path Dir(const std::string& name) {
  const fs::path root =
      fs::temp_directory_path() / ("lorvane-host-demo-" + std::to_string(getpid()));
  testing_support::RemoveAtExit(root);
  const fs::path d = root / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(HostDemo, RefusesAFileThatIsNotACompleteDemoDatabaseAndNamesFresh) {
  const fs::path db = Dir("empty") / "demo.db";
  std::ofstream(db).close();  // what an interrupted build of old left behind
  const HostRun refused = Host(db, "--demo");
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_NE(refused.output.find("not a complete demo database"), std::string::npos)
      << refused.output;
  EXPECT_NE(refused.output.find("--fresh"), std::string::npos) << refused.output;
  EXPECT_EQ(fs::file_size(db), 0u);  // left for the person to decide

  const HostRun fresh = Host(db, "--demo --fresh");
  EXPECT_EQ(fresh.status, 0) << fresh.output;
  EXPECT_TRUE(db::IsCompleteDatabase(db));
  const HostRun again = Host(db, "--demo");  // a complete file is used as it is
  EXPECT_EQ(again.status, 0) << again.output;
}

TEST(HostStart, AnUnusableFormatSettingIsRefusedAtStart) {
  const fs::path db = Dir("format") / "demo.db";
  const HostRun refused = Host(db, "--demo", "LORVANE_FORMAT='date=foo' ");
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_NE(refused.output.find("LORVANE_FORMAT is not usable: unusable setting \"date=foo\""),
            std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(db));  // refused before anything was built
}

// A script that ends with an unsaved contract fails with the reason; after quit nothing runs.
TEST(HostStart, TheEndOfAScriptWithAnUnsavedContractIsAnError) {
  const fs::path db = Dir("unsaved") / "demo.db";
  const std::string edit =
      "load user=ADMIN password=admin company=1\nsearch cod_empl = 52987654\nrow 2\n"
      "answer Yes \"fecha valida\"\nedit\n"
      "set obs_erv2 \"sin guardar\"\n";
  const HostRun ended = Host(db, "--demo", "", edit);
  EXPECT_EQ(ended.status, 2) << ended.output;
  EXPECT_NE(ended.output.find("the script ended with the contract in edit state: its changes are "
                              "not saved"),
            std::string::npos)
      << ended.output;
  const HostRun discarded = Host(db, "--demo", "", edit + "answer Discard\nquit\nstate\n");
  EXPECT_EQ(discarded.status, 0) << discarded.output;
  EXPECT_EQ(discarded.output.find("> state"), std::string::npos) << discarded.output;
}

}  // namespace
