#pragma once
// Data-aware controls: each keeps a data link to a data source and shows or writes one field (the
// grid and the navigator work on the whole dataset).
//
// Event rules:
// - TDBEdit: shows the field; typing marks it modified (the dataset enters edit through the data
//   source's AutoEdit); leaving the box writes the field through its text-to-value path (the
//   field's SetText). A refused value: the exception goes on (the user action hands it to the
//   application's handler), the field keeps its value, the box shows it again and keeps the focus.
// - TDBRadioGroup: OnChange fires whenever its Value changes: on a user choice, on a write of the
//   field from code, and when the value follows the record (a move, a cancel). A value that does
//   not change fires nothing, so a handler that writes its own field again does not re-enter.
// - TDBCheckBox: the user's tick writes the field (checked and unchecked values); OnClick runs.
// - TDBCodeComboBox: the user's choice writes the code; OnClick and OnChange as on a plain combo,
//   on user actions only.
// - TDBGrid: OnColExit when the user leaves a cell, OnEditButtonClick on a cell's ellipsis,
//   OnDblClick; in-cell editing writes the field through its SetText.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/datasource.h"
#include "rtl/stringlist.h"
#include "ui/stdctrls.h"

namespace ui {

// A data source property (DataSource, ListSource): read as the source's name (null when none),
// written by name, found among the data objects the component sees (rtl::EInvalidOperation
// "Data source X not found" otherwise; an empty name clears it).
data::TDataSource* ResolveDataSource(const TComponent& self, const PropertyValue& value,
                                     const std::string& property);
template <class C, class Get, class Set>
PropertyRow DataSourceRow(const char* name, Get get, Set set) {
  return PropertyRows<C>::Value(
      name, PropertyType::Reference,
      [get](const C& c) {
        const data::TDataSource* source = std::invoke(get, c);
        return source ? PropertyValue(source->Name()) : PropertyValue();
      },
      [set, name](C& c, const PropertyValue& v) {
        std::invoke(set, c, ResolveDataSource(c, v, name));
      });
}

// A data source as a component, so descriptions and FindComponent see it.
class TDataSourceComponent : public TComponent {
 public:
  std::string ClassName() const override { return "TDataSource"; }
  data::TDataSource& Source() { return source_; }
  const data::TDataSource& Source() const { return source_; }

 protected:
  const PropertyTable& Properties() const override;

 private:
  data::TDataSource source_;
};

// What every field-bound control has: DataSource, DataField, Field.
class FieldBinding {
 public:
  data::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(data::TDataSource* source) { link_.SetDataSource(source); }
  const std::string& DataField() const { return link_.FieldName(); }
  void SetDataField(const std::string& name) { link_.SetFieldName(name); }
  data::TField* Field() const { return link_.Field(); }
  data::TFieldDataLink& DataLink() { return link_; }

 protected:
  // DataSource, DataField and FieldValue, for the table of a class that has this binding.
  static std::vector<PropertyRow> BindingRows();
  data::TFieldDataLink link_;
};

class TDBEdit : public TCustomEdit, public FieldBinding {
 public:
  TDBEdit();
  std::string ClassName() const override { return "TDBEdit"; }
  std::string Kind() const override { return "edit"; }
  void DoEnter() override;
  void DoExit() override;

 protected:
  void KeyPress(char32_t& key) override;
  void Change() override;
  const PropertyTable& Properties() const override;

 private:
  void ShowField();
  bool refreshing_ = false;
};

class TDBCheckBox : public TCheckBox, public FieldBinding {
 public:
  TDBCheckBox();
  std::string ClassName() const override { return "TDBCheckBox"; }
  // Several values may be given, separated by ';': the first is the one written.
  const std::string& ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const std::string& v) {
    valueChecked_ = v;
    ShowField();
  }
  const std::string& ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const std::string& v) {
    valueUnchecked_ = v;
    ShowField();
  }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

 protected:
  void Toggle(bool checked) override;
  const PropertyTable& Properties() const override;

 private:
  void ShowField();
  std::string valueChecked_ = "True";
  std::string valueUnchecked_ = "False";
  bool readOnly_ = false;
};

class TDBRadioGroup : public TRadioGroup, public FieldBinding {
 public:
  TDBRadioGroup();
  std::string ClassName() const override { return "TDBRadioGroup"; }
  // The stored values; item i stores value i. Without values the captions are stored.
  rtl::TStringList& Values() { return values_; }
  const rtl::TStringList& Values() const { return values_; }
  const std::string& Value() const { return value_; }
  // Selects the item of that value (trailing blanks ignored); OnChange when the value changes.
  void SetValue(const std::string& value);
  // From code: selects the item and takes its value (OnChange when it changes); the field is not
  // written.
  void SetItemIndex(int index) override;
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  TNotifyEvent OnChange;

 protected:
  void Choose(int index) override;
  void ItemsChanged() override;
  const PropertyTable& Properties() const override;

 private:
  std::string ValueOf(int index) const;
  int IndexOfValue(const std::string& value) const;
  rtl::TStringList values_;
  std::string value_;
  bool readOnly_ = false;
};

class TDBCodeComboBox : public TCodeComboBox, public FieldBinding {
 public:
  TDBCodeComboBox();
  std::string ClassName() const override { return "TDBCodeComboBox"; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

 protected:
  void Choose(int index) override;
  void ItemsChanged() override;
  const PropertyTable& Properties() const override;

 private:
  void ShowField();
  bool readOnly_ = false;
};

// A code combo whose captions and codes come from the rows of a list dataset (ListField and
// KeyField); the key is written into the bound field.
class TDBLookupComboBox : public TDBCodeComboBox {
 public:
  TDBLookupComboBox();
  std::string ClassName() const override { return "TDBLookupComboBox"; }
  data::TDataSource* ListSource() const { return listLink_.DataSource(); }
  void SetListSource(data::TDataSource* source) { listLink_.SetDataSource(source); }
  const std::string& KeyField() const { return keyField_; }
  void SetKeyField(const std::string& f) {
    keyField_ = f;
    RefreshList();
  }
  const std::string& ListField() const { return listField_; }
  void SetListField(const std::string& f) {
    listField_ = f;
    RefreshList();
  }
  // Reads the list dataset's rows again (its cursor comes back where it was).
  void RefreshList();

 protected:
  const PropertyTable& Properties() const override;

 private:
  data::TFieldDataLink listLink_;
  std::string keyField_, listField_;
  bool reading_ = false;
};

// ---------------------------------------------------------------------------------------------

enum class TNavigateBtn { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
std::string NavigateBtnName(TNavigateBtn button);
// By name ("First", "post" ...); raises rtl::EInvalidOperation for an unknown name.
TNavigateBtn NavigateBtnFromName(const std::string& name);

class TDBNavigator : public TControl {
 public:
  TDBNavigator();
  std::string ClassName() const override { return "TDBNavigator"; }
  std::string Kind() const override { return "navigator"; }
  data::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(data::TDataSource* source) { link_.SetDataSource(source); }
  bool ConfirmDelete() const { return confirmDelete_; }
  void SetConfirmDelete(bool c) { confirmDelete_ = c; }
  bool ButtonVisible(TNavigateBtn button) const;
  void SetButtonVisible(TNavigateBtn button, bool visible);
  // Whether the button can be pressed in the dataset's present state.
  bool ButtonEnabled(TNavigateBtn button) const;
  // As the button does: BeforeAction (may stop by raising), the dataset's operation, OnClick.
  void BtnClick(TNavigateBtn button);
  bool UserClickButton(TNavigateBtn button);

  std::function<void(TComponent* sender, TNavigateBtn button)> BeforeAction;
  std::function<void(TComponent* sender, TNavigateBtn button)> OnNavClick;
  std::string DumpValue() const override;

 protected:
  const PropertyTable& Properties() const override;

 private:
  data::TDataLink link_;
  bool confirmDelete_ = true;
  unsigned hidden_ = 0;
};

// ---------------------------------------------------------------------------------------------

class TDBGrid;

enum class TColumnButtonStyle { Auto, Ellipsis, None };

class TColumn {
 public:
  explicit TColumn(TDBGrid& grid) : grid_(grid) {}
  TDBGrid& Grid() const { return grid_; }
  int Index() const;
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& name) { fieldName_ = name; }
  // The field of the grid's dataset, nullptr when closed or absent.
  data::TField* Field() const;
  // The title: its own caption, else the field's display label, else the field name.
  std::string Title() const;
  void SetTitle(const std::string& title) { title_ = title; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  rtl::TStringList& PickList() { return pickList_; }
  const rtl::TStringList& PickList() const { return pickList_; }
  TColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TColumnButtonStyle style) { buttonStyle_ = style; }

  PropertyValue GetProperty(const std::string& name) const;
  void SetProperty(const std::string& name, const PropertyValue& value);
  static std::vector<std::string> PropertyNames();

 private:
  static const BasicPropertyTable<TColumn>& Properties();
  TDBGrid& grid_;
  std::string fieldName_, title_;
  bool visible_ = true;
  bool readOnly_ = false;
  TColor color_ = clWindow;
  int width_ = 64;
  rtl::TStringList pickList_;
  TColumnButtonStyle buttonStyle_ = TColumnButtonStyle::Auto;
};

class TDBGridColumns {
 public:
  explicit TDBGridColumns(TDBGrid& grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(columns_.size()); }
  // The grid's index error (rtl::EListError "List index out of bounds (n)") outside the range.
  TColumn& Items(int index) const;
  TColumn& operator[](int index) const { return Items(index); }
  // A new column after the last one; the grid's columns become its own (no longer made from the
  // dataset's fields).
  TColumn& Add();
  void Clear();
  // The first column showing this field: exact name, letter case counting; -1 when none.
  int IndexOfField(const std::string& fieldName) const;
  // As IndexOfField, but raises rtl::EInvalidOperation for a field no column shows.
  TColumn& ByField(const std::string& fieldName) const;
  bool Customized() const { return customized_; }

 private:
  friend class TDBGrid;
  void Rebuild();  // default columns from the dataset's visible fields
  TDBGrid& grid_;
  std::vector<std::unique_ptr<TColumn>> columns_;
  bool customized_ = false;
};

class TDBGrid : public TControl {
 public:
  TDBGrid();
  ~TDBGrid() override;
  std::string ClassName() const override { return "TDBGrid"; }
  std::string Kind() const override { return "grid"; }
  bool Focusable() const override { return true; }

  data::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(data::TDataSource* source) { link_.SetDataSource(source); }
  data::TDataSet* DataSet() const { return link_.DataSet(); }
  TDBGridColumns& Columns() { return columns_; }
  const TDBGridColumns& Columns() const { return columns_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // The selected column (by index among all columns) and its field.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index);
  data::TField* SelectedField() const;
  void SetSelectedField(data::TField* field);
  // The display texts of the current row, one per visible column.
  std::vector<std::string> RowTexts() const;

  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TNotifyEvent OnEditButtonClick;

  // The user moves to a cell of a column (OnColExit for the cell left, OnColEnter) / to a row
  // (RecNo, from 1) / leaves the current cell.
  bool UserSelectColumn(const std::string& fieldName);
  bool UserSelectRow(int recNo);
  bool UserLeaveCell();
  // Types into the cell of the selected row and the column of that field, and leaves the
  // editor: the field is written through its SetText. False when the cell cannot be edited
  // (read-only grid or column, a field that cannot be changed, no edit possible).
  bool UserEditCell(const std::string& fieldName, const std::string& text);
  // The ellipsis of the selected cell.
  bool UserClickEditButton();
  // A pick of a modal form: a row number.
  bool AcceptPick(const std::string& value) override;
  std::string DumpValue() const override;

 protected:
  const PropertyTable& Properties() const override;
  // "Columns[i].Property" and "Columns[FIELD].Property": a column's property.
  bool ReadCompoundProperty(const std::string& name, PropertyValue& out) const override;
  bool WriteCompoundProperty(const std::string& name, const PropertyValue& value) override;

 private:
  friend class TDBGridColumns;
  void MoveToColumn(int index);
  class GridLink : public data::TDataLink {
   public:
    explicit GridLink(TDBGrid& grid) : grid_(grid) {}

   protected:
    void ActiveChanged() override;
    void LayoutChanged() override;

   private:
    TDBGrid& grid_;
  };
  GridLink link_;
  TDBGridColumns columns_;
  bool readOnly_ = false;
  int selectedIndex_ = 0;
};

}  // namespace ui
