#pragma once
/* ZTQService.dll: the employee registry of the outside document-management service.
 *
 * InsertarEmpleado registers a new employee, ActualizarEmpleado updates one (its code twice: the
 * code it has and the code it gets). Texts are UTF-16 and zero-terminated; the answer goes into the
 * caller's buffer of pInCapacidad code units (terminator included, cut to the capacity) and the
 * result is its whole length: "1" unknown state, "2" unknown department, "3" unknown office, "4"
 * created (after an insert) or already there (after an update), "5" already there (insert) or
 * updated (update). A call that fails returns -1 and leaves its reason for UltimoError. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t InsertarEmpleado(const char16_t* pStUrlu, const char16_t* pStServ,
                         const char16_t* pStPeur, const char16_t* pStCodEmpl,
                         const char16_t* pStNombre, int32_t pInCodCsap, int32_t pInEstado,
                         int32_t pInCodLoca, const char16_t* pStFecNaci,
                         const char16_t* pStCodInte, char16_t* pStSalida, int32_t pInCapacidad);
int32_t ActualizarEmpleado(const char16_t* pStUrlu, const char16_t* pStServ,
                           const char16_t* pStPeur, const char16_t* pStCodEmpl,
                           const char16_t* pStCodEmplNuevo, const char16_t* pStNombre,
                           int32_t pInCodCsap, int32_t pInEstado, int32_t pInCodLoca,
                           const char16_t* pStFecNaci, const char16_t* pStCodInte,
                           char16_t* pStSalida, int32_t pInCapacidad);
int32_t UltimoError(char16_t* pStSalida, int32_t pInCapacidad);

#ifdef __cplusplus
}

using TInsertarEmpleado = int32_t (*)(const char16_t*, const char16_t*, const char16_t*,
                                      const char16_t*, const char16_t*, int32_t, int32_t, int32_t,
                                      const char16_t*, const char16_t*, char16_t*, int32_t);
using TActualizarEmpleado = int32_t (*)(const char16_t*, const char16_t*, const char16_t*,
                                        const char16_t*, const char16_t*, const char16_t*, int32_t,
                                        int32_t, int32_t, const char16_t*, const char16_t*,
                                        char16_t*, int32_t);
#endif
