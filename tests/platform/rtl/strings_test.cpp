#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

using namespace rtl;

TEST(Strings, TrimCaseAndCodePoints) {
  EXPECT_EQ(Trim("\t\r\n  año \r\n"), "año");
  EXPECT_EQ(TrimLeft(" \tx "), "x ");
  EXPECT_EQ(TrimRight(" x\r\n"), " x");
  EXPECT_EQ(UpperCase("peña"), "PEñA");
  EXPECT_EQ(AnsiUpperCase("peña ángel"), "PEÑA ÁNGEL");
  EXPECT_EQ(Length("ñandú"), 5);
  EXPECT_EQ(Pos("dú", "ñandú"), 4);
  EXPECT_EQ(Copy("ñandú", 2, 3), "and");
  EXPECT_EQ(Copy("ñandú", 4, 100), "dú");
  EXPECT_EQ(Copy("ñandú", 9, 1), "");
  EXPECT_EQ(PadRight("á", 3), "á  ");
  EXPECT_EQ(Length("María Ángeles"), 13);
  EXPECT_EQ(Pos("Á", "María Ángeles"), 7);
  EXPECT_EQ(Pos("ge", "María Ángeles"), 9);
  EXPECT_EQ(Copy("María Ángeles", 4, 4), "ía Á");
  EXPECT_EQ(RightStr("cámara", 5), "ámara");
  EXPECT_EQ(StringReplace("Uno uno UNO", "uno", "dos", rfReplaceAll | rfIgnoreCase), "dos dos dos");
  EXPECT_EQ(StringReplace("Uno uno", "uno", "dos", rfNone), "Uno dos");
  EXPECT_EQ(QuotedStr("It's"), "'It''s'");
  EXPECT_TRUE(SameText("Cod_Empl", "COD_EMPL"));
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("señor 😀")), "señor 😀");
}

TEST(Strings, InvalidUtf8BytesCountAsOneCharacterEach) {
  // A byte that does not start a well-formed sequence is one character; it is never folded and
  // matches only the same byte.
  struct Case {
    std::string text, oldPattern, newPattern, expected;
  } cases[] = {
      {"\xFF\xFFxyz", "Z", "!", "\xFF\xFFxy!"},
      {"\xFFpeña\xFF", "PEÑA", "x", "\xFFx\xFF"},
      {"caf\xC3 ÁRBOL árbol", "árbol", "x", "caf\xC3 x x"},
      {"ñ\x80Ñ", "ñ", "n", "n\x80n"},
      {"\xE9t\xE9", "\xE9", "e", "ete"},
      {"\xE9", "\xC9", "x", "\xE9"},
      {"\xC1\xA1", "A", "x", "\xC1\xA1"},  // an over-long 'a' is not a letter
      {"\xE2\x82 ab \xE2\x82", "\xE2\x82 AB", "x", "x \xE2\x82"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringReplace(c.text, c.oldPattern, c.newPattern, rfReplaceAll | rfIgnoreCase),
              c.expected)
        << EscapeText(c.text, false);
  }
  EXPECT_EQ(Length("\x80xy"), 3);
  EXPECT_EQ(Length("a\xE2\x82"), 3);
  EXPECT_EQ(RightStr("\x80xy", 2), "xy");
  EXPECT_EQ(Copy("\x80xy", 2, 1), "x");
  EXPECT_EQ(Pos("y", "\xE2\x82xy"), 4);
}

TEST(Strings, EscapeTextKeepsATextOnOneLine) {
  struct Case {
    std::string in;
    bool quoteMarks;
    std::string out;
  };
  const Case cases[] = {
      {"", true, ""},
      {"plain ñandú", true, "plain ñandú"},
      {"a\r\nb\tc", false, "a\\r\\nb\\tc"},
      {"C:\\dir", false, "C:\\\\dir"},
      {"say \"hi\"", true, "say \\\"hi\\\""},
      {"say \"hi\"", false, "say \"hi\""},
      {"\\\"", true, "\\\\\\\""},  // an escaped quote stays readable both ways
      {std::string("nul\0x", 5), true, std::string("nul\0x", 5)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeText(c.in, c.quoteMarks), c.out) << c.in << " quoteMarks=" << c.quoteMarks;
  }
}

namespace rtl {

// Names are compared and hashed eight bytes at a time: every byte of every length agrees with a
// byte-by-byte fold of the ASCII letters only (the bytes around 'a'..'z' and 'A'..'Z' and the
// bytes past 0x7F are themselves), and texts equal that way hash the same.
TEST(Strings, SameTextAndTextHashFoldOnlyAsciiLetters) {
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  auto reference = [&](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (fold(a[i]) != fold(b[i])) return false;
    return true;
  };
  const std::string bytes = "aAzZ@[`{_09\x7F\x80\xC1\xE1\xFA\xFF";
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 4000; ++round) {
    std::string a;
    const size_t n = next() % 20;
    for (size_t i = 0; i < n; ++i) a.push_back(bytes[next() % bytes.size()]);
    std::string b = a;
    for (char& c : b) {
      if (next() % 2 && c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
      else if (next() % 2 && c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
    }
    if (!b.empty() && next() % 3 == 0) b[next() % b.size()] = bytes[next() % bytes.size()];
    ASSERT_EQ(SameText(a, b), reference(a, b)) << a << " | " << b;
    if (reference(a, b)) ASSERT_EQ(TextHash(a), TextHash(b)) << a << " | " << b;
  }
  EXPECT_FALSE(SameText("DBEdtPorPrimAnt1", "DBEdtPorPrimAnt2"));
}

// Runs of ASCII are counted eight bytes at a time: characters and invalid bytes after, inside and
// before such runs count as they do one by one.
TEST(Strings, LengthAcrossAsciiRuns) {
  const struct {
    const char* text;
    int length;
  } cases[] = {
      {"", 0},
      {"abcdefgh", 8},
      {"abcdefghñ", 9},
      {"ñabcdefghijklmnop", 17},
      {"abcdefg\xC3", 8},
      {"abcdefgh\xFF\xFFijklmnopq", 19},
      {"María Ángeles de la Peña", 24},
  };
  for (const auto& c : cases) EXPECT_EQ(Length(c.text), c.length) << c.text;
}

}  // namespace rtl
