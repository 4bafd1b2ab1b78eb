// The dates page of the screen: the contract's duration in days from its entry and expiry dates.
#include "DLorvane.h"
#include "ULorvane.h"
#include "servicios.h"

void TFrmLorvane::CalculaNroDias() {
  data::TDataSet& contrato = *DtmLorvane->QryNmContr;
  auto* tiempo = dynamic_cast<ui::TDBEdit*>(FindComponent("DBEdtTiempo"));
  // Open-ended and pensioner contracts lock the duration.
  if ((tiempo != nullptr && tiempo->ReadOnly()) || contrato.FieldByName("fec_venc").IsNull()) return;
  DtmLorvane->gBoActFecVenc = true;
  data::TField& grupo = contrato.FieldByName("cod_gpro");
  if (grupo.IsNull()) return;
  const std::string calendario = DtmLorvane->TipoCalendario(grupo.AsInteger());
  contrato.FieldByName("DIA_CONF").SetAsInteger(ServicioGeneral().DiasEntre(
      contrato.FieldByName("fec_ingr").AsDateTime(), contrato.FieldByName("fec_venc").AsDateTime(),
      calendario));
}
