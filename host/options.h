#pragma once
// The host's options, as the command line gives them, and the exit statuses of a script run.
#include <string>

namespace host {

struct Options {
  std::string db = "lorvane-demo.db";
  bool demo = false;
  bool fresh = false;
  std::string plugins;  // empty: the plugin folder beside the host
  std::string script;   // empty: interactive
  std::string transcript;
  std::string modulePath;  // empty: ZLorvane.ezrq beside the host
};

// Exit statuses of a script run.
enum ExitStatus { kExitOk = 0, kExitExpectationFailed = 1, kExitScriptWrong = 2 };

}  // namespace host
