// ZInterMorvik.dll stand-in: the HR system takes every employee record; it cannot be reached
// without an address.
#include "zintermorvik.h"

#include "llamadas.h"
#include "rtl/strings.h"

using outside::Utf8;

// Records the call before checking anything, so a refused call leaves its line too. The list holds
// 33 entries in argument order with the mask at position 28, so a value is found by its position;
// a28 has no name here, so the body cannot read it.
extern "C" int16_t InsertEmpl(
    const char16_t* a1, const char16_t* a2, const char16_t* a3, const char16_t* a4,
    const char16_t* a5, const char16_t* a6, const char16_t* a7, const char16_t* a8,
    const char16_t* a9, const char16_t* a10, const char16_t* a11, const char16_t* a12,
    const char16_t* a13, const char16_t* a14, const char16_t* a15, const char16_t* a16,
    const char16_t* a17, const char16_t* a18, const char16_t* a19, const char16_t* a20,
    const char16_t* a21, const char16_t* a22, const char16_t* a23, const char16_t* a24,
    const char16_t* a25, const char16_t* a26, const char16_t* a27, const char16_t* /*a28*/,
    const char16_t* a29, double a30, double a31, double a32, double a33) {
  // The database password (argument 28) is never written down.
  outside::Registrar(
      "ZInterMorvik.dll", "InsertEmpl",
      {Utf8(a1),  Utf8(a2),  Utf8(a3),  Utf8(a4),  Utf8(a5),  Utf8(a6),  Utf8(a7),
       Utf8(a8),  Utf8(a9),  Utf8(a10), Utf8(a11), Utf8(a12), Utf8(a13), Utf8(a14),
       Utf8(a15), Utf8(a16), Utf8(a17), Utf8(a18), Utf8(a19), Utf8(a20), Utf8(a21),
       Utf8(a22), Utf8(a23), Utf8(a24), Utf8(a25), Utf8(a26), Utf8(a27), outside::kSecreto,
       Utf8(a29), outside::Numero(a30), outside::Numero(a31), outside::Numero(a32),
       outside::Numero(a33)});
  // A null address reads as empty text and one of blanks trims to nothing, so both count as
  // missing.
  if (rtl::Trim(Utf8(a1)).empty()) {
    outside::FijarError("No se pudo conectar con el sistema de recursos humanos: falta la dirección");
    // By contract the result carries no meaning; the caller learns of the failure from
    // UltimoError.
    return 1;
  }
  return 0;
}

// Answers for the calling thread, so ask on the thread that made the failing call, before its next
// one.
extern "C" int32_t UltimoError(char16_t* pStSalida, int32_t pInCapacidad) {
  return outside::EntregarError(pStSalida, pInCapacidad);
}
