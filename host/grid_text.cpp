/*
 * Renders a data grid as text, either whole for the commands or as a numbered window around the
 * current row. Both entry points settle the fields first, look up their TField objects once, and
 * let ForRows walk the dataset. That walk moves the dataset's real cursor, the one the grid shows,
 * so the current row is noted beforehand and set again afterwards.
 */
#include "grid_text.h"

#include <algorithm>

#include "data/dataset.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace host {

namespace {

// The separator goes before each part except the first, so one part stands alone and an empty list
// gives "".
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? " | " : "") + parts[i];
  return out;
}

// A column counts when it is visible, is bound to a field and that field is visible too. The null
// test comes before the field is asked.
std::vector<std::string> VisibleFields(ui::TDBGrid& grid) {
  std::vector<std::string> fields;
  for (int i = 0; i < grid.Columns().Count(); ++i) {
    const ui::TColumn& col = grid.Columns()[i];
    if (col.Visible() && col.Field() != nullptr && col.Field()->Visible())
      fields.push_back(col.FieldName());
  }
  return fields;
}

// Calls `row` for the rows from..to (1-based, within the dataset) with their display texts; the
// dataset comes back to its row and its controls are not repainted meanwhile.
template <typename Row>
void ForRows(data::TDataSet& ds, const std::vector<data::TField*>& shown, int from, int to,
             Row row) {
  const int current = ds.RecNo();
  // Must be paired with EnableControls on both ways out, or the grid would stay frozen; hence the
  // catch that enables and rethrows.
  ds.DisableControls();
  try {
    if (from == 1)
      ds.First();
    else
      ds.SetRecNo(from);
    // Stops at `to` or at the end of the data, whichever comes first, so a count larger than the
    // rows really there does no harm.
    for (int n = from; n <= to && !ds.Eof(); ++n, ds.Next()) {
      std::vector<std::string> texts;
      for (data::TField* f : shown) texts.push_back(rtl::TrimRight(f->DisplayText()));
      row(n, Join(texts));
    }
    ds.SetRecNo(current);
  } catch (...) {
    ds.EnableControls();
    throw;
  }
  ds.EnableControls();
}

}  // namespace

std::vector<std::string> GridLines(ui::TDBGrid& grid, std::vector<std::string> fields) {
  data::TDataSet* ds = grid.DataSet();
  if (ds == nullptr || !ds->Active())
    throw rtl::Exception("the grid " + grid.Name() + " shows no open dataset");
  if (fields.empty()) fields = VisibleFields(grid);
  std::vector<data::TField*> shown;
  for (const auto& f : fields) shown.push_back(&ds->FieldByName(f));
  std::vector<std::string> lines{Join(fields)};
  // An empty dataset has no current row to return to, so it gives the header alone and never
  // reaches ForRows.
  if (ds->IsEmpty()) return lines;
  ForRows(*ds, shown, 1, ds->RecordCount(),
          [&](int, const std::string& line) { lines.push_back(line); });
  return lines;
}

std::vector<std::string> GridWindowLines(ui::TDBGrid& grid, int window) {
  data::TDataSet* ds = grid.DataSet();
  if (ds == nullptr || !ds->Active()) return {};
  const std::vector<std::string> fields = VisibleFields(grid);
  std::vector<data::TField*> shown;
  for (const auto& f : fields) shown.push_back(&ds->FieldByName(f));
  const int count = ds->IsEmpty() ? 0 : ds->RecordCount();
  // The digits of the largest row number: 120 rows give 3, so row 7 is padded with two blanks. An
  // empty grid still gets width 1, for the "#" of the header.
  const int width = static_cast<int>(std::to_string(std::max(count, 1)).size());
  auto numbered = [width](const std::string& mark, const std::string& n, const std::string& text) {
    // The min keeps the unsigned subtraction from wrapping around if a number were longer than the
    // width.
    return mark + std::string(static_cast<size_t>(width) - std::min(n.size(), size_t(width)), ' ') +
           n + " | " + text;
  };
  std::vector<std::string> lines{numbered("  ", "#", Join(fields))};
  if (count == 0) return lines;
  // A window of zero or less is raised to 1, so the current row is still shown.
  window = std::max(window, 1);
  const int current = ds->RecNo();
  // The current row a third of the way down the window, the window kept within the rows.
  int from = std::max(1, current - window / 3);
  const int to = std::min(count, from + window - 1);
  // Pulls the start back when the window hits the last row. With 20 rows and a window of 9, row 10
  // gives 7-15; row 19 first gives 16-20 and is then widened to 12-20; row 2 gives 1-9.
  from = std::max(1, to - window + 1);
  ForRows(*ds, shown, from, to, [&](int n, const std::string& line) {
    lines.push_back(numbered(n == current ? "> " : "  ", std::to_string(n), line));
  });
  if (from > 1 || to < count)
    lines.push_back("rows " + std::to_string(from) + "-" + std::to_string(to) + " of " +
                    std::to_string(count));
  return lines;
}

}  // namespace host
