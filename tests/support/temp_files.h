#pragma once
// What a test program makes under the temporary folder goes when the program ends, or, for one
// test's own files, when the test ends. A database goes with its -wal, -shm and -journal files.
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// A database file and the files SQLite keeps beside it; a folder with all it holds.
inline void RemoveTempPath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    std::filesystem::remove(path.string() + suffix, ec);
}

namespace detail {
// Only the process that made the paths removes them: a forked child that exits leaves its
// parent's files alone.
struct TempPathsAtExit {
  std::mutex mutex;
  std::vector<std::filesystem::path> paths;
  const pid_t owner = ::getpid();
  ~TempPathsAtExit() {
    if (::getpid() != owner) return;
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) RemoveTempPath(*it);
  }
};
inline TempPathsAtExit& PathsAtExit() {
  static TempPathsAtExit paths;
  return paths;
}
}  // namespace detail

// Removes path (as RemoveTempPath does) when the test program ends.
inline void RemoveAtExit(const std::filesystem::path& path) {
  auto& registry = detail::PathsAtExit();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const auto& p : registry.paths)
    if (p == path) return;
  registry.paths.push_back(path);
}

// Removes path when the scope ends (a test's own folder or file).
class TempPath {
 public:
  explicit TempPath(std::filesystem::path path) : path_(std::move(path)) {}
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  ~TempPath() { RemoveTempPath(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
