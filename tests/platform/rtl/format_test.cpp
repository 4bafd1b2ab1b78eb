/*
 * Runs tables of values and texts through the number and date conversions of rtl and compares the
 * results with exact texts. The separators and the date order are settings of the process, so each
 * test holds a SettingsScope while it converts and the earlier settings come back when the scope
 * ends. The writers are checked first, then the readers with the texts they must refuse, then
 * dates and Format. Rows stream their input into the assertion, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/variant.h"
#include "settings_scope.h"

using namespace rtl;

// Halves go away from zero: 12.5 under "0" gives 13. 2.675 is stored slightly below that decimal
// and must still give 2,68. FloatToStr keeps 15 significant digits, which turns 0.1 + 0.2 into
// 0,3. In 999.5 the carry makes a fourth digit, so the thousands separator has to be placed after
// rounding, giving 1.000.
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
      {',', '.', 1e20, nullptr, "1E20"},
      {',', '.', -1.5e-7, nullptr, "-1,5E-7"},
      {'.', ',', 123456789012345678.0, nullptr, "1.23456789012346E17"},
      {',', '.', 0.000123456789, "0.0000000", "0,0001235"},
      {',', '.', 5e-324, "0.00", "0,00"},
  };
  for (const auto& c : cases) {
    // Built anew for each row, because the separators must be in force before either function is
    // called.
    SettingsScope scope(c.decimal, c.thousands);
    std::string got = c.pattern ? FormatFloat(c.pattern, c.value) : FloatToStr(c.value);
    EXPECT_EQ(got, c.expected) << (c.pattern ? c.pattern : "FloatToStr") << " " << c.value;
  }
}

// The digits of a rounded value at every width: short ones and many decimals, around the largest
// whole number of units a double holds exactly, and past it.
TEST(Format, FormatFloatDigitsAtEveryWidth) {
  // A sign survives only if a digit other than zero does: -0.004 gives 0,00 but -0.005 gives
  // -0,01. With '#' alone a zero leaves no text. The widest rows are expected slightly above the
  // value given, as 1e15 written 1000000000000001, so a change in scaling or rounding shows there
  // first.
  SettingsScope scope(',', '.');
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {0.5, "0", "1"},
      {2.5, "#", "3"},
      {0.125, "0.00", "0,13"},
      {-0.004, "0.00", "0,00"},
      {-0.005, "0.00", "-0,01"},
      {123.456, "#.##", "123,46"},
      {0, "#.##", ""},
      {9999999999999.99, "0.00", "10000000000000,00"},
      {99999999999999.9, "0.0", "100000000000000,0"},
      {999999999999999, "0", "1000000000000000"},
      {1e15, "0", "1000000000000001"},
      {12345678901234567.0, "#,##0", "12.345.678.901.234.578"},
      {1e-7, "0.0000000000000000000000", "0,0000001000000000000001"},
      {0.1, "0.0000000000000000000000", "0,1000000000000000888178"},
      {1.0 / 3, "0.00000000000000000000000", "0,33333333333333364789652"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.value;
  // A text longer than a short number's, from its literals, is written the same way.
  const std::string largo(200, 'x');
  // The part after ';' serves negative values and receives the magnitude without a minus sign, so
  // its own parentheses mark the sign. It has no ',' marker, hence 1234,5 without a thousands
  // separator.
  EXPECT_EQ(FormatFloat("'" + largo + "' #,##0.00;'" + largo + "' (0.0)", -1234.5),
            largo + " (1234,5)");
}

TEST(Format, StringToNumberConversions) {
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
    EXPECT_EQ(TryStrToInt(c.text, i), c.integer.has_value()) << "'" << c.text << "'";
    if (c.integer) {
      // Checked only on success; what a refused text leaves in i is not asserted.
      EXPECT_EQ(i, *c.integer) << c.text;
      EXPECT_EQ(StrToInt(c.text), *c.integer) << c.text;
      EXPECT_EQ(StrToInt64(c.text), *c.integer) << c.text;
    } else {
      EXPECT_THROW(StrToInt(c.text), EConvertError) << "'" << c.text << "'";
      EXPECT_THROW(StrToInt64(c.text), EConvertError) << "'" << c.text << "'";
      // 99 is the value of no row, so getting it back proves that the default was used.
      EXPECT_EQ(StrToIntDef(c.text, 99), 99) << "'" << c.text << "'";
    }
    if (c.real) {
      EXPECT_DOUBLE_EQ(StrToFloat(c.text), *c.real) << c.text;
    } else {
      EXPECT_THROW(StrToFloat(c.text), EConvertError) << "'" << c.text << "'";
    }
  }

  // Ranges and the hex forms, which only StrToInt reads.
  struct IntCase {
    const char* text;
    // A value outside 32 bits is refused, not wrapped: $FFFFFFFF does not become -1. A sign is
    // accepted before the hex prefix and refused after it.
    std::optional<int> strToInt;
    // The lowest value has a magnitude one above INT64_MAX, so a reader that builds the positive
    // number first and then negates it would overflow on it.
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
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'--5' is not a valid integer value");
  }
}

TEST(Format, DatesAndFormat) {
  SettingsScope scope(',', '.');
  // A date is a count of days and a time is a fraction of one day, so they join by addition: 45356
  // plus 25689 / 86400 here.
  TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", dt), "05/03/2024");
  EXPECT_EQ(FormatDateTime("yy", dt), "24");
  EXPECT_EQ(FormatDateTime("yyyy", dt), "2024");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", dt), "07:08:09");
  // Short and padded numbers: one-digit parts, milliseconds, a year's last two digits.
  TDateTime early = EncodeDate(2005, 1, 2) + EncodeTime(3, 4, 5, 6);
  // mm is the month and nn the minutes. One letter writes the number unpadded, so 6 milliseconds
  // are 6 under z and 006 under zzz.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd h:n:s z zzz", early), "2005-01-02 3:4:5 6 006");
  EXPECT_EQ(FormatDateTime("d/m/yy", early), "2/1/05");
  // Quoted texts as they are (an open quote runs to the end), letters in either case, and a
  // pattern longer than 64 bytes written as a short one is.
  EXPECT_EQ(FormatDateTime("DD 'de' Mm \"y:s\" YYYY 'hh", early), "02 de 01 y:s 2005 hh");
  const std::string corto = "dd/mm/yyyy hh:nn:ss.zzz ";
  EXPECT_EQ(FormatDateTime(corto + corto + corto + corto, early),
            "02/01/2005 03:04:05.006 02/01/2005 03:04:05.006 02/01/2005 03:04:05.006 "
            "02/01/2005 03:04:05.006 ");
  // Day first, the order of the date format that SettingsScope sets by default.
  EXPECT_DOUBLE_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
  // A day the month lacks is refused, not carried into March.
  EXPECT_THROW(StrToDate("31/02/2024"), EConvertError);
  EXPECT_EQ(Format("%s tiene %d días y %.2f", {Variant("Mayo"), Variant(31), Variant(1.5)}),
            "Mayo tiene 31 días y 1,50");
  EXPECT_THROW(Format("%d", {Variant("x")}), EConvertError);
}
