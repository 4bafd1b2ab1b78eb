#pragma once
// A data grid as text: a header line with the field names, then one line a row with the display
// texts joined by " | ". The `grid` and `table` commands print every row; a modal form on the
// terminal shows a window of rows around the current one, numbered, so that a person sees what
// to pick.
#include <string>
#include <vector>

#include "ui/dbctrls.h"

namespace host {

// The header and every row (the given fields, or the grid's visible columns); the grid stays on
// its row. Raises when the grid shows no open dataset.
std::vector<std::string> GridLines(ui::TDBGrid& grid, std::vector<std::string> fields);

// The rows around the current one (at most `window`), each after its row number, the current one
// marked with ">"; when not every row is shown, a last line "rows <a>-<b> of <n>". Nothing for a
// grid that shows no open dataset.
std::vector<std::string> GridWindowLines(ui::TDBGrid& grid, int window);

}  // namespace host
