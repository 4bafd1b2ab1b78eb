#pragma once
// TDateTime: days since 30 December 1899 (day 0, the empty date); the fraction is the time of day.
#include <cstdint>
#include <functional>
#include <string>

namespace rtl {

using TDateTime = double;

constexpr TDateTime kEmptyDate = 0.0;

bool IsValidDate(int year, int month, int day);
// Raises EConvertError on an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
TDateTime DateOf(TDateTime dt);  // the date part (time cut)

int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
TDateTime EndOfTheMonth(TDateTime dt);  // the last day of dt's month (date only)
TDateTime IncMonth(TDateTime dt, int months = 1);  // keeps the day, capped at the month's end
TDateTime IncDay(TDateTime dt, int days = 1);
int DaysBetween(TDateTime a, TDateTime b);  // whole days, never negative

// "Now" and "today" go through one injectable clock, so tests can fix them.
using ClockFunction = std::function<TDateTime()>;
void SetClock(ClockFunction clock);  // an empty function restores the system clock
TDateTime Now();
TDateTime Date();  // today, no time
TDateTime SystemNow();

// ISO-8601 texts as the server stores them: "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss".
std::string DateTimeToIso(TDateTime dt);
bool TryIsoToDateTime(const std::string& text, TDateTime& out);

}  // namespace rtl
