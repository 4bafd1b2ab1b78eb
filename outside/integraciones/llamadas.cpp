// The call record and the text helpers of the integration stand-ins.
#include "llamadas.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "rtl/strings.h"

namespace outside {
namespace {

// One per thread, so a failure on one thread does not show up in another's UltimoError.
thread_local std::string ultimoError;

}  // namespace

std::string Utf8(const char16_t* text) {
  return text == nullptr ? std::string() : rtl::Utf16ToUtf8(text);
}

std::string Numero(double value) {
  char buf[40];
  // Whole numbers below 1e15 are written plainly, 3.0 as "3". Others get 17 significant digits,
  // enough to read back the same double, so 0.1 appears as 0.10000000000000001.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    snprintf(buf, sizeof buf, "%.0f", value);
  else
    snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

void Registrar(const char* library, const char* entryPoint, const std::vector<std::string>& args) {
  // Done before the log setting is looked at, so errors are reset even when nothing is logged.
  ultimoError.clear();
  const char* path = getenv("LORVANE_OUTSIDE_LOG");
  if (path == nullptr || *path == '\0') return;
  std::string line = std::string(library) + "\t" + entryPoint;
  for (const std::string& a : args) line += "\t" + rtl::EscapeText(a, false);
  line += "\n";
  static std::mutex guard;
  // Keeps lines from different threads of this process apart. A log that cannot be opened is
  // passed over without an error.
  std::lock_guard<std::mutex> lock(guard);
  if (FILE* f = fopen(path, "a")) {
    fwrite(line.data(), 1, line.size(), f);
    fclose(f);
  }
}

int32_t Entregar(const std::string& text, char16_t* out, int32_t capacity) {
  const std::u16string wide = rtl::Utf8ToUtf16(text);
  if (out != nullptr && capacity > 0) {
    // One unit is kept for the terminator: five units into a capacity of 4 write three and a zero,
    // yet 5 is returned, which tells the caller that the text was cut.
    const size_t n = std::min(wide.size(), static_cast<size_t>(capacity - 1));
    wide.copy(out, n);
    out[n] = u'\0';
  }
  return static_cast<int32_t>(wide.size());
}

void FijarError(std::string text) { ultimoError = std::move(text); }

int32_t EntregarError(char16_t* out, int32_t capacity) { return Entregar(ultimoError, out, capacity); }

}  // namespace outside
