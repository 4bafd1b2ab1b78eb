#pragma once
// A block of a test that runs under other format settings.
#include <string>

#include "rtl/format.h"

namespace rtl {

// Runs a block with the given separators and restores the process' settings after it.
class SettingsScope {
 public:
  SettingsScope(char decimal, char thousands, const std::string& dateFormat = "dd/mm/yyyy")
      : saved_(GetFormatSettings()) {
    FormatSettings fs = saved_;
    fs.DecimalSeparator = decimal;
    fs.ThousandSeparator = thousands;
    fs.ShortDateFormat = dateFormat;
    SetFormatSettings(fs);
  }
  ~SettingsScope() { SetFormatSettings(saved_); }

 private:
  FormatSettings saved_;
};

}  // namespace rtl
