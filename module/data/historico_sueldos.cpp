// The salary history of a saved contract (NM_HSUEL) and its fixed-concept novelties 4 to 8
// (NM_HOCOF). Every row here goes to the server as it is posted; a novelty that the new salary
// replaces is closed the day before the new salary date.
#include <exception>
#include <string>

#include "DLorvane.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/forms.h"

namespace {

// Goes on the salary row and on novelties that do not come from an earlier one; a novelty carried
// over keeps its own text.
const char* const kObservacion = "ACTUALIZACION EN CONTRATOS";

// The last concept number the company's configuration reaches: a null column ends the list.
int UltimoConcepto(data::TDataSet& pConfiguracion) {
  // With CON_FIJ4 and CON_FIJ5 filled and CON_FIJ6 null the result is 5. A null CON_FIJ4 gives 3
  // and a missing row gives 0; in both cases the caller's loop, which starts at 4, makes no pass.
  if (pConfiguracion.IsEmpty()) return 0;
  for (int i = 4; i <= 8; ++i) {
    if (pConfiguracion.FieldByName("CON_FIJ" + std::to_string(i)).IsNull()) return i - 1;
  }
  return 8;
}

}  // namespace

// Works while gBoCambioSueldo is set and clears it after ActualizaSueldos has finished, so after a
// failure the flag is still set and the next call tries again.
void TDtmLorvane::ActualizarHistoricoSueldos() {
  if (!gBoCambioSueldo) return;
  try {
    ActualizaSueldos();
    gBoCambioSueldo = false;
  } catch (const std::exception& e) {
    // Drops what the salary dataset still holds pending and restores the cursor before the error
    // is raised again with its context.
    QryNmHSuel->CancelUpdates();
    ui::Application()->SetScreenCursor(ui::TCursor::Default);
    throw rtl::Exception(std::string("Problemas Actualizando Historico de Sueldos!!!") + "\r" +
                         e.what());
  }
}

// Writes the salary row first and then a novelty for each configured concept that has a value or a
// quantity. QryNmContr must stand on the saved contract, because the amounts, dates and keys of
// both kinds of row are read from it.
void TDtmLorvane::ActualizaSueldos() {
  const int empresa = CodigoEmpresa();
  data::TDataSet& contrato = *QryNmContr;
  auto valor = [&](const char* columna) { return contrato.FieldByName(columna).Value(); };

  base::SClientDataSet& hs = *QryNmHSuel;
  if (!hs.Active()) {
    hs.ParamByName("pCodEmpr").SetAsSmallInt(empresa);
    hs.Open();
  }
  hs.Refresh();
  hs.Append();
  hs.FieldByName("cod_empr").SetAsInteger(empresa);
  hs.FieldByName("rmt_hsue").SetAsInteger(0);
  for (const char* columna : {"cod_empl", "nro_cont", "sue_basi", "con_fij1", "con_fij2",
                              "con_fij3"}) {
    hs.FieldByName(columna).SetValue(valor(columna));
  }
  hs.FieldByName("fec_nove").SetValue(valor("fec_suel"));
  hs.FieldByName("fec_repo").SetValue(valor("fec_deja"));
  hs.FieldByName("obs_erva").SetAsString(kObservacion);
  hs.FieldByName("act_usua").SetAsString(UsuarioPantalla());
  hs.FieldByName("act_hora").SetAsDateTime(rtl::Now());
  hs.FieldByName("act_esta").SetAsString("A");
  for (const char* n : {"1", "2", "3"}) {
    // An empty date on the contract leaves the new row's column untouched.
    const data::TField& fecha = contrato.FieldByName(std::string("fec_fij") + n);
    if (!fecha.IsNull()) hs.FieldByName(std::string("FEC_FIJ") + n).SetValue(fecha.Value());
  }
  hs.Post();

  // The concept configuration is reused while it belongs to the same company and queried again
  // otherwise.
  if (!QryNmPocof->Active() || QryNmPocof->FieldByName("COD_EMPR").AsInteger() != empresa) {
    QryNmPocof->Close();
    QryNmPocof->ParamByName("CODEMPR").SetAsSmallInt(empresa);
    QryNmPocof->Open();
  }
  const int ultimo = UltimoConcepto(*QryNmPocof);

  const std::string nroCont = contrato.FieldByName("nro_cont").AsString();
  const std::string codCarg = contrato.FieldByName("cod_carg").AsString();
  const double codEmpl = contrato.FieldByName("cod_empl").AsFloat();
  const rtl::TDateTime fecSuel = contrato.FieldByName("fec_suel").AsDateTime();
  for (int i = 4; i <= ultimo; ++i) {
    // This is not a plain read: when it carries an earlier novelty over, it also closes that
    // novelty on the server. Calling it just to look at a concept would change data.
    const TConceptoFijo concepto =
        ObtenerConceptoFijo(nroCont, codCarg, codEmpl, fecSuel, static_cast<int16_t>(i));
    // Either amount is enough: value 0 with quantity 2 is inserted, while 0 with 0 leaves no row.
    if (!(concepto.valor > 0 || concepto.cantidad > 0)) continue;
    base::SClientDataSet& ho = *QryInsHocof;
    ho.Close();
    ho.Open();
    ho.Append();
    ho.FieldByName("ACT_USUA").SetAsString(CodUsuarioPantalla());
    ho.FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
    ho.FieldByName("ACT_ESTA").SetAsString("A");
    ho.FieldByName("COD_EMPR").SetAsInteger(empresa);
    ho.FieldByName("RMT_HOCO").SetAsInteger(0);
    ho.FieldByName("COD_EMPL").SetValue(valor("cod_empl"));
    ho.FieldByName("NRO_CONT").SetValue(valor("nro_cont"));
    ho.FieldByName("NUM_CONC").SetAsInteger(i);
    // The novelty starts on the salary date, and the one it replaces ends on the previous day, so
    // the two periods do not overlap.
    ho.FieldByName("FEC_NOVE").SetValue(valor("fec_suel"));
    ho.FieldByName("VAL_CONC").SetAsFloat(concepto.valor);
    ho.FieldByName("CAN_CONC").SetAsFloat(concepto.cantidad);
    ho.FieldByName("SUE_BASI").SetValue(valor("sue_basi"));
    ho.FieldByName("OBS_ERVA").SetAsString(concepto.observacion);
    ho.FieldByName("COD_CARG").SetAsString(codCarg);
    if (!concepto.fechaResolucion.IsNull())
      ho.FieldByName("FEC_RESO").SetValue(concepto.fechaResolucion);
    if (!concepto.numeroResolucion.IsNull())
      ho.FieldByName("NUM_RESO").SetValue(concepto.numeroResolucion);
    ho.FieldByName("TIP_NOVE").SetAsString(concepto.tipoNovedad);
    ho.FieldByName("EST_NOVE").SetAsString("A");
    ho.Post();
  }
  // Both flags steer the choice of source in ObtenerConceptoFijo, so they are cleared after the
  // last concept; clearing them inside the loop would make the remaining concepts read from
  // another source.
  gBoActualizaSueldoCargo = false;
  gBoActualizaNoAcogido = false;
}

// Picks the source of one concept. The position's row wins when gBoActualizaSueldoCargo is set or
// when there is no earlier novelty; otherwise the earlier novelty is carried over and closed. With
// neither, just the observation and the type are filled in.
TDtmLorvane::TConceptoFijo TDtmLorvane::ObtenerConceptoFijo(const std::string& pStNroCont,
                                                            const std::string& pStCodCarg,
                                                            double pExCodEmpl,
                                                            rtl::TDateTime pDtFecSuel,
                                                            int16_t pSmNumConc) {
  const int empresa = CodigoEmpresa();
  QryNmHocof->Close();
  QryNmHocof->ParamByName("CODEMPR").SetAsSmallInt(empresa);
  QryNmHocof->ParamByName("CODEMPL").SetAsFloat(pExCodEmpl);
  QryNmHocof->ParamByName("NROCONT").SetAsString(pStNroCont);
  QryNmHocof->ParamByName("FECNOVE").SetAsDateTime(pDtFecSuel);
  QryNmHocof->ParamByName("NUMCONC").SetAsSmallInt(pSmNumConc);
  QryNmHocof->Open();

  // The position stays open from one concept to the next while the code matches. Trailing blanks
  // are ignored on both sides, since a padded code would otherwise look like another position.
  if (!QryBiAcarg->Active() ||
      rtl::TrimRight(QryBiAcarg->FieldByName("COD_CARG").AsString()) != rtl::TrimRight(pStCodCarg)) {
    QryBiAcarg->Close();
    QryBiAcarg->ParamByName("CODEMPR").SetAsSmallInt(empresa);
    QryBiAcarg->ParamByName("CODCARG").SetAsString(pStCodCarg);
    QryBiAcarg->Open();
  }

  TConceptoFijo concepto;
  const bool hayCargo = !QryBiAcarg->IsEmpty();
  const bool hayNovedad = !QryNmHocof->IsEmpty();
  if (hayCargo && (gBoActualizaSueldoCargo || !hayNovedad)) {
    // The position keeps one number per concept: it is the value and the quantity both.
    const data::TField& columna = QryBiAcarg->FieldByName(
        (gBoActualizaNoAcogido ? "CON_FIA" : "CON_FIJ") + std::to_string(pSmNumConc));
    // For concept 5 the column is CON_FIA5 when gBoActualizaNoAcogido is set and CON_FIJ5 when it
    // is not. A null counts as 0, which makes the caller skip the concept.
    concepto.valor = concepto.cantidad = columna.IsNull() ? 0 : columna.AsFloat();
    concepto.observacion = kObservacion;
    concepto.tipoNovedad = "D";
  } else if (hayNovedad) {
    base::SClientDataSet& nov = *QryNmHocof;
    nov.First();
    concepto.valor = nov.FieldByName("VAL_CONC").AsFloat();
    concepto.cantidad = nov.FieldByName("CAN_CONC").AsFloat();
    concepto.observacion = nov.FieldByName("OBS_ERVA").AsString();
    if (!nov.FieldByName("FEC_RESO").IsNull())
      concepto.fechaResolucion = nov.FieldByName("FEC_RESO").Value();
    if (!nov.FieldByName("NUM_RESO").IsNull())
      concepto.numeroResolucion = nov.FieldByName("NUM_RESO").Value();
    const data::TField& tipo = nov.FieldByName("TIP_NOVE");
    // A novelty without a type takes "D", the same type the other two branches give.
    concepto.tipoNovedad = tipo.IsNull() ? "D" : tipo.AsString();

    // The superseded novelty ends the day before the new salary.
    base::SClientDataSet& cierre = *QryUpdNmHocof;
    // The closing goes through its own dataset, with the key taken from the novelty just read, and
    // is posted before the caller inserts the replacement.
    cierre.Close();
    cierre.ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    cierre.ParamByName("PIN_RMT_HOCO").SetAsInteger(nov.FieldByName("RMT_HOCO").AsInteger());
    cierre.ParamByName("PFL_COD_EMPL").SetAsFloat(nov.FieldByName("COD_EMPL").AsFloat());
    cierre.ParamByName("PST_NRO_CONT").SetAsString(nov.FieldByName("NRO_CONT").AsString());
    cierre.ParamByName("PSM_NUM_CONC").SetAsSmallInt(nov.FieldByName("NUM_CONC").AsInteger());
    cierre.Open();
    cierre.Edit();
    // One unit of TDateTime is one day, so a salary dated 16 March ends the old novelty on 15
    // March.
    cierre.FieldByName("FEC_FINA").SetAsDateTime(pDtFecSuel - 1);
    cierre.FieldByName("EST_NOVE").SetAsString("I");
    cierre.Post();
  } else {
    concepto.observacion = kObservacion;
    concepto.tipoNovedad = "D";
  }
  return concepto;
}
