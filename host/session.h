#pragma once
// One run of the host: the options, the loaded module, the transcript and the command table.
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "module_library.h"
#include "options.h"
#include "script.h"
#include "terminal.h"
#include "transcript.h"

namespace host {

class Session {
 public:
  Session(Options options, std::ostream& out);
  ~Session();

  // Runs every line of the stream; stops at the first error of the script itself.
  int Run(std::istream& in, bool interactive);
  // Runs one line (tests and the interactive loop). False when the script itself is wrong.
  bool Execute(const std::string& line);

  int Status() const;
  Transcript& Out() { return transcript_; }
  const Options& Opts() const { return options_; }

 private:
  // The session's own commands; Register merges them with every other part's rows.
  CommandRows Commands();
  void Register();
  void EnsureModule();
  void Finish();

  void CmdHelp(const CommandLine& c);
  void CmdLoad(const CommandLine& c);
  void CmdUnload(const CommandLine& c);
  void CmdGlobals(const CommandLine& c);
  void CmdSql(const CommandLine& c);
  void CmdExpect(const CommandLine& c, bool present);
  void CmdQuit(const CommandLine& c);
  // Runs another command's handler as part of this one (quit saves or discards through them).
  void RunHandler(const std::string& name);

  Options options_;
  Transcript transcript_;
  std::unique_ptr<Terminal> terminal_;  // interactive runs: the terminal commands come from
  std::map<std::string, HostCommand> commands_;
  std::unique_ptr<ModuleLibrary> module_;
  uint32_t handle_ = 0;
  bool loadedOnce_ = false;
  bool scriptWrong_ = false;
  bool expectationFailed_ = false;
  bool quit_ = false;

  struct Ui;  // the bridge to the dialog service and the application object
  std::unique_ptr<Ui> ui_;
};

}  // namespace host
