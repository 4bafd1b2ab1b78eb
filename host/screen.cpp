/*
 * Finds the contract screen and its controls by name at each call, storing nothing, so callers see
 * the screen as it stands now.
 */
#include "screen.h"

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/forms.h"

namespace host {

base::TfrmFormaMaestro& Pantalla() {
  auto* form =
      dynamic_cast<base::TfrmFormaMaestro*>(ui::Application()->FindComponent("FrmLorvane"));
  if (form == nullptr) throw rtl::Exception("the module is not loaded");
  return *form;
}

ui::TControl& ControlDePantalla(const std::string& name) {
  base::TfrmFormaMaestro& form = Pantalla();
  // The screen's own name is compared first, ignoring case, before the search among its
  // components.
  if (rtl::SameText(form.Name(), name)) return form;
  auto* control = dynamic_cast<ui::TControl*>(form.FindComponent(name));
  if (control == nullptr) throw rtl::Exception("no control named " + name);
  return *control;
}

}  // namespace host
