// Dataset states, event order, posting on moves, calculated fields, navigation and search.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/datasource.h"
#include "fixture.h"
#include "rtl/exceptions.h"

namespace data {
namespace {

using testing::FillContracts;
using testing::OpenContracts;

// Records every dataset event and the data source's notifications, in order.
struct Recorder {
  // Entries go in as they happen, with dataset events and source notifications in the same list,
  // so the order between the two kinds can be checked as well.
  std::vector<std::string> log;
  TDataSource source;

  // Replaces the handlers the dataset had. The new ones capture this, so the recorder must stay at
  // its address for as long as the dataset can fire events.
  void Attach(TDataSet& ds) {
    auto rec = [this](const char* name) {
      return [this, name](TDataSet&) { log.push_back(name); };
    };
    ds.BeforeOpen = rec("BeforeOpen");
    ds.AfterOpen = rec("AfterOpen");
    ds.BeforeInsert = rec("BeforeInsert");
    ds.AfterInsert = rec("AfterInsert");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeScroll = rec("BeforeScroll");
    ds.AfterScroll = rec("AfterScroll");
    ds.OnNewRecord = rec("OnNewRecord");
    // Linked before the source's own handlers are set, so a notification caused by the linking
    // itself would not be logged.
    source.SetDataSet(&ds);
    source.OnStateChange = [this](TDataSource& s) {
      // Indexed by the numeric value of the state, so the names must stand in the order of
      // DataSetState's values; a state added after Filter needs an entry here.
      static const char* names[] = {"Inactive", "Browse", "Edit", "Insert", "Calc", "Filter"};
      log.push_back(std::string("state:") + names[static_cast<int>(s.State())]);
    };
    // A null field means the whole record may have changed and is logged as plain "data"; a change
    // to one field carries its name, as in "data:SUE_BASI".
    source.OnDataChange = [this](TDataSource&, TField* f) {
      log.push_back(f ? "data:" + f->FieldName() : "data");
    };
  }
  // Joins the entries with single spaces and empties the log, so "BeforeEdit", "state:Edit"
  // becomes "BeforeEdit state:Edit" and the next call reports only what came later.
  std::string Take() {
    std::string out;
    for (auto& s : log) out += (out.empty() ? "" : " ") + s;
    log.clear();
    return out;
  }
};

// The cases share one dataset and run as a chain: each starts from the state the one before it
// left, so they cannot be reordered or removed freely. "post" needs the open edit of "edit", for
// example.
TEST(DataSetEvents, OrderOfEachOperation) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  // The false leaves the dataset closed, so that the handlers are in place before the first case
  // opens it.
  auto ds = OpenContracts(server, false);
  Recorder r;
  r.Attach(*ds);

  struct Case {
    const char* operation;
    std::function<void()> run;
    const char* expected;
  };
  // Inserting scrolls, since the cursor goes to a new row, but cancelling the insert gives no
  // scroll events. Deleting scrolls without a state entry, because the dataset stays in Browse
  // throughout.
  std::vector<Case> cases = {
      {"open", [&] { ds->Open(); }, "BeforeOpen state:Browse data AfterOpen AfterScroll"},
      {"next", [&] { ds->Next(); }, "BeforeScroll data AfterScroll"},
      {"edit", [&] { ds->Edit(); }, "BeforeEdit state:Edit data AfterEdit"},
      {"write", [&] { ds->FieldByName("SUE_BASI").SetAsFloat(5); }, "data:SUE_BASI"},
      {"post", [&] { ds->Post(); }, "BeforePost state:Browse data AfterPost"},
      {"edit again", [&] { ds->Edit(); }, "BeforeEdit state:Edit data AfterEdit"},
      {"cancel", [&] { ds->Cancel(); }, "BeforeCancel state:Browse data AfterCancel"},
      {"insert", [&] { ds->Insert(); },
       "BeforeInsert BeforeScroll state:Insert OnNewRecord data AfterInsert AfterScroll"},
      {"cancel insert", [&] { ds->Cancel(); }, "BeforeCancel state:Browse data AfterCancel"},
      {"delete", [&] { ds->Delete(); }, "BeforeDelete BeforeScroll data AfterDelete AfterScroll"},
      {"last", [&] { ds->Last(); }, "BeforeScroll data AfterScroll"},
  };
  for (auto& c : cases) {
    r.log.clear();
    c.run();
    EXPECT_EQ(r.Take(), c.expected) << c.operation;
  }
  // Of the three rows only the deleted one is gone; the inserted row was cancelled and does not
  // count.
  EXPECT_EQ(ds->RecordCount(), 2);
}

// For each operation, makes its Before event throw and compares the dataset with a snapshot taken
// just before. The exception must reach the caller, and state, position and row count must be as
// they were.
TEST(DataSetEvents, ExceptionInBeforeEventLeavesStateAsItWas) {
  MemoryProviderServer server;
  FillContracts(server, 2);
  auto ds = OpenContracts(server);
  struct Case {
    const char* name;
    // A pointer to member, so that one loop can set and clear a different event of the same
    // dataset in each case.
    DataSetNotifyEvent TDataSet::*event;
    std::function<void()> run;
    // Also selects the preparation: Inactive closes the dataset and Edit begins an edit with a
    // pending value. Browse needs none, because every round ends open and browsing.
    DataSetState before;
    DataSetState after;
  };
  std::vector<Case> cases = {
      {"open", &TDataSet::BeforeOpen, [&] { ds->Open(); }, DataSetState::Inactive,
       DataSetState::Inactive},
      {"scroll", &TDataSet::BeforeScroll, [&] { ds->Next(); }, DataSetState::Browse,
       DataSetState::Browse},
      {"edit", &TDataSet::BeforeEdit, [&] { ds->Edit(); }, DataSetState::Browse,
       DataSetState::Browse},
      {"insert", &TDataSet::BeforeInsert, [&] { ds->Insert(); }, DataSetState::Browse,
       DataSetState::Browse},
      {"delete", &TDataSet::BeforeDelete, [&] { ds->Delete(); }, DataSetState::Browse,
       DataSetState::Browse},
      {"post", &TDataSet::BeforePost, [&] { ds->Post(); }, DataSetState::Edit, DataSetState::Edit},
      {"cancel", &TDataSet::BeforeCancel, [&] { ds->Cancel(); }, DataSetState::Edit,
       DataSetState::Edit},
  };
  for (auto& c : cases) {
    if (c.before == DataSetState::Inactive) ds->Close();
    if (c.before == DataSetState::Edit) {
      ds->Edit();
      // Gives Post and Cancel something to lose: 77 must still be in the field after either of
      // them is refused.
      ds->FieldByName("SUE_BASI").SetAsFloat(77);
    }
    // The snapshot is taken after the preparation, which itself may close the dataset or start an
    // edit.
    const int recNo = ds->RecNo();
    const bool eof = ds->Eof();
    // An unchanged number of fetches shows that a refused Open gave up before asking the server
    // for rows.
    const size_t fetches = server.fetches.size();
    (*ds).*c.event = [](TDataSet&) { throw rtl::Exception("no"); };
    EXPECT_THROW(c.run(), rtl::Exception) << c.name;
    EXPECT_EQ(ds->State(), c.after) << c.name;
    // A closed dataset reports 0 rows. In the other cases both rows remain, so a refused insert
    // added nothing and a refused delete removed nothing.
    EXPECT_EQ(ds->RecordCount(), c.after == DataSetState::Inactive ? 0 : 2) << c.name;
    EXPECT_EQ(ds->RecNo(), recNo) << c.name;
    EXPECT_EQ(ds->Eof(), eof) << c.name;
    EXPECT_EQ(server.fetches.size(), fetches) << c.name;
    (*ds).*c.event = nullptr;
    // The throwing handler has been cleared by now; otherwise the Cancel below would be refused
    // again in the "cancel" case.
    if (ds->State() == DataSetState::Edit) {
      EXPECT_EQ(ds->FieldByName("SUE_BASI").AsFloat(), 77) << c.name;
      ds->Cancel();
    }
    // Only the "open" case ends closed. Opening again shows that the refusal left the dataset
    // usable, and gives the next case its Browse state on record 1.
    if (!ds->Active()) {
      EXPECT_EQ(ds->FieldCount(), 0) << c.name;  // no default fields were made
      ds->Open();
      EXPECT_EQ(ds->RecNo(), 1) << c.name;
    }
  }
}

TEST(DataSetEvents, AbortInBeforePostStopsSilently) {
  MemoryProviderServer server;
  FillContracts(server, 2);
  auto ds = OpenContracts(server);
  // Abort raises EAbort, which still reaches the caller of Post; what is silent is the kind of
  // exception, not the call.
  ds->BeforePost = [](TDataSet&) { rtl::Abort(); };
  ds->Edit();
  ds->FieldByName("COD_CARG").SetAsString("X");
  EXPECT_THROW(ds->Post(), rtl::EAbort);
  EXPECT_EQ(ds->State(), DataSetState::Edit);
  // The value typed before the refused post is kept. The field is fixed at 6 characters, so "X"
  // reads back with five spaces after it.
  EXPECT_EQ(ds->FieldByName("COD_CARG").AsString(), "X     ");
}

TEST(DataSetEditing, EditOnEmptyDatasetInserts) {
  MemoryProviderServer server;
  FillContracts(server, 0);
  auto ds = OpenContracts(server);
  bool newRecord = false;
  ds->OnNewRecord = [&](TDataSet&) { newRecord = true; };
  // With no row to edit, Edit becomes an insert, and OnNewRecord runs just as it would for a
  // direct Insert.
  ds->Edit();
  EXPECT_EQ(ds->State(), DataSetState::Insert);
  EXPECT_TRUE(newRecord);
}

TEST(DataSetEditing, MovingAwayPostsAndARefusalStopsTheMove) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  auto ds = OpenContracts(server);
  // Counts attempts, not successes: the refused post makes 1, the accepted one 2, and the
  // untouched edit at the end must leave it at 2.
  int posts = 0;
  bool refuse = true;
  ds->BeforePost = [&](TDataSet&) {
    ++posts;
    if (refuse) throw rtl::Exception("Falta el cargo");
  };
  ds->Edit();
  ds->FieldByName("COD_CARG").SetAsString("C99");
  // Next has to post the pending change before it moves. The exception from BeforePost passes
  // through Next, so the cursor stays on record 1 with the edit still open.
  EXPECT_THROW(ds->Next(), rtl::Exception);
  EXPECT_EQ(ds->State(), DataSetState::Edit);
  EXPECT_EQ(ds->RecNo(), 1);
  refuse = false;
  ds->Next();
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(ds->State(), DataSetState::Browse);
  EXPECT_EQ(ds->RecNo(), 2);
  // Back to the first row to see that the second Next really stored the value, padded to 6
  // characters, before moving on.
  ds->First();
  EXPECT_EQ(ds->FieldByName("COD_CARG").AsString(), "C99   ");
  // An untouched edit is cancelled, not posted.
  ds->Edit();
  ds->Next();
  EXPECT_EQ(posts, 2);
}

TEST(DataSetEditing, RequiredFieldMustHaveAValue) {
  MemoryProviderServer server;
  FillContracts(server, 1);
  auto ds = OpenContracts(server);
  // NRO_CONT is the one left out. The failed Post keeps the Insert state and the values already
  // set, so filling in that field is enough for the next Post to succeed.
  ds->Append();
  ds->FieldByName("COD_EMPR").SetAsInteger(1);
  ds->FieldByName("COD_EMPL").SetAsFloat(5);
  EXPECT_THROW(ds->Post(), rtl::EDatabaseError);
  EXPECT_EQ(ds->State(), DataSetState::Insert);
  ds->FieldByName("NRO_CONT").SetAsString("9");
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 2);
  // The appended row comes after the existing one, and posting leaves the cursor on it.
  EXPECT_EQ(ds->RecNo(), 2);
}

TEST(DataSetEditing, WalkWhileEditingEveryRow) {
  MemoryProviderServer server;
  FillContracts(server, 5);
  auto ds = OpenContracts(server);
  int visited = 0;
  // Posting inside the loop must neither move the cursor nor disturb Eof, or rows would be skipped
  // or visited twice. Row 1 goes from 1000 to 1001 and row 5 from 5000 to 5001.
  for (ds->First(); !ds->Eof(); ds->Next()) {
    ds->Edit();
    ds->FieldByName("SUE_BASI").SetAsFloat(ds->FieldByName("SUE_BASI").AsFloat() + 1);
    ds->Post();
    ++visited;
  }
  EXPECT_EQ(visited, 5);
  ds->First();
  EXPECT_EQ(ds->FieldByName("SUE_BASI").AsFloat(), 1001);
  ds->Last();
  EXPECT_EQ(ds->FieldByName("SUE_BASI").AsFloat(), 5001);
}

TEST(DataSetCalcFields, ComputedOnlyForRowsThatAreRead) {
  MemoryProviderServer server;
  FillContracts(server, 10000);
  auto ds = OpenContracts(server, false);
  // Once fields are declared, the open creates none for the remaining columns, which is why
  // COD_CARG is not found below.
  ds->AddField(FieldType::SmallInt, "COD_EMPR");
  ds->AddField(FieldType::Float, "COD_EMPL");
  ds->AddField(FieldType::FixedChar, "NRO_CONT", 12);
  ds->AddField(FieldType::Float, "SUE_BASI");
  // The same field object serves every row: it gives the value of the current record, so the
  // reference can be kept while moving.
  TField& doble = ds->AddCalcField(FieldType::Float, "DtfDoble");
  int calls = 0;
  ds->OnCalcFields = [&](TDataSet& d) {
    ++calls;
    d.FieldByName("DtfDoble").SetAsFloat(d.FieldByName("SUE_BASI").AsFloat() * 2);
  };
  ds->Open();
  // Opening 10000 rows calls the handler for none of them; a row is computed when its calculated
  // field is first read.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ds->RecordCount(), 10000);
  EXPECT_EQ(ds->FindField("COD_CARG"), nullptr);  // no persistent field: column ignored
  // Row i + 1 has a salary of 1000 * (i + 1), so the doubled value is 2000 for i = 0 and 40000 for
  // i = 19.
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(doble.AsFloat(), 2000.0 * (i + 1));
    EXPECT_EQ(doble.AsFloat(), 2000.0 * (i + 1));  // read twice, computed once
    ds->Next();
  }
  // The last Next reached row 21, but nothing there was read, so it adds no call; nor did
  // RecordCount.
  EXPECT_EQ(calls, 20);
  // In edit, each change recomputes (unless switched off).
  ds->First();
  // Taken before Edit, because beginning the edit already calls the handler once.
  int before = calls;
  ds->Edit();
  ds->FieldByName("SUE_BASI").SetAsFloat(10);
  EXPECT_EQ(doble.AsFloat(), 20);
  EXPECT_EQ(calls, before + 2);  // once when editing began, once after the change
  ds->SetAutoCalcFields(false);
  ds->FieldByName("SUE_BASI").SetAsFloat(11);
  // With the automatic calculation off, the write of 11 leaves the 20 from the previous change
  // instead of giving 22.
  EXPECT_EQ(doble.AsFloat(), 20);
  ds->Cancel();
}

TEST(DataSetCalcFields, ScrollHandlerMayWriteACalculatedField) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  auto ds = OpenContracts(server, false);
  ds->AddField(FieldType::Float, "SUE_BASI");
  TField& por = ds->AddCalcField(FieldType::Float, "DtfPorPrimAnti");
  ds->OnCalcFields = [](TDataSet& d) { d.FieldByName("DtfPorPrimAnti").SetAsFloat(1); };
  // Runs after the move, in Browse state, so a calculated field must accept a write without an
  // edit. The 42 must also survive the read that follows: computing the row again at that point
  // would bring back the 1 of OnCalcFields.
  ds->AfterScroll = [](TDataSet& d) { d.FieldByName("DtfPorPrimAnti").SetAsFloat(42); };
  ds->Open();
  EXPECT_EQ(por.AsFloat(), 42);
  ds->Next();
  EXPECT_EQ(por.AsFloat(), 42);
}

TEST(DataSetLookupFields, ValueComesFromTheOtherDataset) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  server
      .AddProvider("DtsPBusCarg",
                   {{"COD_CARG", FieldType::FixedChar, 6}, {"NOM_CARG", FieldType::String, 40}})
      .rows = {{rtl::Variant("C01"), rtl::Variant("Analista")},
               {rtl::Variant("C02"), rtl::Variant("Jefe")}};
  // Declared before ds and so destroyed after it, because the lookup field of ds refers to this
  // dataset. It is opened first, so its rows are there when the name is read.
  TClientDataSet cargos("QryBusCarg");
  cargos.SetRemoteServer(&server);
  cargos.SetProviderName("DtsPBusCarg");
  cargos.Open();
  auto ds = OpenContracts(server, false);
  ds->AddField(FieldType::FixedChar, "COD_CARG", 6);
  TField& nombre = ds->AddLookupField(FieldType::String, "DtfNomCarg", 40, cargos, "COD_CARG",
                                      "COD_CARG", "NOM_CARG");
  ds->Open();
  // The value follows the current row: contract 1 has C01 and gives "Analista", contract 2 has C02
  // and gives "Jefe".
  EXPECT_EQ(nombre.AsString(), "Analista");
  ds->Next();
  EXPECT_EQ(nombre.AsString(), "Jefe");
}

// Fields are found by name in any letter case, the first of a name; the default fields of a
// provider's columns are found again after a reopen created them anew, and removed ones are gone.
TEST(DataSetFields, FoundByNameAcrossLayoutChanges) {
  MemoryProviderServer server;
  FillContracts(server, 2);
  auto ds = OpenContracts(server);
  TField* empleado = ds->FindField("cod_empl");
  ASSERT_NE(empleado, nullptr);
  EXPECT_EQ(empleado, &ds->Fields(1));
  EXPECT_EQ(ds->FindField("Cod_Empl"), empleado);
  ds->Close();  // the default fields go with the columns
  ds->Open();
  EXPECT_EQ(ds->FindField("COD_EMPL"), &ds->Fields(1));
  EXPECT_EQ(ds->FieldByName("cod_empl").AsFloat(), 1001);

  // Never opened: finding, adding and removing fields by name works on a closed dataset too.
  TClientDataSet propio("Propio");
  TField& a = propio.AddField(FieldType::String, "uno", 5);
  EXPECT_EQ(propio.FindField("UNO"), &a);
  TField& b = propio.AddField(FieldType::String, "dos", 5);
  EXPECT_EQ(propio.FindField("dos"), &b);
  // Removing one field must drop its name and leave the other reachable, although both had already
  // been looked up.
  propio.RemoveField(a);
  EXPECT_EQ(propio.FindField("uno"), nullptr);
  EXPECT_EQ(propio.FindField("DOS"), &b);
  // The freed name is used again with other letter case; the search must give the new field and
  // not a remembered answer from before the removal.
  TField& c = propio.AddField(FieldType::String, "Uno", 5);
  EXPECT_EQ(propio.FindField("uno"), &c);
  propio.ClearFields();
  EXPECT_EQ(propio.FindField("dos"), nullptr);
}

// A reopen whose result has the same columns takes back the same default fields, each as a new
// field would be (what code set on it after the last open is gone); other columns make other
// fields, and the fields' version tells which of the two happened.
TEST(DataSetFields, ReopenWithTheSameColumnsKeepsTheFieldsAsNew) {
  MemoryProviderServer server;
  FillContracts(server, 2);
  // Shares the name COD_EMPL with the contracts but as Integer instead of Float, so a field
  // wrongly taken back by name alone would show the wrong type.
  server.AddProvider("DtsPOtro", {{"COD_EMPL", FieldType::Integer, 0}, {"NOM", FieldType::String, 8}})
      .rows.push_back({rtl::Variant(7), rtl::Variant("siete")});
  auto ds = OpenContracts(server);
  TField* sueldo = &ds->FieldByName("SUE_BASI");
  TField* contrato = &ds->FieldByName("NRO_CONT");
  // Compared only for equality: it differs while the dataset is closed and returns to this same
  // value when the same fields come back, so it is not a counter that just rises.
  const uint64_t version = ds->FieldsVersion();
  sueldo->SetDisplayLabel("Sueldo");
  sueldo->SetDisplayFormat("#,##0.00");
  sueldo->SetReadOnly(true);
  sueldo->SetVisible(false);
  sueldo->SetTag(5);
  sueldo->SetSize(3);
  sueldo->OnGetText = [](TField&, std::string& text, bool) { text = "x"; };
  contrato->SetRequired(false);
  contrato->SetKey(false);
  ds->Close();
  EXPECT_EQ(ds->FieldCount(), 0);
  EXPECT_EQ(ds->FindField("SUE_BASI"), nullptr);
  EXPECT_NE(ds->FieldsVersion(), version);
  ds->Open();
  EXPECT_EQ(ds->FieldsVersion(), version);
  // An ASSERT, because the lines below go through the old pointer, which is only usable if the
  // same field came back.
  ASSERT_EQ(&ds->FieldByName("sue_basi"), sueldo);
  EXPECT_EQ(sueldo->DisplayLabel(), "SUE_BASI");
  EXPECT_EQ(sueldo->DisplayFormat(), "");
  EXPECT_FALSE(sueldo->ReadOnly());
  EXPECT_TRUE(sueldo->Visible());
  EXPECT_EQ(sueldo->Tag(), 0);
  EXPECT_EQ(sueldo->Size(), 0);
  // Covers two settings at once: a surviving OnGetText would give "x", and a surviving format
  // would give "1,000.00".
  EXPECT_EQ(sueldo->DisplayText(), "1000");
  EXPECT_EQ(sueldo->Index(), 4);
  // The default name is the dataset's name followed by the field's.
  EXPECT_EQ(sueldo->Name(), "QryNmContrSUE_BASI");
  EXPECT_TRUE(contrato->Required());
  EXPECT_TRUE(contrato->IsKey());
  EXPECT_EQ(contrato->AsString(), "1           ");
  // Moving on checks that the field taken back is tied to its column and reads the current row,
  // not just the first.
  ds->Next();
  EXPECT_EQ(sueldo->AsFloat(), 2000);

  ds->Close();
  ds->SetProviderName("DtsPOtro");
  ds->Open();
  EXPECT_NE(ds->FieldsVersion(), version);
  ASSERT_EQ(ds->FieldCount(), 2);
  EXPECT_EQ(ds->FindField("SUE_BASI"), nullptr);
  EXPECT_EQ(ds->FieldByName("COD_EMPL").DataType(), FieldType::Integer);
  EXPECT_EQ(ds->FieldByName("nom").AsString(), "siete");
  ds->Close();
  ds->SetProviderName("DtsPNmContr");
  ds->Open();
  // Looked up by name again: after an open with other columns, the pointers taken at the start are
  // no longer relied on.
  EXPECT_EQ(ds->FieldByName("SUE_BASI").AsFloat(), 1000);
  EXPECT_EQ(ds->FieldByName("NRO_CONT").AsString(), "1           ");
}

// Fields taken back after reopens that changed nothing are still renewed by the one change made
// after them, whichever it is: an event alone, one property, or the dataset's name; their values
// stay in their columns.
TEST(DataSetFields, ReopenAfterUntouchedReopensRenewsEachChange) {
  // One change per entry, so that each must trigger the renewal by itself; made together, one that
  // is noticed would hide another that is not.
  const std::vector<std::pair<const char*, std::function<void(TDataSet&, TField&)>>> cambios = {
      {"OnValidate", [](TDataSet&, TField& f) { f.OnValidate = [](TField&) {}; }},
      {"OnChange", [](TDataSet&, TField& f) { f.OnChange = [](TField&) {}; }},
      {"OnGetText",
       [](TDataSet&, TField& f) { f.OnGetText = [](TField&, std::string& t, bool) { t = "x"; }; }},
      {"OnSetText", [](TDataSet&, TField& f) { f.OnSetText = [](TField&, const std::string&) {}; }},
      {"Size", [](TDataSet&, TField& f) { f.SetSize(3); }},
      {"DisplayLabel", [](TDataSet&, TField& f) { f.SetDisplayLabel("Sueldo"); }},
      {"Name", [](TDataSet& ds, TField&) { ds.SetName("QryOtro"); }},
  };
  for (const auto& [cambio, hacer] : cambios) {
    SCOPED_TRACE(cambio);
    MemoryProviderServer server;
    FillContracts(server, 2);
    auto ds = OpenContracts(server);
    TField* sueldo = &ds->FieldByName("SUE_BASI");
    // Two reopens with nothing changed put the fields in the state under test, where there is
    // nothing to renew until the change comes.
    for (int vez = 0; vez < 2; ++vez) {
      ds->Close();
      ds->Open();
    }
    ASSERT_EQ(&ds->FieldByName("SUE_BASI"), sueldo);
    hacer(*ds, *sueldo);
    ds->Close();
    ds->Open();
    ASSERT_EQ(&ds->FieldByName("SUE_BASI"), sueldo);
    EXPECT_FALSE(sueldo->OnValidate || sueldo->OnChange || sueldo->OnGetText || sueldo->OnSetText);
    EXPECT_EQ(sueldo->Size(), 0);
    EXPECT_EQ(sueldo->DisplayLabel(), "SUE_BASI");
    // Reads the dataset's present name, so after the "Name" case the field must be called
    // "QryOtroSUE_BASI".
    EXPECT_EQ(sueldo->Name(), ds->Name() + "SUE_BASI");
    EXPECT_EQ(sueldo->DisplayText(), "1000");
    EXPECT_TRUE(ds->FieldByName("NRO_CONT").IsKey());
    // One more reopen without changes, then the second row, to see that renewing did not move
    // fields off their columns.
    ds->Close();
    ds->Open();
    ds->Last();
    EXPECT_EQ(sueldo->AsFloat(), 2000);
    EXPECT_EQ(ds->FieldByName("COD_CARG").AsString(), "C02   ");
  }
}

// Declared fields take the columns of their names whatever the order and letter case of the
// result, on every open; a column of the result marked as key marks its field.
TEST(DataSetFields, DeclaredFieldsFindTheirColumnsOnEveryOpen) {
  MemoryProviderServer server;
  FillContracts(server, 2);
  auto ds = OpenContracts(server, false);
  TField& sueldo = ds->AddField(FieldType::Float, "sue_basi");
  TField& empleado = ds->AddField(FieldType::Float, "Cod_Empl");
  // No column has this name; the open still succeeds and the field reads as null.
  TField& ausente = ds->AddField(FieldType::String, "NO_ESTA", 5);
  for (int vez = 0; vez < 2; ++vez) {
    ds->Open();
    EXPECT_EQ(sueldo.AsFloat(), 1000);
    EXPECT_EQ(empleado.AsFloat(), 1001);
    EXPECT_TRUE(empleado.IsKey());
    EXPECT_FALSE(sueldo.IsKey());
    EXPECT_TRUE(ausente.IsNull());
    ds->Last();
    EXPECT_EQ(sueldo.AsFloat(), 2000);
    // Cleared so that the second pass proves the open marks the key again; otherwise the mark from
    // the first pass would be enough.
    empleado.SetKey(false);
    ds->Close();
  }
}

TEST(DataSetNavigation, BofEofRecNoAndMoveBy) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  auto ds = OpenContracts(server);
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  // A move stops at the ends and returns the rows really moved: from row 1 of 3, asking for 5
  // gives 2. Later, from row 2, asking for -9 gives -1.
  EXPECT_EQ(ds->MoveBy(5), 2);
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 3);
  ds->Prior();
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->MoveBy(-9), -1);
  EXPECT_TRUE(ds->Bof());
  ds->SetRecNo(2);
  EXPECT_EQ(ds->FieldByName("NRO_CONT").AsString(), "2           ");

  MemoryProviderServer empty;
  FillContracts(empty, 0);
  auto none = OpenContracts(empty);
  EXPECT_TRUE(none->IsEmpty());
  // With no rows both ends hold at once and the record number is 0, while the first real row is 1.
  EXPECT_TRUE(none->Bof() && none->Eof());
  EXPECT_EQ(none->RecNo(), 0);
  EXPECT_THROW(none->Delete(), rtl::EDatabaseError);
}

TEST(DataSetSearch, LocateLookupAndBookmarks) {
  MemoryProviderServer server;
  FillContracts(server, 6);
  auto ds = OpenContracts(server);
  struct Case {
    const char* fields;
    rtl::Variant values;
    LocateOptions options;
    int recNo;  // 0: not found
  };
  // The first option ignores letter case, the second accepts a beginning of the value: "c02" finds
  // row 2 only with the first, "obs" finds row 1 only with the second. Several fields are
  // separated by semicolons and take an array with one value each. Null is a value that can be
  // searched for.
  std::vector<Case> cases = {
      {"COD_EMPR;NRO_CONT", rtl::VarArrayOf({1, "4"}), {}, 4},
      {"cod_empl", rtl::Variant(1005.0), {}, 5},
      {"COD_CARG", rtl::Variant("c02"), {}, 0},
      {"COD_CARG", rtl::Variant("c02"), {true, false}, 2},
      {"OBS_ERVA", rtl::Variant("OBS 6"), {true, true}, 6},
      {"OBS_ERVA", rtl::Variant("obs"), {}, 0},
      {"OBS_ERVA", rtl::Variant("obs"), {false, true}, 1},
      {"OBS_ERVA", rtl::Variant::Null(), {}, 2},
  };
  for (auto& c : cases) {
    // Starts each search from the same row, so a result does not depend on where the previous case
    // stopped.
    ds->First();
    bool found = ds->Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.recNo != 0) << c.fields;
    if (found) {
      EXPECT_EQ(ds->RecNo(), c.recNo) << c.fields;
    }
  }
  // Returns the field of the matching row, here contract 3 with 3000, and Null when no row
  // matches.
  EXPECT_EQ(ds->Lookup("NRO_CONT", "3", "SUE_BASI").AsDouble(), 3000.0);
  EXPECT_TRUE(ds->Lookup("NRO_CONT", "99", "SUE_BASI").IsNull());

  ds->SetRecNo(4);
  // The bookmark stands for the row itself: it must lead back to contract 4 after changes to the
  // rows before it, and become invalid once that row is deleted.
  TBookmark mark = ds->GetBookmark();
  ds->First();
  ds->Delete();  // a row before the bookmark goes
  ds->Insert();  // and one comes in
  ds->FieldByName("COD_EMPR").SetAsInteger(1);
  ds->FieldByName("COD_EMPL").SetAsFloat(1);
  ds->FieldByName("NRO_CONT").SetAsString("X");
  ds->Post();
  ds->GotoBookmark(mark);
  EXPECT_EQ(ds->FieldByName("NRO_CONT").AsString(), "4           ");
  ds->Delete();
  // BookmarkValid answers without throwing, so it can be asked before GotoBookmark, which throws
  // for a deleted row.
  EXPECT_FALSE(ds->BookmarkValid(mark));
  EXPECT_THROW(ds->GotoBookmark(mark), rtl::EDatabaseError);
}

TEST(DataSetFilter, SimpleConditionsAndOnFilterRecord) {
  MemoryProviderServer server;
  FillContracts(server, 6);
  auto ds = OpenContracts(server);
  struct Case {
    const char* filter;
    int count;
  };
  // Of the three C01 rows the first earns 1000, so adding SUE_BASI >= 3000 leaves two. The literal
  // 'C01' matches although the field pads it to 6 characters.
  std::vector<Case> cases = {{"COD_EMPL = 1003", 1},
                             {"COD_EMPR > 0", 6},
                             {"cod_empr > 0", 6},
                             {"COD_EMPR > 1", 0},
                             {"COD_CARG = 'C01'", 3},
                             {"COD_CARG = 'C01' AND SUE_BASI >= 3000", 2},
                             {"COD_EMPL = 1001 OR COD_EMPL = 1006", 2}};
  // Switched on before the loop, so each SetFilter takes effect at once.
  ds->SetFiltered(true);
  for (auto& c : cases) {
    ds->SetFilter(c.filter);
    EXPECT_EQ(ds->RecordCount(), c.count) << c.filter;
  }
  EXPECT_THROW(ds->SetFilter("COD_EMPR >"), rtl::EDatabaseError);
  // Removes the text condition, so that the handler alone decides from here on.
  ds->SetFilter("");
  ds->OnFilterRecord = [](TDataSet& d, bool& accept) {
    accept = d.FieldByName("SUE_BASI").AsFloat() > 4000;
  };
  // Off and on again makes the dataset judge its rows with the handler just assigned. Salaries
  // 5000 and 6000 pass, which leaves contract 5 as the first row.
  ds->SetFiltered(false);
  ds->SetFiltered(true);
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->FieldByName("NRO_CONT").AsString(), "5           ");
  // A posted row that no longer passes leaves the view.
  ds->Edit();
  ds->FieldByName("SUE_BASI").SetAsFloat(1);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
}

TEST(DataSetControls, DisableControlsHoldsNotificationsUntilEnabled) {
  MemoryProviderServer server;
  FillContracts(server, 4);
  auto ds = OpenContracts(server);
  Recorder r;
  r.source.SetDataSet(ds.get());
  r.source.OnDataChange = [&](TDataSource&, TField*) { r.log.push_back("data"); };
  // The calls nest: two of them need two EnableControls before notifications resume.
  ds->DisableControls();
  ds->DisableControls();
  for (ds->First(); !ds->Eof(); ds->Next()) {
  }
  ds->EnableControls();
  EXPECT_TRUE(r.log.empty());
  // The last enable sends a single "data" for the whole walk, however many moves were held back.
  ds->EnableControls();
  EXPECT_EQ(r.Take(), "data");
}

}  // namespace
}  // namespace data
