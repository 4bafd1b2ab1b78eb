/*
 * Turns script words into the actions a person would take on the contract screen: choosing a
 * company, searching, moving through the list and working its other grids and navigators. Each run
 * function checks its arguments first, then looks the screen up afresh through Pantalla, so no
 * reference to a form outlives a command. Wrong arguments raise the usage error, while a missing
 * control or a closed list raises an rtl::Exception. The moves end by printing the position
 * reached, and the printed grids go through GridLines.
 */
#include "commands_screen.h"

#include <vector>

#include "grid_text.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "screen.h"
#include "ui/dbctrls.h"
#include "ui/forms.h"

namespace host {

namespace {

// The gate for the commands that need the contract list: a missing dataset and a closed one give
// the same error, so callers can use the reference without further checks.
data::TDataSet& Contratos(base::TfrmFormaMaestro& form) {
  data::TDataSet* ds = form.dtsFrm->DataSet();
  if (ds == nullptr || !ds->Active()) throw rtl::Exception("the contract list is not open");
  return *ds;
}

// Prints "row 3 of 12" for the third of twelve contracts, and row 0 for an empty list, where no
// record number is asked for.
void Posicion(Transcript& t, base::TfrmFormaMaestro& form) {
  data::TDataSet& ds = Contratos(form);
  t.Line("row " + std::to_string(ds.IsEmpty() ? 0 : ds.RecNo()) + " of " +
         std::to_string(ds.RecordCount()));
}

// A whole-number argument, or the command's usage error.
int Entero(const CommandLine& c, const std::string& text) {
  int value = 0;
  if (!rtl::TryStrToInt(text, value)) throw UsageError(c);
  return value;
}

// The cast yields null both for an unknown name and for a component that is not a grid, so both
// end in the same message.
ui::TDBGrid& GrillaDePantalla(const std::string& name) {
  auto* grid = dynamic_cast<ui::TDBGrid*>(Pantalla().FindComponent(name));
  if (grid == nullptr) throw rtl::Exception("no grid named " + name);
  return *grid;
}

void Grilla(Transcript& t, ui::TDBGrid& grid, std::vector<std::string> fields) {
  for (const auto& line : GridLines(grid, std::move(fields))) t.Line(line);
}

}  // namespace

CommandRows ScreenListCommands(Transcript& t) {
  // Builds the run function of one move. The button is captured by value because it is a parameter
  // of the outer lambda and is gone by the time the command runs; the transcript is captured by
  // reference and must outlive the rows.
  auto mover = [&t](ui::TNavigateBtn button) {
    return [&t, button](const CommandLine& c) {
      if (!c.args.empty()) throw UsageError(c);
      base::TfrmFormaMaestro& form = Pantalla();
      data::TDataSet& ds = Contratos(form);
      // Already on the first (last) row, as right after a search: the move has nothing to do,
      // though the navigator greys its button there.
      const bool there = ds.RecordCount() > 0 && ds.State() == data::DataSetState::Browse &&
                         ((button == ui::TNavigateBtn::First && ds.RecNo() == 1) ||
                          (button == ui::TNavigateBtn::Last && ds.RecNo() == ds.RecordCount()));
      // Skipped only in browse state, with at least one row, for First on row 1 or Last on the
      // final row. Next and Prior are clicked wherever the list stands, and in any other dataset
      // state so are First and Last. The position is printed either way.
      if (!there) form.ZNavegadorFrm->UserClickButton(button);
      Posicion(t, form);
    };
  };
  return {
      {"company", "company <code>", "chooses the company in the screen's company selector",
       [](const CommandLine& c) {
         if (c.args.size() != 1) throw UsageError(c);
         const int code = Entero(c, c.args[0]);
         base::TfrmFormaMaestro& form = Pantalla();
         // The selector is searched for the number written out again by IntToStr, not for the
         // argument as typed. Checking here stops an unknown company before ElegirEmpresa is
         // called.
         if (form.cmbEmpresa->IndexOfCode(rtl::IntToStr(code)) < 0)
           throw rtl::Exception("the company selector does not offer company " + c.args[0]);
         form.ElegirEmpresa(code);
       }},
      {"search", "search [<field> <op> <value> ...]",
       "fills the search criteria (op: =, <>, <, <=, >, >=, like) and runs the search",
       [&t](const CommandLine& c) {
         // Criteria come in threes, so 3 or 6 arguments pass and 4 are refused. No argument at all
         // also passes and searches with an empty list of criteria.
         if (c.args.size() % 3 != 0) throw UsageError(c);
         std::vector<base::QbeCriterion> rows;
         for (size_t i = 0; i < c.args.size(); i += 3) {
           // The operator is raised to capitals, so "like" reaches the search as LIKE; the field
           // and the value go through as written.
           rows.push_back({c.args[i], rtl::UpperCase(c.args[i + 1]), c.args[i + 2], ""});
         }
         base::TfrmFormaMaestro& form = Pantalla();
         form.ZSDBQbeFrm->Buscar(rows);
         // Counted after the search has run; Contratos raises instead if the search leaves the
         // list closed.
         t.Line("rows " + std::to_string(Contratos(form).RecordCount()));
       }},
      {"grid", "grid [<field> ...]", "the contract grid, a line a row",
       [&t](const CommandLine& c) {
         base::TfrmFormaMaestro& form = Pantalla();
         // Called for its check alone, so that a closed list gives the same message here as in the
         // moves.
         Contratos(form);
         Grilla(t, *form.DBGFrm, c.args);
       }},
      {"first", "first", "moves to the first contract", mover(ui::TNavigateBtn::First)},
      {"next", "next", "moves to the next contract", mover(ui::TNavigateBtn::Next)},
      {"prior", "prior", "moves to the previous contract", mover(ui::TNavigateBtn::Prior)},
      {"last", "last", "moves to the last contract", mover(ui::TNavigateBtn::Last)},
      {"row", "row <n>", "moves to row n (row 1 is the first)",
       [&t](const CommandLine& c) {
         if (c.args.size() != 1) throw UsageError(c);
         const int n = Entero(c, c.args[0]);
         base::TfrmFormaMaestro& form = Pantalla();
         data::TDataSet& ds = Contratos(form);
         // Rows count from 1, so with 12 contracts 0 and 13 are refused, and an empty list refuses
         // every number.
         if (n < 1 || n > ds.RecordCount())
           throw rtl::Exception("no row " + c.args[0] + " of " + std::to_string(ds.RecordCount()));
         form.DBGFrm->UserSelectRow(n);
         Posicion(t, form);
       }},
      // The data grids of the screen other than the contract list.
      {"nav", "nav <navigator> <button>", "presses a button of a named navigator",
       [](const CommandLine& c) {
         if (c.args.size() != 2) throw UsageError(c);
         auto* nav = dynamic_cast<ui::TDBNavigator*>(Pantalla().FindComponent(c.args[0]));
         if (nav == nullptr) throw rtl::Exception("no navigator named " + c.args[0]);
         // The button's name is translated only once the navigator is found, so a wrong navigator
         // is reported first.
         nav->UserClickButton(ui::NavigateBtnFromName(c.args[1]));
       }},
      {"ellipsis", "ellipsis <grid> <field>",
       "presses the ellipsis of the field's cell on the grid's current row",
       [](const CommandLine& c) {
         if (c.args.size() != 2) throw UsageError(c);
         ui::TDBGrid& grid = GrillaDePantalla(c.args[0]);
         // As a person does it: into the cell first, then its button.
         if (grid.UserSelectColumn(c.args[1])) grid.UserClickEditButton();
       }},
      {"cell", "cell <grid> <field> <text>",
       "types the text into the field's cell of the grid's current row and leaves it",
       [](const CommandLine& c) {
         if (c.args.size() != 3) throw UsageError(c);
         ui::TDBGrid& grid = GrillaDePantalla(c.args[0]);
         // Checked before typing, since the edit goes to the current row of an open dataset.
         if (grid.DataSet() == nullptr || !grid.DataSet()->Active())
           throw rtl::Exception("the grid " + c.args[0] + " shows no open dataset");
         // A refusal (a read-only cell, a rule of the field) is shown as the message loop shows it.
         grid.UserEditCell(c.args[1], c.args[2]);
       }},
      {"table", "table <grid> [<field> ...]", "as grid, for any data grid of the screen",
       [&t](const CommandLine& c) {
         if (c.args.empty()) throw UsageError(c);
         // The first argument is the grid and the rest are fields. With none left, the list is
         // empty and GridLines takes the grid's visible columns.
         Grilla(t, GrillaDePantalla(c.args[0]),
                std::vector<std::string>(c.args.begin() + 1, c.args.end()));
       }},
      {"choose", "choose <control> <caption>", "chooses an item or a tab",
       [](const CommandLine& c) {
         if (c.args.size() != 2) throw UsageError(c);
         // Any control will do here; what the caption selects is up to the control's own
         // UserChoose.
         auto* control = dynamic_cast<ui::TControl*>(Pantalla().FindComponent(c.args[0]));
         if (control == nullptr) throw rtl::Exception("no control named " + c.args[0]);
         control->UserChoose(c.args[1]);
       }},
  };
}

}  // namespace host
