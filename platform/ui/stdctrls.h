#pragma once
// The plain controls: labels, containers, edits, memos, check boxes, radio groups, combos, list
// boxes, buttons, menu items, images, page controls with tab sheets, tree views and the save
// dialog.
//
// Events (the rules the screen relies on):
// - TEdit / TMemo: OnChange whenever the text changes (typing or a write from code).
// - TCheckBox: OnClick when the user ticks or unticks it, or on Click().
// - TRadioGroup, TListBox: OnClick when the user chooses an item; a write of ItemIndex from code
//   fires nothing.
// - TComboBox: OnClick and OnChange (OnSelect instead of OnChange when it is set) when the user
//   chooses an item, OnChange when the user types; writes from code fire nothing.
// - TPageControl: OnChanging (may refuse) and OnChange when the user picks a tab; setting the
//   active page from code fires nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/stringlist.h"
#include "ui/control.h"

namespace ui {

class TTabSheet;

class TLabel : public TControl {
 public:
  TLabel() { SetColor(clBtnFace); }
  std::string ClassName() const override { return "TLabel"; }
  std::string Kind() const override { return "label"; }
  std::string DumpValue() const override;
  const std::string& FocusControlName() const { return focusControl_; }

 protected:
  const PropertyTable& Properties() const override;

 private:
  std::string focusControl_;
};

class TPanel : public TControl {
 public:
  std::string ClassName() const override { return "TPanel"; }
  std::string Kind() const override { return "panel"; }
};

class TBevel : public TControl {
 public:
  std::string ClassName() const override { return "TBevel"; }
  std::string Kind() const override { return "bevel"; }
};

class TScrollBox : public TControl {
 public:
  std::string ClassName() const override { return "TScrollBox"; }
  std::string Kind() const override { return "scroll box"; }
};

class TGroupBox : public TControl {
 public:
  std::string ClassName() const override { return "TGroupBox"; }
  std::string Kind() const override { return "group box"; }
};

// ---------------------------------------------------------------------------------------------

class TCustomEdit : public TControl {
 public:
  TCustomEdit();
  bool Focusable() const override { return true; }

  const std::string& Text() const { return text_; }
  // A write from code; OnChange runs when the text changes.
  void SetText(const std::string& text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
  // The caret, in characters from the start (0-based), and the selected characters after it.
  int SelStart() const { return selStart_; }
  void SetSelStart(int selStart);
  int SelLength() const { return selLength_; }
  void SetSelLength(int selLength);
  void SelectAll();

  TNotifyEvent OnChange;
  TKeyPressEvent OnKeyPress;

  // Typing: the control takes the focus, the text typed replaces what was there, one key at a
  // time through OnKeyPress (which may change or discard a key). Read-only boxes refuse.
  bool UserType(const std::string& text);
  // Keys typed at the caret, without selecting first.
  bool UserTypeKeys(const std::string& keys);

  std::string DumpValue() const override;

 protected:
  virtual void Change();
  virtual void KeyPress(char32_t& key);
  // The text as the control shows it changed without the user or the code's SetText (a data link
  // refreshing it): no OnChange.
  void SetTextQuietly(const std::string& text);
  void TypeKeys(const std::string& keys);
  const PropertyTable& Properties() const override;

 private:
  std::string text_;
  bool readOnly_ = false;
  int maxLength_ = 0;
  int selStart_ = 0;
  int selLength_ = 0;
};

class TEdit : public TCustomEdit {
 public:
  std::string ClassName() const override { return "TEdit"; }
  std::string Kind() const override { return "edit"; }
};

class TMemo : public TCustomEdit {
 public:
  TMemo();
  std::string ClassName() const override { return "TMemo"; }
  std::string Kind() const override { return "memo"; }
  // The lines; changing them changes Text (lines joined by CR LF).
  rtl::TStringList& Lines() { return lines_; }
  const rtl::TStringList& Lines() const { return lines_; }

 protected:
  void Change() override;
  const PropertyTable& Properties() const override;

 private:
  rtl::TStringList lines_;
  bool syncing_ = false;
  std::string scrollBars_ = "ssNone";
};

// ---------------------------------------------------------------------------------------------

enum class TCheckBoxState { Unchecked, Checked, Grayed };

class TCheckBox : public TControl {
 public:
  TCheckBox() { SetTabStop(true); }
  std::string ClassName() const override { return "TCheckBox"; }
  std::string Kind() const override { return "check box"; }
  bool Focusable() const override { return true; }

  bool Checked() const { return state_ == TCheckBoxState::Checked; }
  void SetChecked(bool checked) {
    SetState(checked ? TCheckBoxState::Checked : TCheckBoxState::Unchecked);
  }
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState state) { state_ = state; }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool allow) { allowGrayed_ = allow; }

  // Ticking or unticking by the user: nothing happens when it already is so (a grey box is
  // neither); otherwise the state changes and OnClick runs.
  bool UserSetChecked(bool checked);
  std::string DumpValue() const override;

 protected:
  // The user's toggle; data-aware boxes write their field here.
  virtual void Toggle(bool checked);
  const PropertyTable& Properties() const override;

 private:
  TCheckBoxState state_ = TCheckBoxState::Unchecked;
  bool allowGrayed_ = false;
};

// ---------------------------------------------------------------------------------------------
// Controls with a list of items and a selected index.

class TItemsControl : public TControl {
 public:
  TItemsControl();
  rtl::TStringList& Items() { return items_; }
  const rtl::TStringList& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  // A write from code: fires nothing. Out of range gives -1.
  virtual void SetItemIndex(int index);
  // The first item with this caption (accelerators, blanks and letter case ignored), -1 if none.
  int IndexOfCaption(const std::string& caption) const;
  bool UserChoose(const std::string& caption) override;
  bool UserChooseIndex(int index);
  bool AcceptPick(const std::string& value) override;
  std::string DumpValue() const override;

 protected:
  // The user's choice of an item; the default sets the index and runs OnClick.
  virtual void Choose(int index);
  // The user's choice by caption (the control takes the focus); raises for an unknown caption.
  void ChooseCaption(const std::string& caption);
  virtual void ItemsChanged();
  const PropertyTable& Properties() const override;

 private:
  rtl::TStringList items_;
  int itemIndex_ = -1;
};

class TRadioGroup : public TItemsControl {
 public:
  TRadioGroup() { SetTabStop(true); }
  std::string ClassName() const override { return "TRadioGroup"; }
  std::string Kind() const override { return "radio group"; }
  bool Focusable() const override { return true; }
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }

 protected:
  const PropertyTable& Properties() const override;

 private:
  int columns_ = 1;
};

enum class TComboBoxStyle { DropDown, DropDownList };

class TComboBox : public TItemsControl {
 public:
  TComboBox() {
    SetTabStop(true);
    SetColor(clWindow);
  }
  std::string ClassName() const override { return "TComboBox"; }
  std::string Kind() const override { return "combo box"; }
  bool Focusable() const override { return true; }

  const std::string& Text() const { return text_; }
  // From code: fires nothing; selects the item with that text when there is one.
  void SetText(const std::string& text);
  void SetItemIndex(int index) override;
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style) { style_ = style; }
  bool Sorted() const { return Items().Sorted(); }
  void SetSorted(bool sorted) { Items().SetSorted(sorted); }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

  // Typing into a drop-down combo (a list-only combo refuses).
  bool UserType(const std::string& text);
  std::string DumpValue() const override;

 protected:
  void Choose(int index) override;
  virtual void Change();
  void ItemsChanged() override;
  const PropertyTable& Properties() const override;

 private:
  std::string text_;
  TComboBoxStyle style_ = TComboBoxStyle::DropDown;
};

// A combo of captions with a parallel list of codes: item i stands for code i.
class TCodeComboBox : public TComboBox {
 public:
  TCodeComboBox() { SetStyle(TComboBoxStyle::DropDownList); }
  std::string ClassName() const override { return "TCodeComboBox"; }
  std::string Kind() const override { return "code combo"; }
  rtl::TStringList& Codigos() { return codes_; }
  const rtl::TStringList& Codigos() const { return codes_; }
  // The code of the selected item, "" when none is selected or it has no code.
  std::string Codigo() const;
  // Selects the item of that code (trailing blanks ignored), none when absent. Fires nothing.
  void SetCodigo(const std::string& code);
  int IndexOfCode(const std::string& code) const;

 protected:
  const PropertyTable& Properties() const override;

 private:
  rtl::TStringList codes_;
};

class TListBox : public TItemsControl {
 public:
  TListBox() {
    SetTabStop(true);
    SetColor(clWindow);
  }
  std::string ClassName() const override { return "TListBox"; }
  std::string Kind() const override { return "list box"; }
  bool Focusable() const override { return true; }
  bool Sorted() const { return Items().Sorted(); }
  void SetSorted(bool sorted) { Items().SetSorted(sorted); }
  // The user double-clicks an item: it is chosen (OnClick) and OnDblClick runs.
  bool UserDblClickItem(const std::string& caption);

 protected:
  const PropertyTable& Properties() const override;
};

// ---------------------------------------------------------------------------------------------
// Buttons. Click() gives the form the button's modal result (when it has one) and runs OnClick.

class TButtonControl : public TControl {
 public:
  TButtonControl() { SetTabStop(true); }
  bool Focusable() const override { return true; }
  bool Default() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool c) { cancel_ = c; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  void Click() override;
  std::string DumpValue() const override;

 protected:
  const PropertyTable& Properties() const override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

class TButton : public TButtonControl {
 public:
  std::string ClassName() const override { return "TButton"; }
  std::string Kind() const override { return "button"; }
};

class TBitBtn : public TButtonControl {
 public:
  std::string ClassName() const override { return "TBitBtn"; }
  std::string Kind() const override { return "button"; }
};

// A speed button takes no focus.
class TSpeedButton : public TButtonControl {
 public:
  TSpeedButton() { SetTabStop(false); }
  std::string ClassName() const override { return "TSpeedButton"; }
  std::string Kind() const override { return "button"; }
  bool Focusable() const override { return false; }
  bool Flat() const { return flat_; }
  void SetFlat(bool flat) { flat_ = flat; }
  bool Down() const { return down_; }
  void SetDown(bool down) { down_ = down; }

 protected:
  const PropertyTable& Properties() const override;

 private:
  bool flat_ = false;
  bool down_ = false;
};

// ---------------------------------------------------------------------------------------------
// Menus: a menu holds menu items, which may hold items of their own. The sender of OnClick tells
// which item was clicked.

class TMenu : public TControl {
 public:
  std::string ClassName() const override { return "TMenu"; }
  std::string Kind() const override { return "menu"; }
};

class TMainMenu : public TMenu {
 public:
  std::string ClassName() const override { return "TMainMenu"; }
};

class TPopupMenu : public TMenu {
 public:
  std::string ClassName() const override { return "TPopupMenu"; }
};

class TMenuItem : public TControl {
 public:
  std::string ClassName() const override { return "TMenuItem"; }
  std::string Kind() const override { return "menu item"; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }
  std::string DumpValue() const override;

 protected:
  const PropertyTable& Properties() const override;

 private:
  bool checked_ = false;
};

// ---------------------------------------------------------------------------------------------

class TImage : public TControl {
 public:
  std::string ClassName() const override { return "TImage"; }
  std::string Kind() const override { return "image"; }
  // The picture's bytes as they were loaded (empty: no picture).
  const std::string& Picture() const { return picture_; }
  void SetPicture(std::string bytes) { picture_ = std::move(bytes); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch) { stretch_ = stretch; }
  std::string DumpValue() const override;

 protected:
  const PropertyTable& Properties() const override;

 private:
  std::string picture_;
  bool stretch_ = false;
};

// ---------------------------------------------------------------------------------------------
// Page controls. The pages are the tab sheets placed on it, in order; the index counts pages
// whose tab is hidden too. A page's tab (TabVisible) and the sheet's own Visible are apart.

using TTabChangingEvent = std::function<void(TComponent* sender, bool& allowChange)>;

class TPageControl : public TControl {
 public:
  TPageControl() { SetTabStop(true); }
  std::string ClassName() const override { return "TPageControl"; }
  std::string Kind() const override { return "page control"; }
  bool Focusable() const override { return true; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // rtl::EListError outside the range.
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return activePage_; }
  // From code: fires nothing. A sheet of another page control is refused.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  int IndexOfPage(const TTabSheet* page) const;

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

  // The user picks a tab by its caption (only pages whose tab is visible).
  bool UserChoose(const std::string& caption) override;
  bool UserChoosePage(TTabSheet* page);
  std::string DumpValue() const override;

 protected:
  void ChildAdded(TControl* child) override;
  void ChildRemoved(TControl* child) override;
  const PropertyTable& Properties() const override;

 private:
  void SelectByUser(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

class TTabSheet : public TControl {
 public:
  std::string ClassName() const override { return "TTabSheet"; }
  std::string Kind() const override { return "tab sheet"; }
  TPageControl* PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible) { tabVisible_ = visible; }
  // A sheet shows only while it is its page control's active page.
  bool Showing() const override;

 protected:
  const PropertyTable& Properties() const override;

 private:
  bool tabVisible_ = true;
};

// Brings a control into view as a person would: on every page control above it, the user picks
// the tab of the page it sits on (OnChanging and OnChange run). False when a tab is hidden or a
// change is refused.
bool RevealControl(TControl& control);

// ---------------------------------------------------------------------------------------------
// Tree views: nodes with a text and integer data.

class TTreeNode {
 public:
  TTreeNode(TTreeNode* parent, std::string text, std::vector<int64_t> data)
      : parent_(parent), text_(std::move(text)), data_(std::move(data)) {}
  TTreeNode* Parent() const { return parent_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // The node's integers; Data() is the first (0 when it has none).
  const std::vector<int64_t>& Values() const { return data_; }
  int64_t Data() const { return data_.empty() ? 0 : data_[0]; }
  void SetValues(std::vector<int64_t> data) { data_ = std::move(data); }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const;  // rtl::EListError outside the range
  int Level() const;                 // 0 for a root
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool expanded) { expanded_ = expanded; }

 private:
  friend class TTreeView;
  TTreeNode* parent_;
  std::string text_;
  std::vector<int64_t> data_;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  bool expanded_ = false;
};

class TTreeView : public TControl {
 public:
  TTreeView() {
    SetTabStop(true);
    SetColor(clWindow);
  }
  std::string ClassName() const override { return "TTreeView"; }
  std::string Kind() const override { return "tree"; }
  bool Focusable() const override { return true; }

  // A node under `parent` (nullptr: a root), last among its siblings.
  TTreeNode* AddChild(TTreeNode* parent, const std::string& text, std::vector<int64_t> data = {});
  void Clear();
  int RootCount() const { return static_cast<int>(roots_.size()); }
  TTreeNode* Root(int index) const;
  int NodeCount() const;
  // Depth first, in order.
  std::vector<TTreeNode*> AllNodes() const;
  TTreeNode* FindByData(int64_t data) const;
  TTreeNode* FindByText(const std::string& text) const;

  TTreeNode* FocusedNode() const { return focused_; }
  // From code: fires nothing.
  void SetFocusedNode(TTreeNode* node);

  TNotifyEvent OnChange;  // the user focused another node

  // The user focuses a node (by its text) / double-clicks it.
  bool UserChoose(const std::string& text) override;
  bool UserFocusNode(TTreeNode* node);
  bool UserDblClickNode(TTreeNode* node);
  bool AcceptPick(const std::string& value) override;
  std::string DumpValue() const override;

 protected:
  const PropertyTable& Properties() const override;

 private:
  std::vector<std::unique_ptr<TTreeNode>> roots_;
  TTreeNode* focused_ = nullptr;
};

// ---------------------------------------------------------------------------------------------

// The save dialog: asks the dialog service for a file name.
class TSaveDialog : public TComponent {
 public:
  std::string ClassName() const override { return "TSaveDialog"; }
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const std::string& ext) { defaultExt_ = ext; }
  // "Texto (*.txt)|*.txt|XML (*.xml)|*.xml", as the platform writes filters.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  // True with FileName set (the default extension added when the name has none); false when the
  // user cancelled.
  bool Execute();

 protected:
  const PropertyTable& Properties() const override;

 private:
  std::string defaultExt_, filter_, fileName_, title_;
};

}  // namespace ui
