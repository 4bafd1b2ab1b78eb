#pragma once
// Loading libraries by file name. Every library is looked up in one configured absolute directory,
// never in the current directory or on a search path. A missing library or entry point is a normal
// result (nullptr), not a crash. Libraries are never released once loaded.
#include <string>

namespace rtl {

// The directory of the outside libraries; relative paths are refused (returns false).
bool SetLibraryDirectory(const std::string& absoluteDir);
std::string LibraryDirectory();

using LibraryHandle = void*;
// Only a plain file name is accepted (no '/' and no ".."): it is joined to the library directory.
LibraryHandle LoadLibrary(const std::string& fileName);
void* GetProcAddress(LibraryHandle library, const std::string& entryPoint);
// The reason of the latest failed load, for messages.
std::string LastLibraryError();

}  // namespace rtl
