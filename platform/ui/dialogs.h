#pragma once
// The dialog service: every message dialog, message box, show-message window, modal form, picker
// and save dialog goes through the one service the application holds (SetDialogService). Two
// services exist: ScriptedDialogs (tests and host scripts answer from a queue; a dialog without an
// answer, or an answer left unused, is an error) and ConsoleDialogs (asks on a terminal).
// Every dialog shown is recorded: kind, caption, text, buttons and answer.
//
// Button names (as recorded, and as answers name them, letter case ignored):
//   Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help, Close.
// Message dialogs list their buttons in that order, whatever order the caller wrote them in.
// Custom dialogs (CustomMessageDlg) use the captions they are given as button names.
// Standard captions of the message dialogs: "Advertencia", "Error", "Información",
// "Confirmación"; custom dialogs carry the application's title.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rtl/datetime.h"
#include "ui/types.h"

namespace ui {

class TForm;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};

class TMsgDlgButtons {
 public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (auto b : buttons) bits_ |= 1u << b;
  }
  bool Contains(TMsgDlgBtn b) const { return bits_ & (1u << b); }
  bool Empty() const { return bits_ == 0; }
  // In the platform's order (Yes, No, OK, Cancel, ...).
  std::vector<TMsgDlgBtn> Ordered() const;

 private:
  unsigned bits_ = 0;
};

std::string ButtonName(TMsgDlgBtn button);
TModalResult ButtonModalResult(TMsgDlgBtn button);
std::string MsgDlgCaption(TMsgDlgType type);  // the standard captions above

// Message box flags (buttons + icon + default button) and the answers.
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbOkCancel = 0x1;
constexpr unsigned kMbAbortRetryIgnore = 0x2;
constexpr unsigned kMbYesNoCancel = 0x3;
constexpr unsigned kMbYesNo = 0x4;
constexpr unsigned kMbRetryCancel = 0x5;
constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconWarning = 0x30;
constexpr unsigned kMbIconInformation = 0x40;
constexpr unsigned kMbDefButton2 = 0x100;
constexpr unsigned kMbDefButton3 = 0x200;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

enum class DialogKind {
  Confirmation,
  Information,
  Warning,
  Error,
  Custom,  // message dialogs
  MessageBox,
  Message,    // the show-message window
  Exception,  // an exception shown by the application's handler
  Modal,      // a modal form
  Picker,     // a date, a row number or an item caption
  Save,       // the save dialog (a file name)
};
enum class PickerKind { Date, Row, Item };

// "confirmation", "information", "warning", "error", "custom", "messagebox", "message",
// "exception", "modal", "pick", "save".
std::string DialogKindName(DialogKind kind);

struct DialogRequest {
  DialogKind kind = DialogKind::Information;
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;  // message dialogs, message boxes, custom dialogs
  int defaultButton = 0;
  std::string icon;  // message boxes: "error", "question", "warning", "information"
  PickerKind picker = PickerKind::Item;
  std::string current;             // pickers and save: the value offered
  std::vector<std::string> items;  // item pickers: the choices
  TForm* form = nullptr;           // modal forms
};

struct DialogRecord {
  DialogKind kind = DialogKind::Information;
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;
  std::string answer;  // the button name, the picked value, "Cancel" for a cancelled picker
  std::string icon;
  std::string formClass;  // modal forms
  std::string picker;     // "date", "row", "item" for pickers
};

// The host's transcript line of a record:
//   dialog <kind> "<caption>" "<text>" [<button>|...] -> <answer>
// with <kind> "modal <FormClass>" for modal forms and "pick <date|row|item>" for pickers;
// `message "<text>"` for the show-message window and `error "<message>"` for exceptions.
std::string TranscriptLine(const DialogRecord& record);

// A scripted dialog had no answer, an answer did not fit, or answers were left unused. This is a
// fault of the script, not of the program, so it is not an rtl::Exception: the application's
// handler lets it through.
class EDialogScript : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DialogService {
 public:
  virtual ~DialogService() = default;

  // Message dialogs, message boxes, custom dialogs: the index of the chosen button.
  int ChooseButton(const DialogRequest& request);
  // The show-message window and exceptions: nothing to answer.
  void Notify(const DialogRequest& request);
  // Pickers and save dialogs: the value, or nothing when cancelled.
  std::optional<std::string> PickValue(const DialogRequest& request);
  // A modal form that its OnShow did not close: answers are applied to the form until it has a
  // modal result (TForm::ApplyModalAnswer).
  void RunModal(TForm& form);

  // The file name that answers the next save dialog, whoever answers the other dialogs (the
  // host's `export <file>`); used once. Cleared by ClearNextSaveAnswer when no save dialog came.
  void SetNextSaveAnswer(std::string file) { nextSave_ = std::move(file); }
  void ClearNextSaveAnswer() { nextSave_.reset(); }

  const std::vector<DialogRecord>& Records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  // Runs for each record as it is made (the host prints transcript lines from it).
  std::function<void(const DialogRecord&)> OnRecord;

 protected:
  virtual int DoChooseButton(const DialogRequest& request) = 0;
  virtual void DoNotify(const DialogRequest& request) = 0;
  virtual std::optional<std::string> DoPickValue(const DialogRequest& request) = 0;
  // Returns the answer as it is to be recorded.
  virtual std::string DoRunModal(TForm& form, const DialogRequest& request) = 0;

 private:
  void Record(DialogRecord record);
  std::vector<DialogRecord> records_;
  std::optional<std::string> nextSave_;
};

class ScriptedDialogs : public DialogService {
 public:
  // The answer to the next message dialog (a button name), or, with a text part, to the next one
  // whose text contains it. Modal forms and pickers also take a button name ("Cancel").
  void QueueAnswer(const std::string& button, const std::string& textPart = "");
  // The answer to the next picker or modal form: a date, a row number, an item caption.
  void QueuePick(const std::string& value);
  // The answers not used yet, as "answer X" / "answer X \"part\"" / "pick X".
  std::vector<std::string> Unused() const;
  // Raises EDialogScript when answers are left unused (and forgets them).
  void CheckAllUsed();
  void ClearQueue() { queue_.clear(); }

 protected:
  int DoChooseButton(const DialogRequest& request) override;
  void DoNotify(const DialogRequest&) override {}
  std::optional<std::string> DoPickValue(const DialogRequest& request) override;
  std::string DoRunModal(TForm& form, const DialogRequest& request) override;

 private:
  struct Entry {
    bool pick = false;
    std::string value;
    std::string textPart;
  };
  // Takes the entry for a dialog: with allowPick, picks first; text parts match `text`.
  std::optional<Entry> Take(const std::string& text, bool wantPick);
  std::vector<Entry> queue_;
};

class ConsoleDialogs : public DialogService {
 public:
  ConsoleDialogs(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

 protected:
  int DoChooseButton(const DialogRequest& request) override;
  void DoNotify(const DialogRequest& request) override;
  std::optional<std::string> DoPickValue(const DialogRequest& request) override;
  std::string DoRunModal(TForm& form, const DialogRequest& request) override;

 private:
  bool ReadLine(std::string& line);
  std::istream& in_;
  std::ostream& out_;
};

// The service the application uses. The default one is a ScriptedDialogs with an empty queue, so
// an unexpected dialog fails loudly.
DialogService& GetDialogService();
// Replaces the service; returns the new one.
DialogService& SetDialogService(std::unique_ptr<DialogService> service);

// The calls the code makes.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
// A message dialog with the given button captions; the index (from 0) of the chosen one, or -1
// when it was closed without a choice (a script answers Close when no button has that caption).
int CustomMessageDlg(const std::string& text, TMsgDlgType type,
                     const std::vector<std::string>& captions);
// The button that changes least, which a dialog closed without a choice stands for: the first
// captioned Cancel, Cancelar, No, Close or Cerrar (in that preference), otherwise the last one.
int CancellingButton(const std::vector<std::string>& captions);
// The button a person's typed answer names: an empty line the default button, a number from 1 the
// button in that place, else the button with that caption; -1 when it names none.
int ButtonOfTypedAnswer(const DialogRequest& request, const std::string& typed);
// The plain message box; the answer is one of the kId... values.
int MessageBoxDlg(const std::string& text, const std::string& caption, unsigned flags);
void ShowMessage(const std::string& text);
std::optional<rtl::TDateTime> PickDate(const std::string& caption, rtl::TDateTime current);
// Row numbers count from 1.
std::optional<int> PickRow(const std::string& caption, int rowCount, int current);
std::optional<std::string> PickItem(const std::string& caption,
                                    const std::vector<std::string>& items,
                                    const std::string& current);

}  // namespace ui
