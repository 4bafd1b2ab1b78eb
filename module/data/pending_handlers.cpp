// Events of QryNmContr whose rules come with the record lifecycle, the scroll adaptation, the
// calculated fields, the save chain and the post-save processing. Until each arrives the event
// does nothing beyond what the dataset itself does; each moves to the file of its concern.
#include "DLorvane.h"

void TDtmLorvane::QryNmContrBeforePost(data::TDataSet&) {}
