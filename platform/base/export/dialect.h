#pragma once
// Dialect sections of a statement: "{IF MSSQL} ... {FI}" and "{IF ORA} ... {FI}" (markers in any
// letter case). The sections of the given database kind keep their text; the others are dropped.
#include <string>
#include <string_view>

namespace base {

// Raises rtl::Exception on a section left open or a closing marker without its opening one.
std::string ResolveDialectSections(std::string_view sql, std::string_view driver);

}  // namespace base
