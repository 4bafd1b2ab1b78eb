// Normalising and tokenizing: the module's own statements against sqlparse formatting the same
// texts (run in the same program), and the growth from a SELECT of 1,000 columns to one of 10,000.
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

#include "sqlparser/vqBasicSQLParser.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LoadCorpus(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".sql") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    texts.push_back(ss.str());
  }
  return texts;
}

// What a parser component does with a text: normalise it and take every token.
size_t NormaliseAndTokenize(const std::string& text) {
  TvqBasicSQLParser p;
  p.SetText(text);
  size_t n = 0;
  while (p.TokenType() != stEnd) {
    n += p.TokenString().size();
    p.NextToken();
  }
  return n;
}

// Best time in seconds of one run of f, over passes runs.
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

// Runs the peer script with an argument vector (no shell) and reads the figure it prints.
bool RunPeer(const std::string& python, const fs::path& script, const fs::path& corpus, int passes,
             double& seconds) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<std::string> args = {python, script.string(), corpus.string(),
                                   std::to_string(passes)};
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

std::string WideSelect(int columns) {
  std::string s = "select ";
  for (int i = 0; i < columns; ++i) {
    if (i) s += (i % 5 == 0) ? ",\r\n" : ",";
    s += "c.col_" + std::to_string(i) + " as a" + std::to_string(i);
  }
  return s + "\r\nfrom nm_contr c where c.cod_empr=1";
}

}  // namespace

int main() {
  const fs::path corpusDir = fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus";
  const std::vector<std::string> corpus = LoadCorpus(corpusDir);
  if (corpus.empty()) {
    std::cerr << "no corpus in " << corpusDir << '\n';
    return 1;
  }

  size_t sink = 0;
  const double ours = BestOf(20, [&] {
    for (const auto& t : corpus) sink += NormaliseAndTokenize(t);
  });
  double theirs = 0;
  const char* py = std::getenv("LORVANE_PYTHON");
  const std::string python = py && *py ? py : "/usr/bin/python3";
  if (RunPeer(python, fs::path(LORVANE_BENCH_DIR) / "sqlparse_peer.py", corpusDir, 3, theirs)) {
    std::cout << "figure normalize_tokenize_vs_sqlparse " << ours / theirs << '\n';
  } else {
    std::cerr << "the sqlparse peer did not run (is python3-sqlparse installed?)\n";
  }
  std::cerr << "corpus: ours " << ours * 1e3 << " ms, sqlparse " << theirs * 1e3 << " ms\n";

  // Rounds alternate the two sizes, so both see the same load of the machine; the best round of
  // each counts. On a busy machine more rounds run (for a few seconds at most), so that each size
  // gets some rounds free of interference.
  const std::string small = WideSelect(1000), large = WideSelect(10000);
  double t1k = 1e30, t10k = 1e30;
  const auto roundsStart = std::chrono::steady_clock::now();
  for (int round = 0; round < 200; ++round) {
    if (round >= 12 &&
        std::chrono::steady_clock::now() - roundsStart > std::chrono::milliseconds(2500))
      break;
    t1k = std::min(t1k, BestOf(1, [&] {
                          for (int k = 0; k < 10; ++k) sink += NormaliseAndTokenize(small);
                        }) / 10);
    t10k = std::min(t10k, BestOf(1, [&] { sink += NormaliseAndTokenize(large); }));
  }
  std::cout << "figure tokenize_growth_10k_vs_1k " << t10k / t1k << '\n';
  std::cerr << "1k columns " << t1k * 1e3 << " ms, 10k columns " << t10k * 1e3 << " ms (" << sink
            << ")\n";
  return 0;
}
