// The module's INSERT, UPDATE and DELETE texts through the parser against sqlparse parsing the
// same texts in the same run, and an INSERT's growth with the number of its values.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/common/peer.h"
#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqDeleteStm.h"
#include "sqlparser/vqInsertStm.h"
#include "sqlparser/vqUpdateStm.h"
#include "tests/module/sqlparser/corpus_file.h"

namespace {

namespace fs = std::filesystem;

// Collects the .sql files whose names start with one of the three prefixes. rfind with position 0
// tests only the start of the name, so a file matches at most one prefix and is listed once.
std::vector<fs::path> DmlFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".sql") continue;
    for (const char* prefix : {"delete_", "insert_", "update_"})
      if (name.rfind(prefix, 0) == 0) files.push_back(e.path());
  }
  // directory_iterator gives no fixed order; sorting makes the texts and the peer's arguments come
  // in the same order on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// One text through the parser component, to its end.
size_t ParseStatement(const std::string& text) {
  // A new parser for each text, so its construction counts in the measured time.
  TvqAdvancedSQLParser p;
  p.SetText(text);
  while (p.TokenType() != stEnd) p.NextToken();
  TvqCustomSQLStatement* stm = p.CurrentStatement();
  const TSQLStatementType type = stm->StatementType();
  // Any other kind of statement ends the program, so that it can't slip into the figures.
  if (type != sstInsert && type != sstUpdate && type != sstDelete) {
    std::cerr << "not a writing statement: " << text.substr(0, 40) << '\n';
    std::exit(1);
  }
  // The result depends on the parsed statement; main adds it to sink and prints that, so the
  // parsing can't be dropped as unused work.
  return static_cast<size_t>(stm->CurrentSQL()->Count()) + static_cast<size_t>(stm->StatusCode());
}

// InsertOf(3) gives INSERT INTO NM_HSUEL VALUES (0, 1, 2).
std::string InsertOf(int values) {
  std::string text = "INSERT INTO NM_HSUEL VALUES (";
  for (int i = 0; i < values; ++i) text += (i ? ", " : "") + std::to_string(i);
  return text + ")";
}

}  // namespace

int main() {
  const fs::path corpusDir = fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus";
  const std::vector<fs::path> files = DmlFiles(corpusDir);
  if (files.empty()) {
    std::cerr << "no INSERT, UPDATE or DELETE in " << corpusDir << '\n';
    return 1;
  }
  // The texts are read before the clock starts, so our time holds no file access.
  std::vector<std::string> texts;
  for (const auto& f : files) texts.push_back(corpus::Read(f).statement);

  size_t sink = 0;
  for (const auto& t : texts) sink += ParseStatement(t);  // warm-up
  const double ours = bench::BestOf(50, [&] {
    for (const auto& t : texts) sink += ParseStatement(t);
  });
  // Without a peer result the ratio is not printed, but the growth measurement still runs and the
  // exit code stays 0.
  double theirs = 0;
  if (bench::RunPythonPeer(LORVANE_PEER_SCRIPT, 10, files, theirs)) {
    std::cout << "figure parse_dml_vs_sqlparse " << ours / theirs << '\n';
  } else {
    std::cerr << "the sqlparse peer did not run (is python3-sqlparse installed?)\n";
  }
  std::cerr << files.size() << " writing statements: ours " << ours * 1e3 << " ms, sqlparse "
            << theirs * 1e3 << " ms\n";

  const std::string small = InsertOf(1000), large = InsertOf(10000);
  sink += ParseStatement(small) + ParseStatement(large);
  // The two sizes in alternating rounds, so that both see the same machine; the best round of
  // each counts.
  const bench::AlternatingBest growth = bench::BestOfAlternating(
      [&] { sink += ParseStatement(small); }, [&] { sink += ParseStatement(large); }, 10, 100,
      std::chrono::milliseconds(2000));
  // Time proportional to the number of values gives a ratio near 10, quadratic time one near 100.
  // The longer numbers make the large text about 12 times as long (58,918 characters against
  // 4,918), so slightly more than 10 is no sign of worse growth.
  const double t1k = growth.first, t10k = growth.second;
  std::cout << "figure insert_values_growth_10x " << t10k / t1k << '\n';
  std::cerr << "INSERT of 1,000 values " << t1k * 1e3 << " ms, of 10,000 " << t10k * 1e3 << " ms ("
            << sink << ")\n";
  return 0;
}
