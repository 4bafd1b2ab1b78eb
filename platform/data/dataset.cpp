/*
 * Holds a dataset's rows in a packed store and gives access to them through named fields, a cursor
 * and an edit buffer. Opening makes or takes back the fields, binds them to store columns and
 * builds the view, the rows that pass the filter; the cursor is a position in that view. Edit
 * copies the current row into the buffer, field writes go there, and Post packs it back, keeping
 * the original when changes are logged. Reads choose between buffer, store and calculated values
 * by the state, so state, cursor and calculated values must change together. Data sources learn of
 * it through Notify.
 */
#include "data/dataset.h"

#include <algorithm>
#include <atomic>

#include "data/datasource.h"
#include "data/filter.h"
#include "data/restore.h"
#include "data/row_store.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {

namespace {

// Calls visit with each name of a list separated by ';', without the blanks and control
// characters around it (as rtl::Trim takes them off); empty names are left out.
template <class Visit>
void ForEachName(std::string_view names, Visit&& visit) {
  size_t from = 0;
  while (true) {
    // For " ID ;;Name" the visitor gets "ID" and then "Name". The views point into the caller's
    // text, so a visitor that keeps a name must copy it.
    const size_t end = names.find(';', from);
    std::string_view name = names.substr(from, end == std::string_view::npos ? end : end - from);
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= 0x20) name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20) name.remove_suffix(1);
    if (!name.empty()) visit(name);
    if (end == std::string_view::npos) return;
    from = end + 1;
  }
}

// Calling an empty std::function throws, so events without a handler are skipped here.
void Fire(const DataSetNotifyEvent& event, TDataSet& ds) {
  if (event) event(ds);
}

}  // namespace

namespace {

// Names are compared exactly, unlike in FindField: a column whose name changes only in case counts
// as a different one.
bool SameColumn(const FieldDef& a, const FieldDef& b) {
  return a.type == b.type && a.size == b.size && a.required == b.required && a.key == b.key &&
         a.name == b.name;
}

// Order and number count as well; with four iterators std::equal returns false for lists of
// different length.
bool SameColumns(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameColumn);
}

// Every list of fields of every dataset gets a version no other list had.
uint64_t NewFieldsVersion() {
  static std::atomic<uint64_t> last{0};
  // Only uniqueness is needed, no ordering with other memory, so relaxed is enough. The first
  // version is 1, which leaves 0 free to mean a list that never was.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// The columns of the last fetch matched to the store's columns, kept while the fields, the
// store's layout and the result's columns stay the same.
struct TDataSet::FillCache {
  uint64_t fieldsVersion = 0;
  std::vector<FieldDef> columns;  // the result's columns the plan was made for
  // Raw pointers into the dataset's fields. They may be used only after fieldsVersion has been
  // found equal, since a changed list may have destroyed them.
  std::vector<TField*> keyFields;  // fields the result marks as its key
  RowLayout::FillPlan plan;
};

// Fills the store from a provider's rows, straight into the packed form.
class StoreSink : public RowSink {
 public:
  explicit StoreSink(TDataSet& ds) : ds_(ds) {}
  // Makes a kept sink forget its plan. Begin must run before Row, which dereferences the plan.
  void Reset() { plan_ = nullptr; }
  // Prepares for a result: makes or takes back the fields, binds them, which empties the store,
  // and finds the plan that maps result columns to store columns. The plan of the last fetch is
  // used again when nothing it depends on has changed.
  void Begin(const std::vector<FieldDef>& defs) override {
    if (!SameColumns(ds_.fieldDefs_, defs)) ds_.fieldDefs_ = defs;
    ds_.CreateFieldsFromDefs(defs);
    const bool layoutKept = ds_.BindFieldsToStore();
    auto& cache = ds_.fill_;
    // Three things must hold for the old plan: the store kept its layout, the fields are the same
    // list, and the result has the same columns in the same order.
    if (cache && layoutKept && cache->fieldsVersion == ds_.fieldsVersion_ &&
        SameColumns(cache->columns, defs)) {
      // The short way skips the matching below, which is where key fields are marked, so it marks
      // them itself.
      for (TField* f : cache->keyFields)
        if (!f->IsKey()) f->SetKey(true);
      plan_ = &cache->plan;
      return;
    }
    if (!cache) cache = std::make_unique<TDataSet::FillCache>();
    cache->fieldsVersion = ds_.fieldsVersion_;
    cache->columns = defs;
    cache->keyFields.clear();
    // Each store column takes the first result column of its field's name.
    std::unordered_map<std::string_view, int, FieldNameHash, FieldNameEqual> byName;
    byName.reserve(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) byName.emplace(defs[i].name, static_cast<int>(i));
    const RowLayout& layout = ds_.store_->Layout();
    // Stays -1 for a store column that the result does not supply, such as a persistent field with
    // no matching column.
    std::vector<int> map(layout.ColumnCount(), -1);
    for (auto& f : ds_.fields_) {
      if (f->storeColumn_ < 0) continue;
      auto it = byName.find(f->FieldName());
      if (it == byName.end()) continue;
      const int i = it->second;
      map[f->storeColumn_] = i;
      if (defs[i].key) {
        if (!f->IsKey()) f->SetKey(true);
        cache->keyFields.push_back(f.get());
      }
    }
    cache->plan = layout.PlanFill(map, defs);
    plan_ = &cache->plan;
  }
  void Row(const RowReader& row) override {
    RowStore& store = *ds_.store_;
    // Encodes straight from the reader into the store's arena, without a Variant for each value in
    // between.
    store.Append(store.Layout().Encode(row, *plan_, &store.Arena()));
  }

 private:
  TDataSet& ds_;
  RowLayout::FillPlan* plan_ = nullptr;  // the result's columns matched to the fields once
};

TDataSet::TDataSet(std::string name)
    : name_(std::move(name)), fieldsVersion_(NewFieldsVersion()), store_(std::make_unique<RowStore>()) {}

TDataSet::~TDataSet() {
  // Walks a copy, because a source may detach itself during the call and so change sources_.
  for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->DataSetDestroyed();
  // Lookup fields of other datasets may point here; their owners clear them.
}

// ---------------------------------------------------------------------------------------------
// Fields

TField& TDataSet::AddField(FieldType type, const std::string& fieldName, int size, FieldKind kind) {
  // The list may change only while closed, because the rows of an open dataset are packed in the
  // layout these fields gave.
  CheckInactive();
  if (FindField(fieldName)) {
    throw rtl::EDatabaseError(name_ + ": Duplicate field name '" + fieldName + "'");
  }
  auto f = std::make_unique<TField>(*this, type, fieldName, size, kind);
  f->index_ = static_cast<int>(fields_.size());
  fields_.push_back(std::move(f));
  IndexField(fields_.back().get());
  // With a field of its own the dataset gets no default fields at the next open, so the ones kept
  // from the last close are of no more use.
  DropRetiredFields();
  FieldsChanged();
  return *fields_.back();
}

TField& TDataSet::AddLookupField(FieldType type, const std::string& fieldName, int size,
                                 TDataSet& lookupDataSet, const std::string& keyFields,
                                 const std::string& lookupKeyFields,
                                 const std::string& resultField) {
  // The new field owns no store column. BindFieldsToStore gives it a slot among the calculated
  // values, and ComputeLookups fills that slot from the other dataset.
  TField& f = AddField(type, fieldName, size, FieldKind::Lookup);
  f.SetLookupDataSet(&lookupDataSet);
  f.SetKeyFields(keyFields);
  f.SetLookupKeyFields(lookupKeyFields);
  f.SetLookupResultField(resultField);
  return f;
}

void TDataSet::RemoveField(TField& field) {
  CheckInactive();
  auto it =
      std::find_if(fields_.begin(), fields_.end(), [&](auto& p) { return p.get() == &field; });
  if (it == fields_.end()) return;
  fields_.erase(it);
  // The index holds plain pointers and would still find the destroyed field. It is built again at
  // the next FindField.
  DropFieldIndex();
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = static_cast<int>(i);
  DropRetiredFields();
  FieldsChanged();
}

void TDataSet::ClearFields() {
  CheckInactive();
  fields_.clear();
  DropFieldIndex();
  DropRetiredFields();
  FieldsChanged();
}

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return *fields_[index];
}

// Names that FieldNameEqual takes as equal must hash alike, or a map using the two would miss
// entries. Change them only together.
size_t FieldNameHash::operator()(std::string_view name) const { return rtl::TextHash(name); }

bool FieldNameEqual::operator()(std::string_view a, std::string_view b) const {
  return rtl::SameText(a, b);
}

void TDataSet::IndexField(TField* field) const {
  // The first field of a name is the one found, as a search in order finds it.
  if (fieldIndexLive_) fieldIndex_.Add(field);
}

void TDataSet::DropFieldIndex() {
  fieldIndex_.Clear();
  fieldIndexLive_ = false;
}

// A new version makes everything tied to the old list stale at once: the fill plan, the list of
// lookup fields and the quick way through BindFieldsToStore.
void TDataSet::FieldsChanged() { fieldsVersion_ = NewFieldsVersion(); }

void TDataSet::SetName(std::string name) {
  name_ = std::move(name);
  // The default fields' names follow their dataset's: a field taken back is named again.
  for (auto& f : fields_) f->untouched_ = false;
  for (auto& f : retiredFields_) f->untouched_ = false;
}

void TDataSet::DropRetiredFields() {
  if (retiredFields_.empty()) return;
  retiredFields_.clear();
  retiredIndex_.Clear();
  retiredIndexLive_ = false;
}

// Puts the fields set aside by Close back in place if the columns are the ones they were made
// from. Returns false, changing nothing, when the caller has to make new ones.
bool TDataSet::TakeBackRetiredFields(const std::vector<FieldDef>& defs) {
  if (retiredFields_.empty() || !SameColumns(defaultDefs_, defs)) return false;
  fields_ = std::move(retiredFields_);
  retiredFields_.clear();
  fieldIndex_.Swap(retiredIndex_);
  retiredIndex_.Clear();
  fieldIndexLive_ = retiredIndexLive_;
  retiredIndexLive_ = false;
  // Bringing back the old version as well makes the fill plan and the lookup list of the last open
  // valid again.
  fieldsVersion_ = retiredVersion_;
  // Fields nothing changed since they were made or renewed are as Renew would leave them, in
  // their places of the last open.
  tookBackUntouched_ = std::all_of(fields_.begin(), fields_.end(),
                                   [](const std::unique_ptr<TField>& f) { return f->Untouched(); });
  if (tookBackUntouched_) return true;
  // Each field was made from the first column of its name.
  size_t d = 0;
  // Walks fields and columns side by side. Columns A, A, B made the fields A and B: A is renewed
  // from column 0, then d passes the second A and B is renewed from column 2. This relies on the
  // fields standing in column order.
  for (size_t i = 0; i < fields_.size(); ++i) {
    while (fields_[i]->FieldName() != defs[d].name) ++d;
    fields_[i]->Renew(defs[d]);
    fields_[i]->index_ = static_cast<int>(i);
  }
  return true;
}

TField* TDataSet::FindField(std::string_view name) const {
  // The flag goes up before the loop because IndexField adds nothing while it is down.
  if (!fieldIndexLive_) {
    fieldIndexLive_ = true;
    for (auto& f : fields_) IndexField(f.get());
  }
  return fieldIndex_.Find(name);
}

TField& TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) throw rtl::EDatabaseError(name_ + ": Field '" + std::string(name) + "' not found");
  return *f;
}

std::vector<TField*> TDataSet::FieldList() const {
  std::vector<TField*> out;
  for (auto& f : fields_) out.push_back(f.get());
  return out;
}

// Three cases: persistent fields stand as they are, retired default fields come back if the
// columns match, and otherwise new default fields are made, one for each distinct name.
void TDataSet::CreateFieldsFromDefs(const std::vector<FieldDef>& defs) {
  tookBackUntouched_ = false;
  if (!fields_.empty()) {  // persistent fields: columns without a field are ignored
    DropRetiredFields();
    return;
  }
  if (TakeBackRetiredFields(defs)) {
    defaultFields_ = true;
    return;
  }
  DropRetiredFields();
  defaultDefs_ = defs;
  for (const FieldDef& d : defs) {
    // A second column of the same name gets no field, so the first one supplies the values.
    if (FindField(d.name)) continue;
    auto f = std::make_unique<TField>(*this, d.type, d.name, d.size, FieldKind::Data);
    f->SetRequired(d.required);
    f->SetKey(d.key);
    f->persistent_ = false;
    f->untouched_ = true;
    f->index_ = static_cast<int>(fields_.size());
    fields_.push_back(std::move(f));
    IndexField(fields_.back().get());
  }
  FieldsChanged();
  defaultFields_ = true;
}

// For an open or a load that failed. Unlike Close it destroys the default fields instead of
// keeping them; persistent fields stay.
void TDataSet::DropDefaultFields() {
  if (!defaultFields_) return;
  fields_.clear();
  DropFieldIndex();
  FieldsChanged();
  defaultFields_ = false;
}

bool TDataSet::BindFieldsToStore() {
  // Fields taken back unchanged into the version the layout was made for keep their places in
  // it; they are all data fields.
  if (std::exchange(tookBackUntouched_, false) && boundVersion_ == fieldsVersion_) {
    // The layout and the fields' places stand, so only rows and calculated values of the last open
    // have to go. The caller is told that the layout was kept.
    store_->Clear();
    calc_.clear();
    calcValid_ = false;
    return true;
  }
  // The store keeps its layout when the data fields would make the same one.
  const RowLayout& current = store_->Layout();
  // Numbers the fields and compares them with the present layout in one pass. Data fields ID and
  // Name with a calculated Total get store columns 0, 1, -1 and calc slots -1, -1, 0. A changed
  // display label also counts as a new layout, since the column carries it as its name.
  bool same = true;
  int columns = 0, calcSlots = 0;
  for (auto& f : fields_) {
    if (f->Kind() == FieldKind::Data) {
      f->storeColumn_ = columns++;
      f->calcSlot_ = -1;
      f->storeSize_ = f->Size();
      if (same) {
        same = f->storeColumn_ < current.ColumnCount();
        if (same) {
          const StoreColumn& c = current.Column(f->storeColumn_);
          same = c.type == f->DataType() && c.size == f->Size() && c.name == f->DisplayLabel();
        }
      }
    } else {
      f->storeColumn_ = -1;
      f->calcSlot_ = calcSlots++;
      f->storeSize_ = 0;
    }
  }
  // The loop cannot notice that the layout has columns left over, for example three where the
  // fields now make two.
  same = same && columns == current.ColumnCount();
  if (same) {
    store_->Clear();
  } else {
    std::vector<StoreColumn> layout;
    layout.reserve(columns);
    for (auto& f : fields_) {
      if (f->Kind() != FieldKind::Data) continue;
      StoreColumn c;
      c.type = f->DataType();
      c.size = f->Size();
      c.name = f->DisplayLabel();
      layout.push_back(std::move(c));
    }
    store_->Reset(RowLayout(layout));
  }
  calc_.assign(calcSlots, rtl::Variant::Null());
  calcValid_ = false;
  boundVersion_ = fieldsVersion_;
  return same;
}

// The kept sink is moved out while in use, so a second request in the meantime gets a sink of its
// own. The cast requires that KeepSink is handed nothing but sinks made here.
std::unique_ptr<RowSink> TDataSet::MakeSink() {
  if (!keptSink_) return std::make_unique<StoreSink>(*this);
  static_cast<StoreSink&>(*keptSink_).Reset();
  return std::move(keptSink_);
}

void TDataSet::KeepSink(std::unique_ptr<RowSink> sink) { keptSink_ = std::move(sink); }

// ---------------------------------------------------------------------------------------------
// State

void TDataSet::CheckActive() const {
  if (!Active())
    throw rtl::EDatabaseError(name_ + ": Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (Active())
    throw rtl::EDatabaseError(name_ + ": Cannot perform this operation on an open dataset");
}

// Setting the state it already has does nothing: no count and no event.
void TDataSet::SetState(DataSetState state) {
  if (state_ == state) return;
  state_ = state;
  ++stateChanges_;
  Notify(DataEvent::UpdateState);
}

void TDataSet::SetActive(bool active) {
  if (active) {
    Open();
  } else {
    Close();
  }
}

void TDataSet::InternalOpen() {
  // With keepRowsOnOpen_ set the rows are already in the store, and binding the fields again would
  // empty it.
  if (!keepRowsOnOpen_) {
    CreateFieldsFromDefs(fieldDefs_);
    BindFieldsToStore();
  }
}

void TDataSet::InternalClose() { store_->Clear(); }

void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen, *this);
  try {
    InternalOpen();
  } catch (...) {
    // A failed open leaves the dataset closed, without rows and without default fields, so that it
    // can be tried again.
    store_->Clear();
    DropDefaultFields();
    throw;
  }
  modified_ = false;
  buffer_.clear();
  // Set directly and not through SetState, which would notify the sources before the view and the
  // cursor are ready.
  state_ = DataSetState::Browse;
  ++stateChanges_;
  RebuildView();
  ResetCursor();
  Notify(DataEvent::UpdateState);
  Notify(DataEvent::DataSetChange);
  Fire(AfterOpen, *this);
  if (!IsEmpty()) Fire(AfterScroll, *this);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose, *this);
  // A pending edit is thrown away here, not posted.
  buffer_.clear();
  modified_ = false;
  InternalClose();
  view_.clear();
  useView_ = false;
  cursor_ = -1;
  bof_ = eof_ = true;
  calcValid_ = false;
  SetState(DataSetState::Inactive);
  if (defaultFields_) {
    // The default fields leave the dataset; they are kept for a reopen with the same columns.
    retiredFields_ = std::move(fields_);
    fields_.clear();
    retiredIndex_.Swap(fieldIndex_);
    retiredIndexLive_ = fieldIndexLive_;
    DropFieldIndex();
    // Must be saved before FieldsChanged overwrites it. TakeBackRetiredFields restores it together
    // with the fields.
    retiredVersion_ = fieldsVersion_;
    FieldsChanged();
    defaultFields_ = false;
    Notify(DataEvent::LayoutChange);
  }
  Fire(AfterClose, *this);
}

// ---------------------------------------------------------------------------------------------
// Cursor and view

int TDataSet::ViewCount() const {
  return useView_ ? static_cast<int>(view_.size()) : store_->Count();
}

int TDataSet::ViewRecord(int position) const {
  // Without a filter a position is the store index itself. With one, view_ translates: for a view
  // of records 1 and 4, position 1 is record 4.
  return useView_ ? static_cast<int>(view_[position]) : position;
}

int TDataSet::CurrentRecordIndex() const {
  if (cursor_ < 0 || cursor_ >= ViewCount()) return -1;
  return ViewRecord(cursor_);
}

int64_t TDataSet::CurrentRecordId() const {
  int i = CurrentRecordIndex();
  return i < 0 ? -1 : store_->At(i).id;
}

// If the view does not hold the record, the cursor stays where it was. Resync relies on that by
// setting it to -1 beforehand.
void TDataSet::SetCurrentByRecordIndex(int index) {
  calcValid_ = false;  // the calculated values belong to the row left
  if (!useView_) {
    cursor_ = index;
    return;
  }
  for (size_t p = 0; p < view_.size(); ++p) {
    if (static_cast<int>(view_[p]) == index) {
      cursor_ = static_cast<int>(p);
      return;
    }
  }
}

void TDataSet::ResetCursor() {
  cursor_ = ViewCount() > 0 ? 0 : -1;
  bof_ = true;
  eof_ = ViewCount() == 0;
  calcValid_ = false;
}

// Lists the passing records in store order. The cursor is not adjusted, so callers have to place
// it afterwards.
void TDataSet::RebuildView() {
  useView_ = filtered_ && (filterExpr_ || OnFilterRecord);
  view_.clear();
  if (!useView_) return;
  for (int i = 0; i < store_->Count(); ++i) {
    if (RecordPasses(i)) view_.push_back(static_cast<uint32_t>(i));
  }
}

// Rebuilds the view and returns to the row with the kept id. An empty bookmark, or a row that is
// gone or filtered out, falls back to the old position.
void TDataSet::Resync(const TBookmark& keep) {
  int oldCursor = cursor_;
  RebuildView();
  cursor_ = -1;
  if (!keep.IsEmpty()) {
    int index = store_->IndexOfId(static_cast<uint32_t>(keep.id));
    if (index >= 0) SetCurrentByRecordIndex(index);
  }
  // Keeps the old position within the view: position 4 with four rows left becomes 3. For an empty
  // view this gives -1.
  if (cursor_ < 0) cursor_ = std::min(std::max(oldCursor, 0), ViewCount() - 1);
  if (ViewCount() == 0) {
    cursor_ = -1;
    bof_ = eof_ = true;
  }
  calcValid_ = false;
}

// The filter expression is asked first, and the handler sees only rows that passed it.
bool TDataSet::RecordPasses(int recordIndex) {
  if (filterExpr_) {
    const auto& names = filterExpr_->FieldNames();
    std::vector<TField*> fields;
    for (const auto& n : names) fields.push_back(FindField(n));
    bool ok = filterExpr_->Evaluate([&](int i) -> rtl::Variant {
      // A name without a field raises its error when the expression asks for its value, not when
      // the names are resolved.
      if (!fields[i]) throw rtl::EDatabaseError(name_ + ": Field '" + names[i] + "' not found");
      return StoredValue(recordIndex, *fields[i]);
    });
    if (!ok) return false;
  }
  if (OnFilterRecord) {
    // In the Filter state PlaceOf reads from filterRecord_ instead of the cursor's row. Both
    // values are put back when the scope ends, also if the handler throws.
    Restore<DataSetState> st(state_, DataSetState::Filter);
    Restore<int> rec(filterRecord_, recordIndex);
    calcValid_ = false;
    bool accept = true;
    OnFilterRecord(*this, accept);
    calcValid_ = false;
    return accept;
  }
  return true;
}

bool TDataSet::IsEmpty() const {
  // The row being inserted counts although the store does not hold it yet.
  if (state_ == DataSetState::Insert) return false;
  return !Active() || ViewCount() == 0;
}

int TDataSet::RecordCount() const { return Active() ? ViewCount() : 0; }

int TDataSet::RecNo() const {
  // Record numbers start at 1, and 0 means no current row. A new row reports the place it would
  // take.
  if (state_ == DataSetState::Insert) return insertPosition_ + 1;
  return cursor_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  // MoveBy stops at the ends: from record 3 of 10, asking for 50 moves by 47, lands on record 10
  // and sets eof_.
  MoveBy(recNo - RecNo());
}

void TDataSet::AfterMoveEvents() {
  calcValid_ = false;
  Notify(DataEvent::DataSetScroll);
  Fire(AfterScroll, *this);
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  cursor_ = ViewCount() > 0 ? 0 : -1;
  bof_ = true;
  eof_ = ViewCount() == 0;
  AfterMoveEvents();
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  cursor_ = ViewCount() - 1;
  eof_ = true;
  bof_ = ViewCount() == 0;
  AfterMoveEvents();
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
  CheckActive();
  if (distance == 0) return 0;
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  // Counted only now, because posting a pending edit or a BeforeScroll handler may have changed
  // the rows.
  int count = ViewCount();
  bof_ = eof_ = false;
  int moved = 0;
  if (count == 0) {
    bof_ = eof_ = true;
  } else {
    int target = cursor_ + distance;
    // eof_ is set only by a step past the last row, not on reaching it. With 5 rows and the cursor
    // at 3, Next goes to 4 with eof_ false; the following Next stays at 4, sets eof_ and returns
    // 0. Loops that run until the end depend on this to visit the last row.
    if (target >= count) {
      target = count - 1;
      eof_ = true;
    } else if (target < 0) {
      target = 0;
      bof_ = true;
    }
    moved = target - cursor_;
    cursor_ = target;
  }
  AfterMoveEvents();
  return moved;
}

// ---------------------------------------------------------------------------------------------
// Editing

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    Notify(DataEvent::CheckBrowseMode);
    // The controls hand in what they still hold, so modified_ can be judged only afterwards.
    UpdateRecord();
    // Unchanged edits and untouched new rows are dropped without a post. If Post refuses the row,
    // its exception reaches the caller and stops the move that was about to happen.
    if (modified_) {
      Post();
    } else {
      Cancel();
    }
  }
}

void TDataSet::UpdateRecord() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
    throw rtl::EDatabaseError(name_ + ": Dataset not in edit or insert mode");
  }
  Notify(DataEvent::UpdateRecord);
}

void TDataSet::Edit() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  // With no row to edit, editing starts a new one.
  if (IsEmpty()) {
    Insert();
    return;
  }
  if (!CanModify()) throw rtl::EDatabaseError(name_ + ": Cannot modify a read-only dataset");
  Fire(BeforeEdit, *this);
  const RowLayout& layout = store_->Layout();
  const PackedRow& row = store_->At(CurrentRecordIndex()).row;
  buffer_.resize(layout.ColumnCount());
  // The buffer is an unpacked copy. The stored row stays as it is until Post, so Cancel has only
  // to drop the buffer.
  for (int c = 0; c < layout.ColumnCount(); ++c) buffer_[c] = layout.Get(row, c);
  modified_ = false;
  SetState(DataSetState::Edit);
  if (!calc_.empty()) ComputeCalc();
  Notify(DataEvent::RecordChange);
  Fire(AfterEdit, *this);
}

void TDataSet::Insert() { BeginInsertAppend(false); }
void TDataSet::Append() { BeginInsertAppend(true); }

void TDataSet::BeginInsertAppend(bool append) {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) throw rtl::EDatabaseError(name_ + ": Cannot modify a read-only dataset");
  Fire(BeforeInsert, *this);
  Fire(BeforeScroll, *this);
  // A plain insert goes before the current row; an append, or an insert without a current row,
  // goes to the end. No row enters the store before Post.
  insertPosition_ = append || cursor_ < 0 ? ViewCount() : cursor_;
  buffer_.assign(store_->Layout().ColumnCount(), rtl::Variant::Null());
  for (auto& v : calc_) v = rtl::Variant::Null();
  // Counts the blanks as computed, so that reading a field does not start a calculation before
  // OnNewRecord has set its defaults.
  calcValid_ = true;
  modified_ = false;
  bof_ = eof_ = false;
  SetState(DataSetState::Insert);
  try {
    Fire(OnNewRecord, *this);
  } catch (...) {
    // A failing handler ends the insert: back to browsing, with the cursor on a valid row, before
    // the error goes on.
    buffer_.clear();
    SetState(DataSetState::Browse);
    Resync({});
    Notify(DataEvent::DataSetChange);
    throw;
  }
  // Defaults set by OnNewRecord do not count as a change, so CheckBrowseMode cancels a new row the
  // user never touched.
  modified_ = false;
  if (!calc_.empty()) ComputeCalc();
  Notify(DataEvent::DataSetChange);
  Fire(AfterInsert, *this);
  Fire(AfterScroll, *this);
}

void TDataSet::CheckRequired() {
  for (auto& f : fields_) {
    // Read-only fields are passed over, because WriteField refuses values for them outside a
    // calculation.
    if (f->Kind() != FieldKind::Data || !f->Required() || f->ReadOnly()) continue;
    if (buffer_[f->storeColumn_].IsNullOrEmpty()) {
      f->FocusControl();
      throw rtl::EDatabaseError("Field '" + f->DisplayLabel() + "' must have a value");
    }
  }
}

void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  // Runs before the check for required fields, so a handler can still fill them in.
  Fire(BeforePost, *this);
  CheckRequired();
  const RowLayout& layout = store_->Layout();
  // Packed before any record is touched: if encoding throws, the store is unchanged and the edit
  // goes on.
  PackedRow row = layout.Encode(buffer_);
  TBookmark keep;
  if (state_ == DataSetState::Edit) {
    StoredRecord& rec = store_->At(CurrentRecordIndex());
    // Only the first change saves the original. A value edited from 1 to 2 and then to 3 keeps 1
    // as its original. Rows marked Inserted have none to save.
    if (logChanges_ && rec.status == static_cast<uint8_t>(UpdateStatus::Unmodified)) {
      store_->Originals()[rec.id] = std::move(rec.row);
      rec.status = static_cast<uint8_t>(UpdateStatus::Modified);
    }
    rec.row = std::move(row);
    keep.id = rec.id;
  } else {
    StoredRecord rec;
    rec.row = std::move(row);
    rec.id = store_->NextId();
    rec.status =
        static_cast<uint8_t>(logChanges_ ? UpdateStatus::Inserted : UpdateStatus::Unmodified);
    keep.id = rec.id;
    int index = store_->Count();
    // Translates the position in the view into a store index: in a view of records 1 and 4,
    // inserting at position 1 goes in at index 4. A position at the view's end means the end of
    // the store.
    if (insertPosition_ < ViewCount()) index = ViewRecord(insertPosition_);
    store_->InsertAt(index, std::move(rec));
  }
  buffer_.clear();
  modified_ = false;
  state_ = DataSetState::Browse;
  ++stateChanges_;
  // Finds the row by its id, because an insert shifts the indexes. If the filter now hides the
  // row, a neighbouring one becomes current.
  Resync(keep);
  bof_ = eof_ = false;
  Notify(DataEvent::UpdateState);
  Notify(DataEvent::DataSetChange);
  Fire(AfterPost, *this);
  // This hook for derived classes comes last, when the row is stored and the handlers have run.
  AfterChangeStored();
}

void TDataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  Fire(BeforeCancel, *this);
  bool wasInsert = state_ == DataSetState::Insert;
  buffer_.clear();
  modified_ = false;
  state_ = DataSetState::Browse;
  ++stateChanges_;
  if (wasInsert) {
    // Returns to the row the insert started from; after an append, whose position lies past the
    // end, to the last row.
    cursor_ = std::min(insertPosition_, ViewCount() - 1);
    bof_ = cursor_ <= 0;
    eof_ = ViewCount() == 0;
  }
  calcValid_ = false;
  Notify(DataEvent::UpdateState);
  Notify(DataEvent::DataSetChange);
  Fire(AfterCancel, *this);
}

void TDataSet::Delete() {
  CheckActive();
  // The new row is not in the store yet, so deleting it means cancelling it.
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (IsEmpty())
    throw rtl::EDatabaseError(name_ + ": Cannot perform this operation on an empty dataset");
  if (!CanModify()) throw rtl::EDatabaseError(name_ + ": Cannot modify a read-only dataset");
  Fire(BeforeDelete, *this);
  Fire(BeforeScroll, *this);
  int index = CurrentRecordIndex();
  StoredRecord& rec = store_->At(index);
  auto& originals = store_->Originals();
  // A row the log knows as inserted leaves no trace. Any other goes to the deleted list with its
  // first values: the saved original if it had been modified, otherwise the row itself.
  if (logChanges_ && rec.status != static_cast<uint8_t>(UpdateStatus::Inserted)) {
    DeletedRecord d;
    d.id = rec.id;
    d.index = index;
    auto it = originals.find(rec.id);
    if (it != originals.end()) {
      d.original = std::move(it->second);
      originals.erase(it);
    } else {
      d.original = std::move(rec.row);
    }
    store_->Deleted().push_back(std::move(d));
  } else {
    originals.erase(rec.id);
  }
  // The reference rec points into the store, so whatever is needed from the record must be taken
  // before this.
  store_->RemoveAt(index);
  buffer_.clear();
  modified_ = false;
  int position = cursor_;
  state_ = DataSetState::Browse;
  ++stateChanges_;
  RebuildView();
  // The following row has moved into this position. After deleting the last row the cursor steps
  // back by one.
  cursor_ = std::min(position, ViewCount() - 1);
  bof_ = eof_ = ViewCount() == 0;
  calcValid_ = false;
  Notify(DataEvent::UpdateState);
  Notify(DataEvent::DataSetChange);
  Fire(AfterDelete, *this);
  Fire(AfterScroll, *this);
  AfterChangeStored();
}

UpdateStatus TDataSet::RecordUpdateStatus() const {
  int i = CurrentRecordIndex();
  if (!Active() || i < 0) return UpdateStatus::Unmodified;
  if (state_ == DataSetState::Insert) return UpdateStatus::Inserted;
  return static_cast<UpdateStatus>(store_->At(i).status);
}

// ---------------------------------------------------------------------------------------------
// Field values

rtl::Variant TDataSet::StoredValue(int recordIndex, const TField& field) const {
  if (field.storeColumn_ < 0) return rtl::Variant::Null();
  return store_->Layout().Get(store_->At(recordIndex).row, field.storeColumn_);
}

// Settles where a field's value lies now: behind a pointer (proposed value, edit buffer or
// calculated slot), in a stored record, or nowhere, which reads as null. ReadField and FieldIsNull
// both build on it and so cannot disagree about the source.
TDataSet::FieldPlace TDataSet::PlaceOf(const TField& field) const {
  // While OnValidate runs, the field under test reads as the proposed value, which is not in the
  // buffer yet.
  if (validating_ == &field) return {&proposed_};
  if (state_ == DataSetState::Inactive) return {};
  // During a calculation state_ is Calc. The state before it tells whether the row is the one in
  // the buffer or a stored one.
  DataSetState st = inCalc_ ? stateBeforeCalc_ : state_;
  if (st == DataSetState::Filter) {
    if (field.storeColumn_ >= 0) return {nullptr, filterRecord_};
    // Calculated fields of the row being filtered are not computed.
    return {};
  }
  if (field.storeColumn_ >= 0) {
    if (st == DataSetState::Edit || st == DataSetState::Insert) {
      return {&buffer_[field.storeColumn_]};
    }
    int i = CurrentRecordIndex();
    if (i < 0) return {};
    EnsureCalc();
    return {nullptr, i};
  }
  if (field.calcSlot_ < 0) return {};
  if (st == DataSetState::Browse && CurrentRecordIndex() < 0) return {};
  EnsureCalc();
  return {&calc_[field.calcSlot_]};
}

rtl::Variant TDataSet::ReadField(const TField& field) const {
  const FieldPlace place = PlaceOf(field);
  if (place.value) return *place.value;
  if (place.record >= 0) return StoredValue(place.record, field);
  return rtl::Variant::Null();
}

bool TDataSet::FieldIsNull(const TField& field) const {
  // As ReadField(field).IsNullOrEmpty(), without making the value: a stored value is null
  // exactly when its column's tag says so.
  const FieldPlace place = PlaceOf(field);
  if (place.value) return place.value->IsNullOrEmpty();
  if (place.record >= 0) {
    return field.storeColumn_ < 0 ||
           store_->Layout().IsNull(store_->At(place.record).row, field.storeColumn_);
  }
  return true;
}

rtl::Variant TDataSet::ReadOldValue(const TField& field) const {
  // Calculated and lookup fields keep no old value, so their current one is returned.
  if (field.storeColumn_ < 0) return ReadField(field);
  int i = CurrentRecordIndex();
  if (!Active() || i < 0 || state_ == DataSetState::Insert) return rtl::Variant::Null();
  const StoredRecord& rec = store_->At(i);
  if (rec.status == static_cast<uint8_t>(UpdateStatus::Inserted)) return rtl::Variant::Null();
  auto it = store_->Originals().find(rec.id);
  // Without a saved original the stored row is itself the old one; values still in the edit buffer
  // do not matter here. New rows returned null above.
  const PackedRow& row = it != store_->Originals().end() ? it->second : rec.row;
  return store_->Layout().Get(row, field.storeColumn_);
}

void TDataSet::EnsureCalc() const {
  // The test of inCalc_ stops the recursion that would arise when OnCalcFields reads fields.
  if (calcValid_ || inCalc_ || calc_.empty()) return;
  ComputeCalc();
}

void TDataSet::ComputeCalc() const {
  auto* self = const_cast<TDataSet*>(this);
  calcValid_ = true;
  for (auto& v : calc_) v = rtl::Variant::Null();
  Restore<bool> in(inCalc_, true);
  // Has to stand before the next line, which replaces the state it records.
  Restore<DataSetState> before(stateBeforeCalc_, state_);
  Restore<DataSetState> st(self->state_, DataSetState::Calc);
  // Lookups come first, so that OnCalcFields can use their results.
  ComputeLookups();
  if (OnCalcFields) OnCalcFields(*self);
}

void TDataSet::ComputeLookups() const {
  // A field's kind stays what it was made with while its list of fields stands.
  if (lookupsVersion_ != fieldsVersion_) {
    lookupFields_.clear();
    for (auto& f : fields_)
      if (f->Kind() == FieldKind::Lookup) lookupFields_.push_back(f.get());
    lookupsVersion_ = fieldsVersion_;
  }
  for (TField* f : lookupFields_) {
    if (!f->LookupDataSet()) continue;
    TDataSet& other = *f->LookupDataSet();
    if (!other.Active()) continue;
    rtl::VariantArray values;
    ForEachName(f->KeyFields(), [&](std::string_view k) { values.push_back(FieldByName(k).Value()); });
    // One key goes as a bare value, several as an array, which is the form KeyValues takes apart
    // again.
    rtl::Variant key = values.size() == 1 ? values[0] : rtl::Variant(values);
    bool anyNull =
        std::any_of(values.begin(), values.end(), [](auto& v) { return v.IsNullOrEmpty(); });
    // Without this a null key would find a row whose key is null as well, since ValuesMatch pairs
    // null with null.
    if (anyNull) continue;
    // Searches the other dataset's view without moving its cursor, so rows it has filtered out are
    // not found.
    rtl::Variant v = other.Lookup(f->LookupKeyFields(), key, f->LookupResultField());
    calc_[f->calcSlot_] = v.IsNullOrEmpty() ? rtl::Variant::Null() : f->Coerce(v);
  }
}

void TDataSet::WriteField(TField& field, const rtl::Variant& value) {
  // Within a calculation even read-only fields may be written, so OnCalcFields can fill calculated
  // fields the user must not change.
  if (field.ReadOnly() && !inCalc_) {
    throw rtl::EDatabaseError("Field '" + field.DisplayLabel() + "' cannot be modified");
  }
  CheckActive();
  rtl::Variant v = field.Coerce(value);
  // Calculated fields need no edit state and do not set modified_. A value written outside a
  // calculation lasts until the next one clears the slots.
  if (field.calcSlot_ >= 0) {
    if (inCalc_) {
      calc_[field.calcSlot_] = std::move(v);
      return;
    }
    if (state_ == DataSetState::Browse && CurrentRecordIndex() < 0) {
      throw rtl::EDatabaseError(name_ + ": Cannot perform this operation on an empty dataset");
    }
    EnsureCalc();
    if (field.OnValidate) {
      Restore<const TField*> val(validating_, &field);
      Restore<rtl::Variant> prop(proposed_, v);
      field.OnValidate(field);
    }
    calc_[field.calcSlot_] = std::move(v);
    if (field.OnChange) field.OnChange(field);
    Notify(DataEvent::FieldChange, &field);
    return;
  }
  if (inCalc_ || (state_ != DataSetState::Edit && state_ != DataSetState::Insert)) {
    throw rtl::EDatabaseError(name_ + ": Dataset not in edit or insert mode");
  }
  if (field.OnValidate) {
    // An exception from the handler leaves the buffer untouched, because the value is stored only
    // after validation.
    Restore<const TField*> val(validating_, &field);
    Restore<rtl::Variant> prop(proposed_, v);
    field.OnValidate(field);
  }
  // A handler may have left edit state (a post or cancel of its own): the value goes nowhere.
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  buffer_[field.storeColumn_] = std::move(v);
  modified_ = true;
  // Computed before OnChange, so the handler sees calculated fields that match the new value.
  if (autoCalcFields_ && !calc_.empty()) ComputeCalc();
  try {
    if (field.OnChange) field.OnChange(field);
  } catch (...) {
    // The value is already in the buffer when the handler throws, so the sources still have to
    // hear of it.
    Notify(DataEvent::FieldChange, &field);
    throw;
  }
  Notify(DataEvent::FieldChange, &field);
}

// ---------------------------------------------------------------------------------------------
// Search

namespace {

bool ValuesMatch(const rtl::Variant& stored, const rtl::Variant& key, FieldType type,
                 LocateOptions options) {
  // Null matches only null, so a null key can be used to find rows without a value.
  if (key.IsNullOrEmpty()) return stored.IsNullOrEmpty();
  if (stored.IsNullOrEmpty()) return false;
  switch (type) {
    case FieldType::FixedChar:
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown: {
      // Blanks at the end of the stored text are ignored, as in padded columns. With both options
      // set, "Smith   " and the key "smi" become "SMITH" and "SMI", and the first three characters
      // match. A partial key keeps its own trailing blanks.
      std::string a = rtl::TrimRight(stored.AsString());
      std::string b = key.Type() == rtl::VarType::Text ? key.AsString() : rtl::VarToStr(key);
      if (!options.partialKey) b = rtl::TrimRight(b);
      if (options.caseInsensitive) {
        a = rtl::AnsiUpperCase(a);
        b = rtl::AnsiUpperCase(b);
      }
      if (options.partialKey) return a.compare(0, b.size(), b) == 0;
      return a == b;
    }
    case FieldType::Boolean:
      return stored.AsBoolean() == key.AsBoolean();
    case FieldType::Blob:
      return stored.AsString() == key.AsString();
    default: {
      double k = 0;
      // A text key is read as a number, so " 42 " finds 42. Text that is no number matches nothing
      // instead of raising an error.
      if (key.Type() == rtl::VarType::Text) {
        try {
          k = rtl::Variant(rtl::Trim(key.AsString())).AsDouble();
        } catch (const rtl::Exception&) {
          return false;
        }
      } else {
        k = type == FieldType::DateTime ? key.AsDateTime() : key.AsDouble();
      }
      double s = type == FieldType::DateTime ? stored.AsDateTime() : stored.AsDouble();
      return s == k;
    }
  }
}

}  // namespace

bool TDataSet::MatchesAt(int recordIndex, const std::vector<TField*>& fields,
                         const std::vector<rtl::Variant>& values, LocateOptions options) const {
  const RowLayout& layout = store_->Layout();
  const PackedRow& row = store_->At(recordIndex).row;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Needs a store column for each field, which StoredKeyFields has made sure of.
    rtl::Variant stored = layout.Get(row, fields[i]->storeColumn_);
    if (!ValuesMatch(stored, values[i], fields[i]->DataType(), options)) return false;
  }
  return true;
}

namespace {

std::vector<rtl::Variant> KeyValues(const rtl::Variant& keyValues, size_t count) {
  std::vector<rtl::Variant> values;
  if (keyValues.IsArray()) {
    values = keyValues.Array();
  } else {
    values.push_back(keyValues);
  }
  // A bare value counts as one. Two key fields with a single value are an error, not a search by
  // the first field.
  if (values.size() != count) {
    throw rtl::EDatabaseError("The number of key values does not match the key fields");
  }
  return values;
}

}  // namespace

std::vector<TField*> TDataSet::StoredKeyFields(const std::string& keyFields) {
  std::vector<TField*> fields;
  ForEachName(keyFields, [&](std::string_view n) {
    TField& f = FieldByName(n);
    // The search reads packed rows directly, where calculated and lookup fields have no column.
    if (f.storeColumn_ < 0)
      throw rtl::EDatabaseError(name_ + ": Field '" + std::string(n) + "' is not stored");
    fields.push_back(&f);
  });
  return fields;
}

// Goes through the view from its first row and stops at the first match. Without a match the
// cursor stays and no scroll event fires, though a pending edit has been posted or cancelled by
// then.
bool TDataSet::Locate(const std::string& keyFields, const rtl::Variant& keyValues,
                      LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<TField*> fields = StoredKeyFields(keyFields);
  std::vector<rtl::Variant> values = KeyValues(keyValues, fields.size());
  int count = ViewCount();
  for (int p = 0; p < count; ++p) {
    if (MatchesAt(ViewRecord(p), fields, values, options)) {
      Fire(BeforeScroll, *this);
      cursor_ = p;
      bof_ = eof_ = false;
      AfterMoveEvents();
      return true;
    }
  }
  return false;
}

// Like Locate, but it leaves cursor, state and pending edit alone and reads stored rows only. One
// result field gives a bare value, several give an array, and no match gives null. A result field
// that is not stored comes back as null.
rtl::Variant TDataSet::Lookup(const std::string& keyFields, const rtl::Variant& keyValues,
                              const std::string& resultFields) {
  CheckActive();
  std::vector<TField*> fields = StoredKeyFields(keyFields);
  std::vector<rtl::Variant> values = KeyValues(keyValues, fields.size());
  std::vector<TField*> results;
  ForEachName(resultFields, [&](std::string_view n) { results.push_back(&FieldByName(n)); });
  int count = ViewCount();
  for (int p = 0; p < count; ++p) {
    int index = ViewRecord(p);
    if (!MatchesAt(index, fields, values, {})) continue;
    if (results.size() == 1) return StoredValue(index, *results[0]);
    rtl::VariantArray out;
    for (TField* r : results) out.push_back(StoredValue(index, *r));
    return rtl::Variant(std::move(out));
  }
  return rtl::Variant::Null();
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::GetBookmark() const {
  TBookmark b;
  // A bookmark carries the record's id and not its position, so it stays good when rows are added
  // or removed. A new row has no id yet, and its bookmark is empty.
  if (state_ != DataSetState::Insert) b.id = CurrentRecordId();
  return b;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  if (bookmark.IsEmpty() || !Active()) return false;
  int index = store_->IndexOfId(static_cast<uint32_t>(bookmark.id));
  if (index < 0) return false;
  if (!useView_) return true;
  // A row hidden by the filter is still in the store but cannot become current, so its bookmark is
  // not valid for now.
  return std::find(view_.begin(), view_.end(), static_cast<uint32_t>(index)) != view_.end();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  // Comes before the validity test, because posting may change which rows the filter lets through.
  CheckBrowseMode();
  if (!BookmarkValid(bookmark)) throw rtl::EDatabaseError(name_ + ": Record not found");
  Fire(BeforeScroll, *this);
  SetCurrentByRecordIndex(store_->IndexOfId(static_cast<uint32_t>(bookmark.id)));
  bof_ = eof_ = false;
  AfterMoveEvents();
}

// ---------------------------------------------------------------------------------------------
// Filter

void TDataSet::SetFilter(const std::string& filter) {
  std::unique_ptr<FilterExpr> expr;
  // Parsed before anything is changed: a faulty filter text throws and the old filter stays in
  // force. Blank text means no expression.
  if (!rtl::Trim(filter).empty()) expr = FilterExpr::Parse(filter);
  if (Active() && filtered_) CheckBrowseMode();
  filter_ = filter;
  filterExpr_ = std::move(expr);
  if (Active() && filtered_) {
    RebuildView();
    First();
  }
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  // A pending edit is finished while the old view still stands, as its cursor refers to that view.
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  if (Active()) {
    RebuildView();
    First();
  }
}

// ---------------------------------------------------------------------------------------------
// Controls

void TDataSet::AttachDataSource(TDataSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void TDataSet::DetachDataSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  // An extra call is ignored. Nested pairs are counted, and only the last one lets the events
  // through again.
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && pendingChange_) {
    // However many events were held back, the sources get just these two and read everything anew.
    pendingChange_ = false;
    DataEventToSources(DataEvent::UpdateState);
    DataEventToSources(DataEvent::DataSetChange);
  }
}

void TDataSet::Notify(DataEvent event, TField* field) {
  // These three events pass even while controls are disabled: Post and CheckBrowseMode need the
  // input the controls still hold, and a failed check must be able to move the focus.
  if (disableCount_ > 0 && event != DataEvent::UpdateRecord &&
      event != DataEvent::CheckBrowseMode && event != DataEvent::FocusControl) {
    pendingChange_ = true;
    return;
  }
  DataEventToSources(event, field);
}

void TDataSet::DataEventToSources(DataEvent event, TField* field) {
  // The sources of the moment, each one while it is still attached (a handler may attach or
  // detach sources); a few are kept on the stack.
  auto pass = [&](TDataSource* const* from, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      TDataSource* s = from[i];
      // The pointer is looked up before it is used, since an earlier handler may have detached and
      // destroyed that source.
      if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
        s->DataEvent(event, field);
    }
  };
  constexpr size_t kKept = 8;
  if (sources_.size() <= kKept) {
    TDataSource* kept[kKept];
    const size_t count = sources_.size();
    std::copy(sources_.begin(), sources_.end(), kept);
    pass(kept, count);
  } else {
    const std::vector<TDataSource*> copy(sources_);
    pass(copy.data(), copy.size());
  }
}

}  // namespace data
