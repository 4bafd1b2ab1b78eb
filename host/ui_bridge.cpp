/*
 * Connects the module's dialogs and components to the transcript and to the script commands.
 * Construction installs either the terminal or the scripted dialog service, and a null scripted_
 * is how the other methods know that answers are typed by a person. The commands reach the module
 * through component and property names under the application object, so a name changed on one side
 * must be changed on the other.
 */
#include "ui_bridge.h"

#include <iostream>

#include "data/dataset.h"
#include "rtl/library.h"
#include "rtl/strings.h"
#include "ui/forms.h"

namespace host {

namespace {

[[maybe_unused]] const char* StateName(data::DataSetState s) {
  switch (s) {
    case data::DataSetState::Inactive:
      return "inactive";
    case data::DataSetState::Browse:
      return "browse";
    case data::DataSetState::Edit:
      return "edit";
    case data::DataSetState::Insert:
      return "insert";
    case data::DataSetState::Calc:
      return "calc";
    case data::DataSetState::Filter:
      return "filter";
  }
  return "inactive";
}

}  // namespace

UiBridge::UiBridge(Transcript& transcript, const Options& options, Terminal* terminal)
    : transcript_(transcript), options_(options) {
  std::unique_ptr<ui::DialogService> service;
  if (terminal != nullptr) {
    service = std::make_unique<TerminalDialogs>(*terminal);
  } else {
    auto s = std::make_unique<ui::ScriptedDialogs>();
    // A borrowed pointer, taken before the ownership moves to the installed service; it is used
    // only to queue answers and to list the unused ones.
    scripted_ = s.get();
    service = std::move(s);
  }
  ui::DialogService& installed = ui::SetDialogService(std::move(service));
  installed.OnRecord = [this](const ui::DialogRecord& r) {
    transcript_.Line(ui::TranscriptLine(r));
  };
}

// The callback captures this bridge, and the service is not owned by it. Left in place, the
// callback would write through a dangling pointer at the next dialog.
UiBridge::~UiBridge() { ui::GetDialogService().OnRecord = nullptr; }

void UiBridge::BeforeLoad() { rtl::SetLibraryDirectory(options_.plugins); }

void UiBridge::AfterLoad(uint32_t handle) {
  // A handle with no form behind it is accepted and nothing is shown.
  if (ui::TForm* form = ui::FindFormByHandle(handle)) form->Show();
}

void UiBridge::BeforeUnload() {}

void UiBridge::ShowException(const rtl::Exception& e) {
  // Showing the exception can itself raise EDialogScript. That is a fault of the script and not of
  // the module, so it becomes an error line and sets scriptWrong_ instead of leaving this method.
  try {
    ui::Application()->ShowException(e);
  } catch (const ui::EDialogScript& script) {
    transcript_.Error(script.what());
    scriptWrong_ = true;
  }
}

std::string UiBridge::UnusedAnswers() const {
  if (scripted_ == nullptr) return {};
  std::string out;
  for (const auto& u : scripted_->Unused()) {
    if (!out.empty()) out += ", ";
    out += u;
  }
  return out;
}

// The handlers capture this bridge, so the rows must not be run after it is destroyed. Each
// handler checks its arguments before it touches the dialogs or the module.
CommandRows UiBridge::Commands() {
  return {
      {"answer", "answer <button> [\"<text part>\"]", "queues the answer for the next dialog",
       [this](const CommandLine& c) {
         if (c.args.empty() || c.args.size() > 2) throw UsageError(c);
         if (scripted_ == nullptr) throw ScriptError("answers are asked on the terminal");
         scripted_->QueueAnswer(c.args[0], c.args.size() == 2 ? c.args[1] : "");
       }},
      {"pick", "pick <value>", "queues the answer for the next picker or modal form",
       [this](const CommandLine& c) {
         if (c.args.size() != 1) throw UsageError(c);
         if (scripted_ == nullptr) throw ScriptError("answers are asked on the terminal");
         scripted_->QueuePick(c.args[0]);
       }},
      {"state", "state", "the contract dataset's state",
       [this](const CommandLine& c) {
         if (!c.args.empty()) throw UsageError(c);
         ui::TComponent* dtm = ui::Application()->FindComponent("DtmLorvane");
         // Without the data module the command still answers, with "state inactive" and no pending
         // line.
         const std::string state =
             dtm ? ui::PropertyAsString(dtm->GetProperty("EstadoContratos"), "EstadoContratos")
                 : "inactive";
         transcript_.Line("state " + state);
         // Posted changes the server has not stored yet: the next post sends them again.
         if (dtm) {
           const ui::PropertyValue pending = dtm->GetProperty("CambiosPendientes");
           // Only a positive int64_t adds the line; a value of another type is passed over.
           if (const auto* n = std::get_if<int64_t>(&pending); n && *n > 0)
             transcript_.Line("pending " + std::to_string(*n));
         }
       }},
      {"show", "show [<field> ...]", "fields of the current contract row",
       [this](const CommandLine& c) {
         ui::TComponent* dtm = ui::Application()->FindComponent("DtmLorvane");
         if (dtm == nullptr) throw rtl::Exception("the module is not loaded");
         // Each item: the field name, a tab, its display text.
         const auto items =
             ui::PropertyAsStrings(dtm->GetProperty("CamposContrato"), "CamposContrato");
         // One flag for each argument, so a name given twice is marked twice while its field
         // prints once. The lines follow the order of the contract's fields, not that of the
         // arguments.
         std::vector<bool> found(c.args.size(), false);
         for (const auto& item : items) {
           const size_t tab = item.find('\t');
           const std::string name = item.substr(0, tab);
           bool wanted = c.args.empty();
           for (size_t a = 0; a < c.args.size(); ++a) {
             if (!rtl::SameText(c.args[a], name)) continue;
             wanted = true;
             found[a] = true;
           }
           // Fields that match are printed as they are met, so they are already in the transcript
           // when an unknown name raises afterwards.
           if (wanted) transcript_.Line(name + " = " + Quote(item.substr(tab + 1)));
         }
         // With a contract shown, a name that is none of its fields is said so.
         for (size_t a = 0; a < c.args.size() && !items.empty(); ++a)
           if (!found[a]) throw rtl::Exception("the contract has no field " + c.args[a]);
       }},
      {"control", "control <name> [<property> ...]", "properties of a control",
       [this](const CommandLine& c) {
         if (c.args.empty()) throw UsageError(c);
         ui::TComponent* found = nullptr;
         // The first match wins: each top-level component is tried by its own name and then
         // through its FindComponent before the next one is looked at. A name used under two
         // owners therefore gives the one under the earlier owner.
         for (int i = 0; i < ui::Application()->ComponentCount() && !found; ++i) {
           ui::TComponent* owner = ui::Application()->Components(i);
           found =
               rtl::SameText(owner->Name(), c.args[0]) ? owner : owner->FindComponent(c.args[0]);
         }
         if (found == nullptr) throw rtl::Exception("no control named " + c.args[0]);
         std::vector<std::string> props(c.args.begin() + 1, c.args.end());
         // With no property named, every name the component lists is printed.
         if (props.empty()) props = found->PropertyNames();
         for (const auto& p : props) {
           transcript_.Line(c.args[0] + "." + p + " = " +
                            ui::FormatPropertyValue(found->GetProperty(p)));
         }
       }},
  };
}

}  // namespace host
