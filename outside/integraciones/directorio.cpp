// Castrel.ActiveDirectory.dll stand-in: the directory of the domain opened last updates the entry
// of a mailbox; a mailbox of another domain is updated with a remark, a text that is no mailbox
// is refused.
#include "directorio.h"

#include <string>

#include "llamadas.h"

using outside::Utf8;

namespace {
// Kept per thread: a domain opened on one thread is unknown on another, and as long as it is empty
// no mailbox counts as foreign.
thread_local std::string dominio;
}

// The password is not read; the call record gets a fixed text in its place. A later call replaces
// the domain, and the result is 0 in each case.
extern "C" int32_t CrearEntradaDirectorio(const char16_t* pStDominio, const char16_t* pStUsuario,
                                          const char16_t* /*pStClave*/) {
  outside::Registrar("Castrel.ActiveDirectory.dll", "CrearEntradaDirectorio",
                     {Utf8(pStDominio), Utf8(pStUsuario), outside::kSecreto});
  dominio = Utf8(pStDominio);
  return 0;
}

// The outcome travels two ways: a refusal is left for UltimoError with an empty remark, while a
// foreign domain gives a remark and no error.
extern "C" void ModificarActiveDirectory(const char16_t* pStCorreo, const char16_t* pStCuenta,
                                         const char16_t* pStTitulo, const char16_t* pStTelefono,
                                         const char16_t* pStDepartamento,
                                         const char16_t* pStDescripcion,
                                         const char16_t* pStOficina, char16_t* pStMensaje,
                                         int32_t pInCapMensaje) {
  // Recording also clears the thread's last error, so it has to come before FijarError.
  outside::Registrar("Castrel.ActiveDirectory.dll", "ModificarActiveDirectory",
                     {Utf8(pStCorreo), Utf8(pStCuenta), Utf8(pStTitulo), Utf8(pStTelefono),
                      Utf8(pStDepartamento), Utf8(pStDescripcion), Utf8(pStOficina)});
  const std::string correo = Utf8(pStCorreo);
  const size_t arroba = correo.find('@');
  std::string mensaje;
  // Text is needed on both sides of the first @, so "ana@" and "@dominio" are refused.
  if (arroba == std::string::npos || arroba == 0 || arroba + 1 == correo.size()) {
    outside::FijarError("La cuenta " + correo + " no es un buzón del directorio");
  } else if (!dominio.empty() && correo.substr(arroba + 1) != dominio) {
    mensaje = "El buzón " + correo + " no pertenece al dominio " + dominio;
  }
  // Runs after a refusal too, so the caller's buffer holds an empty text and not its old contents.
  outside::Entregar(mensaje, pStMensaje, pInCapMensaje);
}

extern "C" int32_t UltimoError(char16_t* pStSalida, int32_t pInCapacidad) {
  // Reading the error does not clear it; it stays until this thread's next recorded call.
  return outside::EntregarError(pStSalida, pInCapacidad);
}
