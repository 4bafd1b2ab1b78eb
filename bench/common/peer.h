// What the benchmarks that measure against an outside peer share: timing a piece of work and
// running the peer program.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The Python the peers run under: LORVANE_PYTHON, else the system's.
inline std::string Python() {
  const char* py = std::getenv("LORVANE_PYTHON");
  return py && *py ? py : "/usr/bin/python3";
}

// Runs a Python peer script over the given files (after the passes argument) and reads the
// seconds of its best pass.
inline bool RunPythonPeer(const std::string& script, int passes,
                          const std::vector<std::filesystem::path>& files, double& seconds);

// Best time in seconds of one run of f, over passes runs.
inline double BestOf(int passes, const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < passes; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    best = std::min(best, d.count());
  }
  return best;
}

// Best times in seconds of one run of f and of one run of g, timed in alternating rounds (f, then
// g) so that both see the same machine: on a shared machine the speed changes from moment to
// moment, and two measurements taken seconds apart can land at different speeds. At least
// minRounds rounds run; more run while the budget lasts (up to maxRounds), so that each side gets
// some rounds free of interference.
struct AlternatingBest {
  double first = 1e30, second = 1e30;
};
inline AlternatingBest BestOfAlternating(const std::function<void()>& f,
                                         const std::function<void()>& g, int minRounds,
                                         int maxRounds, std::chrono::milliseconds budget) {
  AlternatingBest best;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < maxRounds; ++round) {
    if (round >= minRounds && std::chrono::steady_clock::now() - start > budget) break;
    best.first = std::min(best.first, BestOf(1, f));
    best.second = std::min(best.second, BestOf(1, g));
  }
  return best;
}

// Runs program with an argument vector (no shell) and reads the seconds it prints.
inline bool RunPeer(const std::string& program, const std::vector<std::string>& arguments,
                    double& seconds) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  char* end = nullptr;
  seconds = std::strtod(out.c_str(), &end);
  return end != out.c_str() && seconds > 0;
}

inline bool RunPythonPeer(const std::string& script, int passes,
                          const std::vector<std::filesystem::path>& files, double& seconds) {
  std::vector<std::string> args = {script, std::to_string(passes)};
  for (const auto& f : files) args.push_back(f.string());
  return RunPeer(Python(), args, seconds);
}

}  // namespace bench
