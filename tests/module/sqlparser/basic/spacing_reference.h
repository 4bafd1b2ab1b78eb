// The normaliser's spacing stage written as its regular expressions, one after the other: what the
// hand-written stage is checked against.
#pragma once

#include <string>
#include <utility>

#include "rtl/regex.h"

inline std::string ReferenceSpacing(std::string r) {
  static const std::pair<const char*, const char*> kSteps[] = {
      {"(\\s+)(\\,)", "$2"},
      {"(\\,)\\h{2,}(\\S)", "$1 $2"},
      {"(\\,)(\\S)", "$1 $2"},
      {"(\\=)(\\S)", "$1 $2"},
      {"(\\S)(\\=)", "$1 $2"},
      {"(\\<\\>)(\\S)", "$1 $2"},
      {"(\\S)(\\<\\>)", "$1 $2"},
      {"(\\S)(\\{)", "$1 $2"},
      {"(\\})(\\S)", "$1 $2"},
      {"(\\()\\s", "$1"},
      {"\\s(\\))", "$1"},
      {"(\\))(\\S)", "$1 $2"},
      {"(\\w+)\\s*(\\.)\\s*(\\w+)", "$1$2$3"},
  };
  for (const auto& [pattern, replacement] : kSteps)
    r = rtl::RegexReplace(r, pattern, replacement, rtl::roIgnoreCase | rtl::roMultiLine);
  return r;
}
