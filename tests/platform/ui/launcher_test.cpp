// The launcher: what is opened or started is recorded with its secrets hidden; the system's
// launcher hands documents to its opener and starts programs with their arguments as given,
// without a shell, and without waiting for them.
#include "ui/launcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace ui {
namespace {

namespace fs = std::filesystem;

bool AppearsWithin(const fs::path& file, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(file);
}

TEST(Launcher, RecordsHideSecretsAndFormTranscriptLines) {
  RecordingLauncher launcher;
  std::vector<std::string> lines;
  launcher.OnRecord = [&](const LaunchRecord& r) { lines.push_back(LaunchTranscriptLine(r)); };
  launcher.Open("https://gestion.demo/p?cod=1");
  launcher.Start("/opt/zGnImage", {{"1"}, {"con \"comillas\""}, {"clave", true}});
  ASSERT_EQ(launcher.Records().size(), 2u);
  EXPECT_EQ(launcher.Records()[1].args, (std::vector<std::string>{"1", "con \"comillas\"", "***"}));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "open \"https://gestion.demo/p?cod=1\"",
                       "launch \"/opt/zGnImage\" \"1\" \"con \\\"comillas\\\"\" \"***\""}));
}

TEST(Launcher, SystemLauncherRunsTheOpenerAndProgramsWithoutAShell) {
  const fs::path dir = fs::temp_directory_path() / ("lorvane-launcher-" + std::to_string(getpid()));
  fs::create_directories(dir);
  SystemLauncher launcher("touch");  // found on the search path
  const fs::path abierto = dir / "abierto";
  launcher.Open(abierto.string());
  EXPECT_TRUE(AppearsWithin(abierto, std::chrono::seconds(5)));
  // One argument stays one argument: a shell would have run the second command.
  const fs::path raro = dir / "a; touch otro";
  launcher.Start("/usr/bin/touch", {{raro.string()}, {(dir / "secreto").string(), true}});
  EXPECT_TRUE(AppearsWithin(raro, std::chrono::seconds(5)));
  EXPECT_TRUE(AppearsWithin(dir / "secreto", std::chrono::seconds(5)));
  EXPECT_FALSE(fs::exists(dir / "otro"));
  EXPECT_EQ(launcher.Records()[1].args[1], "***");
  // A program that cannot be started is not an error of the caller.
  EXPECT_NO_THROW(launcher.Start((dir / "no-existe").string(), {}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ui
