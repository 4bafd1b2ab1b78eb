#pragma once
// Writing a table as a spreadsheet workbook (.xlsx): one sheet, a header row with the column
// captions, then one row per record. Numbers stay numbers and dates are real dates.
#include <string>
#include <vector>

#include "data/provider.h"
#include "rtl/variant.h"

namespace base {

struct SheetColumn {
  std::string caption;
  data::FieldType type = data::FieldType::String;
};

struct SheetTable {
  std::string sheetName = "Datos";
  std::vector<SheetColumn> columns;
  std::vector<std::vector<rtl::Variant>> rows;  // one value per column; null leaves a blank cell
};

// Raises rtl::Exception with the library's message when the file cannot be written.
void WriteXlsx(const std::string& path, const SheetTable& table);

}  // namespace base
