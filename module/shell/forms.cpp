// Creation and release of the data modules and forms, in their order.
#include "ui/forms.h"

#include <exception>
#include <memory>

#include "CLorvane.h"
#include "DLLUFORM.h"
#include "DLorvane.h"
#include "DReportes.h"
#include "ULorvane.h"
#include "servicios.h"

TFrmLorvane* gFrmPantalla = nullptr;

namespace {

// Runs an object's creation once it is owned by the application. Its creation handler reports
// its own errors through the application's exception handler; anything else raised while it is
// built goes there too, so that creation goes on with the next object.
void Construir(ui::TComponent* pObjeto) {
  try {
    pObjeto->AfterConstruction();
  } catch (...) {
    ui::Application()->HandleException(pObjeto);
  }
}

// A data module or form owned by the application: its global is set before its creation
// handler runs.
template <class T>
void Crear(T*& pGlobal, const char* pStNombre) {
  auto objeto = std::make_unique<T>();
  objeto->SetName(pStNombre);
  T* raw = objeto.get();
  ui::Application()->InsertComponent(std::move(objeto));
  pGlobal = raw;
  Construir(raw);
}

// A base package service, held by a component of the application.
template <class T>
void CrearServicio(T*& pGlobal, const char* pStNombre, const char* pStClase) {
  auto holder = std::make_unique<TComponenteServicio<T>>(pStClase);
  holder->SetName(pStNombre);
  T* raw = &holder->Servicio();
  ui::Application()->InsertComponent(std::move(holder));
  pGlobal = raw;
}

template <class T>
void Liberar(T*& pGlobal) {
  if (pGlobal == nullptr) return;
  T* objeto = pGlobal;
  pGlobal = nullptr;
  ui::TComponent::Free(objeto);
}

template <class T>
void LiberarServicio(T*& pGlobal, const char* pStNombre) {
  if (pGlobal == nullptr) return;
  pGlobal = nullptr;
  if (ui::TComponent* holder = ui::Application()->FindComponent(pStNombre)) {
    ui::TComponent::Free(holder);
  }
}

}  // namespace

void CrearFormas() {
  Crear(DtmLorvane, "DtmLorvane");
  CrearServicio(DtmGnArbol, "DtmGnArbol", "TDtmGnArbol");
  CrearServicio(DtmGnLibre, "DtmGnLibre", "TDtmGnLibre");
  Crear(DtmReportes, "DtmReportes");
  Crear(FrmLorvane, "FrmLorvane");
  Crear(Captura, "Captura");
  gFrmPantalla = FrmLorvane;
}

void LiberarFormas() {
  if (FrmLorvane != nullptr) {
    FrmLorvane->Close();
    gFrmPantalla = nullptr;
    Liberar(FrmLorvane);
  }
  Liberar(Captura);
  Liberar(DtmReportes);
  LiberarServicio(DtmGnLibre, "DtmGnLibre");
  LiberarServicio(DtmGnArbol, "DtmGnArbol");
  Liberar(DtmLorvane);
}
