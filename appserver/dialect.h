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

// Codes compare as on the original server: letter case and trailing blanks do not count. The
// database keeps to SQLite's built-in means, so that any SQLite tool reads it: every text column
// is declared with the built-in NOCASE collation (DeclareCodeColumns does it for the schema), and
// texts are stored without trailing blanks (the server trims the texts it binds and the literals
// it compares, the builder the seed data).
inline constexpr const char* kCodeCollation = "NOCASE";

// Keeps "{IF MSSQL} ... {FI}" sections and drops "{IF ORA} ... {FI}" ones (markers in either
// letter case, blanks inside the braces allowed).
std::string ResolveDialectMarkers(std::string_view text);

// The whole translation: markers, then TOP n, three-part names, DELETE without FROM,
// CONVERT(type, x), the functions, collations and table hints, and the trailing blanks of
// compared literals. Parameter names come out in upper case, so binding by name ignores letter
// case.
std::string TranslateSql(std::string_view text);

// A schema script with every text column (a type naming CHAR, TEXT or CLOB) of its CREATE TABLE
// and ALTER TABLE ... ADD COLUMN statements declared COLLATE NOCASE, unless the column names a collation of its own; the
// former name of the code collation (CODIGO) becomes NOCASE as well.
std::string DeclareCodeColumns(std::string_view script);

// Registers the functions the translated SQL calls (GETDATE, LEN, YEAR, MONTH, DAY, DATEADD,
// DATEDIFF). GETDATE reads the clock given, the system clock by default. Nothing here is needed
// to read the database: other SQLite tools open it without it.
void RegisterDialect(sqlite3* db, std::function<rtl::TDateTime()> clock = {});

}  // namespace appserver
