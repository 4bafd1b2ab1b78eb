#pragma once
// The entry points of ZLorvane.ezrq, as the host resolves them by name.
//
// Texts of the W variants are zero-terminated UTF-16; a null pointer counts as an empty text. The
// W getters store the address of a constant text of the module, valid while the library is
// loaded; the host must neither free nor change it. The other variants take zero-terminated UTF-8;
// the plain getters return a new UTF-8 text allocated with malloc, which the host frees with free.
// Errors raised inside an entry point are not trapped: they reach the host as C++ exceptions
// (rtl::Exception and its kin from the shared platform library).
#include <stdint.h>

// The module is built with hidden symbols; only these entry points are seen from outside.
#define LORVANE_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

LORVANE_EXPORT void CambiarTamanoW(const char16_t* pA, const char16_t* pB);
LORVANE_EXPORT void CambiarTamano(int32_t pA, int32_t pB);
LORVANE_EXPORT void CambiarAltura(int32_t pH);
LORVANE_EXPORT void getServerPublicTW(const char16_t** pOut);
LORVANE_EXPORT void getServerNameNetW(const char16_t** pOut);
LORVANE_EXPORT void getServerGuidNetW(const char16_t** pOut);
LORVANE_EXPORT uint32_t ZOpLoadDllW(const char16_t* p1, const char16_t* pProtocolo,
                                    const char16_t* pAlias, const char16_t* pServidor,
                                    const char16_t* pUsuario, const char16_t* pClave,
                                    const char16_t* pEmpresa, const char16_t* pParametros,
                                    const char16_t* pVersionFecha);
LORVANE_EXPORT char* getServerPublicT(void);
LORVANE_EXPORT char* getServerNameNet(void);
LORVANE_EXPORT char* getServerGuidNet(void);
LORVANE_EXPORT void ZOpUnLoadDll(void);
LORVANE_EXPORT uint32_t ZOpLoadDll(const char* p1, const char* pProtocolo, const char* pAlias,
                                   const char* pServidor, const char* pUsuario, const char* pClave,
                                   const char* pEmpresa, const char* pParametros,
                                   const char* pVersionFecha);

#ifdef __cplusplus
}

// Types of the entry points, for dlsym.
using TCambiarTamanoW = void (*)(const char16_t*, const char16_t*);
using TCambiarTamano = void (*)(int32_t, int32_t);
using TCambiarAltura = void (*)(int32_t);
using TGetServerTextW = void (*)(const char16_t**);
using TZOpLoadDllW = uint32_t (*)(const char16_t*, const char16_t*, const char16_t*,
                                  const char16_t*, const char16_t*, const char16_t*,
                                  const char16_t*, const char16_t*, const char16_t*);
using TGetServerText = char* (*)();
using TZOpUnLoadDll = void (*)();
using TZOpLoadDll = uint32_t (*)(const char*, const char*, const char*, const char*, const char*,
                                 const char*, const char*, const char*, const char*);

// The twelve entry points as one who opens the module by file name holds them.
#define LORVANE_ENTRY_POINTS(X)                                                              \
  X(TCambiarTamanoW, CambiarTamanoW)                                                         \
  X(TCambiarTamano, CambiarTamano)                                                           \
  X(TCambiarAltura, CambiarAltura)                                                           \
  X(TGetServerTextW, getServerPublicTW)                                                      \
  X(TGetServerTextW, getServerNameNetW)                                                      \
  X(TGetServerTextW, getServerGuidNetW)                                                      \
  X(TZOpLoadDllW, ZOpLoadDllW)                                                               \
  X(TGetServerText, getServerPublicT)                                                        \
  X(TGetServerText, getServerNameNet)                                                        \
  X(TGetServerText, getServerGuidNet)                                                        \
  X(TZOpUnLoadDll, ZOpUnLoadDll)                                                             \
  X(TZOpLoadDll, ZOpLoadDll)

struct ModuleEntryPoints {
#define LORVANE_ENTRY_POINT(type, name) type name = nullptr;
  LORVANE_ENTRY_POINTS(LORVANE_ENTRY_POINT)
#undef LORVANE_ENTRY_POINT

  // resolve(name, member) for each entry point, in the order above (resolve sets the member).
  template <class Resolve>
  void ResolveEach(Resolve&& resolve) {
#define LORVANE_ENTRY_POINT(type, name) resolve(#name, name);
    LORVANE_ENTRY_POINTS(LORVANE_ENTRY_POINT)
#undef LORVANE_ENTRY_POINT
  }
};
#endif
