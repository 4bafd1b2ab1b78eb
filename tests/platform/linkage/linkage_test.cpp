// The platform and the module stay free of the database engine and the crypto library: only the
// embedded server's own library needs them, and nothing under platform/ reaches into appserver/.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable. It is passed to posix_spawnp so that
// readelf runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The libraries a file names as needed, as `readelf -d` lists them.
std::vector<std::string> Needed(const fs::path& file) {
  int out[2];
  // Failures are returned as a single entry in parentheses. No library prefix matches it, so a
  // check that expects a library fails and no error can pass for a clean listing.
  if (pipe(out) != 0) return {"(pipe failed)"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Kept in a named string because argv points into it until the spawn has been made.
  const std::string path = file.string();
  char* argv[] = {const_cast<char*>("readelf"), const_cast<char*>("-d"),
                  const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "readelf", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its own write end before reading. While it stays open, read() never
  // reports the end of the data and the loop below would hang.
  close(out[1]);
  std::string text;
  char buffer[4096];
  // The output is drained before waiting for the child: a listing larger than the pipe's buffer
  // would block readelf, which would then never exit.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  int status = 0;
  // The spawn result is tested first, so waitpid is not called with a pid that was never set.
  if (spawned != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return {"(readelf failed on " + path + ")"};
  std::vector<std::string> needed;
  // A line ending in "[libsqlite3.so.0]", for example, yields "libsqlite3.so.0". Advancing by one
  // keeps the search from finding the same mark again.
  for (size_t at = 0; (at = text.find("(NEEDED)", at)) != std::string::npos; ++at) {
    const size_t open = text.find('[', at), close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos) break;
    needed.push_back(text.substr(open + 1, close - open - 1));
  }
  return needed;
}

// Names are compared as prefixes, so "libsqlite3." matches any version suffix, while its final dot
// keeps out libraries whose names merely begin alike.
bool NeedsOneOf(const std::vector<std::string>& needed, std::initializer_list<const char*> names) {
  return std::any_of(needed.begin(), needed.end(), [&](const std::string& lib) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return lib.rfind(name, 0) == 0; });
  });
}

TEST(Linkage, PlatformAndModuleNeedNeitherTheDatabaseNorTheCryptoLibrary) {
  const fs::path bin = LORVANE_BIN_DIR;
  for (const char* file : {"liblorvane-platform.so", "ZLorvane.ezrq"}) {
    const auto needed = Needed(bin / file);
    // An empty list would satisfy every EXPECT_FALSE below, so it ends the test first.
    ASSERT_FALSE(needed.empty()) << file;
    EXPECT_TRUE(NeedsOneOf(needed, {"libstdc++"})) << file;  // the listing was read at all
    EXPECT_FALSE(NeedsOneOf(needed, {"libsqlite3.", "libsodium."})) << file;
    EXPECT_FALSE(NeedsOneOf(needed, {"liblorvane-appserver."})) << file;
  }
  // The embedded server is where they are needed.
  const auto server = Needed(bin / "liblorvane-appserver.so");
  // These also prove the prefixes used above: if a library were named differently, the negative
  // checks would pass without testing anything.
  EXPECT_TRUE(NeedsOneOf(server, {"libsqlite3."}));
  EXPECT_TRUE(NeedsOneOf(server, {"libsodium."}));
  EXPECT_TRUE(NeedsOneOf(server, {"liblorvane-platform."}));
}

TEST(Linkage, NoPlatformSourceIncludesTheServer) {
  std::vector<std::string> offenders;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(LORVANE_SOURCE_DIR) / "platform")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) continue;
    ++files;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      const auto first = line.find_first_not_of(" \t");
      // Eight is the length of "#include". Blanks before it are skipped, and a mention of the
      // server in a comment or a string is not counted.
      if (first == std::string::npos || line.compare(first, 8, "#include") != 0) continue;
      if (line.find("appserver/") != std::string::npos) offenders.push_back(entry.path().string());
    }
  }
  // Without this, a filter that matched no file would let the test pass with nothing scanned.
  EXPECT_GT(files, 0);
  EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
