/*
 * Counts the days of a payroll period, shifts dates and brings text to a fixed width; each result
 * depends only on the arguments and nothing is kept between calls.
 */
#include "base/general/calendar.h"

#include <cmath>

#include "rtl/strings.h"

namespace base {

namespace {

bool IsLastDayOfFebruary(int year, int month, int day) {
  return month == 2 && day == rtl::DaysInAMonth(year, 2);
}

}  // namespace

int DaysBetweenCalendar(rtl::TDateTime from, rtl::TDateTime to, std::string_view calendar) {
  // Dropping the time of day first makes the difference a whole number of days.
  from = std::floor(from);
  to = std::floor(to);
  if (calendar != "C") return static_cast<int>(to - from) + 1;
  int y1, m1, d1, y2, m2, d2;
  rtl::DecodeDate(from, y1, m1, d1);
  rtl::DecodeDate(to, y2, m2, d2);
  // Only the end day is moved to 30. From 1 to 28 February 2023 gives 30 - 1 + 1 = 30 days. A
  // start on the 31st keeps its 31, which takes one day off: 31 January to 28 February 2023 is 30
  // + (30 - 31) + 1 = 30.
  if (d2 > 30 || IsLastDayOfFebruary(y2, m2, d2)) d2 = 30;
  return (y2 - y1) * 360 + (m2 - m1) * 30 + (d2 - d1) + 1;
}

rtl::TDateTime AddToDate(int quantity, std::string_view unit, rtl::TDateTime date, bool skip31) {
  if (unit == "M" || unit == "m") return rtl::IncMonth(date, quantity);
  if (unit == "D" || unit == "d") return rtl::IncDay(date, quantity + (skip31 ? 1 : 0));
  return date;
}

rtl::TDateTime LastDayOfMonth(rtl::TDateTime date) { return rtl::EndOfTheMonth(date); }

std::string FixedWidth(int width, std::string_view text, std::string_view fillSide,
                       std::string_view fill, std::string_view cutSide) {
  if (width <= 0) return {};
  const int length = rtl::Length(text);
  if (length > width) {
    return cutSide == "I" ? rtl::RightStr(text, width) : rtl::LeftStr(text, width);
  }
  std::u32string fillChars = rtl::Utf8ToUtf32(fill);
  // The fill is decoded to code points first, so an accented fill character is used whole.
  const char32_t pad = fillChars.empty() ? U' ' : fillChars[0];
  const std::string padding = rtl::StringOfChar(pad, width - length);
  return fillSide == "I" ? padding + std::string(text) : std::string(text) + padding;
}

}  // namespace base
