// Post-save steps whose work comes with other parts of the system. The post-save processing
// already calls each from its fixed place; until its part arrives a step does nothing.
#include "DLorvane.h"

// The outside integrations: accounting partner, HR registry, employee registry, directory.
void TDtmLorvane::CrearTerceroContable(const TServicioWeb&) {}
void TDtmLorvane::EnviarSistemaRrhh(const TServicioWeb&) {}
void TDtmLorvane::ActualizarRegistroEmpleados(const TServicioWeb&) {}
void TDtmLorvane::ActualizarDirectorioActivo() {}
// The web leaders group after a boss change, and the boss history.
void TDtmLorvane::ProcesoLiderWgrup(double, double) {}
void TDtmLorvane::InsertaJefesContr() {}
