/*
 * Exercises a client dataset against the test server in two situations: a conflicting update and
 * an audit stamp. In the first, two datasets load the same row, one stores its edit, and the other
 * then applies an edit whose old values no longer match the table. In the second, a dataset is
 * bound to a connection that is not open yet, fails to open, and works once that connection has
 * logged in.
 */
#include "base/data/sclientdataset.h"

#include <gtest/gtest.h>

#include "base_fixture.h"

namespace {

class SClientDataSetTest : public base_testing::BaseServerTest {
 protected:
  // The WHERE clause picks one employee, so a caller can go straight from Open to Edit without
  // moving to a record.
  void Open(base::SClientDataSet& ds) {
    ds.SetRemoteServer(&connection_);
    ds.SetProviderName("DtsPBiEmple");
    ds.SetSMainTable("BI_EMPLE");
    ds.SetCommandText(
        "SELECT COD_EMPR, COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL = 101");
    ds.Open();
  }
};

TEST_F(SClientDataSetTest, RefusedRowIsReportedWithItsTableAndItsChangeUndone) {
  base::SClientDataSet first("QryPrimero"), second("QrySegundo");
  Open(first);
  // Must open before the first dataset applies: its copy has to hold O'BRIEN while the table
  // already says PRIMERO.
  Open(second);
  first.Edit();
  first.FieldByName("NOM_EMPL").SetValue("PRIMERO");
  first.Post();
  ASSERT_EQ(first.ApplyUpdates(0), 0);

  std::string message;
  second.OnReconcileError = [&](data::TClientDataSet& ds, data::EReconcileError& e,
                                data::UpdateKind kind, data::ReconcileAction& action) {
    // Skip would leave the change in the log, so the zero ChangeCount below shows that
    // OrvalReconcileError chose another action.
    action = data::ReconcileAction::Skip;
    base::SClientDataSet::OrvalReconcileError(ds, e, kind, action);
    message = e.Message();
  };
  second.Edit();
  second.FieldByName("NOM_EMPL").SetValue("SEGUNDO");
  second.Post();
  EXPECT_EQ(second.ApplyUpdates(0), 1);
  EXPECT_EQ(message.rfind("Error al modificar en BI_EMPLE: ", 0), 0u) << message;
  EXPECT_EQ(second.FieldByName("NOM_EMPL").AsString(), "O'BRIEN");  // cancelled
  EXPECT_EQ(second.ChangeCount(), 0);
  EXPECT_EQ(Rows("SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPL = 101"),
            (std::vector<std::string>{"PRIMERO"}));  // the first change stays
}

TEST_F(SClientDataSetTest, AuditStampAndAConnectionMadeAfterTheBinding) {
  base::SDCOMConnection later("DCOMCnction");
  base::SClientDataSet ds("QryNmContr");
  ds.SetRemoteServer(&later);  // bound before the connection connects, as the data module does
  ds.SetProviderName("DtsPTemporal");
  ds.SetCommandText("SELECT 'x' AS ACT_USUA, NULL AS ACT_HORA, 'N' AS ACT_ESTA");
  EXPECT_THROW(ds.Open(), rtl::EDatabaseError);
  later.SetServerName("ZLorvane.ZLorvaneDmr");
  later.Open({"", "", file_.string(), "ADMIN", "admin", "1"});
  // The failed open leaves the binding intact, so the same dataset needs no second
  // SetRemoteServer.
  ds.Open();
  ds.SAuditFields().Add("ACT_USUA");
  ds.SAuditFields().Add("ACT_HORA");
  ds.SAuditFields().Add("ACT_ESTA");
  ds.SetAuditUser("ADMIN");
  ds.Edit();
  ds.StampAudit();
  EXPECT_EQ(ds.FieldByName("ACT_USUA").AsString(), "ADMIN");
  EXPECT_EQ(ds.FieldByName("ACT_ESTA").AsString(), "M");
  EXPECT_FALSE(ds.FieldByName("ACT_HORA").IsNull());
  EXPECT_EQ(later.User().userCode, "ADMIN");
}

}  // namespace
