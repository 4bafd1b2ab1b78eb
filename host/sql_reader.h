#pragma once
// The host's `sql` command: reads the database file directly, read-only.
#include <string>
#include <vector>

namespace host {

// Runs one SELECT on the file opened read-only; each row as "<col>=<value> | ...", a null as
// `null`. Raises std::runtime_error when the statement would change anything or fails.
std::vector<std::string> ReadOnlyQuery(const std::string& dbFile, const std::string& select);

}  // namespace host
