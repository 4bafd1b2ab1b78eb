/*
 * Holds the state and event logic of the standard controls: edits, check boxes, item lists,
 * buttons, tab pages, trees and the save dialog. Two paths lead into a control. Program code calls
 * setters or WriteProperty, while the User... methods wrap their work in RunUserAction, do the
 * checks a person at the screen would meet, and then raise the events a real click or keystroke
 * would raise. Properties are reached by name: a class answers for the names it knows and passes
 * the rest to its base, so a new property needs its branch in ReadProperty or WriteProperty and
 * its name in ListProperties.
 */
#include "ui/stdctrls.h"

#include <algorithm>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TLabel

std::string TLabel::DumpValue() const { return ""; }

// Returns true once the name is handled; an unknown name goes to the base class, whose answer is
// passed back. An unset FocusControl reads as an empty PropertyValue rather than as an empty
// string.
bool TLabel::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "FocusControl")) {
    out = focusControl_.empty() ? PropertyValue() : PropertyValue(focusControl_);
    return true;
  }
  return TControl::ReadProperty(name, out);
}

bool TLabel::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "FocusControl")) {
    focusControl_ = PropertyAsString(value, name);
    return true;
  }
  return TControl::WriteProperty(name, value);
}

// The base adds its names first, so a listing runs from the general properties to those of the
// derived class. The other ListProperties methods keep the same order.
void TLabel::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.push_back("FocusControl");
}

// ---------------------------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit() {
  SetTabStop(true);
  SetColor(clWindow);
}

// Replaces the text from program code. Equal text is ignored, which keeps OnChange silent and also
// stops two controls that copy each other's text from looping. The caret stays where it was unless
// the new text is shorter: caret 8 with a new text of length 5 moves to 5. The selection is
// dropped because its range referred to the old text.
void TCustomEdit::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  int length = rtl::Length(text_);
  if (selStart_ > length) selStart_ = length;
  selLength_ = 0;
  Change();
}

// Does the same as SetText but without calling Change, so OnChange does not run.
void TCustomEdit::SetTextQuietly(const std::string& text) {
  if (text == text_) return;  // the caret and the selection stay
  text_ = text;
  int length = rtl::Length(text_);
  if (selStart_ > length) selStart_ = length;
  selLength_ = 0;
}

// Moving the caret collapses the selection, so a caller that wants both must set the start before
// the length.
void TCustomEdit::SetSelStart(int selStart) {
  int length = rtl::Length(text_);
  selStart_ = std::clamp(selStart, 0, length);
  selLength_ = 0;
}

void TCustomEdit::SetSelLength(int selLength) {
  int length = rtl::Length(text_);
  // The selection may not run past the end: with length 10 and start 7, a request for 5 gives 3.
  // This relies on selStart_ being within the text, which the setters keep true by clamping it.
  selLength_ = std::clamp(selLength, 0, length - selStart_);
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = rtl::Length(text_);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// The key is passed by reference, so an OnKeyPress handler can replace it or set it to 0 to
// swallow it. TypeKeys acts on the value left after this call.
void TCustomEdit::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// Feeds the keys one at a time, as a keyboard would, so the handlers see each intermediate text.
// Editing is done on UTF-32 because selStart_ and selLength_ are used as character positions, and
// an accented letter takes more than one byte in UTF-8. For "abcd" with start 2 and length 1,
// typing X replaces the c, giving "abXd" with the caret at 3.
void TCustomEdit::TypeKeys(const std::string& keys) {
  for (char32_t key : rtl::Utf8ToUtf32(keys)) {
    KeyPress(key);
    if (key == 0) continue;
    // Converted afresh for each key, since the OnKeyPress or OnChange handler may have changed
    // text_ in the meantime.
    std::u32string text = rtl::Utf8ToUtf32(text_);
    if (key == U'\b') {
      if (selLength_ > 0) {
        text.erase(selStart_, selLength_);
      } else if (selStart_ > 0) {
        text.erase(selStart_ - 1, 1);
        --selStart_;
      } else {
        // Backspace at the very start with nothing selected has nothing to delete, so neither the
        // text nor the caret changes.
        continue;
      }
    } else {
      // Selected characters are about to be replaced, so they do not count against the limit. With
      // a limit of 5 and a full text of 5, a key is dropped when nothing is selected but accepted
      // when 2 are selected, as 5 - 2 is below 5. A limit of 0 means no limit.
      if (maxLength_ > 0 && static_cast<int>(text.size()) - selLength_ >= maxLength_) continue;
      text.replace(selStart_, selLength_, 1, key);
      ++selStart_;
    }
    selLength_ = 0;
    // Change can run a handler that sets the text or moves the caret. The position after the
    // keystroke is remembered here and put back afterwards, cut to the length of whatever text the
    // handler left, so the next key lands in the right place.
    int caret = selStart_;
    std::string changed = rtl::Utf32ToUtf8(text);
    // Typing over a selection with the same character leaves the text equal, and then no change is
    // reported although the caret still moves.
    if (changed != text_) {
      text_ = changed;
      Change();
    }
    selStart_ = std::min(caret, rtl::Length(text_));
  }
}

// Replaces the whole content by selecting it and typing over it. The first accepted key removes
// the old text and later ones append, so typing "abc" over "old" reports "a", "ab" and "abc" in
// turn. If the handler swallows a key, the selection stays for the next one.
bool TCustomEdit::UserType(const std::string& text) {
  return RunUserAction([&] {
    if (!Focused()) SetFocus();
    // The check comes after the focus change: a read-only edit takes the focus and then refuses
    // the text.
    if (readOnly_) throw rtl::EInvalidOperation("Control " + Name() + " is read-only");
    SelectAll();
    if (text.empty()) {
      // Deleting what was there.
      TypeKeys("\b");
    } else {
      TypeKeys(text);
    }
  });
}

// Unlike UserType, this keeps the current caret and selection, so the keys go in at the caret or
// over the selected part.
bool TCustomEdit::UserTypeKeys(const std::string& keys) {
  return RunUserAction([&] {
    if (!Focused()) SetFocus();
    if (readOnly_) throw rtl::EInvalidOperation("Control " + Name() + " is read-only");
    TypeKeys(keys);
  });
}

std::string TCustomEdit::DumpValue() const { return QuoteText(text_); }

bool TCustomEdit::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Text")) {
    out = text_;
  } else if (IsProperty(name, "ReadOnly")) {
    out = readOnly_;
  } else if (IsProperty(name, "MaxLength")) {
    // PropertyValue is a variant whose integer type is int64_t. Widening the int explicitly leaves
    // no doubt about which alternative is stored.
    out = int64_t{maxLength_};
  } else if (IsProperty(name, "SelStart")) {
    out = int64_t{selStart_};
  } else if (IsProperty(name, "SelLength")) {
    out = int64_t{selLength_};
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TCustomEdit::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Text")) {
    SetText(PropertyAsString(value, name));
  } else if (IsProperty(name, "ReadOnly")) {
    SetReadOnly(PropertyAsBool(value, name));
  } else if (IsProperty(name, "MaxLength")) {
    SetMaxLength(static_cast<int>(PropertyAsInt(value, name)));
  } else if (IsProperty(name, "SelStart")) {
    SetSelStart(static_cast<int>(PropertyAsInt(value, name)));
  } else {
    return TControl::WriteProperty(name, value);
  }
  return true;
}

void TCustomEdit::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"Text", "ReadOnly", "MaxLength", "SelStart", "SelLength"});
}

// ---------------------------------------------------------------------------------------------
// TMemo

TMemo::TMemo() {
  // The memo keeps its content twice, as text and as lines_, and syncing_ stops one copy's update
  // from triggering the other's. A change to the lines goes through SetText, which calls Change,
  // and with the flag up Change skips writing the lines back but still raises OnChange.
  lines_.OnChange = [this](rtl::TStringList&) {
    if (syncing_) return;
    syncing_ = true;
    // Text() ends the last line with a two-character break that the memo's own text does not
    // carry, so it is cut off. The Count test matters because an empty list has no break to remove
    // and the subtraction would wrap around.
    SetText(lines_.Count() ? lines_.Text().substr(0, lines_.Text().size() - 2) : "");
    syncing_ = false;
  };
}

// Handles the other direction, from text to lines. The lines are brought up to date before the
// base raises OnChange, so a handler that reads them finds them matching the new text.
void TMemo::Change() {
  if (!syncing_) {
    syncing_ = true;
    lines_.SetText(Text());
    syncing_ = false;
  }
  TCustomEdit::Change();
}

bool TMemo::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Lines")) {
    out = ToVector(lines_);
  } else if (IsProperty(name, "ScrollBars")) {
    out = scrollBars_;
  } else {
    return TCustomEdit::ReadProperty(name, out);
  }
  return true;
}

// Writing Lines fills the string list, and the list's OnChange callback then carries the content
// over to the text.
bool TMemo::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Lines")) {
    FromVector(lines_, PropertyAsStrings(value, name));
  } else if (IsProperty(name, "ScrollBars")) {
    scrollBars_ = PropertyAsString(value, name);
  } else {
    return TCustomEdit::WriteProperty(name, value);
  }
  return true;
}

void TMemo::ListProperties(std::vector<std::string>& names) const {
  TCustomEdit::ListProperties(names);
  names.insert(names.end(), {"Lines", "ScrollBars"});
}

// ---------------------------------------------------------------------------------------------
// TCheckBox

bool TCheckBox::UserSetChecked(bool checked) {
  return RunUserAction([&] {
    // The focus moves even when the box already has the wanted state, because a click would move
    // it too. In that case no click event follows.
    if (CanFocus()) SetFocus();
    // A grey box is neither: unticking it is a change too.
    if (State() == (checked ? TCheckBoxState::Checked : TCheckBoxState::Unchecked)) return;
    Toggle(checked);
  });
}

// The state is set before Click, so an OnClick handler already reads the new value.
void TCheckBox::Toggle(bool checked) {
  SetChecked(checked);
  Click();
}

std::string TCheckBox::DumpValue() const {
  switch (state_) {
    case TCheckBoxState::Checked:
      return "[x]";
    case TCheckBoxState::Grayed:
      return "[-]";
    case TCheckBoxState::Unchecked:
      break;
  }
  return "[ ]";
}

namespace {

const char* StateName(TCheckBoxState s) {
  switch (s) {
    case TCheckBoxState::Checked:
      return "cbChecked";
    case TCheckBoxState::Grayed:
      return "cbGrayed";
    case TCheckBoxState::Unchecked:
      break;
  }
  return "cbUnchecked";
}

}  // namespace

bool TCheckBox::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Checked")) {
    out = Checked();
  } else if (IsProperty(name, "State")) {
    // Wrapped in std::string because a bare char pointer can convert to bool, which would store
    // the wrong alternative in the variant.
    out = std::string(StateName(state_));
  } else if (IsProperty(name, "AllowGrayed")) {
    out = allowGrayed_;
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TCheckBox::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Checked")) {
    SetChecked(PropertyAsBool(value, name));
  } else if (IsProperty(name, "State")) {
    std::string s = PropertyAsString(value, name);
    if (rtl::SameText(s, "cbChecked")) {
      SetState(TCheckBoxState::Checked);
    } else if (rtl::SameText(s, "cbGrayed")) {
      SetState(TCheckBoxState::Grayed);
    } else if (rtl::SameText(s, "cbUnchecked")) {
      SetState(TCheckBoxState::Unchecked);
    } else {
      // An unknown state name is refused with an exception, and the current state is left as it
      // was.
      throw rtl::EConvertError("'" + s + "' is not a check box state");
    }
  } else if (IsProperty(name, "AllowGrayed")) {
    allowGrayed_ = PropertyAsBool(value, name);
  } else {
    return TControl::WriteProperty(name, value);
  }
  return true;
}

void TCheckBox::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"Checked", "State", "AllowGrayed"});
}

// ---------------------------------------------------------------------------------------------
// TItemsControl

TItemsControl::TItemsControl() {
  // Any change to the list ends up in ItemsChanged, which lets a derived class adjust what it
  // keeps alongside the index.
  items_.OnChange = [this](rtl::TStringList&) { ItemsChanged(); };
}

// Drops a selection that has fallen off the end, for example index 2 when two items remain. The
// index is a position and does not follow its item: inserting a row above the selected one leaves
// the same number pointing at another item.
void TItemsControl::ItemsChanged() {
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
}

// An index outside the list means no selection and is stored as -1, so the code that reads
// items_[itemIndex_] needs to test just for a negative value.
void TItemsControl::SetItemIndex(int index) {
  itemIndex_ = (index >= 0 && index < items_.Count()) ? index : -1;
}

// Returns the first match when captions repeat, or -1 when there is none.
int TItemsControl::IndexOfCaption(const std::string& caption) const {
  for (int i = 0; i < items_.Count(); ++i) {
    if (SameCaption(items_[i], caption)) return i;
  }
  return -1;
}

// Selects first and clicks afterwards, so the handler finds the new index in place. Choosing the
// item that is already selected still clicks.
void TItemsControl::Choose(int index) {
  SetItemIndex(index);
  Click();
}

bool TItemsControl::UserChoose(const std::string& caption) {
  return RunUserAction([&] {
    int index = IndexOfCaption(caption);
    if (index < 0)
      throw rtl::EInvalidOperation("Control " + Name() + " has no item \"" + caption + "\"");
    if (CanFocus()) SetFocus();
    Choose(index);
  });
}

bool TItemsControl::UserChooseIndex(int index) {
  return RunUserAction([&] {
    // The range is tested here because SetItemIndex would quietly turn a bad index into no
    // selection, and the click would still follow.
    if (index < 0 || index >= items_.Count())
      throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    if (CanFocus()) SetFocus();
    Choose(index);
  });
}

// The result tells whether the value names an item here. It does not report the outcome of
// UserChoose, so true can be returned for a choice that failed.
bool TItemsControl::AcceptPick(const std::string& value) {
  if (IndexOfCaption(value) < 0) return false;
  UserChoose(value);
  return true;
}

std::string TItemsControl::DumpValue() const {
  std::string out = FormatPropertyValue(ToVector(items_));
  if (itemIndex_ >= 0) out += " selected " + QuoteText(items_[itemIndex_]);
  return out;
}

bool TItemsControl::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Items")) {
    out = ToVector(items_);
  } else if (IsProperty(name, "ItemIndex")) {
    out = int64_t{itemIndex_};
  } else if (IsProperty(name, "Selected")) {
    // With nothing selected the value is empty, which a caller can tell apart from a selected item
    // whose text is an empty string.
    out = itemIndex_ >= 0 ? PropertyValue(items_[itemIndex_]) : PropertyValue();
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TItemsControl::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Items")) {
    FromVector(items_, PropertyAsStrings(value, name));
  } else if (IsProperty(name, "ItemIndex")) {
    SetItemIndex(static_cast<int>(PropertyAsInt(value, name)));
  } else {
    return TControl::WriteProperty(name, value);
  }
  return true;
}

void TItemsControl::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"Items", "ItemIndex", "Selected"});
}

// ---------------------------------------------------------------------------------------------
// TRadioGroup

bool TRadioGroup::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Columns")) {
    out = int64_t{columns_};
    return true;
  }
  return TItemsControl::ReadProperty(name, out);
}

bool TRadioGroup::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Columns")) {
    SetColumns(static_cast<int>(PropertyAsInt(value, name)));
    return true;
  }
  return TItemsControl::WriteProperty(name, value);
}

void TRadioGroup::ListProperties(std::vector<std::string>& names) const {
  TItemsControl::ListProperties(names);
  names.push_back("Columns");
}

// ---------------------------------------------------------------------------------------------
// TComboBox

void TComboBox::SetText(const std::string& text) {
  text_ = text;
  int index = -1;
  for (int i = 0; i < Items().Count(); ++i) {
    // The match is exact, unlike the caption comparison used for user choices, and the first of
    // several equal items wins.
    if (Items()[i] == text) {
      index = i;
      break;
    }
  }
  // Calls the base setter on purpose. The combo's own SetItemIndex would clear text_ in the
  // drop-down-list style when no item matches. With items A and B, setting "B" gives index 1,
  // while "C" gives index -1 and keeps "C" as the text.
  TItemsControl::SetItemIndex(index);
}

// Keeps the text in step with the index. When the index becomes -1, an editable combo keeps what
// was typed, while a drop-down list has no text apart from its items and is emptied.
void TComboBox::SetItemIndex(int index) {
  TItemsControl::SetItemIndex(index);
  if (ItemIndex() >= 0) {
    text_ = Items()[ItemIndex()];
  } else if (style_ == TComboBoxStyle::DropDownList) {
    text_.clear();
  }
}

// Runs after the base has dropped an index that no longer fits, so a drop-down list does not go on
// showing the text of an item that is gone. No event is raised.
void TComboBox::ItemsChanged() {
  TItemsControl::ItemsChanged();
  if (ItemIndex() < 0 && style_ == TComboBoxStyle::DropDownList) text_.clear();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

// Click comes first, then OnSelect if it is assigned. OnChange is the fallback and runs here when
// there is no OnSelect handler, so a form that uses both sees just OnSelect for a pick from the
// list.
void TComboBox::Choose(int index) {
  SetItemIndex(index);
  Click();
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

// Sets the whole text in one step, so OnChange runs once and not per key as in an edit. Typing the
// text already there raises nothing, and the drop-down-list style refuses typed text before it
// takes the focus.
bool TComboBox::UserType(const std::string& text) {
  return RunUserAction([&] {
    if (style_ == TComboBoxStyle::DropDownList)
      throw rtl::EInvalidOperation("Control " + Name() + " takes no typed text");
    if (!Focused()) SetFocus();
    if (text == text_) return;
    SetText(text);
    Change();
  });
}

std::string TComboBox::DumpValue() const {
  return QuoteText(text_) + " " + FormatPropertyValue(ToVector(Items()));
}

bool TComboBox::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Text")) {
    out = text_;
  } else if (IsProperty(name, "Style")) {
    out = std::string(style_ == TComboBoxStyle::DropDown ? "csDropDown" : "csDropDownList");
  } else if (IsProperty(name, "Sorted")) {
    out = Sorted();
  } else {
    return TItemsControl::ReadProperty(name, out);
  }
  return true;
}

bool TComboBox::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Text")) {
    SetText(PropertyAsString(value, name));
  } else if (IsProperty(name, "Style")) {
    std::string s = PropertyAsString(value, name);
    // Any name other than csDropDownList selects the editable style; no error is raised for an
    // unknown one.
    SetStyle(rtl::SameText(s, "csDropDownList") ? TComboBoxStyle::DropDownList
                                                : TComboBoxStyle::DropDown);
  } else if (IsProperty(name, "Sorted")) {
    SetSorted(PropertyAsBool(value, name));
  } else {
    return TItemsControl::WriteProperty(name, value);
  }
  return true;
}

void TComboBox::ListProperties(std::vector<std::string>& names) const {
  TItemsControl::ListProperties(names);
  names.insert(names.end(), {"Text", "Style", "Sorted"});
}

// ---------------------------------------------------------------------------------------------
// TCodeComboBox

std::string TCodeComboBox::Codigo() const {
  int i = ItemIndex();
  // The codes belong to the items by position, so both lists must be kept in the same order.
  // Without a selection, or when the code list is shorter than the items, the result is an empty
  // string.
  if (i < 0 || i >= codes_.Count()) return "";
  return codes_[i];
}

// Trailing blanks are ignored on both sides, so a padded "01  " finds "01"; leading blanks still
// count. The loop stops at the end of the shorter list, which means that a returned index is valid
// in both.
int TCodeComboBox::IndexOfCode(const std::string& code) const {
  std::string wanted = rtl::TrimRight(code);
  for (int i = 0; i < codes_.Count() && i < Items().Count(); ++i) {
    if (rtl::TrimRight(codes_[i]) == wanted) return i;
  }
  return -1;
}

// A code that is not found gives -1 and so clears the selection. No event is raised by the lookup
// or the selection here.
void TCodeComboBox::SetCodigo(const std::string& code) { SetItemIndex(IndexOfCode(code)); }

bool TCodeComboBox::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Codigos")) {
    out = ToVector(codes_);
  } else if (IsProperty(name, "Codigo")) {
    out = Codigo();
  } else {
    return TComboBox::ReadProperty(name, out);
  }
  return true;
}

bool TCodeComboBox::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Codigos")) {
    FromVector(codes_, PropertyAsStrings(value, name));
  } else if (IsProperty(name, "Codigo")) {
    SetCodigo(PropertyAsString(value, name));
  } else {
    return TComboBox::WriteProperty(name, value);
  }
  return true;
}

void TCodeComboBox::ListProperties(std::vector<std::string>& names) const {
  TComboBox::ListProperties(names);
  names.insert(names.end(), {"Codigos", "Codigo"});
}

// ---------------------------------------------------------------------------------------------
// TListBox

bool TListBox::UserDblClickItem(const std::string& caption) {
  return RunUserAction([&] {
    int index = IndexOfCaption(caption);
    if (index < 0)
      throw rtl::EInvalidOperation("Control " + Name() + " has no item \"" + caption + "\"");
    if (CanFocus()) SetFocus();
    // The choice with its click comes before the double click, the order a mouse produces, so an
    // OnDblClick handler can rely on the item being selected.
    Choose(index);
    DblClick();
  });
}

bool TListBox::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Sorted")) {
    out = Sorted();
    return true;
  }
  return TItemsControl::ReadProperty(name, out);
}

bool TListBox::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Sorted")) {
    SetSorted(PropertyAsBool(value, name));
    return true;
  }
  return TItemsControl::WriteProperty(name, value);
}

void TListBox::ListProperties(std::vector<std::string>& names) const {
  TItemsControl::ListProperties(names);
  names.push_back("Sorted");
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TButtonControl::Click() {
  // As on the platform: the form gets the button's modal result before OnClick runs, so the
  // handler can still take it back.
  if (modalResult_ != mrNone) {
    // A button without a parent form skips this step and still runs its click.
    if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
  }
  TControl::Click();
}

std::string TButtonControl::DumpValue() const { return ""; }

namespace {

PropertyValue ModalResultValue(TModalResult r) { return ModalResultName(r); }

// Accepts a number as it is, or a name with or without the mr prefix: "mrOk" is cut to "Ok" before
// the lookup.
TModalResult ModalResultOf(const PropertyValue& value, const std::string& name) {
  if (auto* i = std::get_if<int64_t>(&value)) return static_cast<TModalResult>(*i);
  std::string s = PropertyAsString(value, name);
  // None has to be recognised before the lookup, because afterwards mrNone is taken to mean an
  // unknown name and raises the error.
  if (rtl::SameText(s, "None") || rtl::SameText(s, "mrNone")) return mrNone;
  if (s.size() > 2 && (s[0] == 'm' || s[0] == 'M') && (s[1] == 'r' || s[1] == 'R')) s = s.substr(2);
  TModalResult r = ModalResultFromName(s);
  if (r == mrNone) throw rtl::EConvertError("'" + s + "' is not a modal result");
  return r;
}

}  // namespace

bool TButtonControl::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Default")) {
    out = default_;
  } else if (IsProperty(name, "Cancel")) {
    out = cancel_;
  } else if (IsProperty(name, "ModalResult")) {
    out = ModalResultValue(modalResult_);
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TButtonControl::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Default")) {
    default_ = PropertyAsBool(value, name);
  } else if (IsProperty(name, "Cancel")) {
    cancel_ = PropertyAsBool(value, name);
  } else if (IsProperty(name, "ModalResult")) {
    modalResult_ = ModalResultOf(value, name);
  } else {
    return TControl::WriteProperty(name, value);
  }
  return true;
}

void TButtonControl::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"Default", "Cancel", "ModalResult"});
}

bool TSpeedButton::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Flat")) {
    out = flat_;
  } else if (IsProperty(name, "Down")) {
    out = down_;
  } else {
    return TButtonControl::ReadProperty(name, out);
  }
  return true;
}

// Setting Down from here changes the flag alone and runs no click.
bool TSpeedButton::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Flat")) {
    flat_ = PropertyAsBool(value, name);
  } else if (IsProperty(name, "Down")) {
    down_ = PropertyAsBool(value, name);
  } else {
    return TButtonControl::WriteProperty(name, value);
  }
  return true;
}

void TSpeedButton::ListProperties(std::vector<std::string>& names) const {
  TButtonControl::ListProperties(names);
  names.insert(names.end(), {"Flat", "Down"});
}

// ---------------------------------------------------------------------------------------------
// TMenuItem

std::string TMenuItem::DumpValue() const { return checked_ ? "[x]" : ""; }

bool TMenuItem::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "Checked")) {
    out = checked_;
    return true;
  }
  return TControl::ReadProperty(name, out);
}

bool TMenuItem::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Checked")) {
    checked_ = PropertyAsBool(value, name);
    return true;
  }
  return TControl::WriteProperty(name, value);
}

void TMenuItem::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.push_back("Checked");
}

// ---------------------------------------------------------------------------------------------
// TImage

std::string TImage::DumpValue() const {
  return picture_.empty() ? "(no picture)"
                          : "(picture of " + std::to_string(picture_.size()) + " bytes)";
}

// HasPicture and PictureSize are worked out from the stored bytes. They have no branch in
// WriteProperty, where Stretch is the one name this class accepts.
bool TImage::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "HasPicture")) {
    out = !picture_.empty();
  } else if (IsProperty(name, "PictureSize")) {
    out = static_cast<int64_t>(picture_.size());
  } else if (IsProperty(name, "Stretch")) {
    out = stretch_;
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TImage::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Stretch")) {
    stretch_ = PropertyAsBool(value, name);
    return true;
  }
  return TControl::WriteProperty(name, value);
}

void TImage::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"HasPicture", "PictureSize", "Stretch"});
}

// ---------------------------------------------------------------------------------------------
// TPageControl and TTabSheet

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return pages_[index];
}

// Compares pointers, so the page may be one that belongs elsewhere or null; the answer is then -1.
int TPageControl::IndexOfPage(const TTabSheet* page) const {
  for (int i = 0; i < PageCount(); ++i) {
    if (pages_[i] == page) return i;
  }
  return -1;
}

// The program's way to switch: no OnChanging or OnChange is raised and nothing can refuse it. Null
// is accepted and leaves no page active, but a sheet from another page control is an error.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && IndexOfPage(page) < 0)
    throw rtl::EInvalidOperation("Tab sheet " + page->Name() + " is not a page of " + Name());
  activePage_ = page;
}

int TPageControl::ActivePageIndex() const { return activePage_ ? IndexOfPage(activePage_) : -1; }

void TPageControl::SetActivePageIndex(int index) {
  // An index out of range deactivates the current page instead of raising an error, unlike Pages,
  // which throws.
  SetActivePage(index >= 0 && index < PageCount() ? pages_[index] : nullptr);
}

// The user's way to switch. OnChanging runs while the old page is still active and can refuse by
// clearing allow; OnChange runs once the new page is in place. A refusal is silent, so a caller
// that must know has to compare the active page afterwards.
void TPageControl::SelectByUser(TTabSheet* page) {
  if (page == activePage_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  activePage_ = page;
  if (OnChange) OnChange(this);
}

bool TPageControl::UserChoose(const std::string& caption) {
  return RunUserAction([&] {
    for (TTabSheet* page : pages_) {
      // Hidden tabs are passed over, so of two pages with the same caption the first visible one
      // is taken.
      if (page->TabVisible() && SameCaption(page->Caption(), caption)) {
        SelectByUser(page);
        return;
      }
    }
    throw rtl::EInvalidOperation("Control " + Name() + " has no tab \"" + caption + "\"");
  });
}

bool TPageControl::UserChoosePage(TTabSheet* page) {
  return RunUserAction([&] {
    if (!page || IndexOfPage(page) < 0 || !page->TabVisible())
      throw rtl::EInvalidOperation("Control " + Name() + " shows no such tab");
    SelectByUser(page);
  });
}

std::string TPageControl::DumpValue() const {
  StringVector tabs;
  for (TTabSheet* page : pages_) {
    if (page->TabVisible()) tabs.push_back(StripAccelerator(page->Caption()));
  }
  std::string out = FormatPropertyValue(tabs);
  if (activePage_) out += " active " + QuoteText(StripAccelerator(activePage_->Caption()));
  return out;
}

// The first sheet added becomes the active one. Children that are not tab sheets are left out of
// the page list.
void TPageControl::ChildAdded(TControl* child) {
  if (auto* page = dynamic_cast<TTabSheet*>(child)) {
    pages_.push_back(page);
    if (!activePage_) activePage_ = page;
  }
}

void TPageControl::ChildRemoved(TControl* child) {
  auto* page = dynamic_cast<TTabSheet*>(child);
  if (!page) return;
  int index = IndexOfPage(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  // The page that moves into the freed position becomes active, or the new last page if the end
  // was removed. With A, B and C, removing an active B (index 1) activates C, and removing an
  // active C (index 2) gives min(2, 1) and activates B. Resetting the pointer here also keeps
  // activePage_ from referring to a sheet that has left.
  if (activePage_ == page)
    activePage_ = pages_.empty() ? nullptr : pages_[std::min<int>(index, PageCount() - 1)];
}

bool TPageControl::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "PageCount")) {
    out = int64_t{PageCount()};
  } else if (IsProperty(name, "ActivePage")) {
    out = activePage_ ? PropertyValue(activePage_->Name()) : PropertyValue();
  } else if (IsProperty(name, "ActivePageIndex")) {
    out = int64_t{ActivePageIndex()};
  } else if (IsProperty(name, "Pages")) {
    StringVector names;
    for (TTabSheet* p : pages_) names.push_back(p->Name());
    out = names;
  } else if (IsProperty(name, "Tabs")) {
    StringVector captions;
    for (TTabSheet* p : pages_) {
      if (p->TabVisible()) captions.push_back(p->Caption());
    }
    out = captions;
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TPageControl::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "ActivePageIndex")) {
    SetActivePageIndex(static_cast<int>(PropertyAsInt(value, name)));
  } else if (IsProperty(name, "ActivePage")) {
    std::string pageName = PropertyAsString(value, name);
    TTabSheet* found = nullptr;
    for (TTabSheet* p : pages_) {
      if (rtl::SameText(p->Name(), pageName)) found = p;
    }
    // An empty name is a valid way to ask for no active page, while a name that matches no sheet
    // is an error.
    if (!found && !pageName.empty())
      throw rtl::EInvalidOperation("Tab sheet " + pageName + " is not a page of " + Name());
    SetActivePage(found);
  } else {
    return TControl::WriteProperty(name, value);
  }
  return true;
}

void TPageControl::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"PageCount", "ActivePage", "ActivePageIndex", "Pages", "Tabs"});
}

int TTabSheet::PageIndex() const {
  TPageControl* pc = PageControl();
  return pc ? pc->IndexOfPage(this) : -1;
}

// A sheet on a page control shows when it is the active page and the ordinary rules for controls
// allow it too.
bool TTabSheet::Showing() const {
  TPageControl* pc = PageControl();
  if (pc && pc->ActivePage() != this) return false;
  return TControl::Showing();
}

bool TTabSheet::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "TabVisible")) {
    out = tabVisible_;
  } else if (IsProperty(name, "PageIndex")) {
    out = int64_t{PageIndex()};
  } else if (IsProperty(name, "PageControl")) {
    out = PageControl() ? PropertyValue(PageControl()->Name()) : PropertyValue();
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TTabSheet::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "TabVisible")) {
    SetTabVisible(PropertyAsBool(value, name));
    return true;
  }
  return TControl::WriteProperty(name, value);
}

void TTabSheet::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"TabVisible", "PageIndex", "PageControl"});
}

// Brings a control into view by switching the tab sheets that contain it, the control itself
// included if it is a sheet. It returns false when a page cannot be reached, and outer pages
// already switched by then stay switched.
bool RevealControl(TControl& control) {
  // Outermost page first, as a person clicks down to the control.
  std::vector<TTabSheet*> sheets;
  for (TControl* c = &control; c; c = c->Parent()) {
    if (auto* sheet = dynamic_cast<TTabSheet*>(c)) sheets.push_back(sheet);
  }
  // The walk up the parents collected the innermost sheet first, so the list is run backwards.
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
    TPageControl* pc = (*it)->PageControl();
    if (!pc || pc->ActivePage() == *it) continue;
    // Both tests are needed: OnChanging can refuse the switch without an error, and then only the
    // active page shows that it did not happen.
    if (!pc->UserChoosePage(*it) || pc->ActivePage() != *it) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// TTreeView

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return children_[index].get();
}

// Counts the ancestors, so a root is at level 0 and its children at level 1.
int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text,
                               std::vector<int64_t> data) {
  auto node = std::make_unique<TTreeNode>(parent, text, std::move(data));
  // The plain pointer is taken before ownership moves into the parent's list, or into roots_ when
  // parent is null. The nodes sit behind unique_ptr, so the returned address stays valid as the
  // lists grow, until the node is destroyed, for instance by Clear.
  TTreeNode* raw = node.get();
  (parent ? parent->children_ : roots_).push_back(std::move(node));
  return raw;
}

void TTreeView::Clear() {
  // Reset before the nodes are destroyed, so the tree does not keep a pointer to a deleted node.
  // Pointers held by callers become invalid here, and OnChange is not raised.
  focused_ = nullptr;
  roots_.clear();
}

TTreeNode* TTreeView::Root(int index) const {
  if (index < 0 || index >= RootCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return roots_[index].get();
}

// Lists the nodes depth first, each parent ahead of its children: a root A with child A1, followed
// by a root B, gives A, A1, B. The searches below use this order, so it decides which of several
// matches is returned. The vector is rebuilt on each call.
std::vector<TTreeNode*> TTreeView::AllNodes() const {
  std::vector<TTreeNode*> out;
  // A std::function is used because the lambda has to call itself by name.
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk =
      [&](const std::vector<std::unique_ptr<TTreeNode>>& nodes) {
        for (const auto& n : nodes) {
          out.push_back(n.get());
          walk(n->children_);
        }
      };
  walk(roots_);
  return out;
}

int TTreeView::NodeCount() const { return static_cast<int>(AllNodes().size()); }

TTreeNode* TTreeView::FindByData(int64_t data) const {
  for (TTreeNode* n : AllNodes()) {
    if (n->Data() == data) return n;
  }
  return nullptr;
}

TTreeNode* TTreeView::FindByText(const std::string& text) const {
  for (TTreeNode* n : AllNodes()) {
    if (SameCaption(n->Text(), text)) return n;
  }
  return nullptr;
}

// Sets the focus from program code without OnChange. The node must belong to this tree, or be null
// for no focus.
void TTreeView::SetFocusedNode(TTreeNode* node) { focused_ = node; }

bool TTreeView::UserFocusNode(TTreeNode* node) {
  return RunUserAction([&] {
    if (!node) throw rtl::EInvalidOperation("Control " + Name() + " has no such node");
    if (CanFocus()) SetFocus();
    // The control takes the focus even if the node already had it, but OnChange is kept for a real
    // change of node.
    if (focused_ == node) return;
    focused_ = node;
    if (OnChange) OnChange(this);
  });
}

bool TTreeView::UserChoose(const std::string& text) {
  TTreeNode* node = FindByText(text);
  if (!node) {
    // The error is thrown inside RunUserAction so that a missing node takes the same route as
    // other failed user actions.
    return RunUserAction(
        [&] {
          throw rtl::EInvalidOperation("Control " + Name() + " has no node \"" + text + "\"");
        },
        false);
  }
  return UserFocusNode(node);
}

// Runs as two user actions. The double click follows only if focusing the node succeeded, so its
// handler finds that node focused.
bool TTreeView::UserDblClickNode(TTreeNode* node) {
  if (!UserFocusNode(node)) return false;
  return RunUserAction([this] { DblClick(); });
}

// True means that a node with this text exists, whatever UserFocusNode returned.
bool TTreeView::AcceptPick(const std::string& value) {
  TTreeNode* node = FindByText(value);
  if (!node) return false;
  UserFocusNode(node);
  return true;
}

std::string TTreeView::DumpValue() const {
  std::string out = std::to_string(NodeCount()) + " nodes";
  if (focused_) out += " focused " + QuoteText(focused_->Text());
  return out;
}

bool TTreeView::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "NodeCount")) {
    out = int64_t{NodeCount()};
  } else if (IsProperty(name, "FocusedNode")) {
    out = focused_ ? PropertyValue(focused_->Text()) : PropertyValue();
  } else if (IsProperty(name, "FocusedData")) {
    out = focused_ ? PropertyValue(focused_->Data()) : PropertyValue();
  } else if (IsProperty(name, "Nodes")) {
    StringVector texts;
    // The depth is shown as two spaces per level, so a node at level 2 is indented by four.
    for (TTreeNode* n : AllNodes()) texts.push_back(std::string(2 * n->Level(), ' ') + n->Text());
    out = texts;
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

void TTreeView::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"NodeCount", "FocusedNode", "FocusedData", "Nodes"});
}

// ---------------------------------------------------------------------------------------------
// TSaveDialog

bool TSaveDialog::Execute() {
  DialogRequest request;
  request.kind = DialogKind::Save;
  request.caption = title_.empty() ? "Guardar como" : title_;
  request.text = filter_;
  request.current = fileName_;
  std::optional<std::string> chosen = GetDialogService().PickValue(request);
  // A cancelled dialog and an empty answer are treated alike: the result is false and FileName
  // keeps its earlier value.
  if (!chosen || chosen->empty()) return false;
  std::string file = *chosen;
  size_t slash = file.find_last_of('/');
  // The extension is looked for in the last path component alone, so a dot in a folder name does
  // not count. With the default extension txt, "a.b/report" becomes "a.b/report.txt", while
  // "report.v2" already has a dot and is left as it is.
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  if (!defaultExt_.empty() && base.find('.') == std::string::npos) {
    // DefaultExt may be given with or without its dot: "txt" and ".txt" lead to the same file
    // name.
    file += (defaultExt_[0] == '.' ? "" : ".") + defaultExt_;
  }
  fileName_ = file;
  return true;
}

bool TSaveDialog::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "DefaultExt")) {
    out = defaultExt_;
  } else if (IsProperty(name, "Filter")) {
    out = filter_;
  } else if (IsProperty(name, "FileName")) {
    out = fileName_;
  } else if (IsProperty(name, "Title")) {
    out = title_;
  } else {
    return TComponent::ReadProperty(name, out);
  }
  return true;
}

bool TSaveDialog::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "DefaultExt")) {
    defaultExt_ = PropertyAsString(value, name);
  } else if (IsProperty(name, "Filter")) {
    filter_ = PropertyAsString(value, name);
  } else if (IsProperty(name, "FileName")) {
    fileName_ = PropertyAsString(value, name);
  } else if (IsProperty(name, "Title")) {
    title_ = PropertyAsString(value, name);
  } else {
    return TComponent::WriteProperty(name, value);
  }
  return true;
}

void TSaveDialog::ListProperties(std::vector<std::string>& names) const {
  TComponent::ListProperties(names);
  names.insert(names.end(), {"DefaultExt", "Filter", "FileName", "Title"});
}

}  // namespace ui
