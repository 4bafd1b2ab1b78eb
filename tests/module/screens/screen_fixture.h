#pragma once
// The contract screen on a real embedded server over the fixture database: the data modules and
// the screen created as the load function creates them, for a user and a company.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "appserver/embedded_server.h"
#include "base/globals.h"
#include "db/builder.h"
#include "rtl/library.h"
#include "servicios.h"
#include "tests/support/carga_modulo.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "tests/support/temp_files.h"

namespace fs = std::filesystem;

// Counts the rows asked of one provider, passing every call on.
class ContadorProveedor : public data::IProviderServer {
 public:
  ContadorProveedor(data::IProviderServer& destino, std::string proveedor)
      : destino_(destino), proveedor_(std::move(proveedor)) {}
  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override {
    if (provider == proveedor_) ++lecturas;
    destino_.Fetch(provider, commandText, params, sink);
  }
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override {
    return destino_.Apply(provider, delta, maxErrors);
  }
  int lecturas = 0;

 private:
  data::IProviderServer& destino_;
  std::string proveedor_;
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = fs::temp_directory_path() /
          ("lorvane-screens-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    db::BuildFixtureDatabase(db_, {fs::path(LORVANE_TEST_DATA) / "seed"});
    appserver::RegisterEmbeddedServer();
    NuevaAplicacion();
    plugins_ = std::string(LORVANE_BIN_DIR) + "/plugins";
    ASSERT_TRUE(rtl::SetLibraryDirectory(plugins_));
  }
  void TearDown() override {
    ui::ResetApplication();
    testing_support::RemoveTempPath(db_);
  }

  // A fresh application object, globals and scripted dialogs, as a new load finds them; the
  // errors the application shows are collected.
  void NuevaAplicacion() {
    ui::ResetApplication();
    base::ResetGlobals();
    ui::Application()->OnException = [this](ui::TComponent*, const std::exception& e) {
      errors_.push_back(e.what());
    };
    dialogs_ = &dynamic_cast<ui::ScriptedDialogs&>(
        ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
    errors_.clear();
  }

  // Creates the data modules and the screen as the load function does, for this user and
  // company.
  void Cargar(const std::string& usuario, int empresa, const std::string& clave = "admin") {
    frm_ = testsupport::CargarModulo(db_, usuario, clave, empresa);
  }

  void Sql(const std::string& statement) {
    rtl::Variant message;
    const rtl::Variant r = frm_->DCOMCnction->AppServer().EjecutarSQL(
        rtl::VarArrayOf({rtl::Variant(statement)}), rtl::VarArrayOf({}), message);
    ASSERT_EQ(r.AsInteger(), 0) << rtl::VarToStr(message);
  }

  // The contract list and its current row.
  base::SClientDataSet& C() { return *DtmLorvane->QryNmContr; }
  data::TField& F(const char* nombre) { return C().FieldByName(nombre); }
  // The contract becomes current in the company's list.
  void Ir(double empleado, const char* contrato) {
    frm_->ZSDBQbeFrm->Buscar({});
    ASSERT_TRUE(C().Locate("cod_empl;nro_cont",
                           rtl::VarArrayOf({rtl::Variant(empleado), rtl::Variant(contrato)})))
        << empleado << "/" << contrato;
  }
  // Editing the contract; an empty novelty date is answered with today's.
  void Editar(double empleado, const char* contrato) {
    Ir(empleado, contrato);
    if (F("fec_deja").IsNull()) dialogs_->QueueAnswer("Yes", "fecha valida");
    C().Edit();
    ASSERT_EQ(C().State(), data::DataSetState::Edit);
  }
  // The dialogs shown since a count of them.
  std::vector<ui::DialogRecord> Dialogos(size_t desde) const {
    const auto& r = ui::GetDialogService().Records();
    return std::vector<ui::DialogRecord>(r.begin() + static_cast<long>(desde), r.end());
  }
  size_t NDialogos() const { return ui::GetDialogService().Records().size(); }

  int Columnas(const std::string& campo) const {
    int n = 0;
    for (int i = 0; i < frm_->DBGFrm->Columns().Count(); ++i)
      n += frm_->DBGFrm->Columns()[i].FieldName() == campo ? 1 : 0;
    return n;
  }
  ui::TColumn& Col(const std::string& campo) const {
    return frm_->DBGFrm->Columns()[frm_->NumCol(campo)];
  }

  fs::path db_;
  std::string plugins_;
  TFrmLorvane* frm_ = nullptr;
  ui::ScriptedDialogs* dialogs_ = nullptr;
  std::vector<std::string> errors_;
};
