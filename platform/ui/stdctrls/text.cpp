// Labels, edits and memos. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TLabel

std::string TLabel::DumpValue() const { return ""; }

const PropertyTable& TLabel::Properties() const {
  using P = PropertyRows<TLabel>;
  static const PropertyTable table(TControl::Properties(), {
      P::Value(
          "FocusControl", PropertyType::Reference,
          [](const TLabel& c) {
            return c.focusControl_.empty() ? PropertyValue() : PropertyValue(c.focusControl_);
          },
          [](TLabel& c, const PropertyValue& v) {
            c.focusControl_ = PropertyAsString(v, "FocusControl");
          }),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit() {
  // The constructor makes an edit a tab stop and gives it the window colour, so descendants such
  // as TMemo start the same way.
  SetTabStop(true);
  SetColor(clWindow);
}

// Setting the same text again fires nothing and keeps the selection. Otherwise the caret is
// brought inside the new text and the selection dropped before Change(), so a handler sees a
// consistent state.
void TCustomEdit::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  int length = rtl::Length(text_);
  if (selStart_ > length) selStart_ = length;
  selLength_ = 0;
  Change();
}

// Differs from SetText in not calling Change(), so OnChange does not fire.
void TCustomEdit::SetTextQuietly(const std::string& text) {
  if (text == text_) return;  // the caret and the selection stay
  text_ = text;
  // A caret past the new text's end goes to it. A character takes at most four bytes, so a caret
  // within a quarter of the bytes is within the text and its characters need no count.
  if (selStart_ > 0 && static_cast<size_t>(selStart_) > text_.size() / 4) {
    const int length = rtl::Length(text_);
    if (selStart_ > length) selStart_ = length;
  }
  selLength_ = 0;
}

// Positions count characters, not bytes, and are clamped instead of refused. The selection is
// dropped, so a caller that wants one sets the start first and the length after it.
void TCustomEdit::SetSelStart(int selStart) {
  int length = rtl::Length(text_);
  selStart_ = std::clamp(selStart, 0, length);
  selLength_ = 0;
}

void TCustomEdit::SetSelLength(int selLength) {
  int length = rtl::Length(text_);
  // The selection cannot run past the end: with five characters and the start at 3, a request for
  // 10 gives 2. The bound is not negative because selStart_ is kept within the text.
  selLength_ = std::clamp(selLength, 0, length - selStart_);
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = rtl::Length(text_);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// Sends the keys one at a time through KeyPress, where a handler may replace a key or discard it
// with 0. The text is decoded again for each key because a handler may have changed it meanwhile.
void TCustomEdit::TypeKeys(const std::string& keys) {
  for (char32_t key : rtl::Utf8ToUtf32(keys)) {
    KeyPress(key);
    if (key == 0) continue;
    std::u32string text = rtl::Utf8ToUtf32(text_);
    if (key == U'\b') {
      // A backspace removes the selection if there is one, otherwise the character before the
      // caret. At the start of the text it does nothing and fires no event.
      if (selLength_ > 0) {
        text.erase(selStart_, selLength_);
      } else if (selStart_ > 0) {
        text.erase(selStart_ - 1, 1);
        --selStart_;
      } else {
        continue;
      }
    } else {
      // Selected characters are about to be replaced and so do not count. With a limit of 5 and a
      // full text, a key is dropped, but with two characters selected 5 - 2 = 3 leaves room. A
      // limit of 0 means none.
      if (maxLength_ > 0 && static_cast<int>(text.size()) - selLength_ >= maxLength_) continue;
      text.replace(selStart_, selLength_, 1, key);
      ++selStart_;
    }
    selLength_ = 0;
    // Saved because a handler run by Change() may set the text and move the caret; afterwards it
    // is restored, cut to the length the text then has.
    int caret = selStart_;
    std::string changed = rtl::Utf32ToUtf8(text);
    if (changed != text_) {
      text_ = changed;
      Change();
    }
    selStart_ = std::min(caret, rtl::Length(text_));
  }
}

bool TCustomEdit::UserType(const std::string& text) {
  return RunUserAction([&] {
    if (!Focused()) SetFocus();
    if (readOnly_) throw rtl::EInvalidOperation("Control " + Name() + " is read-only");
    // With everything selected, the first accepted key replaces the old text and the following
    // ones are added after it.
    SelectAll();
    if (text.empty()) {
      // Deleting what was there.
      TypeKeys("\b");
    } else {
      TypeKeys(text);
    }
  });
}

// Unlike UserType it keeps the caret and the selection, so the keys go in where the user left off.
bool TCustomEdit::UserTypeKeys(const std::string& keys) {
  return RunUserAction([&] {
    if (!Focused()) SetFocus();
    if (readOnly_) throw rtl::EInvalidOperation("Control " + Name() + " is read-only");
    TypeKeys(keys);
  });
}

std::string TCustomEdit::DumpValue() const { return QuoteText(text_); }

const PropertyTable& TCustomEdit::Properties() const {
  using P = PropertyRows<TCustomEdit>;
  static const PropertyTable table(TControl::Properties(), {
      P::Text("Text", &TCustomEdit::Text, &TCustomEdit::SetText),
      P::Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly),
      P::Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength),
      P::Int("SelStart", &TCustomEdit::SelStart, &TCustomEdit::SetSelStart),
      P::Int("SelLength", &TCustomEdit::SelLength),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TMemo

TMemo::TMemo() {
  lines_.OnChange = [this](rtl::TStringList&) {
    // The flag stops the list and the text from updating each other in turn. SetText below still
    // reaches Change(), which then skips refilling lines_ but does fire OnChange.
    if (syncing_) return;
    syncing_ = true;
    // The joined text ends with a two-character line break that the edit's text does not carry, so
    // it is cut off.
    SetText(lines_.Count() ? lines_.Text().substr(0, lines_.Text().size() - 2) : "");
    syncing_ = false;
  };
}

// Fills lines_ before the inherited call, so an OnChange handler already finds the lines in step
// with the text.
void TMemo::Change() {
  if (!syncing_) {
    syncing_ = true;
    lines_.SetText(Text());
    syncing_ = false;
  }
  TCustomEdit::Change();
}

const PropertyTable& TMemo::Properties() const {
  using P = PropertyRows<TMemo>;
  static const PropertyTable table(TCustomEdit::Properties(), {
      P::Lines("Lines", &TMemo::lines_),
      P::Text("ScrollBars", &TMemo::scrollBars_),
  });
  return table;
}

}  // namespace ui
