// The adaptation to the contract row that has become current: the current-row keys and the
// row's variables detail.
#include "DLorvane.h"

void TDtmLorvane::QryNmContrAfterScroll(data::TDataSet&) {
  gStNroCont = QryNmContr->FieldByName("nro_cont").AsString();
  gExCodEmpl = QryNmContr->FieldByName("cod_empl").AsFloat();

  QryNmDecon1->Close();
  QryNmDecon1->ParamByName("PSMCOD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryNmDecon1->ParamByName("PFLCOD_EMPL").SetAsFloat(QryNmContr->FieldByName("cod_empl").AsFloat());
  QryNmDecon1->ParamByName("PSTNRO_CONT").SetAsString(QryNmContr->FieldByName("nro_cont").AsString());
  QryNmDecon1->Open();

  // A new row asks again before an inactive contract is edited.
  gBoValActu = false;
}
