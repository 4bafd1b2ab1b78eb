#pragma once
// A host command is one row: its name, its usage line (which is also what its usage error says),
// the help line `help <command>` prints, and what it does. Each part of the host gives the rows of
// its commands and the session merges them into one table, so adding a command is adding a row.
#include <functional>
#include <string>
#include <vector>

#include "script.h"

namespace host {

struct HostCommand {
  std::string name;
  std::string usage;
  std::string help;
  std::function<void(const CommandLine&)> run;  // empty: not available yet
};

using CommandRows = std::vector<HostCommand>;

// The script error of a command called with the wrong arguments: "usage: <its usage line>".
ScriptError UsageError(const CommandLine& c);

}  // namespace host
