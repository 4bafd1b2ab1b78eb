// Growth of the token lists: appending, walking and bookmarking 100,000 tokens against 10,000.
// Prints "figure list_growth_100k_vs_10k <ratio>"; linear lists give about 10.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "sqlparser/vqAdvancedSQLParser.h"

namespace {

class BenchStatement : public TvqCustomSQLStatement {
 public:
  BenchStatement() : TvqCustomSQLStatement(static_cast<TvqAdvancedSQLParser*>(nullptr)) {}
  TSQLStatementType StatementType() const override { return sstUnknown; }
};

size_t gSink = 0;

// One round: a statement's tokens, a clause window over them, a bookmark on every token.
double Round(int n) {
  auto start = std::chrono::steady_clock::now();
  {
    BenchStatement stm;
    TvqSQLTokenHolderList& tokens = *stm.CurrentSQL();
    tokens.NewToken();
    TvqSQLTokenList clause(&stm, &tokens);  // grows with every token appended
    for (int i = 1; i < n; ++i) {
      TvqSQLTokenObj* token = tokens.NewToken();
      token->SetTokenInfo(i % 2 ? " " : "cod_empl", i % 2 ? stDelimitier : stSymbol, false, 0, 0);
    }
    std::vector<std::unique_ptr<TvqSQLTokenListBookmark>> marks;
    marks.reserve(n);
    for (clause.First(); !clause.Eof(); clause.Next()) {
      gSink += clause.CurrentItem()->TokenString().size();
      marks.push_back(clause.GetTokenBookmark());
    }
    for (auto& mark : marks) gSink += mark->TokenObj()->TokenType();
    // Bookmarks go newest first, as a parser's do.
    while (!marks.empty()) marks.pop_back();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Best(int n, int rounds) {
  double best = 1e30;
  for (int r = 0; r < rounds; ++r) best = std::min(best, Round(n));
  return best;
}

}  // namespace

int main() {
  Round(10000);  // warm-up
  // Rounds alternate, so that a busy machine slows both sizes alike; the best of each counts. On a
  // busy machine more rounds run (for a few seconds at most), so that each size gets some rounds
  // free of interference.
  double small = 1e30, large = 1e30;
  const auto roundsStart = std::chrono::steady_clock::now();
  for (int r = 0; r < 200; ++r) {
    if (r >= 15 && std::chrono::steady_clock::now() - roundsStart > std::chrono::milliseconds(2500))
      break;
    small = std::min(small, Best(10000, 3));
    large = std::min(large, Round(100000));
  }
  std::printf("figure list_growth_100k_vs_10k %.2f\n", large / small);
  std::fflush(stdout);
  std::fprintf(stderr, "10k: %.3f ms, 100k: %.3f ms (%zu)\n", small * 1e3, large * 1e3, gSink);
  return 0;
}
