// INSERT, UPDATE and DELETE: each clause reaches its part, a keyword out of order only sets the
// status, an INSERT's SELECT is a statement of its own, and completion is signalled on the tokens
// after the statement's end only. The module's own writing statements are checked by the corpus
// runner (corpus/README.md).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../select/select_test_util.h"
#include "rtl/strings.h"
#include "sqlparser/vqDeleteStm.h"
#include "sqlparser/vqInsertStm.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqUpdateStm.h"

namespace {

using seltest::Items;

// The result of one parse, with what the parser's events reported on the way. The handlers set in
// Parse write here through a raw pointer, so the object must keep its address for as long as the
// parser can still raise events.
struct Parsed {
  std::unique_ptr<TvqAdvancedSQLParser> parser;
  // Counts every OnStatementComplete, whichever statement raised it: the SELECT inside an INSERT
  // counts here too.
  int completions = 0;
  int tokensAfterSemicolon = 0;
  std::vector<int> states;  // of the top statement, one per change
  std::string error;        // the message of an exception of the parser, if any
  TvqCustomSQLStatement* Stm() const { return parser->CurrentStatement(); }
  // Gives null when the current statement is of another class, so the tests can use it as a check
  // of the class as well as a cast.
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(parser->CurrentStatement());
  }
};

// Brings the three state enumerations down to int so that one list can hold them. The numbers can
// only be compared within one statement class. A null pointer or another class, such as a SELECT,
// gives -1, which Parse does not record.
int StateOf(TvqCustomSQLStatement* s) {
  if (auto* d = dynamic_cast<TvqDeleteSQLStatement*>(s)) return d->StatementState();
  if (auto* i = dynamic_cast<TvqInsertSQLStatement*>(s)) return i->StatementState();
  if (auto* u = dynamic_cast<TvqUpdateSQLStatement*>(s)) return u->StatementState();
  return -1;
}

// Runs a text through a new parser to its end and keeps what happened. A parser exception ends the
// loop and lands in error instead of failing here, so each test has to look at error before it
// trusts the rest.
std::unique_ptr<Parsed> Parse(const std::string& text) {
  auto p = std::make_unique<Parsed>();
  p->parser = std::make_unique<TvqAdvancedSQLParser>();
  // The handlers take this pointer rather than the unique_ptr: returning p hands over ownership
  // but leaves the object where it is.
  Parsed* out = p.get();
  bool afterSemicolon = false;
  p->parser->OnStatementComplete = [out](TvqAdvancedSQLParser&) { ++out->completions; };
  // The flag is captured by value and the lambda is mutable, so it lives on in the handler after
  // Parse returns; the local one stays false. Counting comes before the test for ";", which keeps
  // the semicolon itself out: for "DELETE FROM t WHERE x = 1;" only the end token is counted.
  p->parser->OnTokenParsed = [out, afterSemicolon](TvqBasicSQLParser& b) mutable {
    if (afterSemicolon) ++out->tokensAfterSemicolon;
    if (b.TokenType() == stOther && b.TokenString() == ";") afterSemicolon = true;
    // The cast holds because this handler is only ever put on a TvqAdvancedSQLParser. Tokens that
    // leave the state as it was add nothing, so the list shows the transitions and not one entry
    // per token.
    const int state = StateOf(static_cast<TvqAdvancedSQLParser&>(b).CurrentStatement());
    if (state >= 0 && (out->states.empty() || out->states.back() != state))
      out->states.push_back(state);
  };
  try {
    // SetText already scans the first token and raises its event, so the handlers must be in place
    // before this call, and the call must be inside the try.
    p->parser->SetText(text);
    while (p->parser->TokenType() != stEnd) p->parser->NextToken();
  } catch (const rtl::Exception& e) {
    p->error = e.what();
  }
  return p;
}

// Trims each part, since the blanks and line breaks between clauses belong to the token lists.
// Empty parts are kept as "", which is why an UPDATE's expected list starts with one.
std::vector<std::string> PartTexts(TvqListOfSQLTokenLists* list) {
  std::vector<std::string> out;
  for (auto* part : Items<TvqSQLTokenList>(list)) out.push_back(rtl::Trim(part->AsString()));
  return out;
}

std::string Trimmed(const TvqSQLTokenList* part) {
  return part ? rtl::Trim(part->AsString()) : "-";
}

// Looks at the last two tokens only. The size test must come first: size() is unsigned, and with
// fewer than two tokens the subtraction would wrap round.
bool HasPlaceHolderBeforeEnd(TvqCustomSQLStatement* stm) {
  auto tokens = seltest::Tokens(stm->CurrentSQL());
  return tokens.size() >= 2 && tokens[tokens.size() - 2]->TokenType() == stPlaceHolder &&
         tokens.back()->TokenType() == stEnd;
}

// The order of the keywords is part of the expectation, not just their presence. The cases also
// show that the class is found whatever the keyword's case and behind leading blanks or a comment.
TEST(DmlStatements, DefaultClassesAreRegisteredInOrder) {
  std::vector<std::string> keywords;
  for (const auto& [keyword, cls] : vqregistry::DefaultStatementClasses())
    keywords.push_back(keyword);
  EXPECT_EQ(keywords, (std::vector<std::string>{"SELECT", "UPDATE", "DELETE", "INSERT"}));
  struct Case {
    const char* text;
    const char* className;
    TSQLStatementType type;
  } cases[] = {
      {"delete from t", "TvqDeleteSQLStatement", sstDelete},
      {"  /* c */ Update t set a = 1", "TvqUpdateSQLStatement", sstUpdate},
      {"INSERT INTO t VALUES (1)", "TvqInsertSQLStatement", sstInsert},
  };
  for (const Case& c : cases) {
    auto p = Parse(c.text);
    EXPECT_EQ(p->error, "") << c.text;
    EXPECT_EQ(p->Stm()->ClassName(), c.className) << c.text;
    EXPECT_EQ(p->Stm()->StatementType(), c.type) << c.text;
    EXPECT_EQ(p->Stm()->AsString(), p->parser->Text()) << c.text;
  }
}

TEST(DmlStatements, VisitorReachesEachStatementClass) {
  struct Visitor : TvqParserVisitor {
    std::vector<std::string> seen;
    void VisitTvqDeleteSQLStatement(TvqDeleteSQLStatement*) override { seen.push_back("D"); }
    void VisitTvqInsertSQLStatement(TvqInsertSQLStatement*) override { seen.push_back("I"); }
    void VisitTvqUpdateSQLStatement(TvqUpdateSQLStatement*) override { seen.push_back("U"); }
  } visitor;
  // The temporary Parsed lives until the end of this full expression, so parser and statement are
  // still there during the visit. Keeping Stm() beyond the statement would leave the pointer
  // without its parser.
  for (const char* text : {"DELETE FROM t", "INSERT INTO t VALUES (1)", "UPDATE t SET a = 1"})
    Parse(text)->Stm()->AcceptParserVisitor(&visitor);
  EXPECT_EQ(visitor.seen, (std::vector<std::string>{"D", "I", "U"}));
  // A visitor that is only the base class has no method for these statements, and accepting it
  // must raise the assertion rather than pass in silence.
  TvqParserVisitorBase wrong;
  EXPECT_THROW(Parse("DELETE FROM t")->Stm()->AcceptParserVisitor(&wrong), EAssertionFailed);
}

// What each statement made of its clauses.
struct Shape {
  int status = 0;
  std::string table;               // the statement table's name
  std::string where = "-";         // the WHERE condition; "" for an empty one; "-" for none
  std::vector<std::string> parts;  // UPDATE's SET list, INSERT's columns then "|" then values
};

// Copies everything into plain strings. The table is read without a null check, so it has to exist
// even after an error: "DELETE t" expects an empty name, not a missing table.
Shape ShapeOf(TvqCustomSQLStatement* stm) {
  Shape s;
  s.status = stm->StatusCode();
  if (auto* d = dynamic_cast<TvqDeleteSQLStatement*>(stm)) {
    s.table = d->StatementTable()->TableName();
    s.where = Trimmed(d->WhereClause());
  } else if (auto* u = dynamic_cast<TvqUpdateSQLStatement*>(stm)) {
    s.table = u->StatementTable()->TableName();
    s.where = Trimmed(u->WhereClause());
    s.parts = PartTexts(u->UpdateExpressions());
  } else if (auto* i = dynamic_cast<TvqInsertSQLStatement*>(stm)) {
    s.table = i->StatementTable()->TableName();
    if (i->InsertFields()) s.parts = PartTexts(i->InsertFields());
    // The bar is added even when either list is missing, so columns and values cannot be confused:
    // "(a, b) VALUES (1, 2)" gives a, b, |, 1, 2, while "INSERT t VALUES (1)" gives the bar alone.
    s.parts.push_back("|");
    if (i->InsertValues())
      for (const std::string& v : PartTexts(i->InsertValues())) s.parts.push_back(v);
  }
  return s;
}

TEST(DmlStatements, ClausesReachTheirPartsAndOutOfOrderWordsOnlySetTheStatus) {
  struct Case {
    const char* text;
    Shape shape;
    bool placeHolder;  // an empty WHERE clause behind a place holder before the end
  };
  // Commas inside brackets do not split a part: f(2, 3) stays one value, and a subselect stays
  // whole within its SET expression, with the line breaks the normaliser gave it.
  const Case cases[] = {
      {"DELETE FROM t WHERE x = 1", {0, "t", "x = 1", {}}, false},
      {"DELETE FROM t", {0, "t", "", {}}, true},
      {"DELETE /* all */ FROM dbo.t", {0, "t", "", {}}, true},
      // A symbol where FROM belongs: 257 at t; the statement still reaches its end.
      {"DELETE t", {257, "", "", {}}, true},
      {"DELETE t WHERE x = 1", {257, "", "", {}}, true},
      // Not a symbol after DELETE.
      {"DELETE 'x' FROM t", {258, "", "", {}}, true},
      {"DELETE (t)", {258, "", "", {}}, true},
      {"UPDATE t SET a = 1, b = 2 WHERE c = 3", {0, "t", "c = 3", {"", "a = 1", "b = 2"}}, false},
      {"UPDATE t SET a = (SELECT MAX(x) FROM u WHERE y = 1)",
       {0, "t", "", {"", "a = (SELECT MAX(x)\r\nFROM u\r\nWHERE y = 1)"}},
       true},
      // SET missing: WHERE out of order.
      {"UPDATE t WHERE c = 3", {257, "t", "", {}}, true},
      {"INSERT INTO t (a, b) VALUES (1, 2)", {0, "t", "-", {"a", "b", "|", "1", "2"}}, false},
      {"INSERT INTO t VALUES (1, 'x''y', f(2, 3))",
       {0, "t", "-", {"|", "1", "'x''y'", "f(2, 3)"}},
       false},
      // Blanks and comments after the values are passed over; anything else is out of order.
      {"INSERT INTO t VALUES (1) /* done */ ", {0, "t", "-", {"|", "1"}}, false},
      {"INSERT INTO t VALUES (1) 2", {257, "t", "-", {"|", "1"}}, false},
      {"INSERT INTO t VALUES (1)x", {257, "t", "-", {"|", "1"}}, false},
      // INTO missing.
      {"INSERT t VALUES (1)", {257, "", "-", {"|"}}, false},
  };
  for (const Case& c : cases) {
    auto p = Parse(c.text);
    // A wrong order must show in the status only. An exception would leave a half-read statement,
    // so the case stops here before its shape is compared.
    ASSERT_EQ(p->error, "") << c.text;
    const Shape s = ShapeOf(p->Stm());
    EXPECT_EQ(s.status, c.shape.status) << c.text;
    EXPECT_EQ(s.table, c.shape.table) << c.text;
    EXPECT_EQ(s.where, c.shape.where) << c.text;
    EXPECT_EQ(s.parts, c.shape.parts) << c.text;
    EXPECT_EQ(HasPlaceHolderBeforeEnd(p->Stm()), c.placeHolder) << c.text;
    // The event of the last token must already see the final state; otherwise the recorded list
    // would end one step short.
    EXPECT_EQ(p->states.back(), StateOf(p->Stm())) << c.text;
    const std::string text = p->parser->Text();
    // Compares only the beginning, so text that the statement adds behind the parser's own does
    // not fail the case.
    EXPECT_EQ(p->Stm()->AsString().substr(0, text.size()), text) << c.text;
    // Every statement reaches its end, errors or not, and its parts leave the stack.
    EXPECT_TRUE((p->states.back() == dssStatementComplete && p->As<TvqDeleteSQLStatement>()) ||
                (p->states.back() == ussStatementComplete && p->As<TvqUpdateSQLStatement>()) ||
                (p->states.back() == issStatementComplete && p->As<TvqInsertSQLStatement>()))
        << c.text;
    EXPECT_TRUE(p->Stm()->StatementPartStack().empty()) << c.text;
  }
}

TEST(DmlStatements, InsertStatesFollowItsClauses) {
  auto p = Parse("INSERT INTO t (a, b) VALUES (1, 2)");
  EXPECT_EQ(p->states,
            (std::vector<int>{issInsertInto, issInsertTable, issColumnList, issAfterColumnList,
                              issInsertValues, issAfterInsertValues, issStatementComplete}));
  // The statement is complete, yet nothing is signalled: it ends with the text, and no token
  // follows a semicolon.
  EXPECT_EQ(p->completions, 0);
}

TEST(DmlStatements, InsertSelectIsAStatementOfItsOwnEndedAtTheEnd) {
  for (const char* text :
       {"INSERT INTO t SELECT a FROM u", "INSERT INTO t (a) SELECT a FROM u WHERE b = 1"}) {
    auto p = Parse(text);
    ASSERT_EQ(p->error, "") << text;
    auto* ins = p->As<TvqInsertSQLStatement>();
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->StatusCode(), 0) << text;
    EXPECT_EQ(ins->StatementState(), issStatementComplete) << text;
    EXPECT_EQ(ins->StatementTable()->TableName(), "t") << text;
    auto* sel = dynamic_cast<TvqSelectSQLStatement*>(ins->SelectStm());
    ASSERT_NE(sel, nullptr) << text;
    EXPECT_EQ(sel->StatementState(), sssStatementComplete) << text;
    EXPECT_EQ(sel->StatusCode(), 0) << text;
    // The SELECT keeps a token list of its own, which starts at its keyword and is closed by
    // stSubStatementEnd instead of the text's stEnd.
    auto tokens = seltest::Tokens(sel->CurrentSQL());
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.front()->TokenString(), "SELECT") << text;
    EXPECT_EQ(tokens.back()->TokenType(), stSubStatementEnd) << text;
    EXPECT_EQ(seltest::TablesRead(sel->StatementTables()),
              (std::vector<std::pair<std::string, std::string>>{{"u", ""}}))
        << text;
    // The SELECT's completion is the only one; the INSERT ends with the text.
    EXPECT_EQ(p->completions, 1) << text;
    // The enclosing statement lists the SELECT's table too.
    EXPECT_EQ(seltest::TablesRead(ins->AllTables()).size(), 2u) << text;
  }
}

// The expected count is not written down but taken from the token events of the same run, so the
// texts can vary freely in what follows the semicolon.
TEST(DmlStatements, CompletionIsSignalledForEachTokenAfterTheEnd) {
  const char* texts[] = {
      "DELETE FROM t WHERE x = 1",         "DELETE FROM t WHERE x = 1;",
      "DELETE FROM t; -- gone\n",          "UPDATE t SET a = 1",
      "UPDATE t SET a = 1 ;  x y",         "INSERT INTO t VALUES (1)",
      "INSERT INTO t VALUES (1);/* c */ ",
  };
  for (const char* text : texts) {
    auto p = Parse(text);
    ASSERT_EQ(p->error, "") << text;
    EXPECT_EQ(p->completions, p->tokensAfterSemicolon) << text;
    // Keeps the comparison above from passing as 0 == 0: a text with a semicolon must signal at
    // least once, one without it not at all.
    EXPECT_EQ(p->completions > 0, std::string(text).find(';') != std::string::npos) << text;
  }
}

}  // namespace
