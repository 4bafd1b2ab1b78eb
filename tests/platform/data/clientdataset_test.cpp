// Client datasets: fetching with parameters, the change log, apply, reconcile and in-memory use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {
namespace {

using testing::FillContracts;
using testing::OpenContracts;

TEST(ClientDataSetFetch, SendsCommandTextAndTypedParams) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  // Stands in for the server's SQL: it filters on column 2, the contract number, by the second
  // parameter. The text is compared as stored, without the blank padding that fixed-width fields
  // have in the client.
  server.OnQuery = [](const MemoryProviderServer::Table& t, const std::string&,
                      const ParamList& params) {
    std::vector<std::vector<rtl::Variant>> rows;
    for (auto& r : t.rows)
      if (r[2].AsString() == params.at(1).value.AsString()) rows.push_back(r);
    return rows;
  };
  // false keeps the dataset closed, because the statement and its parameters must be set before
  // Open.
  auto ds = OpenContracts(server, false);
  ds->SetCommandText(
      "SELECT * FROM NM_CONTR\r\nWHERE COD_EMPR = :PSM_COD_EMPR\r\n"
      "AND NRO_CONT = :PST_NRO_CONT AND COD_EMPR = :psm_cod_empr");
  // The text has three placeholders but two parameters: PSM_COD_EMPR and psm_cod_empr differ in
  // case and count as one, which keeps the first spelling.
  ASSERT_EQ(ds->Params().Count(), 2);
  ds->ParamByName("psm_cod_empr").SetAsSmallInt(1);
  ds->Params()[1].SetAsString("2");
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 1);
  const auto& call = server.fetches.back();
  EXPECT_EQ(call.provider, "DtsPNmContr");
  EXPECT_EQ(call.params[0].name, "PSM_COD_EMPR");
  EXPECT_EQ(call.params[0].type, FieldType::SmallInt);
  EXPECT_EQ(call.params[1].value.AsString(), "2");
  EXPECT_TRUE(ds->FieldByName("cod_empl").IsKey());

  TClientDataSet noServer("QryX");
  EXPECT_THROW(noServer.Open(), rtl::EDatabaseError);
  EXPECT_FALSE(noServer.Active());
}

// Serves rows through the calls, and through cells too when asked: a dataset must come out the
// same either way.
class CellServer : public IProviderServer {
 public:
  // One reader serves all rows of a fetch. It keeps a pointer to the row given to Set and its own
  // text buffers, so the row must outlive the reading, and views from AsText are valid until the
  // next Set.
  class Reader : public RowReader {
   public:
    Reader(const std::vector<FieldDef>& fields, bool cells) : fields_(fields), offer_(cells) {}
    // row_ and texts_ are set before the loop because AsInt64 and AsText, called inside it, read
    // them. Refilling texts_ and cellRow_ also drops the values of the row before; a leftover text
    // would be returned by AsText as if it belonged to this row.
    void Set(const std::vector<rtl::Variant>& row) {
      row_ = &row;
      texts_.assign(row.size(), {});
      cellRow_.assign(row.size(), {});
      for (size_t i = 0; i < row.size(); ++i) {
        RowCell& c = cellRow_[i];
        // An empty string must not count as null here: the test data has a NOTE of "" that has to
        // come out as not null.
        c.null = row[i].IsNullOrEmpty();
        if (c.null) continue;
        // A cell carries one value, in the member that fits the column type: integers and booleans
        // in integer, floats and dates in number, the rest as text.
        switch (fields_[i].type) {
          case FieldType::SmallInt:
          case FieldType::Integer:
          case FieldType::LargeInt:
          case FieldType::Boolean:
            c.integer = AsInt64(static_cast<int>(i));
            break;
          case FieldType::Float:
          case FieldType::DateTime:
            c.number = row[i].AsDouble();
            break;
          default:
            // AsText returns a view into texts_, which keeps its size until the next Set; resizing
            // it during the loop could move short strings and leave earlier views dangling.
            c.text = AsText(static_cast<int>(i));
        }
      }
      // A null pointer means that no cells are offered, which leaves the dataset with the virtual
      // calls.
      cells_ = offer_ ? cellRow_.data() : nullptr;
    }
    int ColumnCount() const override { return static_cast<int>(row_->size()); }
    bool IsNull(int c) const override { return (*row_)[c].IsNullOrEmpty(); }
    int64_t AsInt64(int c) const override { return (*row_)[c].AsInt64(); }
    double AsDouble(int c) const override { return (*row_)[c].AsDouble(); }
    rtl::TDateTime AsDateTime(int c) const override { return (*row_)[c].AsDateTime(); }
    std::string_view AsText(int c) const override {
      // Converted on first use and kept, so that the returned view has storage behind it; an empty
      // text is simply converted again.
      if (texts_[c].empty()) texts_[c] = (*row_)[c].AsString();
      return texts_[c];
    }

   private:
    const std::vector<FieldDef>& fields_;
    bool offer_;
    const std::vector<rtl::Variant>* row_ = nullptr;
    mutable std::vector<std::string> texts_;
    std::vector<RowCell> cellRow_;
  };

  std::vector<FieldDef> fields;
  std::vector<std::vector<rtl::Variant>> rows;
  bool cells = true;

  // Begin delivers the column definitions before any row, and End closes the fetch. The local
  // reader and its buffers are gone once Fetch returns, so the sink has to copy what it keeps.
  void Fetch(const std::string&, const std::string&, const ParamList&, RowSink& sink) override {
    sink.Begin(fields);
    Reader reader(fields, cells);
    for (const auto& r : rows) {
      reader.Set(r);
      sink.Row(reader);
    }
    sink.End();
  }
  ApplyResult Apply(const std::string&, const Delta&, int) override { return {}; }
};

TEST(ClientDataSetFetch, RowsReadFromCellsEqualRowsReadThroughCalls) {
  CellServer server;
  server.fields = {{"NUM", FieldType::Integer},     {"CODE", FieldType::FixedChar, 30},
                   {"AMOUNT", FieldType::Float},    {"SINCE", FieldType::DateTime},
                   {"NOTE", FieldType::String, 20}, {"BODY", FieldType::Memo},
                   {"FLAG", FieldType::Boolean}};
  const std::string big(70000, 'x');  // the row's texts pass 64 KiB
  // The three rows mix ordinary values, nulls, blanks and negative numbers. The second has 30
  // blanks in CODE and an empty NOTE, which must stay distinct from the third row's nulls in the
  // same columns.
  server.rows = {
      {rtl::Variant(7), rtl::Variant("AB" + std::string(25, ' ')), rtl::Variant(12.5),
       rtl::Variant::FromDateTime(45000.25), rtl::Variant("note"), rtl::Variant(big),
       rtl::Variant(true)},
      {rtl::Variant::Null(), rtl::Variant(std::string(30, ' ')), rtl::Variant::Null(),
       rtl::Variant::Null(), rtl::Variant(""), rtl::Variant::Null(), rtl::Variant(false)},
      {rtl::Variant(-3), rtl::Variant::Null(), rtl::Variant(-0.5), rtl::Variant::FromDateTime(1.0),
       rtl::Variant::Null(), rtl::Variant("short"), rtl::Variant::Null()}};

  // Default fields, and persistent ones: some typed unlike their column (read through the
  // calls), one the result does not have, and columns left without a field.
  auto open = [&](bool cells, bool persistent) {
    server.cells = cells;
    auto ds = std::make_unique<TClientDataSet>("Qry");
    ds->SetRemoteServer(&server);
    ds->SetProviderName("P");
    if (persistent) {
      // Lower case on purpose: a field finds its column whatever the case, and Float over an
      // Integer column forces a conversion.
      ds->AddField(FieldType::Float, "num");
      ds->AddField(FieldType::FixedChar, "CODE", 30);
      ds->AddField(FieldType::Integer, "AMOUNT");
      ds->AddField(FieldType::Float, "SINCE");
      ds->AddField(FieldType::String, "MISSING", 10);
      ds->AddField(FieldType::Memo, "BODY");
    }
    ds->Open();
    return ds;
  };
  for (bool persistent : {false, true}) {
    auto viaCalls = open(false, persistent);
    auto viaCells = open(true, persistent);
    ASSERT_EQ(viaCells->RecordCount(), 3);
    ASSERT_EQ(viaCells->FieldCount(), viaCalls->FieldCount());
    for (viaCalls->First(), viaCells->First(); !viaCalls->Eof();
         viaCalls->Next(), viaCells->Next()) {
      for (int f = 0; f < viaCalls->FieldCount(); ++f) {
        const rtl::Variant a = viaCalls->Fields(f).AsVariant();
        const rtl::Variant b = viaCells->Fields(f).AsVariant();
        SCOPED_TRACE(viaCalls->Fields(f).FieldName() + " row " + std::to_string(viaCalls->RecNo()) +
                     (persistent ? " persistent" : ""));
        EXPECT_EQ(a.IsNull(), b.IsNull());
        if (!a.IsNull() && !b.IsNull()) {
          EXPECT_TRUE(a == b);
        }
      }
    }
    viaCells->First();
    // The server sent AB and 25 blanks, 27 characters; a FixedChar of size 30 is filled up to AB
    // and 28 blanks.
    EXPECT_EQ(viaCells->FieldByName("CODE").AsString(), "AB" + std::string(28, ' '));
    EXPECT_EQ(viaCells->FieldByName("BODY").AsString(), big);
    viaCells->Next();
    EXPECT_TRUE(viaCells->FieldByName("NUM").IsNull());
    EXPECT_FALSE(viaCells->FieldByName("CODE").IsNull());  // blanks only: empty, not null
    viaCells->Last();
    EXPECT_TRUE(viaCells->FieldByName("CODE").IsNull());
    if (persistent) {
      EXPECT_TRUE(viaCells->FieldByName("MISSING").IsNull());
      EXPECT_EQ(viaCells->FindField("NOTE"), nullptr);
    } else {
      EXPECT_TRUE(viaCells->FieldByName("NOTE").IsNull());
      viaCells->Prior();
      EXPECT_FALSE(viaCells->FieldByName("NOTE").IsNull());  // empty text is not null
    }
  }
}

TEST(ClientDataSetFetch, IntegerOutOfItsFieldsRangeIsRefusedNotWrapped) {
  // Through the calls and through cells; default fields typed as the columns, and persistent
  // narrower fields over wider columns.
  struct Case {
    FieldType column;
    FieldType field;  // Unknown: default field
    // The values sit on and around the limits: 32767 and -32768 fit a SmallInt while -32769 and
    // the Float 32768.0 do not, and -2147483648 still fits an Integer.
    rtl::Variant value;
    const char* message;  // nullptr: read as it is
  } cases[] = {
      {FieldType::SmallInt, FieldType::Unknown, rtl::Variant(32767), nullptr},
      {FieldType::SmallInt, FieldType::Unknown, rtl::Variant(-32768), nullptr},
      {FieldType::SmallInt, FieldType::Unknown, rtl::Variant(40000),
       "40000 is not a valid value for field 'NUM'. The allowed range is -32768 to 32767"},
      {FieldType::SmallInt, FieldType::Unknown, rtl::Variant(-32769),
       "-32769 is not a valid value for field 'NUM'. The allowed range is -32768 to 32767"},
      {FieldType::Integer, FieldType::SmallInt, rtl::Variant(70000),
       "70000 is not a valid value for field 'Número'. The allowed range is -32768 to 32767"},
      {FieldType::LargeInt, FieldType::Integer, rtl::Variant(int64_t{3000000000}),
       "3000000000 is not a valid value for field 'Número'. The allowed range is -2147483648 to "
       "2147483647"},
      {FieldType::LargeInt, FieldType::Integer, rtl::Variant(int64_t{-2147483648}), nullptr},
      {FieldType::Float, FieldType::SmallInt, rtl::Variant(32768.0),
       "32768 is not a valid value for field 'Número'. The allowed range is -32768 to 32767"},
  };
  for (const Case& c : cases) {
    for (bool cells : {false, true}) {
      CellServer server;
      server.cells = cells;
      server.fields = {{"KEY", FieldType::Integer}, {"NUM", c.column}};
      // The first row is valid in every case and the second carries the value under test, so a
      // refusal comes when one row has already been delivered; the dataset must still end up
      // closed.
      server.rows = {{rtl::Variant(1), rtl::Variant(5)}, {rtl::Variant(2), c.value}};
      TClientDataSet ds("Qry");
      ds.SetRemoteServer(&server);
      ds.SetProviderName("P");
      if (c.field != FieldType::Unknown) {
        ds.AddField(FieldType::Integer, "KEY");
        // The message names the field by its display label when it has one, so the expected text
        // says Número here and NUM for default fields.
        ds.AddField(c.field, "NUM").SetDisplayLabel("Número");
      }
      SCOPED_TRACE(rtl::VarToStr(c.value) + (cells ? " cells" : " calls"));
      if (!c.message) {
        ds.Open();
        ds.Last();
        EXPECT_EQ(ds.FieldByName("NUM").AsLargeInt(), c.value.AsInt64());
        continue;
      }
      // Caught by hand so that the message can be compared as well as the type.
      try {
        ds.Open();
        ADD_FAILURE() << "opened";
      } catch (const rtl::ERangeError& e) {
        EXPECT_EQ(e.Message(), c.message);
      }
      EXPECT_FALSE(ds.Active());
    }
  }
}

TEST(ClientDataSetLog, UpdateStatusAndOldNewValues) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  auto ds = OpenContracts(server);
  EXPECT_EQ(ds->UpdateStatus(), UpdateStatus::Unmodified);
  ds->Edit();
  ds->FieldByName("SUE_BASI").SetAsFloat(1500);
  ds->Post();
  EXPECT_EQ(ds->UpdateStatus(), UpdateStatus::Modified);
  ds->Append();
  ds->FieldByName("COD_EMPR").SetAsInteger(1);
  ds->FieldByName("COD_EMPL").SetAsFloat(77);
  ds->FieldByName("NRO_CONT").SetAsString("N1");
  ds->Post();
  EXPECT_EQ(ds->UpdateStatus(), UpdateStatus::Inserted);
  EXPECT_TRUE(ds->FieldByName("SUE_BASI").OldValue().IsNull());
  ds->SetRecNo(2);
  ds->Delete();
  // One edit, one insert and one delete make three changes; the record count is 3 + 1 - 1 = 3, as
  // the deleted row leaves the view but stays in the log.
  EXPECT_EQ(ds->ChangeCount(), 3);
  EXPECT_EQ(ds->RecordCount(), 3);

  server.RefuseRow = nullptr;
  // -1 sets no limit on refused rows, while 0 tolerates none.
  EXPECT_EQ(ds->ApplyUpdates(-1), 0);
  const Delta& delta = server.applies.back();
  ASSERT_EQ(delta.rows.size(), 3u);
  std::vector<UpdateKind> kinds;
  for (auto& r : delta.rows) kinds.push_back(r.kind);
  // The changes were made in the order modify, insert, delete, but the delta puts the delete first
  // and the insert last.
  EXPECT_EQ(kinds,
            (std::vector<UpdateKind>{UpdateKind::Delete, UpdateKind::Modify, UpdateKind::Insert}));
  const DeltaRow& mod = delta.rows[1];
  EXPECT_EQ(mod.oldValues[4].AsDouble(), 1000);
  EXPECT_EQ(mod.newValues[4].AsDouble(), 1500);
  // Index 4 is SUE_BASI, the edited field, and index 3 is COD_CARG, which was left alone.
  EXPECT_TRUE(mod.changed[4]);
  EXPECT_FALSE(mod.changed[3]);
  // Old values come from the client's copy, where the fixed-width contract number is padded with
  // blanks.
  EXPECT_EQ(delta.rows[0].oldValues[2].AsString(), "2           ");
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(server.TableOf("DtsPNmContr").rows.size(), 3u);
  ds->First();
  EXPECT_EQ(ds->UpdateStatus(), UpdateStatus::Unmodified);
  // An accepted apply makes the new value the baseline, so OldValue moves from 1000 to 1500.
  EXPECT_EQ(ds->FieldByName("SUE_BASI").OldValue().AsDouble(), 1500);
}

TEST(ClientDataSetApply, RefusedRowIsKnownAfterApplyThenReconciledAndCancelled) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  auto ds = OpenContracts(server);
  // A non-empty text refuses the row and becomes the error message; an empty one accepts it. The
  // contract number arrives padded, hence the TrimRight.
  server.RefuseRow = [](const std::string&, const DeltaRow& row, const Delta&) {
    return row.kind == UpdateKind::Modify && rtl::TrimRight(row.newValues[2].AsString()) == "2"
               ? std::string("El registro fue cambiado por otro usuario")
               : std::string();
  };
  for (int recNo : {1, 2, 3}) {
    ds->SetRecNo(recNo);
    ds->Edit();
    ds->FieldByName("COD_CARG").SetAsString("N" + std::to_string(recNo));
    ds->Post();
  }
  std::vector<std::string> log;
  // Runs before the reconcile handler, yet the refusals are already known. It moves the cursor to
  // the refused row, which still reports status 1, Modified, since nothing has been decided about
  // it yet.
  ds->AfterApplyUpdates = [&](TClientDataSet& d) {
    log.push_back("after refused=" + std::to_string(d.RefusedRows().size()));
    ds->SetRecNo(2);
    log.push_back(std::string("row 2 refused ") + (d.CurrentRowRefused() ? "yes" : "no"));
    log.push_back("status " + std::to_string(static_cast<int>(d.UpdateStatus())));
  };
  ds->OnReconcileError = [&](TClientDataSet& d, EReconcileError& e, UpdateKind kind,
                             ReconcileAction& action) {
    log.push_back("reconcile " + e.Message() + " on " +
                  rtl::TrimRight(d.FieldByName("NRO_CONT").AsString()) +
                  (kind == UpdateKind::Modify ? " modify" : " other"));
    action = ReconcileAction::Cancel;
  };
  EXPECT_EQ(ds->ApplyUpdates(-1), 1);
  std::vector<std::string> expected = {
      "after refused=1", "row 2 refused yes", "status 1",
      "reconcile El registro fue cambiado por otro usuario on 2 modify"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(ds->ChangeCount(), 0);
  ds->First();
  EXPECT_EQ(ds->FieldByName("COD_CARG").AsString(), "N1    ");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("COD_CARG").AsString(), "C02   ");  // cancelled
  ds->Next();
  EXPECT_EQ(ds->FieldByName("COD_CARG").AsString(), "N3    ");
  // Row 2 still has its original unpadded C02, while row 3 holds N3 padded by the client, which
  // shows that it was written from the delta.
  EXPECT_EQ(server.TableOf("DtsPNmContr").rows[1][3].AsString(), "C02");
  EXPECT_EQ(server.TableOf("DtsPNmContr").rows[2][3].AsString(), "N3    ");
}

TEST(ClientDataSetApply, ReconcileHandlerSeesCalculatedFieldsOfTheRefusedRow) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  server.RefuseRow = [](const std::string&, const DeltaRow& row, const Delta&) {
    return std::string(rtl::TrimRight(row.newValues[2].AsString()) != "1" ? "no" : "");
  };
  auto ds = OpenContracts(server, false);
  // Once a dataset has fields of its own, columns without one are left out, so the contract fields
  // are added along with LABEL.
  for (const FieldDef& d : testing::ContractFields()) ds->AddField(d.type, d.name, d.size);
  ds->AddField(FieldType::String, "LABEL", 20, FieldKind::Calculated);
  ds->OnCalcFields = [](TDataSet& d) {
    d.FieldByName("LABEL").SetAsString(rtl::TrimRight(d.FieldByName("NRO_CONT").AsString()) + "/" +
                                       rtl::TrimRight(d.FieldByName("COD_CARG").AsString()));
  };
  ds->Open();
  for (int recNo : {1, 2, 3}) {
    ds->SetRecNo(recNo);
    ds->Edit();
    ds->FieldByName("COD_CARG").SetAsString("N" + std::to_string(recNo));
    ds->Post();
  }
  // Standing on row 1 makes a stale value visible: a handler seeing 1/N1 would mean that LABEL was
  // not recalculated for the refused row.
  ds->First();
  ASSERT_EQ(ds->FieldByName("LABEL").AsString(), "1/N1");
  std::vector<std::string> seen;
  ds->OnReconcileError = [&](TClientDataSet& d, EReconcileError&, UpdateKind,
                             ReconcileAction& action) {
    seen.push_back(d.FieldByName("LABEL").AsString());
    action = ReconcileAction::Cancel;
  };
  EXPECT_EQ(ds->ApplyUpdates(-1), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"2/N2", "3/N3"}));
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(ds->FieldByName("LABEL").AsString(), "1/N1");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("LABEL").AsString(), "2/C02");  // cancelled
}

// Skip, Correct and Abort leave the change pending, Merge drops it from the log but keeps X, and
// Cancel and Refresh both return to C01.
TEST(ClientDataSetApply, ReconcileActionsDecideTheRowsFate) {
  struct Case {
    ReconcileAction action;
    int changesLeft;
    const char* value;  // of the refused row afterwards
  };
  std::vector<Case> cases = {
      {ReconcileAction::Skip, 1, "X     "},   {ReconcileAction::Correct, 1, "X     "},
      {ReconcileAction::Abort, 1, "X     "},  {ReconcileAction::Merge, 0, "X     "},
      {ReconcileAction::Cancel, 0, "C01   "}, {ReconcileAction::Refresh, 0, "C01   "}};
  for (auto& c : cases) {
    MemoryProviderServer server;
    FillContracts(server, 2);
    server.RefuseRow = [](const std::string&, const DeltaRow& row, const Delta&) {
      return std::string(row.kind == UpdateKind::Modify ? "no" : "");
    };
    auto ds = OpenContracts(server);
    ds->OnReconcileError = [&](TClientDataSet&, EReconcileError&, UpdateKind, ReconcileAction& a) {
      a = c.action;
    };
    ds->Edit();
    ds->FieldByName("COD_CARG").SetAsString("X");
    ds->Post();
    // The server refuses the same edit in each case; the action decides what the client keeps of
    // it.
    EXPECT_EQ(ds->ApplyUpdates(0), 1);
    EXPECT_EQ(ds->ChangeCount(), c.changesLeft) << static_cast<int>(c.action);
    ds->First();
    EXPECT_EQ(ds->FieldByName("COD_CARG").AsString(), c.value) << static_cast<int>(c.action);
  }
}

TEST(ClientDataSetApply, TooManyRefusalsStoreNothingAndKeepTheLog) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  server.RefuseRow = [](const std::string&, const DeltaRow& row, const Delta&) {
    return std::string(rtl::TrimRight(row.newValues[2].AsString()) == "1" ? "no" : "");
  };
  auto ds = OpenContracts(server);
  for (int recNo : {1, 2}) {
    ds->SetRecNo(recNo);
    ds->Edit();
    ds->FieldByName("SUE_BASI").SetAsFloat(1);
    ds->Post();
  }
  // Row 1 is refused and row 2 accepted; with a limit of 0 the single refusal undoes both, so the
  // server keeps 2000 in row 2.
  EXPECT_EQ(ds->ApplyUpdates(0), 1);
  EXPECT_EQ(ds->ChangeCount(), 2);  // skipped by default, the accepted row was not stored
  EXPECT_EQ(server.TableOf("DtsPNmContr").rows[1][4].AsDouble(), 2000);
}

TEST(ClientDataSetApply, AutoApplyAfterEachPostMergesServerValues) {
  MemoryProviderServer server;
  FillContracts(server, 1);
  // Index 1 is COD_EMPL: the server answers an insert with 4242 in place of the 0 the client sent,
  // and the merge must carry it into the record.
  server.ServerValues = [](const std::string&, const DeltaRow& row, const Delta&) {
    std::vector<ServerValue> values;
    if (row.kind == UpdateKind::Insert) values.push_back({1, rtl::Variant(4242.0)});
    return values;
  };
  auto ds = OpenContracts(server);
  ds->SetAutoApply(true);
  std::vector<std::string> log;
  ds->AfterPost = [&](TDataSet&) { log.push_back("AfterPost"); };
  ds->AfterApplyUpdates = [&](TClientDataSet& d) {
    log.push_back("AfterApply status " + std::to_string(static_cast<int>(d.UpdateStatus())));
  };
  ds->Append();
  ds->FieldByName("COD_EMPR").SetAsInteger(1);
  ds->FieldByName("COD_EMPL").SetAsFloat(0);
  ds->FieldByName("NRO_CONT").SetAsString("N");
  ds->Post();
  // AfterPost runs before the apply. In AfterApplyUpdates the row still has status 2, Inserted,
  // because the change leaves the log after the handler has run.
  EXPECT_EQ(log, (std::vector<std::string>{"AfterPost", "AfterApply status 2"}));
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(ds->FieldByName("COD_EMPL").AsFloat(), 4242.0);
  // Deletes are applied at once too: the server had 1 row, gained one with the insert and is back
  // to 1.
  ds->Delete();
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(server.TableOf("DtsPNmContr").rows.size(), 1u);
}

// With auto-apply the caller of Post never gets the refused count that ApplyUpdates returns, so
// without a handler Post itself has to raise the server's message.
TEST(ClientDataSetApply, AutoApplyWithoutReconcileHandlerRaisesTheRefusal) {
  MemoryProviderServer server;
  FillContracts(server, 1);
  server.RefuseRow = [](const std::string&, const DeltaRow&, const Delta&) {
    return std::string("Campo requerido");
  };
  auto ds = OpenContracts(server);
  ds->SetAutoApply(true);
  ds->Edit();
  ds->FieldByName("COD_CARG").SetAsString("X");
  try {
    ds->Post();
    FAIL() << "the refused row passed for stored";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Campo requerido");
  }
  EXPECT_EQ(ds->ChangeCount(), 1);  // still in the log, for the caller to cancel
  EXPECT_EQ(ds->LastRefusal(), "Campo requerido");
  // With a handler the handler decides, and the post does not fail.
  ds->CancelUpdates();
  // Cancel takes the change out of the log, which is why the count ends at 0 this time.
  ds->OnReconcileError = [](TClientDataSet&, EReconcileError&, UpdateKind, ReconcileAction& a) {
    a = ReconcileAction::Cancel;
  };
  ds->Edit();
  ds->FieldByName("COD_CARG").SetAsString("Y");
  EXPECT_NO_THROW(ds->Post());
  EXPECT_EQ(ds->ChangeCount(), 0);
}

TEST(ClientDataSetApply, ErrorInAfterApplySkipsReconcileButKeepsStoredRowsStored) {
  MemoryProviderServer server;
  FillContracts(server, 2);
  auto ds = OpenContracts(server);
  ds->Edit();
  ds->FieldByName("SUE_BASI").SetAsFloat(9);
  ds->Post();
  bool reconciled = false;
  // The handler runs when the server has already stored the rows. Its exception reaches the
  // caller, but the accepted change must still leave the log, or a second apply would send it
  // again.
  ds->AfterApplyUpdates = [](TClientDataSet&) { throw rtl::Exception("paso fallido"); };
  ds->OnReconcileError = [&](TClientDataSet&, EReconcileError&, UpdateKind, ReconcileAction&) {
    reconciled = true;
  };
  EXPECT_THROW(ds->ApplyUpdates(-1), rtl::Exception);
  EXPECT_FALSE(reconciled);
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(server.applies.size(), 1u);
}

TEST(ClientDataSetLog, CancelUpdatesRestoresEveryRow) {
  MemoryProviderServer server;
  FillContracts(server, 3);
  auto ds = OpenContracts(server);
  ds->Edit();
  ds->FieldByName("COD_CARG").SetAsString("Z");
  ds->Post();
  ds->Last();
  ds->Delete();
  ds->Append();
  ds->FieldByName("COD_EMPR").SetAsInteger(1);
  ds->FieldByName("COD_EMPL").SetAsFloat(9);
  ds->FieldByName("NRO_CONT").SetAsString("new");
  ds->Post();
  EXPECT_EQ(ds->ChangeCount(), 3);
  ds->CancelUpdates();
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(ds->RecordCount(), 3);
  std::vector<std::string> contracts;
  for (ds->First(); !ds->Eof(); ds->Next())
    contracts.push_back(rtl::TrimRight(ds->FieldByName("NRO_CONT").AsString()) +
                        rtl::TrimRight(ds->FieldByName("COD_CARG").AsString()));
  // The deleted contract 3 returns to its old place, the appended one is gone, and contract 1 has
  // C01 back in place of Z.
  EXPECT_EQ(contracts, (std::vector<std::string>{"1C01", "2C02", "3C01"}));
}

TEST(ClientDataSetMemory, CreateEmptyAndLogChangesOff) {
  TClientDataSet cds("CdsEmpCarg");
  EXPECT_THROW(cds.CreateDataSet(), rtl::EDatabaseError);
  cds.FieldDefs().push_back({"COD_EMPL", FieldType::Float});
  cds.FieldDefs().push_back({"NRO_CONT", FieldType::String, 20});
  cds.CreateDataSet();
  // With logging off the three appended rows never enter the change log; they would otherwise
  // count as three pending inserts.
  cds.SetLogChanges(false);
  for (int i = 0; i < 3; ++i) {
    cds.Append();
    cds.FieldByName("COD_EMPL").SetAsFloat(i);
    cds.FieldByName("NRO_CONT").SetAsString("c" + std::to_string(i));
    cds.Post();
  }
  EXPECT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(cds.ChangeCount(), 0);
  // The first option ignores case, so C1 finds the c1 of the second record, whose COD_EMPL is 1.
  EXPECT_TRUE(cds.Locate("NRO_CONT", "C1", {true, false}));
  EXPECT_EQ(cds.FieldByName("COD_EMPL").AsInteger(), 1);
  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_EQ(cds.FieldCount(), 2);
}

}  // namespace
}  // namespace data
