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
