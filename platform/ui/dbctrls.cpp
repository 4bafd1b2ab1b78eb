#include "ui/dbctrls.h"

#include <algorithm>

#include "data/dataset.h"
#include "data/field.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace ui {

namespace {

bool SameValue(const std::string& a, const std::string& b) {
  return rtl::TrimRight(a) == rtl::TrimRight(b);
}

data::TDataSource* ResolveSource(const TComponent& self, const PropertyValue& value,
                                 const std::string& property) {
  std::string name = PropertyAsString(value, property);
  if (name.empty()) return nullptr;
  data::TDataSource* source = FindDataSourceByName(self, name);
  if (!source) throw rtl::EInvalidOperation("Data source " + name + " not found");
  return source;
}

PropertyValue SourceName(const data::TDataSource* source) {
  return source ? PropertyValue(source->Name()) : PropertyValue();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDataSourceComponent

bool TDataSourceComponent::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "DataSet")) {
    out = source_.DataSet() ? PropertyValue(source_.DataSet()->Name()) : PropertyValue();
  } else if (IsProperty(name, "AutoEdit")) {
    out = source_.AutoEdit();
  } else if (IsProperty(name, "Enabled")) {
    out = source_.Enabled();
  } else if (IsProperty(name, "State")) {
    static const char* const kStates[] = {"inactive", "browse", "edit", "insert", "calc", "filter"};
    out = std::string(kStates[static_cast<int>(source_.State())]);
  } else {
    return TComponent::ReadProperty(name, out);
  }
  return true;
}

bool TDataSourceComponent::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "Name")) {
    bool done = TComponent::WriteProperty(name, value);
    source_.SetName(Name());
    return done;
  }
  if (IsProperty(name, "DataSet")) {
    std::string dsName = PropertyAsString(value, name);
    data::TDataSet* ds = dsName.empty() ? nullptr : FindDataSetByName(*this, dsName);
    if (!dsName.empty() && !ds) throw rtl::EInvalidOperation("Dataset " + dsName + " not found");
    source_.SetDataSet(ds);
  } else if (IsProperty(name, "AutoEdit")) {
    source_.SetAutoEdit(PropertyAsBool(value, name));
  } else if (IsProperty(name, "Enabled")) {
    source_.SetEnabled(PropertyAsBool(value, name));
  } else {
    return TComponent::WriteProperty(name, value);
  }
  return true;
}

void TDataSourceComponent::ListProperties(std::vector<std::string>& names) const {
  TComponent::ListProperties(names);
  names.insert(names.end(), {"DataSet", "AutoEdit", "Enabled", "State"});
}

// ---------------------------------------------------------------------------------------------
// FieldBinding

bool FieldBinding::ReadBinding(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "DataSource")) {
    out = SourceName(link_.DataSource());
  } else if (IsProperty(name, "DataField")) {
    out = link_.FieldName();
  } else if (IsProperty(name, "FieldValue")) {
    data::TField* f = link_.Field();
    out = f && !f->IsNull() ? PropertyValue(f->AsString()) : PropertyValue();
  } else {
    return false;
  }
  return true;
}

bool FieldBinding::WriteBinding(const TComponent& self, const std::string& name,
                                const PropertyValue& value) {
  if (IsProperty(name, "DataSource")) {
    link_.SetDataSource(ResolveSource(self, value, name));
  } else if (IsProperty(name, "DataField")) {
    link_.SetFieldName(PropertyAsString(value, name));
  } else {
    return false;
  }
  return true;
}

void FieldBinding::ListBinding(std::vector<std::string>& names) {
  names.insert(names.end(), {"DataSource", "DataField", "FieldValue"});
}

// ---------------------------------------------------------------------------------------------
// TDBEdit

TDBEdit::TDBEdit() {
  link_.OnDataChange = [this](data::TField*) { ShowField(); };
  link_.OnUpdateData = [this] { Field()->SetText(Text()); };
  link_.OnFocus = [this] {
    if (CanFocus()) SetFocus();
  };
}

void TDBEdit::ShowField() {
  data::TField* f = Field();
  std::string text;
  if (f) text = Focused() ? f->Text() : f->DisplayText();
  refreshing_ = true;
  SetTextQuietly(text);
  refreshing_ = false;
}

void TDBEdit::KeyPress(char32_t& key) {
  TCustomEdit::KeyPress(key);
  if (key == 0 || !DataSource()) return;
  // A box whose field cannot change takes no keys (the platform beeps).
  data::TField* f = Field();
  if (!f || !link_.CanModify() || !link_.Edit()) key = 0;
}

void TDBEdit::Change() {
  if (!refreshing_ && link_.Active()) link_.SetModified();
  TCustomEdit::Change();
}

void TDBEdit::DoEnter() {
  // The edit text of the field while the box has the focus.
  if (!link_.Modified()) {
    data::TField* f = Field();
    if (f) {
      refreshing_ = true;
      SetTextQuietly(f->Text());
      refreshing_ = false;
    }
  }
  TCustomEdit::DoEnter();
}

void TDBEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    // The field refused the text and keeps its value; the box shows it again.
    link_.Reset();
    throw;
  }
  TCustomEdit::DoExit();
  if (!Focused()) {
    data::TField* f = Field();
    if (f && !link_.Modified()) {
      refreshing_ = true;
      SetTextQuietly(f->DisplayText());
      refreshing_ = false;
    }
  }
}

bool TDBEdit::ReadProperty(const std::string& name, PropertyValue& out) const {
  return ReadBinding(name, out) || TCustomEdit::ReadProperty(name, out);
}

bool TDBEdit::WriteProperty(const std::string& name, const PropertyValue& value) {
  return WriteBinding(*this, name, value) || TCustomEdit::WriteProperty(name, value);
}

void TDBEdit::ListProperties(std::vector<std::string>& names) const {
  TCustomEdit::ListProperties(names);
  ListBinding(names);
}

// ---------------------------------------------------------------------------------------------
// TDBCheckBox

namespace {

bool MatchesOneOf(const std::string& list, const std::string& value) {
  for (const std::string& v : rtl::SplitString(list, ';')) {
    if (rtl::AnsiSameText(rtl::Trim(v), rtl::Trim(value))) return true;
  }
  return false;
}

std::string FirstOf(const std::string& list) {
  auto parts = rtl::SplitString(list, ';');
  return parts.empty() ? std::string() : parts[0];
}

}  // namespace

TDBCheckBox::TDBCheckBox() {
  link_.OnDataChange = [this](data::TField*) { ShowField(); };
  link_.OnUpdateData = [this] {
    data::TField* f = Field();
    if (State() == TCheckBoxState::Grayed) {
      f->Clear();
    } else if (f->DataType() == data::FieldType::Boolean) {
      f->SetAsBoolean(Checked());
    } else {
      f->SetText(FirstOf(Checked() ? valueChecked_ : valueUnchecked_));
    }
  };
}

void TDBCheckBox::ShowField() {
  data::TField* f = Field();
  TCheckBoxState state = TCheckBoxState::Unchecked;
  if (f) {
    if (f->IsNull()) {
      state = TCheckBoxState::Grayed;
    } else if (f->DataType() == data::FieldType::Boolean) {
      state = f->AsBoolean() ? TCheckBoxState::Checked : TCheckBoxState::Unchecked;
    } else if (MatchesOneOf(valueChecked_, f->Text())) {
      state = TCheckBoxState::Checked;
    } else if (MatchesOneOf(valueUnchecked_, f->Text())) {
      state = TCheckBoxState::Unchecked;
    } else {
      state = TCheckBoxState::Grayed;
    }
  }
  SetState(state);
}

void TDBCheckBox::Toggle(bool checked) {
  if (readOnly_ || !link_.CanModify() || !link_.Edit()) return;
  SetChecked(checked);
  link_.SetModified();
  try {
    link_.UpdateRecord();
  } catch (...) {
    link_.Reset();
    throw;
  }
  Click();
}

bool TDBCheckBox::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (ReadBinding(name, out)) return true;
  if (IsProperty(name, "ValueChecked")) {
    out = valueChecked_;
  } else if (IsProperty(name, "ValueUnchecked")) {
    out = valueUnchecked_;
  } else if (IsProperty(name, "ReadOnly")) {
    out = readOnly_;
  } else {
    return TCheckBox::ReadProperty(name, out);
  }
  return true;
}

bool TDBCheckBox::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (WriteBinding(*this, name, value)) return true;
  if (IsProperty(name, "ValueChecked")) {
    SetValueChecked(PropertyAsString(value, name));
  } else if (IsProperty(name, "ValueUnchecked")) {
    SetValueUnchecked(PropertyAsString(value, name));
  } else if (IsProperty(name, "ReadOnly")) {
    readOnly_ = PropertyAsBool(value, name);
  } else {
    return TCheckBox::WriteProperty(name, value);
  }
  return true;
}

void TDBCheckBox::ListProperties(std::vector<std::string>& names) const {
  TCheckBox::ListProperties(names);
  ListBinding(names);
  names.insert(names.end(), {"ValueChecked", "ValueUnchecked", "ReadOnly"});
}

// ---------------------------------------------------------------------------------------------
// TDBRadioGroup

TDBRadioGroup::TDBRadioGroup() {
  values_.OnChange = [this](rtl::TStringList&) { ItemsChanged(); };
  link_.OnDataChange = [this](data::TField* f) { SetValue(f && !f->IsNull() ? f->Text() : ""); };
  link_.OnUpdateData = [this] { Field()->SetText(value_); };
}

std::string TDBRadioGroup::ValueOf(int index) const {
  if (index < 0) return "";
  if (values_.Count() > 0) return index < values_.Count() ? values_[index] : "";
  return index < Items().Count() ? Items()[index] : "";
}

int TDBRadioGroup::IndexOfValue(const std::string& value) const {
  const rtl::TStringList& list = values_.Count() > 0 ? values_ : Items();
  for (int i = 0; i < list.Count() && i < Items().Count(); ++i) {
    if (SameValue(list[i], value)) return i;
  }
  return -1;
}

void TDBRadioGroup::SetValue(const std::string& value) {
  TRadioGroup::SetItemIndex(IndexOfValue(value));
  if (value == value_) return;
  // The new value is in place before OnChange runs, so that a handler writing the field again
  // finds nothing changed.
  value_ = value;
  if (OnChange) OnChange(this);
}

void TDBRadioGroup::SetItemIndex(int index) {
  TRadioGroup::SetItemIndex(index);
  if (ItemIndex() >= 0) SetValue(ValueOf(ItemIndex()));
}

void TDBRadioGroup::ItemsChanged() {
  TRadioGroup::ItemsChanged();
  TRadioGroup::SetItemIndex(IndexOfValue(value_));
}

void TDBRadioGroup::Choose(int index) {
  if (readOnly_ || !link_.CanModify() || !link_.Edit()) return;
  std::string wanted = ValueOf(index);
  try {
    data::TField* f = Field();
    if (!SameValue(wanted, f->IsNull() ? "" : f->Text())) {
      f->SetText(wanted);  // the data link brings the new value back, with OnChange
    }
  } catch (...) {
    link_.Reset();
    throw;
  }
  Click();
}

bool TDBRadioGroup::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (ReadBinding(name, out)) return true;
  if (IsProperty(name, "Values")) {
    out = ToVector(values_);
  } else if (IsProperty(name, "Value")) {
    out = value_;
  } else if (IsProperty(name, "ReadOnly")) {
    out = readOnly_;
  } else {
    return TRadioGroup::ReadProperty(name, out);
  }
  return true;
}

bool TDBRadioGroup::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (WriteBinding(*this, name, value)) return true;
  if (IsProperty(name, "Values")) {
    FromVector(values_, PropertyAsStrings(value, name));
  } else if (IsProperty(name, "Value")) {
    SetValue(PropertyAsString(value, name));
  } else if (IsProperty(name, "ReadOnly")) {
    readOnly_ = PropertyAsBool(value, name);
  } else {
    return TRadioGroup::WriteProperty(name, value);
  }
  return true;
}

void TDBRadioGroup::ListProperties(std::vector<std::string>& names) const {
  TRadioGroup::ListProperties(names);
  ListBinding(names);
  names.insert(names.end(), {"Values", "Value", "ReadOnly"});
}

// ---------------------------------------------------------------------------------------------
// TDBCodeComboBox

TDBCodeComboBox::TDBCodeComboBox() {
  Codigos().OnChange = [this](rtl::TStringList&) { ShowField(); };
  link_.OnDataChange = [this](data::TField*) { ShowField(); };
  link_.OnUpdateData = [this] { Field()->SetText(Codigo()); };
}

void TDBCodeComboBox::ShowField() {
  data::TField* f = Field();
  SetCodigo(f && !f->IsNull() ? f->Text() : "");
}

void TDBCodeComboBox::ItemsChanged() {
  TCodeComboBox::ItemsChanged();
  ShowField();
}

void TDBCodeComboBox::Choose(int index) {
  if (readOnly_ || !link_.CanModify() || !link_.Edit()) return;
  TCodeComboBox::SetItemIndex(index);
  link_.SetModified();
  try {
    link_.UpdateRecord();
  } catch (...) {
    link_.Reset();
    throw;
  }
  Click();
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

bool TDBCodeComboBox::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (ReadBinding(name, out)) return true;
  if (IsProperty(name, "ReadOnly")) {
    out = readOnly_;
    return true;
  }
  return TCodeComboBox::ReadProperty(name, out);
}

bool TDBCodeComboBox::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (WriteBinding(*this, name, value)) return true;
  if (IsProperty(name, "ReadOnly")) {
    readOnly_ = PropertyAsBool(value, name);
    return true;
  }
  return TCodeComboBox::WriteProperty(name, value);
}

void TDBCodeComboBox::ListProperties(std::vector<std::string>& names) const {
  TCodeComboBox::ListProperties(names);
  ListBinding(names);
  names.push_back("ReadOnly");
}

// ---------------------------------------------------------------------------------------------
// TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox() {
  listLink_.OnDataChange = [this](data::TField* f) {
    if (!f) RefreshList();
  };
}

void TDBLookupComboBox::RefreshList() {
  if (reading_) return;
  data::TDataSet* ds = listLink_.DataSet();
  std::string keep = Field() && !Field()->IsNull() ? Field()->Text() : "";
  Items().BeginUpdate();
  Items().Clear();
  Codigos().Clear();
  if (ds && ds->Active() && !keyField_.empty()) {
    data::TField* key = ds->FindField(keyField_);
    data::TField* shown = ds->FindField(listField_.empty() ? keyField_ : listField_);
    if (key && shown) {
      reading_ = true;
      data::TBookmark mark = ds->GetBookmark();
      ds->DisableControls();
      try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
          Codigos().Add(key->AsString());
          Items().Add(shown->DisplayText());
        }
        if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
      } catch (...) {
        ds->EnableControls();
        reading_ = false;
        Items().EndUpdate();
        throw;
      }
      ds->EnableControls();
      reading_ = false;
    }
  }
  Items().EndUpdate();
  SetCodigo(keep);
}

bool TDBLookupComboBox::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "ListSource")) {
    out = SourceName(listLink_.DataSource());
  } else if (IsProperty(name, "KeyField")) {
    out = keyField_;
  } else if (IsProperty(name, "ListField")) {
    out = listField_;
  } else {
    return TDBCodeComboBox::ReadProperty(name, out);
  }
  return true;
}

bool TDBLookupComboBox::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "ListSource")) {
    listLink_.SetDataSource(ResolveSource(*this, value, name));
  } else if (IsProperty(name, "KeyField")) {
    SetKeyField(PropertyAsString(value, name));
  } else if (IsProperty(name, "ListField")) {
    SetListField(PropertyAsString(value, name));
  } else {
    return TDBCodeComboBox::WriteProperty(name, value);
  }
  return true;
}

void TDBLookupComboBox::ListProperties(std::vector<std::string>& names) const {
  TDBCodeComboBox::ListProperties(names);
  names.insert(names.end(), {"ListSource", "KeyField", "ListField"});
}

// ---------------------------------------------------------------------------------------------
// TDBNavigator

namespace {

constexpr const char* kNavNames[] = {"First",  "Prior", "Next", "Last",   "Insert",
                                     "Delete", "Edit",  "Post", "Cancel", "Refresh"};

}  // namespace

std::string NavigateBtnName(TNavigateBtn button) { return kNavNames[static_cast<int>(button)]; }

TNavigateBtn NavigateBtnFromName(const std::string& name) {
  for (int i = 0; i < 10; ++i) {
    if (rtl::SameText(name, kNavNames[i]) || rtl::SameText(name, std::string("nb") + kNavNames[i]))
      return static_cast<TNavigateBtn>(i);
  }
  throw rtl::EInvalidOperation("A navigator has no button " + name);
}

TDBNavigator::TDBNavigator() = default;

bool TDBNavigator::ButtonVisible(TNavigateBtn button) const {
  return !(hidden_ & (1u << static_cast<int>(button)));
}

void TDBNavigator::SetButtonVisible(TNavigateBtn button, bool visible) {
  unsigned bit = 1u << static_cast<int>(button);
  hidden_ = visible ? hidden_ & ~bit : hidden_ | bit;
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const {
  data::TDataSet* ds = link_.DataSet();
  if (!ds || !link_.Active()) return false;
  bool editing = link_.Editing();
  bool canModify = ds->CanModify();
  switch (button) {
    case TNavigateBtn::First:
    case TNavigateBtn::Prior:
      return !ds->Bof();
    case TNavigateBtn::Next:
    case TNavigateBtn::Last:
      return !ds->Eof();
    case TNavigateBtn::Insert:
      return canModify;
    case TNavigateBtn::Delete:
      return canModify && !ds->IsEmpty() && !editing;
    case TNavigateBtn::Edit:
      return canModify && !editing;
    case TNavigateBtn::Post:
    case TNavigateBtn::Cancel:
      return editing;
    case TNavigateBtn::Refresh:
      return !editing;
  }
  return false;
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  data::TDataSet* ds = link_.DataSet();
  if (!ds) return;
  if (BeforeAction) BeforeAction(this, button);
  switch (button) {
    case TNavigateBtn::First:
      ds->First();
      break;
    case TNavigateBtn::Prior:
      ds->Prior();
      break;
    case TNavigateBtn::Next:
      ds->Next();
      break;
    case TNavigateBtn::Last:
      ds->Last();
      break;
    case TNavigateBtn::Insert:
      ds->Insert();
      break;
    case TNavigateBtn::Edit:
      ds->Edit();
      break;
    case TNavigateBtn::Post:
      ds->Post();
      break;
    case TNavigateBtn::Cancel:
      ds->Cancel();
      break;
    case TNavigateBtn::Refresh:
      ds->Refresh();
      break;
    case TNavigateBtn::Delete:
      if (!confirmDelete_ ||
          MessageDlg("¿Borrar el registro?", TMsgDlgType::mtConfirmation, {mbOK, mbCancel}) == mrOk)
        ds->Delete();
      break;
  }
  if (OnNavClick) OnNavClick(this, button);
}

bool TDBNavigator::UserClickButton(TNavigateBtn button) {
  return RunUserAction([&] {
    if (!ButtonVisible(button) || !ButtonEnabled(button))
      throw rtl::EInvalidOperation("Button " + NavigateBtnName(button) + " of " + Name() +
                                   " cannot be pressed now");
    BtnClick(button);
  });
}

std::string TDBNavigator::DumpValue() const {
  StringVector enabled;
  for (int i = 0; i < 10; ++i) {
    auto b = static_cast<TNavigateBtn>(i);
    if (ButtonVisible(b) && ButtonEnabled(b)) enabled.push_back(kNavNames[i]);
  }
  return FormatPropertyValue(enabled);
}

bool TDBNavigator::ReadProperty(const std::string& name, PropertyValue& out) const {
  if (IsProperty(name, "DataSource")) {
    out = SourceName(link_.DataSource());
  } else if (IsProperty(name, "ConfirmDelete")) {
    out = confirmDelete_;
  } else if (IsProperty(name, "EnabledButtons")) {
    StringVector enabled;
    for (int i = 0; i < 10; ++i) {
      auto b = static_cast<TNavigateBtn>(i);
      if (ButtonVisible(b) && ButtonEnabled(b)) enabled.push_back(kNavNames[i]);
    }
    out = enabled;
  } else if (IsProperty(name, "VisibleButtons")) {
    StringVector visible;
    for (int i = 0; i < 10; ++i) {
      if (ButtonVisible(static_cast<TNavigateBtn>(i))) visible.push_back(kNavNames[i]);
    }
    out = visible;
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TDBNavigator::WriteProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "DataSource")) {
    link_.SetDataSource(ResolveSource(*this, value, name));
  } else if (IsProperty(name, "ConfirmDelete")) {
    confirmDelete_ = PropertyAsBool(value, name);
  } else if (IsProperty(name, "VisibleButtons")) {
    hidden_ = ~0u;
    for (const std::string& b : PropertyAsStrings(value, name))
      SetButtonVisible(NavigateBtnFromName(b), true);
  } else {
    return TControl::WriteProperty(name, value);
  }
  return true;
}

void TDBNavigator::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"DataSource", "ConfirmDelete", "EnabledButtons", "VisibleButtons"});
}

// ---------------------------------------------------------------------------------------------
// Grid columns

int TColumn::Index() const {
  const TDBGridColumns& cols = grid_.Columns();
  for (int i = 0; i < cols.Count(); ++i) {
    if (&cols.Items(i) == this) return i;
  }
  return -1;
}

data::TField* TColumn::Field() const {
  data::TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active() || fieldName_.empty()) return nullptr;
  return ds->FindField(fieldName_);
}

std::string TColumn::Title() const {
  if (!title_.empty()) return title_;
  if (data::TField* f = Field()) return f->DisplayLabel();
  return fieldName_;
}

namespace {

const char* ButtonStyleName(TColumnButtonStyle s) {
  switch (s) {
    case TColumnButtonStyle::Ellipsis:
      return "cbsEllipsis";
    case TColumnButtonStyle::None:
      return "cbsNone";
    case TColumnButtonStyle::Auto:
      break;
  }
  return "cbsAuto";
}

}  // namespace

PropertyValue TColumn::GetProperty(const std::string& name) const {
  if (IsProperty(name, "FieldName")) return fieldName_;
  if (IsProperty(name, "Title")) return Title();
  if (IsProperty(name, "Visible")) return visible_;
  if (IsProperty(name, "ReadOnly")) return readOnly_;
  if (IsProperty(name, "Color")) return ColorToString(color_);
  if (IsProperty(name, "Width")) return int64_t{width_};
  if (IsProperty(name, "PickList")) return ToVector(pickList_);
  if (IsProperty(name, "ButtonStyle")) return std::string(ButtonStyleName(buttonStyle_));
  if (IsProperty(name, "Index")) return int64_t{Index()};
  throw rtl::EInvalidOperation("A grid column has no property " + name);
}

void TColumn::SetProperty(const std::string& name, const PropertyValue& value) {
  if (IsProperty(name, "FieldName")) {
    fieldName_ = PropertyAsString(value, name);
  } else if (IsProperty(name, "Title")) {
    title_ = PropertyAsString(value, name);
  } else if (IsProperty(name, "Visible")) {
    visible_ = PropertyAsBool(value, name);
  } else if (IsProperty(name, "ReadOnly")) {
    readOnly_ = PropertyAsBool(value, name);
  } else if (IsProperty(name, "Color")) {
    if (auto* i = std::get_if<int64_t>(&value)) {
      color_ = *i;
    } else {
      color_ = StringToColor(PropertyAsString(value, name));
    }
  } else if (IsProperty(name, "Width")) {
    width_ = static_cast<int>(PropertyAsInt(value, name));
  } else if (IsProperty(name, "PickList")) {
    FromVector(pickList_, PropertyAsStrings(value, name));
  } else if (IsProperty(name, "ButtonStyle")) {
    std::string s = PropertyAsString(value, name);
    if (rtl::SameText(s, "cbsEllipsis")) {
      buttonStyle_ = TColumnButtonStyle::Ellipsis;
    } else if (rtl::SameText(s, "cbsNone")) {
      buttonStyle_ = TColumnButtonStyle::None;
    } else if (rtl::SameText(s, "cbsAuto")) {
      buttonStyle_ = TColumnButtonStyle::Auto;
    } else {
      throw rtl::EConvertError("'" + s + "' is not a column button style");
    }
  } else {
    throw rtl::EInvalidOperation("A grid column has no writable property " + name);
  }
}

std::vector<std::string> TColumn::PropertyNames() {
  return {"Index", "FieldName", "Title",    "Visible",    "ReadOnly",
          "Color", "Width",     "PickList", "ButtonStyle"};
}

TColumn& TDBGridColumns::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *columns_[index];
}

TColumn& TDBGridColumns::Add() {
  if (!customized_) {
    columns_.clear();
    customized_ = true;
  }
  columns_.push_back(std::make_unique<TColumn>(grid_));
  return *columns_.back();
}

void TDBGridColumns::Clear() {
  columns_.clear();
  customized_ = false;
  Rebuild();
}

int TDBGridColumns::IndexOfField(const std::string& fieldName) const {
  for (int i = 0; i < Count(); ++i) {
    if (columns_[i]->FieldName() == fieldName) return i;
  }
  return -1;
}

TColumn& TDBGridColumns::ByField(const std::string& fieldName) const {
  int i = IndexOfField(fieldName);
  if (i < 0)
    throw rtl::EInvalidOperation("Grid " + grid_.Name() + " has no column for field " + fieldName);
  return *columns_[i];
}

void TDBGridColumns::Rebuild() {
  if (customized_) return;
  columns_.clear();
  data::TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active()) return;
  for (data::TField* f : ds->FieldList()) {
    if (!f->Visible()) continue;
    auto column = std::make_unique<TColumn>(grid_);
    column->SetFieldName(f->FieldName());
    columns_.push_back(std::move(column));
  }
}

// ---------------------------------------------------------------------------------------------
// TDBGrid

void TDBGrid::GridLink::ActiveChanged() { grid_.columns_.Rebuild(); }
void TDBGrid::GridLink::LayoutChanged() { grid_.columns_.Rebuild(); }

TDBGrid::TDBGrid() : link_(*this), columns_(*this) {
  SetTabStop(true);
  SetColor(clWindow);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetSelectedIndex(int index) {
  if (index >= 0 && index < columns_.Count()) selectedIndex_ = index;
}

data::TField* TDBGrid::SelectedField() const {
  if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count()) return nullptr;
  return columns_.Items(selectedIndex_).Field();
}

void TDBGrid::SetSelectedField(data::TField* field) {
  for (int i = 0; i < columns_.Count(); ++i) {
    if (field && columns_.Items(i).Field() == field) {
      selectedIndex_ = i;
      return;
    }
  }
}

std::vector<std::string> TDBGrid::RowTexts() const {
  std::vector<std::string> texts;
  for (int i = 0; i < columns_.Count(); ++i) {
    const TColumn& c = columns_.Items(i);
    if (!c.Visible()) continue;
    data::TField* f = c.Field();
    texts.push_back(f ? f->DisplayText() : "");
  }
  return texts;
}

void TDBGrid::MoveToColumn(int index) {
  if (index == selectedIndex_) return;
  if (OnColExit) OnColExit(this);
  selectedIndex_ = index;
  if (OnColEnter) OnColEnter(this);
}

bool TDBGrid::UserSelectColumn(const std::string& fieldName) {
  return RunUserAction([&] {
    TColumn& column = columns_.ByField(fieldName);
    if (!column.Visible()) throw rtl::EInvalidOperation("Column " + fieldName + " is hidden");
    if (!Focused() && CanFocus()) SetFocus();
    MoveToColumn(column.Index());
  });
}

bool TDBGrid::UserSelectRow(int recNo) {
  return RunUserAction([&] {
    data::TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) throw rtl::EInvalidOperation("Grid " + Name() + " shows no rows");
    if (recNo < 1 || recNo > ds->RecordCount())
      throw rtl::EInvalidOperation("Grid " + Name() + " has no row " + std::to_string(recNo));
    if (!Focused() && CanFocus()) SetFocus();
    ds->SetRecNo(recNo);
  });
}

bool TDBGrid::UserLeaveCell() {
  return RunUserAction([&] {
    if (OnColExit) OnColExit(this);
  });
}

bool TDBGrid::UserEditCell(const std::string& fieldName, const std::string& text) {
  bool written = false;
  bool ok = RunUserAction([&] {
    TColumn& column = columns_.ByField(fieldName);
    if (!column.Visible()) throw rtl::EInvalidOperation("Column " + fieldName + " is hidden");
    if (!Focused() && CanFocus()) SetFocus();
    MoveToColumn(column.Index());
    data::TField* f = column.Field();
    if (readOnly_ || column.ReadOnly() || !f || !f->CanModify()) return;
    if (!link_.Editing()) {
      data::TDataSource* source = DataSource();
      if (!source || !source->AutoEdit()) return;
      link_.Edit();
      if (!link_.Editing()) return;
    }
    f->SetText(text);
    written = true;
    // Leaving the editor: the cell is left as the user moves on.
    if (OnColExit) OnColExit(this);
  });
  return ok && written;
}

bool TDBGrid::UserClickEditButton() {
  return RunUserAction([&] {
    if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count())
      throw rtl::EInvalidOperation("Grid " + Name() + " has no cell selected");
    if (columns_.Items(selectedIndex_).ButtonStyle() != TColumnButtonStyle::Ellipsis)
      throw rtl::EInvalidOperation("The cell shows no button");
    if (OnEditButtonClick) OnEditButtonClick(this);
  });
}

bool TDBGrid::AcceptPick(const std::string& value) {
  int row = 0;
  data::TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !rtl::TryStrToInt(value, row)) return false;
  if (row < 1 || row > ds->RecordCount()) return false;
  return UserSelectRow(row);
}

std::string TDBGrid::DumpValue() const {
  data::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return "(closed)";
  return "row " + std::to_string(ds->RecNo()) + " of " + std::to_string(ds->RecordCount());
}

namespace {

// "Columns[fec_venc].Color" or "Columns[3].Color".
bool SplitColumnProperty(const std::string& name, std::string& key, std::string& property) {
  if (name.size() < 10 || !rtl::SameText(name.substr(0, 8), "Columns[")) return false;
  size_t close = name.find("].", 8);
  if (close == std::string::npos) return false;
  key = name.substr(8, close - 8);
  property = name.substr(close + 2);
  return true;
}

}  // namespace

bool TDBGrid::ReadProperty(const std::string& name, PropertyValue& out) const {
  std::string key, property;
  if (SplitColumnProperty(name, key, property)) {
    int index = -1;
    if (!rtl::TryStrToInt(key, index)) index = columns_.IndexOfField(key);
    if (index < 0) throw rtl::EInvalidOperation("Grid " + Name() + " has no column " + key);
    out = columns_.Items(index).GetProperty(property);
    return true;
  }
  if (IsProperty(name, "DataSource")) {
    out = SourceName(link_.DataSource());
  } else if (IsProperty(name, "ReadOnly")) {
    out = readOnly_;
  } else if (IsProperty(name, "SelectedIndex")) {
    out = int64_t{selectedIndex_};
  } else if (IsProperty(name, "SelectedField")) {
    data::TField* f = SelectedField();
    out = f ? PropertyValue(f->FieldName()) : PropertyValue();
  } else if (IsProperty(name, "Columns")) {
    StringVector fields;
    for (int i = 0; i < columns_.Count(); ++i) fields.push_back(columns_.Items(i).FieldName());
    out = fields;
  } else if (IsProperty(name, "VisibleColumns")) {
    StringVector fields;
    for (int i = 0; i < columns_.Count(); ++i) {
      if (columns_.Items(i).Visible()) fields.push_back(columns_.Items(i).FieldName());
    }
    out = fields;
  } else if (IsProperty(name, "ColumnCount")) {
    out = int64_t{columns_.Count()};
  } else {
    return TControl::ReadProperty(name, out);
  }
  return true;
}

bool TDBGrid::WriteProperty(const std::string& name, const PropertyValue& value) {
  std::string key, property;
  if (SplitColumnProperty(name, key, property)) {
    int index = -1;
    if (!rtl::TryStrToInt(key, index)) index = columns_.IndexOfField(key);
    if (index < 0) throw rtl::EInvalidOperation("Grid " + Name() + " has no column " + key);
    columns_.Items(index).SetProperty(property, value);
    return true;
  }
  if (IsProperty(name, "DataSource")) {
    link_.SetDataSource(ResolveSource(*this, value, name));
  } else if (IsProperty(name, "ReadOnly")) {
    readOnly_ = PropertyAsBool(value, name);
  } else if (IsProperty(name, "SelectedIndex")) {
    SetSelectedIndex(static_cast<int>(PropertyAsInt(value, name)));
  } else {
    return TControl::WriteProperty(name, value);
  }
  return true;
}

void TDBGrid::ListProperties(std::vector<std::string>& names) const {
  TControl::ListProperties(names);
  names.insert(names.end(), {"DataSource", "ReadOnly", "SelectedIndex", "SelectedField", "Columns",
                             "VisibleColumns", "ColumnCount"});
}

}  // namespace ui
