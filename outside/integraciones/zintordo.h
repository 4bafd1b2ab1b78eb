#pragma once
/* ZInTordo.dll: the business partners of the outside accounting system.
 *
 * CrearTerceros registers an employee as a partner. Texts are UTF-16 and zero-terminated; the
 * message goes into the caller's buffer of pInCapMensaje code units (terminator included, a longer
 * message cut). The result is 0, or 1 when the partner was not registered (the message says why). */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int16_t CrearTerceros(const char16_t* pStUrlu, const char16_t* pStServ, const char16_t* pStPeur,
                      const char16_t* pStEmpresa, double pDbCodEmpl, const char16_t* pStApellidos,
                      const char16_t* pStNombres, const char16_t* pStCodCrel,
                      const char16_t* pStCodCarg, const char16_t* pStSexo,
                      const char16_t* pStEstCivi, char16_t* pStMensaje, int32_t pInCapMensaje);

#ifdef __cplusplus
}

using TCrearTerceros = int16_t (*)(const char16_t*, const char16_t*, const char16_t*,
                                   const char16_t*, double, const char16_t*, const char16_t*,
                                   const char16_t*, const char16_t*, const char16_t*,
                                   const char16_t*, char16_t*, int32_t);
#endif
