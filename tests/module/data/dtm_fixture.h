#pragma once
// The data module on a real embedded server over a fresh copy of the fixture database (the demo
// seed and the test's own seed folder), with the general service and a contract screen that
// offers the screen's services. Tests of the post-save work share it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "appserver/embedded_server.h"
#include "appserver/sqlite.h"
#include "base/general/dtmgnlibre.h"
#include "db/builder.h"
#include "pantalla.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/library.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "tests/support/temp_files.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace prueba {

namespace fs = std::filesystem;

inline const rtl::TDateTime kHoy = rtl::EncodeDate(2026, 3, 16);
inline const rtl::TDateTime kAhora = kHoy + rtl::EncodeTime(10, 30, 0);

// The fixture database of this test program, built once.
inline const fs::path& Plantilla() {
  static const fs::path file = [] {
    fs::path f =
        fs::temp_directory_path() / ("lorvane-" + fs::path(LORVANE_TEST_DATA).filename().string() +
                                     "-" + std::to_string(getpid()) + ".db");
    std::vector<fs::path> extra;
    if (fs::exists(fs::path(LORVANE_TEST_DATA) / "seed"))
      extra.push_back(fs::path(LORVANE_TEST_DATA) / "seed");
    testing_support::RemoveAtExit(f);
    db::BuildFixtureDatabase(f, extra);
    return f;
  }();
  return file;
}

// The dialog library's question as a test screen asks it: the platform's dialog with the captions.
inline uint16_t PreguntarComoBiblioteca(const std::u16string& Msg, ui::TMsgDlgType DlgType,
                                        const std::vector<std::u16string>& Buttons) {
  std::vector<std::string> captions;
  for (const auto& b : Buttons) captions.push_back(rtl::Utf16ToUtf8(b));
  return static_cast<uint16_t>(ui::CustomMessageDlg(rtl::Utf16ToUtf8(Msg), DlgType, captions));
}

// The contract screen as the data module reaches it: its name and its services, no controls.
class TPantallaServicios : public ui::TForm, public IPantallaContrato {
 public:
  std::string CodiUsua() override { return usuario; }
  std::string CodUsuario() override { return copiaUsuario; }
  int16_t PaisEmpresa() override { return pais; }
  rtl::TDateTime& DtFecNove() override { return fecNove; }
  void DBRGtip_contChange(ui::TComponent*) override {}
  std::string DriverBaseDatos() override { return driver; }
  std::string CalculaAntiguedad() override { return calculaAntiguedad; }
  bool LocalizaNodoAct() override { return false; }
  uint16_t ZMessageDlg(const std::u16string& Msg, ui::TMsgDlgType DlgType,
                       const std::vector<std::u16string>& Buttons) override {
    return PreguntarComoBiblioteca(Msg, DlgType, Buttons);
  }

  std::string usuario = "ADMIN";
  std::string copiaUsuario = "COPIAUSU";
  int16_t pais = 1;
  rtl::TDateTime fecNove = 0;
  std::string driver = "MSSQL";
  std::string calculaAntiguedad;
};

// The screen is TPantalla: a form named "FrmLorvane" that offers the screen's services.
template <class TPantalla>
class DtmServidorTestCon : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetApplication();
    rtl::SetClock([] { return kAhora; });
    ASSERT_TRUE(rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins"));
    archivo_ = Plantilla();
    archivo_.replace_filename(Plantilla().stem().string() + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                              ".db");
    fs::copy_file(Plantilla(), archivo_, fs::copy_options::overwrite_existing);
    appserver::ServerOptions options = opciones_;
    options.databasePath = archivo_.string();
    if (conMetodos_) {
      // The server's methods are reached through a logged-in connection.
      connection_.Attach(std::make_unique<appserver::EmbeddedServer>(options), "ADMIN", "admin");
    } else {
      server_ = std::make_unique<appserver::EmbeddedServer>(options);
      connection_.SetProviderServer(server_.get());
    }

    libre_ = ui::CreateUnowned<base::TDtmGnLibre>("DtmGnLibre");
    DtmGnLibre = libre_.get();
    dtm_ = CrearModulo();
    DtmLorvane = dtm_;
    dtm_->ConectarServidor(&connection_, nullptr);
    auto pantalla = std::make_unique<TPantalla>();
    pantalla->SetName("FrmLorvane");
    pantalla_ = pantalla.get();
    ui::Application()->InsertComponent(std::move(pantalla));
  }
  void TearDown() override {
    fuentes_.clear();
    ui::ResetApplication();
    DtmGnLibre = nullptr;
    libre_.reset();
    rtl::SetClock({});
    connection_.Close();
    server_.reset();
    testing_support::RemoveTempPath(archivo_);
  }

  // The data module the test works with (a test may watch its calls).
  virtual TDtmLorvane* CrearModulo() {
    return ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
  }

  // A fresh database and data module, for one case of a table.
  void Reiniciar() {
    TearDown();
    SetUp();
  }

  // The message of the error the action raises; "<sin error>" when it raises none.
  std::string Fallo(const std::function<void()>& accion) {
    try {
      accion();
    } catch (const rtl::Exception& e) {
      return e.Message();
    }
    return "<sin error>";
  }

  ui::ScriptedDialogs& Dialogos() {
    return dynamic_cast<ui::ScriptedDialogs&>(ui::GetDialogService());
  }
  const std::vector<ui::DialogRecord>& Registros() { return ui::GetDialogService().Records(); }
  // The texts of the dialogs shown so far.
  std::vector<std::string> Textos() {
    std::vector<std::string> out;
    for (const auto& r : Registros()) out.push_back(r.text);
    return out;
  }

  // Makes the company current, with its row open as the company switch leaves it.
  void Empresa(int company) {
    ui::Application()->SetTag(company);
    DtmGnLibre->ReConsultar(*dtm_->QryGnEmpre, {rtl::Variant(company)});
  }

  // Opens the contract list on one contract and makes its company the current one.
  void AbrirContrato(int company, double employee, const std::string& contract) {
    Empresa(company);
    dtm_->QryNmContr->Close();
    dtm_->QryNmContr->SetCommandText(
        dtm_->gStQuery + "WHERE C.COD_EMPR = " + std::to_string(company) + " AND C.COD_EMPL = " +
        std::to_string(static_cast<long long>(employee)) + " AND C.NRO_CONT = '" + contract + "'");
    dtm_->QryNmContr->Open();
    ASSERT_EQ(dtm_->QryNmContr->RecordCount(), 1) << contract;
  }

  // A dataset of the test's own over any SELECT, as a subordinates' list would be.
  base::SClientDataSet& Fuente(const std::string& sql) {
    auto ds = std::make_unique<base::SClientDataSet>("Fuente");
    ds->SetRemoteServer(&connection_);
    ds->SetProviderName("DtsPTemporal");
    ds->SetCommandText(sql);
    ds->Open();
    fuentes_.push_back(std::move(ds));
    return *fuentes_.back();
  }

  // One value of the database, read with the server's collation ("<null>", "<no row>").
  std::string Consultar(const std::string& sql) {
    appserver::Database db(archivo_.string(), false);
    auto st = db.Prepare(sql);
    if (!st.Step()) return "<no row>";
    return st.IsNull(0) ? std::string("<null>") : st.Text(0);
  }
  void Ejecutar(const std::string& sql) {
    appserver::Database db(archivo_.string(), false);
    db.Exec(sql);
  }

  // Set before SetUp by tests that call the server's methods or give it handlers.
  bool conMetodos_ = false;
  appserver::ServerOptions opciones_;
  fs::path archivo_;
  std::unique_ptr<appserver::EmbeddedServer> server_;
  base::SDCOMConnection connection_;
  std::unique_ptr<base::TDtmGnLibre> libre_;
  std::vector<std::unique_ptr<base::SClientDataSet>> fuentes_;
  TDtmLorvane* dtm_ = nullptr;
  TPantalla* pantalla_ = nullptr;
};

using DtmServidorTest = DtmServidorTestCon<TPantallaServicios>;

}  // namespace prueba
