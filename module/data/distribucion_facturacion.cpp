// The billing distribution of the current contract.
#include "DLorvane.h"

// Reopens the query for the contract row that QryNmContr stands on; it is closed first so that
// Open runs with the new parameters.
void TDtmLorvane::ConsultarDistFacturacion() {
  QryNmDisfa->Close();
  QryNmDisfa->ParamByName("pCOD_EMPR").SetAsInteger(CodigoEmpresa());
  QryNmDisfa->ParamByName("pCOD_EMPL").SetAsFloat(QryNmContr->FieldByName("cod_empl").AsFloat());
  QryNmDisfa->ParamByName("pNRO_CONT").SetAsString(QryNmContr->FieldByName("nro_cont").AsString());
  QryNmDisfa->Open();
}
