// Data sources and the links of data-aware controls.
#include "data/datasource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/clientdataset.h"
#include "rtl/exceptions.h"

namespace data {
namespace {

struct Fixture {
  TClientDataSet ds{"Cds"};
  TDataSource source{"Dts"};
  Fixture() {
    ds.AddField(FieldType::String, "NOM", 10);
    ds.AddField(FieldType::Integer, "NUM");
    ds.CreateDataSet();
    for (int i = 0; i < 2; ++i) {
      ds.Append();
      ds.FieldByName("NOM").SetAsString("n" + std::to_string(i));
      ds.FieldByName("NUM").SetAsInteger(i);
      ds.Post();
    }
    ds.First();
  }
};

// An edit box: shows the field, keeps what the user types, writes it on post.
struct EditBox {
  TFieldDataLink link;
  std::string text;
  std::vector<std::string> log;
  EditBox(TDataSource& source, const char* field) {
    link.OnDataChange = [this](TField* f) {
      text = f ? f->AsString() : "";
      log.push_back("show " + text);
    };
    link.OnUpdateData = [this] { link.Field()->SetAsString(text); };
    link.OnEditingChange = [this] { log.push_back(link.Editing() ? "editing" : "browsing"); };
    link.OnActiveChange = [this] { log.push_back(link.Active() ? "active" : "inactive"); };
    link.SetDataSource(&source);
    link.SetFieldName(field);
  }
  void Type(const std::string& t) {
    if (!link.Edit()) return;
    text = t;
    link.SetModified();
  }
};

TEST(DataLink, ControlFollowsRecordAndWritesThroughTheLink) {
  Fixture fx;
  fx.source.SetDataSet(&fx.ds);
  EditBox box(fx.source, "nom");
  EXPECT_EQ(box.text, "n0");
  fx.ds.Next();
  EXPECT_EQ(box.text, "n1");
  box.log.clear();
  box.Type("nuevo");
  EXPECT_EQ(fx.ds.State(), DataSetState::Edit);
  EXPECT_EQ(fx.ds.FieldByName("NOM").AsString(), "n1");  // not written until the update
  fx.ds.Post();
  EXPECT_EQ(fx.ds.FieldByName("NOM").AsString(), "nuevo");
  EXPECT_EQ(box.log, (std::vector<std::string>{"editing", "show n1", "show nuevo", "browsing",
                                               "show nuevo"}));
  // A write from code to another field does not disturb the control's pending value.
  box.Type("otro");
  fx.ds.FieldByName("NUM").SetAsInteger(9);
  EXPECT_EQ(box.text, "otro");
  fx.ds.Cancel();
  EXPECT_EQ(box.text, "nuevo");
  box.log.clear();
  fx.ds.Close();
  EXPECT_EQ(box.log, (std::vector<std::string>{"show ", "inactive"}));
}

TEST(DataSource, AutoEditEnabledAndRetargeting) {
  Fixture fx;
  TClientDataSet other("Other");
  other.FieldDefs().push_back({"NOM", FieldType::String, 10});
  other.CreateDataSet();
  fx.source.SetDataSet(&fx.ds);
  fx.source.SetAutoEdit(false);
  EditBox box(fx.source, "NOM");
  box.Type("x");
  EXPECT_EQ(fx.ds.State(), DataSetState::Browse);
  fx.source.SetAutoEdit(true);
  int changes = 0;
  fx.source.OnStateChange = [&](TDataSource&) { ++changes; };
  fx.source.SetEnabled(false);
  EXPECT_EQ(fx.source.State(), DataSetState::Inactive);
  fx.source.SetEnabled(true);
  EXPECT_EQ(changes, 2);
  fx.source.SetDataSet(&other);
  EXPECT_EQ(box.link.DataSet(), &other);
  EXPECT_EQ(box.text, "");
  {
    TDataSource gone;
    gone.SetDataSet(&other);
  }  // a source freed first detaches itself
  other.Append();
  EXPECT_EQ(fx.source.State(), DataSetState::Insert);
}

TEST(DataLink, FocusControlReachesTheControlOfTheField) {
  Fixture fx;
  fx.source.SetDataSet(&fx.ds);
  EditBox nom(fx.source, "NOM");
  EditBox num(fx.source, "NUM");
  int focused = 0;
  num.link.OnFocus = [&] { ++focused; };
  nom.link.OnFocus = [&] { focused += 10; };
  fx.ds.FieldByName("NUM").FocusControl();
  EXPECT_EQ(focused, 1);
}

// A control bound by name follows its dataset's fields: the same field across a reopen with the
// same columns, the new one when the columns change, none while closed or when the name goes.
TEST(DataLink, BoundFieldFollowsReopensAndLayoutChanges) {
  TClientDataSet ds("Cds");
  ds.FieldDefs() = {{"NOM", FieldType::String, 10}, {"NUM", FieldType::Integer, 0}};
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("NOM").SetAsString("uno");
  ds.Post();
  TDataSource source;
  source.SetDataSet(&ds);
  EditBox box(source, "nom");
  TField* antes = box.link.Field();
  ASSERT_EQ(antes, &ds.FieldByName("NOM"));
  ds.Close();
  EXPECT_EQ(box.link.Field(), nullptr);
  ds.CreateDataSet();
  EXPECT_EQ(box.link.Field(), antes);
  ds.Close();
  ds.FieldDefs() = {{"NUM", FieldType::Integer, 0}, {"NOM", FieldType::String, 12}};
  ds.CreateDataSet();
  ASSERT_NE(box.link.Field(), nullptr);
  EXPECT_EQ(box.link.Field(), &ds.FieldByName("NOM"));
  EXPECT_EQ(box.link.Field()->Size(), 12);
  ds.Append();
  ds.FieldByName("NOM").SetAsString("dos");
  ds.Post();
  EXPECT_EQ(box.text, "dos");
  box.link.SetFieldName("NUM");
  EXPECT_EQ(box.link.Field(), &ds.FieldByName("NUM"));
  box.link.SetFieldName("FALTA");
  EXPECT_EQ(box.link.Field(), nullptr);
}

// A link that a handler removes is not told of the rest of the event, one added during it only of
// the next events.
TEST(DataSource, LinksRemovedOrAddedDuringAnEvent) {
  Fixture fx;
  fx.source.SetDataSet(&fx.ds);
  std::vector<std::string> log;
  auto nuevo = std::make_unique<EditBox>(fx.source, "NUM");
  EditBox quita(fx.source, "NOM");
  std::unique_ptr<EditBox> tarde;
  auto num = std::make_unique<EditBox>(fx.source, "NUM");
  quita.link.OnDataChange = [&](TField*) {
    log.push_back("quita");
    if (num) {
      tarde = std::make_unique<EditBox>(fx.source, "NUM");
      tarde->log.clear();
      num.reset();
    }
  };
  nuevo->log.clear();
  fx.ds.Next();
  EXPECT_EQ(log, (std::vector<std::string>{"quita"}));
  EXPECT_EQ(nuevo->log, (std::vector<std::string>{"show 1"}));
  EXPECT_TRUE(tarde->log.empty());
  fx.ds.Prior();
  EXPECT_EQ(tarde->log, (std::vector<std::string>{"show 0"}));
}

// A link that counts the changes it is told of.
struct Counter : TDataLink {
  int records = 0, editing = 0;
  void RecordChanged(TField*) override { ++records; }
  void EditingChanged() override { ++editing; }
};

// A field's change shows again only the controls bound to that field (its name in any letter case,
// the binding of the moment), and reaches every other kind of link; state changes reach them all.
TEST(DataLink, FieldChangeReachesTheControlsOfThatField) {
  Fixture fx;
  fx.source.SetDataSet(&fx.ds);
  EditBox nom(fx.source, "nom");
  EditBox num(fx.source, "NUM");
  Counter otro;
  otro.SetDataSource(&fx.source);
  auto cambia = [&](const char* campo, const char* texto) {
    nom.log.clear();
    num.log.clear();
    otro.records = 0;
    fx.ds.FieldByName(campo).SetAsString(texto);
  };
  fx.ds.Edit();
  EXPECT_EQ(otro.editing, 1);
  cambia("NOM", "a");
  EXPECT_EQ(nom.log, (std::vector<std::string>{"show a"}));
  EXPECT_TRUE(num.log.empty());
  EXPECT_EQ(otro.records, 1);
  // Bound to the other field from inside an event: the next change of that field reaches it.
  nom.link.OnDataChange = [&](TField*) { num.link.SetFieldName("nom"); };
  cambia("NOM", "b");
  EXPECT_EQ(num.log, (std::vector<std::string>{"show b", "show b"}));
  nom.link.OnDataChange = [](TField*) {};
  cambia("NOM", "c");
  EXPECT_EQ(num.log, (std::vector<std::string>{"show c"}));
  cambia("NUM", "7");
  EXPECT_TRUE(num.log.empty());
  EXPECT_EQ(otro.records, 1);
  // A state the links have not been told of yet reaches them with the next field change.
  fx.ds.Post();
  otro.editing = 0;
  fx.ds.DisableControls();
  fx.ds.Edit();
  fx.ds.EnableControls();
  EXPECT_EQ(otro.editing, 1);
  cambia("NOM", "d");
  EXPECT_EQ(num.log, (std::vector<std::string>{"show d"}));
}

}  // namespace
}  // namespace data
