// Check boxes. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TCheckBox

bool TCheckBox::UserSetChecked(bool checked) {
  return RunUserAction([&] {
    // The focus is taken before the state is compared, so a box that already is as wanted still
    // gets it.
    if (CanFocus()) SetFocus();
    // A grey box is neither: unticking it is a change too.
    if (State() == (checked ? TCheckBoxState::Checked : TCheckBoxState::Unchecked)) return;
    Toggle(checked);
  });
}

// The state is written before Click(), so an OnClick handler reads the new value. SetChecked ends
// in the virtual SetState, which lets a derived box step in there as well.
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

// These names have to match the ones StateOf accepts, or a state read from the property could not
// be written back.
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

// Letter case is ignored. An unknown name raises before SetState is called, so the box keeps its
// state.
TCheckBoxState StateOf(const PropertyValue& value) {
  std::string s = PropertyAsString(value, "State");
  if (rtl::SameText(s, "cbChecked")) return TCheckBoxState::Checked;
  if (rtl::SameText(s, "cbGrayed")) return TCheckBoxState::Grayed;
  if (rtl::SameText(s, "cbUnchecked")) return TCheckBoxState::Unchecked;
  throw rtl::EConvertError("'" + s + "' is not a check box state");
}

}  // namespace

const PropertyTable& TCheckBox::Properties() const {
  using P = PropertyRows<TCheckBox>;
  // Checked and State are two views of the same field. A grey box reads as Checked false, and
  // writing Checked false to it makes it cbUnchecked. Neither setter calls Click(), so OnClick
  // stays quiet.
  static const PropertyTable table(TControl::Properties(), {
      P::Bool("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked),
      P::Value(
          "State", PropertyType::Choice,
          [](const TCheckBox& c) { return PropertyValue(std::string(StateName(c.state_))); },
          [](TCheckBox& c, const PropertyValue& v) { c.SetState(StateOf(v)); }),
      P::Bool("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed),
  });
  return table;
}

}  // namespace ui
