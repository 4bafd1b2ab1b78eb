#pragma once
// TControl: a component that sits on a form: a parent and child controls, visibility, enabling,
// colour, position, focus and the click events. Nothing is drawn; the state is what counts.
//
// Two ways in: the code's own calls (SetText, SetItemIndex, Click ...) behave as the platform's
// property writes do, and the User... calls stand for what a person does (typing, choosing,
// leaving a box). A user action checks that the control can be used and hands any exception that
// escapes to the application's exception handler, as the message loop does; it returns false then.
#include <functional>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/types.h"

namespace ui {

class TForm;

class TControl : public TComponent {
 public:
  TControl();
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }
  // A short word for the screen dump: "label", "edit", "panel", ...
  virtual std::string Kind() const { return "control"; }

  TControl* Parent() const { return parent_; }
  void SetParent(TControl* parent);
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;  // rtl::EListError outside the range
  const std::vector<TControl*>& ControlList() const { return controls_; }
  // The form this control sits on (itself for a form), nullptr when it is not on one.
  TForm* ParentForm() const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible together with every parent.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Enabled together with every parent: a disabled panel disables what is on it.
  bool EnabledInEffect() const;

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption) { caption_ = caption; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  int Left() const { return left_; }
  void SetLeft(int left) { left_ = left; }
  int Top() const { return top_; }
  void SetTop(int top) { top_ = top; }
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool showHint) { showHint_ = showHint; }

  // Focus. Only window controls (edits, lists, buttons ...) take it.
  virtual bool Focusable() const { return false; }
  bool CanFocus() const;
  bool Focused() const;
  // Raises rtl::EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot.
  void SetFocus();

  // As by the user, from code: runs OnClick.
  virtual void Click();
  virtual void DblClick();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // What a person does.
  bool UserClick();
  bool UserDblClick();
  // Takes the focus (leaving the control that had it).
  bool UserEnter();
  // Leaves the control: the focus goes nowhere; OnExit runs (data-aware boxes write their field).
  bool UserExit();
  // Chooses an item by its caption (radio groups, combos, list boxes, page controls); raises
  // rtl::EInvalidOperation for a control that has no items.
  virtual bool UserChoose(const std::string& caption);
  // Takes a scripted answer of a modal form: an item caption or a row number. True when it took it.
  virtual bool AcceptPick(const std::string& value);

  // The dump's summary of the value or items ("Text", "Items" ...), empty when there is none.
  virtual std::string DumpValue() const { return ""; }

  // Called by the form when the focus enters or leaves this control; OnExit may refuse by raising.
  virtual void DoEnter();
  virtual void DoExit();

 protected:
  // Runs a user action: checks the control can be used, hands exceptions to the application.
  bool RunUserAction(const std::function<void()>& action, bool needsEnabled = true);
  void CheckUsable(bool needsEnabled) const;
  const PropertyTable& Properties() const override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void ChildAdded(TControl*) {}
  virtual void ChildRemoved(TControl*) {}

 private:
  TControl* parent_ = nullptr;
  std::vector<TControl*> controls_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TColor color_ = clBtnFace;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool tabStop_ = false;
  int tabOrder_ = -1;
  std::string hint_;
  bool showHint_ = false;
};

// A colour property's value: a number, or a colour's name ("clWindow", "$00FF0000").
TColor ColorOf(const PropertyValue& value, const std::string& property);

// Strips the accelerator marker of a caption ("&Fechas Contrato" -> "Fechas Contrato"; "&&" stays
// one "&").
std::string StripAccelerator(const std::string& caption);
// Captions compared as a person reads them: accelerator markers dropped, blanks at both ends and
// letter case ignored.
bool SameCaption(const std::string& a, const std::string& b);

}  // namespace ui
