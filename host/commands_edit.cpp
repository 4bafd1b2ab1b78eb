#include "commands_edit.h"

#include <sstream>
#include <utility>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "screen.h"
#include "ui/dbctrls.h"
#include "ui/dump.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace host {

namespace {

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

// The arguments a command takes, or its usage error.
void Argumentos(const CommandLine& c, size_t count) {
  if (c.args.size() != count) throw UsageError(c);
}

}  // namespace

CommandRows ScreenEditCommands(Transcript& t) {
  // The navigator shows its own refusals and the dataset's errors, as the message loop does.
  auto boton = [](ui::TNavigateBtn button) {
    return [button](const CommandLine& c) {
      Argumentos(c, 0);
      Pantalla().ZNavegadorFrm->UserClickButton(button);
    };
  };
  auto marca = [](bool checked) {
    return [checked](const CommandLine& c) {
      Argumentos(c, 1);
      auto* box = dynamic_cast<ui::TCheckBox*>(&ControlDePantalla(c.args[0]));
      if (box == nullptr) throw rtl::Exception("the control " + c.args[0] + " is not a check box");
      box->UserSetChecked(checked);
    };
  };
  return {
      {"insert", "insert", "the navigator's insert button", boton(ui::TNavigateBtn::Insert)},
      {"edit", "edit", "the navigator's edit button", boton(ui::TNavigateBtn::Edit)},
      {"post", "post", "the navigator's post button", boton(ui::TNavigateBtn::Post)},
      {"cancel", "cancel", "the navigator's cancel button", boton(ui::TNavigateBtn::Cancel)},
      {"delete", "delete", "the navigator's delete button", boton(ui::TNavigateBtn::Delete)},
      {"set", "set <field> <text>", "types the text into the control bound to the field",
       [](const CommandLine& c) {
         Argumentos(c, 2);
         ui::TDBEdit& box = CajaDelCampo(c.args[0]);
         // A refused value keeps the focus in the box; the person then leaves it only by fixing it.
         if (box.UserType(c.args[1])) box.UserExit();
       }},
      {"type", "type <control> <text>", "types into a control",
       [](const CommandLine& c) {
         Argumentos(c, 2);
         ui::TControl& control = ControlDePantalla(c.args[0]);
         if (auto* edit = dynamic_cast<ui::TCustomEdit*>(&control)) {
           edit->UserType(c.args[1]);
         } else if (auto* combo = dynamic_cast<ui::TComboBox*>(&control)) {
           combo->UserType(c.args[1]);
         } else {
           throw rtl::Exception("the control " + c.args[0] + " takes no typing");
         }
       }},
      {"exit", "exit <control>", "leaves a control",
       [](const CommandLine& c) {
         Argumentos(c, 1);
         ControlDePantalla(c.args[0]).UserExit();
       }},
      {"click", "click <control>", "clicks a button, menu item, lookup or date button",
       [](const CommandLine& c) {
         Argumentos(c, 1);
         ControlDePantalla(c.args[0]).UserClick();
       }},
      // The lookups: a double-click on a code edit opens the general search over its names.
      {"dblclick", "dblclick <control>",
       "double-clicks an edit, a grid or a tree view (a tree's focused node, chosen with choose)",
       [](const CommandLine& c) {
         Argumentos(c, 1);
         ui::TControl& control = ControlDePantalla(c.args[0]);
         if (dynamic_cast<ui::TCustomEdit*>(&control) == nullptr &&
             dynamic_cast<ui::TDBGrid*>(&control) == nullptr &&
             dynamic_cast<ui::TTreeView*>(&control) == nullptr)
           throw rtl::Exception("the control " + c.args[0] + " is not an edit, grid or tree view");
         control.UserDblClick();
       }},
      {"tick", "tick <control>", "ticks a check box", marca(true)},
      {"untick", "untick <control>", "unticks a check box", marca(false)},
      {"screen", "screen [<control>]", "the visible controls of the screen",
       [&t](const CommandLine& c) {
         if (c.args.size() > 1) throw UsageError(c);
         ui::TControl& root = c.args.empty() ? Pantalla() : ControlDePantalla(c.args[0]);
         if (!root.Showing()) throw rtl::Exception("the control " + root.Name() + " is not visible");
         std::istringstream lines(ui::DumpControls(root, true));
         for (std::string line; std::getline(lines, line);) t.Line(line);
       }},
  };
}

}  // namespace host
