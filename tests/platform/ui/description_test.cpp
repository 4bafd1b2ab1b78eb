/*
 * Builds a form from a JSON description and checks what code then finds on it: controls looked up
 * by name and class, values bound to a contracts dataset, grid columns, effective enablement and
 * the text dump. The fixture registers the description folder and fills the dataset before a test
 * body runs, because the form's constructor needs both. The last test goes another way and feeds
 * JSON text to a plain form, expecting an exception whose message names the problem. Expected
 * values mirror the description file and the dataset's rows, so a change there must be matched
 * here.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "rtl/exceptions.h"
#include "ui/dbctrls.h"
#include "ui/dump.h"
#include "ui/form_description.h"
#include "ui/forms.h"

namespace ui {
namespace {

// A form of the screen's kind: its controls come from its description, its behaviour from code.
class TFrmContratoPrueba : public TForm {
 public:
  // The description is loaded first because Get can find dtsFrm only after the load has created
  // it. The dataset is borrowed, so the caller must keep it alive as long as the form uses it.
  explicit TFrmContratoPrueba(data::TDataSet* contracts) {
    LoadDescription("contract_form.json");
    Get<TDataSourceComponent>("dtsFrm").Source().SetDataSet(contracts);
    OnCreate = [this](TComponent*) { created = Get<TDBGrid>("DBGFrm").Columns().Count(); };
  }
  std::string ClassName() const override { return "TFrmContratoPrueba"; }
  // Starts at -1 so that a handler that never ran differs from one that counted zero columns.
  int created = -1;
};

class DescriptionTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    AddFormDescriptionFolder(std::string(LORVANE_TEST_DATA) + "/descriptions");
    contracts = testing::MakeContracts();
  }
  // The dataset goes last: forms owned by Application() may still have a data source pointing at
  // it while the base class tears down.
  void TearDown() override {
    UiTest::TearDown();
    contracts.reset();
  }
  std::unique_ptr<data::TClientDataSet> contracts;
};

TEST_F(DescriptionTest, FormExposesItsControlsWithCaptionsItemsAndValues) {
  auto* form = Create<TFrmContratoPrueba>(Application(), "", contracts.get());
  EXPECT_EQ(form->Name(), "FrmContratoPrueba");
  EXPECT_EQ(form->Caption(), "Definición de Contratos");
  // The count includes the hidden obs_erva column, so it is 3 although two columns are visible.
  EXPECT_EQ(form->created, 3);  // OnCreate runs once the description is loaded

  auto& group = form->Get<TDBRadioGroup>("DBRGtip_cont");
  EXPECT_EQ(group.Items().Items(),
            (std::vector<std::string>{"Indefinido", "Aprendices", "Pensionado", "Catedrático"}));
  EXPECT_EQ(group.Values().CommaText(), "I,S,P,C");
  EXPECT_EQ(group.Columns(), 2);
  EXPECT_EQ(group.Value(), "I");  // bound to the first contract
  EXPECT_EQ(group.Parent()->Name(), "TbSInformacion");

  auto& edit = form->Get<TDBEdit>("DBEcod_turn");
  EXPECT_EQ(edit.Text(), "uno");
  EXPECT_EQ(edit.Color(), clLockedGrey);
  EXPECT_EQ(edit.Left(), 120);
  EXPECT_EQ(edit.Hint(), "Código del turno");
  EXPECT_EQ(form->Get<TLabel>("Label44").FocusControlName(), "DBEcod_turn");
  // Codigo yields the stored code, not the text; the screen dump shows this same combo as
  // "Procedimiento 2".
  EXPECT_EQ(form->Get<TCodeComboBox>("DBCBoxtip_rete").Codigo(), "2");

  auto& pages = form->Get<TPageControl>("PageControl1");
  // A page with a hidden tab still counts, so code that walks the pages must check TabVisible
  // itself.
  EXPECT_EQ(pages.PageCount(), 2);
  EXPECT_FALSE(pages.Pages(1)->TabVisible());
  EXPECT_EQ(form->Get<TSaveDialog>("Exportar").DefaultExt(), "txt");
  EXPECT_THROW(form->Get<TDBEdit>("DBRGtip_cont"), rtl::EInvalidOperation);  // wrong class
}

TEST_F(DescriptionTest, DisablingAPanelDisablesWhatIsOnItInEffect) {
  auto* form = Create<TFrmContratoPrueba>(Application(), "", contracts.get());
  auto& panel = form->Get<TPanel>("Panel5");
  auto& edit = form->Get<TDBEdit>("DBEcod_turn");
  auto& button = form->Get<TSpeedButton>("SpdBttnPlanta");
  EXPECT_EQ(button.Parent(), &panel);  // placed by "parent"
  // The edit on the same panel is still enabled in effect, so the button is off by its own state
  // and not through its parent.
  EXPECT_FALSE(button.EnabledInEffect());
  EXPECT_TRUE(edit.EnabledInEffect());
  panel.SetEnabled(false);
  // The edit's own flag stays true when its panel is disabled. Code that asks whether the user can
  // reach a control needs EnabledInEffect, not Enabled.
  EXPECT_TRUE(edit.Enabled());
  EXPECT_FALSE(edit.EnabledInEffect());
  EXPECT_EQ(edit.GetProperty("EnabledInEffect"), PropertyValue(false));
}

TEST_F(DescriptionTest, GridColumnsComeFromTheDescriptionAndAreFoundByField) {
  auto* form = Create<TFrmContratoPrueba>(Application(), "", contracts.get());
  auto& grid = form->Get<TDBGrid>("DBGFrm");
  TColumn& tip = grid.Columns().ByField("tip_cont");
  EXPECT_EQ(tip.Index(), 1);
  EXPECT_EQ(tip.PickList().CommaText(), "I-Indefinido,F-Fijo");
  EXPECT_EQ(tip.ButtonStyle(), TColumnButtonStyle::Ellipsis);
  EXPECT_EQ(tip.Title(), "tip_cont");  // no title of its own: the field's label
  TColumn& empl = grid.Columns().ByField("cod_empl");
  EXPECT_TRUE(empl.ReadOnly());
  EXPECT_EQ(empl.Color(), clInfoBk);
  EXPECT_EQ(empl.Title(), "Empleado");
  EXPECT_FALSE(grid.Columns().ByField("obs_erva").Visible());
  // ByField returns a reference and so has no null to give back; a field without a column throws
  // instead.
  EXPECT_THROW(grid.Columns().ByField("fec_venc"), rtl::EInvalidOperation);
  EXPECT_EQ(grid.GetProperty("VisibleColumns"),
            PropertyValue(StringVector{"cod_empl", "tip_cont"}));
}

TEST_F(DescriptionTest, TheScreenDumpShowsWhatAPersonSees) {
  auto* form = Create<TFrmContratoPrueba>(Application(), "", contracts.get());
  form->Show();
  // Each nesting level adds two spaces. The hidden second tab, the data source and the save dialog
  // leave no line. Adjacent literals join, so a dump line ends at \n and not at the end of a
  // source line.
  EXPECT_EQ(DumpControls(*form, true),
            "FrmContratoPrueba form \"Definición de Contratos\"\n"
            "  PageControl1 page control [\"Información Básica\"] active \"Información Básica\"\n"
            "    TbSInformacion tab sheet \"Información Básica\"\n"
            "      Panel5 panel\n"
            "        Label44 label \"Turno\"\n"
            "        DBEcod_turn edit \"uno\"\n"
            "        SpdBttnPlanta button \"Actualizar Planta Personal\" disabled\n"
            "      DBRGtip_cont radio group \"Tipo Contrato\" [\"Indefinido\", \"Aprendices\", "
            "\"Pensionado\", \"Catedrático\"] selected \"Indefinido\"\n"
            "      DBCBoxtip_rete code combo \"Procedimiento 2\" [\"Procedimiento 1\", "
            "\"Procedimiento 2\"]\n"
            "  DBGFrm grid row 1 of 3\n");
}

TEST_F(DescriptionTest, FaultyDescriptionsAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each entry breaks one rule. The E and e pair shows that component names are compared without
  // regard to case.
  const Case cases[] = {
      {"{ \"components\": [ { \"class\": \"TNoExiste\", \"name\": \"X\" } ] }",
       "Unknown component class TNoExiste"},
      {"{ \"components\": [ { \"class\": \"TEdit\", \"name\": \"E\", \"properties\": "
       "{ \"Colour\": 1 } } ] }",
       "has no writable property Colour"},
      {"{ \"components\": [ { \"class\": \"TEdit\", \"name\": \"E\", \"parent\": \"P\" } ] }",
       "parent P not found"},
      {"{ \"components\": [ { \"class\": \"TEdit\", \"name\": \"E\", \"properties\": "
       "{ \"ReadOnly\": \"quizas\" } } ] }",
       "ReadOnly needs a boolean"},
      {"{ \"components\": [ { \"class\": \"TDBEdit\", \"name\": \"E\", \"properties\": "
       "{ \"DataSource\": \"dtsNoHay\" } } ] }",
       "Data source dtsNoHay not found"},
      {"{ \"components\": [ { \"class\": \"TEdit\", \"name\": \"E\" }, "
       "{ \"class\": \"TEdit\", \"name\": \"e\" } ] }",
       "already exists"},
      {"{ \"components\": [ ", "parse error"},
  };
  for (const Case& c : cases) {
    // A fresh form per case, because several cases reuse the name E and a leftover component could
    // trigger the duplicate error instead of the expected one.
    auto form = CreateUnowned<TForm>("FrmMala");
    // Only EInvalidOperation is caught, so malformed JSON must surface as that type too; another
    // exception would end the test and skip the remaining cases.
    try {
      form->LoadDescriptionText(c.json);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const rtl::EInvalidOperation& e) {
      // A substring match leaves the message free to add context around the reason.
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
}  // namespace ui
