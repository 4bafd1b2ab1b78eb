/*
 * Presses the navigator's buttons as a user would and checks three effects after each press: the
 * dataset's row and state, the buttons left enabled, and the dialogs or errors recorded. Data
 * flows from the navigator through the data source into a client dataset in memory, and the
 * dataset's state decides which buttons fit. One test walks through a whole editing cycle from a
 * table of steps; the other covers refused posts, unfit or hidden buttons, read-only data and an
 * empty dataset. Answers to confirmations are queued before the press that asks for them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/controls/base_controls.h"
#include "base/data/sclientdataset.h"
#include "rtl/exceptions.h"
#include "ui/dbctrls.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace {

using ui::TNavigateBtn;

// The suite's navigator over a small in-memory client dataset of two employees.
class ZNavegadorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetApplication();
    // Setting the service returns a reference to the one installed, which is the scripted object
    // just created, so the cast gives access to its queue and records.
    dialogs_ = static_cast<ui::ScriptedDialogs*>(
        &ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
    rows.FieldDefs() = {{"COD_EMPL", data::FieldType::Integer, 0},
                        {"NOM_EMPL", data::FieldType::String, 20}};
    rows.CreateDataSet();
    for (auto [code, name] : {std::pair{101, "Ana"}, std::pair{102, "Luis"}}) {
      rows.Append();
      rows.FieldByName("COD_EMPL").SetAsInteger(code);
      rows.FieldByName("NOM_EMPL").SetAsString(name);
      rows.Post();
    }
    // Posting leaves the cursor on the row just added. Moving to the first row gives the known
    // start, with First and Prior disabled.
    rows.First();
    form = ui::Create<ui::TForm>(ui::Application(), "FrmNavegador");
    source = ui::Create<ui::TDataSourceComponent>(form, "dtsFrm");
    source->Source().SetDataSet(&rows);
    nav = ui::Create<base::TZNavegador>(form, "ZNavegadorFrm");
    nav->SetParent(form);
    nav->SetDataSource(&source->Source());
    form->Show();
  }
  // The form reaches the dataset through its data source, so the application is reset while rows
  // still exists.
  void TearDown() override { ui::ResetApplication(); }

  std::vector<std::string> Transcript() const {
    std::vector<std::string> lines;
    for (const ui::DialogRecord& r : dialogs_->Records()) lines.push_back(ui::TranscriptLine(r));
    return lines;
  }
  // Reads the names through the published property, so it checks what the property reports and not
  // just ButtonEnabled.
  std::vector<std::string> Enabled() const {
    return std::get<ui::StringVector>(nav->GetProperty("EnabledButtons"));
  }
  // The current row ("-" for a field without a value), the row count and the state.
  std::string Row() {
    // The state's numeric value is the index here, so the order of these names must match the
    // order of the enumeration.
    static const char* const kStates[] = {"inactive", "browse", "edit", "insert", "calc", "filter"};
    // Null is kept apart from zero or empty text: a fresh insert reads "- -", not "0" and a blank.
    auto text = [&](const char* f) {
      data::TField& field = rows.FieldByName(f);
      return field.IsNull() ? std::string("-") : field.AsString();
    };
    return text("COD_EMPL") + " " + text("NOM_EMPL") + " of " + std::to_string(rows.RecordCount()) +
           " " + kStates[static_cast<int>(rows.State())];
  }

  base::SClientDataSet rows{"QryNmContr"};
  ui::TForm* form = nullptr;
  ui::TDataSourceComponent* source = nullptr;
  base::TZNavegador* nav = nullptr;
  ui::ScriptedDialogs* dialogs_ = nullptr;
};

// First and Prior do not simply follow the row shown. After the confirmed delete the cursor is on
// 101, which is the first row, yet both are enabled; they are disabled again once the later insert
// is cancelled.
const std::vector<std::string> kBrowsing = {"First",  "Prior",  "Next", "Last",
                                            "Insert", "Delete", "Edit"};
const std::vector<std::string> kEditing = {"First",  "Prior", "Next",  "Last",
                                           "Insert", "Post",  "Cancel"};

// Insert, post, edit, cancel and delete through the navigator's buttons: after each press, the
// dataset's row and state, and which buttons may be pressed.
TEST_F(ZNavegadorTest, ButtonsDriveTheDatasetAndFollowItsState) {
  EXPECT_EQ(Row(), "101 Ana of 2 browse");
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"Next", "Last", "Insert", "Delete", "Edit"}));
  EXPECT_EQ(std::get<ui::StringVector>(nav->GetProperty("VisibleButtons")),
            (std::vector<std::string>{"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit",
                                      "Post", "Cancel"}));
  std::vector<std::string> clicked;
  nav->OnNavClick = [&](ui::TComponent*, TNavigateBtn b) {
    clicked.push_back(ui::NavigateBtnName(b));
  };
  auto write = [&](int code, const char* name) {
    // A code of 0 means that only the name is typed, which the steps that edit an existing row
    // use.
    if (code) rows.FieldByName("COD_EMPL").SetAsInteger(code);
    rows.FieldByName("NOM_EMPL").SetAsString(name);
  };

  struct Step {
    const char* what;
    TNavigateBtn button;
    std::function<void()> before;  // what the user does first (typing, answers)
    std::string row;
    std::vector<std::string> enabled;
  };
  // The steps depend on each other, since each starts from the row and state the one before it
  // left. Inserting 103 gives three rows, the cancelled edit drops "Otra", the confirmed delete
  // brings the count back to two, and the cancelled insert drops 104.
  const Step steps[] = {
      {"insert", TNavigateBtn::Insert, nullptr, "- - of 2 insert", kEditing},
      {"post the new row", TNavigateBtn::Post, [&] { write(103, "Eva"); }, "103 Eva of 3 browse",
       kBrowsing},
      {"edit", TNavigateBtn::Edit, nullptr, "103 Eva of 3 edit", kEditing},
      {"cancel the edit", TNavigateBtn::Cancel, [&] { write(0, "Otra"); }, "103 Eva of 3 browse",
       kBrowsing},
      {"edit again", TNavigateBtn::Edit, nullptr, "103 Eva of 3 edit", kEditing},
      {"post the edit", TNavigateBtn::Post, [&] { write(0, "Eva María"); },
       "103 Eva María of 3 browse", kBrowsing},
      {"delete, not confirmed", TNavigateBtn::Delete, [&] { dialogs_->QueueAnswer("Cancel"); },
       "103 Eva María of 3 browse", kBrowsing},
      {"delete, confirmed", TNavigateBtn::Delete, [&] { dialogs_->QueueAnswer("OK"); },
       "101 Ana of 2 browse", kBrowsing},
      {"insert to cancel", TNavigateBtn::Insert, nullptr, "- - of 2 insert", kEditing},
      {"cancel the insert",
       TNavigateBtn::Cancel,
       [&] { write(104, "Nadie"); },
       "101 Ana of 2 browse",
       {"Next", "Last", "Insert", "Delete", "Edit"}},  // back at the first row
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    clicked.clear();
    // Typing has to happen before a post or cancel, and a dialog answer has to be queued before
    // the delete asks for it.
    if (s.before) s.before();
    EXPECT_TRUE(nav->UserClickButton(s.button));
    // Each press raises the event exactly once, even when the delete is then declined.
    EXPECT_EQ(clicked, std::vector<std::string>{ui::NavigateBtnName(s.button)});
    EXPECT_EQ(Row(), s.row);
    EXPECT_EQ(Enabled(), s.enabled);
  }
  const std::string confirm =
      "dialog confirmation \"Confirmación\" \"¿Borrar el registro?\" [OK|Cancel] -> ";
  // Two deletes give two confirmations. No other step opens a dialog or reports an error.
  EXPECT_EQ(Transcript(), (std::vector<std::string>{confirm + "Cancel", confirm + "OK"}));
  dialogs_->CheckAllUsed();

  // The rows that stay, in order.
  std::vector<std::string> left;
  // Walking from the first row shows that neither 103 nor 104 left anything behind.
  for (rows.First(); !rows.Eof(); rows.Next()) left.push_back(Row());
  EXPECT_EQ(left, (std::vector<std::string>{"101 Ana of 2 browse", "102 Luis of 2 browse"}));
}

// A post the dataset refuses leaves the row in insert state with post and cancel to press; the
// refusal goes to the application's handler. Buttons that do not fit the state, or that the
// suite's navigator hides (Refresh), cannot be pressed.
TEST_F(ZNavegadorTest, RefusedPostKeepsTheRowAndUnfitButtonsAreRefused) {
  // The exception is thrown before the row is stored, so the dataset remains in insert state with
  // what was typed.
  rows.BeforePost = [](data::TDataSet& ds) {
    if (ds.FieldByName("NOM_EMPL").IsNull()) throw rtl::EDatabaseError("Falta el nombre");
  };
  ASSERT_TRUE(nav->UserClickButton(TNavigateBtn::Insert));
  rows.FieldByName("COD_EMPL").SetAsInteger(105);
  // A false result covers two cases: a press whose action failed, as here, and a button that may
  // not be pressed at all, as with Edit below.
  EXPECT_FALSE(nav->UserClickButton(TNavigateBtn::Post));
  EXPECT_EQ(Row(), "105 - of 2 insert");
  EXPECT_EQ(Enabled(), kEditing);
  EXPECT_FALSE(nav->UserClickButton(TNavigateBtn::Edit));
  rows.FieldByName("NOM_EMPL").SetAsString("Sol");
  EXPECT_TRUE(nav->UserClickButton(TNavigateBtn::Post));
  EXPECT_EQ(Row(), "105 Sol of 3 browse");

  EXPECT_FALSE(nav->UserClickButton(TNavigateBtn::Post));
  EXPECT_FALSE(nav->UserClickButton(TNavigateBtn::Refresh));
  EXPECT_TRUE(nav->ButtonEnabled(TNavigateBtn::Refresh));  // it fits the state, but is hidden
  // The errors appear in the order of the presses. The first carries the dataset's own message,
  // the other three come from the refused buttons.
  EXPECT_EQ(Transcript(), (std::vector<std::string>{
                              "error \"Falta el nombre\"",
                              "error \"Button Edit of ZNavegadorFrm cannot be pressed now\"",
                              "error \"Button Post of ZNavegadorFrm cannot be pressed now\"",
                              "error \"Button Refresh of ZNavegadorFrm cannot be pressed now\""}));

  // A read-only dataset offers only the moves; an empty one neither moves nor deletes.
  rows.SetReadOnly(true);
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"First", "Prior", "Next", "Last"}));
  rows.SetReadOnly(false);
  nav->SetConfirmDelete(false);
  // Three rows are left at this point, 105, 101 and 102, so three deletes empty the dataset. With
  // confirmation off, no answers need to be queued.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(nav->UserClickButton(TNavigateBtn::Delete));
  EXPECT_EQ(rows.RecordCount(), 0);
  // Edit remains enabled without any row, while Delete and the four moves are gone.
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"Insert", "Edit"}));
  // The count is still that of the four errors above.
  EXPECT_EQ(dialogs_->Records().size(), 4u);  // no confirmations asked
}

}  // namespace
