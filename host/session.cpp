/*
 * Runs the host's commands: each line is parsed, echoed with passwords masked, looked up in one
 * table and run, and what it raises becomes transcript text. Two flags gather the outcome, one for
 * a wrong script and one for a failed expectation, and Status turns them into the exit status. A
 * load opens the module library on first use and keeps it; unload and quit call the module's
 * unload function but leave the library open. The contract's state decides whether quitting has to
 * ask and whether the end of a script counts as an error.
 */
#include "session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>

#include "base/globals.h"
#include "rtl/exceptions.h"
#include "commands_edit.h"
#include "commands_report.h"
#include "commands_salidas.h"
#include "commands_screen.h"
#include "sql_reader.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui_bridge.h"

namespace host {

namespace {

std::string Bool(bool b) { return b ? "true" : "false"; }

// Lines containing the text, for `expect`.
bool BlockContains(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

// The contract dataset's state as the data module publishes it ("inactive" without a load).
std::string ContractState() {
  // Looked up at each call, because the data module comes and goes with loads.
  ui::TComponent* dtm = ui::Application()->FindComponent("DtmLorvane");
  return dtm ? ui::PropertyAsString(dtm->GetProperty("EstadoContratos"), "EstadoContratos")
             : "inactive";
}

bool Unsaved(const std::string& state) { return state == "edit" || state == "insert"; }

}  // namespace

// Adds nothing to UiBridge; it only gives the session a nested type of its own with the same
// constructors.
struct Session::Ui : UiBridge {
  using UiBridge::UiBridge;
};

Session::Session(Options options, std::ostream& out)
    : options_(std::move(options)), transcript_(out) {
  // Opened before anything else is set up, so that an unwritable transcript stops the session at
  // once.
  if (!options_.transcript.empty() && !transcript_.OpenFile(options_.transcript)) {
    throw std::runtime_error("cannot write the transcript " + options_.transcript);
  }
  if (options_.plugins.empty()) options_.plugins = ProgramDirectory() + "/plugins";
  if (options_.modulePath.empty()) options_.modulePath = ProgramDirectory() + "/ZLorvane.ezrq";
  // Made only for an interactive session. In a script run the pointer handed to Ui on the next
  // line is null, so this has to come first.
  if (options_.script.empty()) terminal_ = std::make_unique<Terminal>(std::cin, std::cout);
  ui_ = std::make_unique<Ui>(transcript_, options_, terminal_.get());
  InstallLauncher(transcript_, options_);
  // Last, because the rows are collected from ui_ as well and refer to the transcript and the
  // options.
  Register();
}

// The launcher outlives the session, so its callback into transcript_ is taken away here.
Session::~Session() { RemoveLauncher(); }

CommandRows Session::Commands() {
  return {
      {"help", "help [<command>]", "lists the commands, or explains one",
       [this](const CommandLine& c) { CmdHelp(c); }},
      {"quit", "quit",
       "leaves the host (so does the end of input); with a contract in edit or insert state it "
       "asks first whether to save, discard or stay",
       [this](const CommandLine& c) { CmdQuit(c); }},
      {"load", "load key=value ...",
       "the load function with protocol, alias, server, user, password, company, params, version "
       "(missing keys are empty; server defaults to the --db file)",
       [this](const CommandLine& c) { CmdLoad(c); }},
      {"unload", "unload", "the unload function", [this](const CommandLine& c) { CmdUnload(c); }},
      {"globals", "globals",
       "the base package's globals (connection values, parsed parameters, user values)",
       [this](const CommandLine& c) { CmdGlobals(c); }},
      {"sql", "sql \"<select>\"",
       "one SELECT on the database file itself, read-only, with or without a load; columns "
       "holding a password, hash or salt read as null",
       [this](const CommandLine& c) { CmdSql(c); }},
      {"expect", "expect \"<text>\"",
       "the lines of the latest command that is not an expectation contain the text",
       [this](const CommandLine& c) { CmdExpect(c, true); }},
      {"expect-not", "expect-not \"<text>\"", "those lines do not contain the text",
       [this](const CommandLine& c) { CmdExpect(c, false); }},
      // Listed before their behaviour exists; a part that brings one gives the row with its run.
      {"export", "export txt|xml <file>", "the grid export", {}},
      {"report", "report preview|print|pdf <file>", "the contract list report", {}},
  };
}

void Session::Register() {
  // The session's own rows come first, with some that are only listed; the later groups may then
  // fill those in.
  for (CommandRows rows : {Commands(), ui_->Commands(), ScreenListCommands(transcript_),
                           ScreenEditCommands(transcript_),
                           // The contract list report.
                           ReportCommands(transcript_, options_),
                           // The grid export and files.
                           ScreenOutputCommands(transcript_, options_)}) {
    for (HostCommand& row : rows) {
      // try_emplace copies the row, and leaves the table alone if the name is there already, so
      // `row` is still whole for the checks below.
      auto [it, added] = commands_.try_emplace(row.name, row);
      if (added) continue;
      // A row that runs takes the place of one that is only listed; two that run are a mistake.
      if (it->second.run && row.run) throw std::logic_error("two host commands named " + row.name);
      // The session lists "export" without a run, and the row from ScreenOutputCommands replaces
      // it, usage and help included. A second row without a run changes nothing.
      if (row.run) it->second = std::move(row);
    }
  }
}

// A wrong script outweighs a failed expectation: with both flags set the status is 2, not 1.
int Session::Status() const {
  if (scriptWrong_) return kExitScriptWrong;
  if (expectationFailed_) return kExitExpectationFailed;
  return kExitOk;
}

// Returns false when a script has to stop: the line does not parse, the command is unknown or
// cannot run, or a script or dialog answer is wrong. A failed expectation and an error shown by
// the screen return true, so the script goes on.
bool Session::Execute(const std::string& line) {
  CommandLine c;
  try {
    c = ParseCommandLine(line);
  } catch (const ScriptError& e) {
    // The line is echoed even though it did not parse, so the error below it has its context.
    transcript_.Command(MaskPasswords(line), false);
    transcript_.Error(e.what());
    scriptWrong_ = true;
    return false;
  }
  if (c.empty) return true;
  const bool isExpectation = c.name == "expect" || c.name == "expect-not";
  // The flag marks expectations, so that several in a row all look at the output of the same
  // earlier command.
  transcript_.Command(MaskPasswords(c.text), isExpectation);
  auto it = commands_.find(c.name);
  if (it == commands_.end()) {
    transcript_.Error("unknown command: " + c.name);
    scriptWrong_ = true;
    return false;
  }
  // A row that is listed without a run function is told apart from an unknown name, but stops the
  // script just the same.
  if (!it->second.run) {
    transcript_.Error("not available: " + c.name);
    scriptWrong_ = true;
    return false;
  }
  // Set on the parsed line so that a handler can raise its usage error without knowing its own
  // row.
  c.usage = it->second.usage;
  try {
    // The handlers below are tried in order, so ScriptError has to stand before std::exception,
    // from which it derives; otherwise a wrong command would be reported without stopping the
    // script.
    it->second.run(c);
  } catch (const ScriptError& e) {
    transcript_.Error(e.what());
    scriptWrong_ = true;
    return false;
  } catch (const ui::EDialogScript& e) {
    transcript_.Error(e.what());
    scriptWrong_ = true;
    return false;
  } catch (const rtl::EAbort&) {
    // The silent stop shows nothing.
  } catch (const rtl::Exception& e) {
    // Shown through the bridge like any error of the screen; it does not by itself make the script
    // wrong.
    ui_->ShowException(e);
  } catch (const std::exception& e) {
    transcript_.Error(e.what());
  }
  // The bridge can find a mistake without raising it through the command, so it is asked after
  // each one, even one that ended in a caught error.
  if (ui_->ScriptWrong()) {
    scriptWrong_ = true;
    return false;
  }
  return true;
}

// Reads and executes until quit, the end of input or, in a script, the first line that returns
// false. An interactive session carries on after mistakes.
int Session::Run(std::istream& in, bool interactive) {
  std::string line;
  while (true) {
    bool read = false;
    if (interactive && terminal_) {
      read = terminal_->ReadCommand(line);
    } else {
      if (interactive) std::cout << kCommandPrompt << std::flush;
      read = static_cast<bool>(std::getline(in, line));
    }
    if (!read) {
      if (interactive) {
        // The end of input is treated as a typed quit, so unsaved changes still get their
        // question.
        Execute("quit");
        if (quit_) break;
        // If the terminal can still be read, the answer was to stay and the loop goes on.
        // Otherwise it would spin forever on an ended input, so the run ends with an error.
        if (!terminal_ || terminal_->Ended()) {
          // Nothing more can be read, not even an answer: staying is not possible.
          transcript_.Error("the input ended with the contract in " + ContractState() +
                            " state: its changes are not saved");
          return kExitScriptWrong;
        }
        continue;  // the person chose to stay
      }
      const std::string state = ContractState();
      // Left out when the script is already wrong: it stopped midway, and the first error is the
      // one to report.
      if (Unsaved(state) && !scriptWrong_) {
        transcript_.Error("the script ended with the contract in " + state +
                          " state: its changes are not saved");
        scriptWrong_ = true;
      }
      break;
    }
    // Nothing follows a failed line of a script, since later commands would act on a state the
    // script did not expect.
    if (!Execute(line) && !interactive) break;
    if (quit_) break;
    // A person's mistyped command does not count towards the exit status; a failed expectation
    // does, as its flag is never cleared here.
    if (interactive) scriptWrong_ = false;
  }
  if (!interactive && !scriptWrong_) Finish();
  return Status();
}

// An answer queued for a dialog that never came means the script and the screen disagree, so it
// makes the run wrong. It is asked only after a script that went well so far, as an aborted one
// naturally leaves answers behind.
void Session::Finish() {
  std::string unused = ui_->UnusedAnswers();
  if (!unused.empty()) {
    transcript_.Error("answer left unused: " + unused);
    scriptWrong_ = true;
  }
}

// Runs another command from inside one, without echo and without Execute's handlers: what it
// raises passes through to the calling command. The name has to be in the table, or at() raises.
void Session::RunHandler(const std::string& name) {
  CommandLine line;
  line.name = name;
  line.text = name;
  line.empty = false;
  commands_.at(name).run(line);
}

void Session::CmdQuit(const CommandLine& c) {
  if (!c.args.empty()) throw UsageError(c);
  if (Unsaved(ContractState())) {
    // The answer is the button's position in the list: 0 saves, 1 discards, 2 stays.
    const int answer = ui::CustomMessageDlg("The contract has changes that are not saved.",
                                            ui::TMsgDlgType::mtConfirmation,
                                            {"Save", "Discard", "Stay"});
    if (answer == 0) RunHandler("post");  // a refused save raises, and the host stays
    if (answer == 1) RunHandler("cancel");
    // Asks for the state again instead of trusting the answer, so any outcome that leaves the
    // contract in edit or insert keeps the host open.
    if (Unsaved(ContractState())) return;  // stay (or closed without a choice)
  }
  // Only a successful load leaves a nonzero handle, so after an unload or a failed load the module
  // is not unloaded a second time.
  if (module_ && handle_ != 0) {
    ui_->BeforeUnload();
    module_->Exports().ZOpUnLoadDll();
    handle_ = 0;
  }
  quit_ = true;
}

void Session::CmdHelp(const CommandLine& c) {
  if (c.args.empty()) {
    transcript_.Line("quit, or the end of input, leaves the host");
    for (const auto& [name, cmd] : commands_) {
      transcript_.Line(cmd.usage + (cmd.run ? "" : "   (not available)"));
    }
    return;
  }
  auto it = commands_.find(c.args[0]);
  if (it == commands_.end()) throw ScriptError("unknown command: " + c.args[0]);
  transcript_.Line(it->second.usage);
  transcript_.Line("  " + it->second.help);
}

// The library is opened by the first load and reused by later ones; if opening raises, module_
// stays empty and the next load tries again.
void Session::EnsureModule() {
  if (!module_) module_ = std::make_unique<ModuleLibrary>(options_.modulePath);
}

void Session::CmdLoad(const CommandLine& c) {
  std::map<std::string, std::string> v;
  for (auto& [key, value] : KeyValues(c.args)) {
    static const char* known[] = {"protocol", "alias",   "server", "user",
                                  "password", "company", "params", "version"};
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) throw ScriptError("unknown load key: " + key);
    // A key given twice keeps its last value.
    v[key] = value;
  }
  // Tests whether the key was given, not whether it is empty: server= with nothing after it stays
  // empty and does not fall back to the --db file.
  if (v.find("server") == v.end()) v["server"] = options_.db;
  EnsureModule();
  ui_->BeforeLoad();
  // The module reports the errors of its creation and still returns the screen; a load that
  // reported any (a refused login, a missing library) is undone here, so that nothing of it is
  // left and the next load starts afresh.
  auto errors = [] {
    const auto& records = ui::GetDialogService().Records();
    return std::count_if(records.begin(), records.end(), [](const ui::DialogRecord& r) {
      return r.kind == ui::DialogKind::Exception;
    });
  };
  // Compared by count, because the records also hold exceptions from earlier commands: with 2
  // before, a clean load leaves 2, and a third means this load failed.
  const auto before = errors();
  uint32_t handle = 0;
  try {
    // v[...] creates missing keys as empty strings. The pointers already taken stay valid
    // meanwhile, as inserting into a std::map does not move its other entries.
    handle = module_->Exports().ZOpLoadDll(
        "", v["protocol"].c_str(), v["alias"].c_str(), v["server"].c_str(), v["user"].c_str(),
        v["password"].c_str(), v["company"].c_str(), v["params"].c_str(), v["version"].c_str());
    // Reached only when the load call returned, even if the load is then undone; CmdGlobals asks
    // the module for its .NET texts from then on.
    loadedOnce_ = true;
    ui_->AfterLoad(handle);
  } catch (const rtl::Exception& e) {
    ui_->ShowException(e);
  }
  // The handle is still 0 if the call itself raised. A nonzero handle is not enough either, since
  // the screen may come back along with reported errors.
  if (handle == 0 || errors() != before) {
    module_->Exports().ZOpUnLoadDll();
    handle_ = 0;
    transcript_.Line("load failed");
    return;
  }
  handle_ = handle;
  transcript_.Line("handle " + std::to_string(handle_));
}

void Session::CmdUnload(const CommandLine&) {
  // Refuses only while the library has not been opened. It stays open after an unload, so a
  // repeated unload calls the module's function again.
  if (!module_) throw ScriptError("the module is not loaded");
  ui_->BeforeUnload();
  module_->Exports().ZOpUnLoadDll();
  handle_ = 0;
}

void Session::CmdGlobals(const CommandLine&) {
  auto text = [this](const char* name, const std::string& value) {
    transcript_.Line(std::string(name) + " = " + Quote(value));
  };
  // Takes just the name, so the password's value never gets near the transcript, not even as a
  // length.
  auto secret = [this](const char* name) { transcript_.Line(std::string(name) + " = ***"); };
  text("gStProtocolo", gStProtocolo);
  text("gStAliasCnx", gStAliasCnx);
  text("gStParSrv", gStParSrv);
  text("gStParUsu", gStParUsu);
  secret("gStParPas");
  text("gStParEmp", gStParEmp);
  text("gStParHpv", gStParHpv);
  transcript_.Line("gSlParams = " + QuoteList(gSlParams.Items()));
  text("gStVersionCliente", gStVersionCliente);
  text("gStFechaCliente", gStFechaCliente);
  text("gStServerGUID", gStServerGuid);
  text("gStServerName", gStServerName);
  // The .NET identities are the module's own; a load stores the texts its getters give.
  auto fromModule = [this](TGetServerText get) {
    if (!module_) return std::string();
    char* s = get();
    // Copied before the buffer is freed: the getter hands over memory that the caller releases
    // with free. A null result reads as empty.
    std::string out = s ? s : "";
    std::free(s);
    return out;
  };
  // Before the first load the line is still printed, with an empty value, so the list has the same
  // lines each time.
  text("gStServerGUIDNet", loadedOnce_ ? fromModule(module_->Exports().getServerGuidNet) : "");
  text("gStServerNameNet", loadedOnce_ ? fromModule(module_->Exports().getServerNameNet) : "");
  text("gStPublicKeyToken", gStServerPublic);
  text("gStCodiUsua", gStCodiUsua);
  secret("gStPassUsua");
  text("gStTipoUsuario", gStTipoUsuario);
  text("gStDriver", gStDriver);
  text("gpStPerIns", gpStPerIns);
  text("gpStPerMod", gpStPerMod);
  transcript_.Line("gBoUsuaAudi = " + Bool(gBoUsuaAudi));
  transcript_.Line("gBoParametro = " + Bool(gBoParametro));
  transcript_.Line("gByParametro = " + std::to_string(static_cast<int>(gByParametro)));
  text("gStNombProg", gStNombProg);
  text("gStCampoLlave", gStCampoLlave);
}

void Session::CmdSql(const CommandLine& c) {
  if (c.args.size() != 1) throw UsageError(c);
  // Queries the --db file of the options, even if the latest load named another server.
  for (const auto& row : ReadOnlyQuery(options_.db, c.args[0])) transcript_.Line(row);
}

void Session::CmdExpect(const CommandLine& c, bool present) {
  if (c.args.size() != 1) throw UsageError(c);
  const bool contains = BlockContains(transcript_.LatestBlock(), c.args[0]);
  // One test serves both commands: expect passes true and needs the text, expect-not passes false
  // and needs it absent. The match is a plain substring within a single line and minds case.
  if (contains == present) {
    transcript_.Line("ok");
  } else {
    transcript_.Line("FAILED: " + std::string(present ? "missing " : "found ") + Quote(c.args[0]));
    // Only noted, not raised, so the remaining expectations still run and the script shows all its
    // failures in one go.
    expectationFailed_ = true;
  }
}

}  // namespace host
