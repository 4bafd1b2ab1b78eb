/*
 * Checks the date functions, where a date is a number of days counted from 30/12/1899 and the time
 * of day is its fraction. Conversions in both directions come first, then steps by month, the
 * replaceable clock and ISO texts. The clock is shared by the whole process, so the test that sets
 * it also has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"

using namespace rtl;

// 1 March 1900 is 61 because that February has 28 days: 2 + 31 + 28. Dates before the base day are
// negative.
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
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
}

// A step by months keeps the day and cuts it to the length of the target month: 31 January 2024
// plus one month is 29 February. Steps may cross years in both directions.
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
  // The order of the two dates does not matter, so the result is never negative.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
  // 29.75 days apart counts as 29: only whole days are counted.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1) + 0.75), 29);
  EXPECT_EQ(DaysBetween(kEmptyDate, EncodeDate(1900, 1, 1)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 27)), 1);  // a Sunday
}

TEST(DateTime, InjectableClock) {
  SetClock([] { return EncodeDate(2026, 5, 4) + EncodeTime(13, 30, 0); });
  EXPECT_DOUBLE_EQ(Date(), EncodeDate(2026, 5, 4));
  EXPECT_EQ(FormatDateTime("hh:nn:ss", Now()), "13:30:00");
  // Setting no function returns to the system clock; without this, later tests would still see
  // 2026.
  SetClock(nullptr);
  EXPECT_GT(Date(), EncodeDate(2020, 1, 1));
}

TEST(DateTime, IsoTexts) {
  TDateTime dt;
  ASSERT_TRUE(TryIsoToDateTime("2024-02-29", dt));
  EXPECT_DOUBLE_EQ(dt, EncodeDate(2024, 2, 29));
  ASSERT_TRUE(TryIsoToDateTime("2024-02-29 08:15:30", dt));
  EXPECT_EQ(DateTimeToIso(dt), "2024-02-29 08:15:30");
  EXPECT_FALSE(TryIsoToDateTime("2023-02-29", dt));
  EXPECT_FALSE(TryIsoToDateTime("29/02/2024", dt));
}
