/*
 * Passes a dataset's events to the controls bound to it, in two stages. A source receives an
 * event, drops it when disabled unless it is a state update, broadcasts it to its links and then
 * runs its own handlers. Each link first brings its active and editing flags up to date, then
 * turns the event into a virtual call, which a field link narrows to its one field. Handlers may
 * add, remove or rename links or raise further events in the middle of a broadcast, so the link
 * list is copied on write and counters reveal such changes.
 */
#include "data/datasource.h"

#include <algorithm>

#include "rtl/strings.h"

namespace data {

TDataSource::TDataSource(std::string name) : name_(std::move(name)) {}

TDataSource::~TDataSource() {
  if (dataSet_) dataSet_->DetachDataSource(this);
  const std::shared_ptr<const LinkList> links = links_;
  for (const LinkEntry& e : *links) e.link->SourceDestroyed();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->DetachDataSource(this);
  dataSet_ = dataSet;
  settled_.valid = false;
  if (dataSet_) dataSet_->AttachDataSource(this);
  // Links see the new dataset as a change of activity and of the whole record.
  DataEvent(DataEvent::UpdateState, nullptr);
  DataEvent(DataEvent::LayoutChange, nullptr);
}

// Does not detach, since the dataset is going away. The pointer is cleared before the event, so
// links already read Inactive.
void TDataSource::DataSetDestroyed() {
  dataSet_ = nullptr;
  settled_.valid = false;
  DataEvent(DataEvent::UpdateState, nullptr);
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  settled_.valid = false;
  DataEvent(DataEvent::UpdateState, nullptr);
  // Events were dropped while the source was disabled, so links must read the rows afresh.
  if (enabled_) DataEvent(DataEvent::DataSetChange, nullptr);
}

DataSetState TDataSource::State() const {
  if (!dataSet_ || !enabled_) return DataSetState::Inactive;
  return dataSet_->State();
}

void TDataSource::Edit() {
  if (autoEdit_ && dataSet_ && dataSet_->State() == DataSetState::Browse) dataSet_->Edit();
}

TDataSource::LinkList& TDataSource::WritableLinks() {
  // A count above one means a broadcast, or the destructor, is walking this list. Changing it in
  // place would invalidate that iteration.
  if (links_.use_count() > 1) links_ = std::make_shared<LinkList>(*links_);
  return *links_;
}

bool TDataSource::Linked(const TDataLink* link) const {
  return std::any_of(links_->begin(), links_->end(),
                     [link](const LinkEntry& e) { return e.link == link; });
}

// Adding a link twice keeps one entry. The hash is taken from the name bound now; later names
// arrive through LinkRenamed.
void TDataSource::AddLink(TDataLink* link) {
  if (!Linked(link)) {
    const std::string* name = link->boundName_;
    WritableLinks().push_back({link, name != nullptr, name ? rtl::TextHash(*name) : 0});
  }
  ++linksVersion_;
}

// Also runs from the base destructor of a link, when a field link's name is already destroyed, so
// it compares pointers only and must not read boundName_.
void TDataSource::RemoveLink(TDataLink* link) {
  LinkList& links = WritableLinks();
  links.erase(std::remove_if(links.begin(), links.end(),
                             [link](const LinkEntry& e) { return e.link == link; }),
              links.end());
  ++linksVersion_;
}

void TDataSource::LinkRenamed(TDataLink* link) {
  for (LinkEntry& e : WritableLinks()) {
    // A stale hash would make Broadcast pass this link over when its new field changes.
    if (e.link == link && e.fieldLink) e.nameHash = rtl::TextHash(*link->boundName_);
  }
  ++linksVersion_;
}

uint8_t TDataSource::LinkFlags() const {
  const DataSetState st = State();
  // Bit 1 is active, bit 2 editing: Inactive gives 0, Browse 1, Edit and Insert 3.
  return static_cast<uint8_t>((st != DataSetState::Inactive ? 1 : 0) |
                              (st == DataSetState::Edit || st == DataSetState::Insert ? 2 : 0));
}

void TDataSource::Broadcast(data::DataEvent event, TField* field) {
  // The links of the moment, each one only while it is still linked (a link's handler may add or
  // remove links): while no link came or went, every one of them still is.
  const std::shared_ptr<const LinkList> links = links_;
  const uint64_t version = linksVersion_;
  const uint64_t stateChanges = dataSet_ ? dataSet_->StateChanges() : 0;
  const uint8_t flags = LinkFlags();
  const uint64_t event_ = ++events_;
  // A link's flags follow the dataset's state only through its events, so while every link holds
  // the flags of the state now, a field link bound to another field would do nothing with a change
  // of this one: it is passed over, as long as nothing but this event's own links' handling runs.
  auto settledNow = [&] {
    return linksVersion_ == version && events_ == event_ && LinkFlags() == flags &&
           (dataSet_ ? dataSet_->StateChanges() : 0) == stateChanges;
  };
  // Passing over needs the previous broadcast to have settled with nothing different since. If
  // event 7 settled, a field change numbered 8 may skip links; an event raised inside 7 makes the
  // counter differ and every link is told.
  bool passOver = event == DataEvent::FieldChange && field != nullptr && settled_.valid &&
                  settled_.events + 1 == event_ && settled_.linksVersion == version &&
                  settled_.dataSet == dataSet_ && settled_.stateChanges == stateChanges &&
                  settled_.flags == flags;
  const size_t hash = passOver ? rtl::TextHash(field->FieldName()) : 0;
  for (const LinkEntry& e : *links) {
    // Equal hashes of different names cost only a call, as the link compares the names itself.
    if (passOver && e.fieldLink && e.nameHash != hash) continue;
    // A link removed by an earlier handler may be destroyed, so it is looked up by address before
    // being called.
    if (linksVersion_ != version && !Linked(e.link)) continue;
    e.link->Notify(event, field);
    if (passOver && !settledNow()) passOver = false;
  }
  // A nested event, link change or state change during the loop leaves this false, and the next
  // field change then goes to every link.
  settled_.valid = settledNow();
  settled_.events = events_;
  settled_.linksVersion = version;
  settled_.dataSet = dataSet_;
  settled_.stateChanges = stateChanges;
  settled_.flags = flags;
}

void TDataSource::DataEvent(data::DataEvent event, TField* field) {
  // State changes are always followed, so that a source enabled again knows where it stands.
  if (event == DataEvent::UpdateState) {
    DataSetState now = State();
    if (now != lastState_) {
      lastState_ = now;
      if (OnStateChange) OnStateChange(*this);
    }
  } else if (!enabled_) {
    return;
  }
  // Links run before the source's handlers below, so OnUpdateData comes after the controls have
  // written their values.
  Broadcast(event, field);
  switch (event) {
    case DataEvent::FieldChange:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange:
      if (OnDataChange && State() != DataSetState::Inactive) OnDataChange(*this, nullptr);
      break;
    case DataEvent::UpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (source_) source_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == source_) return;
  if (source_) source_->RemoveLink(this);
  source_ = source;
  if (source_) source_->AddLink(this);
  Notify(DataEvent::UpdateState, nullptr);
  // Moving between two active sources leaves the active flag as it was, so ActiveChanged stays
  // silent and this event is what refreshes the control.
  Notify(DataEvent::LayoutChange, nullptr);
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Active() const { return source_ && source_->State() != DataSetState::Inactive; }

bool TDataLink::Editing() const {
  DataSetState st = source_ ? source_->State() : DataSetState::Inactive;
  return st == DataSetState::Edit || st == DataSetState::Insert;
}

bool TDataLink::Edit() {
  if (!readOnly_ && source_ && source_->State() == DataSetState::Browse) source_->Edit();
  // Reports the resulting state, so it is also true when the dataset was already editing, and
  // false when AutoEdit is off and it was browsing.
  return Editing();
}

void TDataLink::UpdateRecord() {
  // Writing a value can raise events that lead back here; the flag stops the recursion. It is
  // reset on an exception too, or the link would never write again.
  if (updating_) return;
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TDataLink::Notify(DataEvent event, TField* field) {
  bool active = Active();
  if (active != active_) {
    // The flag is stored before the callback, so a nested notification does not report the same
    // change twice.
    active_ = active;
    ActiveChanged();
  }
  bool editing = Editing();
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
  if (!active_) return;
  switch (event) {
    case DataEvent::FieldChange:
      RecordChanged(field);
      break;
    case DataEvent::RecordChange:
      RecordChanged(nullptr);
      break;
    case DataEvent::DataSetChange:
      DataSetChanged();
      break;
    case DataEvent::DataSetScroll:
      DataSetScrolled();
      break;
    case DataEvent::LayoutChange:
      LayoutChanged();
      break;
    case DataEvent::UpdateRecord:
      UpdateRecord();
      break;
    case DataEvent::CheckBrowseMode:
      CheckBrowseMode();
      break;
    case DataEvent::FocusControl:
      FocusControl(field);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(std::string name) {
  fieldName_ = std::move(name);
  if (DataSource()) DataSource()->LinkRenamed(this);
  // The cached field is keyed by dataset and list version, not by name, so a new name must discard
  // it.
  foundIn_ = nullptr;
  UpdateField();
}

TField* TFieldDataLink::Field() const {
  TDataSet* ds = DataSet();
  if (!ds || !Active() || fieldName_.empty()) return nullptr;
  // A failed search is cached as well: null stays the answer until the list of fields changes.
  if (ds != foundIn_ || ds->FieldsVersion() != foundVersion_) {
    found_ = ds->FindField(fieldName_);
    foundIn_ = ds;
    foundVersion_ = ds->FieldsVersion();
  }
  return found_;
}

bool TFieldDataLink::CanModify() const {
  TField* f = Field();
  return !ReadOnly() && f && f->CanModify();
}

void TFieldDataLink::Reset() {
  modified_ = false;
  if (OnDataChange) OnDataChange(Field());
}

void TFieldDataLink::UpdateField() {
  field_ = Field();
  modified_ = false;
  if (OnDataChange) OnDataChange(field_);
}

void TFieldDataLink::ActiveChanged() {
  // The value is shown before OnActiveChange runs; on closing, Field() gives null and the control
  // is told there is no field.
  UpdateField();
  if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
  // Another field's change: its name tells, without looking the bound field up again.
  if (field != nullptr && !rtl::SameText(field->FieldName(), fieldName_)) return;
  field_ = Field();
  if (field == nullptr || field == field_) {
    modified_ = false;
    if (OnDataChange) OnDataChange(field_);
  }
}

void TFieldDataLink::UpdateData() {
  if (modified_) {
    // If the handler throws, the flag is not cleared below. With no field or no handler, the
    // pending mark is simply dropped.
    if (OnUpdateData && Field()) OnUpdateData();
    modified_ = false;
  }
}

void TFieldDataLink::FocusControl(TField* field) {
  // The null test matters because an unbound link's Field() is null too and would otherwise match.
  if (field && field == Field() && OnFocus) OnFocus();
}

}  // namespace data
