/*
 * Checks which field changes are written to GN_LCAMP when a dataset watched by the log is posted.
 * SetUp opens one employee through ReConsultar with auto-apply on and attaches a log that is still
 * inactive. Once active, the log hooks into the dataset's handlers and still runs the BeforePost
 * it found there; switching it off puts that handler back. The tests therefore set BeforePost
 * before activating the log, then post and read the log table.
 */
#include "base/controls/zlogcampo.h"

#include <gtest/gtest.h>

#include "base/general/dtmgnlibre.h"
#include "base_fixture.h"

namespace {

class ZLogCampoTest : public base_testing::BaseServerTest {
 protected:
  void SetUp() override {
    BaseServerTest::SetUp();
    employees.SetRemoteServer(&connection_);
    employees.SetProviderName("DtsPBiEmple");
    employees.SetSMainTable("BI_EMPLE");
    employees.SetAutoApply(true);
    employees.SetCommandText(
        "SELECT COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, FEC_NACI FROM BI_EMPLE "
        "WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = :PCODEMPL");
    // The two values fill :PCODEMPR and :PCODEMPL by position, which selects employee 101 of
    // company 1.
    libre.ReConsultar(employees, {rtl::Variant(1), rtl::Variant(101.0)});
    log.SetDataSet(&employees);
    log.SetUsuario("ADMIN");
    log.SetPrograma("ZLorvane");
    log.SetCampoLlave("cod_empl");
    log.SetRemoteServer(&connection_);
  }
  // Ordering by CON_LCAM keeps the rows in a fixed order, which the checks by index rely on.
  std::vector<std::string> LogRows() {
    return Rows(
        "SELECT COD_EMPR, NOM_PROG, NOM_TABL, VAL_LLAV, NOM_CAMP, VAL_ANTE, VAL_NUEV, COD_USUA "
        "FROM GN_LCAMP ORDER BY CON_LCAM");
  }
  base::SClientDataSet employees{"QryBiEmple"};
  base::TDtmGnLibre libre;
  base::TZLogCampo log{"ZLogCampo"};
};

TEST_F(ZLogCampoTest, WritesTheOldAndNewValuesOfTheChangedFieldsOnly) {
  int beforePostRuns = 0;
  employees.BeforePost = [&](data::TDataSet&) { ++beforePostRuns; };
  log.SetActive(true);
  employees.Edit();
  employees.FieldByName("NOM_EMPL").SetValue("SEAN");
  employees.FieldByName("APE_EMPL").SetValue("KELLY");  // the same value: not a change
  employees.Post();
  EXPECT_EQ(beforePostRuns, 1);  // the dataset's own handler still runs
  EXPECT_EQ(LogRows(),
            (std::vector<std::string>{"1|ZLorvane|BI_EMPLE|101|NOM_EMPL|O'BRIEN|SEAN|ADMIN"}));
  EXPECT_EQ(Rows("SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = 101"),
            (std::vector<std::string>{"SEAN"}));

  employees.Edit();
  employees.FieldByName("APE_EMPL").Clear();
  employees.FieldByName("NOM_EMPL").SetValue("SEÁN");
  employees.Post();
  EXPECT_EQ(LogRows().size(), 3u);
  EXPECT_EQ(LogRows()[1], "1|ZLorvane|BI_EMPLE|101|NOM_EMPL|SEAN|SEÁN|ADMIN");
  // APE_EMPL was changed first yet is logged second, after NOM_EMPL, as in the SELECT; its cleared
  // value leaves nothing between the last two bars.
  EXPECT_EQ(LogRows()[2], "1|ZLorvane|BI_EMPLE|101|APE_EMPL|KELLY||ADMIN");
}

TEST_F(ZLogCampoTest, InsertsRefusedPostsAndAnInactiveLogWriteNothing) {
  employees.Edit();
  employees.FieldByName("NOM_EMPL").SetValue("SIN REGISTRO");
  employees.Post();  // not active yet
  EXPECT_TRUE(LogRows().empty());

  employees.BeforePost = [](data::TDataSet&) { throw rtl::Exception("no"); };
  log.SetActive(true);
  employees.Edit();
  employees.FieldByName("NOM_EMPL").SetValue("RECHAZADO");
  EXPECT_THROW(employees.Post(), rtl::Exception);
  // The refused post leaves the edit pending, so it is dropped before the next step.
  employees.Cancel();
  EXPECT_TRUE(LogRows().empty());

  log.SetActive(false);
  // Switching the log off first matters: that restores the throwing handler, which is then removed
  // before the log hooks in again.
  employees.BeforePost = nullptr;
  log.SetActive(true);
  employees.Append();
  employees.FieldByName("COD_EMPR").SetValue(1);
  employees.FieldByName("COD_EMPL").SetValue(103.0);
  employees.FieldByName("NOM_EMPL").SetValue("NUEVO");
  employees.Post();
  EXPECT_TRUE(LogRows().empty());  // a new row has no old values to log
  log.SetActive(false);
  EXPECT_FALSE(employees.BeforePost);  // the dataset's handlers are back as they were
}

TEST_F(ZLogCampoTest, ReConsultarRefusesMoreValuesThanParameters) {
  EXPECT_THROW(libre.ReConsultar(employees, {rtl::Variant(1), rtl::Variant(2), rtl::Variant(3)}),
               rtl::EDatabaseError);
  EXPECT_FALSE(employees.Active());
  // The refused call leaves the dataset usable, and the same two parameters now select a row of
  // company 2.
  libre.ReConsultar(employees, {rtl::Variant(2), rtl::Variant(40112233.0)});
  EXPECT_EQ(employees.FieldByName("NOM_EMPL").AsString(), "ROSA");
}

}  // namespace
