#pragma once
// A fresh application with a scripted dialog service for each test, and a small in-memory
// contract dataset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/clientdataset.h"
#include "data/field.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace ui::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplication();
    dialogs_ =
        static_cast<ScriptedDialogs*>(&SetDialogService(std::make_unique<ScriptedDialogs>()));
  }
  void TearDown() override { ResetApplication(); }

  // The transcript lines of what was recorded so far.
  std::vector<std::string> Transcript() const {
    std::vector<std::string> lines;
    for (const DialogRecord& r : dialogs_->Records()) lines.push_back(TranscriptLine(r));
    return lines;
  }

  ScriptedDialogs* dialogs_ = nullptr;
};

// One row of an event-rule table: something done to a control (by the user, by code, or by the
// dataset under it), the events it must fire in that order, and what the control shows after it.
struct EventRow {
  const char* action;
  std::function<void()> act;
  std::vector<std::string> events;
  std::string shows;
};

// Runs the rows in order. The handlers push what they see onto `events`, which is emptied before
// each row; `shows` tells what the control shows.
inline void CheckEventRows(std::vector<std::string>& events,
                           const std::function<std::string()>& shows,
                           const std::vector<EventRow>& rows) {
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.action);
    events.clear();
    row.act();
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(shows(), row.shows);
  }
}

// Three contracts: (1, "I", "S", "uno"), (2, "F", "N", "dos"), (3, "C", null, "tres").
inline std::unique_ptr<data::TClientDataSet> MakeContracts() {
  auto ds = std::make_unique<data::TClientDataSet>("QryNmContr");
  ds->FieldDefs() = {{"cod_empl", data::FieldType::Integer, 0},
                     {"tip_cont", data::FieldType::FixedChar, 1},
                     {"man_turn", data::FieldType::FixedChar, 1},
                     {"obs_erva", data::FieldType::String, 20}};
  ds->CreateDataSet();
  struct Row {
    int empl;
    const char* tip;
    const char* turn;
    const char* obs;
  };
  for (const Row& r :
       {Row{1, "I", "S", "uno"}, Row{2, "F", "N", "dos"}, Row{3, "C", nullptr, "tres"}}) {
    ds->Append();
    ds->FieldByName("cod_empl").SetAsInteger(r.empl);
    ds->FieldByName("tip_cont").SetAsString(r.tip);
    if (r.turn) ds->FieldByName("man_turn").SetAsString(r.turn);
    ds->FieldByName("obs_erva").SetAsString(r.obs);
    ds->Post();
  }
  ds->First();
  return ds;
}

}  // namespace ui::testing
