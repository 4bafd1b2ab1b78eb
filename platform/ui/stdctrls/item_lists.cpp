// Controls with a list of items: radio groups, combos, code combos and list boxes. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TItemsControl

TItemsControl::TItemsControl() {
  // Edits made through Items() reach the control only by this hook, so replacing the list's
  // OnChange would leave a stale index behind. The call is virtual and runs the combo's override
  // too.
  items_.OnChange = [this](rtl::TStringList&) { ItemsChanged(); };
}

void TItemsControl::ItemsChanged() {
  // The index follows the position, not the item. With item 2 of three selected, deleting one
  // leaves Count at 2 and the selection becomes -1; with five items, index 2 stays and may now
  // stand for another item.
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
}

void TItemsControl::SetItemIndex(int index) {
  itemIndex_ = (index >= 0 && index < items_.Count()) ? index : -1;
}

int TItemsControl::IndexOfCaption(const std::string& caption) const {
  for (int i = 0; i < items_.Count(); ++i) {
    // With duplicate captions the first one wins; a later one can be picked only by index.
    if (SameCaption(items_[i], caption)) return i;
  }
  return -1;
}

// The index is set before Click(), so OnClick sees the new choice. Choosing the item that is
// already selected runs OnClick again.
void TItemsControl::Choose(int index) {
  SetItemIndex(index);
  Click();
}

void TItemsControl::ChooseCaption(const std::string& caption) {
  int index = IndexOfCaption(caption);
  // Checked before the focus moves, so an unknown caption raises with focus and selection
  // untouched.
  if (index < 0)
    throw rtl::EInvalidOperation("Control " + Name() + " has no item \"" + caption + "\"");
  if (CanFocus()) SetFocus();
  Choose(index);
}

bool TItemsControl::UserChoose(const std::string& caption) {
  return RunUserAction([&] {
    ChooseCaption(caption);
  });
}

bool TItemsControl::UserChooseIndex(int index) {
  return RunUserAction([&] {
    // SetItemIndex would turn a bad index into -1; a user cannot pick a missing item, so here it
    // raises instead.
    if (index < 0 || index >= items_.Count())
      throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    if (CanFocus()) SetFocus();
    Choose(index);
  });
}

// True means that the value names an item here; the result of UserChoose is not passed on.
bool TItemsControl::AcceptPick(const std::string& value) {
  if (IndexOfCaption(value) < 0) return false;
  UserChoose(value);
  return true;
}

std::string TItemsControl::DumpValue() const {
  std::string out = FormatPropertyValue(ToVector(items_));
  if (itemIndex_ >= 0) out += " selected " + QuoteText(items_[itemIndex_]);
  return out;
}

const PropertyTable& TItemsControl::Properties() const {
  using P = PropertyRows<TItemsControl>;
  static const PropertyTable table(TControl::Properties(), {
      P::Lines("Items", &TItemsControl::items_),
      P::Int("ItemIndex", &TItemsControl::ItemIndex, &TItemsControl::SetItemIndex),
      P::Value("Selected", PropertyType::Text,
               [](const TItemsControl& c) {
                 // An empty property value, not an empty text, stands for no selection. The row
                 // has no setter; the selection is written through ItemIndex.
                 return c.itemIndex_ >= 0 ? PropertyValue(c.items_[c.itemIndex_])
                                          : PropertyValue();
               }),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TRadioGroup


const PropertyTable& TRadioGroup::Properties() const {
  using P = PropertyRows<TRadioGroup>;
  // Writes go through SetColumns, so 0 or a negative number is stored as 1.
  static const PropertyTable table(TItemsControl::Properties(), {
      P::Int("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TComboBox

void TComboBox::SetText(const std::string& text) {
  text_ = text;
  int index = -1;
  for (int i = 0; i < Items().Count(); ++i) {
    // An exact match, unlike IndexOfCaption: "abc" does not select an item "ABC".
    if (Items()[i] == text) {
      index = i;
      break;
    }
  }
  // The base version is called on purpose: the combo's own SetItemIndex would clear the text just
  // stored when no item matches in a list-only combo.
  TItemsControl::SetItemIndex(index);
}

void TComboBox::SetItemIndex(int index) {
  TItemsControl::SetItemIndex(index);
  // A valid index copies the item's caption into the text. With -1 a drop-down combo keeps its
  // text, which may have been typed, while a list-only combo goes blank.
  if (ItemIndex() >= 0) {
    text_ = Items()[ItemIndex()];
  } else if (style_ == TComboBoxStyle::DropDownList) {
    text_.clear();
  }
}

void TComboBox::ItemsChanged() {
  TItemsControl::ItemsChanged();
  // Runs on each change of the items, so in a list-only combo a text that matched no item is lost
  // at the next change of the list.
  if (ItemIndex() < 0 && style_ == TComboBoxStyle::DropDownList) text_.clear();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

// Index and text are both set before the first handler runs. OnClick comes first, then either
// OnSelect or OnChange, not both.
void TComboBox::Choose(int index) {
  SetItemIndex(index);
  Click();
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

bool TComboBox::UserType(const std::string& text) {
  return RunUserAction([&] {
    if (style_ == TComboBoxStyle::DropDownList)
      throw rtl::EInvalidOperation("Control " + Name() + " takes no typed text");
    if (!Focused()) SetFocus();
    // Typing the text already shown fires nothing. Otherwise SetText also selects an item with
    // exactly that text, but only OnChange runs, not OnClick.
    if (text == text_) return;
    SetText(text);
    Change();
  });
}

std::string TComboBox::DumpValue() const {
  return QuoteText(text_) + " " + FormatPropertyValue(ToVector(Items()));
}

const PropertyTable& TComboBox::Properties() const {
  using P = PropertyRows<TComboBox>;
  static const PropertyTable table(TItemsControl::Properties(), {
      P::Text("Text", &TComboBox::Text, &TComboBox::SetText),
      P::Value(
          "Style", PropertyType::Choice,
          [](const TComboBox& c) {
            return PropertyValue(std::string(c.style_ == TComboBoxStyle::DropDown
                                                 ? "csDropDown"
                                                 : "csDropDownList"));
          },
          [](TComboBox& c, const PropertyValue& v) {
            c.SetStyle(rtl::SameText(PropertyAsString(v, "Style"), "csDropDownList")
                           ? TComboBoxStyle::DropDownList
                           : TComboBoxStyle::DropDown);
          }),
      P::Bool("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TCodeComboBox

std::string TCodeComboBox::Codigo() const {
  int i = ItemIndex();
  // The codes are a separate list and may be shorter than the items: with three items and two
  // codes, index 2 gives "".
  if (i < 0 || i >= codes_.Count()) return "";
  return codes_[i];
}

int TCodeComboBox::IndexOfCode(const std::string& code) const {
  std::string wanted = rtl::TrimRight(code);
  // Both limits are needed so that the index found is valid for SetItemIndex; codes beyond the
  // last item are passed over.
  for (int i = 0; i < codes_.Count() && i < Items().Count(); ++i) {
    // Trailing blanks are cut on both sides, so "01" finds a code stored as "01  ". Leading blanks
    // and letter case still count.
    if (rtl::TrimRight(codes_[i]) == wanted) return i;
  }
  return -1;
}

void TCodeComboBox::SetCodigo(const std::string& code) { SetItemIndex(IndexOfCode(code)); }

const PropertyTable& TCodeComboBox::Properties() const {
  using P = PropertyRows<TCodeComboBox>;
  // Codigo is looked up at the moment it is written, so Items and Codigos must be filled first;
  // otherwise the selection becomes -1.
  static const PropertyTable table(TComboBox::Properties(), {
      P::Lines("Codigos", &TCodeComboBox::codes_),
      P::Text("Codigo", &TCodeComboBox::Codigo, &TCodeComboBox::SetCodigo),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TListBox

bool TListBox::UserDblClickItem(const std::string& caption) {
  return RunUserAction([&] {
    // Raises for an unknown caption, in which case DblClick() is not reached. Otherwise OnClick
    // has run by the time the double-click starts.
    ChooseCaption(caption);
    DblClick();
  });
}

const PropertyTable& TListBox::Properties() const {
  using P = PropertyRows<TListBox>;
  // The flag lives in the item list, so the list box keeps no copy that could drift from it.
  static const PropertyTable table(TItemsControl::Properties(), {
      P::Bool("Sorted", &TListBox::Sorted, &TListBox::SetSorted),
  });
  return table;
}

}  // namespace ui
