// Normalising and tokenizing: the module's own statements against sqlparse formatting the same
// texts (run in the same program), and the growth from a SELECT of 1,000 columns to one of 10,000.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/common/peer.h"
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

}  // namespace

int main() {
  const fs::path corpusDir = fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus";
  const std::vector<std::string> corpus = LoadCorpus(corpusDir);
  if (corpus.empty()) {
    std::cerr << "no corpus in " << corpusDir << '\n';
    return 1;
  }

  size_t sink = 0;
  const double ours = bench::BestOf(20, [&] {
    for (const auto& t : corpus) sink += NormaliseAndTokenize(t);
  });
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
    t1k = std::min(t1k, bench::BestOf(1, [&] {
                          for (int k = 0; k < 10; ++k) sink += NormaliseAndTokenize(small);
                        }) / 10);
    t10k = std::min(t10k, bench::BestOf(1, [&] { sink += NormaliseAndTokenize(large); }));
  }
  std::cout << "figure tokenize_growth_10k_vs_1k " << t10k / t1k << '\n';
  std::cerr << "1k columns " << t1k * 1e3 << " ms, 10k columns " << t10k * 1e3 << " ms (" << sink
            << ")\n";
  return 0;
}
