// RUrOvIvodo.dll: the exported entry points over functionlib_core.
#include "functionlib.h"

#include <sodium.h>

#include <exception>
#include <string>

#include "functionlib_core.h"

namespace {

// Copies the result only if it fits whole: 10 characters need a capacity of 11. The length is
// returned either way, so a null buffer serves to ask for the size.
int32_t Give(std::u16string& result, char16_t* out, int32_t capacity) {
  const auto length = static_cast<int32_t>(result.size());
  if (out != nullptr && capacity > length) {
    result.copy(out, result.size());
    out[length] = u'\0';
  }
  // The text may be a secret, so it is wiped whether or not it was copied; the caller cannot use
  // result afterwards.
  sodium_memzero(result.data(), result.size() * sizeof(char16_t));
  return length;
}

}  // namespace

extern "C" int32_t FstGn_Desempaquetar(const char* pStEmpaquetado, char16_t* pStSalida,
                                       int32_t pInCapacidad) {
  try {
    auto unpacked = functionlib::Unpack(pStEmpaquetado ? pStEmpaquetado : "");
    if (!unpacked) return -1;
    auto result = functionlib::ToUtf16(*unpacked);
    // The 8-bit copy is wiped once the UTF-16 one exists, and Give wipes that one.
    sodium_memzero(unpacked->data(), unpacked->size());
    return Give(result, pStSalida, pInCapacidad);
  } catch (const std::exception&) {
    // No exception may cross the C interface, so a failure to start libsodium also comes back as
    // -1.
    return -1;
  }
}

extern "C" int32_t FStGn_DesencriptaClave(const char16_t* pStSellado, char16_t* pStSalida,
                                          int32_t pInCapacidad) {
  try {
    auto key = functionlib::KeyFromSettings();
    if (!key) return -1;
    auto clear = functionlib::Open(functionlib::ToUtf8(pStSellado ? pStSellado : u""), *key);
    // Wiped before the result is tested, so a failed opening clears the key too.
    sodium_memzero(key->data(), key->size());
    if (!clear) return -1;
    auto result = functionlib::ToUtf16(*clear);
    sodium_memzero(clear->data(), clear->size());
    return Give(result, pStSalida, pInCapacidad);
  } catch (const std::exception&) {
    return -1;
  }
}
