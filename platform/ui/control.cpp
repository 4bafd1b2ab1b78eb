/*
 * Keeps the tree of controls on a form and the state that decides whether a control shows, is
 * enabled and may take the focus. Parent links are plain pointers apart from ownership, kept equal
 * on both sides by SetParent and cut by the destructor. Visibility and enabling in effect are
 * worked out up the parents at each call, while the form keeps which control is active. User
 * actions pass through one gate that checks usability, runs the action and turns an exception into
 * a false result.
 */
#include "ui/control.h"

#include <algorithm>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/live_forms.h"

namespace ui {

// Reads left to right and takes a doubled marker as a pair: "&Save && E&xit" gives "Save & Exit".
// A single marker at the very end is dropped too.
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
  // The markers go before the trim, so a blank that stood behind a leading one ("& Open") is
  // trimmed as well.
  return rtl::AnsiSameText(rtl::Trim(StripAccelerator(a)), rtl::Trim(StripAccelerator(b)));
}

TColor ColorOf(const PropertyValue& value, const std::string& property) {
  if (auto* i = std::get_if<int64_t>(&value)) return *i;
  return StringToColor(PropertyAsString(value, property));
}

TControl::TControl() = default;

TControl::~TControl() {
  // The form is told first, because ParentForm finds it through the parent links that are cut
  // below.
  if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  // The children are not owned through this list and live on without a parent. Their link is
  // cleared directly, since SetParent would erase from controls_ during the loop. This must
  // precede the base destructor: the owned components it frees would otherwise reach back into
  // this list.
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
  SetParent(nullptr);
}

void TControl::SetParent(TControl* parent) {
  if (parent == parent_) return;
  // Walks up from the new parent before anything changes: if this control is met, the link would
  // close a loop and later walks up the parents would not end.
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
  // A data-aware control asks for its form at every refresh: the few live forms are compared
  // with each parent instead of a type test per level.
  const auto& forms = LiveForms();
  for (const TControl* c = this; c; c = c->parent_) {
    if (std::find(forms.begin(), forms.end(), c) != forms.end())
      return const_cast<TForm*>(static_cast<const TForm*>(c));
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
  // Only a control that some live form has as its active one can be focused: most are not, and
  // they are told so without walking up to their form.
  const auto& forms = LiveForms();
  if (std::none_of(forms.begin(), forms.end(), [this](const TControl* f) {
        return static_cast<const TForm*>(f)->ActiveControl() == this;
      }))
    return false;
  TForm* form = ParentForm();
  // Being active on some form is not enough: it must be the form the control sits on, and a form
  // does not count as focused itself.
  return form && form != this && form->ActiveControl() == this;
}

void TControl::SetFocus() {
  // CanFocus is false without a form, so ParentForm below has one to give.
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

// The check sits inside the try, so an unusable control is reported to the application like a
// failure of the action itself. The handler is called within the catch, while the exception is
// still the current one.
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
    // A control that cannot take the focus is still clicked; if moving the focus raises, the click
    // does not run.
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
        // Leaving a control that does not have the focus changes nothing and still returns true. A
        // disabled control may be left, but a hidden one fails the check.
        TForm* form = ParentForm();
        if (form && form->ActiveControl() == this) form->SetActiveControl(nullptr);
      },
      false);
}

// With the enabled check off, a disabled control reports its lack of items and not that it is
// disabled. The exception ends in RunUserAction, so the caller gets false.
bool TControl::UserChoose(const std::string&) {
  return RunUserAction(
      [this] { throw rtl::EInvalidOperation("Control " + Name() + " has no items to choose"); },
      false);
}

bool TControl::AcceptPick(const std::string&) { return false; }

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
}

const PropertyTable& TControl::Properties() const {
  using P = PropertyRows<TControl>;
  static const PropertyTable table(
      TComponent::Properties(),
      {
          P::Text("Kind", &TControl::Kind),
          P::Value("Parent", PropertyType::Reference,
                   [](const TControl& c) {
                     return c.parent_ ? PropertyValue(c.parent_->Name()) : PropertyValue();
                   }),
          P::Bool("Visible", &TControl::Visible, &TControl::SetVisible),
          P::Bool("Showing", &TControl::Showing),
          P::Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled),
          P::Bool("EnabledInEffect", &TControl::EnabledInEffect),
          P::Text("Caption", &TControl::Caption, &TControl::SetCaption),
          P::Value("Color", PropertyType::Choice,
                   [](const TControl& c) { return PropertyValue(ColorToString(c.color_)); },
                   [](TControl& c, const PropertyValue& v) { c.SetColor(ColorOf(v, "Color")); }),
          P::Int("Left", &TControl::Left, &TControl::SetLeft),
          P::Int("Top", &TControl::Top, &TControl::SetTop),
          P::Int("Width", &TControl::Width, &TControl::SetWidth),
          P::Int("Height", &TControl::Height, &TControl::SetHeight),
          P::Bool("TabStop", &TControl::TabStop, &TControl::SetTabStop),
          P::Int("TabOrder", &TControl::TabOrder, &TControl::SetTabOrder),
          P::Text("Hint", &TControl::Hint, &TControl::SetHint),
          P::Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint),
          P::Bool("Focused", &TControl::Focused),
          P::Bool("CanFocus", &TControl::CanFocus),
          P::Texts("Controls",
                   [](const TControl& c) {
                     StringVector names;
                     // In the order in which they joined this parent; an unnamed child gives an
                     // empty entry.
                     for (TControl* child : c.controls_) names.push_back(child->Name());
                     return names;
                   })
              .Unlisted(),
      });
  return table;
}

}  // namespace ui
