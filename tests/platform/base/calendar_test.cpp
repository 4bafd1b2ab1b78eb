#include "base/general/calendar.h"

#include <gtest/gtest.h>

#include "rtl/datetime.h"

namespace {

using rtl::EncodeDate;

struct DaysCase {
  int y1, m1, d1, y2, m2, d2;
  const char* calendar;
  int expected;
};

TEST(DaysBetweenCalendar, CountsBothEndsUnderEachCalendar) {
  const DaysCase cases[] = {
      // 30-day months: every whole month is 30 days, whatever its length
      {2023, 1, 1, 2023, 1, 31, "C", 30},
      {2023, 1, 1, 2023, 1, 30, "C", 30},
      {2023, 2, 1, 2023, 2, 28, "C", 30},  // February of a common year
      {2024, 2, 1, 2024, 2, 29, "C", 30},  // of a leap year
      {2024, 2, 1, 2024, 2, 28, "C", 28},  // the 28th is not February's end in a leap year
      {2023, 1, 1, 2023, 12, 31, "C", 360},
      {2023, 1, 1, 2023, 4, 30, "C", 120},  // four months exactly
      {2023, 1, 1, 2023, 5, 1, "C", 121},
      {2023, 1, 31, 2023, 2, 1, "C", 1},  // the 31st does not count
      {2023, 1, 31, 2023, 1, 31, "C", 0},
      {2023, 1, 30, 2023, 2, 1, "C", 2},
      {2023, 3, 15, 2023, 3, 15, "C", 1},
      {2022, 12, 1, 2023, 2, 28, "C", 90},  // across the year end
      {2023, 3, 10, 2023, 3, 9, "C", 0},    // ends the day before it starts
      {2023, 3, 10, 2023, 3, 1, "C", -8},
      // actual days
      {2023, 1, 1, 2023, 1, 31, "A", 31},
      {2023, 2, 1, 2023, 2, 28, "A", 28},
      {2024, 2, 1, 2024, 2, 29, "A", 29},
      {2023, 1, 1, 2023, 12, 31, "A", 365},
      {2024, 1, 1, 2024, 12, 31, "A", 366},
      {2023, 3, 10, 2023, 3, 9, "A", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y1 << "-" << c.m1 << "-" << c.d1 << " .. " << c.y2 << "-"
                                    << c.m2 << "-" << c.d2 << " " << c.calendar);
    EXPECT_EQ(base::DaysBetweenCalendar(EncodeDate(c.y1, c.m1, c.d1), EncodeDate(c.y2, c.m2, c.d2),
                                        c.calendar),
              c.expected);
  }
}

TEST(DaysBetweenCalendar, IgnoresTheTimeOfDay) {
  const double from = EncodeDate(2023, 5, 1) + 0.75;
  const double to = EncodeDate(2023, 5, 10) + 0.25;
  EXPECT_EQ(base::DaysBetweenCalendar(from, to, "A"), 10);
  EXPECT_EQ(base::DaysBetweenCalendar(from, to, "C"), 10);
}

struct AddCase {
  int quantity;
  const char* unit;
  int y, m, d;
  bool skip31;
  int ey, em, ed;
};

TEST(AddToDate, MonthsAndDays) {
  const AddCase cases[] = {
      {1, "M", 2023, 1, 15, false, 2023, 2, 15},
      {1, "M", 2023, 1, 31, false, 2023, 2, 28},  // capped at the month's end
      {1, "M", 2024, 1, 31, false, 2024, 2, 29},
      {12, "M", 2023, 2, 28, false, 2024, 2, 28},
      {-1, "M", 2023, 3, 31, false, 2023, 2, 28},
      {0, "M", 2023, 3, 31, true, 2023, 3, 31},  // the flag means nothing for months
      {15, "D", 2023, 1, 30, false, 2023, 2, 14},
      {15, "D", 2023, 1, 30, true, 2023, 2, 15},  // the 31st passed over does not count
      {1, "D", 2024, 2, 28, false, 2024, 2, 29},
      {1, "D", 2023, 2, 28, false, 2023, 3, 1},
      {-1, "D", 2023, 3, 1, false, 2023, 2, 28},
      {5, "X", 2023, 3, 1, false, 2023, 3, 1},  // unknown unit: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quantity << c.unit << " " << c.y << "-" << c.m << "-"
                                    << c.d << (c.skip31 ? " skip31" : ""));
    EXPECT_EQ(base::AddToDate(c.quantity, c.unit, EncodeDate(c.y, c.m, c.d), c.skip31),
              EncodeDate(c.ey, c.em, c.ed));
  }
}

TEST(AddToDate, ThirtyDayAdditionMatchesTheThirtyDayCount) {
  // Adding n-1 days under 30-day months and counting back gives n, as the payroll rules expect:
  // 1 January + 45 days (1 month, 15 days with the 31st skipped) ends on 15 February.
  const double start = EncodeDate(2023, 1, 1);
  const double monthLater = base::AddToDate(1, "M", EncodeDate(2022, 12, 30), false);
  const double end = base::AddToDate(15, "D", monthLater, true);
  EXPECT_EQ(end, EncodeDate(2023, 2, 15));
  EXPECT_EQ(base::DaysBetweenCalendar(start, end, "C"), 45);
}

TEST(LastDayOfMonth, MonthEnds) {
  EXPECT_EQ(base::LastDayOfMonth(EncodeDate(2023, 2, 10)), EncodeDate(2023, 2, 28));
  EXPECT_EQ(base::LastDayOfMonth(EncodeDate(2024, 2, 1)), EncodeDate(2024, 2, 29));
  EXPECT_EQ(base::LastDayOfMonth(EncodeDate(2023, 4, 30)), EncodeDate(2023, 4, 30));
  EXPECT_EQ(base::LastDayOfMonth(EncodeDate(2023, 12, 31) + 0.5), EncodeDate(2023, 12, 31));
  EXPECT_EQ(base::LastDayOfMonth(EncodeDate(1900, 2, 3)), EncodeDate(1900, 2, 28));
}

struct WidthCase {
  int width;
  const char* text;
  const char* fillSide;
  const char* fill;
  const char* cutSide;
  const char* expected;
};

TEST(FixedWidth, FillsAndCuts) {
  const WidthCase cases[] = {
      {3, "7", "I", "0", "D", "007"},  // company identifier
      {2, "5", "D", "0", "D", "50"},
      {3, "12", "D", " ", "D", "12 "},
      {3, "123", "I", "0", "D", "123"},
      {3, "12345", "I", "0", "D", "123"},  // too long: the end is cut
      {3, "12345", "I", "0", "I", "345"},  // or the start
      {4, "ñu", "I", "*", "D", "**ñu"},    // characters, not bytes
      {3, "año", "I", "0", "D", "año"},
      {2, "", "I", "0", "D", "00"},
      {3, "x", "I", "", "D", "  x"},  // no fill given: blanks
      {0, "abc", "I", "0", "D", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " '" << c.text << "' " << c.fillSide << c.fill << c.cutSide);
    EXPECT_EQ(base::FixedWidth(c.width, c.text, c.fillSide, c.fill, c.cutSide), c.expected);
  }
}

}  // namespace
