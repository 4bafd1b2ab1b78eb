// LORVANE_FORMAT: what it may say, and what is refused instead of shown on every date.
#include <gtest/gtest.h>

#include "rtl/format.h"

namespace {

TEST(FormatSettingsText, UsableValuesChangeTheDefaultsAndOthersAreRefused) {
  struct Case {
    const char* text;
    bool usable;
    const char* date;  // the short date format that results (usable texts)
    char dateSeparator;
    char decimal;
    char thousands;
  } cases[] = {
      {"", true, "dd/mm/yyyy", '/', ',', '.'},
      {"date=mm/dd/yyyy;decimal=.;thousands=,", true, "mm/dd/yyyy", '/', '.', ','},
      {" date=yyyy-mm-dd ; ", true, "yyyy-mm-dd", '-', ',', '.'},
      {"date=d.m.yy", true, "d.m.yy", '.', ',', '.'},
      {"date=foo", false},
      {"date=dd/mm", false},
      {"date=dd/mm/yyy", false},
      {"date=dd/dd/yyyy", false},
      {"date=dd/mm-yyyy", false},
      {"date=", false},
      {"decimal=ab", false},
      {"decimal=5", false},
      {"decimal=.", false},  // the same as the default thousands separator
      {"datum=dd/mm/yyyy", false},
      {"date", false},
  };
  for (const Case& c : cases) {
    rtl::FormatSettings fs;
    fs.ShortDateFormat = "untouched";
    std::string error;
    EXPECT_EQ(rtl::ParseFormatSettings(c.text, fs, error), c.usable) << c.text;
    if (!c.usable) {
      EXPECT_FALSE(error.empty()) << c.text;
      EXPECT_EQ(fs.ShortDateFormat, "untouched") << c.text;
      continue;
    }
    EXPECT_EQ(fs.ShortDateFormat, c.date) << c.text;
    EXPECT_EQ(fs.DateSeparator, c.dateSeparator) << c.text;
    EXPECT_EQ(fs.DecimalSeparator, c.decimal) << c.text;
    EXPECT_EQ(fs.ThousandSeparator, c.thousands) << c.text;
  }
}

}  // namespace
