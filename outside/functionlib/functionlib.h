#pragma once
/* The suite's function library: the two entry points the contract module looks up by name.
 *
 * FstGn_Desempaquetar unpacks a stored value: its input is the stored 8-bit text (hexadecimal
 * digits), its result a UTF-16 text whose first character is a format marker, followed by the
 * sealed secret.
 * FStGn_DesencriptaClave opens a sealed secret (authenticated encryption, key from the setting
 * described in functionlib_core.h) and gives the secret in the clear.
 *
 * Both write at most pInCapacidad UTF-16 code units, the terminating zero included, into the
 * caller's buffer, and return the length of the whole result without its terminator; a result that
 * does not fit is not written (call again with a larger buffer). They return -1 when the input is
 * not what they expect (not packed, tampered with, sealed with another key) or no key is set. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t FstGn_Desempaquetar(const char* pStEmpaquetado, char16_t* pStSalida, int32_t pInCapacidad);
int32_t FStGn_DesencriptaClave(const char16_t* pStSellado, char16_t* pStSalida,
                               int32_t pInCapacidad);

#ifdef __cplusplus
}

using TFstGnDesempaquetar = int32_t (*)(const char*, char16_t*, int32_t);
using TFStGnDesencriptaClave = int32_t (*)(const char16_t*, char16_t*, int32_t);
#endif
