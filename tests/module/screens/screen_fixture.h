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

namespace fs = std::filesystem;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = fs::temp_directory_path() /
          ("lorvane-screens-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    db::BuildFixtureDatabase(db_, {fs::path(LORVANE_TEST_DATA) / "seed"});
    appserver::RegisterEmbeddedServer();
    ui::ResetApplication();
    base::ResetGlobals();
    ui::Application()->OnException = [this](ui::TComponent*, const std::exception& e) {
      errors_.push_back(e.what());
    };
    dialogs_ = &dynamic_cast<ui::ScriptedDialogs&>(
        ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
    plugins_ = std::string(LORVANE_BIN_DIR) + "/plugins";
    ASSERT_TRUE(rtl::SetLibraryDirectory(plugins_));
  }
  void TearDown() override {
    ui::ResetApplication();
    std::error_code ec;
    fs::remove(db_, ec);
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
