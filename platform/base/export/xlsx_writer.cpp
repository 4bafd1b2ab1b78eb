#include "base/export/xlsx_writer.h"

#include <xlsxwriter.h>

#include <memory>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace base {

namespace {

struct WorkbookCloser {
  void operator()(lxw_workbook* wb) const {
    if (wb != nullptr) workbook_close(wb);
  }
};

void Check(lxw_error error, const std::string& path) {
  if (error != LXW_NO_ERROR) {
    throw rtl::Exception("No se pudo escribir el archivo " + path + ": " + lxw_strerror(error));
  }
}

// Sheet names may not hold []:*?/\ and have at most 31 characters.
std::string SheetName(const std::string& name) {
  std::string out;
  for (char c : name) out += std::string("[]:*?/\\").find(c) == std::string::npos ? c : '_';
  out = rtl::LeftStr(out, 31);
  return out.empty() ? "Datos" : out;
}

}  // namespace

void WriteXlsx(const std::string& path, const SheetTable& table) {
  lxw_workbook* raw = workbook_new(path.c_str());
  if (raw == nullptr) throw rtl::Exception("No se pudo crear el archivo " + path);
  std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(raw);
  lxw_worksheet* sheet = workbook_add_worksheet(raw, SheetName(table.sheetName).c_str());
  if (sheet == nullptr) throw rtl::Exception("No se pudo crear la hoja del archivo " + path);
  lxw_format* bold = workbook_add_format(raw);
  format_set_bold(bold);
  lxw_format* dateFormat = workbook_add_format(raw);
  format_set_num_format(dateFormat, "dd/mm/yyyy");
  lxw_format* dateTimeFormat = workbook_add_format(raw);
  format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");

  for (size_t c = 0; c < table.columns.size(); ++c) {
    Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                 table.columns[c].caption.c_str(), bold),
          path);
  }
  lxw_row_t r = 1;
  for (const auto& row : table.rows) {
    for (size_t c = 0; c < table.columns.size() && c < row.size(); ++c) {
      const rtl::Variant& v = row[c];
      const auto col = static_cast<lxw_col_t>(c);
      if (v.IsNullOrEmpty()) continue;
      switch (table.columns[c].type) {
        case data::FieldType::SmallInt:
        case data::FieldType::Integer:
        case data::FieldType::LargeInt:
        case data::FieldType::Float:
          Check(worksheet_write_number(sheet, r, col, v.AsDouble(), nullptr), path);
          break;
        case data::FieldType::DateTime: {
          // The workbook counts days from the same epoch as TDateTime.
          const double days = v.AsDateTime();
          if (days <= 0) break;
          const bool withTime = days != static_cast<double>(static_cast<long long>(days));
          Check(worksheet_write_number(sheet, r, col, days, withTime ? dateTimeFormat : dateFormat),
                path);
          break;
        }
        case data::FieldType::Boolean:
          Check(worksheet_write_boolean(sheet, r, col, v.AsBoolean() ? 1 : 0, nullptr), path);
          break;
        case data::FieldType::Blob:
          break;
        default:
          Check(worksheet_write_string(sheet, r, col, v.AsString().c_str(), nullptr), path);
      }
    }
    ++r;
  }
  lxw_error error = workbook_close(workbook.release());
  Check(error, path);
}

}  // namespace base
