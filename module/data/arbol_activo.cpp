// The organisation tree that new contracts are placed in.
#include "DLorvane.h"
#include "servicios.h"

base::SClientDataSet* TDtmLorvane::ArbolesEmpresa() {
  if (DtmGnArbol == nullptr) return nullptr;
  base::SClientDataSet& arboles = DtmGnArbol->QryGnArbol();
  const int empresa = CodigoEmpresa();
  // The list is the company's trees of the contract application; read it when the tree service
  // holds none, or another company's.
  const bool otraEmpresa = arboles.Active() && !arboles.IsEmpty() &&
                           arboles.FieldByName("COD_EMPR").AsInteger() != empresa;
  if ((!arboles.Active() || otraEmpresa) && QryNmContr->Connection() != nullptr) {
    DtmGnArbol->AbrirArbol(QryNmContr->Connection(), empresa, "BI");
  }
  return arboles.Active() ? &arboles : nullptr;
}

rtl::Variant TDtmLorvane::BuscarArbolActivo() {
  base::SClientDataSet* lista = ArbolesEmpresa();
  if (lista == nullptr) return 0;
  base::SClientDataSet& arboles = *lista;
  for (arboles.First(); !arboles.Eof(); arboles.Next()) {
    if (arboles.FieldByName("CAP_FIJA").AsString() == "S") {
      return arboles.FieldByName("COD_ARBO").AsInteger();
    }
  }
  return 0;
}

bool TDtmLorvane::ValidarArbolActivo(const rtl::Variant& pVrCodArbo) {
  if (pVrCodArbo.IsNullOrEmpty()) return false;
  base::SClientDataSet* arboles = ArbolesEmpresa();
  if (arboles == nullptr) return false;
  for (arboles->First(); !arboles->Eof(); arboles->Next()) {
    data::TField& codigo = arboles->FieldByName("COD_ARBO");
    if (!codigo.IsNull() && codigo.AsFloat() == pVrCodArbo.AsDouble()) {
      return arboles->FieldByName("IND_ACTI").AsString() == "S";
    }
  }
  return false;
}
