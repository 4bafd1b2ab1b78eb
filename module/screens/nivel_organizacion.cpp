// The organisation level of the contract: the tree view follows the contract's node.
#include "DLorvane.h"
#include "ULorvane.h"
#include "servicios.h"

bool TFrmLorvane::LocalizaNodoAct() {
  data::TField& nodo = DtmLorvane->QryNmContr->FieldByName("rmt_nive");
  if (nodo.IsNull()) return false;
  return DtmGnArbol->UbicarNodo(nodo.AsInteger());
}
