#include "DLLUFORM.h"

TCaptura* Captura = nullptr;

TCaptura::~TCaptura() {
  if (Captura == this) Captura = nullptr;
}
