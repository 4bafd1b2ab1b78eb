#pragma once
// The base package's services as the module creates them: the organisation-tree service and the
// general service, each held by a component that the application object owns, so that they are
// created and freed in the load function's order like the data modules.
#include <string>

#include "base/general/dtmgnlibre.h"
#include "base/tree/dtmgnarbol.h"
#include "ui/component.h"

template <class T>
class TComponenteServicio : public ui::TComponent {
 public:
  explicit TComponenteServicio(std::string pStClase) : clase_(std::move(pStClase)) {}
  std::string ClassName() const override { return clase_; }
  T& Servicio() { return servicio_; }

 private:
  std::string clase_;
  T servicio_;
};

// The instances (nullptr while the module is not loaded).
extern base::TDtmGnArbol* DtmGnArbol;
extern base::TDtmGnLibre* DtmGnLibre;
// The general service of the load; a data module on its own (no load) uses a stateless one of
// its own.
base::TDtmGnLibre& ServicioGeneral();
