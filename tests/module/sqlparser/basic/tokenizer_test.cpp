#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/stringlist.h"
#include "sqlparser/vqBasicSQLParser.h"

namespace {

using Tokens = std::vector<std::pair<TvqSQLToken, std::string>>;

// Every token of the text as it stands, stEnd left out.
Tokens Scan(TvqBasicSQLParser& p, const std::string& text) {
  p.SetRawText(text);
  Tokens out;
  while (p.TokenType() != stEnd) {
    out.emplace_back(p.TokenType(), p.TokenString());
    p.NextToken();
  }
  return out;
}

Tokens Scan(const std::string& text) {
  TvqBasicSQLParser p;
  return Scan(p, text);
}

std::string Show(const Tokens& tokens) {
  std::string s;
  for (const auto& [k, t] : tokens) s += std::string(TokenKindName(k)) + "<" + t + "> ";
  return s;
}

struct ScanCase {
  std::string input;
  Tokens expected;
};

TEST(Tokenizer, KindsTable) {
  const ScanCase cases[] = {
      {"a.b", {{stSymbol, "a"}, {stPeriod, "."}, {stSymbol, "b"}}},
      {"t.*", {{stSymbol, "t"}, {stPeriod, "."}, {stOther, "*"}}},
      {":p1", {{stParameter, "p1"}}},
      {":'x y'", {{stParameter, "x y"}}},
      {": ", {{stParameter, ""}, {stDelimitier, " "}}},
      {":,", {{stParameter, ""}, {stComma, ","}}},
      {":(", {{stParameter, "("}}},
      {"x::int", {{stSymbol, "x"}, {stSymbol, ":"}, {stParameter, "int"}}},
      {"'abc'", {{stString, "abc"}}},
      {"\"abc\"", {{stQuotedSymbol, "abc"}}},
      {"'It''s'", {{stString, "It's"}}},
      {"''", {{stString, ""}}},
      {"''''", {{stString, "'"}}},
      {"'a' 'b'", {{stString, "a"}, {stDelimitier, " "}, {stString, "b"}}},
      {"\"a\"\"b\"", {{stQuotedSymbol, "a\"b"}}},
      {"1+2", {{stNumber, "1+2"}}},
      {"2.5E-3", {{stNumber, "2.5E-3"}}},
      {"a-1", {{stSymbol, "a"}, {stNumber, "-1"}}},
      {"- 5", {{stNumber, "-"}, {stDelimitier, " "}, {stNumber, "5"}}},
      {"-x", {{stOther, "-"}, {stSymbol, "x"}}},
      {"a -", {{stSymbol, "a"}, {stDelimitier, " "}, {stOther, "-"}}},
      {"-- note\r\nSELECT", {{stComment, "-- note"}, {stDelimitier, "\r\n"}, {stSymbol, "SELECT"}}},
      {"// x\ny", {{stComment, "// x"}, {stDelimitier, "\n"}, {stSymbol, "y"}}},
      {"/*/x", {{stComment, "/*/"}, {stSymbol, "x"}}},
      {"/* a */b", {{stComment, "/* a */"}, {stSymbol, "b"}}},
      {"/* open", {{stComment, "/* open"}}},
      {"a/b", {{stSymbol, "a"}, {stOther, "/"}, {stSymbol, "b"}}},
      {"{IF ORA}", {{stFiredacConditionStart, "{IF ORA}"}}},
      {"{IF MSSQL} x",
       {{stFiredacConditionStart, "{IF MSSQL}"}, {stDelimitier, " "}, {stSymbol, "x"}}},
      {"{fi}", {{stFiredacConditionEnd, "{fi}"}}},
      {"{FI", {{stFiredacConditionEnd, "{FI"}}},
      {"{x}", {{stOther, "{"}, {stSymbol, "x"}, {stOther, "}"}}},
      {"#tmp", {{stSymbol, "#tmp"}}},
      {"a#b", {{stSymbol, "a"}, {stSymbol, "#b"}}},
      {"@v", {{stOther, "@"}, {stSymbol, "v"}}},
      {"a>=b", {{stSymbol, "a"}, {stOther, ">"}, {stEQ, "="}, {stSymbol, "b"}}},
      {"(a,b)",
       {{stLParen, "("}, {stSymbol, "a"}, {stComma, ","}, {stSymbol, "b"}, {stRParen, ")"}}},
      {"a\"b c\"", {{stSymbol, "a\"b"}, {stDelimitier, " "}, {stSymbol, "c\""}}},
      {"$x_1", {{stSymbol, "$x_1"}}},
      {"año", {{stSymbol, "año"}}},
      {"ñu", {{stSymbol, "ñu"}}},
      {"a€b", {{stSymbol, "a"}, {stOther, "€"}, {stSymbol, "b"}}},
      {"😀", {{stOther, "😀"}}},
      {" \t\r\n x", {{stDelimitier, " \t\r\n "}, {stSymbol, "x"}}},
  };
  for (const auto& c : cases) {
    Tokens got = Scan(c.input);
    EXPECT_EQ(got, c.expected) << "input: " << c.input << "\n got: " << Show(got);
  }
}

TEST(Tokenizer, QuotedTokensRecordTheirQuotes) {
  TvqBasicSQLParser p;
  p.SetRawText(":'x y' a");
  EXPECT_EQ(p.TokenType(), stParameter);
  EXPECT_TRUE(p.TokenQuoted());
  EXPECT_EQ(p.StartQuote(), U'\'');
  EXPECT_EQ(p.EndQuote(), U'\'');
  p.NextToken();
  EXPECT_FALSE(p.TokenQuoted());
  EXPECT_EQ(p.StartQuote(), U' ');
  EXPECT_EQ(p.EndQuote(), U' ');
}

// A new parser's quote table holds the double quote for names and the single quote for strings,
// in that order, as items of its own; a table emptied knows no quote at all.
TEST(Tokenizer, NewParsersQuoteTableHoldsTheDefaultQuotes) {
  TvqBasicSQLParser p;
  TvqSQLQuoteInfoCollection table;
  table.Assign(p.SymbolQuotes());
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Items(0).StartDelimitier, U'"');
  EXPECT_EQ(table.Items(0).QuotedIdentifierType, qtSymbol);
  EXPECT_EQ(table.Items(1).EndDelimitier, U'\'');
  EXPECT_EQ(table.Items(1).QuotedIdentifierType, qtString);
  EXPECT_EQ(p.SymbolQuotes().FindStart(U'\''), &p.SymbolQuotes().Items(1));

  TvqBasicSQLParser q;
  q.SymbolQuotes().Clear();
  EXPECT_EQ(Scan(q, "'a'"), (Tokens{{stOther, "'"}, {stSymbol, "a"}, {stOther, "'"}}));
}

TEST(Tokenizer, EndQuoteIsComparedAsAWholeCharacter) {
  // U+011D shares its low byte with the end quote U+201D.
  TvqBasicSQLParser p;
  TvqSQLQuoteInfoItem& q = p.SymbolQuotes().Add();
  q = TvqSQLQuoteInfoItem(U'\u201C', U'\u201D', qtSymbol);
  EXPECT_EQ(Scan(p, "\u201Ca\u011Db\u201D c"),
            (Tokens{{stQuotedSymbol, "a\u011Db"}, {stDelimitier, " "}, {stSymbol, "c"}}));
  EXPECT_EQ(p.StartQuote(), U' ');
}

TEST(Tokenizer, EmptyTextAndEnd) {
  // A new parser's text is already empty; each setter must still start the scan.
  const std::pair<const char*, std::function<void(TvqBasicSQLParser&)>> setters[] = {
      {"raw text", [](TvqBasicSQLParser& p) { p.SetRawText(""); }},
      {"text", [](TvqBasicSQLParser& p) { p.SetText(""); }},
      {"lines", [](TvqBasicSQLParser& p) { p.SetSQLText(rtl::TStringList()); }},
  };
  for (const auto& [name, set] : setters) {
    TvqBasicSQLParser p;
    set(p);
    EXPECT_EQ(p.TokenType(), stEnd) << name;
    EXPECT_EQ(p.TokenString(), "") << name;
    EXPECT_EQ(p.TokenCount(), 1) << name;
    EXPECT_THROW(p.NextToken(), rtl::EAbort) << name;
    EXPECT_EQ(p.TokenCount(), 1) << name;
  }
  // Once scanned, the same text again changes nothing: the scan stays where it is.
  TvqBasicSQLParser p;
  p.SetText("SELECT a");
  p.NextToken();
  p.SetText("SELECT a");
  EXPECT_EQ(p.TokenType(), stDelimitier);
  EXPECT_EQ(p.TokenCount(), 2);
}

TEST(Tokenizer, TokenCountAndEvent) {
  TvqBasicSQLParser p;
  std::vector<std::string> seen;
  p.OnTokenParsed = [&](TvqBasicSQLParser& s) { seen.push_back(s.TokenString()); };
  p.SetText("select a from t");  // SELECT a\r\nFROM t
  EXPECT_EQ(p.TokenCount(), 1);
  while (p.TokenType() != stEnd) p.NextToken();
  EXPECT_EQ(p.TokenCount(), 8);
  EXPECT_EQ(seen, (std::vector<std::string>{"SELECT", " ", "a", "\r\n", "FROM", " ", "t", ""}));
  p.Reset();
  EXPECT_EQ(p.TokenCount(), 1);
  EXPECT_EQ(p.TokenString(), "SELECT");
}

TEST(Tokenizer, Errors) {
  TvqBasicSQLParser p;
  try {
    p.SetRawText("a 'abc");
    p.NextToken();
    p.NextToken();
    FAIL() << "no error";
  } catch (const rtl::EAbort&) {
    FAIL() << "silent abort";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "No end quote (') found in SQL text for start quote (')");
  }
  // The position does not move: the same token fails again.
  EXPECT_THROW(p.NextToken(), rtl::Exception);
  EXPECT_EQ(p.TokenCount(), 2);

  TvqBasicSQLParser u;
  u.SymbolQuotes().Items(1).QuotedIdentifierType = qtUnknown;
  try {
    u.SetRawText("'x'");
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "The type of quote '<text>' is unknown");
  }

  // A parameter name in quotes that the table does not know.
  TvqBasicSQLParser n;
  n.SymbolQuotes().Delete(0);
  EXPECT_THROW(n.SetRawText(":\"x\""), rtl::Exception);
}

class SpecialCharProbe : public TvqBasicSQLParser {
 public:
  std::string Try(const std::string& text) {
    SetRawText(text);
    CurrentPos = 0;
    try {
      ScanSpecialChar();
    } catch (const rtl::Exception& e) {
      return e.Message();
    }
    return "";
  }
};

TEST(Tokenizer, SpecialCharOfUnknownType) {
  SpecialCharProbe p;
  EXPECT_EQ(p.Try("*"), "Char \"*\" is treated as speacial char but it's type is unknown");
  EXPECT_EQ(p.Try("("), "");
}

TEST(Tokenizer, TextSetterNormalises) {
  TvqBasicSQLParser p;
  p.SetText("select a  ,b from t");
  EXPECT_EQ(p.Text(), "SELECT a, b\r\nFROM t");
  EXPECT_EQ(p.SQLText().Count(), 2);
  EXPECT_EQ(p.SQLText()[1], "FROM t");
  EXPECT_EQ(p.TokenString(), "SELECT");
}

// The list shows the lines of the text set last, whenever it is read; a handler put on it in
// place of the parser's own is told of every text set.
TEST(Tokenizer, TextSetterGivesTheListTheLinesOfText) {
  TvqBasicSQLParser p;
  rtl::TStringList& lines = p.SQLText();
  p.SetText("select a from t");
  p.SetText("select b from u where c=1");
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[2], "WHERE c = 1");
  lines.Put(2, "where c=2");
  EXPECT_EQ(p.Text(), "SELECT b\r\nFROM u\r\nWHERE c = 2");

  TvqBasicSQLParser q;
  int changes = 0;
  q.SQLText().OnChange = [&](rtl::TStringList&) { ++changes; };
  q.SetText("select a  ,b from t");
  EXPECT_EQ(changes, 1);
  q.SetText("select a");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(q.Text(), "SELECT a");
  EXPECT_EQ(q.SQLText().Text(), "SELECT a\r\n");
}

TEST(Tokenizer, SQLTextSetterLeavesTheCallersListAlone) {
  rtl::TStringList mine;
  mine.Add("select a  ,b");
  mine.Add("from t where n = 'juan   perez'");
  const rtl::TStringList before = mine;
  TvqBasicSQLParser p;
  p.SetSQLText(mine);
  EXPECT_EQ(mine, before);
  EXPECT_EQ(p.Text(), "SELECT a, b\r\nFROM t\r\nWHERE n = 'juan   perez'\r\n");
  EXPECT_EQ(p.SQLText().Count(), 3);
  EXPECT_EQ(p.TokenString(), "SELECT");
  EXPECT_EQ(p.TokenCount(), 1);
}

TEST(Tokenizer, EditingSQLTextRenormalisesWithoutRestarting) {
  TvqBasicSQLParser p;
  p.SetText("select a from t");
  p.NextToken();
  p.NextToken();
  ASSERT_EQ(p.TokenString(), "a");
  p.SQLText().Clear();
  p.SQLText().Add("update t set x=1");
  EXPECT_EQ(p.Text(), "update t set x = 1");
  // The scan goes on over the text it started with until it is reset.
  p.NextToken();
  EXPECT_EQ(p.TokenString(), "\r\n");
  p.Reset();
  EXPECT_EQ(p.TokenString(), "update");
}

TEST(Tokenizer, SymbolQuotesCanBeReplaced) {
  TvqSQLQuoteInfoCollection table;
  table.Add() = TvqSQLQuoteInfoItem(U'[', U']', qtSymbol);
  TvqBasicSQLParser p;
  p.SetSymbolQuotes(table);
  EXPECT_EQ(p.SymbolQuotes().Count(), 1);
  EXPECT_EQ(p.SymbolQuotes().Owner(), &p);
  EXPECT_EQ(
      Scan(p, "[a b]]c] 'x"),
      (Tokens{{stQuotedSymbol, "a b]c"}, {stDelimitier, " "}, {stOther, "'"}, {stSymbol, "x"}}));
}

}  // namespace

namespace {

// A byte sequence that is not the shortest UTF-8 form of its character, a surrogate, or a stray
// byte is an invalid byte: it continues a symbol and is never a blank, a quote, a comment mark or
// the end of the text, so quoting done on bytes before the text arrives cannot be bypassed.
TEST(Tokenizer, InvalidBytesNeverActAsTheCharactersTheyImitate) {
  const ScanCase cases[] = {
      // Overlong blanks: scanning used to stop moving here.
      {"a\xc0\xa0" "b", {{stSymbol, "a\xc0\xa0" "b"}}},
      {"a\xc0\x8f" "b", {{stSymbol, "a\xc0\x8f" "b"}}},
      {"a\xe0\x80\x8f" "b", {{stSymbol, "a\xe0\x80\x8f" "b"}}},
      {"\xc0\xa0", {{stSymbol, "\xc0\xa0"}}},
      // An overlong quote neither opens nor closes a string.
      {"x\xc0\xa7y", {{stSymbol, "x\xc0\xa7y"}}},
      {"'a\xc0\xa7' b", {{stString, "a\xc0\xa7"}, {stDelimitier, " "}, {stSymbol, "b"}}},
      // An overlong "/*" opens no comment, an overlong NUL ends nothing.
      {"\xc0\xaf\xc0\xaa x", {{stSymbol, "\xc0\xaf\xc0\xaa"}, {stDelimitier, " "}, {stSymbol, "x"}}},
      {"a\xc0\x80" "b", {{stSymbol, "a\xc0\x80" "b"}}},
      // Other invalid forms: a surrogate, beyond U+10FFFF, a lone lead byte, a stray byte.
      {"\xed\xa0\x80", {{stSymbol, "\xed\xa0\x80"}}},
      {"\xf4\x90\x80\x80", {{stSymbol, "\xf4\x90\x80\x80"}}},
      {"\xe2(", {{stSymbol, "\xe2"}, {stLParen, "("}}},
      {"\x80,", {{stSymbol, "\x80"}, {stComma, ","}}},
      // Valid characters beyond ASCII keep their meaning.
      {"se\xc3\xb1or", {{stSymbol, "se\xc3\xb1or"}}},
      {"\xe2\x82\xac", {{stOther, "\xe2\x82\xac"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(Scan(c.input)), Show(c.expected)) << c.input;
  // Through the normaliser too: the overlong quote is no literal, the real one is.
  TvqBasicSQLParser p;
  p.SetText("select a\xc0\xa7 from t where b='x  \xc0\xa7'");
  std::string joined;
  for (; p.TokenType() != stEnd; p.NextToken()) joined += p.TokenString() + "|";
  EXPECT_EQ(joined, "SELECT| |a\xc0\xa7|\r\n|FROM| |t|\r\n|WHERE| |b| |=| |x  \xc0\xa7|");
}

// The text ends at an embedded NUL: what follows is never scanned.
TEST(Tokenizer, TextEndsAtAnEmbeddedNul) {
  const std::string text("a b\0c 'd", 8);
  EXPECT_EQ(Show(Scan(text)), Show({{stSymbol, "a"}, {stDelimitier, " "}, {stSymbol, "b"}}));
  TvqBasicSQLParser p;
  p.SetText(text);
  while (p.TokenType() != stEnd) p.NextToken();
  EXPECT_EQ(p.TokenCount(), 4);
}

}  // namespace
