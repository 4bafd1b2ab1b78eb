/*
 * Starts a built program as a child process and hands back its exit status and both output streams
 * as text. Run writes the input to a file in dir_, points the child's three standard streams at
 * files there, waits for the child and reads the output files into a ToolRun. Each Run overwrites
 * the files of the one before, so earlier results live on only in their ToolRun. SetUp makes dir_
 * and TearDown removes it with all it holds.
 */
#pragma once
// Runs lorvane-sql (and the other programs of the build) as a program: its exit status and what it
// wrote, each test in a folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace sqltooltest {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

inline std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class SqlTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side apart, the test name the tests
    // within one.
    dir_ = fs::temp_directory_path() /
           ("lorvane-sql-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // Runs the tool with args; stdin comes from the given text.
  ToolRun Tool(const std::vector<std::string>& args, const std::string& input = "") {
    return Run("lorvane-sql", args, input);
  }

  // Runs a program of the build.
  ToolRun Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& input = "") {
    const fs::path in = Write("stdin", input), out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string exe = std::string(LORVANE_BIN_DIR) + "/" + program;
    std::vector<std::string> argv_s = {exe};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv holds pointers into argv_s, so argv_s must be complete before this loop: a later insert
    // could move the strings.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ToolRun r;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
      ADD_FAILURE() << "cannot start " << exe;
      return r;
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // -1 stands for a child that a signal ended as well as for one that never started; it cannot
    // be mistaken for a real exit status, which is 0 to 255.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  fs::path dir_;
};

}  // namespace sqltooltest
