// The parser component: the statement class picked by the first keyword, the shared class
// registry, the operator list, the statement base's bookkeeping and the visitor protocol.
#include <gtest/gtest.h>

#include <memory>

#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "stmt_fixture.h"

namespace {

// Behaves as TvqUnkownSQLStatement and differs only in its ClassName, which lets the registry
// tests tell its registration from another one for the same keyword.
class OtherStatement : public TvqUnkownSQLStatement {
 public:
  using TvqUnkownSQLStatement::TvqUnkownSQLStatement;
  std::string ClassName() const override { return "OtherStatement"; }
};

class ParserComponent : public ::testing::Test {
 protected:
  // Declared before parser_, so the SELECT registration is made before the parser exists and, as
  // members are destroyed in reverse order, is removed only after the parser is gone.
  SelectRegistration select_;
  TvqAdvancedSQLParser parser_;
};

TEST_F(ParserComponent, FirstKeywordPicksTheStatement) {
  struct Case {
    const char* text;
    const char* className;
    TSQLStatementType type;
  } cases[] = {
      {"select a from t", "TClauseTestStatement", sstSelect},
      {"WITH x AS (SELECT 1) SELECT a FROM x", "TvqUnkownSQLStatement", sstUnknown},
      {"MERGE INTO t USING u ON 1 = 1", "TvqUnkownSQLStatement", sstUnknown},
      {"", "TvqNoSQLStatement", sstNoStatementFound},
      {"   ", "TvqNoSQLStatement", sstNoStatementFound},
      {"(1)", "TvqNoSQLStatement", sstNoStatementFound},
  };
  for (const Case& c : cases) {
    // One parser serves all the rows, so a row also checks that nothing carries over from the one
    // before: the WITH row follows the select row and must not end up as a TClauseTestStatement.
    ParseAll(parser_, c.text);
    TvqCustomSQLStatement* stm = parser_.CurrentStatement();
    EXPECT_EQ(stm->ClassName(), c.className) << c.text;
    EXPECT_EQ(stm->StatementType(), c.type) << c.text;
    // Whatever the class, the statement holds the whole (normalised) text, in both copies.
    EXPECT_EQ(stm->AsString(), parser_.Text()) << c.text;
    EXPECT_EQ(stm->OriginalSQL()->AsString(), parser_.Text()) << c.text;
  }
}

TEST_F(ParserComponent, LeadingBlanksAndCommentStayWithTheStatement) {
  // The tokens before the keyword are recorded by a NoSQL statement, which hands them over.
  parser_.SetText("/* note */ SELECT a FROM t");
  EXPECT_EQ(parser_.CurrentStatement()->ClassName(), "TvqNoSQLStatement");
  while (parser_.TokenType() != stEnd) parser_.NextToken();
  // The statement is fetched only after the scan, because the NoSQL statement that was current
  // after SetText is replaced once SELECT is reached.
  TClauseTestStatement* stm = TestStatement(parser_);
  ASSERT_NE(stm, nullptr);
  // The blank before FROM has become a line break: AsString gives the normalised text, not the
  // text passed to SetText.
  EXPECT_EQ(stm->AsString(), "/* note */ SELECT a\r\nFROM t");
  // The first tokens were recorded under another statement, so both lists must now name the new
  // one as their owner.
  EXPECT_EQ(stm->CurrentSQL()->OwnerStatement(), stm);
  EXPECT_EQ(stm->OriginalSQL()->OwnerStatement(), stm);
  // The statement itself was given the tokens from the keyword on.
  ASSERT_FALSE(stm->Received().empty());
  EXPECT_EQ(stm->Received().front(), "SELECT");
  EXPECT_TRUE(stm->Completed());
}

TEST_F(ParserComponent, ResetStartsANewStatement) {
  ParseAll(parser_, "SELECT a FROM t");
  ParseAll(parser_, "DROP TABLE t");
  // No class is registered for DROP, so the second text falls back to the unknown statement, and
  // its AsString shows that no token of the SELECT is left.
  EXPECT_EQ(parser_.CurrentStatement()->StatementType(), sstUnknown);
  EXPECT_EQ(parser_.CurrentStatement()->AsString(), "DROP TABLE t");
}

TEST_F(ParserComponent, StatementCompleteEventFires) {
  int fired = 0;
  parser_.OnStatementComplete = [&](TvqAdvancedSQLParser& sender) {
    EXPECT_EQ(&sender, &parser_);
    ++fired;
  };
  ParseAll(parser_, "SELECT a FROM t");
  // Exactly one: TClauseTestStatement goes to Done when it reports completion and returns early
  // for any token after that.
  EXPECT_EQ(fired, 1);
}

TEST(Operators, TokensThatAreOperators) {
  TvqAdvancedSQLParser parser;
  struct Case {
    const char* text;
    TvqSQLToken kind;
    bool op;
  } cases[] = {
      {"LIKE", stSymbol, true}, {"like", stSymbol, true},   {"<>", stOther, true},
      {">=", stOther, true},    {"=", stEQ, true},          {"AND", stQuotedSymbol, false},
      {";", stOther, false},    {"1", stNumber, false},     {"and", stString, false},
      {"not", stSymbol, true},  {"exists", stSymbol, true}, {"x", stSymbol, false},
      // Any case; a longer word, or one with a letter beyond ASCII, is none.
      {"BeTwEeN", stSymbol, true}, {"betweens", stSymbol, false}, {"somewhere", stSymbol, false},
      {"ñot", stSymbol, false},    {"ſome", stSymbol, false},
  };
  for (const Case& c : cases) {
    TvqSQLTokenObj token;
    // The tokens are built by hand so that text and kind can be paired freely: LIKE as stSymbol is
    // an operator, while AND as stQuotedSymbol and "and" as stString are not, so the word alone
    // does not decide.
    token.SetTokenInfo(c.text, c.kind, false, 0, 0);
    EXPECT_EQ(parser.IsTokenOperator(&token), c.op) << c.text;
  }
  // From the tokenizer ">=" arrives as two tokens: ">" and "=", each an operator of its own.
  parser.SetText("a>=b");
  std::vector<bool> ops;
  while (parser.TokenType() != stEnd) {
    TvqSQLTokenObj token;
    // Takes over the parser's current token, so it has to come before NextToken moves on.
    token.AssignTokenInfo(parser);
    ops.push_back(parser.IsTokenOperator(&token));
    parser.NextToken();
  }
  // Six tokens come from four characters. The first is a, the two true entries are ">" and "=",
  // and the false one between them shows that they do not arrive side by side.
  EXPECT_EQ(ops, (std::vector<bool>{false, true, false, true, false, false}));
}

TEST(Registry, LaterRegistrationsWinAndCanBeRemoved) {
  TvqSQLSTatementClass test = StatementClassOf<TClauseTestStatement>();
  TvqSQLSTatementClass other = StatementClassOf<OtherStatement>();
  // A keyword nobody registered gives the unknown statement. The last check returns to this state,
  // so the test leaves the shared registry as it found it.
  EXPECT_EQ(TvqAdvancedSQLParser::GetStatementClassForToken("FILTER"),
            StatementClassOf<TvqUnkownSQLStatement>());
  int first = TvqAdvancedSQLParser::AddStatementClass("filter", test);
  int second = TvqAdvancedSQLParser::AddStatementClass("FILTER", other);
  // The second index follows the first, so a later registration is added beside the earlier one
  // and does not replace it.
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(TvqAdvancedSQLParser::GetStatementClassForToken("Filter"), other);
  // Removal needs both keyword and class to match. Taking out the later entry uncovers the earlier
  // one, and the keyword's case does not matter.
  TvqAdvancedSQLParser::RemoveStatementClass("filter", other);
  EXPECT_EQ(TvqAdvancedSQLParser::GetStatementClassForToken("FILTER"), test);
  TvqAdvancedSQLParser::RemoveStatementClass("FILTER", other);  // not there: nothing happens
  EXPECT_EQ(TvqAdvancedSQLParser::GetStatementClassForToken("FILTER"), test);
  TvqAdvancedSQLParser::RemoveStatementClass("FILTER", test);
  EXPECT_EQ(TvqAdvancedSQLParser::GetStatementClassForToken("FILTER"),
            StatementClassOf<TvqUnkownSQLStatement>());
}

TEST(Registry, DestroyingAParserLeavesTheRegistryToTheOthers) {
  TvqAdvancedSQLParser keeper;
  // A copy of the default entries, taken before anything changes, for the comparison at the end.
  const auto defaults = vqregistry::DefaultStatementClasses();
  TvqAdvancedSQLParser::AddStatementClass("FILTER", StatementClassOf<OtherStatement>());
  { TvqAdvancedSQLParser gone; }
  {
    // This parser has also used the registry before it is destroyed, unlike the idle one above.
    auto gone = std::make_unique<TvqAdvancedSQLParser>();
    ParseAll(*gone, "FILTER x");
  }
  ParseAll(keeper, "filter x");
  EXPECT_EQ(keeper.CurrentStatement()->ClassName(), "OtherStatement");
  for (const auto& [keyword, cls] : defaults)
    EXPECT_EQ(TvqAdvancedSQLParser::GetStatementClassForToken(keyword), cls) << keyword;
  TvqAdvancedSQLParser::RemoveStatementClass("FILTER", StatementClassOf<OtherStatement>());
  // The registry is shared by the whole process, so the sizes agree only if every other test has
  // removed its own registrations, as SelectRegistration does in its destructor.
  EXPECT_EQ(vqregistry::Entries().size(), defaults.size());
}

TEST_F(ParserComponent, TokenNotInTheStatementIsRefused) {
  ParseAll(parser_, "SELECT a FROM t");
  TvqSQLTokenObj stranger;
  stranger.SetTokenInfo("x", stSymbol, false, 0, 0);
  try {
    // The token was never put into CurrentSQL, so the statement cannot find it and raises an
    // error. The try block is there because the message is checked as well as the type.
    parser_.CurrentStatement()->DoTokenAdded(nullptr, &stranger);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Token added not found from CurrentSQL");
  }
  EXPECT_THROW(parser_.CurrentStatement()->FinishSubStatement(), EAssertionFailed);
}

// Walks the nodes between Head and Tail, which hold no token of interest themselves, and returns
// the first exact, case-sensitive match, or null if there is none. The result is the list's own
// token and not a copy, so changing it changes the statement.
TvqSQLTokenObj* TokenWithText(TvqSQLTokenHolderList* AList, const std::string& AText) {
  for (PdllNode n = AList->Head()->dllnNext; n && n != AList->Tail(); n = n->dllnNext)
    if (static_cast<TvqSQLTokenObj*>(n->dllnData)->TokenString() == AText)
      return static_cast<TvqSQLTokenObj*>(n->dllnData);
  return nullptr;
}

TEST_F(ParserComponent, OriginalSQLKeepsTheTokensAsParsed) {
  // A token changed or taken out of the statement's tokens stays as it was parsed in
  // OriginalSQL, whether OriginalSQL was looked at before or not, also while another parser's
  // statement is alive beside it.
  ParseAll(parser_, "SELECT a, b FROM t");
  TvqAdvancedSQLParser later;
  ParseAll(later, "SELECT t FROM t");
  const std::string parsed = parser_.Text();
  TvqCustomSQLStatement* stm = parser_.CurrentStatement();
  TvqSQLTokenHolderList* current = stm->CurrentSQL();
  TvqSQLTokenObj* t = TokenWithText(current, "t");
  TvqSQLTokenObj* a = TokenWithText(current, "a");
  TvqSQLTokenObj* b = TokenWithText(current, "b");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  // Changed before this test first asks for OriginalSQL, which must still give the parsed "t"
  // afterwards.
  t->SetTokenInfo("u", stSymbol, false, 0, 0);
  EXPECT_EQ(stm->AsString(), "SELECT a, b\r\nFROM u");
  TvqSQLTokenHolderList* original = stm->OriginalSQL();
  EXPECT_EQ(original->AsString(), parsed);
  const int32_t count = original->Count();
  EXPECT_EQ(count, current->Count());
  EXPECT_TRUE(current->Locate(t));
  // The same token object is in the current list but not in the original one, so the two lists do
  // not share it once it has changed.
  EXPECT_FALSE(original->Locate(t));
  // These changes come after OriginalSQL was fetched: a second one to t, now printed with its
  // quote characters, and a first one to b. The list already held must not follow either.
  t->SetTokenInfo("v", stQuotedSymbol, true, U'"', U'"');
  b->SetTokenInfo("c", stSymbol, false, 0, 0);
  EXPECT_EQ(stm->AsString(), "SELECT a, c\r\nFROM \"v\"");
  EXPECT_EQ(original->AsString(), parsed);

  // Locate makes the token the current item, which is what DeleteCurrent then removes. Only that
  // token goes; the blank before it and the comma after it stay, giving "SELECT , c".
  ASSERT_TRUE(current->Locate(a));
  current->DeleteCurrent();
  EXPECT_EQ(stm->AsString(), "SELECT , c\r\nFROM \"v\"");
  EXPECT_EQ(stm->OriginalSQL()->AsString(), parsed);
  EXPECT_EQ(original->Count(), count);

  // Other statements lose a token, or have one replaced, before OriginalSQL is asked for.
  struct Case {
    const char* token;
    bool replace;
    const char* current;
  } cases[] = {{"FROM", false, "SELECT t\r\n t"}, {"t", true, "SELECT  \r\nFROM t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    TvqAdvancedSQLParser p;
    ParseAll(p, "SELECT t FROM t");
    TvqSQLTokenHolderList* tokens = p.CurrentStatement()->CurrentSQL();
    // For "t" this finds the one in the select list, the first match, and not the table name.
    ASSERT_TRUE(tokens->Locate(TokenWithText(tokens, c.token)));
    if (c.replace)
      tokens->SetCurrentItem(TvqSQLTokenObj::CreateDelimitier().release());
    else
      tokens->DeleteCurrent();
    EXPECT_EQ(p.CurrentStatement()->AsString(), c.current);
    EXPECT_EQ(p.CurrentStatement()->OriginalSQL()->AsString(), "SELECT t\r\nFROM t");
  }
  TvqCustomSQLStatement* other = later.CurrentStatement();
  EXPECT_EQ(other->OriginalSQL()->AsString(), other->AsString());
  // Resetting the first parser must leave the original tokens of the other parser's statement as
  // they were.
  parser_.Reset();
  EXPECT_EQ(other->OriginalSQL()->AsString(), "SELECT t\r\nFROM t");
}

TEST_F(ParserComponent, OriginalSQLAskedForWhileParsingHoldsTheTokensSoFar) {
  parser_.SetText("SELECT a, f(b) FROM t WHERE (c = 1)");
  const std::string text = parser_.Text();
  int asked = 0;
  while (parser_.TokenType() != stEnd) {
    TvqCustomSQLStatement* stm = parser_.CurrentStatement();
    const std::string sofar = stm->OriginalSQL()->AsString();
    // Text() is already complete here, so what has been recorded at each step must be a prefix of
    // it.
    EXPECT_EQ(sofar, text.substr(0, sofar.size()));
    ++asked;
    parser_.NextToken();
  }
  // Guards against a loop that ends early and so checks next to nothing.
  EXPECT_GT(asked, 10);
  EXPECT_EQ(parser_.CurrentStatement()->OriginalSQL()->AsString(), text);
  // Equal counts show that asking at every step neither lost a token nor recorded one twice.
  EXPECT_EQ(parser_.CurrentStatement()->OriginalSQL()->Count(),
            parser_.CurrentStatement()->CurrentSQL()->Count());
}

// Counts the two kinds of visit the test provokes and leaves the others as TvqParserVisitor has
// them.
class CountingVisitor : public TvqParserVisitor {
 public:
  void VisitTvqSQLWhereExpression(TvqSQLWhereExpression*) override { ++wheres; }
  void VisitTvqUnkownSQLStatement(TvqUnkownSQLStatement*) override { ++unknowns; }
  int wheres = 0;
  int unknowns = 0;
};

// Derives from the visitor base and not from TvqParserVisitor, so a part cannot use it. Its
// ClassName is what appears in the error message.
class StrangeVisitor : public TvqParserVisitorBase {
 public:
  std::string ClassName() const override { return "StrangeVisitor"; }
};

TEST_F(ParserComponent, VisitorProtocol) {
  ParseAll(parser_, "SELECT a FROM t WHERE x = 1");
  CountingVisitor visitor;
  TestStatement(parser_)->Where()->AcceptParserVisitor(&visitor);
  EXPECT_EQ(visitor.wheres, 1);
  StrangeVisitor strange;
  try {
    TestStatement(parser_)->Where()->AcceptParserVisitor(&strange);
    FAIL() << "no error";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Incorrect parser visitor class StrangeVisitor");
  }
  ParseAll(parser_, "MERGE x");
  // MERGE has no registered class, so the visit arrives as an unknown statement. TestStatement
  // would give null here.
  parser_.CurrentStatement()->AcceptParserVisitor(&visitor);
  EXPECT_EQ(visitor.unknowns, 1);
}

TEST_F(ParserComponent, SubSelectReferencesReachTheEnclosingStatement) {
  ParseAll(parser_, "SELECT a FROM t WHERE b IN (SELECT c FROM u)");
  TClauseTestStatement* stm = TestStatement(parser_);
  // b in the WHERE clause, c inside the sub-select (its fields list): both known to the top.
  std::vector<std::string> names;
  TvqListOfSQLTokenLists* refs = stm->AllFieldReferences();
  for (refs->First(); !refs->Eof(); refs->Next()) names.push_back(refs->CurrentItem()->FieldName());
  // The names come in text order, with the one from the sub-select last. The tables t and u are
  // not among them.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
