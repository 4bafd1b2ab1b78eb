#pragma once
// Date and fixed-width text arithmetic of the general service. Payroll counts days inclusively:
// a period from the 1st to the 30th of a month is 30 days.
#include <string>
#include <string_view>

#include "rtl/datetime.h"

namespace base {

// Days from `from` to `to`, both included.
//  "C": commercial calendar of 30-day months. A 31st is not counted (a period ending on it ends on
//       the 30th, one starting on it starts on the next 1st), and an end date on the last day of
//       February counts as its 30th, so that a whole month is always 30 days.
//  anything else ("A"): actual calendar days.
// A period that ends before it starts gives 0 or a negative count (callers decide).
int DaysBetweenCalendar(rtl::TDateTime from, rtl::TDateTime to, std::string_view calendar);

// quantity months ("M") or days ("D") added to date. Months keep the day, capped at the month's
// end. For days, `skip31` adds one more day: the caller is counting in 30-day months and the
// addition passes over a 31st that must not count. Any other unit leaves the date as it is.
rtl::TDateTime AddToDate(int quantity, std::string_view unit, rtl::TDateTime date, bool skip31);

rtl::TDateTime LastDayOfMonth(rtl::TDateTime date);

// Brings text to exactly width characters (code points).
//  fillSide: "I" fills on the left, "D" (or anything else) on the right;
//  fill: the fill character (its first character; blank when empty);
//  cutSide: for a longer text, "I" drops characters on the left (keeps the end), "D" (or anything
//  else) on the right (keeps the start).
std::string FixedWidth(int width, std::string_view text, std::string_view fillSide,
                       std::string_view fill, std::string_view cutSide);

}  // namespace base
