/*
 * Drives two data-bound buttons over a one-row dataset held in memory: a date button that writes
 * FEC_INGR through a data source, and a lookup button that hands itself to a static handler.
 * Dialog answers are queued before the click that consumes them, and the recorded dialogs show
 * afterwards whether one was opened.
 */
#include <gtest/gtest.h>

#include "base/controls/base_controls.h"
#include "base_fixture.h"
#include "rtl/datetime.h"

namespace {

class ControlsTest : public base_testing::BaseServerTest {
 protected:
  void SetUp() override {
    BaseServerTest::SetUp();
    // FEC_INGR gets no value in the posted row, so a date found there later must come from the
    // button.
    rows.FieldDefs() = {{"COD_EMPL", data::FieldType::Float},
                        {"FEC_INGR", data::FieldType::DateTime}};
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName("COD_EMPL").SetValue(101.0);
    rows.Post();
    form = ui::Create<ui::TForm>(ui::Application(), "FrmControles");
    source = ui::Create<ui::TDataSourceComponent>(form, "DtsRows");
    source->Source().SetDataSet(&rows);
    fecha = ui::Create<base::TZsFecha>(form, "ZsFecha2");
    fecha->SetParent(form);
    fecha->SetDataSource(&source->Source());
    fecha->SetDataField("FEC_INGR");
    form->Show();
  }
  base::SClientDataSet rows{"QryNmContr"};
  ui::TForm* form = nullptr;
  ui::TDataSourceComponent* source = nullptr;
  base::TZsFecha* fecha = nullptr;
};

TEST_F(ControlsTest, DateButtonWritesItsFieldOnlyWhenTheRowMayBeEdited) {
  const rtl::TDateTime expected = rtl::EncodeDate(2024, 2, 29);
  dialogs_->QueuePick("29/02/2024");
  ASSERT_TRUE(fecha->UserClick());  // browse with automatic edit: the edit starts
  EXPECT_EQ(rows.State(), data::DataSetState::Edit);
  EXPECT_EQ(rows.FieldByName("FEC_INGR").AsDateTime(), expected);
  rows.Post();

  dialogs_->QueueAnswer("Cancel");  // a cancelled picker leaves the field and the state
  ASSERT_TRUE(fecha->UserClick());
  EXPECT_EQ(rows.State(), data::DataSetState::Browse);
  EXPECT_EQ(rows.FieldByName("FEC_INGR").AsDateTime(), expected);

  source->Source().SetAutoEdit(false);  // browse without automatic edit: no dialog at all
  // The click still reports true although nothing opens. The proof is the record count, which
  // stays at two: the pick and the cancelled picker.
  ASSERT_TRUE(fecha->UserClick());
  EXPECT_EQ(dialogs_->Records().size(), 2u);
  EXPECT_EQ(rows.State(), data::DataSetState::Browse);
  dialogs_->CheckAllUsed();
}

TEST_F(ControlsTest, LookupButtonHandsItselfToTheModulesDialog) {
  auto* lupa = ui::Create<base::TZPField>(form, "ZPFldcod_carg");
  lupa->SetParent(form);
  lupa->SetDataSet(&rows);
  lupa->SetRemoteServer(&connection_);
  lupa->SQL().Add("SELECT COD_CARG, NOM_CARG FROM BI_CARGO WHERE COD_EMPR = :PCODEMPR");
  lupa->SetParametro("PCODEMPR", data::FieldType::SmallInt, rtl::Variant(1));
  // Setting the same name again replaces the value instead of adding a parameter: the count stays
  // 1 and the value becomes 2, found even by the lowercase name.
  lupa->SetParametro("PCODEMPR", data::FieldType::SmallInt, rtl::Variant(2));
  EXPECT_EQ(lupa->Parametros().Count(), 1);
  EXPECT_EQ(lupa->Parametros().ParamByName("pcodempr").AsInteger(), 2);
  EXPECT_FALSE(lupa->Ejecutar());  // no module gave a dialog

  base::TZPField* seen = nullptr;
  base::TZPField::Lupa() = [&](base::TZPField& f) {
    seen = &f;
    f.Resultado().Add("0101");
    return true;
  };
  EXPECT_TRUE(lupa->Ejecutar());
  // The handler is static and holds references to this test's locals, so it must be cleared before
  // they go out of scope.
  base::TZPField::Lupa() = nullptr;
  EXPECT_EQ(seen, lupa);
  EXPECT_EQ(lupa->Resultado()[0], "0101");
}

}  // namespace
