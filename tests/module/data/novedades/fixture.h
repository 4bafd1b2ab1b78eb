/*
 * Gives each test its own database file, a fresh application and the contract screen loaded on top
 * of them. A test calls Cargar first, since SQL statements, queries and contract searches go
 * through the screen pointer it sets. A test usually stores rows with SQL, puts a contract on the
 * screen with its snapshot, alters the snapshot or the row, calls the data module and reads back
 * the rows or dialogs. Exceptions that reach the application's handler are collected rather than
 * shown, so a test has to look at that list itself.
 */
#pragma once
// The contract screen and its data module over a fresh fixture database for each test, with the
// helpers the mail and novelty tests share.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "appserver/embedded_server.h"
#include "base/globals.h"
#include "db/builder.h"
#include "rtl/library.h"
#include "tests/support/carga_modulo.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "tests/support/temp_files.h"

namespace testsupport {
namespace fs = std::filesystem;

class ModuloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LORVANE_SMTP_URL");
    // The process id keeps test processes running side by side off each other's file, and the test
    // name tells apart the tests of one process.
    db_ = fs::temp_directory_path() /
          ("lorvane-novedades-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    db::BuildFixtureDatabase(db_, {fs::path(LORVANE_TEST_DATA) / "seed"});
    appserver::RegisterEmbeddedServer();
    ui::ResetApplication();
    base::ResetGlobals();
    ui::Application()->OnException = [this](ui::TComponent*, const std::exception& e) {
      errors_.push_back(e.what());
    };
    // The dialog service is handed over to the UI; dialogs_ only borrows it, to queue answers.
    dialogs_ = &dynamic_cast<ui::ScriptedDialogs&>(
        ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
    ASSERT_TRUE(rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins"));
  }
  void TearDown() override {
    ui::ResetApplication();
    unsetenv("LORVANE_SMTP_URL");
    unsetenv("LORVANE_MAIL_FROM");
    testing_support::RemoveTempPath(db_);
  }

  // The data modules and the screen as the load function creates them.
  void Cargar(int empresa) {
    frm_ = testsupport::CargarModulo(db_, "ADMIN", "admin", empresa);
    // A load error caught by the application's handler would otherwise pass unnoticed, so the list
    // is checked here.
    ASSERT_TRUE(errors_.empty()) << errors_.front();
  }

  // Runs the statement through the screen's own connection; a result other than 0 is a failure,
  // reported with the server's message.
  void Sql(const std::string& statement) {
    rtl::Variant message;
    const rtl::Variant r = frm_->DCOMCnction->AppServer().EjecutarSQL(
        rtl::VarArrayOf({rtl::Variant(statement)}), rtl::VarArrayOf({}), message);
    ASSERT_EQ(r.AsInteger(), 0) << rtl::VarToStr(message);
  }
  // Returns one string per row with the fields joined by "|", so N03 and 0 read "N03|0"; no rows
  // give an empty vector. It borrows the screen's CdsTemporal and leaves it closed.
  std::vector<std::string> Filas(const std::string& sql) {
    frm_->CdsTemporal->Close();
    frm_->CdsTemporal->SetCommandText(sql);
    frm_->CdsTemporal->Open();
    std::vector<std::string> out;
    for (frm_->CdsTemporal->First(); !frm_->CdsTemporal->Eof(); frm_->CdsTemporal->Next()) {
      std::string fila;
      for (int i = 0; i < frm_->CdsTemporal->FieldCount(); ++i)
        fila += (i ? "|" : "") + frm_->CdsTemporal->Fields(i).AsString();
      out.push_back(fila);
    }
    frm_->CdsTemporal->Close();
    return out;
  }
  std::vector<std::string> Buzon() {
    return Filas("SELECT subject, recipients FROM srv_outbox ORDER BY id");
  }

  // Puts the contract on the screen's list and takes its snapshot as editing would; the test then
  // changes the snapshot to what the contract was before the save.
  void Contrato(double empleado, const std::string& numero) {
    // The cast drops the decimals that std::to_string would write for a double: "71234567", not
    // "71234567.000000".
    frm_->ZSDBQbeFrm->Buscar({{"cod_empl", "=", std::to_string(static_cast<long long>(empleado)), ""},
                              {"nro_cont", "=", numero, ""}});
    ASSERT_EQ(DtmLorvane->QryNmContr->RecordCount(), 1);
    TContrato& r = DtmLorvane->RegistroContrato;
    data::TDataSet& c = *DtmLorvane->QryNmContr;
    // Cleared first, so that a member not copied below keeps nothing from the contract opened
    // before.
    r = TContrato();
    r.cod_mdej = c.FieldByName("cod_mdej").AsString();
    r.cod_carg = c.FieldByName("cod_carg").AsString();
    r.cod_ccos = static_cast<int16_t>(c.FieldByName("cod_ccos").AsInteger());
    r.cod_cenp = static_cast<int16_t>(c.FieldByName("cod_cenp").AsInteger());
    r.arb_csuc = c.FieldByName("ARB_CSUC").AsString();
    r.arb_sucu = c.FieldByName("ARB_SUCU").AsInteger();
    r.sue_basi = c.FieldByName("sue_basi").AsFloat();
    r.cod_ferp = c.FieldByName("cod_frep").AsFloat();
    r.COD_FREP = r.cod_ferp;
    r.ind_acti = c.FieldByName("ind_acti").AsString();
    r.pen_tipo = static_cast<int16_t>(c.FieldByName("pen_tipo").AsInteger());
    r.cod_pens = static_cast<int16_t>(c.FieldByName("cod_pens").AsInteger());
    r.res_deja = c.FieldByName("res_deja").AsString();
    r.fec_reso = c.FieldByName("fec_reso").IsNull() ? 0 : c.FieldByName("fec_reso").AsDateTime();
    r.pen_comp = c.FieldByName("pen_comp").AsString();
    r.mod_pens = static_cast<int16_t>(c.FieldByName("MOD_PENS").AsInteger());
    r.csr_pamp = static_cast<int16_t>(c.FieldByName("csr_pamp").AsInteger());
    r.fec_deja = c.FieldByName("fec_deja").IsNull() ? 0 : c.FieldByName("fec_deja").AsDateTime();
    DtmLorvane->gBoInsercion = false;
  }

  // The dialogs shown, as "caption|text|answer".
  std::vector<std::string> Dialogos() {
    std::vector<std::string> out;
    for (const auto& d : ui::GetDialogService().Records())
      out.push_back(d.caption + "|" + d.text + "|" + d.answer);
    return out;
  }

  fs::path db_;
  TFrmLorvane* frm_ = nullptr;
  ui::ScriptedDialogs* dialogs_ = nullptr;
  std::vector<std::string> errors_;
};

}  // namespace testsupport
