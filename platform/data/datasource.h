#pragma once
// Data sources connect a dataset to data-aware controls. A control holds a data link (or a field
// data link) on a data source; the source passes the dataset's events to its links.
//
// The data-change event carries the field that changed, or none when the record changed as a
// whole (a move, a post, a cancel, the start of an edit). It fires after the field's own
// OnValidate and OnChange.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/dataset.h"

namespace data {

class TDataLink;

class TDataSource {
 public:
  explicit TDataSource(std::string name = {});
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;
  ~TDataSource();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);  // may be re-targeted at run time
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
  // The dataset's state (Inactive when there is none or the source is disabled).
  DataSetState State() const;
  // Puts the dataset into edit state when AutoEdit is on and it is browsing.
  void Edit();

  std::function<void(TDataSource&)> OnStateChange;
  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnUpdateData;

  // Called by the dataset.
  void DataEvent(data::DataEvent event, TField* field);
  void DataSetDestroyed();

  // Links register themselves here.
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);
  // A field link of this source was bound to another field.
  void LinkRenamed(TDataLink* link);

 private:
  struct LinkEntry {
    TDataLink* link;
    bool fieldLink;   // a field data link: a change of another field does nothing to it
    size_t nameHash;  // its bound field's name (rtl::TextHash), for a field link
  };
  using LinkList = std::vector<LinkEntry>;
  // The list to change: a copy when an event is going through the current one.
  LinkList& WritableLinks();
  bool Linked(const TDataLink* link) const;
  // The activity and editing flags the links take from the dataset's state now.
  uint8_t LinkFlags() const;
  void Broadcast(data::DataEvent event, TField* field);

  std::string name_;
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  bool autoEdit_ = true;
  DataSetState lastState_ = DataSetState::Inactive;
  // Shared with the events going through it; replaced, not changed, while one is.
  std::shared_ptr<LinkList> links_ = std::make_shared<LinkList>();
  uint64_t linksVersion_ = 0;  // changes with every link added, removed or bound to another field
  uint64_t events_ = 0;        // counts the events that reached the links
  // After an event that reached every link while the dataset's state stood still, every link's
  // flags are `flags`; true until the next event, link change, state change or retargeting.
  struct Settled {
    bool valid = false;
    uint64_t events = 0, linksVersion = 0, stateChanges = 0;
    const TDataSet* dataSet = nullptr;
    uint8_t flags = 0;
  } settled_;
};

// The link a control keeps to a data source. Derive and override what the control needs.
class TDataLink {
 public:
  TDataLink() = default;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  virtual ~TDataLink();

  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  bool Active() const;   // the source has an open dataset and is enabled
  bool Editing() const;  // the dataset is in edit or insert state
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Puts the dataset into edit state (when the source allows it); true when it is editing.
  bool Edit();
  // Writes the control's pending value (through UpdateData).
  void UpdateRecord();

  // Called by the source.
  void Notify(DataEvent event, TField* field);
  void SourceDestroyed() { source_ = nullptr; }

 protected:
  // Set by a field data link: the name of the field it is bound to.
  const std::string* boundName_ = nullptr;

  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void RecordChanged(TField* /*field*/) {}  // field changed, or none for the whole record
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled() { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}
  virtual void FocusControl(TField* /*field*/) {}

 private:
  friend class TDataSource;
  TDataSource* source_ = nullptr;
  bool readOnly_ = false;
  bool active_ = false;
  bool editing_ = false;
  bool updating_ = false;
};

// The link of a control bound to one field, with its callbacks.
class TFieldDataLink final : public TDataLink {
 public:
  TFieldDataLink() { boundName_ = &fieldName_; }
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  // The bound field of the open dataset, or null.
  TField* Field() const;
  // The control's value differs from the field's (set by the control when the user types).
  bool Modified() const { return modified_; }
  void Modified(bool on) { modified_ = on; }
  void SetModified() { modified_ = true; }
  void Reset();  // forgets the pending value and shows the field again
  bool CanModify() const;

 private:
  // What a record's change looks at, together: the pending value's flag (it fits in the base's
  // tail), the handler showing the value and the field found last.
  bool modified_ = false;

 public:
  std::function<void(TField*)> OnDataChange;  // show the field's value (null: no field)

 private:
  TField* field_ = nullptr;
  // The field last found by name, kept while its dataset's list of fields stays the same.
  mutable const TDataSet* foundIn_ = nullptr;
  mutable uint64_t foundVersion_ = 0;
  mutable TField* found_ = nullptr;
  std::string fieldName_;

 public:
  std::function<void()> OnEditingChange;
  std::function<void()> OnUpdateData;  // write the control's value into the field
  std::function<void()> OnActiveChange;
  std::function<void()> OnFocus;  // the field asked for the focus

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void RecordChanged(TField* field) override;
  void LayoutChanged() override;
  void UpdateData() override;
  void FocusControl(TField* field) override;

 private:
  void UpdateField();
};

}  // namespace data
