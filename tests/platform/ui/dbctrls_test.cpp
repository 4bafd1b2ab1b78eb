/*
 * Tests controls bound to a dataset in both directions: how they follow record moves and field
 * writes, and how a user's input reaches the field. The fixture links a small contracts dataset to
 * a data source component on a form, and Add binds each control to a field through that source.
 * The tests then move, edit, cancel or post on the dataset side and choose, type or leave on the
 * control side. Handlers record the events so that the tests can check when they run and whether
 * the field holds the new value by then. Rows of a step table build on one another and must keep
 * their order.
 */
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
    // The expectations rely on three records: 1, I, uno, then 2, F, dos, then 3, C, tres, with
    // man_turn holding S, N and null in that order. A change to this data changes the results of
    // nearly all the tests below.
    contracts = testing::MakeContracts();
    form = Create<TForm>(Application(), "FrmLorvane");
    source = Create<TDataSourceComponent>(form, "dtsFrm");
    source->Source().SetName("dtsFrm");
    // The source only borrows the dataset, which the fixture keeps alive. It is attached before
    // any control is added, so a control shows the current record as soon as it has its field.
    source->Source().SetDataSet(contracts.get());
    form->Show();
  }
  void TearDown() override {
    UiTest::TearDown();  // the form goes before its dataset
    contracts.reset();
  }
  // Binding takes both the source and the field name. Lists such as Items and Values are filled in
  // by the caller afterwards, so a control has to match its field's value again when they change.
  template <class T>
  T* Add(const std::string& name, const std::string& field) {
    T* c = Create<T>(form, name);
    c->SetParent(form);
    c->SetDataSource(&source->Source());
    c->SetDataField(field);
    return c;
  }
  data::TField& F(const char* name) { return contracts->FieldByName(name); }
  // The field's value ("null" for none) and the dataset's state, as the tables show them.
  std::string Record(const char* field) {
    data::TField& f = F(field);
    // The numeric value of the state is the index, so the names must stand in the order of the
    // enumeration, with one for each state.
    static const char* const kStates[] = {"inactive", "browse", "edit", "insert", "calc", "filter"};
    return (f.IsNull() ? std::string("null") : f.AsString()) + " " +
           kStates[static_cast<int>(contracts->State())];
  }

  // The fixture owns the dataset, while the form and the source below are plain pointers to
  // components that the application and the form own.
  std::unique_ptr<data::TClientDataSet> contracts;
  TForm* form = nullptr;
  TDataSourceComponent* source = nullptr;
};

// Items and values are paired by position: "Aprendices" stands for S and "Catedrático" for C. F,
// the value of the second record, has no item, so that a value outside the list can be tested. The
// group is returned so that the call can wrap Add.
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
  // The expected lists grow from row to row because "seen" is never cleared; a row that repeats
  // the previous list asserts that nothing fired. The user's choice puts the dataset in edit
  // state, which the writes from code then use, and Cancel() brings back F from the second record,
  // one more change of value.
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
    // A failed ASSERT returns from the handler alone, which is enough here: it stops the writes
    // that would call the handler again, so a fault ends as a failed test and not as a stack
    // overflow.
    ASSERT_LT(calls, 10) << "endless re-entry";
    // As the screen does: the sub-type's value written again, and once another one.
    if (contracts->State() == data::DataSetState::Edit) {
      // Writing back the value the group already has fires nothing. With the choice "S", the first
      // call writes S and then C; the write of C calls the handler a second time, where C is
      // written again without a change, and the chain ends after two calls.
      F("tip_cont").SetAsString(subtype->Value());
      if (subtype->Value() == "S") F("tip_cont").SetAsString("C");
    }
  };
  EXPECT_TRUE(subtype->UserChoose("Aprendices"));
  EXPECT_EQ(F("tip_cont").AsString(), "C");
  EXPECT_EQ(subtype->Value(), "C");
  EXPECT_EQ(calls, 2);  // "S", then "C"
}

// As a click: OnChange sees the choice in the group while the field still holds the record's
// value; the field takes the choice after it, unless the handler wrote the field itself.
TEST_F(DbControlsTest, RadioGroupChoiceRunsOnChangeBeforeTheFieldTakesIt) {
  auto* group = SetUpContractType(Add<TDBRadioGroup>("DBRGtip_cont", "tip_cont"));
  std::vector<std::string> seen;  // group value / field value, at each OnChange
  // The entry is recorded before the field is written, so the outer call comes first in the list.
  // Choosing "Aprendices" records S/C, then the write of P fires a nested call that records P/P.
  // The pending S is not written over P afterwards, because the handler has set the field.
  group->OnChange = [&](TComponent*) {
    seen.push_back(group->Value() + "/" + F("tip_cont").AsString());
    if (group->Value() == "S") F("tip_cont").SetAsString("P");  // the handler decides
  };
  EXPECT_TRUE(group->UserChoose("Catedrático"));
  EXPECT_EQ(F("tip_cont").AsString(), "C");
  EXPECT_TRUE(group->UserChoose("Aprendices"));
  EXPECT_EQ(F("tip_cont").AsString(), "P");
  EXPECT_EQ(group->Value(), "P");
  EXPECT_EQ(seen, (std::vector<std::string>{"C/I", "S/C", "P/P"}));
}

TEST_F(DbControlsTest, RadioGroupReadOnlyOrRefusedChoiceKeepsTheRecord) {
  auto* group = SetUpContractType(Add<TDBRadioGroup>("DBRGtip_cont", "tip_cont"));
  group->SetReadOnly(true);
  EXPECT_TRUE(group->UserChoose("Pensionado"));
  EXPECT_EQ(F("tip_cont").AsString(), "I");
  EXPECT_EQ(contracts->State(), data::DataSetState::Browse);
  group->SetReadOnly(false);
  // The validation handler already sees the new value in the field. Throwing from it refuses the
  // value: the field goes back to I, the group to item 0, the error is reported and UserChoose
  // returns false.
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
  // With this handler set, the typed text reaches the field only through what the handler stores.
  // The added "!" shows that the text took this path, and the single entry in setTexts shows that
  // SetAsString does not call the handler again.
  F("obs_erva").OnSetText = [&](data::TField& f, const std::string& text) {
    setTexts.push_back(text);
    f.SetAsString(text + "!");
  };
  EXPECT_EQ(edit->Text(), "uno");
  contracts->Next();
  EXPECT_EQ(edit->Text(), "dos");
  EXPECT_EQ(changes, 0);  // following the record is no change of the user's

  EXPECT_TRUE(edit->UserType("nuevo"));
  // "nuevo" has five letters and each key is one change.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(contracts->State(), data::DataSetState::Edit);  // AutoEdit
  EXPECT_EQ(F("obs_erva").AsString(), "dos");               // not yet written
  EXPECT_TRUE(edit->UserExit());
  EXPECT_EQ(setTexts, (std::vector<std::string>{"nuevo"}));
  EXPECT_EQ(F("obs_erva").AsString(), "nuevo!");
  // After the write the box shows the field's value and not what was typed, so it picks up the "!"
  // that the handler added.
  EXPECT_EQ(edit->Text(), "nuevo!");

  // Leaving for another control writes too.
  EXPECT_TRUE(edit->UserType("otro"));
  EXPECT_TRUE(other->UserEnter());
  EXPECT_EQ(F("obs_erva").AsString(), "otro!");
}

// The data-aware edit: OnChange follows the box's text as the user types it or code sets it, not
// as the box follows its field (a record move, a write of the field from code, a cancel). The
// field is written when the user leaves the box, before OnExit, or by the post.
TEST_F(DbControlsTest, EditEventRules) {
  auto* edit = Add<TDBEdit>("DBEdit7", "obs_erva");
  std::vector<std::string> events;
  edit->OnChange = [&](TComponent*) { events.push_back("OnChange " + edit->Text()); };
  edit->OnExit = [&](TComponent*) { events.push_back("OnExit " + Record("obs_erva")); };
  // Puts the box's text beside the field's value and the dataset's state, so a row shows when the
  // two differ: "ab | dos edit" is typed text that has not been written yet.
  auto shows = [&] { return edit->Text() + " | " + Record("obs_erva"); };
  EXPECT_EQ(shows(), "uno | uno browse");
  // Typing starts the edit but leaves the field at "dos". On leaving, the field is written first,
  // which is why OnExit already reads "ab". A text set from code also waits in the box, "texto |
  // ab edit", until Post() collects it before saving the record.
  testing::CheckEventRows(
      events, shows,
      {
          {"record move", [&] { contracts->Next(); }, {}, "dos | dos browse"},
          {"field written from code",
           [&] {
             // No key has been typed yet to start an edit, so the step puts the dataset in edit
             // state itself before it writes the field.
             contracts->Edit();
             F("obs_erva").SetAsString("desde código");
           },
           {},
           "desde código | desde código edit"},
          {"cancel", [&] { contracts->Cancel(); }, {}, "dos | dos browse"},
          {"the user types",
           [&] { EXPECT_TRUE(edit->UserType("ab")); },
           {"OnChange a", "OnChange ab"},
           "ab | dos edit"},
          {"the user leaves the box",
           [&] { EXPECT_TRUE(edit->UserExit()); },
           {"OnExit ab edit"},
           "ab | ab edit"},
          {"the box's text set from code",
           [&] { edit->SetText("texto"); },
           {"OnChange texto"},
           "texto | ab edit"},
          {"post", [&] { contracts->Post(); }, {}, "texto | texto browse"},
          {"record move back", [&] { contracts->Prior(); }, {}, "uno | uno browse"},
      });
}

TEST_F(DbControlsTest, RefusedValueGoesToTheHandlerAndTheFieldKeepsItsValue) {
  auto* edit = Add<TDBEdit>("DBEdit3", "cod_empl");
  F("cod_empl").OnValidate = [](data::TField& f) {
    if (f.AsInteger() > 100) throw rtl::EDatabaseError("Empleado no existe");
  };
  std::vector<std::string> handled;
  // The handler gets the control whose action failed as the sender, here DBEdit3. The sender can
  // be null, which is why its name is read behind a check.
  Application()->OnException = [&](TComponent* sender, const std::exception& e) {
    handled.push_back(std::string(sender ? sender->Name() : "") + ": " + e.what());
  };
  EXPECT_TRUE(edit->UserType("999"));
  // Leaving fails because validation refuses 999, as it is over 100. The field keeps 1, the box
  // drops the typed text and shows "1" again, and the focus does not move.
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
  // Without AutoEdit, typing cannot take the dataset out of browse state, so the key is dropped.
  // UserType still returns true, and so the text and the state are what the test must look at.
  source->Source().SetAutoEdit(false);
  EXPECT_TRUE(edit->UserType("x"));
  EXPECT_EQ(edit->Text(), "uno");
  EXPECT_EQ(contracts->State(), data::DataSetState::Browse);
}

// The data-aware check box shows its field in three states (null, or a value that is neither, is
// grey). The user's tick or untick writes the checked or unchecked value, then OnClick runs; the
// box following its field fires nothing.
TEST_F(DbControlsTest, CheckBoxEventRules) {
  auto* box = Add<TDBCheckBox>("DBCB2", "man_turn");
  // The texts that stand for ticked and unticked. A null or another value, such as the "X" written
  // below, matches neither and shows as grey.
  box->SetValueChecked("S");
  box->SetValueUnchecked("N");
  std::vector<std::string> events;
  box->OnClick = [&](TComponent*) {
    events.push_back("OnClick " + box->DumpValue() + " " + Record("man_turn"));
  };
  auto shows = [&] { return box->DumpValue() + " " + Record("man_turn"); };
  EXPECT_EQ(shows(), "[x] S browse");
  // Unticking a grey box is a real change, from null to N, so it fires and starts an edit; ticking
  // a ticked box is none and does nothing. The events already show the new value with state
  // "edit", since the field is written before OnClick. Cancel() returns to the null of the third
  // record.
  testing::CheckEventRows(
      events, shows,
      {
          {"record move", [&] { contracts->Next(); }, {}, "[ ] N browse"},
          {"record move to a null", [&] { contracts->Next(); }, {}, "[-] null browse"},
          {"the user unticks a grey box",
           [&] { EXPECT_TRUE(box->UserSetChecked(false)); },
           {"OnClick [ ] N edit"},
           "[ ] N edit"},
          {"the user ticks",
           [&] { EXPECT_TRUE(box->UserSetChecked(true)); },
           {"OnClick [x] S edit"},
           "[x] S edit"},
          {"the user ticks a ticked box",
           [&] { EXPECT_TRUE(box->UserSetChecked(true)); },
           {},
           "[x] S edit"},
          {"the user unticks",
           [&] { EXPECT_TRUE(box->UserSetChecked(false)); },
           {"OnClick [ ] N edit"},
           "[ ] N edit"},
          {"field written from code", [&] { F("man_turn").SetAsString("S"); }, {}, "[x] S edit"},
          {"field written from code with neither value",
           [&] { F("man_turn").SetAsString("X"); },
           {},
           "[-] X edit"},
          {"cancel", [&] { contracts->Cancel(); }, {}, "[-] null browse"},
          {"the user ticks a read-only box",
           [&] {
             // Read-only is set for the length of this step only. The user's tick returns true,
             // but neither the grey box nor the null field changes and no edit starts.
             box->SetReadOnly(true);
             EXPECT_TRUE(box->UserSetChecked(true));
             box->SetReadOnly(false);
           },
           {},
           "[-] null browse"},
          {"record move back", [&] { contracts->Prior(); }, {}, "[ ] N browse"},
      });
}

// The data-aware code combo shows the caption of its field's code (none for a code it lacks). The
// user's choice writes the code, then OnClick and OnChange run; the combo following its field, or
// its codes changed from code, fires nothing.
TEST_F(DbControlsTest, CodeComboEventRules) {
  auto* combo = Add<TDBCodeComboBox>("DBCmbClaCate", "tip_cont");
  combo->Items().SetCommaText("Indefinido,Fijo");
  combo->Codigos().SetCommaText("I,F");
  std::vector<std::string> events;
  combo->OnClick = [&](TComponent*) { events.push_back("OnClick " + Record("tip_cont")); };
  combo->OnChange = [&](TComponent*) { events.push_back("OnChange " + Record("tip_cont")); };
  auto shows = [&] { return combo->Text() + " | " + Record("tip_cont"); };
  EXPECT_EQ(shows(), "Indefinido | I browse");
  // Both events of a choice see the new code, because the field is written before them; in the
  // radio group OnChange runs before the write. The codes changed to I,C pair "Fijo" with C: the
  // third record now shows that caption, and the second one, with F, shows none. Neither the list
  // change nor the record moves fire an event.
  testing::CheckEventRows(
      events, shows,
      {
          {"record move", [&] { contracts->Next(); }, {}, "Fijo | F browse"},
          {"record move to a code it lacks", [&] { contracts->Next(); }, {}, " | C browse"},
          {"the user chooses",
           [&] { EXPECT_TRUE(combo->UserChoose("indefinido")); },
           {"OnClick I edit", "OnChange I edit"},
           "Indefinido | I edit"},
          {"field written from code", [&] { F("tip_cont").SetAsString("F"); }, {}, "Fijo | F edit"},
          {"cancel", [&] { contracts->Cancel(); }, {}, " | C browse"},
          {"codes changed from code",
           [&] { combo->Codigos().SetCommaText("I,C"); },
           {},
           "Fijo | C browse"},
          {"the user chooses in a read-only combo",
           [&] {
             // Set and taken back within the step, so that the row after it works on a normal
             // combo again. The choice reports true while the field keeps C.
             combo->SetReadOnly(true);
             EXPECT_TRUE(combo->UserChoose("Indefinido"));
             combo->SetReadOnly(false);
           },
           {},
           "Fijo | C browse"},
          {"record move back", [&] { contracts->Prior(); }, {}, " | F browse"},
      });
}

TEST_F(DbControlsTest, GridColumnsByFieldCellEditingAndColExit) {
  auto* grid = Create<TDBGrid>(form, "DBGFrm");
  grid->SetParent(form);
  grid->SetDataSource(&source->Source());
  EXPECT_EQ(grid->Columns().Count(), 4);  // made from the fields while it has none of its own
  // The first column added by hand ends the automatic set: the count becomes 3 and not 4 + 3.
  for (const char* f : {"cod_empl", "tip_cont", "obs_erva"}) grid->Columns().Add().SetFieldName(f);
  ASSERT_EQ(grid->Columns().Count(), 3);
  EXPECT_EQ(grid->Columns().ByField("tip_cont").Index(), 1);
  EXPECT_EQ(grid->Columns().IndexOfField("TIP_CONT"), -1);  // letter case counts
  EXPECT_THROW(grid->Columns().ByField("fec_venc"), rtl::EInvalidOperation);
  EXPECT_THROW(grid->Columns()[3], rtl::EListError);

  std::vector<std::string> exits;
  // While this event runs, the selected field is still the one being left, so the list holds the
  // columns that were left and not those entered.
  grid->OnColExit = [&](TComponent*) { exits.push_back(grid->SelectedField()->FieldName()); };
  grid->Columns().ByField("cod_empl").SetReadOnly(true);
  // cod_empl is the selected column from the start and refuses the edit as read-only, without an
  // exit. The next edit leaves it for obs_erva, and finishing that edit leaves obs_erva too, which
  // gives the two entries checked below.
  EXPECT_FALSE(grid->UserEditCell("cod_empl", "55"));
  EXPECT_EQ(F("cod_empl").AsInteger(), 1);
  EXPECT_TRUE(grid->UserEditCell("obs_erva", "celda"));
  EXPECT_EQ(F("obs_erva").AsString(), "celda");
  EXPECT_EQ(exits, (std::vector<std::string>{"cod_empl", "obs_erva"}));
  // The row shows "celda" although nothing has been posted, so the texts come from the record as
  // it is being edited.
  EXPECT_EQ(grid->RowTexts(), (std::vector<std::string>{"1", "I", "celda"}));
  // A property path can address a column by its field name in brackets.
  EXPECT_EQ(grid->GetProperty("Columns[cod_empl].ReadOnly"), PropertyValue(true));

  // obs_erva is still the selected column after its edit, and the button click acts on the
  // selected column, so this is the one that needs the button style.
  grid->Columns().ByField("obs_erva").SetButtonStyle(TColumnButtonStyle::Ellipsis);
  int buttons = 0;
  grid->OnEditButtonClick = [&](TComponent*) { ++buttons; };
  EXPECT_TRUE(grid->UserClickEditButton());
  EXPECT_EQ(buttons, 1);
}

// The grid's column events follow the user's moves between columns only: a record move, by code or
// by the user, and a column selected from code fire none. Finishing an in-cell edit leaves the
// cell; moving to another row posts the edited one.
TEST_F(DbControlsTest, GridColumnEventsOnRecordMoves) {
  auto* grid = Create<TDBGrid>(form, "DBGFrm");
  grid->SetParent(form);
  grid->SetDataSource(&source->Source());
  for (const char* f : {"cod_empl", "tip_cont", "obs_erva"}) grid->Columns().Add().SetFieldName(f);
  std::vector<std::string> events;
  // The grid may have no selected field, so that case gets a text of its own.
  auto selected = [&] {
    return grid->SelectedField() ? grid->SelectedField()->FieldName() : std::string("(none)");
  };
  grid->OnColExit = [&](TComponent*) { events.push_back("OnColExit " + selected()); };
  grid->OnColEnter = [&](TComponent*) { events.push_back("OnColEnter " + selected()); };
  auto shows = [&] {
    std::string texts;
    // Joins the cells with commas and puts none before the first: "1", "I", "uno" becomes
    // "1,I,uno".
    for (const std::string& t : grid->RowTexts()) texts += (texts.empty() ? "" : ",") + t;
    return selected() + " " + grid->DumpValue() + " " + texts + " " + Record("tip_cont");
  };
  EXPECT_EQ(shows(), "cod_empl row 1 of 3 1,I,uno I browse");
  // UserSelectRow counts rows from 1, while SetSelectedIndex counts columns from 0, so 2 is
  // obs_erva. Editing a cell of another column gives an exit, an enter and a final exit, yet
  // tip_cont stays selected; leaving the cell later gives an exit alone. That the move to row 2
  // posted the edit shows in the step after it, where row 1 holds P in browse state.
  testing::CheckEventRows(events, shows,
                          {
                              {"record move from code",
                               [&] { contracts->Next(); },
                               {},
                               "cod_empl row 2 of 3 2,F,dos F browse"},
                              {"the user selects another column",
                               [&] { EXPECT_TRUE(grid->UserSelectColumn("tip_cont")); },
                               {"OnColExit cod_empl", "OnColEnter tip_cont"},
                               "tip_cont row 2 of 3 2,F,dos F browse"},
                              {"the user selects the selected column",
                               [&] { EXPECT_TRUE(grid->UserSelectColumn("tip_cont")); },
                               {},
                               "tip_cont row 2 of 3 2,F,dos F browse"},
                              {"the user selects another row",
                               [&] { EXPECT_TRUE(grid->UserSelectRow(3)); },
                               {},
                               "tip_cont row 3 of 3 3,C,tres C browse"},
                              {"column selected from code",
                               [&] { grid->SetSelectedIndex(2); },
                               {},
                               "obs_erva row 3 of 3 3,C,tres C browse"},
                              {"record move to the first from code",
                               [&] { contracts->First(); },
                               {},
                               "obs_erva row 1 of 3 1,I,uno I browse"},
                              {"the user edits a cell of another column",
                               [&] { EXPECT_TRUE(grid->UserEditCell("tip_cont", "P")); },
                               {"OnColExit obs_erva", "OnColEnter tip_cont", "OnColExit tip_cont"},
                               "tip_cont row 1 of 3 1,P,uno P edit"},
                              {"the user moves to another row",
                               [&] { EXPECT_TRUE(grid->UserSelectRow(2)); },
                               {},
                               "tip_cont row 2 of 3 2,F,dos F browse"},
                              {"record move back from code",
                               [&] { contracts->Prior(); },
                               {},
                               "tip_cont row 1 of 3 1,P,uno P browse"},
                              {"the user leaves the cell",
                               [&] { EXPECT_TRUE(grid->UserLeaveCell()); },
                               {"OnColExit tip_cont"},
                               "tip_cont row 1 of 3 1,P,uno P browse"},
                          });
}

TEST_F(DbControlsTest, NavigatorButtonsFollowTheState) {
  auto* nav = Create<TDBNavigator>(form, "ZNavegador1");
  nav->SetParent(form);
  nav->SetDataSource(&source->Source());
  // In browse state there is nothing to post, so Post is off while Edit is on. Pressing Edit turns
  // Post on, and Cancel takes the dataset back to browse state.
  EXPECT_FALSE(nav->ButtonEnabled(TNavigateBtn::Post));
  EXPECT_TRUE(nav->ButtonEnabled(TNavigateBtn::Edit));
  EXPECT_TRUE(nav->UserClickButton(TNavigateBtn::Edit));
  EXPECT_EQ(contracts->State(), data::DataSetState::Edit);
  EXPECT_TRUE(nav->ButtonEnabled(TNavigateBtn::Post));
  EXPECT_TRUE(nav->UserClickButton(TNavigateBtn::Cancel));
  EXPECT_EQ(contracts->State(), data::DataSetState::Browse);

  int rows = contracts->RecordCount();
  // Delete asks for confirmation, so the answer is queued first. The click returns true because
  // the button was pressed, but the cancelled question keeps all the records.
  dialogs_->QueueAnswer("Cancel");
  EXPECT_TRUE(nav->UserClickButton(TNavigateBtn::Delete));
  EXPECT_EQ(contracts->RecordCount(), rows);
  EXPECT_FALSE(nav->UserClickButton(TNavigateBtn::Post));  // not possible in browse state
  // Compares just the newest entry, the one left by the refused Post, whatever the earlier steps
  // put in the transcript.
  EXPECT_EQ(Transcript().back(), "error \"Button Post of ZNavegador1 cannot be pressed now\"");
}

}  // namespace
}  // namespace ui
