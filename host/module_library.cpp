/*
 * Opens the module with the dynamic loader and fills its table of entry points by name, so a
 * constructed object has every one of them or the constructor has raised.
 */
#include "module_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace host {

namespace {

template <typename T>
void Resolve(void* handle, const char* name, T& out) {
  dlerror();
  void* p = dlsym(handle, name);
  if (p == nullptr) throw std::runtime_error(std::string("entry point not found: ") + name);
  out = reinterpret_cast<T>(p);
}

}  // namespace

ModuleLibrary::ModuleLibrary(const std::string& path) : path_(path) {
  // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
  // the module's symbols from serving libraries loaded afterwards.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* e = dlerror();
    throw std::runtime_error("cannot load " + path + (e ? std::string(": ") + e : ""));
  }
  exports_.ResolveEach([this](const char* name, auto& entry) { Resolve(handle_, name, entry); });
}

std::string ProgramDirectory() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the path is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace host
