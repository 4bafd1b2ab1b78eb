// The module's entry points.
#include "exports.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "CLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace {

// Gives the host a plain C surface for loading, sizing and unloading the screen and for asking the
// server identities. Both load variants convert their arguments to UTF-8 and meet in Cargar, which
// fills the global connection values, creates the forms and returns the screen's handle. The
// sizing calls go through gFrmPantalla without a check, so they belong between a load and the
// unload. The identity getters read constants and need no load.
const char kServerGUID[] = "{15032FD7-CB76-4E81-9727-E1D7DDA9319F}";
const char kServerName[] = "ZLorvane.ZLorvaneDmr";
const char kServerGUIDNet[] = "{710D68E4-496B-4DDF-99FA-D6913C2E01C3}";
const char kServerNameNet[] = "ZLorvaneBD.ZLorvane";
const char kPublicKeyToken[] = "9e7c4b2a6d8f0e53";
// UTF-16 twins of the narrow texts above, kept static because the W getters hand out their
// address. Change both forms together.
constexpr char16_t kServerGUIDNetW[] = u"{710D68E4-496B-4DDF-99FA-D6913C2E01C3}";
constexpr char16_t kServerNameNetW[] = u"ZLorvaneBD.ZLorvane";
constexpr char16_t kPublicKeyTokenW[] = u"9e7c4b2a6d8f0e53";

// The null test comes first because building a std::string from a null pointer is undefined.
std::string Texto(const char* p) { return p ? std::string(p) : std::string(); }
std::string Texto(const char16_t* p) { return p ? rtl::Utf16ToUtf8(p) : std::string(); }

// n includes the terminating zero, so "AB" takes 3 bytes. The result is null when malloc fails.
char* NuevoTexto(const char* s) {
  const size_t n = std::strlen(s) + 1;
  char* out = static_cast<char*>(std::malloc(n));
  if (out != nullptr) std::memcpy(out, s, n);
  return out;
}

// The first argument is accepted but not used.
uint32_t Cargar(const std::string&, const std::string& pStProtocolo, const std::string& pStAlias,
                const std::string& pStServidor, const std::string& pStUsuario,
                const std::string& pStClave, const std::string& pStEmpresa,
                const std::string& pStParametros, const std::string& pStVersionFecha) {
  gStParSrv = pStServidor;
  gStParUsu = pStUsuario;
  gStParPas = pStClave;
  gStParEmp = pStEmpresa;
  gStParHpv = pStParametros;
  gStAliasCnx = pStAlias;
  // gStParHpv is input and output here: 10 "AND A=1" leaves 10 in gSlParams and AND A=1 in
  // gStParHpv. A blank text changes neither.
  AnalizarParametrosSiHay(gStParHpv, gSlParams);
  gStProtocolo = pStProtocolo;
  gStServerGuid = kServerGUID;
  gStServerName = kServerName;
  gStServerGUIDNet = kServerGUIDNet;
  gStServerNameNet = kServerNameNet;
  gStServerPublic = kPublicKeyToken;
  SepararVersionFecha(pStVersionFecha, gStVersionCliente, gStFechaCliente);
  // Comes after the assignments because the creation handlers run inside this call and would
  // otherwise see the values of before.
  CrearFormas();
  return static_cast<uint32_t>(gFrmPantalla->Handle());
}

}  // namespace

std::string gStServerGUIDNet;
std::string gStServerNameNet;

extern "C" {

// A text that is no number makes StrToInt raise, and the size stays as it was.
void CambiarTamanoW(const char16_t* pA, const char16_t* pB) {
  // Both are converted before anything is resized.
  const int a = rtl::StrToInt(Texto(pA));
  const int b = rtl::StrToInt(Texto(pB));
  CambiarTamano(a, b);
}

void CambiarTamano(int32_t pA, int32_t pB) { gFrmPantalla->CambiarTamano(pA, pB); }

void CambiarAltura(int32_t pH) { gFrmPantalla->CambiarAltura(pH); }

void getServerPublicTW(const char16_t** pOut) { *pOut = kPublicKeyTokenW; }
void getServerNameNetW(const char16_t** pOut) { *pOut = kServerNameNetW; }
void getServerGuidNetW(const char16_t** pOut) { *pOut = kServerGUIDNetW; }

char* getServerPublicT(void) { return NuevoTexto(kPublicKeyToken); }
char* getServerNameNet(void) { return NuevoTexto(kServerNameNet); }
char* getServerGuidNet(void) { return NuevoTexto(kServerGUIDNet); }

uint32_t ZOpLoadDllW(const char16_t* p1, const char16_t* pProtocolo, const char16_t* pAlias,
                     const char16_t* pServidor, const char16_t* pUsuario, const char16_t* pClave,
                     const char16_t* pEmpresa, const char16_t* pParametros,
                     const char16_t* pVersionFecha) {
  return Cargar(Texto(p1), Texto(pProtocolo), Texto(pAlias), Texto(pServidor), Texto(pUsuario),
                Texto(pClave), Texto(pEmpresa), Texto(pParametros), Texto(pVersionFecha));
}

uint32_t ZOpLoadDll(const char* p1, const char* pProtocolo, const char* pAlias,
                    const char* pServidor, const char* pUsuario, const char* pClave,
                    const char* pEmpresa, const char* pParametros, const char* pVersionFecha) {
  return Cargar(Texto(p1), Texto(pProtocolo), Texto(pAlias), Texto(pServidor), Texto(pUsuario),
                Texto(pClave), Texto(pEmpresa), Texto(pParametros), Texto(pVersionFecha));
}

// The globals are nulled as their objects are freed, so a repeated call finds nothing to do. The
// connection values set by Cargar remain.
void ZOpUnLoadDll(void) { LiberarFormas(); }

}  // extern "C"
