// What a user waits for when saving an edited contract: the whole chain of save rules with the
// post that applies the row, against applying the same one-row change alone, on the demo
// database. The questions the rules ask are answered by the scripted dialogs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "appserver/embedded_server.h"
#include "base/form/formamaestro.h"
#include "db/builder.h"
#include "pantalla.h"
#include "servicios.h"
#include "ui/dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count() * 1000;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The screen as the save rules reach it, without its start-up.
class TPantallaBanco : public base::TfrmFormaMaestro, public IPantallaContrato {
 public:
  std::string CodiUsua() override { return "ADMIN"; }
  std::string CodUsuario() override { return "ADMIN"; }
  int16_t PaisEmpresa() override { return 1; }
  rtl::TDateTime& DtFecNove() override { return fecNove_; }
  void DBRGtip_contChange(ui::TComponent*) override {}
  bool LocalizaNodoAct() override { return false; }
  uint16_t ZMessageDlg(const std::u16string&, ui::TMsgDlgType,
                       const std::vector<std::u16string>&) override {
    return 0;
  }

 private:
  rtl::TDateTime fecNove_ = 0;
};

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("lorvane-bench-save-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "demo.db";
  db::BuildOptions build;
  build.sourceDir = fs::path(LORVANE_SOURCE_DIR) / "db";
  db::BuildDemoDatabase(file, build);

  appserver::ServerOptions options;
  options.databasePath = file.string();
  appserver::EmbeddedServer server(options);
  base::SDCOMConnection connection;
  connection.SetProviderServer(&server);

  ui::ResetApplication();
  ui::Application()->SetTag(1);
  gStValLicNoRemu = "S";
  gStManejaPlanta = "N";
  auto arbol = ui::CreateUnowned<base::TDtmGnArbol>("DtmGnArbol");
  DtmGnArbol = arbol.get();
  auto libre = ui::CreateUnowned<base::TDtmGnLibre>("DtmGnLibre");
  DtmGnLibre = libre.get();
  TDtmLorvane* dtm = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
  DtmLorvane = dtm;
  dtm->ConectarServidor(&connection, nullptr);
  auto pantalla = std::make_unique<TPantallaBanco>();
  pantalla->SetName("FrmLorvane");
  pantalla->CdsTemporal->SetRemoteServer(&connection);
  ui::Application()->InsertComponent(std::move(pantalla));
  auto& dialogos = dynamic_cast<ui::ScriptedDialogs&>(ui::GetDialogService());

  base::SClientDataSet& contratos = *dtm->QryNmContr;
  contratos.AfterApplyUpdates = nullptr;  // the post-save work is measured on its own
  contratos.SetCommandText(dtm->gStQuery +
                           "WHERE C.COD_EMPR = 1 AND C.COD_EMPL = 83000002 AND "
                           "C.NRO_CONT = '1'");
  contratos.Open();

  // Both change the salary by one unit and stamp the row, as a person's edit does.
  std::vector<double> cadena, aplicar;
  for (int i = 0; i < 200; ++i) {
    contratos.Edit();
    contratos.FieldByName("sue_basi").SetAsFloat(3500000 + i + 1);
    dialogos.QueueAnswer("No", "Fecha de Novedad");  // keeps the contract's own date
    const auto inicio = Clock::now();
    contratos.Post();
    cadena.push_back(Milliseconds(inicio, Clock::now()));
    dialogos.CheckAllUsed();
    dialogos.ClearRecords();
  }
  // The same one-row change posted and applied without the chain.
  contratos.BeforePost = nullptr;
  for (int i = 0; i < 200; ++i) {
    contratos.Edit();
    contratos.FieldByName("sue_basi").SetAsFloat(3600000 + i + 1);
    contratos.FieldByName("act_hora").SetAsDateTime(rtl::Now());
    const auto inicio = Clock::now();
    contratos.Post();
    aplicar.push_back(Milliseconds(inicio, Clock::now()));
  }
  const double chain = Median(cadena), apply = Median(aplicar);
  std::fprintf(stderr, "save through the chain %.3f ms, apply alone %.3f ms\n", chain, apply);
  std::printf("figure save_chain_ms %.3f\n", chain);
  std::printf("figure save_chain_vs_apply_ratio %.3f\n", chain / apply);
  ui::ResetApplication();
  DtmGnArbol = nullptr;
  DtmGnLibre = nullptr;
  fs::remove_all(dir);
  return 0;
}
