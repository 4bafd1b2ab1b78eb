/*
 * Filters a statement in one pass from left to right, copying text while the current section
 * matches the driver and dropping it otherwise. Sections cannot nest: a second opening marker
 * raises. Other braces count as ordinary text.
 */
#include "base/export/dialect.h"

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace base {

std::string ResolveDialectSections(std::string_view sql, std::string_view driver) {
  std::string out;
  out.reserve(sql.size());
  bool inSection = false, keep = true;
  size_t i = 0;
  while (i < sql.size()) {
    if (sql[i] == '\'') {  // a quoted text is copied as it is
      size_t j = i + 1;
      // A doubled quote is stepped over as a pair, so 'it''s {FI}' is one literal and its marker
      // has no effect.
      while (j < sql.size() && !(sql[j] == '\'' && (j + 1 >= sql.size() || sql[j + 1] != '\''))) {
        j += sql[j] == '\'' ? 2 : 1;
      }
      j = std::min(j + 1, sql.size());
      if (keep) out.append(sql.substr(i, j - i));
      i = j;
      continue;
    }
    if (sql[i] == '{') {
      const size_t close = sql.find('}', i);
      if (close != std::string_view::npos) {
        const std::string marker = rtl::UpperCase(rtl::Trim(sql.substr(i + 1, close - i - 1)));
        if (marker.rfind("IF ", 0) == 0) {
          if (inSection) throw rtl::Exception("Sección de dialecto sin cerrar: " + marker);
          inSection = true;
          // The marker is upper-cased by now, so the comparison ignores case.
          keep = rtl::SameText(rtl::Trim(marker.substr(3)), driver);
          i = close + 1;
          continue;
        }
        if (marker == "FI") {
          if (!inSection) throw rtl::Exception("Fin de sección de dialecto sin inicio");
          inSection = false;
          keep = true;
          i = close + 1;
          continue;
        }
      }
    }
    if (keep) out += sql[i];
    ++i;
  }
  if (inSection) throw rtl::Exception("Sección de dialecto sin cerrar");
  return out;
}

}  // namespace base
