// lorvane-sql <command> [arguments]: dispatches to the command table of commands.h.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

namespace sqltool {

const std::vector<Command>& Commands() {
  // New commands join here, with their run function declared in commands.h.
  static const std::vector<Command> commands = {
      {"normalize", "[FILE]", RunNormalize},
      {"tokens", "[--raw] [FILE]", RunTokens},
      // The statement analyser and the table dictionary.
      {"tables", "[FILE]", RunTables},
      {"describe", "--db DBFILE --company N [FILE]", RunDescribe},
      {"dictionary", "--db DBFILE [--server] TABLE...", RunDictionary},
  };
  return commands;
}

}  // namespace sqltool

namespace {

void Usage(std::ostream& err) {
  err << "usage:\n";
  for (const auto& c : sqltool::Commands())
    err << "  lorvane-sql " << c.name << ' ' << c.usage << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc < 2) {
    Usage(std::cerr);
    return sqltool::kExitUsage;
  }
  const std::string name = argv[1];
  for (const auto& c : sqltool::Commands()) {
    if (name != c.name) continue;
    sqltool::CommandContext ctx{std::vector<std::string>(argv + 2, argv + argc), std::cin,
                                std::cout, std::cerr};
    int rc = c.run(ctx);
    std::cout.flush();
    return rc;
  }
  std::cerr << "lorvane-sql: unknown command: " << name << '\n';
  Usage(std::cerr);
  return sqltool::kExitUsage;
}
