/*
 * Exercises the rtl layer across its areas: dates, number formats, variants, strings, string
 * lists, regular expressions, library loading and exceptions. Format settings, the clock and the
 * library directory outlive the call that sets them. Tests that need certain separators therefore
 * hold a SettingsScope for the block, and the clock test hands the clock back before it ends. Most
 * checks are tables walked by a loop, and many of them run a conversion in both directions or pair
 * an accepted input with a refused one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/library.h"
#include "rtl/regex.h"
#include "rtl/stringlist.h"
#include "rtl/strings.h"
#include "rtl/variant.h"

using namespace rtl;

namespace {

// Runs a block with the given separators and restores the process' settings after it.
class SettingsScope {
 public:
  // The old settings are saved before the new ones are set, and fs starts as a copy of them, so
  // fields other than these three keep their values. The day-first default is what the date texts
  // in the tests expect.
  SettingsScope(char decimal, char thousands, const std::string& dateFormat = "dd/mm/yyyy")
      : saved_(GetFormatSettings()) {
    FormatSettings fs = saved_;
    fs.DecimalSeparator = decimal;
    fs.ThousandSeparator = thousands;
    fs.ShortDateFormat = dateFormat;
    SetFormatSettings(fs);
  }
  // Runs also when an ASSERT returns early or an exception leaves the block, so a failed test does
  // not hand its separators to the next one. Nested scopes restore correctly because locals are
  // destroyed in reverse order.
  ~SettingsScope() { SetFormatSettings(saved_); }

 private:
  FormatSettings saved_;
};

}  // namespace

// Day 0 is 1899-12-30 and earlier dates are negative. The row for 1900-03-01 pins the calendar: 1
// January is 2, 31 days of January and 28 of February follow, which makes 61, so 1900 has no 29
// February.
TEST(DateTime, EncodeDecodeRoundTrip) {
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1},   {1900, 1, 1, 2},     {1900, 3, 1, 61},
      {2000, 1, 1, 36526}, {2024, 2, 29, 45351}, {1899, 12, 29, -1}, {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  // An impossible day or month is refused, not rolled over into the next one.
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
}

// IncMonth keeps the day of the month unless the target month is shorter, then takes its last day:
// 31 January plus one month is 29 February in 2024 and 28 February in 2023. Going back 13 months
// from January 2024 crosses two year ends and lands in December 2022.
TEST(DateTime, MonthArithmetic) {
  struct Case {
    TDateTime from;
    int months;
    TDateTime expected;
  } cases[] = {
      {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 12, 15), 1, EncodeDate(2025, 1, 15)},
      {EncodeDate(2024, 1, 15), -13, EncodeDate(2022, 12, 15)},
      {EncodeDate(2020, 2, 29), 12, EncodeDate(2021, 2, 28)},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(IncMonth(c.from, c.months), c.expected);

  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_DOUBLE_EQ(EndOfTheMonth(EncodeDate(2024, 2, 10)), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(EndOfTheMonth(EncodeDate(1900, 2, 10)), EncodeDate(1900, 2, 28));
  // The later date comes first here and the result is still positive, so the order of the
  // arguments does not matter.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
  // 29.75 days lie between the two, and the unfinished day is not counted.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1) + 0.75), 29);
  // The empty date counts as day 0, which puts 1 January 1900 two days after it.
  EXPECT_EQ(DaysBetween(kEmptyDate, EncodeDate(1900, 1, 1)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 27)), 1);  // a Sunday
}

TEST(DateTime, InjectableClock) {
  SetClock([] { return EncodeDate(2026, 5, 4) + EncodeTime(13, 30, 0); });
  // Date() takes the day from the injected clock and drops its time, here 0.5625 of a day.
  EXPECT_DOUBLE_EQ(Date(), EncodeDate(2026, 5, 4));
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Now()), "13:30:00");
  // Gives up the fixed clock. Without this, later calls of Now() and Date() in the process would
  // stay in 2026.
  SetClock(nullptr);
  EXPECT_GT(Date(), EncodeDate(2020, 1, 1));
}

TEST(DateTime, IsoTexts) {
  TDateTime dt;
  // ASSERT, because dt has no value of its own to compare if the text is refused.
  ASSERT_TRUE(TryIsoToDateTime("2024-02-29", dt));
  EXPECT_DOUBLE_EQ(dt, EncodeDate(2024, 2, 29));
  ASSERT_TRUE(TryIsoToDateTime("2024-02-29 08:15:30", dt));
  EXPECT_EQ(DateTimeToIso(dt), "2024-02-29 08:15:30");
  // The form is right but 2023 is no leap year, so the calendar is checked too. The Try form
  // reports this by returning false.
  EXPECT_FALSE(TryIsoToDateTime("2023-02-29", dt));
  EXPECT_FALSE(TryIsoToDateTime("29/02/2024", dt));
}

// In a pattern ',' always marks grouping and '.' the decimals; the characters written come from
// the settings. The same pattern " #,##0.00" thus gives 1.234.567,89 or 1,234,567.89. Its leading
// blank is copied, and a minus sign goes after it.
TEST(Format, FloatToStrAndFormatFloatUnderBothSeparators) {
  struct Case {
    char decimal, thousands;
    double value;
    const char* pattern;  // nullptr: FloatToStr
    const char* expected;
  } cases[] = {
      {',', '.', 41, nullptr, "41"},
      {',', '.', 41.5, nullptr, "41,5"},
      {'.', ',', 41.5, nullptr, "41.5"},
      {',', '.', 0.1 + 0.2, nullptr, "0,3"},
      {',', '.', -2.25, nullptr, "-2,25"},
      {',', '.', 1234567.891, " #,##0.00", " 1.234.567,89"},
      {'.', ',', 1234567.891, " #,##0.00", " 1,234,567.89"},
      {',', '.', 0, " #,##0.00", " 0,00"},
      {',', '.', -1500, " #,##0.00", " -1.500,00"},
      {',', '.', 2.675, "##0.00", "2,68"},
      {'.', ',', 7, "##0.00", "7.00"},
      {',', '.', 12.5, "0", "13"},
      {',', '.', 999.5, "#,##0", "1.000"},
  };
  for (const auto& c : cases) {
    // Lives for one row only, so the next row starts from the settings of the process.
    SettingsScope scope(c.decimal, c.thousands);
    std::string got = c.pattern ? FormatFloat(c.pattern, c.value) : FloatToStr(c.value);
    EXPECT_EQ(got, c.expected) << (c.pattern ? c.pattern : "FloatToStr") << " " << c.value;
  }
}

TEST(Format, StringToNumberConversions) {
  // With ',' as the decimal separator "3.5" is refused, and so is "1.000,5": the reader does not
  // accept the thousands separators that FormatFloat writes.
  SettingsScope scope(',', '.');
  // Each text through the integer and the float readers; nullopt: refused (EConvertError).
  struct Case {
    const char* text;
    std::optional<int64_t> integer;  // StrToInt, and StrToInt64 where hex is not involved
    std::optional<double> real;
  } cases[] = {
      {" 42", 42, 42},   {"-7", -7, -7},
      {"+7", 7, 7},      {"4x", {}, {}},
      {"", {}, {}},      {"-", {}, {}},
      {"--5", {}, {}},   {"++5", {}, {}},
      {"+-5", {}, {}},   {"-+5", {}, {}},
      {"5-", {}, {}},    {"- 5", {}, {}},
      {"5 ", {}, 5},  // integers refuse trailing blanks, floats trim them
      {"5 5", {}, {}},   {"-2147483648", INT32_MIN, -2147483648.0},
      {"3,5", {}, 3.5},  {"-,5", {}, -0.5},
      {"3.5", {}, {}},   {"1.000,5", {}, {}},
      {"1e3", {}, 1000}, {"1e", {}, {}},
      {"1e-+3", {}, {}}, {",", {}, {}},
  };
  for (const Case& c : cases) {
    int i = 0;
    // The three integer readers must agree on each row: where TryStrToInt returns false, StrToInt
    // throws and StrToIntDef gives its default.
    EXPECT_EQ(TryStrToInt(c.text, i), c.integer.has_value()) << "'" << c.text << "'";
    if (c.integer) {
      EXPECT_EQ(i, *c.integer) << c.text;
      EXPECT_EQ(StrToInt(c.text), *c.integer) << c.text;
      EXPECT_EQ(StrToInt64(c.text), *c.integer) << c.text;
    } else {
      EXPECT_THROW(StrToInt(c.text), EConvertError) << "'" << c.text << "'";
      EXPECT_THROW(StrToInt64(c.text), EConvertError) << "'" << c.text << "'";
      EXPECT_EQ(StrToIntDef(c.text, 99), 99) << "'" << c.text << "'";
    }
    if (c.real) {
      // Compares with a tolerance of a few units in the last place, not bit by bit.
      EXPECT_DOUBLE_EQ(StrToFloat(c.text), *c.real) << c.text;
    } else {
      EXPECT_THROW(StrToFloat(c.text), EConvertError) << "'" << c.text << "'";
    }
  }

  // Ranges and the hex forms, which only StrToInt reads.
  struct IntCase {
    const char* text;
    // 2147483647 is the last value accepted and the next one is refused. Hex digits must follow
    // the prefix directly, so "$ 1F", "$0x1F" and a bare "0x" fail.
    std::optional<int> strToInt;
    // Refuses the hex rows that StrToInt reads, so the two functions cannot replace each other.
    // Its own limit is tested at both ends and one past the top.
    std::optional<int64_t> strToInt64;
  } ints[] = {
      {"2147483647", INT32_MAX, INT32_MAX},
      {"2147483648", {}, 2147483648},
      {"99999999999", {}, 99999999999},
      {"9223372036854775807", {}, INT64_MAX},
      {"-9223372036854775808", {}, INT64_MIN},
      {"9223372036854775808", {}, {}},
      {"$1F", 31, {}},
      {"-0x1f", -31, {}},
      {"$-1F", {}, {}},
      {"0x-1F", {}, {}},
      {"$ 1F", {}, {}},
      {"$0x1F", {}, {}},
      {"0x", {}, {}},
      {"$FFFFFFFF", {}, {}},
  };
  for (const IntCase& c : ints) {
    int i = 0;
    EXPECT_EQ(TryStrToInt(c.text, i), c.strToInt.has_value()) << c.text;
    if (c.strToInt) {
      EXPECT_EQ(i, *c.strToInt) << c.text;
    }
    if (c.strToInt64) {
      EXPECT_EQ(StrToInt64(c.text), *c.strToInt64) << c.text;
    } else {
      EXPECT_THROW(StrToInt64(c.text), EConvertError) << c.text;
    }
  }

  try {
    StrToInt("--5");
    // Reached only if nothing was thrown; without it a reader that accepted the text would pass
    // unnoticed.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'--5' is not a valid integer value");
  }
}

TEST(Format, DatesAndFormat) {
  SettingsScope scope(',', '.');
  // Month, day, hour, minute and second all differ, so a pattern that mixed up two of them would
  // show.
  TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", dt), "05/03/2024");
  EXPECT_EQ(FormatDateTime("yy", dt), "24");
  EXPECT_EQ(FormatDateTime("yyyy", dt), "2024");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", dt), "07:08:09");
  EXPECT_DOUBLE_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
  EXPECT_THROW(StrToDate("31/02/2024"), EConvertError);
  // %.2f writes the decimal separator of the settings, hence 1,50.
  EXPECT_EQ(Format("%s tiene %d días y %.2f", {Variant("Mayo"), Variant(31), Variant(1.5)}),
            "Mayo tiene 31 días y 1,50");
  EXPECT_THROW(Format("%d", {Variant("x")}), EConvertError);
}

// Texts are read and written with the separators of the scope, so 2.5 and "2,5" convert into each
// other here. Null and empty variants convert to an empty text or zero, while a text that is no
// number throws.
TEST(Variant, Conversions) {
  SettingsScope scope(',', '.');
  EXPECT_EQ(Variant::Null().AsString(), "");
  EXPECT_EQ(Variant::Null().AsInteger(), 0);
  EXPECT_EQ(Variant().AsDouble(), 0);
  EXPECT_EQ(Variant(12).AsString(), "12");
  EXPECT_EQ(Variant(2.5).AsString(), "2,5");
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  EXPECT_DOUBLE_EQ(Variant("2,5").AsDouble(), 2.5);
  EXPECT_THROW(Variant("abc").AsInteger(), EConvertError);
  EXPECT_THROW(Variant("abc").AsDouble(), EConvertError);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // rounds half to even
  // Together with 2.5 this tells rounding to even from cutting off and from the rounding of
  // FormatFloat, where 12.5 becomes 13.
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 1, 2)).AsString(), "02/01/2024");
  EXPECT_TRUE(Variant(3) == Variant(3.0));
  EXPECT_TRUE(Variant("3") == Variant(3));
  // Numbers compare by value across types, but Null equals no zero, even though its AsInteger
  // gives 0.
  EXPECT_FALSE(Variant::Null() == Variant(0));
  Variant arr = VarArrayOf({Variant(1), Variant("a")});
  // The index of the last element, not the count: two elements give 1.
  EXPECT_EQ(arr.ArrayHighBound(), 1);
  Variant copy = arr;
  copy[0] = Variant(9);
  EXPECT_EQ(arr[0].AsInteger(), 1);  // arrays are values
  EXPECT_THROW(arr.AsString(), EConvertError);
}

// Positions start at 1 and count code points, not bytes. In "ñandú" the ñ takes two bytes, yet
// "dú" is at 4, where a byte count would say 5.
TEST(Strings, TrimCaseAndCodePoints) {
  EXPECT_EQ(Trim("\t\r\n  año \r\n"), "año");
  EXPECT_EQ(TrimLeft(" \tx "), "x ");
  EXPECT_EQ(TrimRight(" x\r\n"), " x");
  // UpperCase changes ASCII letters only; AnsiUpperCase below changes accented ones too.
  EXPECT_EQ(UpperCase("peña"), "PEñA");
  EXPECT_EQ(AnsiUpperCase("peña ángel"), "PEÑA ÁNGEL");
  EXPECT_EQ(Length("ñandú"), 5);
  EXPECT_EQ(Pos("dú", "ñandú"), 4);
  EXPECT_EQ(Copy("ñandú", 2, 3), "and");
  // A count past the end is cut to what is left, and a start past the end gives an empty text.
  EXPECT_EQ(Copy("ñandú", 4, 100), "dú");
  EXPECT_EQ(Copy("ñandú", 9, 1), "");
  // The width is in characters, so two blanks are added although á already fills two bytes.
  EXPECT_EQ(PadRight("á", 3), "á  ");
  EXPECT_EQ(Length("María Ángeles"), 13);
  EXPECT_EQ(Pos("Á", "María Ángeles"), 7);
  EXPECT_EQ(Pos("ge", "María Ángeles"), 9);
  EXPECT_EQ(Copy("María Ángeles", 4, 4), "ía Á");
  EXPECT_EQ(RightStr("cámara", 5), "ámara");
  EXPECT_EQ(StringReplace("Uno uno UNO", "uno", "dos", rfReplaceAll | rfIgnoreCase), "dos dos dos");
  // Without flags the case must match and only the first match is replaced.
  EXPECT_EQ(StringReplace("Uno uno", "uno", "dos", rfNone), "Uno dos");
  EXPECT_EQ(QuotedStr("It's"), "'It''s'");
  EXPECT_TRUE(SameText("Cod_Empl", "COD_EMPL"));
  // The emoji lies beyond 16 bits and needs a surrogate pair in UTF-16, which must come back as
  // one character.
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("señor 😀")), "señor 😀");
}

TEST(Strings, InvalidUtf8BytesCountAsOneCharacterEach) {
  // A byte that does not start a well-formed sequence is one character; it is never folded and
  // matches only the same byte.
  struct Case {
    // In "caf\xC3 ÁRBOL árbol" the byte \xC3 could start a letter but a blank follows, so it
    // stands alone and must not swallow the blank or hide the two matches after it.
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
  // The two bytes are the start of a three-byte sequence that breaks off; each counts for itself,
  // which with the 'a' makes 3.
  EXPECT_EQ(Length("a\xE2\x82"), 3);
  EXPECT_EQ(RightStr("\x80xy", 2), "xy");
  EXPECT_EQ(Copy("\x80xy", 2, 1), "x");
  EXPECT_EQ(Pos("y", "\xE2\x82xy"), 4);
}

TEST(Strings, EscapeTextKeepsATextOnOneLine) {
  struct Case {
    // A std::string because one row has a zero byte inside: it is built with its length of 5,
    // where a plain literal would end after "nul".
    std::string in;
    // Decides only whether double quotes are escaped. A backslash is doubled either way, so that a
    // real one cannot be taken for the start of an escape.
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

// An item is quoted if it holds a blank, tab, comma or quote, and inner quotes are doubled. A
// single empty item is written as "" to tell it from an empty list, while one between others needs
// no quotes: a,,b.
TEST(StringList, CommaTextBothWays) {
  struct Case {
    std::vector<std::string> items;
    const char* comma;
  } cases[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const auto& c : cases) {
    TStringList sl;
    for (const auto& s : c.items) sl.Add(s);
    EXPECT_EQ(sl.CommaText(), c.comma);
    TStringList back;
    back.SetCommaText(c.comma);
    // Reading the text back must give the same items, so a change to the quoting has to be made in
    // both directions.
    EXPECT_EQ(back.Items(), c.items) << c.comma;
  }
  TStringList blanks;
  blanks.SetCommaText("a b,c");  // unquoted blanks separate items too
  EXPECT_EQ(blanks.Count(), 3);
}

TEST(StringList, TextValuesSortingAndChange) {
  TStringList sl;
  int changes = 0;
  sl.OnChange = [&](TStringList&) { ++changes; };
  sl.SetText("uno\r\ndos\nCOD=5\r\n");
  // One notification for the whole text, not one for each of its three lines.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sl.Count(), 3);
  // Text() ends each line with CR LF, so the lone LF of the input does not come back.
  EXPECT_EQ(sl.Text(), "uno\r\ndos\r\nCOD=5\r\n");
  EXPECT_EQ(sl.Values("cod"), "5");
  // An empty value removes the whole line, not just the part after '='.
  sl.SetValue("COD", "");
  EXPECT_EQ(sl.IndexOfName("COD"), -1);
  EXPECT_EQ(sl.IndexOf("DOS"), 1);
  sl.SetCaseSensitive(true);
  EXPECT_EQ(sl.IndexOf("DOS"), -1);

  TStringList sorted;
  // Sorting and the duplicates rule are set before the first Add, so they act on each item as it
  // comes in.
  sorted.SetSorted(true);
  sorted.SetDuplicates(Duplicates::Ignore);
  // "banana" equals the "Banana" already held when case is ignored, so it is dropped and the first
  // spelling stays.
  for (const char* s : {"pera", "Banana", "manzana", "banana"}) sorted.Add(s);
  EXPECT_EQ(sorted.CommaText(), "Banana,manzana,pera");
  EXPECT_EQ(sorted.IndexOf("PERA"), 2);
  EXPECT_THROW(sorted[7], EListError);
}

TEST(Regex, ReplaceGroupsAndAnchors) {
  EXPECT_EQ(RegexReplace("FROM a , b", R"(\s*,\s*)", ", "), "FROM a, b");
  EXPECT_EQ(RegexReplace("juan perez", R"((\w+) (\w+))", "$2 $1"), "perez juan");
  // The braces end the group number, so the 1 after them is plain text, and $$ writes a single $.
  EXPECT_EQ(RegexReplace("ab", "(a)", "${1}1$$"), "a1$b");
  EXPECT_EQ(RegexReplace("x", "(x)", "$12"), "x2");
  EXPECT_EQ(RegexReplace("uno\ndos\ntres", "^", "> ", roMultiLine), "> uno\n> dos\n> tres");
  // Without roMultiLine, ^ matches only at the start of the text; with it, after each line break
  // as well.
  EXPECT_EQ(RegexReplace("uno\ndos", "^", "> "), "> uno\ndos");
  EXPECT_EQ(RegexReplace("uno\ndos\ntres", "$", ";", roMultiLine), "uno;\ndos;\ntres;");
  EXPECT_EQ(RegexReplace("uno\ndos", "$", ";"), "uno\ndos;");
  EXPECT_EQ(RegexMatches("a1\nb2\nc", R"(\w\d$)", roMultiLine).size(), 2u);
  EXPECT_FALSE(RegexIsMatch("a1\nb", R"(\d$)"));
  EXPECT_EQ(RegexReplace("a\nb", "a.b", "X", roSingleLine), "X");
  // The dot stops at a line break unless roSingleLine is given, so nothing matches and the text
  // returns unchanged.
  EXPECT_EQ(RegexReplace("a\nb", "a.b", "X"), "a\nb");
  EXPECT_TRUE(RegexIsMatch("SELECT x", "^select", roIgnoreCase));
  EXPECT_FALSE(RegexIsMatch("SELECT x", "^select"));
  EXPECT_EQ(RegexReplace("año", "ñ", "n"), "ano");
  auto ms = RegexMatches("a1 b22 c", R"(([a-z])(\d*))");
  ASSERT_EQ(ms.size(), 3u);
  EXPECT_EQ(ms[1].groups[2].value, "22");
  // \d* matched no digits after "c", which leaves an empty group, not a missing one.
  EXPECT_EQ(ms[2].groups[2].value, "");
  EXPECT_EQ(RegexReplace("abc", "x*", "-"), "-a-b-c-");
  EXPECT_THROW(RegexIsMatch("x", "("), Exception);
}

// Negated classes match letters beyond ASCII as they match ASCII ones, in well-formed texts and in
// texts holding a malformed byte.
TEST(Regex, NegatedClassesMatchNonAsciiLetters) {
  // A row puts the letter before or after the matched sign, or replaces it outright, so both edges
  // of a multi-byte character are tested. A malformed byte is copied to the result untouched.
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

TEST(Library, LoadsOnlyFromTheConfiguredDirectory) {
  EXPECT_FALSE(SetLibraryDirectory("relative/dir"));
  // The directory need not exist to be accepted; the loads after it fail instead.
  ASSERT_TRUE(SetLibraryDirectory("/nonexistent-lorvane-dir"));
  EXPECT_EQ(LoadLibrary("libm.so.6"), nullptr);
  EXPECT_EQ(LoadLibrary("../lib/libm.so.6"), nullptr);
  EXPECT_FALSE(LastLibraryError().empty());
  EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);

  // A library of the system, found by its plain name in the configured directory.
  ASSERT_TRUE(SetLibraryDirectory("/lib/x86_64-linux-gnu/"));
  LibraryHandle m = LoadLibrary("libm.so.6");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "cos"), nullptr);
  EXPECT_EQ(GetProcAddress(m, "no_such_entry_point"), nullptr);
  // Loading the same name again gives the handle already held.
  EXPECT_EQ(LoadLibrary("libm.so.6"), m);
}

TEST(Exceptions, WrapAndRethrowKeepsTheClass) {
  try {
    try {
      throw EDatabaseError("sin conexión");
    } catch (Exception& e) {
      e.SetMessage("Error leyendo: " + e.Message());
      // A bare throw passes on the same object, with its class and the new message. "throw e;"
      // would copy it as a plain Exception, and the outer handler for EDatabaseError would not
      // catch it.
      throw;
    }
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Error leyendo: sin conexión");
    EXPECT_EQ(e.ClassName(), "EDatabaseError");
  }
  EXPECT_THROW(Abort(), EAbort);
}
