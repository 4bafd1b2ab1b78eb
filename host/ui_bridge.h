#pragma once
// The host's side of the platform: the dialog service the module's dialogs go through (scripted
// from `answer` and `pick`, or asked on the terminal), the application's exception handler, and
// the commands that drive the contract screen.
#include <cstdint>
#include <string>

#include "command.h"
#include "rtl/exceptions.h"
#include "options.h"
#include "terminal.h"
#include "transcript.h"
#include "ui/dialogs.h"

namespace host {


class UiBridge {
 public:
  // Without a terminal the dialogs are answered by the script's `answer` and `pick`.
  UiBridge(Transcript& transcript, const Options& options, Terminal* terminal);
  virtual ~UiBridge();

  // The rows of the commands that answer dialogs and read the screen's state.
  CommandRows Commands();

  void BeforeLoad();
  void AfterLoad(uint32_t handle);
  void BeforeUnload();
  void ShowException(const rtl::Exception& e);

  // A dialog came with no answer queued (the script is wrong).
  bool ScriptWrong() const { return scriptWrong_; }
  // The answers queued and never used, for the end of a script ("" when none).
  std::string UnusedAnswers() const;

 protected:
  Transcript& transcript_;
  const Options& options_;
  bool scriptWrong_ = false;
  ui::ScriptedDialogs* scripted_ = nullptr;  // null when the dialogs are asked on the terminal
};

}  // namespace host
