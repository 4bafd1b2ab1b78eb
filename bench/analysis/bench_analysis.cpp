// The statement analyser on the contract query with the search conditions a user makes (text,
// parse, tables read) against sqlglot reading the same tables in the same run, and the growth of
// the field completion with the number of columns; the filter describer (bench_describe.cpp).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Velmor.SQLParser.h"
#include "bench/common/peer.h"
#include "tests/module/sqlparser/corpus_file.h"

namespace {

namespace fs = std::filesystem;

// Parses from scratch on each call and ends the whole program on a parse error, so no figure is
// printed for a query that was not analysed.
size_t TablesOf(const std::string& text) {
  TZSQLParser p;
  p.SetText(text);
  p.DoTotalParse();
  if (p.CurrentStatement()->StatusCode() != 0) {
    std::cerr << "the contract query did not parse\n";
    std::exit(1);
  }
  return static_cast<size_t>(p.Tablas()->Count());
}

// For 2 columns: SELECT COL_0, COL_1 FROM NM_CONTR C WHERE COD_EMPR = 1 ORDER BY COL_0. At least
// one column is needed for valid SQL.
std::string WideSelect(int columns) {
  std::string s = "SELECT ";
  for (int i = 0; i < columns; ++i) s += (i ? ", " : "") + std::string("COL_") + std::to_string(i);
  return s + " FROM NM_CONTR C WHERE COD_EMPR = 1 ORDER BY COL_0";
}

// An analyser over a SELECT of the given width, parsed, whose dictionary knows every column.
std::unique_ptr<TZSQLParser> Parsed(int columns) {
  auto p = std::make_unique<TZSQLParser>();
  for (int i = 0; i < columns; ++i) p->DiccTablas()->Add("NM_CONTR", "COL_" + std::to_string(i));
  p->DiccTablas()->Add("NM_CONTR", "COD_EMPR");
  p->SetText(WideSelect(columns));
  p->DoTotalParse();
  // Set after the parse, so building and parsing stay outside the time that main measures around
  // SQLParsed.
  p->SetCompleteFieldNames(true);
  return p;
}

}  // namespace

bool DescribeFilterFigure(const fs::path& corpus);

int main() {
  const fs::path corpus = fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus";
  // WHERE is appended below without a space before it, so this statement has to end in white
  // space.
  const std::string query = corpus::Read(corpus / "contract_query.sql").statement;
  std::vector<std::string> texts;
  {
    std::ifstream in(corpus / "contract_conditions.txt");
    for (std::string c; std::getline(in, c);)
      if (c.find_first_not_of(" \t\r") != std::string::npos) texts.push_back(query + "WHERE " + c);
  }
  if (query.empty() || texts.empty()) {
    std::cerr << "no contract query or conditions in " << corpus << '\n';
    return 1;
  }
  // Collects every result and is printed at the end, so the compiler cannot drop the measured
  // work.
  size_t sink = 0;
  for (const auto& t : texts) sink += TablesOf(t);  // warm-up
  const double ours = bench::BestOf(10, [&] {
    for (const auto& t : texts) sink += TablesOf(t);
  });
  // Stays 0 if the peer does not run; the ratio is then not printed, but the program goes on.
  // Below 1 means this analyser is faster: 2 ms against 10 ms gives 0.2.
  double theirs = 0;
  if (bench::RunPeer(
          bench::Python(),
          {(fs::path(LORVANE_BENCH_DIR) / "sqlglot_peer.py").string(), "tables", "3",
           (corpus / "contract_query.sql").string(), (corpus / "contract_conditions.txt").string()},
          theirs)) {
    std::cout << "figure analyse_contract_search_vs_sqlglot " << ours / theirs << '\n';
  } else {
    std::cerr << "the sqlglot peer did not run (is python3-sqlglot installed?)\n";
  }
  std::cerr << texts.size() << " searches: ours " << ours * 1e3 << " ms, sqlglot " << theirs * 1e3
            << " ms\n";

  auto narrow = Parsed(100), wide = Parsed(1000);
  // Calls each one once before timing, so first-call costs are not measured.
  sink += narrow->SQLParsed().size() + wide->SQLParsed().size();
  const double t100 = bench::BestOf(20, [&] { sink += narrow->SQLParsed().size(); });
  const double t1000 = bench::BestOf(10, [&] { sink += wide->SQLParsed().size(); });
  // With ten times the columns, a value near 10 means linear growth and one near 100 quadratic.
  std::cout << "figure sqlparsed_growth_10x " << t1000 / t100 << '\n';
  std::cerr << "field completion of 100 columns " << t100 * 1e3 << " ms, of 1,000 " << t1000 * 1e3
            << " ms (" << sink << ")\n";
  // The result is ignored, so a peer that did not run leaves the exit code at 0.
  DescribeFilterFigure(corpus);
  return 0;
}
