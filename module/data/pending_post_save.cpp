// Post-save steps whose work comes with other parts of the system. The post-save processing
// already calls each from its fixed place; until its part arrives a step does nothing.
#include "DLorvane.h"

// The web leaders group after a boss change, and the boss history.
void TDtmLorvane::ProcesoLiderWgrup(double, double) {}
void TDtmLorvane::InsertaJefesContr() {}
