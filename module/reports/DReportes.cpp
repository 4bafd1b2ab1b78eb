#include "DReportes.h"

TDtmReportes* DtmReportes = nullptr;

TDtmReportes::~TDtmReportes() {
  if (DtmReportes == this) DtmReportes = nullptr;
}
