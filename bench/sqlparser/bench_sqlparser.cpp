// Normalising and tokenizing: the module's own statements against sqlparse formatting the same
// texts (run in the same program) and against SQLite's own tokenizer pass over them
// (sqlite3_complete, linked in); the growth from a SELECT of 1,000 columns to one of 10,000; and
// the memory a 1 MB statement takes, per token, while the statement parser builds it.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/common/peer.h"
#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "tests/module/sqlparser/corpus_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LoadCorpus(const fs::path& dir) {
  std::vector<std::string> texts;
  for (const corpus::File& f : corpus::ReadAll(dir)) texts.push_back(f.statement);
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

std::string WideSelect(int columns) {
  std::string s = "select ";
  for (int i = 0; i < columns; ++i) {
    if (i) s += (i % 5 == 0) ? ",\r\n" : ",";
    s += "c.col_" + std::to_string(i) + " as a" + std::to_string(i);
  }
  return s + "\r\nfrom nm_contr c where c.cod_empr=1";
}

// The process's resident and peak resident bytes (VmRSS, VmHWM).
size_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoull(line.substr(key.size())) * 1024;
  return 0;
}

// Peak resident bytes over the token count while the statement parser builds a statement of
// about 1 MB (a select list of columns, calls and comparisons, as a long report SELECT has).
// Measured first, before the other figures leave memory behind; the peak is reset (Linux keeps
// it per process) after the text is made.
double PeakBytesPerToken() {
  std::string text = "select ";
  for (int i = 0; text.size() < (size_t{1} << 20); ++i) {
    if (i) text += (i % 5 == 0) ? ",\r\n" : ",";
    text += i % 4 == 0 ? "coalesce(c.col_" + std::to_string(i) + ", 0) v" + std::to_string(i)
                       : "c.col_" + std::to_string(i);
  }
  text += "\r\nfrom nm_contr c where c.cod_empr = 1 and c.ind_acti = 'A'";
  std::ofstream("/proc/self/clear_refs") << "5";
  const size_t before = StatusBytes("VmRSS");
  size_t tokens = 0;
  {
    TvqAdvancedSQLParser p;
    p.SetText(text);
    while (p.TokenType() != stEnd) p.NextToken();
    tokens = static_cast<size_t>(p.TokenCount());
    if (p.CurrentStatement()->StatusCode() != 0) {
      std::cerr << "the 1 MB statement did not parse\n";
      std::exit(1);
    }
  }
  const size_t peak = StatusBytes("VmHWM");
  std::cerr << "1 MB statement: " << tokens << " tokens, peak " << (peak - before) / 1048576.0
            << " MB above " << before / 1048576.0 << " MB\n";
  return static_cast<double>(peak - before) / static_cast<double>(tokens);
}

}  // namespace

int main() {
  // The figure is measured before its line is begun: the measurement writes to stderr, which
  // flushes stdout first and would land inside the line.
  const double peakPerToken = PeakBytesPerToken();
  std::cout << "figure tokens_peak_bytes_per_token " << peakPerToken << '\n';

  const fs::path corpusDir = fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus";
  const std::vector<std::string> corpus = LoadCorpus(corpusDir);
  if (corpus.empty()) {
    std::cerr << "no corpus in " << corpusDir << '\n';
    return 1;
  }

  // Ours and SQLite's tokenizer pass over the same texts, timed in alternating rounds; the best
  // round of each counts.
  size_t sink = 0;
  std::vector<std::string> cstrings(corpus.begin(), corpus.end());
  int complete = 0;
  for (const auto& t : cstrings) complete += sqlite3_complete(t.c_str());  // warm-up
  const bench::AlternatingBest corpusPass = bench::BestOfAlternating(
      [&] {
        for (const auto& t : corpus) sink += NormaliseAndTokenize(t);
      },
      [&] {
        for (const auto& t : cstrings) complete += sqlite3_complete(t.c_str());
      },
      40, 400, std::chrono::milliseconds(2000));
  const double ours = corpusPass.first, sqliteComplete = corpusPass.second;

  double theirs = 0;
  const char* py = std::getenv("LORVANE_PYTHON");
  const std::string python = py && *py ? py : "/usr/bin/python3";
  if (bench::RunPeer(python,
                     {(fs::path(LORVANE_BENCH_DIR) / "sqlparse_peer.py").string(),
                      corpusDir.string(), "3"},
                     theirs)) {
    std::cout << "figure normalize_tokenize_vs_sqlparse " << ours / theirs << '\n';
  } else {
    std::cerr << "the sqlparse peer did not run (is python3-sqlparse installed?)\n";
  }
  std::cerr << "corpus: ours " << ours * 1e3 << " ms, sqlparse " << theirs * 1e3 << " ms\n";

  std::cout << "figure normalize_tokenize_vs_sqlite_complete " << ours / sqliteComplete << '\n';
  std::cerr << "corpus: sqlite3_complete " << sqliteComplete * 1e6 << " us (" << complete
            << ")\n";

  // The two sizes in alternating rounds as well; ten parses of the small one a round.
  const std::string small = WideSelect(1000), large = WideSelect(10000);
  const bench::AlternatingBest growth = bench::BestOfAlternating(
      [&] {
        for (int k = 0; k < 10; ++k) sink += NormaliseAndTokenize(small);
      },
      [&] { sink += NormaliseAndTokenize(large); }, 12, 200, std::chrono::milliseconds(2500));
  const double t1k = growth.first / 10, t10k = growth.second;
  std::cout << "figure tokenize_growth_10k_vs_1k " << t10k / t1k << '\n';
  std::cerr << "1k columns " << t1k * 1e3 << " ms, 10k columns " << t10k * 1e3 << " ms (" << sink
            << ")\n";
  return 0;
}
