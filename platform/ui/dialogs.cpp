/*
 * Turns the program's questions and messages into dialogs, gets each answer and keeps a record of
 * it. The free functions near the end fill a DialogRequest and hand it to the service from
 * GetDialogService(); DialogService passes it to the Do... method of an implementation and
 * afterwards stores a DialogRecord, which TranscriptLine can print. ScriptedDialogs answers from a
 * queue filled beforehand and raises EDialogScript when nothing there fits, while ConsoleDialogs
 * prints the dialog and reads lines. The free functions then turn the button index or text into a
 * modal result, id, date, row or item. Recording follows the answer, so an implementation that
 * throws leaves no record of that dialog.
 */
#include "ui/dialogs.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dump.h"
#include "ui/forms.h"
#include "ui/property.h"

namespace ui {

// Walks the bits in enumerator order, so the buttons come out in that fixed order whatever order
// the caller named them in.
std::vector<TMsgDlgBtn> TMsgDlgButtons::Ordered() const {
  std::vector<TMsgDlgBtn> out;
  for (unsigned b = mbYes; b <= mbClose; ++b) {
    if (bits_ & (1u << b)) out.push_back(static_cast<TMsgDlgBtn>(b));
  }
  return out;
}

// The table is indexed by the enumerator itself. A new button needs its entry at the same position
// here and in ButtonModalResult.
std::string ButtonName(TMsgDlgBtn button) {
  static const char* const kNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                       "Ignore", "All", "NoToAll", "YesToAll", "Help",  "Close"};
  return kNames[button];
}

TModalResult ButtonModalResult(TMsgDlgBtn button) {
  static const TModalResult kResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                          mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp,  mrClose};
  return kResults[button];
}

// A custom dialog has no caption of its own and leaves the switch to take the application's title.
std::string MsgDlgCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return "Advertencia";
    case TMsgDlgType::mtError:
      return "Error";
    case TMsgDlgType::mtInformation:
      return "Información";
    case TMsgDlgType::mtConfirmation:
      return "Confirmación";
    case TMsgDlgType::mtCustom:
      break;
  }
  return Application()->Title();
}

// These words end up in transcripts and script errors, so changing one changes the text that a
// saved transcript is compared with. A kind without a case here comes out as "dialog".
std::string DialogKindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Confirmation:
      return "confirmation";
    case DialogKind::Information:
      return "information";
    case DialogKind::Warning:
      return "warning";
    case DialogKind::Error:
      return "error";
    case DialogKind::Custom:
      return "custom";
    case DialogKind::MessageBox:
      return "messagebox";
    case DialogKind::Message:
      return "message";
    case DialogKind::Exception:
      return "exception";
    case DialogKind::Modal:
      return "modal";
    case DialogKind::Picker:
      return "pick";
    case DialogKind::Save:
      return "save";
  }
  return "dialog";
}

// Messages and exceptions give a short line with the text alone. The others give kind, caption,
// text, buttons and answer, as in a line ending with [Yes|No] -> Yes. An exception prints as
// "error", while a dialog of kind Error prints as "dialog error".
std::string TranscriptLine(const DialogRecord& record) {
  if (record.kind == DialogKind::Message) return "message " + QuoteText(record.text);
  if (record.kind == DialogKind::Exception) return "error " + QuoteText(record.text);
  std::string kind = DialogKindName(record.kind);
  if (record.kind == DialogKind::Modal) kind += " " + record.formClass;
  if (record.kind == DialogKind::Picker) kind += " " + record.picker;
  std::string buttons = "[";
  for (size_t i = 0; i < record.buttons.size(); ++i) {
    if (i) buttons += "|";
    buttons += record.buttons[i];
  }
  buttons += "]";
  return "dialog " + kind + " " + QuoteText(record.caption) + " " + QuoteText(record.text) + " " +
         buttons + " -> " + record.answer;
}

// ---------------------------------------------------------------------------------------------
// DialogService: asks through the implementation and records.

namespace {

// Copies what is known before the answer. The caller fills in answer, and RunModal also formClass.
DialogRecord RecordOf(const DialogRequest& request) {
  DialogRecord r;
  r.kind = request.kind;
  r.caption = request.caption;
  r.text = request.text;
  r.buttons = request.buttons;
  r.icon = request.icon;
  if (request.kind == DialogKind::Picker) {
    // Set for pickers alone; a kind that is neither Date nor Row counts as "item".
    r.picker = request.picker == PickerKind::Date  ? "date"
               : request.picker == PickerKind::Row ? "row"
                                                   : "item";
  }
  return r;
}

}  // namespace

// The record is already the last one in the list when OnRecord runs.
void DialogService::Record(DialogRecord record) {
  records_.push_back(std::move(record));
  if (OnRecord) OnRecord(records_.back());
}

// Checks the implementation's index before anyone uses it. A result of -1 passes for a custom
// dialog only, where it means the window was closed without a button; it is recorded as "Close"
// and returned as -1.
int DialogService::ChooseButton(const DialogRequest& request) {
  int index = DoChooseButton(request);
  const bool closed = index == -1 && request.kind == DialogKind::Custom;
  if (!closed && (index < 0 || index >= static_cast<int>(request.buttons.size())))
    throw rtl::EInvalidOperation("The dialog service chose no button");
  DialogRecord r = RecordOf(request);
  r.answer = closed ? std::string("Close") : request.buttons[index];
  Record(std::move(r));
  return index;
}

// Nothing is chosen here, so the record's answer keeps its initial value.
void DialogService::Notify(const DialogRequest& request) {
  DoNotify(request);
  Record(RecordOf(request));
}

std::optional<std::string> DialogService::PickValue(const DialogRequest& request) {
  std::optional<std::string> value;
  // A save name set in advance answers one Save request without asking the implementation; the
  // request is still recorded like the others.
  if (request.kind == DialogKind::Save && nextSave_) {
    value = std::move(nextSave_);
    // Moving from an optional leaves it engaged, so without the reset the next Save request would
    // take the emptied string as its answer.
    nextSave_.reset();
  } else {
    value = DoPickValue(request);
  }
  DialogRecord r = RecordOf(request);
  // Pickers carry no buttons in their request; the transcript shows this fixed pair.
  r.buttons = {"OK", "Cancel"};
  r.answer = value ? *value : "Cancel";
  Record(std::move(r));
  return value;
}

// The outcome stays in the form's ModalResult, and the string from DoRunModal serves the record
// only. Caption and buttons are read before the form runs, so later changes do not show in the
// record. Dialogs opened while the form runs are recorded ahead of it.
void DialogService::RunModal(TForm& form) {
  DialogRequest request;
  request.kind = DialogKind::Modal;
  request.caption = form.Caption();
  request.buttons = form.ModalButtons();
  request.form = &form;
  std::string answer = DoRunModal(form, request);
  DialogRecord r = RecordOf(request);
  r.formClass = form.ClassName();
  r.answer = answer;
  Record(std::move(r));
}

// ---------------------------------------------------------------------------------------------
// ScriptedDialogs

void ScriptedDialogs::QueueAnswer(const std::string& button, const std::string& textPart) {
  // An empty textPart makes a general answer that can go to any dialog; otherwise the answer is
  // aimed at a dialog whose text contains that part.
  queue_.push_back({false, button, textPart});
}

void ScriptedDialogs::QueuePick(const std::string& value) { queue_.push_back({true, value, ""}); }

std::vector<std::string> ScriptedDialogs::Unused() const {
  std::vector<std::string> out;
  for (const Entry& e : queue_) {
    if (e.pick) {
      out.push_back("pick " + e.value);
    } else if (e.textPart.empty()) {
      out.push_back("answer " + e.value);
    } else {
      out.push_back("answer " + e.value + " " + QuoteText(e.textPart));
    }
  }
  return out;
}

// Builds the list before clearing the queue, and clears it before raising, so the leftovers are
// reported once and do not answer later dialogs.
void ScriptedDialogs::CheckAllUsed() {
  if (queue_.empty()) return;
  std::string list;
  for (const std::string& u : Unused()) list += (list.empty() ? "" : ", ") + u;
  queue_.clear();
  throw EDialogScript("answers left unused: " + list);
}

// Removes and returns the first fitting entry, in up to three passes: aimed answers, then picks if
// wantPick is set, then general answers. With a general Yes queued before a No aimed at "delete",
// the text "Really delete?" takes No and the Yes stays. The entry is used up even if the caller
// then finds that it does not fit.
std::optional<ScriptedDialogs::Entry> ScriptedDialogs::Take(const std::string& text,
                                                            bool wantPick) {
  // An answer aimed at this dialog by a part of its text comes first, then the next general one.
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!it->pick && !it->textPart.empty() && text.find(it->textPart) != std::string::npos) {
      // Copied first, because erase destroys the entry and invalidates the iterator.
      Entry e = *it;
      queue_.erase(it);
      return e;
    }
  }
  // Without wantPick, queued picks are passed over and stay for a later picker or modal form.
  if (wantPick) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (it->pick) {
        Entry e = *it;
        queue_.erase(it);
        return e;
      }
    }
  }
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!it->pick && it->textPart.empty()) {
      Entry e = *it;
      queue_.erase(it);
      return e;
    }
  }
  return std::nullopt;
}

namespace {

std::string Describe(const DialogRequest& request) {
  std::string kind = DialogKindName(request.kind);
  if (request.kind == DialogKind::Modal && request.form) kind += " " + request.form->ClassName();
  return kind + " " + QuoteText(request.caption) + " " + QuoteText(request.text);
}

std::string ButtonList(const std::vector<std::string>& buttons) {
  std::string out = "[";
  for (size_t i = 0; i < buttons.size(); ++i) out += (i ? "|" : "") + buttons[i];
  return out + "]";
}

}  // namespace

int ScriptedDialogs::DoChooseButton(const DialogRequest& request) {
  std::optional<Entry> entry = Take(request.text, false);
  if (!entry) throw EDialogScript("no answer queued for dialog " + Describe(request));
  // The dialog's own buttons are tried first, so a custom dialog that has a Close button returns
  // its index rather than -1.
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    if (SameCaption(request.buttons[i], entry->value)) return static_cast<int>(i);
  }
  // A custom dialog without a Close button is closed by its window's close box.
  if (request.kind == DialogKind::Custom && SameCaption(entry->value, "Close")) return -1;
  throw EDialogScript("answer " + entry->value + " does not fit dialog " + Describe(request) + " " +
                      ButtonList(request.buttons));
}

// A queued pick is returned as it is, without a check; PickDate, PickRow and PickItem judge
// whether it is valid. A queued answer can only be Cancel, which gives no value, or OK, which
// keeps the current one.
std::optional<std::string> ScriptedDialogs::DoPickValue(const DialogRequest& request) {
  std::optional<Entry> entry = Take(request.text, true);
  if (!entry) throw EDialogScript("no pick queued for " + Describe(request));
  if (entry->pick) return entry->value;
  if (SameCaption(entry->value, "Cancel")) return std::nullopt;
  if (SameCaption(entry->value, "OK")) return request.current;
  throw EDialogScript("answer " + entry->value + " does not fit " + Describe(request));
}

// Feeds entries to the form until it has a modal result or is hidden, and returns them joined,
// such as "2, OK".
std::string ScriptedDialogs::DoRunModal(TForm& form, const DialogRequest& request) {
  std::string answers;
  while (form.ModalResult() == mrNone && form.Visible()) {
    // Aimed answers are matched against the form's caption, since RunModal sets no text. Picks go
    // before general answers: with OK queued ahead of pick 2, the form gets 2 first and OK second.
    std::optional<Entry> entry = Take(request.caption, true);
    if (!entry) throw EDialogScript("no pick queued for " + Describe(request));
    if (!form.ApplyModalAnswer(entry->value)) {
      // Gives the form a result before the exception leaves, so it does not stay in the state of a
      // form still waiting for an answer.
      form.SetModalResult(mrCancel);
      throw EDialogScript("pick " + entry->value + " does not fit " + Describe(request));
    }
    answers += (answers.empty() ? "" : ", ") + entry->value;
  }
  return answers;
}

// ---------------------------------------------------------------------------------------------
// ConsoleDialogs

int ButtonOfTypedAnswer(const DialogRequest& request, const std::string& typed) {
  const std::string line = rtl::Trim(typed);
  const int count = static_cast<int>(request.buttons.size());
  // An empty line means the default button, or -1 when the default lies outside the list.
  if (line.empty()) return request.defaultButton >= 0 && request.defaultButton < count
                               ? request.defaultButton
                               : -1;
  int number = 0;
  // Numbers count from 1 as printed, so "2" on [Yes|No] gives index 1. A number in range wins over
  // a caption with the same digits; one out of range is still compared with the captions.
  if (rtl::TryStrToInt(line, number) && number >= 1 && number <= count) return number - 1;
  for (int i = 0; i < count; ++i)
    if (SameCaption(request.buttons[static_cast<size_t>(i)], line)) return i;
  return -1;
}

// Returns false at end of input only; a blank line gives true with an empty string, which the
// callers treat in their own ways. The flush makes the prompt appear before the read blocks.
bool ConsoleDialogs::ReadLine(std::string& line) {
  out_ << "> " << std::flush;
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = rtl::Trim(line);
  return true;
}

int ConsoleDialogs::DoChooseButton(const DialogRequest& request) {
  out_ << "[" << request.caption << "] " << request.text << "\n";
  for (size_t i = 0; i < request.buttons.size(); ++i)
    out_ << "  " << (i + 1) << ") " << request.buttons[i] << "\n";
  std::string line;
  // Asks again after each line that fits no button; a blank line ends the loop when the request
  // has a valid default.
  while (ReadLine(line)) {
    const int chosen = ButtonOfTypedAnswer(request, line);
    if (chosen >= 0) return chosen;
    out_ << "Choose one of " << ButtonList(request.buttons) << "\n";
  }
  // End of input: the answer that changes least.
  return CancellingButton(request.buttons);
}

// Prints and returns at once, without waiting for a key.
void ConsoleDialogs::DoNotify(const DialogRequest& request) {
  if (request.kind == DialogKind::Exception) {
    out_ << "error: " << request.text << "\n";
  } else {
    out_ << request.text << "\n";
  }
}

std::optional<std::string> ConsoleDialogs::DoPickValue(const DialogRequest& request) {
  out_ << "[" << request.caption << "] " << request.text;
  if (!request.current.empty()) out_ << " (" << request.current << ")";
  out_ << "\n";
  for (size_t i = 0; i < request.items.size(); ++i)
    out_ << "  " << (i + 1) << ") " << request.items[i] << "\n";
  out_ << "  (empty line keeps the value, \"cancel\" cancels)\n";
  std::string line;
  // End of input counts as a cancel, so a picker that asks again after a bad value cannot loop on
  // exhausted input.
  if (!ReadLine(line) || rtl::SameText(line, "cancel")) return std::nullopt;
  if (line.empty()) return request.current;
  int number = 0;
  // A number stands for an item only when the request lists items. PickRow lists none, so its
  // typed number passes through as the row itself.
  if (!request.items.empty() && rtl::TryStrToInt(line, number) && number >= 1 &&
      number <= static_cast<int>(request.items.size()))
    return request.items[number - 1];
  return line;
}

std::string ConsoleDialogs::DoRunModal(TForm& form, const DialogRequest& request) {
  std::string answers;
  while (form.ModalResult() == mrNone && form.Visible()) {
    // The form is printed anew each round, because the last answer may have changed its controls.
    out_ << "[" << request.caption << "]\n" << DumpControls(form, true);
    out_ << "  answer with a button (" << ButtonList(form.ModalButtons())
         << "), an item caption or a row number\n";
    std::string line;
    // With no more input the form could never finish, so it is cancelled and the record shows
    // "Cancel" as the last answer.
    if (!ReadLine(line)) {
      form.SetModalResult(mrCancel);
      answers += (answers.empty() ? "" : ", ") + std::string("Cancel");
      break;
    }
    if (line.empty()) continue;
    // Only lines the form accepted go into the recorded answer; after a refused one the loop asks
    // again.
    if (form.ApplyModalAnswer(line)) {
      answers += (answers.empty() ? "" : ", ") + line;
    } else {
      out_ << "Nothing on the form takes \"" << line << "\"\n";
    }
  }
  return answers;
}

// ---------------------------------------------------------------------------------------------
// The calls the code makes.

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  // An empty set would leave nothing to choose, so it becomes a single OK.
  if (buttons.Empty()) buttons = {mbOK};
  DialogRequest request;
  switch (type) {
    case TMsgDlgType::mtWarning:
      request.kind = DialogKind::Warning;
      break;
    case TMsgDlgType::mtError:
      request.kind = DialogKind::Error;
      break;
    case TMsgDlgType::mtInformation:
      request.kind = DialogKind::Information;
      break;
    case TMsgDlgType::mtConfirmation:
      request.kind = DialogKind::Confirmation;
      break;
    case TMsgDlgType::mtCustom:
      request.kind = DialogKind::Custom;
      break;
  }
  request.caption = MsgDlgCaption(type);
  request.text = text;
  std::vector<TMsgDlgBtn> ordered = buttons.Ordered();
  for (TMsgDlgBtn b : ordered) request.buttons.push_back(ButtonName(b));
  // The platform's default button: OK, else Yes, else the first.
  request.defaultButton = 0;
  // When neither button is present, as in [Cancel|Retry], index 0 stays the default.
  for (size_t i = 0; i < ordered.size(); ++i) {
    if (ordered[i] == mbOK || ordered[i] == mbYes) {
      request.defaultButton = static_cast<int>(i);
      break;
    }
  }
  int index = GetDialogService().ChooseButton(request);
  return ButtonModalResult(ordered[index]);
}

int CustomMessageDlg(const std::string& text, TMsgDlgType type,
                     const std::vector<std::string>& captions) {
  DialogRequest request;
  // The kind is Custom whatever the type, which affects the caption only. This is what lets the
  // service return -1 for a closed window, so callers must expect -1 besides an index into
  // captions.
  request.kind = DialogKind::Custom;
  request.caption = MsgDlgCaption(type);
  request.text = text;
  request.buttons = captions;
  if (request.buttons.empty()) request.buttons = {"OK"};
  return GetDialogService().ChooseButton(request);
}

// The order of the words decides, not that of the buttons: [No|Cancel] gives 1, because Cancel is
// looked for before No. If no word matches, the last button is taken; an empty list gives -1.
int CancellingButton(const std::vector<std::string>& captions) {
  for (const char* safe : {"Cancel", "Cancelar", "No", "Close", "Cerrar"}) {
    for (size_t i = 0; i < captions.size(); ++i) {
      if (SameCaption(rtl::Trim(captions[i]), safe)) return static_cast<int>(i);
    }
  }
  return static_cast<int>(captions.size()) - 1;
}

int MessageBoxDlg(const std::string& text, const std::string& caption, unsigned flags) {
  struct Layout {
    std::vector<std::string> names;
    std::vector<int> ids;
  };
  // Indexed by the low four bits of flags. In each row names and ids run in parallel, since the
  // chosen index is used for both.
  static const Layout kLayouts[] = {
      {{"OK"}, {kIdOk}},
      {{"OK", "Cancel"}, {kIdOk, kIdCancel}},
      {{"Abort", "Retry", "Ignore"}, {kIdAbort, kIdRetry, kIdIgnore}},
      {{"Yes", "No", "Cancel"}, {kIdYes, kIdNo, kIdCancel}},
      {{"Yes", "No"}, {kIdYes, kIdNo}},
      {{"Retry", "Cancel"}, {kIdRetry, kIdCancel}},
  };
  // A layout number beyond the table falls back to the single OK button.
  unsigned layout = flags & 0xF;
  if (layout >= std::size(kLayouts)) layout = 0;
  DialogRequest request;
  request.kind = DialogKind::MessageBox;
  request.caption = caption;
  request.text = text;
  request.buttons = kLayouts[layout].names;
  switch (flags & 0xF0) {
    case kMbIconError:
      request.icon = "error";
      break;
    case kMbIconQuestion:
      request.icon = "question";
      break;
    case kMbIconWarning:
      request.icon = "warning";
      break;
    case kMbIconInformation:
      request.icon = "information";
      break;
    default:
      break;
  }
  // These bits hold the default button counted from 0. Flags of 0x104 mean layout 4, Yes and No,
  // with default 1, which is No. A number past the last button leaves the request's initial
  // default.
  int defaultButton = static_cast<int>((flags & 0xF00) >> 8);
  if (defaultButton < static_cast<int>(request.buttons.size()))
    request.defaultButton = defaultButton;
  // The kind is MessageBox, so ChooseButton raises rather than return -1, and the index fits the
  // ids.
  int index = GetDialogService().ChooseButton(request);
  return kLayouts[layout].ids[index];
}

void ShowMessage(const std::string& text) {
  DialogRequest request;
  request.kind = DialogKind::Message;
  request.caption = Application()->Title();
  request.text = text;
  request.buttons = {"OK"};
  GetDialogService().Notify(request);
}

std::optional<rtl::TDateTime> PickDate(const std::string& caption, rtl::TDateTime current) {
  DialogRequest request;
  request.kind = DialogKind::Picker;
  request.picker = PickerKind::Date;
  request.caption = caption;
  // An empty date is offered as an empty string, so keeping it returns "" and gives kEmptyDate
  // again below.
  request.current = current == rtl::kEmptyDate ? "" : rtl::DateToStr(current);
  for (;;) {
    std::optional<std::string> value = GetDialogService().PickValue(request);
    if (!value) return std::nullopt;
    rtl::TDateTime date = 0;
    // An empty value is a valid choice, the empty date, and differs from a cancel, which returns
    // nullopt. It is tested before parsing so that it is not refused as a bad date.
    if (value->empty()) return rtl::kEmptyDate;
    if (rtl::TryStrToDate(*value, date)) return date;
    // Asking a script again would use up answers queued for later dialogs, so a bad pick stops it
    // here. Other services are asked again, with the message below as the new text.
    if (dynamic_cast<ScriptedDialogs*>(&GetDialogService()))
      throw EDialogScript("pick " + *value + " is not a date");
    request.text = "\"" + *value + "\" no es una fecha válida";
  }
}

std::optional<int> PickRow(const std::string& caption, int rowCount, int current) {
  DialogRequest request;
  request.kind = DialogKind::Picker;
  request.picker = PickerKind::Row;
  request.caption = caption;
  request.text = std::to_string(rowCount) + " rows";
  request.current = std::to_string(current);
  for (;;) {
    std::optional<std::string> value = GetDialogService().PickValue(request);
    if (!value) return std::nullopt;
    int row = 0;
    // Rows count from 1 to rowCount inclusive; outside a script, anything else repeats the
    // question.
    if (rtl::TryStrToInt(*value, row) && row >= 1 && row <= rowCount) return row;
    if (dynamic_cast<ScriptedDialogs*>(&GetDialogService()))
      throw EDialogScript("pick " + *value + " is not a row between 1 and " +
                          std::to_string(rowCount));
  }
}

std::optional<std::string> PickItem(const std::string& caption,
                                    const std::vector<std::string>& items,
                                    const std::string& current) {
  DialogRequest request;
  request.kind = DialogKind::Picker;
  request.picker = PickerKind::Item;
  request.caption = caption;
  request.items = items;
  request.current = current;
  for (;;) {
    std::optional<std::string> value = GetDialogService().PickValue(request);
    if (!value) return std::nullopt;
    // Returns the list's own spelling of the item rather than the text received; among equal
    // captions the first one wins.
    for (const std::string& item : items) {
      if (SameCaption(item, *value)) return item;
    }
    if (dynamic_cast<ScriptedDialogs*>(&GetDialogService()))
      throw EDialogScript("pick " + *value + " is not one of the items of " + QuoteText(caption));
  }
}

}  // namespace ui
