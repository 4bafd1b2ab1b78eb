#include "commands_edit.h"

#include <sstream>
#include <utility>
#include <vector>

#include "base/form/formamaestro.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dbctrls.h"
#include "ui/dump.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace host {

namespace {

base::TfrmFormaMaestro& Pantalla() {
  auto* form =
      dynamic_cast<base::TfrmFormaMaestro*>(ui::Application()->FindComponent("FrmLorvane"));
  if (form == nullptr) throw rtl::Exception("the module is not loaded");
  return *form;
}

// A control of the screen by name (the screen itself by its own name).
ui::TControl& ControlDePantalla(const std::string& name) {
  base::TfrmFormaMaestro& form = Pantalla();
  if (rtl::SameText(form.Name(), name)) return form;
  auto* control = dynamic_cast<ui::TControl*>(form.FindComponent(name));
  if (control == nullptr) throw rtl::Exception("no control named " + name);
  return *control;
}

// Every control under the root, in the order of the tree.
void Recorrer(ui::TControl& root, std::vector<ui::TControl*>& out) {
  out.push_back(&root);
  for (ui::TControl* child : root.ControlList()) Recorrer(*child, out);
}

// The visible box a person would type the field into: among the boxes showing the field, one of
// the contract list's data source comes first. Raises when the screen shows no box for it.
ui::TDBEdit& CajaDelCampo(const std::string& field) {
  base::TfrmFormaMaestro& form = Pantalla();
  const data::TDataSet* contratos = form.dtsFrm->DataSet();
  std::vector<ui::TControl*> controls;
  Recorrer(form, controls);
  ui::TDBEdit* found = nullptr;
  ui::TControl* other = nullptr;  // a visible control of the field that takes no typing
  for (ui::TControl* control : controls) {
    auto* binding = dynamic_cast<ui::FieldBinding*>(control);
    if (binding == nullptr || !control->Showing() || !rtl::SameText(binding->DataField(), field))
      continue;
    auto* edit = dynamic_cast<ui::TDBEdit*>(control);
    if (edit == nullptr) {
      if (other == nullptr) other = control;
      continue;
    }
    const bool ofContracts =
        binding->DataSource() != nullptr && binding->DataSource()->DataSet() == contratos;
    if (found == nullptr || ofContracts) found = edit;
    if (ofContracts) break;
  }
  if (found != nullptr) return *found;
  if (other != nullptr)
    throw rtl::Exception("the field " + field + " is shown by " + other->Name() + ", a " +
                         other->Kind() + ", which takes no typing");
  throw rtl::Exception("no visible control is bound to the field " + field);
}

void Usage(const CommandLine& c, size_t count, const std::string& usage) {
  if (c.args.size() != count) throw ScriptError("usage: " + usage);
}

}  // namespace

std::function<void(const CommandLine&)> ScreenEditCommand(const std::string& command,
                                                          Transcript& t) {
  const std::vector<std::pair<std::string, ui::TNavigateBtn>> buttons = {
      {"insert", ui::TNavigateBtn::Insert}, {"edit", ui::TNavigateBtn::Edit},
      {"post", ui::TNavigateBtn::Post},     {"cancel", ui::TNavigateBtn::Cancel},
      {"delete", ui::TNavigateBtn::Delete},
  };
  for (const auto& [name, button] : buttons) {
    if (command != name) continue;
    return [button = button, name = name](const CommandLine& c) {
      Usage(c, 0, name);
      // The navigator shows its own refusals and the dataset's errors, as the message loop does.
      Pantalla().ZNavegadorFrm->UserClickButton(button);
    };
  }
  if (command == "set") {
    return [](const CommandLine& c) {
      Usage(c, 2, "set <field> <text>");
      ui::TDBEdit& box = CajaDelCampo(c.args[0]);
      // A refused value keeps the focus in the box; the person then leaves it only by fixing it.
      if (box.UserType(c.args[1])) box.UserExit();
    };
  }
  if (command == "type") {
    return [](const CommandLine& c) {
      Usage(c, 2, "type <control> <text>");
      ui::TControl& control = ControlDePantalla(c.args[0]);
      if (auto* edit = dynamic_cast<ui::TCustomEdit*>(&control)) {
        edit->UserType(c.args[1]);
      } else if (auto* combo = dynamic_cast<ui::TComboBox*>(&control)) {
        combo->UserType(c.args[1]);
      } else {
        throw rtl::Exception("the control " + c.args[0] + " takes no typing");
      }
    };
  }
  if (command == "exit") {
    return [](const CommandLine& c) {
      Usage(c, 1, "exit <control>");
      ControlDePantalla(c.args[0]).UserExit();
    };
  }
  if (command == "click") {
    return [](const CommandLine& c) {
      Usage(c, 1, "click <control>");
      ControlDePantalla(c.args[0]).UserClick();
    };
  }
  for (const bool checked : {true, false}) {
    const std::string name = checked ? "tick" : "untick";
    if (command != name) continue;
    return [checked, name](const CommandLine& c) {
      Usage(c, 1, name + " <control>");
      auto* box = dynamic_cast<ui::TCheckBox*>(&ControlDePantalla(c.args[0]));
      if (box == nullptr) throw rtl::Exception("the control " + c.args[0] + " is not a check box");
      box->UserSetChecked(checked);
    };
  }
  if (command == "screen") {
    return [&t](const CommandLine& c) {
      if (c.args.size() > 1) throw ScriptError("usage: screen [<control>]");
      ui::TControl& root = c.args.empty() ? Pantalla() : ControlDePantalla(c.args[0]);
      if (!root.Showing()) throw rtl::Exception("the control " + root.Name() + " is not visible");
      std::istringstream lines(ui::DumpControls(root, true));
      for (std::string line; std::getline(lines, line);) t.Line(line);
    };
  }
  return {};
}

}  // namespace host
