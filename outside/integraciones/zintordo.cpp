// ZInTordo.dll stand-in: the accounting system registers any partner that has a name.
#include "zintordo.h"

#include "llamadas.h"
#include "rtl/strings.h"

using outside::Utf8;

extern "C" int16_t CrearTerceros(const char16_t* pStUrlu, const char16_t* pStServ,
                                 const char16_t* pStPeur, const char16_t* pStEmpresa,
                                 double pDbCodEmpl, const char16_t* pStApellidos,
                                 const char16_t* pStNombres, const char16_t* pStCodCrel,
                                 const char16_t* pStCodCarg, const char16_t* pStSexo,
                                 const char16_t* pStEstCivi, char16_t* pStMensaje,
                                 int32_t pInCapMensaje) {
  // Comes before the name check, so refused partners are recorded as well. The message buffer and
  // its capacity are left out of the record.
  outside::Registrar("ZInTordo.dll", "CrearTerceros",
                     {Utf8(pStUrlu), Utf8(pStServ), Utf8(pStPeur), Utf8(pStEmpresa),
                      outside::Numero(pDbCodEmpl), Utf8(pStApellidos), Utf8(pStNombres),
                      Utf8(pStCodCrel), Utf8(pStCodCarg), Utf8(pStSexo), Utf8(pStEstCivi)});
  // One name is enough: a null or blank surname with the first name Ana passes, and only two blank
  // names are refused.
  if (rtl::Trim(Utf8(pStApellidos)).empty() && rtl::Trim(Utf8(pStNombres)).empty()) {
    outside::Entregar("Tercero sin nombre", pStMensaje, pInCapMensaje);
    return 1;
  }
  // Success writes an empty message, so the caller does not read an older text left in its buffer.
  outside::Entregar("", pStMensaje, pInCapMensaje);
  return 0;
}
