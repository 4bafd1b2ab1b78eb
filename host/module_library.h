#pragma once
// ZLorvane.ezrq as the host sees it: opened by file name, its twelve entry points resolved by name.
#include <string>

#include "exports.h"

namespace host {

class ModuleLibrary {
 public:
  // Opens the module file and resolves every entry point; raises std::runtime_error naming the
  // file or the entry point that is missing. The library stays mapped for the life of the process,
  // as the suite's host keeps it until it ends.
  explicit ModuleLibrary(const std::string& path);
  const ModuleEntryPoints& Exports() const { return exports_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
  ModuleEntryPoints exports_;
};

// The folder of the running program (where the module and the plugin folder are installed).
std::string ProgramDirectory();

}  // namespace host
