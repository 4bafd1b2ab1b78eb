/*
 * Ties user interface controls to the fields and cursor of a dataset, and publishes their settings
 * as rows of property tables looked up by name. In the controls bound to one field, the link's
 * OnDataChange handler copies the field into the control, and its OnUpdateData handler carries the
 * control's value back. A user's change first asks the link whether the field can change and puts
 * the dataset into editing, then marks the link modified and writes. If the field refuses the
 * value, the link is reset and the exception goes on to the caller. The navigator and the grid act
 * on the dataset directly, and the grid derives its columns from the visible fields until code
 * adds columns of its own.
 */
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

// Trailing blanks do not count, so "01  " equals "01", while " 01" does not; letter case does
// count.
bool SameValue(const std::string& a, const std::string& b) {
  return rtl::TrimRight(a) == rtl::TrimRight(b);
}

}  // namespace

// An empty name gives nullptr, which callers use to detach. A name that finds nothing throws
// instead, so a misspelled reference is not mistaken for a detach.
data::TDataSource* ResolveDataSource(const TComponent& self, const PropertyValue& value,
                                     const std::string& property) {
  std::string name = PropertyAsString(value, property);
  if (name.empty()) return nullptr;
  data::TDataSource* source = FindDataSourceByName(self, name);
  if (!source) throw rtl::EInvalidOperation("Data source " + name + " not found");
  return source;
}

// ---------------------------------------------------------------------------------------------
// TDataSourceComponent

const PropertyTable& TDataSourceComponent::Properties() const {
  using P = PropertyRows<TDataSourceComponent>;
  // Built on the first call and shared by all instances, which is why the rows receive the
  // component as an argument instead of capturing one.
  static const PropertyTable table(TComponent::Properties(), {
      // The source answers to its component's name.
      P::Text("Name", &TDataSourceComponent::Name,
              [](TDataSourceComponent& c, const std::string& name) {
                c.SetName(name);
                // Reads the name back from the component after SetName, so the source takes the
                // name the component really holds; if SetName throws, the source keeps its old
                // one.
                c.source_.SetName(c.Name());
              }),
      P::Value("DataSet", PropertyType::Reference,
               [](const TDataSourceComponent& c) {
                 return c.source_.DataSet() ? PropertyValue(c.source_.DataSet()->Name())
                                            : PropertyValue();
               },
               [](TDataSourceComponent& c, const PropertyValue& v) {
                 // An empty value detaches the dataset. An unknown name throws before SetDataSet
                 // is reached, so the source stays on the dataset it had.
                 std::string dsName = PropertyAsString(v, "DataSet");
                 data::TDataSet* ds = dsName.empty() ? nullptr : FindDataSetByName(c, dsName);
                 if (!dsName.empty() && !ds)
                   throw rtl::EInvalidOperation("Dataset " + dsName + " not found");
                 c.source_.SetDataSet(ds);
               }),
      P::Bool("AutoEdit", [](const TDataSourceComponent& c) { return c.source_.AutoEdit(); },
              [](TDataSourceComponent& c, bool v) { c.source_.SetAutoEdit(v); }),
      P::Bool("Enabled", [](const TDataSourceComponent& c) { return c.source_.Enabled(); },
              [](TDataSourceComponent& c, bool v) { c.source_.SetEnabled(v); }),
      P::Value("State", PropertyType::Choice,
               [](const TDataSourceComponent& c) {
                 // Indexed by the numeric value of the state, so the order here must follow the
                 // enumerators and a new state needs a name in its place.
                 static const char* const kStates[] = {"inactive", "browse", "edit",
                                                       "insert",   "calc",   "filter"};
                 return PropertyValue(std::string(kStates[static_cast<int>(c.source_.State())]));
               }),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// FieldBinding

std::vector<PropertyRow> FieldBinding::BindingRows() {
  // The rows are typed on TComponent, and the binding is reached by a cast across the object's
  // bases. On a component that is no FieldBinding, the reference form throws std::bad_cast, so
  // these rows belong only in tables of classes that derive from both.
  auto self = [](const TComponent& c) -> const FieldBinding& {
    return dynamic_cast<const FieldBinding&>(c);
  };
  using P = PropertyRows<TComponent>;
  return {
      DataSourceRow<TComponent>(
          "DataSource", [self](const TComponent& c) { return self(c).DataSource(); },
          [](TComponent& c, data::TDataSource* source) {
            dynamic_cast<FieldBinding&>(c).SetDataSource(source);
          }),
      P::Text("DataField", [self](const TComponent& c) { return self(c).DataField(); },
              [](TComponent& c, const std::string& name) {
                dynamic_cast<FieldBinding&>(c).SetDataField(name);
              }),
      P::Value("FieldValue", PropertyType::Text,
               [self](const TComponent& c) {
                 // A missing field and a null field both read as an empty property value, whereas
                 // a field holding an empty text reads as text. The row has no setter.
                 data::TField* f = self(c).Field();
                 return f && !f->IsNull() ? PropertyValue(f->AsString()) : PropertyValue();
               }),
  };
}

// ---------------------------------------------------------------------------------------------
// TDBEdit

TDBEdit::TDBEdit() {
  link_.OnDataChange = [this](data::TField*) { ShowField(); };
  // Needs a bound field, since Field() is used here without a check.
  link_.OnUpdateData = [this] { Field()->SetText(Text()); };
  link_.OnFocus = [this] {
    if (CanFocus()) SetFocus();
  };
}

// Shows the edit text while the box has the focus and the formatted display text otherwise;
// without a field the box is emptied.
void TDBEdit::ShowField() {
  data::TField* f = Field();
  std::string text;
  if (f) text = Focused() ? f->Text() : f->DisplayText();
  // While this flag is up, Change() does not mark the link modified. Without it, text coming from
  // the field would count as typed by the user and be written back.
  refreshing_ = true;
  SetTextQuietly(text);
  refreshing_ = false;
}

void TDBEdit::KeyPress(char32_t& key) {
  TCustomEdit::KeyPress(key);
  // A key of 0 was already swallowed by the base class and must not start an edit. Without a data
  // source the box works as a plain edit box.
  if (key == 0 || !DataSource()) return;
  // A box whose field cannot change takes no keys (the platform beeps).
  data::TField* f = Field();
  // The order matters: Edit() switches the dataset into editing, so it comes last, after the tests
  // that have no such effect. The first accepted keystroke is thus what starts the edit.
  if (!f || !link_.CanModify() || !link_.Edit()) key = 0;
}

// Marks the link modified for the user's changes but not for text set from the field under
// refreshing_. The base class hears of both.
void TDBEdit::Change() {
  if (!refreshing_ && link_.Active()) link_.SetModified();
  TCustomEdit::Change();
}

// Typed text that is still waiting to be written is left alone, as replacing it would lose it. The
// base call comes last, so whatever it triggers already sees the edit text.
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

// Writes the pending text before the base class handles the exit. When the field refuses it, the
// exception leaves here and the base exit handling does not run.
void TDBEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    // The field refused the text and keeps its value; the box shows it again.
    link_.Reset();
    throw;
  }
  TCustomEdit::DoExit();
  // Tested after the base call, because code run by it may have given the focus back or changed
  // the text. In those cases the box keeps its edit text instead of switching to the display text.
  if (!Focused()) {
    data::TField* f = Field();
    if (f && !link_.Modified()) {
      refreshing_ = true;
      SetTextQuietly(f->DisplayText());
      refreshing_ = false;
    }
  }
}

const PropertyTable& TDBEdit::Properties() const {
  static const PropertyTable table(TCustomEdit::Properties(), BindingRows());
  return table;
}

// ---------------------------------------------------------------------------------------------
// TDBCheckBox

namespace {

// The list holds alternatives separated by semicolons, compared without outer blanks and letter
// case: for "Yes; True" the value "true " matches the second part.
bool MatchesOneOf(const std::string& list, const std::string& value) {
  for (const std::string& v : rtl::SplitString(list, ';')) {
    if (rtl::AnsiSameText(rtl::Trim(v), rtl::Trim(value))) return true;
  }
  return false;
}

// Reading accepts any alternative, but writing needs a single one: for "Yes;True" the field gets
// "Yes". The part is returned untrimmed, so a blank before the semicolon would be written too.
std::string FirstOf(const std::string& list) {
  auto parts = rtl::SplitString(list, ';');
  return parts.empty() ? std::string() : parts[0];
}

}  // namespace

TDBCheckBox::TDBCheckBox() {
  link_.OnDataChange = [this](data::TField*) { ShowField(); };
  link_.OnUpdateData = [this] {
    data::TField* f = Field();
    // Mirrors ShowField, where a null field shows as grayed: grayed clears the field. Boolean
    // fields take the state itself, other types the first text of the matching list.
    if (State() == TCheckBoxState::Grayed) {
      f->Clear();
    } else if (f->DataType() == data::FieldType::Boolean) {
      f->SetAsBoolean(Checked());
    } else {
      f->SetText(FirstOf(Checked() ? valueChecked_ : valueUnchecked_));
    }
  };
}

// No field shows as unchecked, a null field as grayed. With "Y" for checked and "N" for unchecked,
// a text of "X" is in neither list and also shows as grayed. The checked list is tried first, so a
// text in both lists counts as checked.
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
  // Edit() stands last because it changes the dataset's state; a read-only box or field leaves the
  // dataset as it was.
  if (readOnly_ || !link_.CanModify() || !link_.Edit()) return;
  SetChecked(checked);
  link_.SetModified();
  // The value goes to the field at once instead of on leaving the control. Click() therefore runs
  // with the field already written, and not at all when the field refuses the value.
  try {
    link_.UpdateRecord();
  } catch (...) {
    link_.Reset();
    throw;
  }
  Click();
}

const PropertyTable& TDBCheckBox::Properties() const {
  using P = PropertyRows<TDBCheckBox>;
  static const PropertyTable table(TCheckBox::Properties(), JoinRows<PropertyRow>({
                                                           BindingRows(),
                                                           {
      P::Text("ValueChecked", &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked),
      P::Text("ValueUnchecked", &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked),
      P::Bool("ReadOnly", &TDBCheckBox::readOnly_),
                                                           },
                                                       }));
  return table;
}

// ---------------------------------------------------------------------------------------------
// TDBRadioGroup

TDBRadioGroup::TDBRadioGroup() {
  values_.OnChange = [this](rtl::TStringList&) { ItemsChanged(); };
  // A null field counts as the empty value, which selects a button only if one stands for "".
  link_.OnDataChange = [this](data::TField* f) { SetValue(f && !f->IsNull() ? f->Text() : ""); };
  link_.OnUpdateData = [this] { Field()->SetText(value_); };
}

// Once Values has entries it replaces the captions completely. With items "Cash" and "Card" and
// the single value "C", index 0 gives "C" and index 1 gives "", not "Card".
std::string TDBRadioGroup::ValueOf(int index) const {
  if (index < 0) return "";
  if (values_.Count() > 0) return index < values_.Count() ? values_[index] : "";
  return index < Items().Count() ? Items()[index] : "";
}

// The search stops at the shorter of the two lists, since a value without a button cannot be
// selected: with two items and three values, the third value gives -1. Among duplicates the first
// wins.
int TDBRadioGroup::IndexOfValue(const std::string& value) const {
  const rtl::TStringList& list = values_.Count() > 0 ? values_ : Items();
  for (int i = 0; i < list.Count() && i < Items().Count(); ++i) {
    if (SameValue(list[i], value)) return i;
  }
  return -1;
}

void TDBRadioGroup::SetValue(const std::string& value) {
  // The qualified call is needed: this class's own SetItemIndex calls SetValue for a selected
  // button, and the two would call each other without end. The button is set even when the value
  // is unchanged, while an unknown value deselects all buttons yet is still kept in value_.
  TRadioGroup::SetItemIndex(IndexOfValue(value));
  if (value == value_) return;
  // The new value is in place before OnChange runs, so that a handler writing the field again
  // finds nothing changed.
  value_ = value;
  if (OnChange) OnChange(this);
}

// Reads the index back after the base class has handled it. When nothing ends up selected, value_
// keeps its last content.
void TDBRadioGroup::SetItemIndex(int index) {
  TRadioGroup::SetItemIndex(index);
  if (ItemIndex() >= 0) SetValue(ValueOf(ItemIndex()));
}

// The value may have arrived before the items or Values that make it selectable, so its button is
// looked up again. value_ stays the same and OnChange does not run.
void TDBRadioGroup::ItemsChanged() {
  TRadioGroup::ItemsChanged();
  TRadioGroup::SetItemIndex(IndexOfValue(value_));
}

void TDBRadioGroup::Choose(int index) {
  // The checks that leave the dataset untouched come first, and Edit() starts the editing only
  // when they pass.
  if (readOnly_ || !link_.CanModify() || !link_.Edit()) return;
  std::string wanted = ValueOf(index);
  try {
    data::TField* f = Field();
    // Choosing the value the field already holds writes nothing and skips OnChange, though Click()
    // still runs. Null compares as "", so choosing a button that stands for "" leaves a null field
    // null.
    if (!SameValue(wanted, f->IsNull() ? "" : f->Text())) {
      // As a click does: the choice shows and OnChange runs while the field still holds its
      // value; then the field takes the choice, unless a handler wrote the field meanwhile (the
      // data link has then shown the field's value again).
      link_.SetModified();
      SetValue(wanted);
      if (link_.Modified()) {
        // The text is written straight to the field on the next line, so the mark is taken off
        // first and the link has nothing left to write.
        link_.Modified(false);
        f->SetText(wanted);
      }
    }
  } catch (...) {
    link_.Reset();
    throw;
  }
  Click();
}

const PropertyTable& TDBRadioGroup::Properties() const {
  using P = PropertyRows<TDBRadioGroup>;
  static const PropertyTable table(TRadioGroup::Properties(), JoinRows<PropertyRow>({
                                                           BindingRows(),
                                                           {
      P::Lines("Values", &TDBRadioGroup::values_),
      P::Text("Value", &TDBRadioGroup::Value, &TDBRadioGroup::SetValue),
      P::Bool("ReadOnly", &TDBRadioGroup::readOnly_),
                                                           },
                                                       }));
  return table;
}

// ---------------------------------------------------------------------------------------------
// TDBCodeComboBox

TDBCodeComboBox::TDBCodeComboBox() {
  // Codes may be filled in after the field was shown, so a change of the list looks up the field's
  // value again.
  Codigos().OnChange = [this](rtl::TStringList&) { ShowField(); };
  link_.OnDataChange = [this](data::TField*) { ShowField(); };
  link_.OnUpdateData = [this] { Field()->SetText(Codigo()); };
}

void TDBCodeComboBox::ShowField() {
  data::TField* f = Field();
  SetCodigo(f && !f->IsNull() ? f->Text() : "");
}

// The base class adapts to the new items first; then the selection is taken from the field again,
// not from the old position.
void TDBCodeComboBox::ItemsChanged() {
  TCodeComboBox::ItemsChanged();
  ShowField();
}

void TDBCodeComboBox::Choose(int index) {
  if (readOnly_ || !link_.CanModify() || !link_.Edit()) return;
  // The item is selected before the write because the OnUpdateData handler takes Codigo() from the
  // selection.
  TCodeComboBox::SetItemIndex(index);
  link_.SetModified();
  try {
    link_.UpdateRecord();
  } catch (...) {
    link_.Reset();
    throw;
  }
  Click();
  // Handlers run after the field has accepted the code, so they can read the new value from it. An
  // assigned OnSelect takes the place of Change(); the two do not both run.
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

const PropertyTable& TDBCodeComboBox::Properties() const {
  using P = PropertyRows<TDBCodeComboBox>;
  static const PropertyTable table(TCodeComboBox::Properties(), JoinRows<PropertyRow>({
                                                           BindingRows(),
                                                           {
      P::Bool("ReadOnly", &TDBCodeComboBox::readOnly_),
                                                           },
                                                       }));
  return table;
}

// ---------------------------------------------------------------------------------------------
// TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox() {
  listLink_.OnDataChange = [this](data::TField* f) {
    // Reloads when the notification names no field. A change reported for a single field leaves
    // the list as it is.
    if (!f) RefreshList();
  };
}

void TDBLookupComboBox::RefreshList() {
  // The loop below moves the list dataset's cursor, which can notify listLink_ again; this flag
  // stops the reload from starting inside itself.
  if (reading_) return;
  data::TDataSet* ds = listLink_.DataSet();
  // Remembers the bound field's value, not the current selection, because clearing the lists loses
  // the selection.
  std::string keep = Field() && !Field()->IsNull() ? Field()->Text() : "";
  Items().BeginUpdate();
  Items().Clear();
  Codigos().Clear();
  // A missing or closed dataset, or an empty key field name, leaves both lists empty.
  if (ds && ds->Active() && !keyField_.empty()) {
    data::TField* key = ds->FindField(keyField_);
    // Without a list field the key itself is shown.
    data::TField* shown = ds->FindField(listField_.empty() ? keyField_ : listField_);
    if (key && shown) {
      reading_ = true;
      // Reading the list uses the dataset's own cursor. The bookmark brings it back afterwards,
      // and disabling the controls keeps others on the same dataset from following the scan row by
      // row.
      data::TBookmark mark = ds->GetBookmark();
      ds->DisableControls();
      try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
          // One entry goes into both lists for each record, because a code and its shown text are
          // matched by position.
          Codigos().Add(key->AsString());
          Items().Add(shown->DisplayText());
        }
        if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
      } catch (...) {
        // Undoes the three things switched on above before passing the error on. Otherwise the
        // dataset's controls would stay disabled, the items would stay in their update, and
        // reading_ would make later reloads return at once.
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
  // Done after the lists are complete, so that the code can be found among the new entries.
  SetCodigo(keep);
}

const PropertyTable& TDBLookupComboBox::Properties() const {
  using P = PropertyRows<TDBLookupComboBox>;
  static const PropertyTable table(TDBCodeComboBox::Properties(), {
      DataSourceRow<TDBLookupComboBox>("ListSource", &TDBLookupComboBox::ListSource,
                                       &TDBLookupComboBox::SetListSource),
      P::Text("KeyField", &TDBLookupComboBox::KeyField, &TDBLookupComboBox::SetKeyField),
      P::Text("ListField", &TDBLookupComboBox::ListField, &TDBLookupComboBox::SetListField),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TDBNavigator

namespace {

// Indexed by the numeric value of the button, so the order must match TNavigateBtn. The loops over
// the buttons count to 10 by a literal and must change together with this list.
constexpr const char* kNavNames[] = {"First",  "Prior", "Next", "Last",   "Insert",
                                     "Delete", "Edit",  "Post", "Cancel", "Refresh"};

}  // namespace

std::string NavigateBtnName(TNavigateBtn button) { return kNavNames[static_cast<int>(button)]; }

TNavigateBtn NavigateBtnFromName(const std::string& name) {
  // Accepts the name with or without the "nb" prefix in any letter case, so "Post" and "nbpost"
  // give the same button.
  for (int i = 0; i < 10; ++i) {
    if (rtl::SameText(name, kNavNames[i]) || rtl::SameText(name, std::string("nb") + kNavNames[i]))
      return static_cast<TNavigateBtn>(i);
  }
  throw rtl::EInvalidOperation("A navigator has no button " + name);
}

TDBNavigator::TDBNavigator() = default;

// A set bit hides the button, so a mask of 0 shows them all. Next stands at position 2, so a mask
// of 4 hides just that one.
bool TDBNavigator::ButtonVisible(TNavigateBtn button) const {
  return !(hidden_ & (1u << static_cast<int>(button)));
}

void TDBNavigator::SetButtonVisible(TNavigateBtn button, bool visible) {
  unsigned bit = 1u << static_cast<int>(button);
  hidden_ = visible ? hidden_ & ~bit : hidden_ | bit;
}

// Without an active dataset no button is enabled. Insert stays enabled during an edit, while
// Delete, Edit and Refresh wait until the edit is posted or cancelled.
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

// Does not ask whether the button is visible or enabled; UserClickButton does that for user input.
// BeforeAction runs ahead of the dataset call, so an exception thrown by it prevents the action.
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
      // With confirmDelete_ off the dialog is skipped. An answer other than OK keeps the record,
      // but OnNavClick still runs afterwards.
      if (!confirmDelete_ ||
          MessageDlg("¿Borrar el registro?", TMsgDlgType::mtConfirmation, {mbOK, mbCancel}) == mrOk)
        ds->Delete();
      break;
  }
  if (OnNavClick) OnNavClick(this, button);
}

bool TDBNavigator::UserClickButton(TNavigateBtn button) {
  // The refusal is thrown inside RunUserAction, so it takes the same path as an error raised by
  // the action itself.
  return RunUserAction([&] {
    if (!ButtonVisible(button) || !ButtonEnabled(button))
      throw rtl::EInvalidOperation("Button " + NavigateBtnName(button) + " of " + Name() +
                                   " cannot be pressed now");
    BtnClick(button);
  });
}

// Reports the buttons a user could press now, so the list is empty while the dataset is closed.
std::string TDBNavigator::DumpValue() const {
  StringVector enabled;
  for (int i = 0; i < 10; ++i) {
    auto b = static_cast<TNavigateBtn>(i);
    if (ButtonVisible(b) && ButtonEnabled(b)) enabled.push_back(kNavNames[i]);
  }
  return FormatPropertyValue(enabled);
}

const PropertyTable& TDBNavigator::Properties() const {
  using P = PropertyRows<TDBNavigator>;
  static const PropertyTable table(TControl::Properties(), {
      DataSourceRow<TDBNavigator>("DataSource", &TDBNavigator::DataSource,
                                  &TDBNavigator::SetDataSource),
      P::Bool("ConfirmDelete", &TDBNavigator::confirmDelete_),
      P::Texts("EnabledButtons",
               [](const TDBNavigator& c) {
                 StringVector enabled;
                 for (int i = 0; i < 10; ++i) {
                   auto b = static_cast<TNavigateBtn>(i);
                   if (c.ButtonVisible(b) && c.ButtonEnabled(b)) enabled.push_back(kNavNames[i]);
                 }
                 return enabled;
               }),
      P::Texts(
          "VisibleButtons",
          [](const TDBNavigator& c) {
            StringVector visible;
            for (int i = 0; i < 10; ++i) {
              if (c.ButtonVisible(static_cast<TNavigateBtn>(i))) visible.push_back(kNavNames[i]);
            }
            return visible;
          },
          [](TDBNavigator& c, const StringVector& buttons) {
            // The given list is the complete set, not an addition: everything is hidden first and
            // the named buttons are shown again. An empty list hides the whole row of buttons.
            c.hidden_ = ~0u;
            for (const std::string& b : buttons) c.SetButtonVisible(NavigateBtnFromName(b), true);
          }),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// Grid columns

int TColumn::Index() const {
  // Found by address instead of stored, so the index needs no upkeep when columns are added or
  // rebuilt. A column that is not in the grid's list gives -1.
  const TDBGridColumns& cols = grid_.Columns();
  for (int i = 0; i < cols.Count(); ++i) {
    if (&cols.Items(i) == this) return i;
  }
  return -1;
}

// Looked up on each call and not kept, so the column follows the grid to another dataset. Callers
// must expect nullptr for a closed dataset, an empty field name or an unknown field.
data::TField* TColumn::Field() const {
  data::TDataSet* ds = grid_.DataSet();
  if (!ds || !ds->Active() || fieldName_.empty()) return nullptr;
  return ds->FindField(fieldName_);
}

// The column's own title comes first, then the field's display label. The bare field name is what
// remains while the dataset is closed or lacks the field.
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
    // Leaves the switch for the common return below, which also serves values outside the
    // enumeration.
    case TColumnButtonStyle::Auto:
      break;
  }
  return "cbsAuto";
}

}  // namespace

const BasicPropertyTable<TColumn>& TColumn::Properties() {
  using P = PropertyRows<TColumn, TColumn>;
  static const BasicPropertyTable<TColumn> table({
      P::Int("Index", &TColumn::Index),
      P::Text("FieldName", &TColumn::fieldName_),
      P::Text("Title", &TColumn::Title, &TColumn::SetTitle),
      P::Bool("Visible", &TColumn::visible_),
      P::Bool("ReadOnly", &TColumn::readOnly_),
      P::Value(
          "Color", PropertyType::Choice,
          [](const TColumn& c) { return PropertyValue(ColorToString(c.color_)); },
          [](TColumn& c, const PropertyValue& v) { c.color_ = ColorOf(v, "Color"); }),
      P::Int("Width", &TColumn::width_),
      P::Lines("PickList", &TColumn::pickList_),
      P::Value(
          "ButtonStyle", PropertyType::Choice,
          [](const TColumn& c) { return PropertyValue(std::string(ButtonStyleName(c.buttonStyle_))); },
          [](TColumn& c, const PropertyValue& v) {
            std::string s = PropertyAsString(v, "ButtonStyle");
            if (rtl::SameText(s, "cbsEllipsis")) {
              c.buttonStyle_ = TColumnButtonStyle::Ellipsis;
            } else if (rtl::SameText(s, "cbsNone")) {
              c.buttonStyle_ = TColumnButtonStyle::None;
            } else if (rtl::SameText(s, "cbsAuto")) {
              c.buttonStyle_ = TColumnButtonStyle::Auto;
            } else {
              throw rtl::EConvertError("'" + s + "' is not a column button style");
            }
          }),
  });
  return table;
}

PropertyValue TColumn::GetProperty(const std::string& name) const {
  if (const auto* row = Properties().Find(name)) return row->get(*this);
  throw rtl::EInvalidOperation("A grid column has no property " + name);
}

void TColumn::SetProperty(const std::string& name, const PropertyValue& value) {
  const auto* row = Properties().Find(name);
  // A row without a setter, such as Index, is refused with the same message as an unknown name.
  if (!row || !row->set)
    throw rtl::EInvalidOperation("A grid column has no writable property " + name);
  row->set(*this, value);
}

std::vector<std::string> TColumn::PropertyNames() {
  std::vector<std::string> names;
  Properties().AppendNames(names);
  return names;
}

TColumn& TDBGridColumns::Items(int index) const {
  // Positions from property names such as "Columns[99].Color" arrive here unchecked, so this test
  // is what stops them.
  if (index < 0 || index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *columns_[index];
}

// The first call drops the automatic columns: a grid showing five fields has one column
// afterwards. References to the dropped columns become invalid, and from then on Rebuild() leaves
// the list alone.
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
  // Must be reset before Rebuild(), which returns at once for a customized grid. On an open
  // dataset the automatic columns are back afterwards.
  customized_ = false;
  Rebuild();
}

// Compares exactly, including letter case, and returns the first of several columns on the same
// field.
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

// Makes one column per visible field in the order of the field list, or none while the dataset is
// closed. The old column objects are destroyed, so their settings are lost and references to them
// must not be kept.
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
// Opening, closing and field changes all end in Rebuild(), which ignores them when code has
// defined the columns.
void TDBGrid::GridLink::LayoutChanged() { grid_.columns_.Rebuild(); }

TDBGrid::TDBGrid() : link_(*this), columns_(*this) {
  SetTabStop(true);
  SetColor(clWindow);
}

TDBGrid::~TDBGrid() = default;

// An index out of range is ignored. Unlike MoveToColumn, this runs neither OnColExit nor
// OnColEnter.
void TDBGrid::SetSelectedIndex(int index) {
  if (index >= 0 && index < columns_.Count()) selectedIndex_ = index;
}

data::TField* TDBGrid::SelectedField() const {
  // Rebuild() does not adjust selectedIndex_, so the index can point past the end once there are
  // fewer columns.
  if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count()) return nullptr;
  return columns_.Items(selectedIndex_).Field();
}

void TDBGrid::SetSelectedField(data::TField* field) {
  for (int i = 0; i < columns_.Count(); ++i) {
    // The null test matters because a column without a field also returns nullptr and would match.
    // A field that no column shows leaves the selection unchanged.
    if (field && columns_.Items(i).Field() == field) {
      selectedIndex_ = i;
      return;
    }
  }
}

// Hidden columns are skipped, so positions here are not column indexes: with the second of three
// columns hidden, the third one's text is at 1. A column without a field adds "" to keep the
// visible ones aligned.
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

// OnColExit still sees the old column selected and OnColEnter the new one. An exception from
// OnColExit leaves the selection where it was.
void TDBGrid::MoveToColumn(int index) {
  if (index == selectedIndex_) return;
  if (OnColExit) OnColExit(this);
  selectedIndex_ = index;
  if (OnColEnter) OnColEnter(this);
}

bool TDBGrid::UserSelectColumn(const std::string& fieldName) {
  return RunUserAction([&] {
    TColumn& column = columns_.ByField(fieldName);
    // Tested before the focus moves, so a refused selection has no side effects.
    if (!column.Visible()) throw rtl::EInvalidOperation("Column " + fieldName + " is hidden");
    if (!Focused() && CanFocus()) SetFocus();
    MoveToColumn(column.Index());
  });
}

bool TDBGrid::UserSelectRow(int recNo) {
  return RunUserAction([&] {
    data::TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) throw rtl::EInvalidOperation("Grid " + Name() + " shows no rows");
    // Record numbers start at 1: with five records, 1 to 5 are accepted and 0 and 6 are refused.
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
  // Kept apart from the action's result, because a cell that takes no input ends the action early
  // without an error. The caller gets true only if the text reached the field and the action
  // succeeded.
  bool written = false;
  bool ok = RunUserAction([&] {
    TColumn& column = columns_.ByField(fieldName);
    if (!column.Visible()) throw rtl::EInvalidOperation("Column " + fieldName + " is hidden");
    if (!Focused() && CanFocus()) SetFocus();
    MoveToColumn(column.Index());
    data::TField* f = column.Field();
    // From here a refusal is silent, and the focus and the selected column have already moved, as
    // they do when a user enters a read-only cell.
    if (readOnly_ || column.ReadOnly() || !f || !f->CanModify()) return;
    if (!link_.Editing()) {
      data::TDataSource* source = DataSource();
      // Typing starts an edit only if the data source allows it through AutoEdit; otherwise the
      // dataset must already be editing. The state is tested again after Edit(), since the request
      // may not take effect.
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
    // The button exists for the Ellipsis style alone, so Auto is refused as well as None.
    if (columns_.Items(selectedIndex_).ButtonStyle() != TColumnButtonStyle::Ellipsis)
      throw rtl::EInvalidOperation("The cell shows no button");
    if (OnEditButtonClick) OnEditButtonClick(this);
  });
}

// Takes the row number as text, so "3" selects the third record. Bad text or a number out of range
// returns false here, before UserSelectRow would throw for it.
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
  // The prefix has 8 characters and "]." adds 2, hence the minimum of 10. In "Columns[3].Color"
  // the bracket closes at 9, so the key is "3" and the property starts at 11.
  if (name.size() < 10 || !rtl::SameText(name.substr(0, 8), "Columns[")) return false;
  size_t close = name.find("].", 8);
  if (close == std::string::npos) return false;
  key = name.substr(8, close - 8);
  property = name.substr(close + 2);
  return true;
}

}  // namespace

// Returns false for a name of another form and leaves out untouched, but throws when the form fits
// and the column does not exist.
bool TDBGrid::ReadCompoundProperty(const std::string& name, PropertyValue& out) const {
  std::string key, property;
  if (!SplitColumnProperty(name, key, property)) return false;
  int index = -1;
  // A key that reads as a number is taken as a position, so a field whose name is a number cannot
  // be reached by that name here.
  if (!rtl::TryStrToInt(key, index)) index = columns_.IndexOfField(key);
  if (index < 0) throw rtl::EInvalidOperation("Grid " + Name() + " has no column " + key);
  out = columns_.Items(index).GetProperty(property);
  return true;
}

bool TDBGrid::WriteCompoundProperty(const std::string& name, const PropertyValue& value) {
  std::string key, property;
  if (!SplitColumnProperty(name, key, property)) return false;
  int index = -1;
  if (!rtl::TryStrToInt(key, index)) index = columns_.IndexOfField(key);
  if (index < 0) throw rtl::EInvalidOperation("Grid " + Name() + " has no column " + key);
  // Read-only column properties are refused by the column itself, and a position past the end is
  // refused by Items().
  columns_.Items(index).SetProperty(property, value);
  return true;
}

const PropertyTable& TDBGrid::Properties() const {
  using P = PropertyRows<TDBGrid>;
  static const PropertyTable table(
      TControl::Properties(),
      {
          DataSourceRow<TDBGrid>("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource),
          P::Bool("ReadOnly", &TDBGrid::readOnly_),
          P::Int("SelectedIndex", &TDBGrid::SelectedIndex, &TDBGrid::SetSelectedIndex),
          P::Value("SelectedField", PropertyType::Text,
                   [](const TDBGrid& g) {
                     data::TField* f = g.SelectedField();
                     return f ? PropertyValue(f->FieldName()) : PropertyValue();
                   }),
          P::Texts("Columns",
                   [](const TDBGrid& g) {
                     // Includes hidden columns, so positions in this list can be used as column
                     // indexes; those in VisibleColumns cannot once a column is hidden.
                     StringVector fields;
                     for (int i = 0; i < g.columns_.Count(); ++i)
                       fields.push_back(g.columns_.Items(i).FieldName());
                     return fields;
                   }),
          P::Texts("VisibleColumns",
                   [](const TDBGrid& g) {
                     StringVector fields;
                     for (int i = 0; i < g.columns_.Count(); ++i) {
                       if (g.columns_.Items(i).Visible())
                         fields.push_back(g.columns_.Items(i).FieldName());
                     }
                     return fields;
                   }),
          P::Int("ColumnCount", [](const TDBGrid& g) { return g.columns_.Count(); }),
      });
  return table;
}

}  // namespace ui
