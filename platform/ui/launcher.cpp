/*
 * Turns requests to open a document or run a program into a record first and an action second.
 * Open and Start store the record and notify OnRecord, then call the virtual DoOpen or DoStart,
 * which SystemLauncher answers by spawning a process. One process-wide slot holds the current
 * launcher.
 */
#include "ui/launcher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "rtl/strings.h"

extern char** environ;

namespace ui {

namespace {

std::string Quoted(const std::string& text) { return "\"" + rtl::EscapeText(text, true) + "\""; }

// Starts the program with its arguments and leaves it running; a thread of its own collects its
// exit, so that no finished child lingers. A program that cannot be started is not reported: the
// caller does not look at the result.
void Spawn(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings inside owned, so that vector must be complete before this
  // loop: a later reallocation would leave argv dangling.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool search = program.find('/') == std::string::npos;
  const int rc = search
                     ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                     : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return;
  // The pid is captured by value because Spawn returns while the thread may still be waiting.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

std::unique_ptr<Launcher>& Slot() {
  static std::unique_ptr<Launcher> slot = std::make_unique<RecordingLauncher>();
  return slot;
}

}  // namespace

std::string LaunchTranscriptLine(const LaunchRecord& record) {
  if (record.kind == LaunchRecord::Kind::Open) return "open " + Quoted(record.target);
  std::string line = "launch " + Quoted(record.target);
  for (const std::string& a : record.args) line += " " + Quoted(a);
  return line;
}

void Launcher::Record(LaunchRecord record) {
  // The record is stored before the handler runs, so OnRecord already finds it in Records().
  records_.push_back(std::move(record));
  if (OnRecord) OnRecord(records_.back());
}

void Launcher::Open(const std::string& document) {
  Record({LaunchRecord::Kind::Open, document, {}});
  DoOpen(document);
}

void Launcher::Start(const std::string& program, const std::vector<LaunchArgument>& args) {
  LaunchRecord record{LaunchRecord::Kind::Program, program, {}};
  std::vector<std::string> values;
  for (const LaunchArgument& a : args) {
    // Masking touches only the record: arguments "-p" and a secret "abc" are recorded as "-p",
    // "***", while DoStart receives "-p", "abc".
    record.args.push_back(a.secret ? "***" : a.value);
    values.push_back(a.value);
  }
  Record(std::move(record));
  DoStart(program, values);
}

void SystemLauncher::DoOpen(const std::string& document) { Spawn(opener_, {document}); }

void SystemLauncher::DoStart(const std::string& program, const std::vector<std::string>& args) {
  Spawn(program, args);
}

Launcher& GetLauncher() { return *Slot(); }

// A null launcher becomes a RecordingLauncher, so the slot stays filled. The previous launcher is
// destroyed with its records and OnRecord handler, so references obtained earlier from GetLauncher
// become invalid.
Launcher& SetLauncher(std::unique_ptr<Launcher> launcher) {
  if (!launcher) launcher = std::make_unique<RecordingLauncher>();
  Slot() = std::move(launcher);
  return *Slot();
}

}  // namespace ui
