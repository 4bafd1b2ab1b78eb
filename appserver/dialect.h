#pragma once
// The dialect unit: the module speaks to the server as "MSSQL"; SQLite runs what it sends once
// this unit has resolved the dialect markers and rewritten what SQLite lacks. Every rewrite is a
// row of the tested table in tests/appserver.
#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>

#include "rtl/datetime.h"

namespace appserver {

// The collation of code columns: letter case and trailing blanks do not count, as on the
// original server. The schema declares it on every text column.
inline constexpr const char* kCodeCollation = "CODIGO";

// Keeps "{IF MSSQL} ... {FI}" sections and drops "{IF ORA} ... {FI}" ones (markers in either
// letter case, blanks inside the braces allowed).
std::string ResolveDialectMarkers(std::string_view text);

// The whole translation: markers, then TOP n, three-part names, DELETE without FROM,
// CONVERT(type, x), the functions, collations and table hints. Parameter names come out in
// upper case, so binding by name ignores letter case.
std::string TranslateSql(std::string_view text);

// Registers the code collation and the functions the translated SQL calls (GETDATE, LEN, YEAR,
// MONTH, DAY, DATEADD, DATEDIFF). GETDATE reads the clock given, the system clock by default.
void RegisterDialect(sqlite3* db, std::function<rtl::TDateTime()> clock = {});

// Compares two texts as the code collation does (<0, 0, >0).
int CompareCodes(std::string_view a, std::string_view b);

}  // namespace appserver
