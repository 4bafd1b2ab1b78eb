/*
 * Sends prepared reports to a print sink and asks the user for printer and copies. One sink serves
 * the whole process: it is made on first use, unless SetPrintSink has put another in place. The
 * command sink renders a PDF into a temporary file and waits for an external command to take it;
 * the file sink writes the PDF to its path. The set-up dialog lists the current sink's printers
 * and hands its choice back only when accepted.
 */
#include "report/print.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "report/export.h"
#include "report/report.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/stdctrls.h"

extern char** environ;

namespace report {

// ---------------------------------------------------------------------------------------------
// Sinks

CommandPrintSink::CommandPrintSink(std::vector<std::string> argv) : argv_(std::move(argv)) {
  if (argv_.empty()) argv_ = {"lp"};
}

// Blocks until the command ends. Failures to make or write the file, to start the command or to
// get a zero exit status raise EReportError.
void CommandPrintSink::Print(const TPreparedReport& pages, const TPrintJob& job) {
  const std::string bytes = RenderPdf(pages, job.Title);
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/lorvane-print-XXXXXX";
  // mkstemp writes the chosen name over the X's in path, so from here on path names the real file.
  const int fd = mkstemp(path.data());
  if (fd < 0) throw EReportError("Cannot make the print file in " + path);
  // The result is kept rather than acted on at once, so that the descriptor is closed and the
  // removal below is in place before an error is raised.
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  // Removes the file on every way out from here. As the function waits for the command first, the
  // file is there while the command runs.
  struct Remove {
    std::string path;
    ~Remove() { unlink(path.c_str()); }
  } remove{path};
  if (!written) throw EReportError("Cannot write the print file " + path);

  // A copy, so one job's options do not stay for the next. Printer P and 3 copies give: lp -d P -n
  // 3 file. A single copy or an unnamed printer adds no option.
  std::vector<std::string> args = argv_;
  if (!job.Printer.empty()) args.insert(args.end(), {"-d", job.Printer});
  if (job.Copies > 1) args.insert(args.end(), {"-n", std::to_string(job.Copies)});
  args.push_back(path);
  std::vector<char*> raw;
  // These pointers lead into the strings of args, which must not change until the command is
  // started.
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  // Looks the command up in PATH and starts it without a shell, so spaces in a printer's name or
  // path need no quoting.
  if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0)
    throw EReportError("The print command could not be started: " + argv_[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal may interrupt the wait; the command is still running then, so the wait starts
    // again.
    if (errno != EINTR) throw EReportError("The print command was lost: " + argv_[0]);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw EReportError("The print command failed: " + argv_[0] + " (exit status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
}

// The job is counted and remembered only after the file was written; an error from WritePdf leaves
// both as they were.
void PdfFilePrintSink::Print(const TPreparedReport& pages, const TPrintJob& job) {
  WritePdf(pages, path_, job.Title);
  ++jobs_;
  last_ = job;
}

namespace {

// Splits the command at white space, with no regard for quotes. If the variable is unset or blank,
// the list stays empty and the sink falls back to lp.
std::unique_ptr<PrintSink> DefaultSink() {
  std::vector<std::string> argv;
  if (const char* command = std::getenv("LORVANE_PRINT_COMMAND")) {
    std::istringstream words(command);
    for (std::string w; words >> w;) argv.push_back(w);
  }
  return std::make_unique<CommandPrintSink>(std::move(argv));
}

std::unique_ptr<PrintSink>& Sink() {
  static std::unique_ptr<PrintSink> sink;
  return sink;
}

}  // namespace

PrintSink& GetPrintSink() {
  if (!Sink()) Sink() = DefaultSink();
  return *Sink();
}

// A null sink brings back the default, built anew from the environment. The previous sink is
// destroyed, so references to it from GetPrintSink must not be used any more.
PrintSink& SetPrintSink(std::unique_ptr<PrintSink> sink) {
  Sink() = std::move(sink);
  return GetPrintSink();
}

// ---------------------------------------------------------------------------------------------
// The printer set-up dialog

namespace {
constexpr const char* kDefaultPrinter = "Predeterminada";
}

bool TPrinterSetupDialog::Execute() {
  auto form = ui::CreateUnowned<TFrmPrinterSetup>("FrmPrinterSetup", printer_, copies_);
  if (form->ShowModal() != ui::mrOk) return false;
  printer_ = form->Printer();
  copies_ = form->Copies();
  return true;
}

// Entry 0 stands for the default printer. An empty name, or one the sink no longer lists, selects
// it. Copies below 1 show as 1.
TFrmPrinterSetup::TFrmPrinterSetup(const std::string& printer, int copies) {
  SetCaption("Configurar impresión");
  auto* printers = ui::Create<ui::TListBox>(this, "LstImpresoras");
  printers->SetParent(this);
  printers->Items().Add(kDefaultPrinter);
  for (const std::string& p : GetPrintSink().Printers()) printers->Items().Add(p);
  const int at = printer.empty() ? 0 : printers->Items().IndexOf(printer);
  printers->SetItemIndex(at < 0 ? 0 : at);
  auto* label = ui::Create<ui::TLabel>(this, "LblCopias");
  label->SetParent(this);
  label->SetCaption("Copias");
  auto* edit = ui::Create<ui::TEdit>(this, "EdtCopias");
  edit->SetParent(this);
  edit->SetText(std::to_string(copies < 1 ? 1 : copies));
  auto* ok = ui::Create<ui::TButton>(this, "BtnAceptar");
  ok->SetParent(this);
  ok->SetCaption("Aceptar");
  ok->SetModalResult(ui::mrOk);
  ok->SetDefault(true);
  auto* cancel = ui::Create<ui::TButton>(this, "BtnCancelar");
  cancel->SetParent(this);
  cancel->SetCaption("Cancelar");
  cancel->SetModalResult(ui::mrCancel);
  cancel->SetCancel(true);
}

// Copies and printer names only change the form; the four captions go on to the base form.
// Printers are compared first, so one named like a caption would be selected instead. A copy count
// below 1 is refused.
bool TFrmPrinterSetup::ApplyModalAnswer(const std::string& answer) {
  const std::string a = rtl::Trim(answer);
  if (rtl::SameText(a.substr(0, 7), "Copias=")) {
    int copies = 0;
    if (!rtl::TryStrToInt(rtl::Trim(a.substr(7)), copies) || copies < 1) return false;
    Get<ui::TEdit>("EdtCopias").SetText(std::to_string(copies));
    return true;
  }
  auto& printers = Get<ui::TListBox>("LstImpresoras");
  for (int i = 0; i < printers.Items().Count(); ++i) {
    if (rtl::SameText(printers.Items()[i], a)) {
      printers.SetItemIndex(i);
      return true;
    }
  }
  for (const char* caption : {"Aceptar", "Cancelar", "OK", "Cancel"})
    if (rtl::SameText(a, caption)) return ui::TForm::ApplyModalAnswer(a);
  return false;
}

// The default entry and no selection both give an empty name, for which the command sink adds no
// printer option.
std::string TFrmPrinterSetup::Printer() const {
  const auto& printers = Get<ui::TListBox>("LstImpresoras");
  const int i = printers.ItemIndex();
  return i <= 0 ? std::string() : printers.Items()[i];
}

// Text that is no number counts as 1, and so does anything below 1.
int TFrmPrinterSetup::Copies() const {
  return std::max(1, rtl::StrToIntDef(Get<ui::TEdit>("EdtCopias").Text(), 1));
}

}  // namespace report
