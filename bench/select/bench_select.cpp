// Parsing the export SELECT in its variants (normalise, tokenize, build the statement) against
// sqlparse parsing the same texts, measured in the same run.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSelectStm.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ExportSelectFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".sql" && name.rfind("export_select_", 0) == 0)
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One text through the parser component: the statement is built token by token.
size_t ParseStatement(const std::string& text) {
  TvqAdvancedSQLParser p;
  p.SetText(text);
  while (p.TokenType() != stEnd) p.NextToken();
  auto* stm = dynamic_cast<TvqSelectSQLStatement*>(p.CurrentStatement());
  if (!stm || stm->StatusCode() != 0 || stm->StatementState() != sssStatementComplete) {
    std::cerr << "the export SELECT did not parse\n";
    std::exit(1);
  }
  return static_cast<size_t>(stm->StatementFields()->Count() + stm->AllTables()->Count());
}

double BestOf(int passes, const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < passes; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    best = std::min(best, d.count());
  }
  return best;
}

// Runs the peer with an argument vector (no shell) and reads the seconds it prints.
bool RunPeer(const std::string& python, const fs::path& script, const std::vector<fs::path>& files,
             int passes, double& seconds) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> args = {python, script.string(), std::to_string(passes)};
  for (const auto& f : files) args.push_back(f.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, python.c_str(), &fa, nullptr, argv.data(), environ);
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

}  // namespace

int main() {
  const fs::path corpusDir = fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus";
  const std::vector<fs::path> files = ExportSelectFiles(corpusDir);
  if (files.empty()) {
    std::cerr << "no export SELECT in " << corpusDir << '\n';
    return 1;
  }
  std::vector<std::string> texts;
  for (const auto& f : files) texts.push_back(ReadFile(f));

  size_t sink = 0;
  for (const auto& t : texts) sink += ParseStatement(t);  // warm-up
  const double ours = BestOf(20, [&] {
    for (const auto& t : texts) sink += ParseStatement(t);
  });
  const char* py = std::getenv("LORVANE_PYTHON");
  const std::string python = py && *py ? py : "/usr/bin/python3";
  double theirs = 0;
  if (RunPeer(python, fs::path(LORVANE_BENCH_DIR) / "sqlparse_parse_peer.py", files, 5, theirs)) {
    std::cout << "figure parse_export_select_vs_sqlparse " << ours / theirs << '\n';
  } else {
    std::cerr << "the sqlparse peer did not run (is python3-sqlparse installed?)\n";
  }
  std::cerr << files.size() << " export SELECT variants: ours " << ours * 1e3 << " ms, sqlparse "
            << theirs * 1e3 << " ms (" << sink << ")\n";
  return 0;
}
