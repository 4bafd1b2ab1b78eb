#pragma once
// The host on a terminal: lines read with editing and history (the editline library) when the
// input is a terminal, plainly otherwise, and the dialogs asked on it. Every dialog is asked
// with a prompt of its own that says what an empty line answers, so that it is never taken for
// the command prompt; texts are shown on one line, their control characters escaped. What a
// dialog shows or answers reaches the person through the transcript's line, once. A modal form
// shows its controls and the rows of its data grids around the current one, numbered.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace host {

inline constexpr const char* kCommandPrompt = "lorvane> ";

class Terminal {
 public:
  // Editing is used when `in` is the standard input and both it and the output are terminals.
  Terminal(std::istream& in, std::ostream& out);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads one line after the prompt (a trailing CR dropped); false at the end of input. A command
  // line that is not empty joins the history (the up arrow brings it back).
  bool ReadCommand(std::string& line) { return Read(kCommandPrompt, line, true); }
  bool ReadAnswer(const std::string& prompt, std::string& line) {
    return Read(prompt, line, false);
  }
  // The last read found the end of input.
  bool Ended() const { return ended_; }
  bool Editing() const { return editing_; }
  std::ostream& Out() { return out_; }

 private:
  bool Read(const std::string& prompt, std::string& line, bool remember);

  std::istream& in_;
  std::ostream& out_;
  bool editing_ = false;
  bool ended_ = false;
};

// A text on one line: CR, LF, tab and backslash as the transcript writes them, any other control
// character as \xNN.
std::string OneLine(const std::string& text);

// The dialogs of the module asked on the terminal.
class TerminalDialogs : public ui::DialogService {
 public:
  explicit TerminalDialogs(Terminal& terminal) : terminal_(terminal) {}

  // The prompts, for what an empty line gives (tests read them).
  static std::string ButtonPrompt(const ui::DialogRequest& request);
  static std::string ValuePrompt(const ui::DialogRequest& request);

 protected:
  int DoChooseButton(const ui::DialogRequest& request) override;
  void DoNotify(const ui::DialogRequest&) override {}  // the transcript line shows it
  std::optional<std::string> DoPickValue(const ui::DialogRequest& request) override;
  std::string DoRunModal(ui::TForm& form, const ui::DialogRequest& request) override;

 private:
  Terminal& terminal_;
};

}  // namespace host
