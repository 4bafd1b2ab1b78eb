#pragma once
// The contract screen as the host's commands reach it: through the application object, as the
// host reaches every form of the module.
#include <string>

#include "base/form/formamaestro.h"
#include "ui/control.h"

namespace host {

// The screen; raises "the module is not loaded" while there is none.
base::TfrmFormaMaestro& Pantalla();
// A control of the screen by name (the screen itself by its own name); raises "no control named
// <name>" when there is none.
ui::TControl& ControlDePantalla(const std::string& name);

}  // namespace host
