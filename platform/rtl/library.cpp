/*
 * Keeps one process-wide record of the library directory, the handles already opened and the
 * latest failure text, and does its dynamic loading through it. A directory has to be set before
 * LoadLibrary can succeed; the handle it returns is then given to GetProcAddress. One mutex guards
 * the record, and failures come back as nullptr with their reason left for LastLibraryError.
 */
#include "rtl/library.h"

#include <dlfcn.h>

#include <mutex>
#include <unordered_map>

namespace rtl {
namespace {

struct LibraryState {
  std::mutex mutex;
  std::string directory;
  std::string lastError;
  // Keyed by the full path, so the same file name under another directory is a separate entry.
  std::unordered_map<std::string, void*> loaded;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace

bool SetLibraryDirectory(const std::string& absoluteDir) {
  if (absoluteDir.empty() || absoluteDir[0] != '/') return false;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().directory = absoluteDir;
  // Trailing slashes go, so "/opt/x//" is kept as "/opt/x", while the root "/" stays whole.
  while (State().directory.size() > 1 && State().directory.back() == '/')
    State().directory.pop_back();
  return true;
}

std::string LibraryDirectory() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().directory;
}

LibraryHandle LoadLibrary(const std::string& fileName) {
  LibraryState& st = State();
  std::lock_guard<std::mutex> lock(st.mutex);
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." ||
      fileName == "..") {
    st.lastError = "invalid library name: " + fileName;
    return nullptr;
  }
  if (st.directory.empty()) {
    st.lastError = "no library directory is configured";
    return nullptr;
  }
  std::string path = st.directory + "/" + fileName;
  auto it = st.loaded.find(path);
  if (it != st.loaded.end()) return it->second;
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    st.lastError = e ? e : ("cannot load " + path);
    return nullptr;
  }
  // Only successful loads are remembered, so a failed name is tried afresh on the next call.
  st.loaded.emplace(path, h);
  return h;
}

void* GetProcAddress(LibraryHandle library, const std::string& entryPoint) {
  if (!library) return nullptr;
  dlerror();
  void* p = dlsym(library, entryPoint.c_str());
  if (!p) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().lastError = "entry point not found: " + entryPoint;
  }
  return p;
}

std::string LastLibraryError() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().lastError;
}

}  // namespace rtl
