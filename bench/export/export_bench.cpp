// How the grid export grows with the list: the text export of company 1's list on a demo
// database with 10,000 further contracts against one with 1,000 (lorvane-db demo --contracts),
// in the same run.
//   figure export_txt_growth_10x <time of the large list / time of the small one>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "DLorvane.h"
#include "ULorvane.h"
#include "appserver/embedded_server.h"
#include "base/globals.h"
#include "bench/common/peer.h"
#include "db/builder.h"
#include "rtl/library.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "tests/support/carga_modulo.h"

namespace {

namespace fs = std::filesystem;

struct Medida {
  int filas = 0;
  double segundos = 0;
};

// The screen on a fresh demo database with that many further contracts of company 1; the time of
// its text export of the whole list.
Medida Exportar(int contratos) {
  const fs::path db = fs::temp_directory_path() / ("lorvane-bench-export-" +
                                                   std::to_string(getpid()) + "-" +
                                                   std::to_string(contratos) + ".db");
  db::BuildOptions opciones;
  opciones.extraContracts = contratos;
  db::BuildDemoDatabase(db, opciones);
  ui::ResetApplication();
  base::ResetGlobals();
  ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>());
  testsupport::CargarModulo(db, "ADMIN", "admin", 1);
  FrmLorvane->ZSDBQbeFrm->Buscar({});

  const std::string archivo = db.string() + ".txt";
  Medida m;
  m.filas = DtmLorvane->QryNmContr->RecordCount();
  m.segundos = bench::BestOf(3, [&] {
    ui::GetDialogService().SetNextSaveAnswer(archivo);
    FrmLorvane->ExportarCdsPermisos(FrmLorvane->SpBExpTexto);
  });
  ui::ResetApplication();
  std::error_code ec;
  fs::remove(archivo, ec);
  fs::remove(db, ec);
  return m;
}

}  // namespace

int main() {
  appserver::RegisterEmbeddedServer();
  rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins");
  const Medida pequena = Exportar(1000);
  const Medida grande = Exportar(10000);
  std::printf("rows %d %.3f s, rows %d %.3f s\n", pequena.filas, pequena.segundos, grande.filas,
              grande.segundos);
  std::printf("figure export_txt_growth_10x %.3f\n", grande.segundos / pequena.segundos);
  return 0;
}
