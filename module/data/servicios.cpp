/*
 * Holds the service pointers and falls back to a local general service.
 */
#include "servicios.h"

base::TDtmGnArbol* DtmGnArbol = nullptr;
base::TDtmGnLibre* DtmGnLibre = nullptr;

base::TDtmGnLibre& ServicioGeneral() {
  static base::TDtmGnLibre propio;
  return DtmGnLibre != nullptr ? *DtmGnLibre : propio;
}
