#pragma once
// A dataset: fields, a cursor over rows kept in a compact store, the edit states and their
// events, navigation, search, bookmarks, client-side filters and the links to data sources.
//
// Event order (each Before event may raise to stop the operation, leaving the state unchanged):
//   Open:   BeforeOpen, open, AfterOpen, AfterScroll (when there is a row)
//   Insert: BeforeInsert, BeforeScroll, (insert state), OnNewRecord, data change, AfterInsert,
//           AfterScroll
//   Edit:   BeforeEdit, (edit state), data change, AfterEdit
//   Post:   BeforePost, store, (browse state), data change, AfterPost
//   Cancel: BeforeCancel, (browse state), data change, AfterCancel
//   Delete: BeforeDelete, BeforeScroll, delete, (browse state), data change, AfterDelete,
//           AfterScroll
//   Moves:  (a pending edit is posted first) BeforeScroll, move, data change, AfterScroll
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/field.h"
#include "data/provider.h"
#include "rtl/text_index.h"
#include "rtl/variant.h"

namespace data {

class TDataSource;
class RowStore;
class FilterExpr;

// Field names ignore ASCII letter case: the hash and the comparison of the index by name.
struct FieldNameHash {
  size_t operator()(std::string_view name) const;
};
struct FieldNameEqual {
  bool operator()(std::string_view a, std::string_view b) const;
};

enum class DataSetState { Inactive, Browse, Edit, Insert, Calc, Filter };

// What a data source tells its links.
enum class DataEvent {
  FieldChange,      // a field of the current record changed (the field is given)
  RecordChange,     // the current record changed as a whole (edit began, cancel)
  DataSetChange,    // the rows changed (open, post, delete, enable controls)
  DataSetScroll,    // the cursor moved
  LayoutChange,     // the fields changed
  UpdateRecord,     // controls must write their pending values into their fields
  UpdateState,      // the state changed
  CheckBrowseMode,  // the dataset is about to leave edit or insert state
  FocusControl,     // a field asks its control to take the focus (the field is given)
};

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // texts match when they start with the key
};

// A position that survives moves, inserts and deletes of other rows.
struct TBookmark {
  int64_t id = -1;
  bool IsEmpty() const { return id < 0; }
  bool operator==(const TBookmark&) const = default;
};

using DataSetNotifyEvent = std::function<void(TDataSet&)>;
using FilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

class TDataSet {
 public:
  explicit TDataSet(std::string name = {});
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;
  virtual ~TDataSet();

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Fields. Persistent fields are declared before Open; when none is declared, Open makes one
  // data field per column of the result (and Close removes them again). A reopen whose result has
  // the same columns (names, types, sizes, flags) takes back the same field objects, with every
  // property as a new field has it.
  TField& AddField(FieldType type, const std::string& fieldName, int size = 0,
                   FieldKind kind = FieldKind::Data);
  TField& AddCalcField(FieldType type, const std::string& fieldName, int size = 0) {
    return AddField(type, fieldName, size, FieldKind::Calculated);
  }
  TField& AddLookupField(FieldType type, const std::string& fieldName, int size,
                         TDataSet& lookupDataSet, const std::string& keyFields,
                         const std::string& lookupKeyFields, const std::string& resultField);
  void RemoveField(TField& field);  // only while inactive
  void ClearFields();               // only while inactive
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) const;
  TField& FieldByName(std::string_view name) const;  // raises EDatabaseError "Field 'X' not found"
  TField* FindField(std::string_view name) const;    // ignores letter case
  std::vector<TField*> FieldList() const;
  // Changes whenever the list of fields does (a field added or removed, default fields made or
  // dropped) and never comes back to a value another list of any dataset had, except that a
  // reopen which takes back the same default fields (see Close) gives back their value. What
  // keeps a field found by name may keep it while this stays the same.
  uint64_t FieldsVersion() const { return fieldsVersion_; }

  // Definitions of the stored columns, for datasets made in memory (see TClientDataSet) and as
  // they came from the provider after Open.
  std::vector<FieldDef>& FieldDefs() { return fieldDefs_; }
  const std::vector<FieldDef>& FieldDefs() const { return fieldDefs_; }

  // State.
  DataSetState State() const { return state_; }
  // Changes with every change of state (the calculation's and the filter's passing states aside).
  uint64_t StateChanges() const { return stateChanges_; }
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool active);
  void Open();
  void Close();
  bool Modified() const { return modified_; }
  bool CanModify() const { return !readOnly_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Navigation. RecNo counts from 1; 0 when there is no row.
  void First();
  void Next();
  void Prior();
  void Last();
  int MoveBy(int distance);  // the distance moved
  int RecNo() const;
  void SetRecNo(int recNo);
  int RecordCount() const;
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const;

  // Editing.
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();  // posts a modified row (a row not modified is cancelled)
  void UpdateRecord();     // asks the controls to write their pending values
  void Refresh() {}        // rows are held whole; nothing to re-read

  // Search. keyFields: names separated by ';'; keyValues: one value, or an array with one value a
  // field.
  bool Locate(const std::string& keyFields, const rtl::Variant& keyValues,
              LocateOptions options = {});
  rtl::Variant Lookup(const std::string& keyFields, const rtl::Variant& keyValues,
                      const std::string& resultFields);

  // Bookmarks.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);  // raises EDatabaseError when the row is gone
  bool BookmarkValid(const TBookmark& bookmark) const;
  void FreeBookmark(TBookmark&) {}

  // Controls.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // Client-side filter: simple conditions "FIELD op value" (op: = <> < > <= >=; value: a number
  // or a quoted text), joined by AND / OR; field names ignore letter case. OnFilterRecord runs too
  // when Filtered is on.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);

  bool AutoCalcFields() const { return autoCalcFields_; }
  void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }

  // Events.
  DataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  DataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  DataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  DataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  DataSetNotifyEvent OnNewRecord, OnCalcFields;
  FilterRecordEvent OnFilterRecord;

  // The update status of the current row in the change log.
  UpdateStatus RecordUpdateStatus() const;

  // Data sources register themselves here.
  void AttachDataSource(TDataSource* source);
  void DetachDataSource(TDataSource* source);
  // Tells every data source (and through them their links).
  void DataEventToSources(DataEvent event, TField* field = nullptr);

 protected:
  // Fills the store on Open: the default reads nothing (an in-memory dataset keeps its rows).
  virtual void InternalOpen();
  virtual void InternalClose();
  // Called after AfterPost and after AfterDelete (automatic apply).
  virtual void AfterChangeStored() {}
  // Whether Open keeps the rows already held (in-memory datasets).
  bool keepRowsOnOpen_ = false;
  bool logChanges_ = true;

  // For subclasses: the store and the sink that fills it from a provider.
  RowStore& Store() { return *store_; }
  const RowStore& Store() const { return *store_; }
  // The sink of a fetch: the one a fetch gave back with KeepSink, or a new one.
  std::unique_ptr<RowSink> MakeSink();
  // Keeps a sink MakeSink gave, after its fetch ended, for the next fetch.
  void KeepSink(std::unique_ptr<RowSink> sink);
  // Builds the store's layout from the data fields (after fields exist) and empties the store;
  // true when the layout it had was already that one (and was kept).
  bool BindFieldsToStore();
  // Creates default fields from definitions when no persistent field is declared.
  void CreateFieldsFromDefs(const std::vector<FieldDef>& defs);
  // After a failed open or load: drops the default fields it made (persistent ones stay).
  void DropDefaultFields();
  // Rebuilds the view after rows of the store changed behind the cursor; keeps the cursor on the
  // bookmarked row when it still exists.
  void Resync(const TBookmark& keep);
  void ResetCursor();
  int64_t CurrentRecordId() const;
  int CurrentRecordIndex() const;  // index in the store, -1 when none
  void SetCurrentByRecordIndex(int index);
  int CursorPosition() const { return cursor_; }
  void SetCursorPosition(int position) {
    cursor_ = position;
    calcValid_ = false;
  }

 private:
  friend class TField;
  friend class StoreSink;

  // Field access for TField. PlaceOf: where the field's value is now (a value, or a stored row's
  // column, or none: null), computing the calculated values first when they are due.
  struct FieldPlace {
    const rtl::Variant* value = nullptr;
    int record = -1;
  };
  FieldPlace PlaceOf(const TField& field) const;
  rtl::Variant ReadField(const TField& field) const;
  bool FieldIsNull(const TField& field) const;
  void WriteField(TField& field, const rtl::Variant& value);
  rtl::Variant ReadOldValue(const TField& field) const;

  void CheckActive() const;
  void CheckInactive() const;
  void SetState(DataSetState state);
  void BeginInsertAppend(bool append);
  void DoMove(int target, bool runEvents = true);
  void AfterMoveEvents();
  void EnsureCalc() const;
  void ComputeCalc() const;
  void ComputeLookups() const;
  void ClearCalcBuffer() const;
  void RebuildView();
  bool RecordPasses(int recordIndex);
  // The fields named in a ';'-separated list, each of them stored (Locate and Lookup search them).
  std::vector<TField*> StoredKeyFields(const std::string& keyFields);
  bool MatchesAt(int recordIndex, const std::vector<TField*>& fields,
                 const std::vector<rtl::Variant>& values, LocateOptions options) const;
  rtl::Variant StoredValue(int recordIndex, const TField& field) const;
  int ViewCount() const;
  int ViewRecord(int position) const;
  void Notify(DataEvent event, TField* field = nullptr);
  void CheckRequired();

  std::string name_;
  int tag_ = 0;
  std::vector<std::unique_ptr<TField>> fields_;
  // The fields by their names (the keys are the fields' own names), built at the first lookup and
  // kept while fields are added; dropped when one goes.
  // Open addressing in one array: a name's hash and its field side by side, so that a search
  // reads one slot (or a few) and the field's name.
  using FieldIndex = rtl::TextIndex<TField, &TField::FieldName>;
  mutable FieldIndex fieldIndex_;
  mutable bool fieldIndexLive_ = false;
  // The lookup fields in the order of the fields, for the list of fields of lookupsVersion_.
  mutable std::vector<TField*> lookupFields_;
  mutable uint64_t lookupsVersion_ = 0;
  void IndexField(TField* field) const;
  void DropFieldIndex();
  void FieldsChanged();
  // The default fields of the last open, kept by Close with their index and version for the next
  // open whose columns are those they were made from (defaultDefs_); dropped when fields are
  // declared or the columns differ.
  std::vector<std::unique_ptr<TField>> retiredFields_;
  FieldIndex retiredIndex_;
  bool retiredIndexLive_ = false;
  uint64_t retiredVersion_ = 0;
  std::vector<FieldDef> defaultDefs_;
  void DropRetiredFields();
  bool TakeBackRetiredFields(const std::vector<FieldDef>& defs);
  // The store's layout was last made or kept for the data fields of this version, and the last
  // take-back gave back fields none of which had changed (the layout need not be checked again).
  uint64_t boundVersion_ = 0;
  bool tookBackUntouched_ = false;
  uint64_t fieldsVersion_;
  // How a provider's result goes into the store, kept from the last fetch (see StoreSink).
  struct FillCache;
  std::unique_ptr<FillCache> fill_;
  std::unique_ptr<RowSink> keptSink_;  // a StoreSink of this dataset, between fetches
  std::vector<FieldDef> fieldDefs_;
  std::unique_ptr<RowStore> store_;
  std::vector<TDataSource*> sources_;

  DataSetState state_ = DataSetState::Inactive;
  uint64_t stateChanges_ = 0;
  bool readOnly_ = false;
  bool modified_ = false;
  bool autoCalcFields_ = true;
  bool bof_ = true;
  bool eof_ = true;
  int cursor_ = -1;  // position in the view; -1 when there is no row
  // Edit and insert: the record being changed (data columns) and where an insert goes.
  std::vector<rtl::Variant> buffer_;
  int insertPosition_ = -1;  // position in the view of the record being inserted

  // Calculated values of the current record.
  mutable std::vector<rtl::Variant> calc_;
  mutable bool calcValid_ = false;
  mutable bool inCalc_ = false;
  mutable DataSetState stateBeforeCalc_ = DataSetState::Inactive;

  // OnValidate: the field being validated and its proposed value.
  const TField* validating_ = nullptr;
  rtl::Variant proposed_;

  // Filter: the row being tested, in Filter state.
  int filterRecord_ = -1;
  std::string filter_;
  bool filtered_ = false;
  std::unique_ptr<FilterExpr> filterExpr_;
  bool useView_ = false;
  std::vector<uint32_t> view_;

  int disableCount_ = 0;
  bool pendingChange_ = false;
  bool defaultFields_ = false;
};

}  // namespace data
