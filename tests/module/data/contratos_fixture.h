#pragma once
// The data module on a real embedded server over a fresh copy of a fixture database (the demo seed
// and a test folder's rows), with a contract screen of the test's own, the tree service, the
// general service and scripted dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "appserver/embedded_server.h"
#include "appserver/sqlite.h"
#include "base/form/formamaestro.h"
#include "db/builder.h"
#include "pantalla.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/library.h"
#include "servicios.h"
#include "tests/support/temp_files.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace pruebas {

namespace fs = std::filesystem;

inline std::string LeerArchivo(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture database of a test program (the demo seed and the folder's "seed"), built once.
inline const fs::path& PlantillaBase(const std::string& pStPrefijo) {
  static const fs::path file = [&] {
    fs::path f = fs::temp_directory_path() /
                 ("lorvane-" + pStPrefijo + "-" + std::to_string(getpid()) + ".db");
    testing_support::RemoveAtExit(f);
    db::BuildFixtureDatabase(f, {fs::path(LORVANE_TEST_DATA) / "seed"});
    return f;
  }();
  return file;
}

// TPantalla: the test's contract screen, a base form with the screen services, named "FrmLorvane"
// here; Prefijo names the program's fixture file.
template <class TPantalla>
class TContratosTest : public ::testing::Test {
 protected:
  virtual const char* Prefijo() const = 0;
  virtual rtl::TDateTime Ahora() const = 0;
  // A test that calls the server's methods logs in through the connection (as ADMIN); the others
  // reach its providers only.
  virtual bool ConMetodos() const { return false; }
  virtual void Opciones(appserver::ServerOptions&) const {}

  void SetUp() override {
    ui::ResetApplication();
    const rtl::TDateTime ahora = Ahora();
    rtl::SetClock([ahora] { return ahora; });
    ASSERT_TRUE(rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins"));
    const fs::path& plantilla = PlantillaBase(Prefijo());
    archivo_ = plantilla;
    archivo_.replace_filename(plantilla.stem().string() + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                              ".db");
    fs::copy_file(plantilla, archivo_, fs::copy_options::overwrite_existing);
    appserver::ServerOptions options;
    options.databasePath = archivo_.string();
    Opciones(options);
    auto servidor = std::make_unique<appserver::EmbeddedServer>(options);
    server_ = servidor.get();
    if (ConMetodos()) {
      connection_.Attach(std::move(servidor), "ADMIN", "admin");
    } else {
      propio_ = std::move(servidor);
      connection_.SetProviderServer(server_);
    }

    arbol_ = ui::CreateUnowned<base::TDtmGnArbol>("DtmGnArbol");
    DtmGnArbol = arbol_.get();
    libre_ = ui::CreateUnowned<base::TDtmGnLibre>("DtmGnLibre");
    DtmGnLibre = libre_.get();
    dtm_ = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
    DtmLorvane = dtm_;
    dtm_->ConectarServidor(&connection_, nullptr);
    auto pantalla = std::make_unique<TPantalla>();
    pantalla->SetName("FrmLorvane");
    pantalla->CdsTemporal->SetRemoteServer(&connection_);
    pantalla_ = pantalla.get();
    ui::Application()->InsertComponent(std::move(pantalla));
  }
  void TearDown() override {
    ui::ResetApplication();
    DtmGnArbol = nullptr;
    DtmGnLibre = nullptr;
    arbol_.reset();
    libre_.reset();
    rtl::SetClock({});
    connection_.Close();
    propio_.reset();
    testing_support::RemoveTempPath(archivo_);
  }

  ui::ScriptedDialogs& Dialogos() {
    return dynamic_cast<ui::ScriptedDialogs&>(ui::GetDialogService());
  }
  const std::vector<ui::DialogRecord>& Registros() { return ui::GetDialogService().Records(); }
  void Empresa(int company) { ui::Application()->SetTag(company); }

  // Opens the contract list on the given condition (after "WHERE").
  void AbrirContratos(const std::string& condicion) {
    dtm_->QryNmContr->Close();
    dtm_->QryNmContr->SetCommandText(dtm_->gStQuery + "WHERE " + condicion);
    dtm_->QryNmContr->Open();
  }
  void AbrirContrato(int company, double employee, const std::string& contract) {
    Empresa(company);
    AbrirContratos("C.COD_EMPR = " + std::to_string(company) +
                   " AND C.COD_EMPL = " + std::to_string(static_cast<long long>(employee)) +
                   " AND C.NRO_CONT = '" + contract + "'");
    ASSERT_EQ(dtm_->QryNmContr->RecordCount(), 1) << employee << "/" << contract;
  }

  // One value of the database, read with the server's collation.
  std::string Consultar(const std::string& sql) {
    appserver::Database db(archivo_.string(), false);
    auto st = db.Prepare(sql);
    return st.Step() ? st.Text(0) : std::string("<no row>");
  }
  // Runs SQL on the copy (rows that the fixture of one test needs).
  void Ejecutar(const std::string& sql) {
    appserver::Database db(archivo_.string(), false);
    db.Exec(sql);
  }

  fs::path archivo_;
  appserver::EmbeddedServer* server_ = nullptr;
  std::unique_ptr<appserver::EmbeddedServer> propio_;
  base::SDCOMConnection connection_;
  std::unique_ptr<base::TDtmGnArbol> arbol_;
  std::unique_ptr<base::TDtmGnLibre> libre_;
  TDtmLorvane* dtm_ = nullptr;
  TPantalla* pantalla_ = nullptr;
};

}  // namespace pruebas
