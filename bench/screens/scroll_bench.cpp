// What a move to another contract costs the screen beyond the server's own work: a walk through
// 300 contracts of company 1 with the screen's scroll adaptation, against the same provider
// requests replayed straight to the server, in the same run.
//   figure scroll_adaptation_walk_overhead <walk / replay of its requests>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "appserver/embedded_server.h"
#include "base/globals.h"
#include "bench/common/peer.h"
#include "bench/common/recorder.h"
#include "db/builder.h"
#include "rtl/library.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "tests/support/carga_modulo.h"

namespace {

namespace fs = std::filesystem;

// Reads every value of every row, as a dataset would.
class Lector : public data::RowSink {
 public:
  void Begin(const std::vector<data::FieldDef>& fields) override { columnas_ = fields.size(); }
  void Row(const data::RowReader& row) override {
    for (size_t i = 0; i < columnas_; ++i) bytes += row.AsText(static_cast<int>(i)).size();
  }
  size_t bytes = 0;

 private:
  size_t columnas_ = 0;
};

}  // namespace

int main() {
  const fs::path db = fs::temp_directory_path() / ("lorvane-bench-scroll-" +
                                                   std::to_string(getpid()) + ".db");
  db::BuildOptions opciones;
  opciones.demoContracts = 300;
  opciones.extraContracts = 200;  // company 1 holds more than the 300 walked
  db::BuildDemoDatabase(db, opciones);
  appserver::RegisterEmbeddedServer();
  ui::ResetApplication();
  base::ResetGlobals();
  ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>());
  rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins");
  testsupport::CargarModulo(db, "ADMIN", "admin", 1);

  base::SDCOMConnection& conexion = *FrmLorvane->DCOMCnction;
  data::IProviderServer& servidor = conexion.AppServer();
  bench::Recorder grabador(servidor);
  conexion.SetProviderServer(&grabador);
  base::SClientDataSet& contratos = *DtmLorvane->QryNmContr;
  FrmLorvane->ZSDBQbeFrm->Buscar({});

  constexpr int kContratos = 300;
  int recorridos = 0;
  auto recorrer = [&] {
    recorridos = 1;
    for (contratos.First(); !contratos.Eof() && recorridos < kContratos; ++recorridos)
      contratos.Next();
  };
  recorrer();  // warm: trees and lists read once
  grabador.recording = true;
  recorrer();
  grabador.recording = false;
  const std::vector<bench::Request> peticiones = grabador.requests;

  const double paseo = bench::BestOf(5, recorrer);
  const double directo = bench::BestOf(5, [&] {
    Lector lector;
    for (const bench::Request& p : peticiones)
      servidor.Fetch(p.provider, p.commandText, p.params, lector);
  });
  std::printf("contracts %d requests %zu\n", recorridos, peticiones.size());
  std::printf("figure scroll_adaptation_walk_overhead %.3f\n", paseo / directo);

  conexion.SetProviderServer(nullptr);
  ui::ResetApplication();
  std::error_code ec;
  fs::remove(db, ec);
  return 0;
}
