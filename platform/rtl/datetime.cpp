/*
 * Converts between day-count doubles and calendar fields, with integer arithmetic for the date and
 * milliseconds for the time of day. TryEncodeDate and DecodeDate are the two directions, and the
 * month, weekday and ISO functions build on them or on the same day number. An impossible date
 * makes TryEncodeDate return false and EncodeDate throw, while DecodeDate gives three zeros for a
 * day before year 1. The injectable clock is the one piece of shared state; Now reads it under a
 * mutex, and Date goes through Now.
 */
#include "rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "rtl/exceptions.h"

namespace rtl {
namespace {

// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr int64_t kDelta = 693594;

// The first index is 1 for a leap year; column 0 is a filler so that months 1 to 12 index the
// table directly.
const int kDaysInMonth[2][13] = {{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                 {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}
// Callers hold ClockMutex while they use the returned reference.
ClockFunction& ClockSlot() {
  static ClockFunction clock;
  return clock;
}

// -1.25 belongs to day -1, and DecodeTime reads its time as 0.25, that is 06:00.
int64_t DayNumber(TDateTime dt) {
  // The day of a date-time: the integral part, towards minus infinity for the time of negative
  // dates as the platform does (dates before 1899 keep their time as a positive fraction).
  return static_cast<int64_t>(std::trunc(dt));
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return kDaysInMonth[IsLeapYear(year) ? 1 : 0][month];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInAMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (!IsValidDate(year, month, day)) return false;
  int64_t d = day;
  const bool leap = IsLeapYear(year);
  for (int m = 1; m < month; ++m) d += kDaysInMonth[leap ? 1 : 0][m];
  const int64_t y = year - 1;
  // The full years before this one add their days and leap days, then kDelta moves the origin. For
  // 1900-01-01, d is 1 and y is 1899: 1 + 693135 + 474 - 18 + 4 - 693594 = 2.
  d += y * 365 + y / 4 - y / 100 + y / 400 - kDelta;
  out = static_cast<TDateTime>(d);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime out;
  if (!TryEncodeDate(year, month, day, out)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Invalid date: %04d-%02d-%02d", year, month, day);
    throw EConvertError(buf);
  }
  return out;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999)
    throw EConvertError("Invalid time");
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t t = DayNumber(dt) + kDelta - 1;  // days since 0001-01-01 (0-based)
  if (t < 0) {
    year = month = day = 0;
    return;
  }
  // 400-year cycles of 146097 days.
  int64_t y = 1;
  y += (t / 146097) * 400;
  t %= 146097;
  int64_t c = t / 36524;
  // The last century of a cycle is one day longer, so its last day divides to 4. For 2000-12-31, t
  // is 146096 and 146096 / 36524 = 4; without the cap the result would be 2001-01-01.
  if (c == 4) c = 3;
  y += c * 100;
  t -= c * 36524;
  y += (t / 1461) * 4;
  t %= 1461;
  int64_t yy = t / 365;
  // Likewise on day 366 of a leap year, where t is 1460 and 1460 / 365 = 4.
  if (yy == 4) yy = 3;
  y += yy;
  t -= yy * 365;
  const bool leap = IsLeapYear(static_cast<int>(y));
  int m = 1;
  while (t >= kDaysInMonth[leap ? 1 : 0][m]) {
    t -= kDaysInMonth[leap ? 1 : 0][m];
    ++m;
  }
  year = static_cast<int>(y);
  month = m;
  day = static_cast<int>(t) + 1;
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
  double frac = std::fabs(dt - std::trunc(dt));
  int64_t ms = static_cast<int64_t>(std::llround(frac * 86400000.0));
  // A time within half a millisecond of midnight rounds to 24:00. It is held at 23:59:59.999,
  // because DecodeDate works apart from this and would not move to the next day.
  if (ms >= 86400000) ms = 86399999;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }

int YearOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}
int MonthOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}
int DayOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}
int DayOfWeek(TDateTime dt) {
  // Day 0 (30 December 1899) was a Saturday.
  int64_t n = DayNumber(dt);
  // Adding 7 lifts the negative remainder C++ gives for early days: day 0 gives -1, then 6, and 7
  // is returned for Saturday.
  int r = static_cast<int>(((n - 1) % 7 + 7) % 7);  // 0 = Sunday
  return r + 1;
}

TDateTime EndOfTheMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return EncodeDate(y, m, DaysInAMonth(y, m));
}

TDateTime IncMonth(TDateTime dt, int months) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // Months count from 0 here so that the division carries into the year. 31 January 2023 plus one
  // month gives year 2023, month 2, and the day drops to 28.
  int total = y * 12 + (m - 1) + months;
  int ny = total / 12;
  int nm = total % 12 + 1;
  int nd = d;
  if (nd > DaysInAMonth(ny, nm)) nd = DaysInAMonth(ny, nm);
  TDateTime frac = dt - std::trunc(dt);
  return EncodeDate(ny, nm, nd) + frac;
}

TDateTime IncDay(TDateTime dt, int days) { return dt + days; }

int DaysBetween(TDateTime a, TDateTime b) {
  // Whole days only: a fraction of a day does not count, as the platform does it.
  double diff = std::fabs(a - b);
  // The tolerance, under a tenth of a millisecond, keeps a difference stored as 2.9999999999 from
  // being cut to 2.
  return static_cast<int>(std::trunc(diff + 1e-9));
}

TDateTime SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

void SetClock(ClockFunction clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  ClockSlot() = std::move(clock);
}

TDateTime Now() {
  ClockFunction clock;
  {
    // The clock is copied out and called after the lock is released, so a clock that calls
    // SetClock does not lock the same mutex twice.
    std::lock_guard<std::mutex> lock(ClockMutex());
    clock = ClockSlot();
  }
  return clock ? clock() : SystemNow();
}

TDateTime Date() { return std::trunc(Now()); }

std::string DateTimeToIso(TDateTime dt) {
  int y, m, d, h, n, s, ms;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);
  char buf[32];
  // A time of a few milliseconds past midnight still takes the long form and prints 00:00:00.
  if (h == 0 && n == 0 && s == 0 && ms == 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
  return buf;
}

bool TryIsoToDateTime(const std::string& text, TDateTime& out) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  double fs = 0;
  const char* p = text.c_str();
  int consumed = 0;
  if (std::sscanf(p, "%4d-%2d-%2d%n", &y, &m, &d, &consumed) != 3) return false;
  TDateTime date;
  if (!TryEncodeDate(y, m, d, date)) return false;
  p += consumed;
  if (*p == 'T' || *p == ' ') {
    ++p;
    int c2 = 0;
    if (std::sscanf(p, "%2d:%2d%n", &h, &n, &c2) != 2) return false;
    p += c2;
    if (*p == ':') {
      ++p;
      int c3 = 0;
      if (std::sscanf(p, "%lf%n", &fs, &c3) != 1) return false;
      p += c3;
      s = static_cast<int>(fs);
    }
  }
  while (*p == ' ') ++p;
  if (*p != '\0') return false;
  if (h > 23 || n > 59 || s > 59) return false;
  int msec = static_cast<int>(std::llround((fs - s) * 1000.0));
  // Seconds of 59.9996 leave 999.6 ms, which rounds to 1000, a value EncodeTime throws on.
  if (msec > 999) msec = 999;
  out = date + EncodeTime(h, n, s, msec);
  return true;
}

}  // namespace rtl
