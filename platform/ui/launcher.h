#pragma once
// The launcher: every document handed to the system's opener and every outside program started
// goes through the one launcher the application holds (SetLauncher), as dialogs go through the
// dialog service. Two launchers exist: RecordingLauncher (tests and host scripts: it only records)
// and SystemLauncher (opens with an opener program, default xdg-open, and starts programs with an
// argument vector, never through a shell; it does not wait for them).
// Every launch is recorded; an argument marked secret is recorded as ***.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct LaunchArgument {
  LaunchArgument(std::string v, bool s = false) : value(std::move(v)), secret(s) {}  // NOLINT
  std::string value;
  bool secret = false;  // a password: never recorded, shown or logged
};

struct LaunchRecord {
  enum class Kind { Open, Program };
  Kind kind = Kind::Open;
  std::string target;             // the document, or the program
  std::vector<std::string> args;  // secrets as ***
};

// The host's transcript line: `open "<url>"` or `launch "<program>" "<arg>" ...`.
std::string LaunchTranscriptLine(const LaunchRecord& record);

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Hands the document (a page, a file) to the opener.
  void Open(const std::string& document);
  // Starts the program with the arguments; does not wait for it.
  void Start(const std::string& program, const std::vector<LaunchArgument>& args);

  const std::vector<LaunchRecord>& Records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  // Runs for each record as it is made (the host prints transcript lines from it).
  std::function<void(const LaunchRecord&)> OnRecord;

 protected:
  virtual void DoOpen(const std::string& document) = 0;
  virtual void DoStart(const std::string& program, const std::vector<std::string>& args) = 0;

 private:
  void Record(LaunchRecord record);
  std::vector<LaunchRecord> records_;
};

class RecordingLauncher : public Launcher {
 protected:
  void DoOpen(const std::string&) override {}
  void DoStart(const std::string&, const std::vector<std::string>&) override {}
};

class SystemLauncher : public Launcher {
 public:
  // The opener is looked up on the search path when it holds no '/'.
  explicit SystemLauncher(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  const std::string& Opener() const { return opener_; }

 protected:
  void DoOpen(const std::string& document) override;
  void DoStart(const std::string& program, const std::vector<std::string>& args) override;

 private:
  std::string opener_;
};

// The launcher the application uses; by default a RecordingLauncher, so that nothing is started
// unless the host asks for the system's.
Launcher& GetLauncher();
// Replaces the launcher; returns the new one.
Launcher& SetLauncher(std::unique_ptr<Launcher> launcher);

}  // namespace ui
