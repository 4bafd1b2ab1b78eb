#pragma once
// The commands of lorvane-sql. Each command reads its arguments (the command name removed), does
// its work and returns the exit status: 0 done, 1 the text could not be parsed (message on the
// error stream), 2 usage.
#include <iosfwd>
#include <string>
#include <vector>

namespace sqltool {

constexpr int kExitOk = 0;
constexpr int kExitParseError = 1;
constexpr int kExitUsage = 2;

struct CommandContext {
  std::vector<std::string> args;  // after the command name
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

using CommandFn = int (*)(CommandContext& ctx);

struct Command {
  const char* name;
  const char* usage;  // the arguments, as the usage text shows them
  CommandFn run;
};

// The command table, in the order the usage text lists it.
const std::vector<Command>& Commands();

// Reads the SQL text from the file named by path, or from in when path is empty: byte for byte.
// Returns false (and writes why to err) when the file cannot be read.
bool ReadSqlText(const std::string& path, std::istream& in, std::ostream& err, std::string& text);

// Token text escaped for one line: \r, \n, \t and \\.
std::string EscapeTokenText(const std::string& text);

int RunNormalize(CommandContext& ctx);
int RunTokens(CommandContext& ctx);
// The statement analyser's and the table dictionary's commands.
int RunTables(CommandContext& ctx);
int RunDescribe(CommandContext& ctx);
int RunDictionary(CommandContext& ctx);

}  // namespace sqltool
