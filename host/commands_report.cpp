/*
 * Offers one host command that previews, prints or exports the contract list by clicking the
 * screen's own buttons. In a script the dialogs' answers are queued before the click, so that they
 * are waiting when the dialogs ask. Afterwards the page count, and for a preview the text, is read
 * from the report and written to the transcript.
 */
#include "commands_report.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "report/export.h"
#include "report/print.h"
#include "report/report.h"
#include "rtl/exceptions.h"
#include "screen.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace host {

namespace {

// The module's report and its PDF export, as the application object holds them.
report::TReport& Reporte() {
  Pantalla();
  ui::TComponent* module = ui::Application()->FindComponent("DtmReportes");
  auto* r = module ? module->FindComponentAs<report::TReport>("RptNmContr") : nullptr;
  if (r == nullptr) throw rtl::Exception("the module has no contract report");
  return *r;
}

// A relative file lies beside the database file.
std::string Beside(const Options& options, const std::string& file) {
  const std::filesystem::path p(file);
  if (p.is_absolute()) return file;
  // With the database at /data/demo.db, out.pdf becomes /data/out.pdf, not a file in the current
  // folder.
  return (std::filesystem::absolute(options.db).parent_path() / p).string();
}

}  // namespace

// The row keeps references to the transcript and the options, so both must outlive it.
CommandRows ReportCommands(Transcript& t, const Options& options) {
  return {
      {"report", "report preview|print|pdf <file>",
       "the contract list report",
       [&t, &options](const CommandLine& c) {
         if (c.args.empty() || c.args.size() > 2) throw UsageError(c);
         const std::string& what = c.args[0];
         if (what != "preview" && what != "print" && what != "pdf") throw UsageError(c);
         const bool scripted = !options.script.empty();
         // A script has nobody to choose a file, so print and pdf must name one there.
         if (what != "preview" && scripted && c.args.size() != 2) throw UsageError(c);
         const std::string file = c.args.size() == 2 ? Beside(options, c.args[1]) : "";
         report::TReport& r = Reporte();
         base::TfrmFormaMaestro& form = Pantalla();
         auto* dialogs = dynamic_cast<ui::ScriptedDialogs*>(&ui::GetDialogService());
         if (scripted && dialogs == nullptr) throw rtl::Exception("the dialogs are not scripted");

         bool done = false;
         if (what == "print") {
           // In a script the printer is the file.
           if (scripted) {
             report::SetPrintSink(std::make_unique<report::PdfFilePrintSink>(file));
             dialogs->QueuePick("Aceptar");
           }
           try {
             done = form.spbReporte->UserClick();
           } catch (...) {
             // The sink outlasts this command, so it is put back on both ways out; otherwise later
             // prints would still go to this file.
             if (scripted) report::SetPrintSink(nullptr);
             throw;
           }
           if (scripted) report::SetPrintSink(nullptr);
         } else {
           if (what == "pdf" && r.PdfExport() != nullptr && !file.empty())
             r.PdfExport()->SetFileName(file);
           if (scripted) {
             if (what == "pdf") {
               // The answers are queued in the order they are used: the export, its file name,
               // then closing the preview.
               dialogs->QueuePick("Exportar PDF");
               dialogs->QueuePick(file);
             }
             dialogs->QueuePick("Cerrar");
           }
           done = form.spbPreview->UserClick();
         }
         // A click that reports false writes nothing to the transcript, not even the page count.
         if (!done) return;
         const report::TPreparedReport& pages = r.PreparedPages();
         t.Line("pages " + std::to_string(pages.PageCount()));
         if (what != "preview") return;
         const std::vector<std::string> lines = pages.TextLines();
         for (const std::string& line : lines) t.Line(line);
         if (!file.empty()) {
           std::ofstream out(file, std::ios::binary | std::ios::trunc);
           for (const std::string& line : lines) out << line << '\n';
           // A failed open leaves the stream in a failed state through the loop, so this test
           // reports that as well.
           if (!out) throw rtl::Exception("cannot write " + file);
         }
       }},
  };
}

}  // namespace host
