/*
 * Turns a plain list of rows into an in-memory dataset and wires it to a report whose bands and
 * memos have fixed names and positions. A test builds the report, may change it through the public
 * band pointers, calls Prepare, and then reads the pages directly or through TextsOf. The file
 * helpers share one folder for the whole process, so a file written by one test is still there for
 * the next unless it is removed. The clock replacement is process-wide as well and lasts as long
 * as its object.
 */
#pragma once
// A small report over employees' rows: page header, a group header on cod_empl, the rows and a
// summary with their count, page footer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/clientdataset.h"
#include "report/export.h"
#include "report/report.h"
#include "rtl/datetime.h"
#include "tests/support/temp_files.h"

namespace report::testing {

// A file name in a folder of this test process's own (other builds run the same tests at once).
inline std::string TempPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("lorvane-report-" + std::to_string(getpid()));
  testing_support::RemoveAtExit(dir);
  // Repeated calls are fine: create_directories accepts a folder that exists and leaves its files
  // alone.
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Binary mode keeps PNG and PDF bytes unchanged. A file that cannot be opened gives an empty
// string, not an error.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A white PNG of width x height pixels, made by the engine's own PNG export.
inline std::string BlankPng(int width, int height) {
  TPreparedPage blank;
  blank.Width = width;
  blank.Height = height;
  const std::string file = TempPath("blank.png");
  // At 25.4 dots an inch a page of 10 x 20 mm becomes 10 x 20 pixels. Each call overwrites the
  // same file, which is why the bytes are returned and not the path.
  WritePng(blank, file, 25.4);  // one pixel a millimetre
  return ReadFile(file);
}

struct Row {
  int empl;
  std::string name;
  double salary;  // < 0: null
};

// The caller owns the dataset. The logo field is never assigned here, so a test that needs a
// picture has to edit the row itself.
inline std::unique_ptr<data::TClientDataSet> MakeRows(const std::vector<Row>& rows) {
  auto ds = std::make_unique<data::TClientDataSet>("QryNmContr");
  ds->FieldDefs() = {{"cod_empl", data::FieldType::Integer, 0},
                     {"nombre", data::FieldType::String, 400},
                     {"sue_basi", data::FieldType::Float, 0},
                     {"logo", data::FieldType::Blob, 0}};
  ds->CreateDataSet();
  for (const Row& r : rows) {
    ds->Append();
    ds->FieldByName("cod_empl").SetAsInteger(r.empl);
    ds->FieldByName("nombre").SetAsString(r.name);
    // Zero is a real salary and is stored; only a negative one leaves the field unassigned.
    if (r.salary >= 0) ds->FieldByName("sue_basi").SetAsFloat(r.salary);
    ds->Post();
  }
  // Appending leaves the cursor on the last row; expressions calculated without a layout pass read
  // the current row, so it is put on the first.
  ds->First();
  return ds;
}

// The clock stands still at 28/12/2026 14:05:09 while a test runs.
class FixedClock {
 public:
  FixedClock() {
    rtl::SetClock([] { return rtl::EncodeDate(2026, 12, 28) + rtl::EncodeTime(14, 5, 9); });
  }
  // An empty function brings the system clock back, not the clock set before, so two of these
  // objects must not overlap.
  ~FixedClock() { rtl::SetClock({}); }
};

// Members are destroyed in reverse order: the report goes first, then the report dataset, then the
// rows they point to. Keep rows declared first. The band pointers refer to objects created by the
// report and must not be used after it is gone.
struct SmallReport {
  std::unique_ptr<data::TClientDataSet> rows;
  std::unique_ptr<TReportDataSet> set = ui::CreateUnowned<TReportDataSet>("frxDts");
  std::unique_ptr<TReport> report = ui::CreateUnowned<TReport>("Rpt");
  TBand* header = nullptr;
  TBand* footer = nullptr;
  TBand* group = nullptr;
  TBand* master = nullptr;
  TBand* summary = nullptr;

  // The row height applies to the master band only; its memos stay 5 mm high, so a taller band
  // leaves free space below them.
  explicit SmallReport(const std::vector<Row>& data, double rowHeight = 6) : rows(MakeRows(data)) {
    // Expressions find the dataset by this user name, as in [QryNmContr."nombre"], so the two must
    // match.
    set->SetUserName("QryNmContr");
    set->SetDataSet(rows.get());
    report->AddDataSet(*set);
    header = &report->AddBand(TBandKind::PageHeader, "PageHeader1", 15);
    header->AddMemo("MemTitulo", 0, 0, 195.9, 6, "Nómina - Reporte de Prueba").Font().Bold = true;
    header->AddMemo("MemPagina", 150, 6, 45.9, 5, "Página: [PAGE#]");
    footer = &report->AddBand(TBandKind::PageFooter, "PageFooter1", 8);
    footer->AddMemo("MemPie", 0, 0, 100, 5, "Pie de página");
    group = &report->AddBand(TBandKind::GroupHeader, "GroupHeader1", 6);
    group->SetCondition(*set, "cod_empl");
    TMemo& g = group->AddMemo("MemGrupo", 0, 0, 195.9, 5, "Identificación: [QryNmContr.\"cod_empl\"]");
    g.SetColor(kGrey);
    g.SetHAlign(THAlign::Center);
    master = &report->AddBand(TBandKind::MasterData, "MasterData1", rowHeight);
    master->SetDataSet(set.get());
    master->AddMemo("MemNombre", 0, 0, 60, 5, "[QryNmContr.\"nombre\"]").SetFrame(TFrame::All());
    master->AddMemo("MemSueldo", 60, 0, 40, 5, "[QryNmContr.\"sue_basi\"]").SetFrame(TFrame::All());
    summary = &report->AddBand(TBandKind::Summary, "ReportSummary1", 10);
    summary->AddMemo("MemTotalLbl", 0, 0, 60, 5, "Total Registros de Detalle :");
    summary->AddMemo("MemTotal", 60, 0, 20, 5, "[COUNT(MasterData1)]");
  }

  const TPreparedReport& Prepare() {
    report->PrepareReport();
    return report->PreparedPages();
  }
  // The texts of one object over every page.
  std::vector<std::string> TextsOf(const std::string& object) const {
    std::vector<std::string> out;
    for (const TPreparedPage& p : report->PreparedPages().Pages)
      for (const TPageText* t : p.TextsOf(object)) out.push_back(t->Text);
    return out;
  }
};

}  // namespace report::testing
