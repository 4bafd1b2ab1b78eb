#pragma once
/* Castrel.ActiveDirectory.dll: the employee's entry in the directory service.
 *
 * CrearEntradaDirectorio opens the directory of a domain with the application's user and password;
 * ModificarActiveDirectory then updates the entry of a mailbox (mail, account, title, telephone,
 * department, description, office) and writes the directory's remark, empty when it has none, into
 * the caller's buffer (terminator included, cut to the capacity). Texts are UTF-16 and
 * zero-terminated. A call that fails leaves its reason for UltimoError. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t CrearEntradaDirectorio(const char16_t* pStDominio, const char16_t* pStUsuario,
                               const char16_t* pStClave);
void ModificarActiveDirectory(const char16_t* pStCorreo, const char16_t* pStCuenta,
                              const char16_t* pStTitulo, const char16_t* pStTelefono,
                              const char16_t* pStDepartamento, const char16_t* pStDescripcion,
                              const char16_t* pStOficina, char16_t* pStMensaje,
                              int32_t pInCapMensaje);
int32_t UltimoError(char16_t* pStSalida, int32_t pInCapacidad);

#ifdef __cplusplus
}

using TCrearEntradaDirectorio = int32_t (*)(const char16_t*, const char16_t*, const char16_t*);
using TModificarActiveDirectory = void (*)(const char16_t*, const char16_t*, const char16_t*,
                                           const char16_t*, const char16_t*, const char16_t*,
                                           const char16_t*, char16_t*, int32_t);
#endif
