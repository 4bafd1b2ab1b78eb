#include "servicios.h"

base::TDtmGnArbol* DtmGnArbol = nullptr;
base::TDtmGnLibre* DtmGnLibre = nullptr;
