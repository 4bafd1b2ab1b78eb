/*
 * Reads the host's commands and asks the module's dialogs, on a terminal or on a plain stream.
 * Input goes through Terminal::Read, which uses the line editor when editing is on and getline
 * otherwise, and notes the end of input. The dialog methods show the request and then read;
 * choosing a button and running a modal form ask again after an answer that does not fit. The end
 * of input settles a dialog as cancelled, so that no loop waits for lines that cannot come.
 */
#include "terminal.h"

#include <editline/readline.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "grid_text.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dump.h"
#include "ui/forms.h"

namespace host {

namespace {

// Rows of a modal form's data grid shown at a time.
constexpr int kModalGridRows = 10;

// The rows of the form's data grids that show, as the `table` command prints them: the control
// list gives only a grid's position.
void ShowGridRows(std::ostream& out, const ui::TControl& parent) {
  for (ui::TControl* c : parent.ControlList()) {
    // A control that is not showing takes its whole subtree with it, since the recursion below is
    // skipped too. Grids nested in showing containers are reached at any depth.
    if (!c->Showing()) continue;
    if (auto* grid = dynamic_cast<ui::TDBGrid*>(c)) {
      const auto lines = GridWindowLines(*grid, kModalGridRows);
      if (!lines.empty()) out << grid->Name() << ":\n";
      for (const auto& line : lines) out << "  " << OneLine(line) << "\n";
    }
    ShowGridRows(out, *c);
  }
}

std::string Captions(const std::vector<std::string>& buttons) {
  std::string out;
  for (const auto& b : buttons) out += (out.empty() ? "" : "|") + b;
  return out;
}

}  // namespace

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : rtl::EscapeText(text, false)) {
    // Where char is signed, the bytes of an accented UTF-8 letter are negative and would pass the
    // test below 0x20. As unsigned values they go through unchanged, while an escape character
    // becomes \x1b.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

Terminal::Terminal(std::istream& in, std::ostream& out) : in_(in), out_(out) {
  // The editor works on the process's own terminal, so any other stream must take the plain path
  // even when the process has a terminal.
  editing_ = &in == &std::cin && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (editing_) {
    // The line editor takes the characters of the locale's character set only, and every text of
    // the system is UTF-8: without it an accented letter typed would be dropped. Only the
    // character classes change; numbers and dates keep their own settings.
    const char* set = std::setlocale(LC_CTYPE, "");
    if (set == nullptr || std::string(nl_langinfo(CODESET)) != "UTF-8")
      std::setlocale(LC_CTYPE, "C.UTF-8");
    using_history();
    stifle_history(500);
  }
}

Terminal::~Terminal() {
  if (editing_) clear_history();
}

bool Terminal::Read(const std::string& prompt, std::string& line, bool remember) {
  if (editing_) {
    // The editor writes the prompt itself, so text still buffered in out_ has to go out first.
    out_.flush();
    char* raw = readline(prompt.c_str());
    ended_ = raw == nullptr;
    if (ended_) {
      out_ << "\n";  // the end of input leaves the prompt's line
      return false;
    }
    line = raw;
    // readline allocates the line with malloc and leaves it to the caller to free.
    std::free(raw);
    if (remember && !rtl::Trim(line).empty()) add_history(line.c_str());
  } else {
    out_ << prompt << std::flush;
    // A last line without a newline is still returned; only the read after it reports the end.
    ended_ = !std::getline(in_, line);
    if (ended_) return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// ---------------------------------------------------------------------------------------------

std::string TerminalDialogs::ButtonPrompt(const ui::DialogRequest& request) {
  std::string prompt = "answer 1-" + std::to_string(request.buttons.size()) + " or a caption";
  // defaultButton counts from 0, and a value out of range means no default. With the buttons Yes
  // and No and default 1 the prompt reads "answer 1-2 or a caption (empty line: No)? ".
  if (request.defaultButton >= 0 &&
      request.defaultButton < static_cast<int>(request.buttons.size()))
    prompt += " (empty line: " + request.buttons[static_cast<size_t>(request.defaultButton)] + ")";
  return prompt + "? ";
}

std::string TerminalDialogs::ValuePrompt(const ui::DialogRequest& request) {
  const bool save = request.kind == ui::DialogKind::Save;
  std::string prompt = save ? "file name" : "value";
  if (!request.items.empty()) prompt += ", 1-" + std::to_string(request.items.size());
  prompt += " (empty line: ";
  // An empty file name cancels the save; a picker keeps what it offered.
  if (request.current.empty())
    prompt += save ? "cancel" : "nothing";
  else
    prompt += "\"" + OneLine(request.current) + "\"";
  return prompt + "; \"cancel\" cancels)? ";
}

int TerminalDialogs::DoChooseButton(const ui::DialogRequest& request) {
  std::ostream& out = terminal_.Out();
  out << "[" << OneLine(request.caption) << "] " << OneLine(request.text) << "\n";
  for (size_t i = 0; i < request.buttons.size(); ++i)
    out << "  " << (i + 1) << ") " << request.buttons[i] << "\n";
  const std::string prompt = ButtonPrompt(request);
  std::string line;
  while (terminal_.ReadAnswer(prompt, line)) {
    const int chosen = ui::ButtonOfTypedAnswer(request, line);
    if (chosen >= 0) return chosen;
    out << "Choose one of [" << Captions(request.buttons) << "]\n";
  }
  // The end of input: the answer that changes least.
  return ui::CancellingButton(request.buttons);
}

std::optional<std::string> TerminalDialogs::DoPickValue(const ui::DialogRequest& request) {
  std::ostream& out = terminal_.Out();
  out << "[" << OneLine(request.caption) << "] " << OneLine(request.text) << "\n";
  for (size_t i = 0; i < request.items.size(); ++i)
    out << "  " << (i + 1) << ") " << OneLine(request.items[i]) << "\n";
  std::string line;
  if (!terminal_.ReadAnswer(ValuePrompt(request), line)) return std::nullopt;
  line = rtl::Trim(line);
  if (rtl::SameText(line, "cancel")) return std::nullopt;
  if (line.empty()) return request.current;
  int number = 0;
  // With three items "2" gives the second one, while "7" is returned as typed. Without items a
  // number is plain text.
  if (!request.items.empty() && rtl::TryStrToInt(line, number) && number >= 1 &&
      number <= static_cast<int>(request.items.size()))
    return request.items[static_cast<size_t>(number - 1)];
  return line;
}

std::string TerminalDialogs::DoRunModal(ui::TForm& form, const ui::DialogRequest& request) {
  std::ostream& out = terminal_.Out();
  std::string answers;
  const std::string prompt = "answer with a button (" + Captions(form.ModalButtons()) +
                             "), an item caption or a row number (empty line: ask again)? ";
  // An accepted answer need not close the form, so it is shown again with its new contents until a
  // modal result is set or it is no longer visible.
  while (form.ModalResult() == ui::mrNone && form.Visible()) {
    out << "[" << OneLine(request.caption) << "]\n" << ui::DumpControls(form, true);
    ShowGridRows(out, form);
    std::string line;
    if (!terminal_.ReadAnswer(prompt, line)) {
      // The result must be set here, or the form would be left with mrNone and no answer to come.
      // The returned list names it as if Cancel had been typed.
      form.SetModalResult(ui::mrCancel);
      answers += (answers.empty() ? "" : ", ") + std::string("Cancel");
      break;
    }
    line = rtl::Trim(line);
    if (line.empty()) continue;
    if (form.ApplyModalAnswer(line)) {
      answers += (answers.empty() ? "" : ", ") + line;
    } else {
      out << "Nothing on the form takes \"" << OneLine(line) << "\"\n";
    }
  }
  return answers;
}

}  // namespace host
