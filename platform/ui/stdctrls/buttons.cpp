// Buttons and menu items. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// Buttons

void TButtonControl::Click() {
  // As on the platform: the form gets the button's modal result before OnClick runs, so the
  // handler can still take it back.
  if (modalResult_ != mrNone) {
    // ParentForm() may give null, and then only the click itself runs. A button with mrNone never
    // reaches this line, so the result the form already holds stays as it is.
    if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
  }
  TControl::Click();
}

// The dump of a button has no value part; its flags and modal result are read through
// Properties().
std::string TButtonControl::DumpValue() const { return ""; }

namespace {

// An integer is cast as it stands, with no range check. Anything else is read as a name, with or
// without the "mr" prefix.
TModalResult ModalResultOf(const PropertyValue& value, const std::string& name) {
  if (auto* i = std::get_if<int64_t>(&value)) return static_cast<TModalResult>(*i);
  std::string s = PropertyAsString(value, name);
  if (rtl::SameText(s, "None") || rtl::SameText(s, "mrNone")) return mrNone;
  // The size test leaves a bare "mr" whole, so the cut always keeps at least one character. "mrOk"
  // goes on as "Ok".
  if (s.size() > 2 && (s[0] == 'm' || s[0] == 'M') && (s[1] == 'r' || s[1] == 'R')) s = s.substr(2);
  TModalResult r = ModalResultFromName(s);
  // Both spellings of none have returned above, so mrNone here can only mean an unknown name. The
  // message shows the name after the cut: "mrFoo" is reported as 'Foo'.
  if (r == mrNone) throw rtl::EConvertError("'" + s + "' is not a modal result");
  return r;
}

}  // namespace

const PropertyTable& TButtonControl::Properties() const {
  using P = PropertyRows<TButtonControl>;
  // Built once, on the first call, and shared by all buttons, which is why the rows take the
  // button as an argument instead of capturing one.
  static const PropertyTable table(TControl::Properties(), {
      P::Bool("Default", &TButtonControl::default_),
      P::Bool("Cancel", &TButtonControl::cancel_),
      P::Value(
          "ModalResult", PropertyType::Choice,
          [](const TButtonControl& c) { return PropertyValue(ModalResultName(c.modalResult_)); },
          [](TButtonControl& c, const PropertyValue& v) {
            c.modalResult_ = ModalResultOf(v, "ModalResult");
          }),
  });
  return table;
}

const PropertyTable& TSpeedButton::Properties() const {
  using P = PropertyRows<TSpeedButton>;
  static const PropertyTable table(TButtonControl::Properties(), {
      P::Bool("Flat", &TSpeedButton::flat_),
      P::Bool("Down", &TSpeedButton::down_),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TMenuItem

std::string TMenuItem::DumpValue() const { return checked_ ? "[x]" : ""; }

// The row is bound to the field, so writing Checked as a property runs no OnClick.
const PropertyTable& TMenuItem::Properties() const {
  using P = PropertyRows<TMenuItem>;
  static const PropertyTable table(TControl::Properties(), {
      P::Bool("Checked", &TMenuItem::checked_),
  });
  return table;
}

}  // namespace ui
