#include "ui/control.h"

#include <algorithm>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace ui {

std::string StripAccelerator(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

bool SameCaption(const std::string& a, const std::string& b) {
  return rtl::AnsiSameText(rtl::Trim(StripAccelerator(a)), rtl::Trim(StripAccelerator(b)));
}

TControl::TControl() = default;

TControl::~TControl() {
  if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
  SetParent(nullptr);
}

void TControl::SetParent(TControl* parent) {
  if (parent == parent_) return;
  for (TControl* p = parent; p; p = p->parent_) {
    if (p == this) throw rtl::EInvalidOperation("A control cannot be its own parent");
  }
  if (parent_) {
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->ChildRemoved(this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->controls_.push_back(this);
    parent_->ChildAdded(this);
  }
}

TControl* TControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return controls_[index];
}

TForm* TControl::ParentForm() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (auto* form = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(form);
  }
  return nullptr;
}

void TControl::SetVisible(bool visible) { visible_ = visible; }

bool TControl::Showing() const {
  // Through the parents' own Showing, so a tab sheet that is not the active page hides its
  // controls.
  return visible_ && (!parent_ || parent_->Showing());
}

bool TControl::EnabledInEffect() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

bool TControl::CanFocus() const {
  if (!Focusable()) return false;
  TForm* form = ParentForm();
  if (!form) return false;
  return Showing() && EnabledInEffect();
}

bool TControl::Focused() const {
  TForm* form = ParentForm();
  return form && form != this && form->ActiveControl() == this;
}

void TControl::SetFocus() {
  if (!CanFocus()) throw rtl::EInvalidOperation("Cannot focus a disabled or invisible window");
  ParentForm()->SetActiveControl(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TControl::CheckUsable(bool needsEnabled) const {
  if (!Showing()) throw rtl::EInvalidOperation("Control " + Name() + " is not visible");
  if (needsEnabled && !EnabledInEffect())
    throw rtl::EInvalidOperation("Control " + Name() + " is disabled");
}

bool TControl::RunUserAction(const std::function<void()>& action, bool needsEnabled) {
  try {
    CheckUsable(needsEnabled);
    action();
    return true;
  } catch (...) {
    Application()->HandleException(this);
    return false;
  }
}

bool TControl::UserClick() {
  return RunUserAction([this] {
    if (CanFocus()) SetFocus();
    Click();
  });
}

bool TControl::UserDblClick() {
  return RunUserAction([this] {
    if (CanFocus()) SetFocus();
    DblClick();
  });
}

bool TControl::UserEnter() {
  return RunUserAction([this] { SetFocus(); });
}

bool TControl::UserExit() {
  return RunUserAction(
      [this] {
        TForm* form = ParentForm();
        if (form && form->ActiveControl() == this) form->SetActiveControl(nullptr);
      },
      false);
}

bool TControl::UserChoose(const std::string&) {
  return RunUserAction(
      [this] { throw rtl::EInvalidOperation("Control " + Name() + " has no items to choose"); },
      false);
}

bool TControl::AcceptPick(const std::string&) { return false; }

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
}

bool TControl::ReadProperty(const std::string& name, PropertyValue& out) const {
  auto is = [&](const char* n) { return rtl::SameText(name, n); };
  if (is("Parent")) {
    out = parent_ ? PropertyValue(parent_->Name()) : PropertyValue();
  } else if (is("Visible")) {
    out = visible_;
  } else if (is("Showing")) {
    out = Showing();
  } else if (is("Enabled")) {
    out = enabled_;
  } else if (is("EnabledInEffect")) {
    out = EnabledInEffect();
  } else if (is("Caption")) {
    out = caption_;
  } else if (is("Color")) {
    out = ColorToString(color_);
  } else if (is("Left")) {
    out = int64_t{left_};
  } else if (is("Top")) {
    out = int64_t{top_};
  } else if (is("Width")) {
    out = int64_t{width_};
  } else if (is("Height")) {
    out = int64_t{height_};
  } else if (is("TabStop")) {
    out = tabStop_;
  } else if (is("TabOrder")) {
    out = int64_t{tabOrder_};
  } else if (is("Hint")) {
    out = hint_;
  } else if (is("ShowHint")) {
    out = showHint_;
  } else if (is("Focused")) {
    out = Focused();
  } else if (is("CanFocus")) {
    out = CanFocus();
  } else if (is("Kind")) {
    out = Kind();
  } else if (is("Controls")) {
    StringVector names;
    for (TControl* c : controls_) names.push_back(c->Name());
    out = names;
  } else {
    return TComponent::ReadProperty(name, out);
  }
  return true;
}

bool TControl::WriteProperty(const std::string& name, const PropertyValue& value) {
  auto is = [&](const char* n) { return rtl::SameText(name, n); };
  if (is("Visible")) {
    SetVisible(PropertyAsBool(value, name));
  } else if (is("Enabled")) {
    SetEnabled(PropertyAsBool(value, name));
  } else if (is("Caption")) {
    SetCaption(PropertyAsString(value, name));
  } else if (is("Color")) {
    if (auto* i = std::get_if<int64_t>(&value)) {
      SetColor(*i);
    } else {
      SetColor(StringToColor(PropertyAsString(value, name)));
    }
  } else if (is("Left")) {
    SetLeft(static_cast<int>(PropertyAsInt(value, name)));
  } else if (is("Top")) {
    SetTop(static_cast<int>(PropertyAsInt(value, name)));
  } else if (is("Width")) {
    SetWidth(static_cast<int>(PropertyAsInt(value, name)));
  } else if (is("Height")) {
    SetHeight(static_cast<int>(PropertyAsInt(value, name)));
  } else if (is("TabStop")) {
    SetTabStop(PropertyAsBool(value, name));
  } else if (is("TabOrder")) {
    SetTabOrder(static_cast<int>(PropertyAsInt(value, name)));
  } else if (is("Hint")) {
    SetHint(PropertyAsString(value, name));
  } else if (is("ShowHint")) {
    SetShowHint(PropertyAsBool(value, name));
  } else {
    return TComponent::WriteProperty(name, value);
  }
  return true;
}

void TControl::ListProperties(std::vector<std::string>& names) const {
  TComponent::ListProperties(names);
  names.insert(names.end(), {"Kind", "Parent", "Visible", "Showing", "Enabled", "EnabledInEffect",
                             "Caption", "Color", "Left", "Top", "Width", "Height", "TabStop",
                             "TabOrder", "Hint", "ShowHint", "Focused", "CanFocus"});
}

}  // namespace ui
