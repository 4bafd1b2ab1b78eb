#include "data/datasource.h"

#include <algorithm>

#include "rtl/strings.h"

namespace data {

TDataSource::TDataSource(std::string name) : name_(std::move(name)) {}

TDataSource::~TDataSource() {
  if (dataSet_) dataSet_->DetachDataSource(this);
  for (TDataLink* l : std::vector<TDataLink*>(links_)) l->SourceDestroyed();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->DetachDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AttachDataSource(this);
  // Links see the new dataset as a change of activity and of the whole record.
  DataEvent(DataEvent::UpdateState, nullptr);
  DataEvent(DataEvent::LayoutChange, nullptr);
}

void TDataSource::DataSetDestroyed() {
  dataSet_ = nullptr;
  DataEvent(DataEvent::UpdateState, nullptr);
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  DataEvent(DataEvent::UpdateState, nullptr);
  if (enabled_) DataEvent(DataEvent::DataSetChange, nullptr);
}

DataSetState TDataSource::State() const {
  if (!dataSet_ || !enabled_) return DataSetState::Inactive;
  return dataSet_->State();
}

void TDataSource::Edit() {
  if (autoEdit_ && dataSet_ && dataSet_->State() == DataSetState::Browse) dataSet_->Edit();
}

void TDataSource::AddLink(TDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
  ++linksVersion_;
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  ++linksVersion_;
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
  // The links of the moment, each one only while it is still linked (a link's handler may add or
  // remove links): while no link came or went, every one of them still is.
  const std::vector<TDataLink*> links(links_);
  const uint64_t version = linksVersion_;
  for (TDataLink* l : links) {
    if (linksVersion_ == version || std::find(links_.begin(), links_.end(), l) != links_.end())
      l->Notify(event, field);
  }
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
  return Editing();
}

void TDataLink::UpdateRecord() {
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
  foundIn_ = nullptr;
  UpdateField();
}

TField* TFieldDataLink::Field() const {
  TDataSet* ds = DataSet();
  if (!ds || !Active() || fieldName_.empty()) return nullptr;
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
    if (OnUpdateData && Field()) OnUpdateData();
    modified_ = false;
  }
}

void TFieldDataLink::FocusControl(TField* field) {
  if (field && field == Field() && OnFocus) OnFocus();
}

}  // namespace data
