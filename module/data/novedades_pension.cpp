// Pension novelties of a pensioner's saved contract for the affiliates' register: one PN_NORUA
// row a novelty, each method deciding by the saved row against the snapshot whether it applies.
#include <string>

#include "DLorvane.h"
#include "base/data/sclientdataset.h"
#include "pantalla.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"

namespace {

// Reads a null as 0, so a column that is null in the row and 0 in the snapshot does not count as a
// change.
double Numero(data::TField& pCampo) { return pCampo.IsNull() ? 0.0 : pCampo.AsFloat(); }

// A null date becomes day zero. That is why the tests for "greater than 0" below mean that there
// is a date.
rtl::TDateTime Fecha(data::TField& pCampo) {
  return pCampo.IsNull() ? rtl::TDateTime(0) : pCampo.AsDateTime();
}

}  // namespace

// Fills the columns common to all the novelties and posts nothing. QryPnNorua must already be on a
// new row, as NuevaNovedadPension leaves it, and QryNmContr on the saved contract. QryDatEmpl
// stays open on the employee afterwards, and NovedadN07 relies on that.
void TDtmLorvane::AsignarPrincipalesRuaf() {
  data::TDataSet& c = *QryNmContr;
  data::TDataSet& n = *QryPnNorua;
  const int empresa = CodigoEmpresa();

  // The employee's personal data; its parameters are set by position.
  QryDatEmpl->Close();
  QryDatEmpl->Params()[0].SetValue(rtl::Variant(empresa));
  QryDatEmpl->Params()[1].SetValue(c.FieldByName("cod_empl").Value());
  QryDatEmpl->Open();
  data::TDataSet& e = *QryDatEmpl;
  const bool hayEmpleado = !e.IsEmpty();
  // Without an employee row the texts come out blank and the codes 0, so the novelty is still
  // written with what the contract gives.
  auto texto = [&](const char* campo) {
    return hayEmpleado ? e.FieldByName(campo).AsString() : std::string();
  };
  auto codigo = [&](const char* campo) {
    return hayEmpleado && !e.FieldByName(campo).IsNull() ? e.FieldByName(campo).AsInteger() : 0;
  };

  // The company query is run only if it is closed; rows already open are used as they are. Without
  // a row the number is 0, and it goes into both NRO_ADRE and NRO_PAPE.
  if (!QryGnEmpre->Active()) DtmGnLibre->ReConsultar(*QryGnEmpre, {rtl::Variant(empresa)});
  const double nit = QryGnEmpre->IsEmpty() ? 0.0 : Numero(QryGnEmpre->FieldByName("NIT_EMPR"));

  n.FieldByName("ACT_USUA").SetAsString(UsuarioPantalla());
  n.FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
  n.FieldByName("ACT_ESTA").SetAsString("A");
  n.FieldByName("COD_EMPR").SetAsInteger(empresa);
  n.FieldByName("RMT_NORU").SetAsInteger(0);
  n.FieldByName("COD_EMPL").SetValue(c.FieldByName("cod_empl").Value());
  n.FieldByName("NRO_CONT").SetValue(c.FieldByName("nro_cont").Value());
  n.FieldByName("FEC_PAGO").SetValue(c.FieldByName("fec_suel").Value());
  const rtl::TDateTime fecDeja = Fecha(c.FieldByName("fec_deja"));
  // The novelty carries the leaving date only if this save changed it. With 1 March in the
  // snapshot and 15 March in the row it is dated 15 March; with both equal it takes today's date.
  n.FieldByName("FEC_NOVE").SetAsDateTime(fecDeja != RegistroContrato.fec_deja ? fecDeja : rtl::Date());
  n.FieldByName("TIP_DOCU").SetAsString(texto("TIP_DOCU"));
  n.FieldByName("APE_EMPL").SetAsString(c.FieldByName("DtfApeEmpl").AsString());
  // The register keeps 25 characters of the first names; a longer name (or the description's
  // "not found" text) is cut there rather than failing the novelty.
  n.FieldByName("NOM_EMPL").SetAsString(rtl::LeftStr(c.FieldByName("DtfNomEmpl").AsString(), 25));
  const int paisResidencia = codigo("PAI_RESI");
  n.FieldByName("PAI_RESI").SetAsInteger(paisResidencia);
  n.FieldByName("DTO_RESI").SetAsInteger(codigo("DTO_RESI"));
  n.FieldByName("MPI_RESI").SetAsInteger(codigo("MPI_RESI"));
  n.FieldByName("PEN_TIPO").SetValue(c.FieldByName("pen_tipo").Value());
  n.FieldByName("SUE_BASI").SetValue(c.FieldByName("sue_basi").Value());
  // Country 0 is what codigo gives for a missing one and counts as "N", the same as 169; a code
  // such as 170 gives "S".
  n.FieldByName("RES_EXTE").SetAsString(paisResidencia > 0 && paisResidencia != 169 ? "S" : "N");
  n.FieldByName("PAG_EXTE").SetAsString(texto("PAG_EXTE"));
  // The credit reason starts as the contract's cod_mdej; NovedadN07 may replace it after this
  // method returns.
  n.FieldByName("CRE_PENS").SetAsString(c.FieldByName("cod_mdej").AsString());
  n.FieldByName("SEX_EMPL").SetAsString(texto("SEX_EMPL"));
  // The column is left untouched when the date is missing, because writing the zero date would
  // store a false birth date. The resolution and death dates below follow the same rule.
  if (hayEmpleado && !e.FieldByName("FEC_NACI").IsNull())
    n.FieldByName("FEC_NACI").SetAsDateTime(e.FieldByName("FEC_NACI").AsDateTime());
  n.FieldByName("PAI_NACI").SetAsInteger(codigo("PAI_NACI"));
  n.FieldByName("DTO_NACI").SetAsInteger(codigo("DTO_NACI"));
  n.FieldByName("MPI_NACI").SetAsInteger(codigo("MPI_NACI"));
  n.FieldByName("COD_PENS").SetValue(c.FieldByName("cod_pens").Value());
  n.FieldByName("NRO_RESO").SetValue(c.FieldByName("res_deja").Value());
  if (Fecha(c.FieldByName("fec_reso")) > 0)
    n.FieldByName("FEC_RESO").SetAsDateTime(c.FieldByName("fec_reso").AsDateTime());
  n.FieldByName("PEN_COMP").SetValue(c.FieldByName("pen_comp").Value());
  n.FieldByName("MOD_PENS").SetValue(c.FieldByName("MOD_PENS").Value());
  if (hayEmpleado && Fecha(e.FieldByName("FEC_FALL")) > 0)
    n.FieldByName("FEC_FALL").SetAsDateTime(e.FieldByName("FEC_FALL").AsDateTime());
  n.FieldByName("CSR_PAMP").SetValue(c.FieldByName("csr_pamp").Value());
  n.FieldByName("NRO_ADRE").SetAsFloat(nit);
  n.FieldByName("NRO_PAPE").SetAsFloat(nit);

  DtmGnLibre->ReConsultar(*QryPnMapen,
                          {rtl::Variant(empresa), c.FieldByName("cod_empl").Value(),
                           c.FieldByName("nro_cont").Value()},
                          true);
  // A contract without a row in QryPnMapen leaves IDE_RUAF unset, and the novelty goes on without
  // it.
  if (!QryPnMapen->IsEmpty())
    n.FieldByName("IDE_RUAF").SetAsString(rtl::Trim(QryPnMapen->FieldByName("IDE_RUAF").AsString()));
}

// Opens the novelty dataset on a new row with the common columns filled.
void TDtmLorvane::NuevaNovedadPension() {
  // Closing first makes the dataset run again even if an earlier novelty of the same save left it
  // open. The insert has to come before the common columns, which need a row in edition; the
  // caller then adds COD_NOVE and posts.
  QryPnNorua->Close();
  QryPnNorua->Open();
  QryPnNorua->Insert();
  AsignarPrincipalesRuaf();
}

void TDtmLorvane::NovedadN03() {
  data::TDataSet& c = *QryNmContr;
  const TContrato& r = RegistroContrato;
  // Six columns are compared with the snapshot, and one difference is enough. Nulls are read as 0
  // or as the zero date on the row's side, so the snapshot must hold its empty values the same
  // way.
  const bool cambio = Numero(c.FieldByName("pen_tipo")) != r.pen_tipo ||
                      Numero(c.FieldByName("cod_pens")) != r.cod_pens ||
                      c.FieldByName("res_deja").AsString() != r.res_deja ||
                      Fecha(c.FieldByName("fec_reso")) != r.fec_reso ||
                      c.FieldByName("pen_comp").AsString() != r.pen_comp ||
                      Numero(c.FieldByName("MOD_PENS")) != r.mod_pens;
  if (!cambio) return;
  NuevaNovedadPension();
  data::TDataSet& n = *QryPnNorua;
  // These columns already have the same values from AsignarPrincipalesRuaf. MOD_PENS, the sixth
  // one compared, is filled only there, so the common step cannot be dropped.
  n.FieldByName("PEN_TIPO").SetValue(c.FieldByName("pen_tipo").Value());
  n.FieldByName("COD_PENS").SetValue(c.FieldByName("cod_pens").Value());
  n.FieldByName("NRO_RESO").SetValue(c.FieldByName("res_deja").Value());
  if (Fecha(c.FieldByName("fec_reso")) > 0)
    n.FieldByName("FEC_RESO").SetAsDateTime(c.FieldByName("fec_reso").AsDateTime());
  n.FieldByName("PEN_COMP").SetValue(c.FieldByName("pen_comp").Value());
  n.FieldByName("COD_NOVE").SetAsString("N03");
  n.Post();
}

// N06 (suspension causes 1 to 7 of a pension in payment, "S") and N08 (reactivation causes 8 to
// 12 of a pension "A") share their shape.
void TDtmLorvane::NovedadCausalPago(const char* pStNovedad, const char* pStEstado, int pInDesde,
                                    int pInHasta) {
  data::TDataSet& c = *QryNmContr;
  const double causal = Numero(c.FieldByName("csr_pamp"));
  // The cause must be new, fit the pension's state and lie within the range, both ends included. A
  // change from 0 to 3 with state "S" gives N06, and one from 3 to 9 with state "A" gives N08. A
  // null cause reads as 0 and is outside both ranges.
  if (causal == RegistroContrato.csr_pamp || c.FieldByName("est_pens").AsString() != pStEstado ||
      causal < pInDesde || causal > pInHasta)
    return;
  NuevaNovedadPension();
  QryPnNorua->FieldByName("CSR_PAMP").SetValue(c.FieldByName("csr_pamp").Value());
  QryPnNorua->FieldByName("COD_NOVE").SetAsString(pStNovedad);
  QryPnNorua->Post();
}

void TDtmLorvane::NovedadN06() { NovedadCausalPago("N06", "S", 1, 7); }

// The state and the range both differ from those of N06, so one saved row gives at most one of the
// two.
void TDtmLorvane::NovedadN08() { NovedadCausalPago("N08", "A", 8, 12); }

void TDtmLorvane::NovedadN07() {
  // A failure here does not stop the save's other work: the user is told, the row is dropped.
  try {
    data::TDataSet& c = *QryNmContr;
    const std::string antes = RegistroContrato.ind_acti;
    const std::string ahora = c.FieldByName("ind_acti").AsString();
    // Applies when the contract passes from "P", "B" or "J" to "I". A contract that was already
    // "I" gives no second novelty.
    if ((antes != "P" && antes != "B" && antes != "J") || ahora == antes || ahora != "I") return;
    NuevaNovedadPension();
    QryPnNorua->FieldByName("CSR_PAMP").SetValue(c.FieldByName("csr_pamp").Value());
    // Reads the employee row that AsignarPrincipalesRuaf has just opened. A recorded death date
    // replaces the reason taken from cod_mdej with "8", so this must come after
    // NuevaNovedadPension.
    if (!QryDatEmpl->IsEmpty() && !QryDatEmpl->FieldByName("FEC_FALL").IsNull())
      QryPnNorua->FieldByName("CRE_PENS").SetAsString("8");
    QryPnNorua->FieldByName("COD_NOVE").SetAsString("N07");
    QryPnNorua->Post();
  } catch (const rtl::EAbort&) {
    // An abort passes on to the caller without a message. This handler has to stand before the
    // general one, which would otherwise take it and show a warning.
    throw;
  } catch (const std::exception& e) {
    // The state is tested because the failure may come before the insert, for instance while the
    // dataset opens, when there is no row to cancel.
    if (QryPnNorua->State() == data::DataSetState::Insert) QryPnNorua->Cancel();
    ui::MessageBoxDlg(e.what(), "Definición de Contratos", ui::kMbOk | ui::kMbIconWarning);
  }
}
