/*
 * Checks replacement, matching and options of the regular expression functions on UTF-8 text,
 * first the syntax of groups and anchors, then negated classes on letters of more than one byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/regex.h"

using namespace rtl;

TEST(Regex, ReplaceGroupsAndAnchors) {
  EXPECT_EQ(RegexReplace("FROM a , b", R"(\s*,\s*)", ", "), "FROM a, b");
  EXPECT_EQ(RegexReplace("juan perez", R"((\w+) (\w+))", "$2 $1"), "perez juan");
  EXPECT_EQ(RegexReplace("ab", "(a)", "${1}1$$"), "a1$b");
  // Only one group exists, so $12 is read as group 1 followed by the digit 2.
  EXPECT_EQ(RegexReplace("x", "(x)", "$12"), "x2");
  EXPECT_EQ(RegexReplace("uno\ndos\ntres", "^", "> ", roMultiLine), "> uno\n> dos\n> tres");
  EXPECT_EQ(RegexReplace("uno\ndos", "^", "> "), "> uno\ndos");
  EXPECT_EQ(RegexReplace("uno\ndos\ntres", "$", ";", roMultiLine), "uno;\ndos;\ntres;");
  EXPECT_EQ(RegexReplace("uno\ndos", "$", ";"), "uno\ndos;");
  EXPECT_EQ(RegexMatches("a1\nb2\nc", R"(\w\d$)", roMultiLine).size(), 2u);
  // Without roMultiLine, $ does not match at the inner line break, and the text ends in a letter.
  EXPECT_FALSE(RegexIsMatch("a1\nb", R"(\d$)"));
  EXPECT_EQ(RegexReplace("a\nb", "a.b", "X", roSingleLine), "X");
  EXPECT_EQ(RegexReplace("a\nb", "a.b", "X"), "a\nb");
  EXPECT_TRUE(RegexIsMatch("SELECT x", "^select", roIgnoreCase));
  EXPECT_FALSE(RegexIsMatch("SELECT x", "^select"));
  EXPECT_EQ(RegexReplace("año", "ñ", "n"), "ano");
  auto ms = RegexMatches("a1 b22 c", R"(([a-z])(\d*))");
  ASSERT_EQ(ms.size(), 3u);
  EXPECT_EQ(ms[1].groups[2].value, "22");
  EXPECT_EQ(ms[2].groups[2].value, "");
  // An empty match is found at each of the four positions, and the search must step one character
  // on after it or it would never end.
  EXPECT_EQ(RegexReplace("abc", "x*", "-"), "-a-b-c-");
  EXPECT_THROW(RegexIsMatch("x", "("), Exception);
}

// Negated classes match letters beyond ASCII as they match ASCII ones, in well-formed texts and in
// texts holding a malformed byte.

TEST(Regex, NegatedClassesMatchNonAsciiLetters) {
  // In the row with á, a letter of two bytes, matching byte by byte would give "__1"; the single
  // "_" shows that the class took a whole character.
  struct Case {
    const char* subject;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"x=ñ and ñ=x", R"((\S)=)", "$1 =", "x =ñ and ñ =x"},
      {"x=ñ and ñ=x", R"(=(\S))", "= $1", "x= ñ and ñ= x"},
      {"a,ñ", R"(,(\S))", ", $1", "a, ñ"},
      {"(x)ñ", R"(\)(\S))", ") $1", "(x) ñ"},
      {"á1", R"(\D)", "_", "_1"},
      {"\xff ñ=x", R"((\S)=)", "$1 =", "\xff ñ =x"},
      {"\xffñ", R"(\S)", "_", "\xff_"},  // a malformed byte is no character
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegexReplace(c.subject, c.pattern, c.replacement), c.expected) << c.subject;
  EXPECT_TRUE(RegexIsMatch("ñ", R"(^\S$)"));
  EXPECT_TRUE(RegexIsMatch("\xffñ", R"(ñ$)"));
}
