// What a user waits for when exporting the contract list: the report of a search, prepared and
// written to PDF from the preview, for a search of 30 contracts and one of 300, on the loaded
// module over a generated database. Prints "figure report_pdf_growth_10x <300 / 30>".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "DReportes.h"
#include "ULorvane.h"
#include "appserver/embedded_server.h"
#include "appserver/sqlite.h"
#include "base/globals.h"
#include "db/builder.h"
#include "rtl/library.h"
#include "tests/support/carga_modulo.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a) {
  return std::chrono::duration<double>(Clock::now() - a).count();
}

// The employee code below which `rows` generated contracts lie.
std::string Corte(const std::filesystem::path& file, int rows) {
  appserver::Database db(file.string(), false);
  appserver::Statement s = db.Prepare(
      "SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL > 20000000 "
      "ORDER BY COD_EMPL LIMIT 1 OFFSET " + std::to_string(rows));
  if (!s.Step()) return "30000000";
  return std::to_string(static_cast<int64_t>(s.Double(0)));
}

}  // namespace

int main() {
  auto dir = std::filesystem::temp_directory_path() /
             ("lorvane-bench-report-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "bench.db";
  db::BuildOptions options;
  options.demoContracts = 0;
  options.extraContracts = 300;
  db::BuildDemoDatabase(file, options);

  appserver::RegisterEmbeddedServer();
  base::ResetGlobals();
  auto& dialogs = dynamic_cast<ui::ScriptedDialogs&>(
      ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
  rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins");
  DtmReportes = ui::Create<TDtmReportes>(ui::Application(), "DtmReportes");
  TFrmLorvane* frm = testsupport::CargarModulo(file, "ADMIN", "admin", 1);
  const std::string pdf = (dir / "contratos.pdf").string();
  DtmReportes->frxPDFExport1->SetShowDialog(false);
  DtmReportes->frxPDFExport1->SetFileName(pdf);

  // The best of several runs of the report of a search, from the preview to the PDF file.
  auto medir = [&](int rows, int& found) {
    frm->ZSDBQbeFrm->Buscar({{"cod_empl", ">", "20000000", ""},
                             {"cod_empl", "<", Corte(file, rows), ""}});
    found = DtmLorvane->QryNmContr->RecordCount();
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
      dialogs.ClearRecords();
      dialogs.QueuePick("Exportar PDF");
      dialogs.QueuePick("Cerrar");
      const auto t0 = Clock::now();
      DtmReportes->GenerarReporte("P");
      best = std::min(best, Seconds(t0));
    }
    return best;
  };
  int rows30 = 0, rows300 = 0;
  medir(30, rows30);  // warm-up
  const double t30 = medir(30, rows30);
  const double t300 = medir(300, rows300);
  const int pages = DtmReportes->RptNmContr->PreparedPages().PageCount();
  std::printf("rows %d: %.4f s; rows %d: %.4f s, %d pages, %ju bytes\n", rows30, t30, rows300,
              t300, pages, static_cast<uintmax_t>(std::filesystem::file_size(pdf)));
  std::printf("figure report_pdf_growth_10x %.3f\n", t300 / t30);
  ui::ResetApplication();
  std::filesystem::remove_all(dir);
  return 0;
}
