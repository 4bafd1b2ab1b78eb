#pragma once
/* ZInterMorvik.dll: the employee record of the outside HR system.
 *
 * InsertEmpl sends the employee: 33 arguments, texts UTF-16 and zero-terminated, dates as doubles
 * (days since 30 December 1899, the time as the fraction). Its result says nothing. A call that
 * fails leaves its reason for UltimoError (empty after a call that succeeded), which writes it into
 * the caller's buffer (terminator included, cut to the capacity) and returns its whole length. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int16_t InsertEmpl(const char16_t* pStUrlu, const char16_t* pStServ, const char16_t* pStPeur,
                   const char16_t* pStTipo, const char16_t* pStApeEmpl, const char16_t* pStNomEmpl,
                   const char16_t* pStSexEmpl, const char16_t* pStDirResi,
                   const char16_t* pStMpioResi, const char16_t* pStBoxMail,
                   const char16_t* pStTelResi, const char16_t* pStTelMovi,
                   const char16_t* pStTelTrab, const char16_t* pStTelFaxi,
                   const char16_t* pStTelTrab2, const char16_t* pStMpioNaci,
                   const char16_t* pStIndActi, const char16_t* pStCodFrep,
                   const char16_t* pStEstCivi, const char16_t* pStEeeMail,
                   const char16_t* pStCodCarg, const char16_t* pStGruSang,
                   const char16_t* pStFacSang, const char16_t* pStBdeMoto,
                   const char16_t* pStBdeServ, const char16_t* pStBdeNobd,
                   const char16_t* pStBdeUser, const char16_t* pStBdePass,
                   const char16_t* pStCodEmpl, double pDtFecNaci, double pDtFecIngr,
                   double pDtFecFin, double pDtActHora);
int32_t UltimoError(char16_t* pStSalida, int32_t pInCapacidad);

#ifdef __cplusplus
}

using TInsertEmpl = int16_t (*)(
    const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
    const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
    const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
    const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
    const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
    const char16_t*, const char16_t*, const char16_t*, const char16_t*, double, double, double,
    double);
using TUltimoError = int32_t (*)(char16_t*, int32_t);
#endif
