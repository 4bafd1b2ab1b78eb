#pragma once
// Printing: the printer set-up dialog and the print sink that takes the jobs.
//
// The sink in use is the process' one (SetPrintSink). By default it runs a print command with the
// job as a PDF file as its last argument: argv "lp", changed by the environment variable
// LORVANE_PRINT_COMMAND (words separated by blanks, e.g. "lp -o media=Letter"); the chosen printer
// is passed as "-d <printer>" and the copies as "-n <copies>" before the file. The command is
// started with an argument vector, never through a shell. Tests and host scripts use
// PdfFilePrintSink, which writes each job as a PDF file.
#include <memory>
#include <string>
#include <vector>

#include "report/page_model.h"
#include "ui/component.h"
#include "ui/forms.h"

namespace report {

struct TPrintJob {
  std::string Title;
  std::string Printer;  // empty: the default printer
  int Copies = 1;
};

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // Raises EReportError when the job could not be handed over.
  virtual void Print(const TPreparedReport& pages, const TPrintJob& job) = 0;
  // The printers the set-up dialog offers besides the default one.
  virtual std::vector<std::string> Printers() const { return {}; }
};

class CommandPrintSink : public PrintSink {
 public:
  explicit CommandPrintSink(std::vector<std::string> argv = {"lp"});
  void Print(const TPreparedReport& pages, const TPrintJob& job) override;
  const std::vector<std::string>& Argv() const { return argv_; }

 private:
  std::vector<std::string> argv_;
};

// Writes every job to one file as PDF (a later job replaces an earlier one) and counts them.
class PdfFilePrintSink : public PrintSink {
 public:
  explicit PdfFilePrintSink(std::string path) : path_(std::move(path)) {}
  void Print(const TPreparedReport& pages, const TPrintJob& job) override;
  const std::string& Path() const { return path_; }
  int Jobs() const { return jobs_; }
  const TPrintJob& LastJob() const { return last_; }

 private:
  std::string path_;
  int jobs_ = 0;
  TPrintJob last_;
};

PrintSink& GetPrintSink();
// Replaces the sink (nullptr: back to the default command); returns the sink in use.
PrintSink& SetPrintSink(std::unique_ptr<PrintSink> sink);

// The printer set-up dialog: Execute shows TFrmPrinterSetup modally through the dialog service;
// true when it was accepted ("Aceptar"), with Printer and Copies as chosen.
class TPrinterSetupDialog : public ui::TComponent {
 public:
  std::string ClassName() const override { return "TPrinterSetupDialog"; }
  bool Execute();
  const std::string& Printer() const { return printer_; }
  void SetPrinter(std::string printer) { printer_ = std::move(printer); }
  int Copies() const { return copies_; }
  void SetCopies(int copies) { copies_ = copies; }

 private:
  std::string printer_;
  int copies_ = 1;
};

// The dialog's form: caption "Configurar impresión"; a list of printers ("Predeterminada" first,
// then the sink's), a copies edit, buttons "Aceptar" and "Cancelar". Scripts answer with a
// printer's name, "Copias=<n>", "Aceptar" or "Cancelar".
class TFrmPrinterSetup : public ui::TForm {
 public:
  TFrmPrinterSetup(const std::string& printer, int copies);
  std::string ClassName() const override { return "TFrmPrinterSetup"; }
  bool ApplyModalAnswer(const std::string& answer) override;
  std::string Printer() const;  // empty for the default printer
  int Copies() const;
};

}  // namespace report
