/*
 * Checks how a parameter text is split into a list of tokens plus one AND token, and how a version
 * text is split from its date. The parser's first argument is both input and output: it goes in as
 * the whole text and comes back as the AND token, or empty when there is none, while the list
 * receives the ordinary tokens. Blank text goes through AnalizarParametrosSiHay, which reports
 * whether it parsed anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CLorvane.h"

namespace {

struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> params;
  // The first token that begins with "and" in any case. A later one is dropped: "AND_FIRST X
  // ANDSECOND" leaves AND_FIRST here and only X in the list.
  std::string hpv;
  bool parsed = true;
};

std::vector<std::string> Items(const rtl::TStringList& l) { return l.Items(); }

TEST(AnalizarParametros, Cases) {
  const std::vector<ParseCase> cases = {
      {"four tokens with a quoted phrase and a lower-case and",
       R"(PLAIN "a quoted phrase" and X=1)",
       {"PLAIN", "a quoted phrase", "X=1"},
       "and"},
      {"quoted AND phrase between two words",
       R"(ONE "AND COD_EMPL = 5" TWO)",
       {"ONE", "TWO"},
       "AND COD_EMPL = 5"},
      {"two AND tokens: the first in text order wins", "AND_FIRST X ANDSECOND", {"X"}, "AND_FIRST"},
      {"leading blanks give no empty first token", "   A  B", {"A", "B"}, ""},
      {"adjacent quotes give one empty token", R"(A "" B)", {"A", "", "B"}, ""},
      {"quoted token is trimmed", R"(" padded ")", {"padded"}, ""},
      {"quote inside an unquoted token stays", R"(A"B C)", {"A\"B", "C"}, ""},
      {"an opening quote without its closing one takes the rest", R"(A "B C  )", {"A", "B C"}, ""},
      {"a lone quote gives one empty token", "\"", {""}, ""},
      {"tabs and line ends around tokens are trimmed", "\tA\t B\r\n", {"A", "B"}, ""},
      {"a word beginning with And is an AND token", "Android x", {"x"}, "Android"},
      {"UTF-8 text passes unchanged", "\"año ñandú\" é", {"año ñandú", "é"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hpv = c.text;
    rtl::TStringList params;
    // Must be gone afterwards: parsing replaces the list and does not append to it.
    params.Add("left over from an earlier load");
    AnalizarParametros(hpv, params);
    EXPECT_EQ(Items(params), c.params);
    EXPECT_EQ(hpv, c.hpv);
  }
}

TEST(AnalizarParametros, BlankTextLeavesListAndTextAsTheyWere) {
  for (std::string text : {std::string(), std::string("   "), std::string(" \t ")}) {
    std::string hpv = text;
    rtl::TStringList params;
    params.Add("KEPT");
    EXPECT_FALSE(AnalizarParametrosSiHay(hpv, params));
    EXPECT_EQ(hpv, text);
    EXPECT_EQ(Items(params), std::vector<std::string>{"KEPT"});
  }
  // A bare AND counts as an AND token by itself; the Y after it stays an ordinary parameter.
  std::string hpv = " X AND Y";
  rtl::TStringList params;
  EXPECT_TRUE(AnalizarParametrosSiHay(hpv, params));
  EXPECT_EQ(Items(params), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(hpv, "AND");
}

TEST(AnalizarParametros, SeventyThousandTokens) {
  // Far beyond 32,767 and 65,535 characters; parsed like a short text.
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 70000; ++i) {
    // Every seventh token is quoted and holds a blank: i = 3 writes "p 3" with its quotes and
    // expects it back without them.
    std::string token = (i % 7 == 3) ? "\"p " + std::to_string(i) + "\"" : "T" + std::to_string(i);
    text += token;
    // Odd tokens are followed by two blanks, which must not produce an empty token.
    text += (i % 2) ? "  " : " ";
    expected.push_back((i % 7 == 3) ? "p " + std::to_string(i) : "T" + std::to_string(i));
  }
  text += "\"AND LAST = 1\"";
  ASSERT_GT(text.size(), 65535u);
  std::string hpv = text;
  rtl::TStringList params;
  AnalizarParametros(hpv, params);
  // The quoted AND phrase at the end is not counted. The check is fatal, so a wrong count stops
  // the test before the long lists are compared.
  ASSERT_EQ(params.Count(), 70000);
  EXPECT_EQ(Items(params), expected);
  EXPECT_EQ(hpv, "AND LAST = 1");
}

TEST(SepararVersionFecha, Cases) {
  struct Case {
    std::string text, version, fecha;
  };
  for (const auto& c : std::vector<Case>{{"5.2.1;2024-03-01", "5.2.1", "2024-03-01"},
                                         {"5.2.1", "5.2.1", ""},
                                         {"", "", ""},
                                         {";", "", ""},
                                         {"v;d;e", "v", "d;e"}}) {
    SCOPED_TRACE(c.text);
    // Preset so that an output left unwritten shows up, also where the expected part is empty.
    // Only the first semicolon splits: "v;d;e" gives "v" and "d;e".
    std::string version = "old", fecha = "old";
    SepararVersionFecha(c.text, version, fecha);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(fecha, c.fecha);
  }
}

}  // namespace
