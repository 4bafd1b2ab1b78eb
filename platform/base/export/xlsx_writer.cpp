/*
 * Turns a table in memory into a one-sheet workbook through libxlsxwriter. The path is tried first
 * to get a precise system error, then the cells are filled, and closing the workbook puts the file
 * on disk. The guards depend on their order of declaration: when an exception leaves the function,
 * the workbook is closed first, then the error output comes back, and last a newly created file is
 * removed.
 */
#include "base/export/xlsx_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace base {

namespace {

// Closes and frees a workbook abandoned by an exception; its error code is ignored because another
// error is already on its way. The normal path releases the pointer and closes the workbook itself
// to see the result.
struct WorkbookCloser {
  void operator()(lxw_workbook* wb) const {
    if (wb != nullptr) workbook_close(wb);
  }
};

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return "No se pudo escribir el archivo " + path + ": " + reason;
}

// Why the system refused a file, in the person's words.
std::string SystemReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "no hay permiso para escribir en esa carpeta";
    case ENOENT:
      return "la carpeta no existe";
    case ENOTDIR:
      return "una parte de la ruta no es una carpeta";
    case EISDIR:
      return "el nombre es el de una carpeta";
    case ENOSPC:
      return "el disco está lleno";
    case EROFS:
      return "el disco es de solo lectura";
    default:
      return std::strerror(error);
  }
}

void Check(lxw_error error, const std::string& path) {
  if (error != LXW_NO_ERROR) throw rtl::Exception(CannotWrite(path, lxw_strerror(error)));
}

// The library writes its own lines on the error output ("[ERROR]...") besides the error it
// returns; while it works they go nowhere, so that the person reads one message: ours.
class QuietErrorOutput {
 public:
  QuietErrorOutput() {
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // Redirects only when the copy of the old descriptor exists too, since without it the
    // destructor could not bring the output back.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietErrorOutput() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietErrorOutput(const QuietErrorOutput&) = delete;
  QuietErrorOutput& operator=(const QuietErrorOutput&) = delete;

 private:
  int saved_ = -1;
};

// The file is opened first by us: the library only says that it could not create it, with a
// guess at the reason. A file made here and not written is removed again.
class TargetFile {
 public:
  explicit TargetFile(const std::string& path) : path_(path) {
    struct stat st;
    // Must come before the open below, which creates the file: asked afterwards, the file would
    // always seem to have existed and a failed write would leave it behind.
    existed_ = stat(path.c_str(), &st) == 0;
    // Without O_TRUNC this trial leaves the content of an existing file alone.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0666);
    if (fd < 0) throw rtl::Exception(CannotWrite(path, SystemReason(errno)));
    close(fd);
  }
  ~TargetFile() {
    if (!written_ && !existed_) unlink(path_.c_str());
  }
  void Written() { written_ = true; }

 private:
  std::string path_;
  bool existed_ = false;
  bool written_ = false;
};

// Sheet names may not hold []:*?/\ and have at most 31 characters.
std::string SheetName(const std::string& name) {
  std::string out;
  // A forbidden character becomes an underscore, so "Ventas 01/02" gives "Ventas 01_02".
  for (char c : name) out += std::string("[]:*?/\\").find(c) == std::string::npos ? c : '_';
  out = rtl::LeftStr(out, 31);
  return out.empty() ? "Datos" : out;
}

}  // namespace

void WriteXlsx(const std::string& path, const SheetTable& table) {
  TargetFile target(path);
  QuietErrorOutput quiet;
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
  // Row 0 holds the captions.
  lxw_row_t r = 1;
  for (const auto& row : table.rows) {
    // A row shorter than the column list leaves its last cells blank; values beyond the last
    // column are ignored.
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
          // The fraction of the day count is the time of day: 45000.5 is noon and gets the long
          // format, while 45000 shows the date alone.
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
  // Cleared so that a code left by an earlier call is not reported as the reason for this failure;
  // if it is still zero after the close, the library's own text is used.
  errno = 0;
  // Released before closing, so the guard cannot close the same workbook again when one of the
  // checks below throws.
  lxw_error error = workbook_close(workbook.release());
  if (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE) {
    const int why = errno;
    throw rtl::Exception(CannotWrite(path, why != 0 ? SystemReason(why) : lxw_strerror(error)));
  }
  Check(error, path);
  // Reached only after a successful close; from here on the guard keeps the new file.
  target.Written();
}

}  // namespace base
