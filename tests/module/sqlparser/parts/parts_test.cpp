// Statement parts and part lists: the parse protocol, separators, parenthesised lists, rewriting
// through AsString and the messages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "statement_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// A statement with a name list fed every token from the list's creation on.
struct Fixture {
  TestStatement stm;
  std::unique_ptr<NameList> list;
  // The text in before is appended while feed is still empty, so its tokens are recorded in the
  // statement but never reach the list. The callback holds this, so a Fixture has to stay where it
  // was built.
  explicit Fixture(const std::string& before = "", bool enclosed = false) {
    if (!before.empty()) stm.Append(before);
    list = std::make_unique<NameList>(&stm);
    list->SetParenEnclosedList(enclosed);
    stm.feed = [this](TvqSQLTokenObj* t) { list->ExecuteTokenAdded(&stm, t); };
  }
  // The list was built over stm and must go before it; declaring it after stm gives the same
  // order.
  ~Fixture() { list.reset(); }
};

// E cannot be deduced, so each caller names it. An exception of another type passes through and
// fails the test, and a call that throws nothing gives a text that matches no expected message.
template <class E>
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "<no exception>";
}

TEST(Parts, CommaSeparatedParts) {
  Fixture f;
  f.stm.Append("a, b");
  EXPECT_EQ(PartTexts(*f.list), (Texts{"a", "b"}));
  // The blank after the comma is a token of the list but of neither part.
  EXPECT_EQ(TokenTexts(*f.list->TokenList()), (Texts{"a", ",", " ", "b"}));
  auto* first = static_cast<TvqSQLStatementPart*>(f.list->FirstItem());
  // The comma completed a; nothing has ended b yet, so it stays on the statement's stack until the
  // list is completed.
  EXPECT_TRUE(first->ParseComplete());
  EXPECT_EQ(f.list->CurrentPart(), f.list->LastItem());
  EXPECT_EQ(f.stm.TopStatementPart(), f.list->LastItem());  // b is being parsed
  f.list->SetParseComplete(true);
  EXPECT_EQ(f.stm.TopStatementPart(), nullptr);
  EXPECT_EQ(f.list->AsString(), "a, b");
}

TEST(Parts, CommaInsideAPartThatCannotEnd) {
  Fixture f("SELECT ");
  // At the comma after x the part's depth is 1, so GetCanParseEnd is false and the comma stays in
  // the part. After the closing parenthesis the depth is 0 again and the next comma separates.
  f.stm.Append("f(x, y), z FROM");
  f.list->CompleteParseAtPreviousToken();  // FROM belongs to the statement
  EXPECT_EQ(PartTexts(*f.list), (Texts{"f(x, y)", "z "}));
  EXPECT_EQ(f.list->AsString(), "f(x, y), z ");
  EXPECT_EQ(f.stm.AsString(), "SELECT f(x, y), z FROM");
}

// A parenthesised, comma-separated list.
TEST(Parts, EnclosedList) {
  // The list's text starts at its parenthesis, so the blank before (x) is left out. A blank before
  // a comma stays with the part, as in "b ", while one after the parenthesis or a comma belongs to
  // no part.
  struct Case {
    std::string text;
    Texts parts;
    std::string listText;
  };
  const std::vector<Case> cases = {
      {" (x)", {"x"}, "(x)"},
      {"(a, b , c)", {"a", "b ", "c"}, "(a, b , c)"},
      {"( f(a, b), c)", {"f(a, b)", "c"}, "( f(a, b), c)"},
      {"()", {}, "()"},
  };
  for (const Case& c : cases) {
    Fixture f("INSERT INTO t", true);
    f.stm.Append(c.text);
    // The closing parenthesis has completed the list, and a completed list throws on a further
    // token, as "(a) b" does in MalformedInput.
    f.stm.feed = nullptr;
    f.stm.Append(" VALUES");
    EXPECT_TRUE(f.list->ParseComplete()) << c.text;
    EXPECT_EQ(PartTexts(*f.list), c.parts) << c.text;
    EXPECT_EQ(f.list->AsString(), c.listText) << c.text;
    EXPECT_TRUE(f.stm.StatementPartStack().empty());
    EXPECT_EQ(f.stm.AsString(), "INSERT INTO t" + c.text + " VALUES");
  }
}

TEST(Parts, MalformedInput) {
  struct Case {
    std::string text;
    bool enclosed;
    std::string message;
  };
  // In "a, 1" the comma and the blank pass, and the number is refused because NamePart takes no
  // number at its start.
  const std::vector<Case> cases = {
      {"x", true, "Parenthes enclosed statement part list must start with \"(\""},
      {" -- c\n y", true, "Parenthes enclosed statement part list must start with \"(\""},
      {"(a) b", true,
       "Cant \"ExecuteTokeAdded\": stament part parse finished, part parser class: \"TNameList\""},
      {"a, 1", false,
       "Statement part parser \"TNamePart\" does not accept token \"1\" in it's current state"},
  };
  for (const Case& c : cases) {
    Fixture f("", c.enclosed);
    std::string message;
    // If nothing is thrown the message stays empty and the comparison below fails.
    try {
      f.stm.Append(c.text);
    } catch (const EvqSQLParserException& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message) << c.text;
  }
}

TEST(Parts, InvalidTokenCarriesPartAndToken) {
  Fixture f;
  try {
    // Append records the token before it hands it on, so the throw out of the feed cannot take the
    // 7 away again.
    f.stm.Append("7");
    FAIL();
  } catch (const EvqSQLInvalidTokenEncountered& e) {
    EXPECT_EQ(e.StatementPart(), f.list->CurrentPart());
    EXPECT_EQ(e.Token()->TokenString(), "7");
  }
  // The token stays in the statement; the part never started.
  EXPECT_EQ(f.stm.AsString(), "7");
  EXPECT_TRUE(f.stm.StatementPartStack().empty());
}

TEST(Parts, PartMessages) {
  TestStatement stm;
  stm.Append("a");
  EXPECT_EQ(MessageOf<rtl::Exception>([] { NamePart p(nullptr); }),
            "Can't create statement part without owner statement");
  NamePart part(&stm);
  stm.feed = [&](TvqSQLTokenObj* t) { part.ExecuteTokenAdded(&stm, t); };
  stm.Append("b");
  part.SetIsInvalid(true);
  EXPECT_EQ(MessageOf<EvqSQLInvalidParseState>([&] { stm.Append("c"); }),
            "Cant \"ExecuteTokeAdded\": stament part inavlid, part parser class: \"TNamePart\"");
  // Cleared first, so that the next message can come only from the finished state.
  part.SetIsInvalid(false);
  part.SetParseComplete(true);
  EXPECT_EQ(MessageOf<EvqSQLInvalidParseState>([&] { stm.Append("d"); }),
            "Cant \"ExecuteTokeAdded\": stament part parse finished, part parser class: "
            "\"TNamePart\"");
  // A part can be completed once; doing it again is an assertion failure.
  EXPECT_THROW(part.DoParseComplete(), EAssertionFailed);
}

TEST(Parts, ListAsString) {
  Fixture f("SELECT ");
  f.stm.Append("x");
  f.stm.feed = nullptr;
  f.list->SetParseComplete(true);  // as the statement does at FROM
  f.stm.Append(" FROM t");
  // An empty text leaves one token without text in the list's place, so a later text goes in at
  // the same spot, between SELECT and FROM.
  f.list->SetAsString("");
  EXPECT_EQ(TokenTexts(*f.list->TokenList()), (Texts{""}));
  EXPECT_EQ(f.list->Count(), 0);
  f.list->SetAsString("a,b");
  // Normalising puts a blank after the comma, and the list ends with a blank of its own. With the
  // one already before FROM, the statement shows two.
  EXPECT_EQ(TokenTexts(*f.list->TokenList()), (Texts{"a", ",", " ", "b", " "}));
  EXPECT_EQ(PartTexts(*f.list), (Texts{"a", "b "}));
  EXPECT_EQ(f.stm.AsString(), "SELECT a, b  FROM t");
  f.list->SetParseComplete(true);
  f.list->SetAsString("c");
  EXPECT_EQ(f.stm.AsString(), "SELECT c  FROM t");
  // SELECT, blank, c, the list's blank, the statement's blank, FROM, blank and t make 8: the
  // tokens of "a, b " are gone.
  EXPECT_EQ(f.stm.CurrentSQL()->Count(), 8);
}

TEST(Parts, RewritingAPartKeepsItsNeighbours) {
  Fixture f("SELECT");
  f.stm.Append(" a, b");
  f.stm.feed = nullptr;
  f.stm.Append(" FROM t");
  f.list->SetParseComplete(true);
  EXPECT_EQ(PartTexts(*f.list), (Texts{"a", "b"}));
  auto* first = static_cast<TvqSQLStatementPart*>(f.list->FirstItem());
  first->SetAsString("x.y");
  EXPECT_EQ(first->AsString(), "x.y");
  EXPECT_EQ(f.stm.AsString(), "SELECT x.y, b FROM t");
  auto* second = static_cast<TvqSQLStatementPart*>(f.list->LastItem());
  // Only the part's own tokens go. The blank after the comma and the one before FROM stay, which
  // gives two in a row, and z later lands between them. Unlike the list, a part adds no blank at
  // its end.
  second->SetAsString("");
  EXPECT_EQ(f.stm.AsString(), "SELECT x.y,  FROM t");
  second->SetAsString("z");
  EXPECT_EQ(second->AsString(), "z");
  EXPECT_EQ(f.stm.AsString(), "SELECT x.y, z FROM t");
}

}  // namespace
