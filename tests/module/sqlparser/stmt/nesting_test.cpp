// Deeply nested texts are refused cleanly, never by running out of stack.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "stmt_fixture.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Nesting {
  const char* name;
  std::string open;
  std::string close;
  int depth;
};

void PrintTo(const Nesting& n, std::ostream* os) { *os << n.name; }

class Deep : public ::testing::TestWithParam<Nesting> {
 protected:
  SelectRegistration select_;
};

TEST_P(Deep, FarTooDeepIsRefused) {
  const Nesting& n = GetParam();
  TvqAdvancedSQLParser parser;
  std::string text = "SELECT a FROM t WHERE x = " + Repeat(n.open, n.depth) + "1" +
                     Repeat(n.close, n.depth) + " AND y = 2";
  try {
    ParseAll(parser, text);
    FAIL() << "no error";
  } catch (const EvqSQLParserException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Statement nested too deep: more than 128 levels of sub-selects, parentheses or "
              "function calls");
  }
  EXPECT_EQ(parser.CurrentStatement()->StatusCode(), vqStatusNestedTooDeep);
  // The rest of the text is still recorded, not parsed.
  while (parser.TokenType() != stEnd) parser.NextToken();
  EXPECT_EQ(parser.CurrentStatement()->AsString(), parser.Text());
}

TEST_P(Deep, ModestNestingParses) {
  const Nesting& n = GetParam();
  TvqAdvancedSQLParser parser;
  ParseAll(parser, "SELECT a FROM t WHERE x = " + Repeat(n.open, 40) + "1" + Repeat(n.close, 40) +
                       " AND y = 2");
  TClauseTestStatement* stm = TestStatement(parser);
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatusCode(), 0);
  EXPECT_EQ(stm->Where()->SubParts().size(), 7u);
  EXPECT_TRUE(stm->Where()->ParseComplete());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Deep,
                         ::testing::Values(Nesting{"parentheses", "(", ")", 10000},
                                           Nesting{"functions", "f(", ")", 10000},
                                           Nesting{"subselects", "(SELECT ", " FROM u)", 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bound is exact whichever way the innermost part is reached: a constant in parentheses or
// in function calls parses at the deepest level allowed and is refused one level deeper.
TEST(DeepBound, DeepestAllowedLevelParsesAndOneMoreIsRefused) {
  struct Case {
    const char* open;
    const char* close;
    int deepest;
  };
  for (const Case& c : {Case{"(", ")", 125}, Case{"f(", ")", 126}}) {
    for (int depth : {c.deepest, c.deepest + 1}) {
      SCOPED_TRACE(std::string(c.open) + " x " + std::to_string(depth));
      TvqAdvancedSQLParser parser;
      const std::string text = "SELECT a FROM t WHERE x = " + Repeat(c.open, depth) + "1" +
                               Repeat(c.close, depth) + " AND y = 2";
      try {
        ParseAll(parser, text);
      } catch (const EvqSQLParserException&) {
      }
      EXPECT_EQ(parser.CurrentStatement()->StatusCode(),
                depth == c.deepest ? 0 : vqStatusNestedTooDeep);
    }
  }
}

// The same with the SELECT statement itself: sub-selects 10,000 deep in the select list and in
// the WHERE clause. The statement stops at the bound, records the rest of the text, and is freed
// with its open sub-selects.
TEST(DeepSelect, TenThousandSubSelectsAreRefused) {
  const std::string nested = Repeat("(SELECT ", 10000) + "1" + Repeat(" FROM u)", 10000);
  for (const std::string& text :
       {"SELECT " + nested + " FROM t", "SELECT a FROM t WHERE x = " + nested + " AND y = 2"}) {
    TvqAdvancedSQLParser parser;
    try {
      ParseAll(parser, text);
      ADD_FAILURE() << "no error";
    } catch (const EvqSQLParserException& e) {
      EXPECT_EQ(std::string(e.what()),
                "Statement nested too deep: more than 128 levels of sub-selects, parentheses or "
                "function calls");
    }
    TvqCustomSQLStatement* stm = parser.CurrentStatement();
    EXPECT_EQ(stm->ClassName(), "TvqSelectSQLStatement");
    EXPECT_EQ(stm->StatusCode(), vqStatusNestedTooDeep);
    while (parser.TokenType() != stEnd) parser.NextToken();
    EXPECT_EQ(stm->AsString(), parser.Text());
  }
}

}  // namespace
