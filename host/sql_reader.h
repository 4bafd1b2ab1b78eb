#pragma once
// The host's `sql` command: reads the database file directly, read-only.
#include <string>
#include <vector>

namespace host {

// Runs one SELECT on the file opened read-only; each row as "<col>=<value> | ...", a null as
// `null`. Columns that hold a password, a hash or a salt (by name) read as null wherever they
// appear, and a result column so named prints "***". Raises std::runtime_error when the statement
// would change anything or fails.
std::vector<std::string> ReadOnlyQuery(const std::string& dbFile, const std::string& select);

}  // namespace host
