// Token objects, token lists, holder lists and lists of token lists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sqlparser/vqParserVisitor.h"
#include "statement_fixture.h"

namespace {

std::vector<std::unique_ptr<TvqSQLTokenObj>> Tokens(const std::string& text) {
  return TokenizeToObjects(text);
}

// The tokens of a text as it stands (not normalised).
std::vector<std::unique_ptr<TvqSQLTokenObj>> RawTokens(const std::string& text) {
  std::vector<std::unique_ptr<TvqSQLTokenObj>> out;
  TvqBasicSQLParser scanner;
  scanner.SetRawText(text);
  // SetRawText already stands on the first token, so the type is tested before the first NextToken
  // and the end token is never copied.
  for (; scanner.TokenType() != stEnd; scanner.NextToken()) {
    out.push_back(std::make_unique<TvqSQLTokenObj>());
    out.back()->AssignTokenInfo(scanner);
  }
  return out;
}

TEST(Tokens, TokenAsStringGivesTheTokenBack) {
  struct Case {
    std::string text;
    TvqSQLToken kind;
    std::string tokenString;
    bool quoted;
  };
  // TokenString has the outer quotes taken off and doubled quotes made single, and a parameter
  // loses its colon too. TokenAsString must put it all back: 'It''s' is kept as It's and written
  // as 'It''s' again.
  const std::vector<Case> cases = {
      {":\"a b\"", stParameter, "a b", true},
      {":'x y'", stParameter, "x y", true},
      {":p1", stParameter, "p1", false},
      {"'It''s'", stString, "It's", true},
      {"\"Nombre \"\"corto\"\"\"", stQuotedSymbol, "Nombre \"corto\"", true},
      {"'señor'", stString, "señor", true},
      {"cod_empl", stSymbol, "cod_empl", false},
  };
  for (const Case& c : cases) {
    auto tokens = Tokens(c.text);
    ASSERT_EQ(tokens.size(), 1u) << c.text;
    EXPECT_EQ(tokens[0]->TokenType(), c.kind) << c.text;
    EXPECT_EQ(tokens[0]->TokenString(), c.tokenString) << c.text;
    EXPECT_EQ(tokens[0]->TokenQuoted(), c.quoted) << c.text;
    EXPECT_EQ(tokens[0]->TokenAsString(), c.text);
  }
}

// A token's text is kept inside the token up to a length and in a block of its own beyond it:
// every length and every change from one kind to the other keeps the text, also when the new text
// is the token's own (or a part of it).
TEST(Tokens, TextOfAnyLengthSurvivesChanges) {
  // The six texts run from 0 to 1003 characters. Pairing each with each gives 36 changes: growing,
  // shrinking and staying the same length.
  const std::vector<std::string> texts = {"",
                                          "a",
                                          std::string(15, 'x'),
                                          std::string(16, 'y'),
                                          "'a quoted text that is longer'",
                                          std::string(1000, 'z') + "end"};
  for (const std::string& first : texts)
    for (const std::string& second : texts) {
      TvqSQLTokenObj token;
      token.SetTokenInfo(first, stString, true, U'\'', U'\'');
      EXPECT_EQ(token.TokenString(), first);
      // The first text was set with quotes and this one without. Quotes left over from the first
      // would show in TokenQuoted and in TokenAsString.
      token.SetTokenInfo(second, stSymbol, false, 0, 0);
      EXPECT_EQ(token.TokenString(), second);
      EXPECT_EQ(token.TokenType(), stSymbol);
      EXPECT_FALSE(token.TokenQuoted());
      EXPECT_EQ(token.TokenAsString(), second);
      // From its own text: the whole, then its tail.
      token.SetTokenInfo(token.TokenString(), stSymbol, false, 0, 0);
      EXPECT_EQ(token.TokenString(), second);
      // substr(1) on an empty text would throw std::out_of_range. For "a" the tail is the empty
      // text.
      if (!second.empty()) {
        token.SetTokenInfo(token.TokenString().substr(1), stSymbol, false, 0, 0);
        EXPECT_EQ(token.TokenString(), second.substr(1));
      }
    }
  // A quote beyond the basic plane keeps its place next to a long text.
  TvqSQLTokenObj quoted;
  // U+10FFFF is the highest code point there is, so a quote kept in 16 bits would come back
  // changed.
  quoted.SetTokenInfo(std::string(40, 'q'), stQuotedSymbol, true, U'\U0001F600', U'\U0010FFFF');
  EXPECT_EQ(quoted.StartQuote(), U'\U0001F600');
  EXPECT_EQ(quoted.EndQuote(), U'\U0010FFFF');
  EXPECT_TRUE(quoted.TokenQuoted());
  EXPECT_EQ(quoted.TokenString(), std::string(40, 'q'));
}

// Tokens are made on one thread and freed on another, and outlive the thread that made them:
// the blocks of a thread that ended are reused and the tokens still alive keep their text.
TEST(Tokens, TokensOutliveTheThreadThatMadeThem) {
  const auto textOf = [](int i) { return "token_" + std::to_string(i); };
  std::vector<std::unique_ptr<TvqSQLTokenObj>> made;
  // join returns only when the thread has ended, so this thread may read made without a lock and
  // the maker's thread-local state is already gone.
  std::thread([&] {
    for (int i = 0; i < 20000; ++i) {
      made.push_back(std::make_unique<TvqSQLTokenObj>());
      made.back()->SetTokenInfo(textOf(i), stSymbol, false, 0, 0);
    }
  }).join();
  // Every second token goes, so freed blocks lie between blocks still in use.
  for (int i = 0; i < 20000; i += 2) made[i].reset();  // freed here, on another thread
  std::vector<std::unique_ptr<TvqSQLTokenObj>> later;
  std::thread([&] {
    // 30000 is more than the 10000 tokens just freed, so there is ample demand for the blocks
    // handed back. Were the block of a living token given out too, its text would be overwritten.
    for (int i = 0; i < 30000; ++i) {
      later.push_back(std::make_unique<TvqSQLTokenObj>());
      later.back()->SetTokenInfo("later", stSymbol, false, 0, 0);
    }
  }).join();
  // Each token has a text of its own, so a mix-up between two living tokens would show as well.
  for (int i = 1; i < 20000; i += 2) ASSERT_EQ(made[i]->TokenString(), textOf(i)) << i;
  for (const auto& t : later) ASSERT_EQ(t->TokenString(), "later");
}

TEST(Tokens, TokenSymbolIs) {
  auto symbol = Tokens("select");
  auto quoted = Tokens("\"SELECT\"");
  // Case does not count, but a quoted name never matches, even when spelled alike: "SELECT" in
  // quotes is a name and not the keyword.
  EXPECT_TRUE(symbol[0]->TokenSymbolIs("SELECT"));
  EXPECT_TRUE(symbol[0]->TokenSymbolIs("Select"));
  EXPECT_FALSE(symbol[0]->TokenSymbolIs("FROM"));
  EXPECT_FALSE(quoted[0]->TokenSymbolIs("SELECT"));
  EXPECT_EQ(TvqSQLTokenObj::CreateDelimitier()->TokenAsString(), " ");
  EXPECT_EQ(TvqSQLTokenObj::CreatePlaceHolder()->TokenType(), stPlaceHolder);
  EXPECT_EQ(TvqSQLTokenObj::CreateSubStatementEnd()->TokenAsString(), "");
}

// A token list made from a text gives the (normalised) text back; a window gives back its part.
TEST(Tokens, ListAndWindowGiveTheirTextBack) {
  const std::vector<std::string> texts = {
      "select a.cod_empl, 'It''s' as x from NM_CONTR a where a.nom = :\"p q\" -- note\n",
      "SELECT  *\r\nFROM t /* c */ WHERE x >= 1e5 AND y = 'a  b'",
      "{IF ORA} nvl(a,0) {FI} + 2",
  };
  for (const std::string& text : texts) {
    TestStatement stm;
    TokenizeText(text, stm.CurrentSQL());
    const std::string fixed = TvqBasicSQLParser::FixSQLtext(text);
    EXPECT_EQ(stm.CurrentSQL()->AsString(), fixed);
    // A window from the third token to the last but two.
    TvqSQLTokenHolderList& all = *stm.CurrentSQL();
    // The window leaves out two tokens at each end. With at least six tokens, two or more remain
    // inside it.
    ASSERT_GT(all.Count(), 5);
    all.First();
    all.Next();
    all.Next();
    // A window starts at the cursor of the list it looks over, here the third token.
    TvqSQLTokenList window(&stm, &all);
    std::string expected;
    // The tail is a node behind the last token, so the loop stops before the last token but one:
    // of six tokens it takes the third and the fourth. It must run before Last below, which moves
    // the cursor it starts from.
    for (PdllNode n = all.CursorNode(); n != all.Tail()->dllnPrev->dllnPrev; n = n->dllnNext)
      expected += static_cast<TvqSQLTokenObj*>(n->dllnData)->TokenAsString();
    all.Last();
    all.Previous();
    all.Previous();
    // The cursor now stands on the third token from the end, and that token still belongs to the
    // window.
    window.SetEndPos(&all, false);
    EXPECT_EQ(window.AsString(), expected) << text;
    EXPECT_NE(fixed.find(window.AsString()), std::string::npos);
  }
}

TEST(Tokens, MirrorMustBeOverTheStatementsTokens) {
  TestStatement one, other;
  one.Append("a b");
  other.Append("c");
  try {
    // The constructor itself has to throw: a window for one statement over the tokens of another
    // must never come to exist.
    TvqSQLTokenList wrong(&one, other.CurrentSQL());
    FAIL() << "mirror created";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "List to be mirrored is not the OwnerStatement list");
  }
  TvqSQLTokenList right(&one, one.CurrentSQL());
  EXPECT_EQ(right.AsString(), "b");  // from the statement's current (last) token
}

TEST(Tokens, SettingAsStringAddsAndFeeds) {
  struct Recording : TvqSQLTokenList {
    using TvqSQLTokenList::TvqSQLTokenList;
    std::vector<std::string> fed;
    // The base class goes first, so a token it refuses by throwing is not recorded as fed.
    void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override {
      TvqSQLTokenList::ExecuteTokenAdded(Sender, AToken);
      fed.push_back(AToken->TokenAsString());
    }
  };
  TestStatement stm;
  stm.Append("x");
  // The window starts at x, the statement's last token, so x is part of its text from the
  // beginning.
  Recording list(&stm, stm.CurrentSQL());
  list.SetAsString("");
  EXPECT_EQ(list.Count(), -1);
  EXPECT_EQ(TokenTexts(list), (std::vector<std::string>{"x", ""}));
  // The place holder is put into the list without going through ExecuteTokenAdded.
  EXPECT_TRUE(list.fed.empty());
  EXPECT_EQ(list.LastItem()->TokenType(), stPlaceHolder);
  list.SetAsString("a,b");
  EXPECT_EQ(list.fed, (std::vector<std::string>{"a", ",", " ", "b"}));
  EXPECT_EQ(stm.CurrentSQL()->AsString(), "xa, b");
  // x, the place holder and the four new tokens make 6. The place holder has no text, so it does
  // not show in "xa, b".
  EXPECT_EQ(stm.CurrentSQL()->Count(), 6);
  // Append makes two objects for each scanned token, one for the original text and one for the
  // current text. The list refuses the one from the original text.
  EXPECT_THROW(list.ExecuteTokenAdded(&stm, stm.OriginalSQL()->LastItem()), EvqSQLParserException);
}

TEST(Tokens, OwnershipOfTokensAndLists) {
  TestStatement stm;
  stm.Append("a b c");
  // Replacing through a window frees the old token once (the holder owns it).
  TvqSQLTokenList window(&stm, stm.CurrentSQL());
  window.First();
  auto replacement = TvqSQLTokenObj::CreateDelimitier();
  // The window takes a raw pointer, so the unique_ptr must let go of it. The blank replaces c,
  // which gives two blanks at the end.
  window.SetCurrentItem(replacement.release());
  EXPECT_EQ(stm.AsString(), "a b  ");
  // Clearing a window takes its tokens out of the statement too, here just the new blank.
  window.Clear();
  EXPECT_EQ(stm.AsString(), "a b ");
  // A list of lists frees the lists it owns; a non-owning one leaves them.
  auto lists = std::make_unique<TvqListOfSQLTokenLists>();
  stm.CurrentSQL()->First();
  lists->Add(std::make_unique<TvqSQLTokenList>(&stm, stm.CurrentSQL()).release());
  stm.CurrentSQL()->Last();
  lists->Add(std::make_unique<TvqSQLTokenList>(&stm, stm.CurrentSQL()).release());
  // A window with no end set runs to the end of the statement. The first covers "a b " and the
  // second only the last blank, which therefore appears twice.
  EXPECT_EQ(lists->AsString(), "a b  ");
  TvqListOfSQLTokenLists refs;
  refs.SetOwnsLists(false);
  refs.Add(lists->LastItem());
  // refs holds the same pointer as lists. Had Clear deleted it, the next line would read freed
  // memory and lists would delete it a second time.
  refs.Clear();
  EXPECT_EQ(lists->LastItem()->AsString(), " ");
  // This deletes the windows but not the tokens they look over, which the statement still holds.
  lists.reset();
  EXPECT_EQ(stm.AsString(), "a b ");
}

TEST(Tokens, TrimTokenList) {
  TestStatement stm;
  TvqSQLTokenHolderList loose(&stm);  // does not own its tokens
  for (auto& t : RawTokens(" -- c\n a b ")) loose.AddToken(t.release());
  // Trimming works from both ends and stops at the first token of another kind, so the blank
  // between a and b stays.
  TrimTokenList(&loose, true, {stDelimitier, stComment});
  EXPECT_EQ(TokenTexts(loose), (std::vector<std::string>{"a", " ", "b"}));
  // Each token is freed while its node still points to it. Next moves from node to node without
  // needing the token, and Clear then drops the nodes; no item may be read in between.
  for (loose.First(); !loose.Eof(); loose.Next()) {
    std::unique_ptr<TvqSQLTokenObj> gone(loose.CurrentItem());
  }
  loose.Clear();
  stm.Append(" x ");
  // With true the trimmed tokens are to be freed by the trimming, which suits the loose list
  // above. The statement's list owns its tokens, so there true is an assertion failure and false
  // is the right value.
  EXPECT_THROW(TrimTokenList(stm.CurrentSQL(), true, {stDelimitier}), EAssertionFailed);
  TrimTokenList(stm.CurrentSQL(), false, {stDelimitier});
  EXPECT_EQ(stm.AsString(), "x");
}

// Lists of token lists looked up by field name (a field class gives its name).
TEST(Tokens, GetTokenByFieldName) {
  struct Field : TvqSQLTokenList {
    Field(TvqCustomSQLStatement* s, TvqSQLTokenList* m, std::string n)
        : TvqSQLTokenList(s, m), name(std::move(n)) {}
    std::string name;
    std::string FieldName() const override { return name; }
  };
  TestStatement stm;
  TvqListOfSQLTokenLists fields;
  stm.Append("A.cod_empl");
  // Puts the cursor on the field's first token, where the new window starts. The second field
  // needs no such step, because Append leaves the cursor on nom_empl.
  stm.CurrentSQL()->First();
  fields.Add(std::make_unique<Field>(&stm, stm.CurrentSQL(), "A.cod_empl").release());
  stm.Append(", ");
  stm.Append("nom_empl");
  fields.Add(std::make_unique<Field>(&stm, stm.CurrentSQL(), " nom_empl\r\n").release());
  auto other = Tokens("NOM_EMPL");
  auto none = Tokens("fec_ingr");
  struct Case {
    TvqSQLTokenObj* token;
    bool same;
    int index;
  };
  TvqSQLTokenObj* own = stm.CurrentSQL()->LastItem();
  // With false the name decides, and neither case nor the blanks and line breaks around it count:
  // NOM_EMPL finds " nom_empl\r\n" at index 1. With true it must be the very token of the
  // statement, so the same NOM_EMPL gives -1.
  const std::vector<Case> cases = {
      {other[0].get(), false, 1}, {own, false, 1}, {own, true, 1}, {other[0].get(), true, -1},
      {none[0].get(), false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fields.IndexOf(c.token, c.same), c.index) << c.token->TokenString() << c.same;
    TvqSQLTokenList* found = fields.getToken(c.token, c.same);
    // getToken and IndexOf must agree: a null pointer exactly where the index is -1.
    EXPECT_EQ(found == nullptr, c.index < 0);
    if (found) {
      EXPECT_EQ(found->FieldName(), " nom_empl\r\n");
    }
  }
  // The tab and the line break inside the text are dropped and not turned into blanks, so the
  // letters close up.
  EXPECT_EQ(TvqListOfSQLTokenLists::CleanAndTrim("  a\tb\r\nc "), "abc");
  fields.Clear();
}

TEST(Tokens, VisitorsReachTheirClass) {
  struct Visitor : TvqParserVisitor {
    std::vector<std::string> seen;
    void VisitTvqSQLTokenList(TvqSQLTokenList*) override { seen.push_back("list"); }
    void VisitTvqSQLTokenHolderList(TvqSQLTokenHolderList*) override { seen.push_back("holder"); }
    void VisitTvqListOfSQLTokenLists(TvqListOfSQLTokenLists*) override { seen.push_back("lists"); }
    void VisitTvqSQLStatementPart(TvqSQLStatementPart*) override { seen.push_back("part"); }
  };
  TestStatement stm;
  stm.Append("a");
  Visitor v;
  TvqSQLTokenList list(&stm, stm.CurrentSQL());
  // NamePart has no accept method of its own, so a visitor meets it as a TvqSQLStatementPart.
  NamePart part(&stm);
  TvqListOfSQLTokenLists lists;
  lists.SetOwnsLists(false);
  for (auto accept : std::vector<std::function<void(TvqParserVisitorBase*)>>{
           [&](TvqParserVisitorBase* x) { list.AcceptParserVisitor(x); },
           [&](TvqParserVisitorBase* x) { stm.CurrentSQL()->AcceptParserVisitor(x); },
           [&](TvqParserVisitorBase* x) { lists.AcceptParserVisitor(x); },
           [&](TvqParserVisitorBase* x) { part.AcceptParserVisitor(x); }}) {
    // Each object must reach the method of its own class, and only that one: the holder list
    // reports "holder" and not "list" as well, or seen would have more than four entries.
    accept(&v);
    // A visitor of the base type alone cannot receive these classes; accepting it is an assertion
    // failure and not a silent skip.
    TvqParserVisitorBase plain;
    EXPECT_THROW(accept(&plain), EAssertionFailed);
  }
  EXPECT_EQ(v.seen, (std::vector<std::string>{"list", "holder", "lists", "part"}));
}

}  // namespace
