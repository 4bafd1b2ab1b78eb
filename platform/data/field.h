#pragma once
// A field of a dataset: one column of the current record, with its display properties, its events
// and typed reads and writes. Fields are owned by their dataset; persistent fields are declared by
// code before Open, the others come from the provider's metadata on Open.
#include <cstdint>
#include <functional>
#include <string>

#include "data/provider.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"

namespace data {

class TDataSet;
class TField;
class RowLayout;
class PackedRow;

enum class FieldKind { Data, Calculated, Lookup };

using FieldNotifyEvent = std::function<void(TField&)>;
// text is filled by the handler; displayText tells DisplayText (true) from Text (false).
using FieldGetTextEvent = std::function<void(TField&, std::string& text, bool displayText)>;
using FieldSetTextEvent = std::function<void(TField&, const std::string& text)>;

const char* FieldTypeName(FieldType type);

// Fields start on a cache line: what a read looks at (the first two lines) is not spread over a
// third.
class alignas(64) TField {
  // What reading a value and writing its text look at, together at the start of the field
  // (OnGetText and the name right after them).
  TDataSet* dataSet_;
  FieldType type_;
  FieldKind kind_;
  // Set by the dataset.
  int index_ = -1;
  int storeColumn_ = -1;  // column in the row store (data fields), -1 otherwise
  int calcSlot_ = -1;     // slot in the calculated values (calculated and lookup fields)
  int storeSize_ = 0;     // the size of its store column (what a fixed text is padded to)
  std::string displayFormat_;

 public:
  // Events.
  FieldGetTextEvent OnGetText;

 private:
  std::string fieldName_;  // what a search by name compares

 public:
  FieldNotifyEvent OnValidate;  // sees the proposed value; raise to refuse it
  FieldNotifyEvent OnChange;    // after the value is stored
  FieldSetTextEvent OnSetText;

  TField(TDataSet& dataSet, FieldType type, std::string fieldName, int size, FieldKind kind);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;
  ~TField();

  TDataSet& DataSet() const { return *dataSet_; }
  int Index() const;  // position among the dataset's fields
  FieldType DataType() const { return type_; }
  FieldKind Kind() const { return kind_; }
  bool IsCalculated() const { return kind_ != FieldKind::Data; }  // calculated and lookup

  // Properties.
  const std::string& FieldName() const { return fieldName_; }
  const std::string& Name() const { return name_; }  // the component name
  void SetName(std::string name) {
    name_ = std::move(name);
    untouched_ = false;
  }
  const std::string& DisplayLabel() const {
    return displayLabel_.empty() ? fieldName_ : displayLabel_;
  }
  void SetDisplayLabel(std::string label) {
    displayLabel_ = std::move(label);
    untouched_ = false;
  }
  int DisplayWidth() const;  // by default the size of texts, a type width otherwise
  void SetDisplayWidth(int width) {
    displayWidth_ = width;
    untouched_ = false;
  }
  int Size() const { return size_; }
  void SetSize(int size) {
    size_ = size;
    untouched_ = false;
  }
  bool Required() const { return required_; }
  void SetRequired(bool required) {
    required_ = required;
    untouched_ = false;
  }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    untouched_ = false;
  }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) {
    visible_ = visible;
    untouched_ = false;
  }
  int Tag() const { return tag_; }
  void SetTag(int tag) {
    tag_ = tag;
    untouched_ = false;
  }
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string format) {
    displayFormat_ = std::move(format);
    untouched_ = false;
  }
  const std::string& EditFormat() const { return editFormat_; }
  void SetEditFormat(std::string format) {
    editFormat_ = std::move(format);
    untouched_ = false;
  }
  bool IsKey() const { return key_; }  // part of the provider's key (update and locate)
  void SetKey(bool key) {
    key_ = key;
    untouched_ = false;
  }
  bool CanModify() const;

  // Lookup fields: the value of LookupResultField in the row of LookupDataSet whose
  // LookupKeyFields equal this dataset's KeyFields (names separated by ';').
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* dataSet) {
    lookupDataSet_ = dataSet;
    untouched_ = false;
  }
  const std::string& KeyFields() const { return keyFields_; }
  void SetKeyFields(std::string names) {
    keyFields_ = std::move(names);
    untouched_ = false;
  }
  const std::string& LookupKeyFields() const { return lookupKeyFields_; }
  void SetLookupKeyFields(std::string names) {
    lookupKeyFields_ = std::move(names);
    untouched_ = false;
  }
  const std::string& LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(std::string name) {
    lookupResultField_ = std::move(name);
    untouched_ = false;
  }

  // Reads (of the current record; while OnValidate runs, this field reads the proposed value).
  rtl::Variant Value() const;
  rtl::Variant AsVariant() const { return Value(); }
  bool IsNull() const;
  std::string AsString() const;
  int AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  rtl::TDateTime AsDateTime() const;
  bool AsBoolean() const;
  std::string Text() const;         // the edit text (EditFormat, OnGetText)
  std::string DisplayText() const;  // the display text (DisplayFormat, OnGetText)
  // The value before the row's change, as the change log holds it (the current value when the row
  // is unchanged); NewValue: the value the row has now.
  rtl::Variant OldValue() const;
  rtl::Variant NewValue() const;

  // Writes: only in edit or insert state (calculated fields also while they are computed).
  void SetValue(const rtl::Variant& value);
  void SetAsVariant(const rtl::Variant& value) { SetValue(value); }
  void SetAsString(const std::string& value);
  void SetAsInteger(int value);
  void SetAsLargeInt(int64_t value);
  void SetAsFloat(double value);
  void SetAsDateTime(rtl::TDateTime value);
  void SetAsBoolean(bool value);
  void SetText(const std::string& text);  // through OnSetText when assigned
  void Clear();                           // set to null

  // Asks the controls linked to this field to take the focus.
  void FocusControl();

  // Converts a value to this field's type (texts padded or checked against Size); raises
  // EConvertError or EDatabaseError like a write would.
  rtl::Variant Coerce(const rtl::Variant& value) const;

 private:
  friend class TDataSet;
  friend class TClientDataSet;
  friend class StoreSink;
  std::string FormatValue(bool display) const;
  // FormatValue of a value stored in a row of the dataset's store in the field's own type, with
  // the format it takes (AsString: none, and not for display).
  std::string FormatStored(const RowLayout& layout, const PackedRow& row, const std::string& format,
                           bool display) const;
  // The row of the dataset's store that holds the value in the field's own type (integer types
  // only with AIntegers), or nullptr with the value as ReadField gives it in AValue.
  const PackedRow* OwnTypeRow(bool AIntegers, rtl::Variant& AValue) const;
  void DefaultSetText(const std::string& text);
  // A default field taken back by a reopen: every property as a field made anew from the column
  // has it (the dataset sets its place afterwards).
  void Renew(const FieldDef& column);
  // Still as Renew or the making of a default field left it: no property set since and no event
  // assigned (the dataset's place aside).
  bool Untouched() const {
    return untouched_ && !OnValidate && !OnChange && !OnGetText && !OnSetText;
  }

  bool persistent_ = true;
  bool untouched_ = false;  // see Untouched; every setter clears it
  std::string editFormat_;
  std::string name_;
  std::string displayLabel_;
  int displayWidth_ = 0;
  int size_ = 0;
  bool required_ = false;
  bool readOnly_ = false;
  bool visible_ = true;
  bool key_ = false;
  int tag_ = 0;
  TDataSet* lookupDataSet_ = nullptr;
  std::string keyFields_;
  std::string lookupKeyFields_;
  std::string lookupResultField_;
};

}  // namespace data
