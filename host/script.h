#pragma once
// The host's script language: one command a line, arguments separated by blanks, double quotes
// group an argument that holds blanks (inside them \" stands for a quote and \\ for a backslash),
// lines starting with # are comments.
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  std::string text;               // the line as written (without its line end)
  std::string name;               // the command
  std::vector<std::string> args;  // its arguments, quotes removed
  bool empty = true;              // blank or comment line
  std::string usage;              // the command's usage line, set when the command is run
};

// Raises ScriptError on an unterminated quote.
CommandLine ParseCommandLine(const std::string& line);

// The line as the transcript echoes it: the value of every password=... argument stands as ***
// (also in a line that does not parse).
std::string MaskPasswords(const std::string& line);

// key=value arguments of `load`; raises ScriptError on an argument without '='.
std::vector<std::pair<std::string, std::string>> KeyValues(const std::vector<std::string>& args);

}  // namespace host
