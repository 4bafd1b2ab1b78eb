/*
 * Runs the life of forms, from creation and focus to modal answers and destruction, and holds the
 * objects they share: the application, the dialog service, the handle table and the description
 * folders. ShowModal lets OnShow act, then hands the form to the dialog service, which applies
 * answers through ApplyModalAnswer. Exceptions from creation and destruction handlers and from
 * posted messages go to the application's HandleException, which by default shows them through
 * that same service. These shared objects are local statics made on first use, so the order of
 * first use decides their order of destruction.
 */
#include "ui/forms.h"

#include <algorithm>
#include <map>
#include <memory>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/form_description.h"
#include "ui/live_forms.h"
#include "ui/stdctrls.h"

namespace ui {

namespace {

// Window handles: opaque numbers, never reused within a process.
std::map<THandle, TForm*>& HandleTable() {
  // A form enters when its handle is first asked for and leaves in its destructor, so a lookup
  // does not meet a destroyed form.
  static std::map<THandle, TForm*> table;
  return table;
}
// Forms and the application draw from one counter. It steps before returning, so the first handle
// is 0x10004, and zero is left to mean "no handle yet".
THandle NextHandle() {
  static THandle next = 0x10000;
  next += 4;
  return next;
}

std::vector<std::string>& DescriptionFolders() {
  static std::vector<std::string> folders;
  return folders;
}

// Depth first, a button before anything it holds. This order decides which button wins when
// several would fit in FindButton or ApplyModalAnswer.
void CollectButtons(const TControl& control, std::vector<TButtonControl*>& out) {
  for (TControl* child : control.ControlList()) {
    if (auto* b = dynamic_cast<TButtonControl*>(child)) out.push_back(b);
    CollectButtons(*child, out);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TForm

std::vector<const TControl*>& LiveForms() {
  // Never destroyed: forms the application owns go after the other statics at exit.
  static auto* forms = new std::vector<const TControl*>();
  return *forms;
}

TForm::TForm() {
  LiveForms().push_back(this);
  // No handler can be assigned yet, so hiding the form here does not run OnHide.
  SetVisible(false);
  SetColor(clBtnFace);
}

TForm::~TForm() {
  // The handler runs before anything is taken down, so it can still use the form's components.
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      Application()->HandleException(this);
    }
  }
  // The controls go while the form is still a form, so they can leave it cleanly.
  DestroyComponents();
  activeControl_ = nullptr;
  if (handle_) HandleTable().erase(handle_);
  auto& forms = LiveForms();
  // The constructor put the form in the list, so the search finds it; erase must not be given the
  // end position.
  forms.erase(std::find(forms.begin(), forms.end(), this));
}

void TForm::ThrowMissing(const std::string& name) const {
  throw rtl::EInvalidOperation("Form " + Name() + " has no component " + name + " of that class");
}

// The handle is made on the first request and stays the same for the life of the form.
THandle TForm::Handle() {
  if (!handle_) {
    handle_ = NextHandle();
    HandleTable()[handle_] = this;
  }
  return handle_;
}

// Gives null for an unknown handle and for that of a destroyed form; since handles are not reused,
// an old one cannot lead to a newer form.
TForm* FindFormByHandle(THandle handle) {
  auto it = HandleTable().find(handle);
  return it == HandleTable().end() ? nullptr : it->second;
}

void TForm::AfterConstruction() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    // As on the platform: an error in the creation handler is reported, the form still exists.
    Application()->HandleException(this);
  }
}

// The handlers run after the state has changed, and only on a real change: showing a visible form
// again does not repeat OnShow.
void TForm::SetVisible(bool visible) {
  bool was = Visible();
  TControl::SetVisible(visible);
  if (visible && !was) {
    if (OnShow) OnShow(this);
  } else if (!visible && was) {
    if (OnHide) OnHide(this);
  }
}

void TForm::Show() { SetVisible(true); }

// OnClose may refuse with caNone, which leaves the form as it is; other actions hide it.
void TForm::Close() {
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  // Set before hiding, so an OnHide handler already sees the result, and ShowModal finds mrCancel
  // instead of no result.
  if (modal_ && modalResult_ == mrNone) modalResult_ = mrCancel;
  SetVisible(false);
}

// Shows the form, has the dialog service answer it unless OnShow has already settled it, then
// hides it and returns a result that is not mrNone.
TModalResult TForm::ShowModal() {
  if (Visible()) throw rtl::EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  modalResult_ = mrNone;
  // Also when the dialog service gives up (a script without an answer): the form is not left
  // showing.
  struct ModalGuard {
    TForm* form;
    ~ModalGuard() {
      form->modal_ = false;
      // The base version is called so that OnHide stays out of this path: an exception leaving
      // this destructor would end the program.
      if (form->Visible()) form->TControl::SetVisible(false);
    }
  } guard{this};
  SetVisible(true);  // runs OnShow, which may already close the form
  // Skipped when OnShow set a result or hid the form. An OnShow that calls Close, for instance,
  // normally leaves a hidden form with mrCancel.
  if (modalResult_ == mrNone && Visible()) GetDialogService().RunModal(*this);
  // A modal result ends the modal loop; the form closes as it does on the platform.
  if (Visible()) {
    // A form that Close has already hidden does not get here, so its OnClose and OnHide do not run
    // a second time.
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    // A handler that answers caNone cannot keep a finished modal loop going: the result stands.
    TControl::SetVisible(false);
    if (OnHide) OnHide(this);
  }
  // Covers a form that was hidden without a result, as by SetVisible(false) in a handler.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  return modalResult_;
}

// Moves the focus: DoExit of the old control, then the change, then DoEnter of the new one. An
// exit handler may call back into this method, and exiting_ and refocused_ let the outer call see
// what it asked for.
void TForm::SetActiveControl(TControl* control) {
  if (control == activeControl_) {
    // Suppose the focus goes from Edit1 to Edit2 and Edit1's exit handler asks for Edit1 again.
    // The active control has not changed yet, so the wish is noted here and the outer call gives
    // up the move.
    if (control != nullptr && control == exiting_) refocused_ = true;
    return;
  }
  // Checked before DoExit, so a control of another form does not trigger an exit. Null passes and
  // takes the focus away.
  if (control && control->ParentForm() != this)
    throw rtl::EInvalidOperation("Control " + control->Name() + " is not on form " + Name());
  if (activeControl_) {
    TControl* leaving = activeControl_;
    // Exits can nest when a handler moves the focus itself, so the outer call's marks are saved
    // here and put back on both the normal and the raising path.
    TControl* const outerExiting = exiting_;
    const bool outerRefocused = refocused_;
    exiting_ = leaving;
    refocused_ = false;
    try {
      leaving->DoExit();  // may raise: the focus stays where it was
    } catch (...) {
      exiting_ = outerExiting;
      refocused_ = outerRefocused;
      throw;
    }
    // Read before the outer mark is restored, which would overwrite it.
    const bool stays = refocused_;
    exiting_ = outerExiting;
    refocused_ = outerRefocused;
    if (activeControl_ != leaving || stays) return;  // the exit moved or kept the focus itself
  }
  activeControl_ = control;
  // The new control is already the active one when its handler runs, so the handler may move the
  // focus on.
  if (control) control->DoEnter();
}

// Drops the focus without running DoExit, as the control is on its way out.
void TForm::ControlGone(TControl* control) {
  if (activeControl_ == control) activeControl_ = nullptr;
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
  if (operation == TOperation::Remove && component == activeControl_) activeControl_ = nullptr;
}

namespace {

// Hidden and disabled buttons are passed over, so a later one with the same role can take the key.
TButtonControl* FindButton(const TForm& form, bool wantDefault) {
  std::vector<TButtonControl*> buttons;
  CollectButtons(form, buttons);
  for (TButtonControl* b : buttons) {
    if ((wantDefault ? b->Default() : b->Cancel()) && b->Showing() && b->EnabledInEffect())
      return b;
  }
  return nullptr;
}

}  // namespace

bool TForm::UserPressEnter() {
  TButtonControl* b = FindButton(*this, true);
  if (!b) return false;
  return b->UserClick();
}

bool TForm::UserPressEscape() {
  TButtonControl* b = FindButton(*this, false);
  if (!b) return false;
  return b->UserClick();
}

// Disabled buttons are listed too, since only a modal result and being shown count here.
std::vector<std::string> TForm::ModalButtons() const {
  std::vector<TButtonControl*> buttons;
  CollectButtons(*this, buttons);
  std::vector<std::string> out;
  for (TButtonControl* b : buttons) {
    if (b->ModalResult() != mrNone && b->Showing()) out.push_back(StripAccelerator(b->Caption()));
  }
  return out;
}

// Tries the answer as a button caption, then as the name of a modal result, then as a pick for
// some control. True means the answer was used, not that the form is finished, so the caller still
// has to look at the modal result.
bool TForm::ApplyModalAnswer(const std::string& answer) {
  std::vector<TButtonControl*> buttons;
  CollectButtons(*this, buttons);
  for (TButtonControl* b : buttons) {
    if (b->Showing() && SameCaption(b->Caption(), answer)) {
      b->UserClick();  // a button without a modal result leaves the form open
      return true;
    }
  }
  TModalResult byName = ModalResultFromName(answer);
  if (byName != mrNone) {
    // Sets the result directly, without a click, so a form with no button of that caption can
    // still be answered with "Cancel".
    modalResult_ = byName;
    return true;
  }
  // Controls in the order they were placed, depth first.
  std::vector<TControl*> order;
  // A std::function, because the lambda has to call itself.
  std::function<void(TControl*)> walk = [&](TControl* c) {
    for (TControl* child : c->ControlList()) {
      order.push_back(child);
      walk(child);
    }
  };
  walk(this);
  for (TControl* c : order) {
    if (c->Showing() && c->EnabledInEffect() && c->AcceptPick(answer)) {
      // A pick finishes the form with mrOk unless the control's own handlers have already set a
      // result or hidden the form.
      if (modalResult_ == mrNone && Visible()) modalResult_ = mrOk;
      return true;
    }
  }
  return false;
}

void TForm::LoadDescription(const std::string& file) { LoadFormDescriptionFile(*this, file); }

void TForm::LoadDescriptionText(const std::string& json) { LoadFormDescriptionText(*this, json); }

const PropertyTable& TForm::Properties() const {
  using P = PropertyRows<TForm>;
  // Built once on the first call, with these rows added to those of TControl.
  static const PropertyTable table(
      TControl::Properties(),
      {
          P::Value(
              "ModalResult", PropertyType::Choice,
              [](const TForm& f) { return PropertyValue(ModalResultName(f.modalResult_)); },
              [](TForm& f, const PropertyValue& v) {
                // Takes the result as a number or, failing that, as a name.
                if (auto* i = std::get_if<int64_t>(&v)) {
                  f.modalResult_ = static_cast<TModalResult>(*i);
                } else {
                  f.modalResult_ = ModalResultFromName(PropertyAsString(v, "ModalResult"));
                }
              }),
          P::Value("ActiveControl", PropertyType::Reference,
                   [](const TForm& f) {
                     return f.activeControl_ ? PropertyValue(f.activeControl_->Name())
                                             : PropertyValue();
                   }),
          P::Value("Handle", PropertyType::Integer,
                   [](const TForm& f) {
                     // Reads the field instead of calling Handle(), so looking at the property
                     // does not create a handle.
                     return f.handle_ ? PropertyValue(static_cast<int64_t>(f.handle_))
                                      : PropertyValue();
                   })
              .Unlisted(),
          P::Bool("Modal", &TForm::IsModal),
      });
  return table;
}

void AddFormDescriptionFolder(const std::string& folder) { DescriptionFolders().push_back(folder); }

std::vector<std::string> FormDescriptionFolders() { return DescriptionFolders(); }

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication() { SetName("Application"); }

// Frees the owned components while this object is still a TApplication, so its own Notification
// can clear mainForm_.
TApplication::~TApplication() { DestroyComponents(); }

// Not entered in the handle table, so FindFormByHandle gives null for it.
THandle TApplication::Handle() {
  if (!handle_) handle_ = NextHandle();
  return handle_;
}

void TApplication::SetMainForm(TForm* form) {
  mainForm_ = form;
  // Asks to be told when the form goes, which lets Notification clear the pointer.
  if (form) FreeNotification(form);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::Remove && component == mainForm_) mainForm_ = nullptr;
}

// Belongs in a catch block: elsewhere there is no current exception, and the call does nothing.
void TApplication::HandleException(TComponent* sender) {
  HandleException(std::current_exception(), sender);
}

// Rethrows the stored exception to sort it by type. The order of the handlers matters:
// EDialogScript is itself a std::exception and would be shown as a program error if the general
// handler came first.
void TApplication::HandleException(std::exception_ptr error, TComponent* sender) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const EDialogScript&) {
    throw;
  } catch (const rtl::EAbort&) {
    // The silent stop.
  } catch (const std::exception& e) {
    if (OnException) {
      OnException(sender, e);
    } else {
      ShowException(e);
    }
  } catch (...) {
    std::runtime_error unknown("Unknown exception");
    if (OnException) {
      OnException(sender, unknown);
    } else {
      ShowException(unknown);
    }
  }
}

void TApplication::ShowException(const std::exception& error) {
  DialogRequest request;
  request.kind = DialogKind::Exception;
  request.caption = title_;
  request.text = error.what();
  GetDialogService().Notify(request);
}

void TApplication::PostMessage(std::function<void()> message) {
  messages_.push_back(std::move(message));
}

void TApplication::ProcessMessages() {
  ++processRuns_;
  // Only what is pending now; what those messages post waits for the next call.
  std::deque<std::function<void()>> pending;
  pending.swap(messages_);
  for (auto& message : pending) {
    try {
      message();
    } catch (...) {
      // A failing message is reported and the next one still runs; only what HandleException
      // itself lets out, such as EDialogScript, ends the loop.
      HandleException(nullptr);
    }
  }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return MessageBoxDlg(text, caption, flags);
}

// ---------------------------------------------------------------------------------------------
// TDataModule

TDataModule::~TDataModule() {
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      Application()->HandleException(this);
    }
  }
  DestroyComponents();
}

// Follows the same rule as a form: a failing OnCreate is reported and the module still exists.
void TDataModule::AfterConstruction() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

std::unique_ptr<DialogService>& ServiceSlot() {
  static std::unique_ptr<DialogService> service;
  return service;
}

std::unique_ptr<TApplication>& ApplicationSlot() {
  static std::unique_ptr<TApplication> application;
  return application;
}

}  // namespace

TApplication* Application() {
  // What the application's forms use while they are freed at exit must outlive it: statics made
  // first are destroyed last.
  GetDialogService();
  HandleTable();
  DescriptionFolders();
  auto& slot = ApplicationSlot();
  if (!slot) slot = std::make_unique<TApplication>();
  return slot.get();
}

// The reference holds until SetDialogService puts another service in the slot, so it should be
// fetched anew for each dialog.
DialogService& GetDialogService() {
  auto& slot = ServiceSlot();
  if (!slot) slot = std::make_unique<ScriptedDialogs>();
  return *slot;
}

DialogService& SetDialogService(std::unique_ptr<DialogService> service) {
  auto& slot = ServiceSlot();
  // Null stands for a fresh ScriptedDialogs, so the slot is not left empty. The previous service
  // is destroyed here with its records.
  slot = service ? std::move(service) : std::make_unique<ScriptedDialogs>();
  return *slot;
}

void ResetApplication() {
  auto& slot = ApplicationSlot();
  // The forms go while the old application is still in the slot, so an error in their OnDestroy
  // reaches its handler. The dialog service is replaced last for the same reason: it may still
  // have to show such errors.
  if (slot) slot->DestroyComponents();
  slot = std::make_unique<TApplication>();
  SetDialogService(std::make_unique<ScriptedDialogs>());
}

}  // namespace ui
