#include "commands_screen.h"

#include <vector>

#include "base/form/formamaestro.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dbctrls.h"
#include "ui/forms.h"

namespace host {

namespace {

base::TfrmFormaMaestro& Pantalla() {
  auto* form =
      dynamic_cast<base::TfrmFormaMaestro*>(ui::Application()->FindComponent("FrmLorvane"));
  if (form == nullptr) throw rtl::Exception("the module is not loaded");
  return *form;
}

data::TDataSet& Contratos(base::TfrmFormaMaestro& form) {
  data::TDataSet* ds = form.dtsFrm->DataSet();
  if (ds == nullptr || !ds->Active()) throw rtl::Exception("the contract list is not open");
  return *ds;
}

void Posicion(Transcript& t, base::TfrmFormaMaestro& form) {
  data::TDataSet& ds = Contratos(form);
  t.Line("row " + std::to_string(ds.IsEmpty() ? 0 : ds.RecNo()) + " of " +
         std::to_string(ds.RecordCount()));
}

int Entero(const std::string& text, const char* usage) {
  int value = 0;
  if (!rtl::TryStrToInt(text, value)) throw ScriptError(std::string("usage: ") + usage);
  return value;
}

ui::TDBGrid& GrillaDePantalla(const std::string& name) {
  auto* grid = dynamic_cast<ui::TDBGrid*>(Pantalla().FindComponent(name));
  if (grid == nullptr) throw rtl::Exception("no grid named " + name);
  return *grid;
}

// A header line with the field names (the given ones, or the grid's visible columns), then one
// line a row with the display texts joined by " | "; the grid stays on its row.
void Grilla(Transcript& t, ui::TDBGrid& grid, std::vector<std::string> fields) {
  data::TDataSet* ds = grid.DataSet();
  if (ds == nullptr || !ds->Active()) throw rtl::Exception("the grid " + grid.Name() + " shows no open dataset");
  if (fields.empty()) {
    for (int i = 0; i < grid.Columns().Count(); ++i) {
      const ui::TColumn& col = grid.Columns()[i];
      if (col.Visible() && col.Field() != nullptr && col.Field()->Visible())
        fields.push_back(col.FieldName());
    }
  }
  std::vector<data::TField*> shown;
  for (const auto& f : fields) shown.push_back(&ds->FieldByName(f));
  auto join = [](const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? " | " : "") + parts[i];
    return out;
  };
  t.Line(join(fields));
  if (ds->IsEmpty()) return;
  const int current = ds->RecNo();
  ds->DisableControls();
  try {
    for (ds->First(); !ds->Eof(); ds->Next()) {
      std::vector<std::string> texts;
      for (data::TField* f : shown) texts.push_back(rtl::TrimRight(f->DisplayText()));
      t.Line(join(texts));
    }
    ds->SetRecNo(current);
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}

}  // namespace

std::function<void(const CommandLine&)> ScreenListCommand(const std::string& command,
                                                          Transcript& t) {
  if (command == "company") {
    return [&t](const CommandLine& c) {
      if (c.args.size() != 1) throw ScriptError("usage: company <code>");
      const int code = Entero(c.args[0], "company <code>");
      base::TfrmFormaMaestro& form = Pantalla();
      if (form.cmbEmpresa->IndexOfCode(rtl::IntToStr(code)) < 0)
        throw rtl::Exception("the company selector does not offer company " + c.args[0]);
      form.ElegirEmpresa(code);
    };
  }
  if (command == "search") {
    return [&t](const CommandLine& c) {
      if (c.args.size() % 3 != 0) throw ScriptError("usage: search [<field> <op> <value> ...]");
      std::vector<base::QbeCriterion> rows;
      for (size_t i = 0; i < c.args.size(); i += 3) {
        rows.push_back({c.args[i], rtl::UpperCase(c.args[i + 1]), c.args[i + 2], ""});
      }
      base::TfrmFormaMaestro& form = Pantalla();
      form.ZSDBQbeFrm->Buscar(rows);
      t.Line("rows " + std::to_string(Contratos(form).RecordCount()));
    };
  }
  if (command == "grid") {
    return [&t](const CommandLine& c) {
      base::TfrmFormaMaestro& form = Pantalla();
      Contratos(form);
      Grilla(t, *form.DBGFrm, c.args);
    };
  }
  if (command == "table") {
    return [&t](const CommandLine& c) {
      if (c.args.empty()) throw ScriptError("usage: table <grid> [<field> ...]");
      Grilla(t, GrillaDePantalla(c.args[0]),
             std::vector<std::string>(c.args.begin() + 1, c.args.end()));
    };
  }
  if (command == "cell") {
    return [](const CommandLine& c) {
      if (c.args.size() != 3) throw ScriptError("usage: cell <grid> <field> <text>");
      ui::TDBGrid& grid = GrillaDePantalla(c.args[0]);
      if (grid.DataSet() == nullptr || !grid.DataSet()->Active())
        throw rtl::Exception("the grid " + c.args[0] + " shows no open dataset");
      // A refusal (a read-only cell, a rule of the field) is shown as the message loop shows it.
      grid.UserEditCell(c.args[1], c.args[2]);
    };
  }
  if (command == "nav") {
    return [](const CommandLine& c) {
      if (c.args.size() != 2) throw ScriptError("usage: nav <navigator> <button>");
      auto* nav = dynamic_cast<ui::TDBNavigator*>(Pantalla().FindComponent(c.args[0]));
      if (nav == nullptr) throw rtl::Exception("no navigator named " + c.args[0]);
      nav->UserClickButton(ui::NavigateBtnFromName(c.args[1]));
    };
  }
  const std::vector<std::pair<std::string, ui::TNavigateBtn>> moves = {
      {"first", ui::TNavigateBtn::First},
      {"next", ui::TNavigateBtn::Next},
      {"prior", ui::TNavigateBtn::Prior},
      {"last", ui::TNavigateBtn::Last}};
  for (const auto& [name, button] : moves) {
    if (command != name) continue;
    return [&t, button = button, name = name](const CommandLine& c) {
      if (!c.args.empty()) throw ScriptError("usage: " + name);
      base::TfrmFormaMaestro& form = Pantalla();
      data::TDataSet& ds = Contratos(form);
      // Already on the first (last) row, as right after a search: the move has nothing to do,
      // though the navigator greys its button there.
      const bool there = ds.RecordCount() > 0 && ds.State() == data::DataSetState::Browse &&
                         ((button == ui::TNavigateBtn::First && ds.RecNo() == 1) ||
                          (button == ui::TNavigateBtn::Last && ds.RecNo() == ds.RecordCount()));
      if (!there) form.ZNavegadorFrm->UserClickButton(button);
      Posicion(t, form);
    };
  }
  if (command == "row") {
    return [&t](const CommandLine& c) {
      if (c.args.size() != 1) throw ScriptError("usage: row <n>");
      const int n = Entero(c.args[0], "row <n>");
      base::TfrmFormaMaestro& form = Pantalla();
      data::TDataSet& ds = Contratos(form);
      if (n < 1 || n > ds.RecordCount())
        throw rtl::Exception("no row " + c.args[0] + " of " + std::to_string(ds.RecordCount()));
      form.DBGFrm->UserSelectRow(n);
      Posicion(t, form);
    };
  }
  if (command == "choose") {
    return [&t](const CommandLine& c) {
      if (c.args.size() != 2) throw ScriptError("usage: choose <control> <caption>");
      auto* control = dynamic_cast<ui::TControl*>(Pantalla().FindComponent(c.args[0]));
      if (control == nullptr) throw rtl::Exception("no control named " + c.args[0]);
      control->UserChoose(c.args[1]);
    };
  }
  return {};
}

}  // namespace host
