/*
 * Writes a workbook with WriteXlsx and lets an independent reader, Python with openpyxl, turn it
 * back into text that is compared with the expected rows. The script is passed to the interpreter
 * as an argument and leaves its result in a second file, which ReadBack loads and returns.
 * ReadBack reports failures as short strings, so they surface as a mismatch in the comparison. A
 * second test covers a path that cannot be written.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/export/xlsx_writer.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"

extern char** environ;

namespace {

// Runs the system's Python (with the spreadsheet library Debian installs for it) on a small
// script, given as an argument vector: no shell. Returns what the script printed.
std::string ReadBack(const std::string& workbook, const std::string& out) {
  const std::string script =
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "ws = wb.active\n"
      "with open(sys.argv[2], 'w', encoding='utf-8') as f:\n"
      "    f.write(ws.title + '\\n')\n"
      "    for row in ws.iter_rows(values_only=True):\n"
      "        f.write('|'.join('' if v is None else (v.strftime('%Y-%m-%d %H:%M:%S') if "
      "hasattr(v, "
      "'strftime') else repr(v)) for v in row) + '\\n')\n";
  std::vector<std::string> args = {"/usr/bin/python3", "-c", script, workbook, out};
  // These pointers refer to the buffers of the strings in args, so args must stay unchanged until
  // the child is spawned; the list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return "spawn";
  int status = 0;
  waitpid(pid, &status, 0);
  // The exit code has a meaning only after a normal exit, so WIFEXITED comes first; a missing
  // openpyxl also ends up here.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "python failed";
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(XlsxWriter, WorkbookReadsBackWithTheSameRows) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  // The process id in the name keeps parallel test runs out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("lorvane-xlsx-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "contratos.xlsx").string();

  base::SheetTable table;
  table.sheetName = "Contratos";
  table.columns = {{"COD_EMPL", data::FieldType::Float},
                   {"NOM_EMPL", data::FieldType::String},
                   {"FEC_INGR", data::FieldType::DateTime},
                   {"COD_EMPR", data::FieldType::SmallInt}};
  table.rows.push_back({rtl::Variant(1001.0), rtl::Variant("PEÑA O'BRIEN"),
                        rtl::Variant::FromDateTime(rtl::EncodeDate(2023, 2, 5)), rtl::Variant(1)});
  // Adding 0.5 of a day to the date gives noon, read back as 12:00:00, and the null becomes an
  // empty last column.
  table.rows.push_back({rtl::Variant(1002.5), rtl::Variant("=SUM(A1:A2)"),
                        rtl::Variant::FromDateTime(rtl::EncodeDate(1999, 12, 31) + 0.5),
                        rtl::Variant::Null()});
  base::WriteXlsx(path, table);

  const std::string text = ReadBack(path, (dir / "out.txt").string());
  // Text goes through Python's repr, which switches to double quotes for the name holding an
  // apostrophe.
  EXPECT_EQ(text,
            "Contratos\n"
            "'COD_EMPL'|'NOM_EMPL'|'FEC_INGR'|'COD_EMPR'\n"
            "1001|\"PEÑA O'BRIEN\"|2023-02-05 00:00:00|1\n"
            "1002.5|'=SUM(A1:A2)'|1999-12-31 12:00:00|\n");
  std::filesystem::remove_all(dir);
}

TEST(XlsxWriter, UnwritablePathIsAnError) {
  base::SheetTable table;
  table.columns = {{"A", data::FieldType::String}};
  EXPECT_THROW(base::WriteXlsx("/nonexistent-dir/x.xlsx", table), rtl::Exception);
}

}  // namespace
