#pragma once
// The contract record's rules on a real embedded server over the fixture database: the data module,
// the tree service, a screen with the controls the rules set, and a server that counts the
// provider requests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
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
#include "rtl/library.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace reglas {

namespace fs = std::filesystem;

inline const rtl::TDateTime kHoy = rtl::EncodeDate(2025, 3, 1);
inline const rtl::TDateTime kAhora = kHoy + rtl::EncodeTime(10, 30, 0);

// The fixture database, built once; each test works on a copy of its own.
inline const fs::path& PlantillaBase() {
  static const fs::path file = [] {
    fs::path f = fs::temp_directory_path() / ("lorvane-rules-" + std::to_string(getpid()) + ".db");
    db::BuildFixtureDatabase(f, {fs::path(LORVANE_TEST_DATA) / "seed"});
    return f;
  }();
  return file;
}

inline std::string Leer(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Passes every request on and counts the fetches by provider.
class TServidorContador : public data::IProviderServer {
 public:
  explicit TServidorContador(data::IProviderServer& server) : server_(server) {}
  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override {
    ++peticiones[provider];
    server_.Fetch(provider, commandText, params, sink);
  }
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override {
    return server_.Apply(provider, delta, maxErrors);
  }
  std::map<std::string, int> peticiones;

 private:
  data::IProviderServer& server_;
};

// The contract screen as the rules see it: the base form with the controls they set, and the
// screen's services. Built without its start-up.
class TPantallaReglas : public base::TfrmFormaMaestro, public IPantallaContrato {
 public:
  TPantallaReglas() { LoadDescriptionText(Leer(fs::path(LORVANE_TEST_DATA) / "pantalla.json")); }
  std::string CodiUsua() override { return usuario; }
  std::string CodUsuario() override { return usuario; }
  int16_t PaisEmpresa() override { return pais; }
  rtl::TDateTime& DtFecNove() override { return fecNove; }
  void DBRGtip_contChange(ui::TComponent*) override {}
  std::string SimMone() override { return moneda; }

  std::string usuario = "ADMIN";
  std::string moneda = "$";
  int16_t pais = 1;
  rtl::TDateTime fecNove = 0;
};

class ReglasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetApplication();
    rtl::SetClock([] { return kAhora; });
    ASSERT_TRUE(rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins"));
    archivo_ = PlantillaBase();
    archivo_.replace_filename(PlantillaBase().stem().string() + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                              ".db");
    fs::copy_file(PlantillaBase(), archivo_, fs::copy_options::overwrite_existing);
    appserver::ServerOptions options;
    options.databasePath = archivo_.string();
    server_ = std::make_unique<appserver::EmbeddedServer>(options);
    contador_ = std::make_unique<TServidorContador>(*server_);
    connection_.SetProviderServer(contador_.get());

    arbol_ = ui::CreateUnowned<base::TDtmGnArbol>("DtmGnArbol");
    DtmGnArbol = arbol_.get();
    dtm_ = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
    DtmLorvane = dtm_;
    dtm_->ConectarServidor(&connection_, nullptr);
    auto pantalla = std::make_unique<TPantallaReglas>();
    pantalla->SetName("FrmLorvane");
    pantalla_ = pantalla.get();
    ui::Application()->InsertComponent(std::move(pantalla));
  }
  void TearDown() override {
    ui::ResetApplication();
    DtmGnArbol = nullptr;
    arbol_.reset();
    rtl::SetClock({});
    server_.reset();
    fs::remove(archivo_);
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
    ASSERT_EQ(dtm_->QryNmContr->RecordCount(), 1) << contract;
  }

  data::TField& F(const char* name) { return dtm_->QryNmContr->FieldByName(name); }
  std::string Campo(const char* name) { return rtl::TrimRight(F(name).AsString()); }
  template <class T>
  T& Control(const char* name) {
    return pantalla_->Get<T>(name);
  }

  // One value of the database.
  std::string Consultar(const std::string& sql) {
    appserver::Database db(archivo_.string(), false);
    auto st = db.Prepare(sql);
    return st.Step() ? st.Text(0) : std::string("<no row>");
  }

  fs::path archivo_;
  std::unique_ptr<appserver::EmbeddedServer> server_;
  std::unique_ptr<TServidorContador> contador_;
  base::SDCOMConnection connection_;
  std::unique_ptr<base::TDtmGnArbol> arbol_;
  TDtmLorvane* dtm_ = nullptr;
  TPantallaReglas* pantalla_ = nullptr;
};

}  // namespace reglas
