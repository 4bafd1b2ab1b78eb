// ZTQService.dll stand-in: the employee registry checks the state, department and office it is
// given and answers with its result code, blank-padded as its fixed-width answer comes; it
// cannot be reached without an address, and without a service name nothing answers.
#include "ztqservice.h"

#include <string>
#include <vector>

#include "llamadas.h"
#include "rtl/strings.h"

using outside::Utf8;

namespace {

// Gives both entry points their answer. Callers must tell three outcomes apart: -1 with a reason
// for UltimoError, 0 with an empty answer, and 3, the length of a padded one-digit code. pStExito
// is the code used when all checks pass.
int32_t Responder(const std::string& pStUrlu, const std::string& pStServ, int32_t pInCodCsap, int32_t pInEstado,
                  int32_t pInCodLoca, const char* pStExito, char16_t* pStSalida,
                  int32_t pInCapacidad) {
  if (rtl::Trim(pStUrlu).empty()) {
    outside::FijarError("No se pudo conectar con el registro de empleados: falta la dirección");
    return -1;
  }
  // A missing service name is not treated as a failure: the result is 0, not -1, and no error is
  // set here.
  if (rtl::Trim(pStServ).empty()) return outside::Entregar("", pStSalida, pInCapacidad);
  const char* codigo = pStExito;
  // The first check that fails decides the code: state 7 with department 0 gives 1, while state 2
  // with department 5 and office 0 gives 3. Department and office only have to be positive; no
  // list is consulted.
  if (pInEstado != 1 && pInEstado != 2)
    codigo = "1";
  else if (pInCodCsap <= 0)
    codigo = "2";
  else if (pInCodLoca <= 0)
    codigo = "3";
  // The blanks turn code 4 into a text of length 3, returned even if the buffer cuts it; a caller
  // has to trim before comparing.
  return outside::Entregar(std::string(" ") + codigo + " ", pStSalida, pInCapacidad);
}

}  // namespace

extern "C" int32_t InsertarEmpleado(const char16_t* pStUrlu, const char16_t* pStServ,
                                    const char16_t* pStPeur, const char16_t* pStCodEmpl,
                                    const char16_t* pStNombre, int32_t pInCodCsap,
                                    int32_t pInEstado, int32_t pInCodLoca,
                                    const char16_t* pStFecNaci, const char16_t* pStCodInte,
                                    char16_t* pStSalida, int32_t pInCapacidad) {
  outside::Registrar("ZTQService.dll", "InsertarEmpleado",
                     {Utf8(pStUrlu), Utf8(pStServ), Utf8(pStPeur), Utf8(pStCodEmpl),
                      Utf8(pStNombre), std::to_string(pInCodCsap), std::to_string(pInEstado),
                      std::to_string(pInCodLoca), Utf8(pStFecNaci), Utf8(pStCodInte)});
  // No employee is remembered between calls, so an accepted insert answers 4 even for a code sent
  // before.
  return Responder(Utf8(pStUrlu), Utf8(pStServ), pInCodCsap, pInEstado, pInCodLoca, "4", pStSalida,
                   pInCapacidad);
}

extern "C" int32_t ActualizarEmpleado(const char16_t* pStUrlu, const char16_t* pStServ,
                                      const char16_t* pStPeur, const char16_t* pStCodEmpl,
                                      const char16_t* pStCodEmplNuevo, const char16_t* pStNombre,
                                      int32_t pInCodCsap, int32_t pInEstado, int32_t pInCodLoca,
                                      const char16_t* pStFecNaci, const char16_t* pStCodInte,
                                      char16_t* pStSalida, int32_t pInCapacidad) {
  // Both codes are recorded, the present one before the new one; neither affects the answer.
  outside::Registrar("ZTQService.dll", "ActualizarEmpleado",
                     {Utf8(pStUrlu), Utf8(pStServ), Utf8(pStPeur), Utf8(pStCodEmpl),
                      Utf8(pStCodEmplNuevo), Utf8(pStNombre), std::to_string(pInCodCsap),
                      std::to_string(pInEstado), std::to_string(pInCodLoca), Utf8(pStFecNaci),
                      Utf8(pStCodInte)});
  return Responder(Utf8(pStUrlu), Utf8(pStServ), pInCodCsap, pInEstado, pInCodLoca, "5", pStSalida,
                   pInCapacidad);
}

// Reads the error kept for this thread, so it belongs right after a call that returned -1.
extern "C" int32_t UltimoError(char16_t* pStSalida, int32_t pInCapacidad) {
  return outside::EntregarError(pStSalida, pInCapacidad);
}
