// The contract data module on a real embedded server over the fixture database: configuration
// codes, the company's entity type, the position-salary link and the contract query.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "appserver/embedded_server.h"
#include "db/builder.h"
#include "rtl/library.h"
#include "ui/forms.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

struct TempDatabase {
  fs::path file;
  ~TempDatabase() { testing_support::RemoveTempPath(file); }
};

// The fixture database with this folder's seed rows.
fs::path FixtureFile() {
  static const TempDatabase db = [] {
    TempDatabase d{fs::temp_directory_path() /
                   ("lorvane-dtmlorvane-" + std::to_string(getpid()) + ".db")};
    db::BuildFixtureDatabase(d.file, {fs::path(LORVANE_TEST_DATA) / "seed"});
    return d;
  }();
  return db.file;
}

class DtmLorvaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetApplication();
    ui::Application()->OnException = [this](ui::TComponent*, const std::exception& e) {
      errors_.push_back(e.what());
    };
    ASSERT_TRUE(rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins"));
    appserver::ServerOptions options;
    options.databasePath = FixtureFile().string();
    server_ = std::make_unique<appserver::EmbeddedServer>(options);
    connection_.SetProviderServer(server_.get());
    dtm_ = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
    dtm_->ConectarServidor(&connection_, nullptr);
  }
  void TearDown() override { ui::ResetApplication(); }

  // Makes the company current and opens its GN_EMPRE row, as the company switch does.
  void Empresa(int company) {
    ui::Application()->SetTag(company);
    dtm_->QryGnEmpre->Close();
    dtm_->QryGnEmpre->ParamByName("PCODEMPR").SetAsSmallInt(company);
    dtm_->QryGnEmpre->Open();
  }

  // Opens the contract list of the current company on one contract.
  void AbrirContrato(double employee) {
    dtm_->QryNmContr->Close();
    dtm_->QryNmContr->SetCommandText(
        dtm_->gStQuery + "WHERE C.COD_EMPR = " + std::to_string(ui::Application()->Tag()) +
        " AND C.COD_EMPL = " + std::to_string(employee));
    dtm_->QryNmContr->Open();
  }

  std::unique_ptr<appserver::EmbeddedServer> server_;
  base::SDCOMConnection connection_;
  TDtmLorvane* dtm_ = nullptr;
  std::vector<std::string> errors_;
};

TEST_F(DtmLorvaneTest, CreationSetsTheQueryAndLoadsTheFunctionLibrary) {
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(dtm_->QryNmContr->CommandText(), dtm_->gStQuery);
  EXPECT_EQ(dtm_->gStQuery.rfind("SELECT\r\nC.COD_EMPR, ", 0), 0u);
  EXPECT_NE(dtm_->LibreriaFunciones(), nullptr);
  EXPECT_NE(dtm_->EntradaDesencriptaClave(), nullptr);
  EXPECT_NE(dtm_->EntradaDesempaquetar(), nullptr);
  EXPECT_EQ(dtm_->gInTipEntidad, 0);
  // The five events bound at creation, and no dataset open.
  EXPECT_TRUE(dtm_->QryNmContr->BeforeDelete && dtm_->QryNmContr->BeforePost &&
              dtm_->QryNmContr->BeforeOpen && dtm_->QryNmContr->AfterScroll &&
              dtm_->QryNmContr->BeforeEdit);
  for (auto* d : dtm_->Datasets()) EXPECT_FALSE(d->Active()) << d->Name();
}

TEST_F(DtmLorvaneTest, ContractQueryFetchesTheStoredFieldsAndIgnoresAdjGuid) {
  Empresa(1);
  AbrirContrato(79123456);
  ASSERT_FALSE(dtm_->QryNmContr->IsEmpty());
  EXPECT_EQ(dtm_->QryNmContr->FindField("ADJ_GUID"), nullptr);
  int stored = 0;
  for (auto* f : dtm_->QryNmContr->FieldList()) stored += f->IsCalculated() ? 0 : 1;
  EXPECT_EQ(stored, 101);
  EXPECT_EQ(dtm_->QryNmContr->FieldByName("cod_empl").AsFloat(), 79123456);
  EXPECT_EQ(dtm_->QryNmContr->FieldByName("nro_cont").AsString().size(), 12u);
}

TEST_F(DtmLorvaneTest, VerDigiFlags) {
  struct Case {
    int company;
    const char* code;
    const char* value;
  } cases[] = {
      {1, "Z9999002", "S"},  // the row of the company's country and flag group
      {2, "Z9999002", "0"},  // another country and group: no row
      {2, "Z0000006", "N"},  // the row for all countries and groups
      {1, "Z0000999", "0"},  // no row at all
      {1, "Z9999001", "S"},  // blanks around the value are trimmed
      // A row of the company's own country and group overrides the one for all.
      {1, "Z0000017", "S"},
      {2, "Z0000017", "N"},
      {332, "Z0000018", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " company " + std::to_string(c.company));
    Empresa(c.company);
    EXPECT_EQ(rtl::VarToStr(dtm_->VerDigiFlags(c.code)), c.value);
    EXPECT_FALSE(dtm_->QryGnDigif->Active());
  }
}

TEST_F(DtmLorvaneTest, VerDigiFlagsWrapsAnErrorWithTheCode) {
  // The company row is not open: reading its country fails.
  ui::Application()->SetTag(1);
  try {
    dtm_->VerDigiFlags("Z0000006");
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("Error leyendo DIGIFLAG 'Z0000006': ", 0), 0u) << m;
    EXPECT_GT(m.size(), std::string("Error leyendo DIGIFLAG 'Z0000006': ").size());
  }
  EXPECT_FALSE(dtm_->QryGnDigif->Active());
}

TEST_F(DtmLorvaneTest, TipoEntidad) {
  struct Case {
    int company;
    int tipo;
  } cases[] = {{332, 1}, {1, 0}, {4, 0} /* "u" */, {5, 0} /* no row */};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.company);
    ui::Application()->SetTag(c.company);
    EXPECT_EQ(dtm_->TipoEntidad(), c.tipo);
    EXPECT_FALSE(dtm_->QryTemporal->Active());
  }
}

TEST_F(DtmLorvaneTest, EnlazarCargoBiAcargFollowsAChangeOfPosition) {
  Empresa(1);
  AbrirContrato(79123456);
  ASSERT_FALSE(dtm_->QryNmContr->IsEmpty());
  dtm_->QryNmContr->Edit();
  dtm_->QryNmContr->FieldByName("cod_carg").SetAsString("GER001");
  ASSERT_TRUE(dtm_->EnlazarCargoBiAcarg());
  EXPECT_EQ(dtm_->QryBusACarg->FieldByName("COD_CARG").AsString(), "GER001");
  EXPECT_DOUBLE_EQ(dtm_->QryBusACarg->FieldByName("SUE_BAS2").AsFloat(), 10800000.0);

  // The position changes while QryBusACarg is still open on the previous one.
  dtm_->QryNmContr->FieldByName("cod_carg").SetAsString("DIR010");
  ASSERT_TRUE(dtm_->EnlazarCargoBiAcarg());
  EXPECT_EQ(dtm_->QryBusACarg->FieldByName("COD_CARG").AsString(), "DIR010");
  EXPECT_DOUBLE_EQ(dtm_->QryBusACarg->FieldByName("SUE_BAS2").AsFloat(), 7200000.0);

  // A position without a row in the master.
  dtm_->QryNmContr->FieldByName("cod_carg").SetAsString("APR070");
  EXPECT_FALSE(dtm_->EnlazarCargoBiAcarg());
  dtm_->QryNmContr->Cancel();
}

TEST(DtmLorvaneSinLibreria, TheErrorIsReportedAndTheDataModuleExists) {
  ui::ResetApplication();
  std::vector<std::string> errors;
  ui::Application()->OnException = [&](ui::TComponent*, const std::exception& e) {
    errors.push_back(e.what());
  };
  const fs::path empty =
      fs::temp_directory_path() / ("lorvane-noplugins-" + std::to_string(getpid()));
  fs::create_directories(empty);
  ASSERT_TRUE(rtl::SetLibraryDirectory(empty.string()));
  TDtmLorvane* dtm = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "La Librería RUrOvIvodo.dll no ha sido encontrada.\r"
            "Por favor valide con el Administrador del Sistema.");
  EXPECT_EQ(dtm->LibreriaFunciones(), nullptr);
  EXPECT_EQ(dtm->EntradaDesencriptaClave(), nullptr);
  // The steps before the library ran.
  EXPECT_EQ(dtm->QryNmContr->CommandText(), dtm->gStQuery);
  ui::ResetApplication();
  fs::remove_all(empty);
}

}  // namespace
