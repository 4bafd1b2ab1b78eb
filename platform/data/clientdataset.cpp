/*
 * Fetches rows from a provider, keeps local changes in a log and sends them back as one delta.
 * ApplyUpdates builds the delta from the store, lets the server apply it, asks the reconcile
 * handler about refused rows and then has Merge turn accepted rows into unmodified ones. Record
 * ids tie delta rows, server results and stored records together through all these steps. RevertId
 * undoes a single change and serves the reconcile step, RevertRecord and CancelUpdates. A dataset
 * made in memory skips the fetch but uses the same store and log.
 */
#include "data/clientdataset.h"

#include <algorithm>

#include "data/restore.h"
#include "data/row_store.h"
#include "rtl/exceptions.h"

namespace data {

namespace {

constexpr uint8_t kUnmodified = static_cast<uint8_t>(UpdateStatus::Unmodified);
constexpr uint8_t kModified = static_cast<uint8_t>(UpdateStatus::Modified);
constexpr uint8_t kInserted = static_cast<uint8_t>(UpdateStatus::Inserted);

std::vector<rtl::Variant> Decode(const RowLayout& layout, const PackedRow& row) {
  std::vector<rtl::Variant> values(layout.ColumnCount());
  for (int c = 0; c < layout.ColumnCount(); ++c) values[c] = layout.Get(row, c);
  return values;
}

}  // namespace

TClientDataSet::TClientDataSet(std::string name) : TDataSet(std::move(name)) {}
TClientDataSet::~TClientDataSet() = default;

// Parsing here keeps the parameters in step with the text, so set their values after the text. A
// dataset already open keeps its rows until it is opened again.
void TClientDataSet::SetCommandText(std::string text) {
  commandText_ = std::move(text);
  params_.ParseSQL(commandText_);
}

void TClientDataSet::SetLogChanges(bool on) { logChanges_ = on; }

void TClientDataSet::InternalOpen() {
  if (inMemory_) return;  // CreateDataSet or a data packet filled the store
  if (!remoteServer_ || providerName_.empty()) {
    throw rtl::EDatabaseError(Name() + ": Missing data provider or data packet");
  }
  auto sink = MakeSink();
  params_.CopyTo(fetchParams_);
  remoteServer_->Fetch(providerName_, commandText_, fetchParams_, *sink);
  sink->End();
  // Reached only when Fetch and End have both returned; if either throws, the partly filled sink
  // is dropped.
  KeepSink(std::move(sink));
}

void TClientDataSet::InternalClose() {
  TDataSet::InternalClose();
  // The next Open goes to the provider again, unless the store is filled in memory once more.
  inMemory_ = false;
}

void TClientDataSet::CreateDataSet() {
  CheckInactiveForCreate();
  if (FieldCount() == 0 && FieldDefs().empty()) {
    throw rtl::EDatabaseError(Name() + ": Field definitions missing");
  }
  CreateFieldsFromDefs(FieldDefs());
  BindFieldsToStore();
  // Set before Open so that InternalOpen returns without asking for a provider, and after the
  // closing above, which would have cleared it.
  inMemory_ = true;
  try {
    Open();
  } catch (...) {
    inMemory_ = false;
    throw;
  }
}

void TClientDataSet::CheckInactiveForCreate() {
  if (Active()) Close();
}

void TClientDataSet::EmptyDataSet() {
  if (!Active())
    throw rtl::EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
  // An edit in progress is dropped first, because its row is about to disappear.
  Cancel();
  Store().Clear();
  Resync({});
  DataEventToSources(DataEvent::DataSetChange);
}

// ---------------------------------------------------------------------------------------------
// Change log

int TClientDataSet::ChangeCount() const {
  if (!Active()) return 0;
  // Deleted rows are no longer among the store's records, so they are counted apart: two
  // deletions, one edit and one insert give 4.
  int n = static_cast<int>(Store().Deleted().size());
  for (int i = 0; i < Store().Count(); ++i) {
    if (Store().At(i).status != kUnmodified) ++n;
  }
  return n;
}

void TClientDataSet::AfterChangeStored() {
  // applying_ is true while the update handlers run, so a post made inside one of them does not
  // start a second apply.
  if (!autoApply_ || applying_ || ChangeCount() == 0) return;
  // Without a reconcile handler nobody would hear of a refused row: the post fails with the
  // server's reason and the row stays in the log.
  if (ApplyUpdates(0) > 0 && !OnReconcileError) throw rtl::EDatabaseError(lastRefusal_);
}

// Answers only while an apply is in progress, for its handlers: ApplyUpdates empties refused_
// before it ends.
bool TClientDataSet::IsRefused(const TBookmark& bookmark) const {
  if (bookmark.IsEmpty()) return false;
  return std::any_of(refused_.begin(), refused_.end(),
                     [&](const RefusedRow& r) { return r.id == bookmark.id; });
}

int TClientDataSet::ApplyUpdates(int maxErrors) {
  if (!Active())
    throw rtl::EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
  // Settles a pending edit before the log is read, so it can travel in this delta. That post may
  // itself apply the changes when autoApply_ is on, hence the count is taken afterwards.
  CheckBrowseMode();
  if (ChangeCount() == 0) return 0;
  if (!remoteServer_ || providerName_.empty()) {
    throw rtl::EDatabaseError(Name() + ": Missing data provider or data packet");
  }
  Restore<bool> applying(applying_, true);
  RowStore& store = Store();
  const RowLayout& layout = store.Layout();
  Delta delta;
  delta.table = DeltaTable();
  for (int f = 0; f < FieldCount(); ++f) {
    TField& field = Fields(f);
    // Only data fields travel. The server answers with column numbers that Merge uses both in the
    // decoded row and in delta.fields, so these fields must keep the order of the layout's
    // columns.
    if (field.Kind() != FieldKind::Data) continue;
    delta.fields.push_back(FieldDef{field.FieldName(), field.DataType(), field.Size(),
                                    field.Required(), field.IsKey()});
  }
  // Deletions come first in the delta, ahead of inserts that may reuse their keys.
  for (const DeletedRecord& d : store.Deleted()) {
    DeltaRow row;
    row.id = static_cast<int>(d.id);
    row.kind = UpdateKind::Delete;
    row.oldValues = Decode(layout, d.original);
    delta.rows.push_back(std::move(row));
  }
  for (int i = 0; i < store.Count(); ++i) {
    const StoredRecord& rec = store.At(i);
    if (rec.status == kUnmodified) continue;
    DeltaRow row;
    row.id = static_cast<int>(rec.id);
    row.newValues = Decode(layout, rec.row);
    if (rec.status == kInserted) {
      row.kind = UpdateKind::Insert;
      row.changed.assign(row.newValues.size(), true);
    } else {
      row.kind = UpdateKind::Modify;
      // A modified record must have its original in the store; at() throws if it is absent.
      row.oldValues = Decode(layout, store.Originals().at(rec.id));
      row.changed.resize(row.newValues.size());
      for (size_t c = 0; c < row.newValues.size(); ++c) {
        const rtl::Variant& a = row.oldValues[c];
        const rtl::Variant& b = row.newValues[c];
        // Null and empty count as the same. Null to 5 is a change, as is 5 to null; null to empty
        // and 5 to 5 are not.
        row.changed[c] =
            a.IsNullOrEmpty() != b.IsNullOrEmpty() || (!a.IsNullOrEmpty() && !(a == b));
      }
    }
    delta.rows.push_back(std::move(row));
  }
  if (BeforeApplyUpdates) BeforeApplyUpdates(*this);
  ApplyResult result = remoteServer_->Apply(providerName_, delta, maxErrors);
  // Filled before the handlers run so they can call IsRefused. lastRefusal_ is kept beyond the
  // clearing of refused_ because AfterChangeStored raises it after ApplyUpdates has returned.
  refused_ = result.refused;
  lastRefusal_ = refused_.empty() ? std::string() : refused_.front().message;
  // Counts the rows the server refused, including those the reconcile handler later merges or
  // cancels.
  int refusedCount = static_cast<int>(result.refused.size());
  try {
    if (AfterApplyUpdates) AfterApplyUpdates(*this);
  } catch (...) {
    // What the server stored is kept as stored; the refused rows stay in the log unreconciled.
    std::vector<uint32_t> refusedIds;
    for (const RefusedRow& r : result.refused) refusedIds.push_back(static_cast<uint32_t>(r.id));
    Merge(result, delta, refusedIds);
    refused_.clear();
    throw;
  }
  std::vector<uint32_t> keep;
  try {
    keep = Reconcile(result);
  } catch (...) {
    refused_.clear();
    throw;
  }
  Merge(result, delta, keep);
  refused_.clear();
  return refusedCount;
}

std::vector<uint32_t> TClientDataSet::Reconcile(const ApplyResult& result) {
  // Returns the ids that stay in the log (or were reverted): everything refused, unless merged.
  std::vector<uint32_t> notMerged;
  for (const RefusedRow& r : result.refused) notMerged.push_back(static_cast<uint32_t>(r.id));
  RowStore& store = Store();
  bool aborted = false;
  for (const RefusedRow& r : result.refused) {
    if (aborted) break;
    // Skip is the answer when there is no handler, so each refused row then stays in the log.
    ReconcileAction action = ReconcileAction::Skip;
    if (OnReconcileError) {
      EReconcileError error(r.message, r.errorCode);
      // The handler sees the refused row as the current one (deleted rows cannot be shown).
      int saved = CursorPosition();
      int index = store.IndexOfId(static_cast<uint32_t>(r.id));
      if (index >= 0) SetCurrentByRecordIndex(index);
      try {
        OnReconcileError(*this, error, r.kind, action);
      } catch (...) {
        SetCursorPosition(saved);
        throw;
      }
      SetCursorPosition(saved);
    }
    switch (action) {
      case ReconcileAction::Skip:
      case ReconcileAction::Correct:
        break;
      case ReconcileAction::Abort:
        // The remaining refused rows are not asked about; their ids are already in notMerged, so
        // they stay in the log.
        aborted = true;
        break;
      case ReconcileAction::Merge:
        notMerged.erase(
            std::remove(notMerged.begin(), notMerged.end(), static_cast<uint32_t>(r.id)),
            notMerged.end());
        break;
      // Both actions put back the locally kept original. The id stays in notMerged because
      // RevertId has already settled the row and Merge must pass over it.
      case ReconcileAction::Cancel:
      case ReconcileAction::Refresh:
        RevertId(static_cast<uint32_t>(r.id));
        break;
    }
  }
  return notMerged;
}

void TClientDataSet::Merge(const ApplyResult& result, const Delta& delta,
                           const std::vector<uint32_t>& notMerged) {
  RowStore& store = Store();
  const RowLayout& layout = store.Layout();
  TBookmark current = GetBookmark();
  auto refused = [&](uint32_t id) {
    if (std::find(notMerged.begin(), notMerged.end(), id) != notMerged.end()) return true;
    return false;
  };
  // Separates rows refused by the server from rows merely held back. If one of three rows is
  // refused and the server stores nothing, the other two stay in the log, while the refused one is
  // merged only when the handler chose Merge.
  auto wasRefused = [&](uint32_t id) {
    return std::any_of(result.refused.begin(), result.refused.end(),
                       [&](const RefusedRow& r) { return static_cast<uint32_t>(r.id) == id; });
  };
  for (const DeltaRow& row : delta.rows) {
    uint32_t id = static_cast<uint32_t>(row.id);
    if (refused(id)) continue;
    // Rows the server did not store (too many refusals) stay in the log, unless merged by the
    // reconcile handler.
    if (!result.stored && !wasRefused(id)) continue;
    // The record has already left the store, so accepting a deletion only means forgetting its log
    // entry.
    if (row.kind == UpdateKind::Delete) {
      auto& deleted = store.Deleted();
      deleted.erase(std::remove_if(deleted.begin(), deleted.end(),
                                   [&](const DeletedRecord& d) { return d.id == id; }),
                    deleted.end());
      continue;
    }
    int index = store.IndexOfId(id);
    if (index < 0) continue;
    StoredRecord& rec = store.At(index);
    // Values set by the server, such as a generated number, are written over the sent ones before
    // the row is encoded again.
    for (const AppliedRow& applied : result.applied) {
      if (static_cast<uint32_t>(applied.id) != id || applied.values.empty()) continue;
      std::vector<rtl::Variant> values = Decode(layout, rec.row);
      for (const ServerValue& sv : applied.values) {
        if (sv.column < 0 || sv.column >= static_cast<int>(values.size())) continue;
        values[sv.column] = sv.value;
        // Typed as the column is (a number given to a row sent with 0, a stamp).
        for (int f = 0; f < FieldCount(); ++f) {
          TField& field = Fields(f);
          if (field.Kind() == FieldKind::Data &&
              field.FieldName() == delta.fields[sv.column].name) {
            values[sv.column] = field.Coerce(sv.value);
          }
        }
      }
      rec.row = layout.Encode(values);
    }
    // Status and original go together: the present row becomes the one that later edits are
    // compared with.
    rec.status = kUnmodified;
    store.Originals().erase(id);
  }
  Resync(current);
  DataEventToSources(DataEvent::DataSetChange);
}

// Removes an inserted row, restores the original of a modified one, or puts a deleted one back at
// its old index. It neither moves the cursor nor tells the data sources; its callers take care of
// that.
void TClientDataSet::RevertId(uint32_t id) {
  RowStore& store = Store();
  int index = store.IndexOfId(id);
  if (index >= 0) {
    StoredRecord& rec = store.At(index);
    if (rec.status == kInserted) {
      store.RemoveAt(index);
    } else if (rec.status == kModified) {
      auto it = store.Originals().find(id);
      if (it != store.Originals().end()) {
        rec.row = std::move(it->second);
        store.Originals().erase(it);
      }
      rec.status = kUnmodified;
    }
    return;
  }
  auto& deleted = store.Deleted();
  for (auto it = deleted.begin(); it != deleted.end(); ++it) {
    if (it->id != id) continue;
    StoredRecord rec;
    rec.row = std::move(it->original);
    rec.id = it->id;
    rec.status = kUnmodified;
    // Copied out before the erase, which makes the iterator invalid.
    int at = it->index;
    deleted.erase(it);
    store.InsertAt(at, std::move(rec));
    return;
  }
}

void TClientDataSet::RevertRecord() {
  if (!Active()) return;
  Cancel();
  int64_t id = CurrentRecordId();
  // A negative id means there is no current record to revert.
  if (id < 0) return;
  TBookmark keep{id};
  RevertId(static_cast<uint32_t>(id));
  Resync(keep);
  DataEventToSources(DataEvent::DataSetChange);
}

void TClientDataSet::CancelUpdates() {
  if (!Active()) return;
  Cancel();
  TBookmark keep = GetBookmark();
  RowStore& store = Store();
  // The ids are gathered first because reverting an insert removes its record and shifts those
  // after it. With two inserted rows at 0 and 1, undoing the first moves the second to 0, where a
  // loop by index would miss it.
  std::vector<uint32_t> ids;
  for (int i = 0; i < store.Count(); ++i) {
    if (store.At(i).status != kUnmodified) ids.push_back(store.At(i).id);
  }
  for (uint32_t id : ids) RevertId(id);
  // Deleted rows go back in the reverse order of their deletion, each to where it stood.
  while (!store.Deleted().empty()) RevertId(store.Deleted().back().id);
  Resync(keep);
  DataEventToSources(DataEvent::DataSetChange);
}

// Accepts the changes locally without sending them: the present rows become the unmodified state,
// ChangeCount returns 0 and CancelUpdates can no longer undo them.
void TClientDataSet::MergeChangeLog() {
  if (!Active()) return;
  RowStore& store = Store();
  for (int i = 0; i < store.Count(); ++i) store.At(i).status = kUnmodified;
  store.Originals().clear();
  store.Deleted().clear();
}

}  // namespace data
