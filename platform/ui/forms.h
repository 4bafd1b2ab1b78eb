#pragma once
// Forms and the application object.
//
// A form is the top control of a window: its controls are its children and the components it
// owns. It loads its controls from a form description when it is created (LoadDescription), runs
// OnCreate once it is built and owned (Create<TForm...>(Application(), ...)), and has a window
// handle: opaque, non-zero, made on first request and stable until the form is freed.
//
// The application object (one per process, Application()) owns the forms and data modules, holds
// the company code in its Tag, routes exceptions that reach it to one handler and asks the dialog
// service for message boxes.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/data_objects.h"
#include "ui/dialogs.h"

namespace ui {

using THandle = uint64_t;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;

class TForm : public TControl, public DataObjectRegistry {
 public:
  TForm();
  ~TForm() override;
  std::string ClassName() const override { return "TForm"; }
  std::string Kind() const override { return "form"; }

  THandle Handle();
  bool HandleAllocated() const { return handle_ != 0; }

  void Show();
  void SetVisible(bool visible) override;
  // Runs OnClose; unless the handler says caNone the form hides. A modal form gets mrCancel when
  // it has no modal result yet.
  void Close();
  // Shows the form modally: OnShow runs; when it does not give the form a modal result, the dialog
  // service answers for the user (a scripted pick, or a person at the console). Then OnClose.
  TModalResult ShowModal();
  bool IsModal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  // The control with the focus. Setting it moves the focus: the old control's exit runs first and
  // may refuse by raising, or take the focus back by focusing itself (then the focus stays).
  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control);
  // The Enter and Escape keys: click the default / cancel button when there is one that can be
  // used. True when a button was clicked.
  bool UserPressEnter();
  bool UserPressEscape();

  // An answer from the dialog service while the form is modal: a button caption or a modal
  // result name clicks that button (or sets the result); otherwise the first control that takes
  // the value as a pick (an item caption, a row number) gets it and the form closes with mrOk.
  // False when nothing took the answer.
  virtual bool ApplyModalAnswer(const std::string& answer);
  // Captions of the buttons that close the form with a modal result.
  std::vector<std::string> ModalButtons() const;

  // Form descriptions: a file (absolute, or found in the description folders) or a JSON text.
  void LoadDescription(const std::string& file);
  void LoadDescriptionText(const std::string& json);

  // A control (or other component) of the form by name and class; raises rtl::EInvalidOperation
  // when there is none of that class.
  template <class T>
  T& Get(const std::string& name) const {
    T* found = dynamic_cast<T*>(FindComponent(name));
    if (!found) ThrowMissing(name);
    return *found;
  }

  void AfterConstruction() override;
  // A control of this form is being freed: the focus forgets it, without running exits.
  void ControlGone(TControl* control);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;

 protected:
  const PropertyTable& Properties() const override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  [[noreturn]] void ThrowMissing(const std::string& name) const;
  THandle handle_ = 0;
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
  TControl* activeControl_ = nullptr;
  TControl* exiting_ = nullptr;  // the control whose exit runs now
  bool refocused_ = false;       // it focused itself while leaving
};

// A data module: a component that holds datasets and data sources (registered by name), with
// OnCreate once it is built and owned and OnDestroy when it is freed.
class TDataModule : public TComponent, public DataObjectRegistry {
 public:
  ~TDataModule() override;
  std::string ClassName() const override { return "TDataModule"; }
  void AfterConstruction() override;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
};

// The form whose window handle this is, nullptr when none.
TForm* FindFormByHandle(THandle handle);

// Folders searched for form descriptions given by a relative name.
void AddFormDescriptionFolder(const std::string& folder);
std::vector<std::string> FormDescriptionFolders();

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  THandle Handle();
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form);

  // The handler for exceptions that reach the application. Call it inside a catch block (it takes
  // the current exception) or with an exception pointer. The silent stop (rtl::EAbort) is shown
  // never; everything else goes to OnException when it is set, else to ShowException. A fault of
  // a dialog script (EDialogScript) is not the program's and is raised again.
  void HandleException(TComponent* sender = nullptr);
  void HandleException(std::exception_ptr error, TComponent* sender);
  // Shows the exception's message through the dialog service (recorded as an exception).
  void ShowException(const std::exception& error);
  std::function<void(TComponent* sender, const std::exception& error)> OnException;

  // Pending messages: what was posted runs now, in order.
  void PostMessage(std::function<void()> message);
  void ProcessMessages();
  int ProcessedMessageRuns() const { return processRuns_; }

  // The plain message box (kMbYesNo | kMbIconQuestion ...); the answer is a kId... value.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

  TCursor ScreenCursor() const { return cursor_; }
  void SetScreenCursor(TCursor cursor) { cursor_ = cursor; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::string title_;
  THandle handle_ = 0;
  TForm* mainForm_ = nullptr;
  std::deque<std::function<void()>> messages_;
  int processRuns_ = 0;
  TCursor cursor_ = TCursor::Default;
};

// The application object of the process, made on first use.
TApplication* Application();
// Frees what the application owns and resets its values (Tag, title, handler, messages, the
// dialog service back to an empty scripted one). For tests and for unloading.
void ResetApplication();

}  // namespace ui
