// The image tool's stand-in. Its command line: company, image key, program code, "Z", module
// prefix, user and password. The call is recorded with the password left out; a command line
// of another length is refused.
#include <string>
#include <vector>

#include "llamadas.h"

int main(int argc, char** argv) {
  constexpr int kArgumentos = 7;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(i == kArgumentos ? outside::kSecreto : argv[i]);
  outside::Registrar("zGnImage", "main", args);
  return argc == kArgumentos + 1 ? 0 : 2;
}
