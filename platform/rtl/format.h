#pragma once
// Format settings for the process and the conversions that follow them.
#include <cstdint>
#include <string>
#include <vector>

#include "rtl/datetime.h"

namespace rtl {

class Variant;

struct FormatSettings {
  char DateSeparator = '/';
  std::string ShortDateFormat = "dd/mm/yyyy";
  char TimeSeparator = ':';
  std::string LongTimeFormat = "hh:nn:ss";
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  std::string CurrencyString = "$";
};

// The process' settings. The environment variable LORVANE_FORMAT (keys separated by ';', e.g.
// "date=mm/dd/yyyy;decimal=.;thousands=,") changes the defaults once at start-up.
// An unusable value leaves every default in place (the host refuses it at start).
FormatSettings& GetFormatSettings();
// Reads a LORVANE_FORMAT text into out (the defaults, changed by its items); false, with the
// reason and out untouched, when an item is unknown or unusable (a date format without day,
// month and year, a separator that is a letter or digit, equal separators).
bool ParseFormatSettings(const std::string& text, FormatSettings& out, std::string& error);
void SetFormatSettings(const FormatSettings& fs);

std::string IntToStr(int64_t value);
int StrToInt(const std::string& text);  // raises EConvertError "'x' is not a valid integer value"
int StrToIntDef(const std::string& text, int def);
bool TryStrToInt(const std::string& text, int& out);
int64_t StrToInt64(const std::string& text);
double StrToFloat(const std::string& text);  // decimal separator of the settings; raises EConvertError
double StrToFloatDef(const std::string& text, double def);
bool TryStrToFloat(const std::string& text, double& out);
bool TryStrToFloat(const std::string& text, double& out, char decimalSeparator);
std::string FloatToStr(double value);  // shortest form: 41 gives "41", 0.5 gives "0,5"
// Patterns as the platform reads them: '0' digit, '#' optional digit, ',' thousands marker,
// '.' decimal point; other characters are copied. Output uses the settings' separators.
std::string FormatFloat(const std::string& pattern, double value);
// Date formats: d dd m mm yy yyyy h hh n nn s ss, '/' the date separator, ':' the time separator,
// text in quotes copied.
std::string FormatDateTime(const std::string& pattern, TDateTime dt);
std::string DateToStr(TDateTime dt);  // ShortDateFormat
std::string DateTimeToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
TDateTime StrToDate(const std::string& text);  // by ShortDateFormat's order; raises EConvertError
bool TryStrToDate(const std::string& text, TDateTime& out);
TDateTime StrToDateTime(const std::string& text);
bool TryStrToDateTime(const std::string& text, TDateTime& out);

// Format with %s, %d, %f, %g, %.nf, %%: the argument is converted as the specifier asks.
std::string Format(const std::string& pattern, const std::vector<Variant>& args);

}  // namespace rtl
