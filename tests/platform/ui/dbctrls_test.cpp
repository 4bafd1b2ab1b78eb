#include "ui/dbctrls.h"

#include <gtest/gtest.h>

#include "data/dataset.h"
#include "fixture.h"
#include "rtl/exceptions.h"
#include "ui/forms.h"

namespace ui {
namespace {

class DbControlsTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    contracts = testing::MakeContracts();
    form = Create<TForm>(Application(), "FrmLorvane");
    source = Create<TDataSourceComponent>(form, "dtsFrm");
    source->Source().SetName("dtsFrm");
    source->Source().SetDataSet(contracts.get());
    form->Show();
  }
  void TearDown() override {
    UiTest::TearDown();  // the form goes before its dataset
    contracts.reset();
  }
  template <class T>
  T* Add(const std::string& name, const std::string& field) {
    T* c = Create<T>(form, name);
    c->SetParent(form);
    c->SetDataSource(&source->Source());
    c->SetDataField(field);
    return c;
  }
  data::TField& F(const char* name) { return contracts->FieldByName(name); }

  std::unique_ptr<data::TClientDataSet> contracts;
  TForm* form = nullptr;
  TDataSourceComponent* source = nullptr;
};

TDBRadioGroup* SetUpContractType(TDBRadioGroup* group) {
  group->Items().SetCommaText("Indefinido,Aprendices,Pensionado,Catedrático");
  group->Values().SetCommaText("I,S,P,C");
  return group;
}

// The data-aware radio group follows its value: a user choice, a write of the field from code and
// a record move all fire OnChange, each only when the value really changes.
TEST_F(DbControlsTest, RadioGroupFiresOnChangeWheneverItsValueChanges) {
  auto* group = SetUpContractType(Add<TDBRadioGroup>("DBRGtip_cont", "tip_cont"));
  std::vector<std::string> seen;
  group->OnChange = [&](TComponent*) { seen.push_back(group->Value()); };
  EXPECT_EQ(group->Value(), "I");
  EXPECT_EQ(group->ItemIndex(), 0);

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;  // values seen so far
  };
  const Step steps[] = {
      {"record move to another value", [&] { contracts->Next(); }, {"F"}},
      {"record moves back and forth",
       [&] {
         contracts->Prior();
         contracts->Next();
       },
       {"F", "I", "F"}},
      {"user choice", [&] { group->UserChoose("Catedrático"); }, {"F", "I", "F", "C"}},
      {"user choice of the shown item",
       [&] { group->UserChoose("Catedrático"); },
       {"F", "I", "F", "C"}},
      {"write from code", [&] { F("tip_cont").SetAsString("P"); }, {"F", "I", "F", "C", "P"}},
      {"same value from code", [&] { F("tip_cont").SetAsString("P"); }, {"F", "I", "F", "C", "P"}},
      {"cancel brings the record's value back",
       [&] { contracts->Cancel(); },
       {"F", "I", "F", "C", "P", "F"}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(seen, s.expected) << s.what;
  }
  EXPECT_EQ(group->ItemIndex(), -1);  // "F" has no item in this list
  EXPECT_EQ(F("tip_cont").AsString(), "F");
}

TEST_F(DbControlsTest, RadioGroupHandlerThatWritesItsOwnFieldEnds) {
  auto* subtype = SetUpContractType(Add<TDBRadioGroup>("DBRGTIP_CNFJ", "tip_cont"));
  int calls = 0;
  subtype->OnChange = [&](TComponent*) {
    ++calls;
    ASSERT_LT(calls, 10) << "endless re-entry";
    // As the screen does: the sub-type's value written again, and once another one.
    if (contracts->State() == data::DataSetState::Edit) {
      F("tip_cont").SetAsString(subtype->Value());
      if (subtype->Value() == "S") F("tip_cont").SetAsString("C");
    }
  };
  EXPECT_TRUE(subtype->UserChoose("Aprendices"));
  EXPECT_EQ(F("tip_cont").AsString(), "C");
  EXPECT_EQ(subtype->Value(), "C");
  EXPECT_EQ(calls, 2);  // "S", then "C"
}

TEST_F(DbControlsTest, RadioGroupReadOnlyOrRefusedChoiceKeepsTheRecord) {
  auto* group = SetUpContractType(Add<TDBRadioGroup>("DBRGtip_cont", "tip_cont"));
  group->SetReadOnly(true);
  EXPECT_TRUE(group->UserChoose("Pensionado"));
  EXPECT_EQ(F("tip_cont").AsString(), "I");
  EXPECT_EQ(contracts->State(), data::DataSetState::Browse);
  group->SetReadOnly(false);
  F("tip_cont").OnValidate = [](data::TField& f) {
    if (f.AsString() == "P") throw rtl::EDatabaseError("Tipo no permitido");
  };
  EXPECT_FALSE(group->UserChoose("Pensionado"));
  EXPECT_EQ(F("tip_cont").AsString(), "I");
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"error \"Tipo no permitido\""}));
}

TEST_F(DbControlsTest, EditWritesItsFieldOnExitThroughTheTextPath) {
  auto* edit = Add<TDBEdit>("DBEdit25", "obs_erva");
  auto* other = Add<TDBEdit>("DBEcod_empl", "cod_empl");
  int changes = 0;
  edit->OnChange = [&](TComponent*) { ++changes; };
  std::vector<std::string> setTexts;
  F("obs_erva").OnSetText = [&](data::TField& f, const std::string& text) {
    setTexts.push_back(text);
    f.SetAsString(text + "!");
  };
  EXPECT_EQ(edit->Text(), "uno");
  contracts->Next();
  EXPECT_EQ(edit->Text(), "dos");
  EXPECT_EQ(changes, 0);  // following the record is no change of the user's

  EXPECT_TRUE(edit->UserType("nuevo"));
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(contracts->State(), data::DataSetState::Edit);  // AutoEdit
  EXPECT_EQ(F("obs_erva").AsString(), "dos");               // not yet written
  EXPECT_TRUE(edit->UserExit());
  EXPECT_EQ(setTexts, (std::vector<std::string>{"nuevo"}));
  EXPECT_EQ(F("obs_erva").AsString(), "nuevo!");
  EXPECT_EQ(edit->Text(), "nuevo!");

  // Leaving for another control writes too.
  EXPECT_TRUE(edit->UserType("otro"));
  EXPECT_TRUE(other->UserEnter());
  EXPECT_EQ(F("obs_erva").AsString(), "otro!");
}

TEST_F(DbControlsTest, RefusedValueGoesToTheHandlerAndTheFieldKeepsItsValue) {
  auto* edit = Add<TDBEdit>("DBEdit3", "cod_empl");
  F("cod_empl").OnValidate = [](data::TField& f) {
    if (f.AsInteger() > 100) throw rtl::EDatabaseError("Empleado no existe");
  };
  std::vector<std::string> handled;
  Application()->OnException = [&](TComponent* sender, const std::exception& e) {
    handled.push_back(std::string(sender ? sender->Name() : "") + ": " + e.what());
  };
  EXPECT_TRUE(edit->UserType("999"));
  EXPECT_FALSE(edit->UserExit());
  EXPECT_EQ(handled, (std::vector<std::string>{"DBEdit3: Empleado no existe"}));
  EXPECT_EQ(F("cod_empl").AsInteger(), 1);
  EXPECT_EQ(edit->Text(), "1");
  EXPECT_TRUE(edit->Focused());  // the focus stays in the box

  // Text the field cannot convert is refused the same way.
  EXPECT_TRUE(edit->UserType("abc"));
  EXPECT_FALSE(edit->UserExit());
  EXPECT_EQ(handled.size(), 2u);
  EXPECT_EQ(F("cod_empl").AsInteger(), 1);
}

TEST_F(DbControlsTest, EditOfAFieldThatCannotChangeTakesNoKeys) {
  auto* edit = Add<TDBEdit>("DBEdit25", "obs_erva");
  source->Source().SetAutoEdit(false);
  EXPECT_TRUE(edit->UserType("x"));
  EXPECT_EQ(edit->Text(), "uno");
  EXPECT_EQ(contracts->State(), data::DataSetState::Browse);
}

TEST_F(DbControlsTest, CheckBoxWritesItsValuesAndShowsThreeStates) {
  auto* box = Add<TDBCheckBox>("DBCB2", "man_turn");
  box->SetValueChecked("S");
  box->SetValueUnchecked("N");
  int clicks = 0;
  box->OnClick = [&](TComponent*) { ++clicks; };
  EXPECT_EQ(box->State(), TCheckBoxState::Checked);
  contracts->Next();
  EXPECT_EQ(box->State(), TCheckBoxState::Unchecked);
  contracts->Next();
  EXPECT_EQ(box->State(), TCheckBoxState::Grayed);  // null
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(box->UserSetChecked(true));
  EXPECT_EQ(F("man_turn").AsString(), "S");
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box->UserSetChecked(false));
  EXPECT_EQ(F("man_turn").AsString(), "N");
  EXPECT_EQ(clicks, 2);
}

TEST_F(DbControlsTest, CodeComboWritesTheCodeOnAUserChoiceOnly) {
  auto* combo = Add<TDBCodeComboBox>("DBCmbClaCate", "tip_cont");
  combo->Items().SetCommaText("Indefinido,Fijo");
  combo->Codigos().SetCommaText("I,F");
  int changes = 0;
  combo->OnChange = [&](TComponent*) { ++changes; };
  EXPECT_EQ(combo->Text(), "Indefinido");
  contracts->Next();
  EXPECT_EQ(combo->Text(), "Fijo");
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(combo->UserChoose("Indefinido"));
  EXPECT_EQ(F("tip_cont").AsString(), "I");
  EXPECT_EQ(changes, 1);
}

TEST_F(DbControlsTest, GridColumnsByFieldCellEditingAndColExit) {
  auto* grid = Create<TDBGrid>(form, "DBGFrm");
  grid->SetParent(form);
  grid->SetDataSource(&source->Source());
  EXPECT_EQ(grid->Columns().Count(), 4);  // made from the fields while it has none of its own
  for (const char* f : {"cod_empl", "tip_cont", "obs_erva"}) grid->Columns().Add().SetFieldName(f);
  ASSERT_EQ(grid->Columns().Count(), 3);
  EXPECT_EQ(grid->Columns().ByField("tip_cont").Index(), 1);
  EXPECT_EQ(grid->Columns().IndexOfField("TIP_CONT"), -1);  // letter case counts
  EXPECT_THROW(grid->Columns().ByField("fec_venc"), rtl::EInvalidOperation);
  EXPECT_THROW(grid->Columns()[3], rtl::EListError);

  std::vector<std::string> exits;
  grid->OnColExit = [&](TComponent*) { exits.push_back(grid->SelectedField()->FieldName()); };
  grid->Columns().ByField("cod_empl").SetReadOnly(true);
  EXPECT_FALSE(grid->UserEditCell("cod_empl", "55"));
  EXPECT_EQ(F("cod_empl").AsInteger(), 1);
  EXPECT_TRUE(grid->UserEditCell("obs_erva", "celda"));
  EXPECT_EQ(F("obs_erva").AsString(), "celda");
  EXPECT_EQ(exits, (std::vector<std::string>{"cod_empl", "obs_erva"}));
  EXPECT_EQ(grid->RowTexts(), (std::vector<std::string>{"1", "I", "celda"}));
  EXPECT_EQ(grid->GetProperty("Columns[cod_empl].ReadOnly"), PropertyValue(true));

  grid->Columns().ByField("obs_erva").SetButtonStyle(TColumnButtonStyle::Ellipsis);
  int buttons = 0;
  grid->OnEditButtonClick = [&](TComponent*) { ++buttons; };
  EXPECT_TRUE(grid->UserClickEditButton());
  EXPECT_EQ(buttons, 1);
}

TEST_F(DbControlsTest, NavigatorButtonsFollowTheState) {
  auto* nav = Create<TDBNavigator>(form, "ZNavegador1");
  nav->SetParent(form);
  nav->SetDataSource(&source->Source());
  EXPECT_FALSE(nav->ButtonEnabled(TNavigateBtn::Post));
  EXPECT_TRUE(nav->ButtonEnabled(TNavigateBtn::Edit));
  EXPECT_TRUE(nav->UserClickButton(TNavigateBtn::Edit));
  EXPECT_EQ(contracts->State(), data::DataSetState::Edit);
  EXPECT_TRUE(nav->ButtonEnabled(TNavigateBtn::Post));
  EXPECT_TRUE(nav->UserClickButton(TNavigateBtn::Cancel));
  EXPECT_EQ(contracts->State(), data::DataSetState::Browse);

  int rows = contracts->RecordCount();
  dialogs_->QueueAnswer("Cancel");
  EXPECT_TRUE(nav->UserClickButton(TNavigateBtn::Delete));
  EXPECT_EQ(contracts->RecordCount(), rows);
  EXPECT_FALSE(nav->UserClickButton(TNavigateBtn::Post));  // not possible in browse state
  EXPECT_EQ(Transcript().back(), "error \"Button Post of ZNavegador1 cannot be pressed now\"");
}

}  // namespace
}  // namespace ui
