// Handlers of the screen whose rules come with the contract-type selectors. Until they arrive the
// event does nothing beyond what the control itself does; each moves to the file of its concern.
#include "ULorvane.h"

void TFrmLorvane::DBRGtip_contChange(ui::TComponent*) {}
