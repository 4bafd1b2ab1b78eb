/*
 * Checks that search criteria become SQL conditions on a dataset's own SELECT and that unfit input
 * is refused before anything is fetched. The fixture routes the dataset through a recorder, so
 * tests can look both at the rows returned and at the statements sent. Kquery runs the SELECT with
 * a raw condition, and one that matches nothing brings in the fields alone. Buscar then resolves
 * its criteria against those fields, and Click feeds the search from a dialog whose answers are
 * queued in advance.
 */
#include "base/qbe/zsdbqbe.h"

#include <gtest/gtest.h>

#include "base_fixture.h"

namespace {

// The alias E has to carry over into the added conditions, which appear as E.COD_EMPR and
// E.NOM_EMPL in the checks below.
const char* kEmployees =
    "SELECT\r\nE.COD_EMPR, E.COD_EMPL, E.NOM_EMPL, E.FEC_NACI,\r\nE.COD_INTE\r\n"
    "FROM BI_EMPLE E\r\n";

class ZSDBQbeTest : public base_testing::BaseServerTest {
 protected:
  void SetUp() override {
    BaseServerTest::SetUp();
    employees.SetRemoteServer(recorder_.get());
    employees.SetProviderName("DtsPBiEmple");
    employees.SetCommandText(kEmployees);
    qbe.SetDataset(&employees);
    qbe.Inicializar(false);
    qbe.SetEmpresa("1");
  }
  const std::string& LastSql() const { return recorder_->fetched.back(); }
  base::SClientDataSet employees{"QryBiEmple"};
  base::TZSDBQbe qbe;
};

TEST_F(ZSDBQbeTest, AlwaysFalseConditionOpensFieldsWithoutRows) {
  qbe.Kquery(" AND 1=0");
  EXPECT_TRUE(employees.Active());
  EXPECT_EQ(employees.RecordCount(), 0);
  EXPECT_EQ(employees.FieldCount(), 5);
  EXPECT_NE(employees.FindField("NOM_EMPL"), nullptr);
  // Dropping the last 2 characters removes the closing line break, so the condition is expected
  // before it and not after.
  EXPECT_EQ(LastSql(), std::string(kEmployees).substr(0, strlen(kEmployees) - 2) +
                           " WHERE E.COD_EMPR = 1 AND 1=0\r\n");
  // company 0: no company condition, the caller's WHERE stands alone
  qbe.SetEmpresa("0");
  qbe.Kquery(" WHERE 1=0");
  EXPECT_EQ(employees.RecordCount(), 0);
  qbe.Kquery("");
  EXPECT_EQ(employees.RecordCount(), static_cast<int>(Rows("SELECT 1 FROM BI_EMPLE").size()));
  qbe.SetEmpresa("1; DROP TABLE BI_EMPLE");
  // SetEmpresa accepts the text; the company is refused when Kquery is asked to run with it.
  EXPECT_THROW(qbe.Kquery(""), base::EQbeError);
}

TEST_F(ZSDBQbeTest, CriteriaSearchTheCompanysRows) {
  qbe.Kquery(" AND 1=0");  // the fields first, as the screens open their lists
  qbe.Buscar({{"NOM_EMPL", "=", "O'BRIEN", ""}});
  ASSERT_EQ(employees.RecordCount(), 1);
  EXPECT_EQ(employees.FieldByName("COD_EMPL").AsString(), "101");
  qbe.Buscar({{"fec_naci", "Mayor a", "01/01/1985", ""}, {"COD_EMPL", "<", "1000", ""}});
  EXPECT_EQ(employees.RecordCount(), 2);
  // The fourth value of a criterion is the upper bound for Entre; the other operators leave it
  // empty.
  qbe.Buscar({{"COD_EMPL", "Entre", "100", "101"}});
  EXPECT_EQ(employees.RecordCount(), 1);
  qbe.Buscar({});
  EXPECT_EQ(employees.RecordCount(),
            static_cast<int>(Rows("SELECT 1 FROM BI_EMPLE WHERE COD_EMPR = 1").size()));
}

TEST_F(ZSDBQbeTest, HostileValuesNeverChangeTheStatement) {
  // Text values may hold quotes and comment marks and simply match nothing, while numbers and
  // dates must parse, and field names and operators must be known, or the search is refused.
  struct Case {
    const char* field;
    const char* op;
    const char* value;
    int rows;  // -1: refused
  } cases[] = {
      {"NOM_EMPL", "=", "x' OR '1'='1", 0},
      {"NOM_EMPL", "=", "x'; DELETE FROM BI_EMPLE; --", 0},
      {"NOM_EMPL", "Contiene", "%' OR 1=1 --", 0},
      {"NOM_EMPL", "=", "ANA PEÑA' /*", 0},
      {"NOM_EMPL", "=", "ANA PEÑA", 1},
      {"COD_EMPL", "=", "100 OR 1=1", -1},
      {"COD_EMPL", "=", "cien", -1},
      {"FEC_NACI", "=", "31/02/2020", -1},
      {"FEC_NACI", "=", "15/01/2020') OR ('1'='1", -1},
      {"NOM_EMPL = NOM_EMPL OR 1", "=", "x", -1},
      {"NOM_EMPL", "= 'x' OR 1=1 --", "x", -1},
  };
  const size_t before = Rows("SELECT 1 FROM BI_EMPLE").size();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " " << c.op << " " << c.value);
    qbe.Kquery(" AND 1=0");
    // Counted after Kquery, whose own fetch would otherwise upset the check that a refused search
    // sends nothing.
    const size_t fetches = recorder_->fetched.size();
    if (c.rows < 0) {
      EXPECT_THROW(qbe.Buscar({{c.field, c.op, c.value, ""}}), base::EQbeError);
      EXPECT_EQ(recorder_->fetched.size(), fetches);  // nothing ran
      EXPECT_EQ(employees.RecordCount(), 0);
    } else {
      qbe.Buscar({{c.field, c.op, c.value, ""}});
      EXPECT_EQ(employees.RecordCount(), c.rows);
    }
  }
  EXPECT_EQ(Rows("SELECT 1 FROM BI_EMPLE").size(), before);  // the table is whole
}

TEST_F(ZSDBQbeTest, OfferedFieldsFollowTheListsAndTheAuditRight) {
  employees.SetCommandText("SELECT C.COD_EMPR, C.COD_EMPL, C.NRO_CONT, C.ACT_USUA FROM NM_CONTR C");
  qbe.SetDataset(&employees);
  qbe.Kquery(" AND 1=0");
  employees.FieldByName("NRO_CONT").SetVisible(false);
  qbe.CamposExcluidos().Add("COD_EMPR");
  auto names = [&] {
    std::string out;
    for (auto* f : qbe.OfferedFields()) out += f->FieldName() + " ";
    return out;
  };
  // COD_EMPR is on the excluded list, NRO_CONT is hidden and ACT_USUA needs the audit right, which
  // leaves one field.
  EXPECT_EQ(names(), "COD_EMPL ");
  EXPECT_THROW(qbe.Buscar({{"ACT_USUA", "=", "ADMIN", ""}}), base::EQbeError);
  // Listing a hidden field in Campos offers it all the same, and Inicializar(true) adds the audit
  // field.
  qbe.Campos().Add("NRO_CONT");
  qbe.Inicializar(true);
  EXPECT_EQ(names(), "COD_EMPL NRO_CONT ACT_USUA ");
}

TEST_F(ZSDBQbeTest, ClickTakesTheRowsOfTheCriteriaForm) {
  qbe.SetIgnoreCase(true);
  qbe.Kquery(" AND 1=0");
  // The form takes its answers from the queue, so they are queued before Click: two rows of field,
  // operator and value, then the button.
  dialogs_->QueuePick("NOM_EMPL like peña");
  dialogs_->QueuePick("COD_EMPL between 100 200");
  dialogs_->QueuePick("Buscar");
  qbe.Click();
  EXPECT_EQ(employees.RecordCount(), 1);
  // With case ignored, both column and value are upper-cased, ñ included, so peña finds PEÑA.
  EXPECT_NE(LastSql().find("UPPER(E.NOM_EMPL) LIKE '%PEÑA%'"), std::string::npos);
  EXPECT_EQ(qbe.LastCriteria().size(), 2u);

  // Cancelled: nothing runs. A row naming no offered field does not fit the form.
  const size_t fetches = recorder_->fetched.size();
  dialogs_->QueuePick("Cancelar");
  qbe.Click();
  EXPECT_EQ(recorder_->fetched.size(), fetches);
  dialogs_->QueuePick("NOM_EMPL; DROP = x");
  EXPECT_THROW(qbe.Click(), ui::EDialogScript);
  EXPECT_EQ(recorder_->fetched.size(), fetches);

  // A refused value reaches the user as the search's message; nothing runs.
  dialogs_->QueuePick("Limpiar");
  // February 30 has the right shape but is no date, so the search refuses it rather than the form.
  dialogs_->QueuePick("FEC_NACI = 30/02/1990");
  dialogs_->QueuePick("Buscar");
  EXPECT_THROW(qbe.Click(), base::EQbeError);
  EXPECT_EQ(recorder_->fetched.size(), fetches);
  dialogs_->CheckAllUsed();
}

TEST_F(ZSDBQbeTest, LookupStatementWithWhereAndOrderBy) {
  base::SClientDataSet lookup("CdsTmp");
  lookup.SetRemoteServer(&connection_);
  lookup.SetProviderName("DtsPTemporal");
  lookup.SetCommandText(
      "SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 ORDER BY NOM_EMPL DESC");
  base::TZSDBQbe search;
  search.SetDataset(&lookup);
  search.SetTag(1);
  search.Inicializar(false);
  search.Kquery(" AND 1=0");
  EXPECT_EQ(lookup.RecordCount(), 0);
  // The condition has to join the existing WHERE ahead of ORDER BY; O'BRIEN coming first of two
  // rows shows that the descending order survived.
  search.Buscar({{"COD_EMPL", "<=", "102", ""}});
  ASSERT_EQ(lookup.RecordCount(), 2);
  EXPECT_EQ(lookup.FieldByName("NOM_EMPL").AsString(), "O'BRIEN");
}

}  // namespace
