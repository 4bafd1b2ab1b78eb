// The preview as a modal form answered by a script, the printer set-up dialog and the print sinks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixture.h"
#include "report/export.h"
#include "report/preview.h"
#include "report/print.h"
#include "ui/dialogs.h"

namespace report::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Replaces the real dialogs with a queue of answers, so modal code runs to its end without a
// window or a user. Answers are taken in the order they were queued, and each dialog leaves a
// record that the tests read.
class ReportDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetDialogService returns the service it has just installed, so the cast back to the scripted
    // type holds. The pointer does not own the service and is stale once TearDown installs
    // another.
    dialogs_ = &static_cast<ui::ScriptedDialogs&>(
        ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
  }
  void TearDown() override {
    // A new service drops answers and records left over by this test, so they cannot reach the
    // next one.
    ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>());
    SetPrintSink(nullptr);
  }
  std::vector<std::string> Transcript() const {
    std::vector<std::string> out;
    for (const ui::DialogRecord& r : dialogs_->Records()) out.push_back(ui::TranscriptLine(r));
    return out;
  }
  // Each row has a key of its own and so brings its own group header: 120 times 12 mm is 1440 mm,
  // well over three pages.
  static std::vector<Row> ManyRows() {
    std::vector<Row> data;
    for (int i = 1; i <= 120; ++i) data.push_back({i, "fila " + std::to_string(i), 1});
    return data;
  }
  ui::ScriptedDialogs* dialogs_ = nullptr;
};

TEST_F(ReportDialogs, PreviewMovesZoomsAndFinds) {
  SmallReport r(ManyRows());
  r.Prepare();
  const int pages = r.report->PreparedPages().PageCount();
  ASSERT_GE(pages, 3);
  TFrmReportPreview preview(*r.report);
  preview.Show();
  auto& lbl = preview.Get<ui::TLabel>("LblPagina");
  EXPECT_EQ(lbl.Caption(), "Página 1 de " + std::to_string(pages));
  struct Step {
    const char* answer;
    int page;
    int zoomPercent;
  };
  // The steps build on each other, so their order matters. Moving past the last or before the
  // first page is accepted and stays put. Zoom moves by 25 points, so 300 goes down to 275, and a
  // search without a match keeps the page.
  const Step steps[] = {
      {"Siguiente", 2, 100},   {"Última", pages, 100},  {"Siguiente", pages, 100},
      {"Primera", 1, 100},     {"Anterior", 1, 100},    {"Acercar", 1, 125},
      {"Zoom=300%", 1, 300},   {"Alejar", 1, 275},      {"Página=2", 2, 275},
      {"Buscar=FILA 120", pages, 275},  // letter case ignored
      {"Buscar=no existe", pages, 275},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.answer);
    EXPECT_TRUE(preview.ApplyModalAnswer(s.answer));
    EXPECT_EQ(preview.PageNo(), s.page);
    // Adding 0.5 rounds to the nearest percent; a zoom held as slightly less than its exact value
    // would otherwise be cut to one percent lower.
    EXPECT_EQ(static_cast<int>(preview.Zoom() * 100 + 0.5), s.zoomPercent);
  }
  EXPECT_EQ(lbl.Caption(), "Página " + std::to_string(pages) + " de " + std::to_string(pages));
  EXPECT_THAT(preview.Get<ui::TMemo>("MemPagina").Lines().Text(), HasSubstr("fila 120"));
  EXPECT_EQ(preview.ModalResult(), ui::mrNone);
  EXPECT_FALSE(preview.ApplyModalAnswer("fila 3"));  // the page memo takes no picks
  EXPECT_FALSE(preview.ApplyModalAnswer("Página=x"));
  // A find repeated goes on to the next page that holds the text, then round to the first.
  EXPECT_TRUE(preview.ApplyModalAnswer("Primera"));
  // The text differs from the last search, so this one may stop on the current page. The header
  // puts it on every page, so the repeated call must move to page 2.
  EXPECT_TRUE(preview.Find("Página:"));
  EXPECT_EQ(preview.PageNo(), 1);
  EXPECT_TRUE(preview.Find("Página:"));
  EXPECT_EQ(preview.PageNo(), 2);
  EXPECT_TRUE(preview.ApplyModalAnswer("Cerrar"));
  EXPECT_EQ(preview.ModalResult(), ui::mrClose);
}

TEST_F(ReportDialogs, ShowReportPreparesAfreshAndExportsThePdfFromThePreview) {
  SmallReport r({{1, "a", 1}, {2, "b", 2}});
  r.report->SetTitle("Nómina - Reporte de Prueba");
  r.report->PrepareReport();
  // Passing true keeps the pages already there and adds the new ones, one page from each pass.
  r.report->PrepareReport(true);  // two copies of the pages ...
  ASSERT_EQ(r.report->PreparedPages().PageCount(), 2);
  const std::string file = TempPath("preview_export.pdf");
  // Without this, a file left from earlier could pass the check on the exported PDF.
  std::filesystem::remove(file);
  // The first answer goes to the preview, the second to the save dialog it opens, and the third to
  // the preview again.
  dialogs_->QueuePick("Exportar PDF");
  dialogs_->QueuePick(file);
  dialogs_->QueuePick("Cerrar");
  r.report->ShowReport();  // ... cleared first
  dialogs_->CheckAllUsed();
  EXPECT_EQ(r.report->PreparedPages().PageCount(), 1);
  ASSERT_EQ(dialogs_->Records().size(), 2u);
  // The save dialog is recorded ahead of the preview although it was opened from it.
  EXPECT_EQ(dialogs_->Records()[0].kind, ui::DialogKind::Save);
  EXPECT_EQ(dialogs_->Records()[1].formClass, "TFrmReportPreview");
  EXPECT_EQ(dialogs_->Records()[1].caption, "Nómina - Reporte de Prueba");
  EXPECT_EQ(ReadFile(file).substr(0, 5), "%PDF-");

  // A cancelled save dialog writes nothing.
  std::filesystem::remove(file);
  dialogs_->QueuePick("Exportar PDF");
  dialogs_->QueuePick("");  // the save dialog closed without a name
  dialogs_->QueuePick("Cerrar");
  // Shows the pages as they are, without another layout pass.
  r.report->ShowPreparedReport();
  dialogs_->CheckAllUsed();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ReportDialogs, PrintGoesToTheSinkAfterThePrinterSetUp) {
  const std::string file = TempPath("print_job.pdf");
  std::filesystem::remove(file);
  // The installed sink is returned by reference; it belongs to the print service and is gone after
  // TearDown resets it.
  auto& sink = static_cast<PdfFilePrintSink&>(SetPrintSink(std::make_unique<PdfFilePrintSink>(file)));
  SmallReport r({{1, "impreso", 1}});
  r.report->SetTitle("Trabajo");
  // Cancelling the printer set-up must end the call before the sink sees a job. The dialog appears
  // even though none was assigned to the report.
  dialogs_->QueuePick("Cancelar");
  EXPECT_FALSE(r.report->Print());
  EXPECT_EQ(sink.Jobs(), 0);
  EXPECT_FALSE(std::filesystem::exists(file));

  TPrinterSetupDialog setup;
  r.report->SetPrinterSetupDialog(&setup);
  // Setting a value keeps the dialog open, so a second answer is needed to accept it.
  dialogs_->QueuePick("Copias=2");
  dialogs_->QueuePick("Aceptar");
  EXPECT_TRUE(r.report->Print());
  dialogs_->CheckAllUsed();
  EXPECT_EQ(sink.Jobs(), 1);
  EXPECT_EQ(sink.LastJob().Copies, 2);
  EXPECT_EQ(sink.LastJob().Printer, "");
  EXPECT_EQ(sink.LastJob().Title, "Trabajo");
  EXPECT_EQ(setup.Copies(), 2);
  EXPECT_EQ(ReadFile(file).substr(0, 5), "%PDF-");
  EXPECT_THAT(Transcript().back(), HasSubstr("modal TFrmPrinterSetup \"Configurar impresión\""));
  EXPECT_THROW(setup.Execute(), ui::EDialogScript);  // no answer queued: the script is at fault
}

TEST_F(ReportDialogs, TheCommandSinkHandsTheJobToItsArgumentVector) {
  const std::string dir = TempPath("command_sink/");
  // Starts from an empty folder, so the files read below can come only from this run.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The command copies its last argument and writes down the others.
  const std::string script = "for a; do last=$a; done; cp \"$last\" '" + dir +
                             "job.pdf'; echo \"$@\" > '" + dir + "args'";
  // With sh -c the argument after the script becomes $0. The extra "sh" fills that place, so the
  // arguments added by the sink start at $1 and all of them appear in "$@".
  CommandPrintSink sink({"sh", "-c", script, "sh"});
  SmallReport r({{1, "a", 1}});
  r.Prepare();
  sink.Print(r.report->PreparedPages(), {"Título", "Oficina", 3});
  EXPECT_EQ(ReadFile(dir + "job.pdf").substr(0, 5), "%PDF-");
  const std::string args = ReadFile(dir + "args");
  // The job file's absolute path is the last argument, so " /" marks where it begins: position 15
  // here. The path then runs from 16 to just before the newline written by echo, hence the 2 taken
  // off its length.
  EXPECT_EQ(args.substr(0, args.find(" /")), "-d Oficina -n 3");
  // The job file is gone afterwards.
  const std::string jobFile = args.substr(args.find(" /") + 1, args.size() - args.find(" /") - 2);
  EXPECT_FALSE(std::filesystem::exists(jobFile)) << jobFile;
  // A command that starts but ends with a failure status and one that cannot be started both have
  // to surface as the same error.
  CommandPrintSink failing({"false"});
  EXPECT_THROW(failing.Print(r.report->PreparedPages(), {}), EReportError);
  CommandPrintSink missing({"/nonexistent/lp"});
  EXPECT_THROW(missing.Print(r.report->PreparedPages(), {}), EReportError);
}

}  // namespace
}  // namespace report::testing
