// The staff plant: whether a user may update it, bringing the employee's post into line with the
// contract, releasing the post of an inactive contract, and the positions' occupied-posts counters.
#include <string>

#include "DLorvane.h"
#include "pantalla.h"
#include "rtl/strings.h"

namespace {

// The columns of a post as the update reads and writes them.
const char* const kColumnasPlanta =
    "SELECT RMT_PLAN, COD_EMPR, COD_CARG, COD_CCOS, COD_ARBO, RMT_NIVE, COD_NIV1, COD_NIV2, "
    "COD_NIV3, COD_NIV4, COD_NIV5, COD_NIV6, COD_NIV7, ACT_USUA, ACT_HORA, COD_ESCA, TIP_MANO, "
    "ACT_ESTA, COD_EMPL FROM AC_PLANT";

// Trimming keeps column padding from making two equal codes look different when ActualizarPlanta
// compares them.
std::string Codigo(const data::TField& pCampo) { return rtl::Trim(pCampo.AsString()); }

}  // namespace

// Permission needs a row for the plant program with PER_MODI exactly "S"; no row means no. User
// codes match without regard to case. QryTemporal is shared with ActualizarPlanta, so whatever it
// held before the call is lost.
bool TDtmLorvane::VerificarPermisosPlanta(const std::string& pStCodiUsua) {
  QryTemporal->Close();
  QryTemporal->SetCommandText(
      "SELECT PER_MODI FROM GN_PERMI WHERE UPPER(COD_PROG) = 'ZACPLANT' "
      "AND UPPER(COD_USUA) = UPPER(:P_COD_USUA)");
  QryTemporal->ParamByName("P_COD_USUA").SetAsString(pStCodiUsua);
  QryTemporal->Open();
  // The answer is taken before the dataset closes, because its fields cannot be read afterwards.
  const bool permitido =
      !QryTemporal->IsEmpty() && QryTemporal->FieldByName("PER_MODI").AsString() == "S";
  QryTemporal->Close();
  return permitido;
}

// The parameter's name is joined into the SQL text, so it must be a plain identifier fixed in the
// code, as both callers here pass it; the position itself travels as a bound value. Posts with
// employee 0 are free and stay out of the count, as do those with a null employee.
int32_t TDtmLorvane::ContarPuestosOcupados(const std::string& pStCodCarg,
                                            const char* pStParametroCargo) {
  QryContCarg->Close();
  QryContCarg->SetCommandText(
      std::string("SELECT COUNT(*) AS CONTEO FROM AC_PLANT WHERE COD_EMPR = :PSM_COD_EMPR "
                  "AND COD_CARG = :") +
      pStParametroCargo + " AND COD_EMPL <> 0");
  QryContCarg->ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryContCarg->ParamByName(pStParametroCargo).SetAsString(pStCodCarg);
  QryContCarg->Open();
  // COUNT without grouping returns one row even when nothing matches, so no empty check is needed.
  return QryContCarg->FieldByName("CONTEO").AsInteger();
}

// Leaves the position's row open in QryContCarg for the caller to read. This replaces the count
// held in the same dataset, so callers save that count first.
void TDtmLorvane::LeerCargo(const std::string& pStCodCarg) {
  QryContCarg->Close();
  QryContCarg->SetCommandText(
      "SELECT NUM_CARG, NUM_OCUP FROM BI_CARGO WHERE COD_EMPR = :PSM_COD_EMPR "
      "AND COD_CARG = :P_COD_CARG");
  QryContCarg->ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryContCarg->ParamByName("P_COD_CARG").SetAsString(pStCodCarg);
  QryContCarg->Open();
}

int32_t TDtmLorvane::VerificarVacantes(const std::string& pStCodCarg) {
  const int32_t ocupados = ContarPuestosOcupados(pStCodCarg, "P_COD_CARG");
  LeerCargo(pStCodCarg);
  // With 5 posts authorised and 3 occupied the result is 2; with 6 occupied it is -1, so callers
  // must expect negative values.
  return QryContCarg->FieldByName("NUM_CARG").AsInteger() - ocupados;
}

// The counter is recomputed from the plant and not raised or lowered by one, so repeating the call
// does no harm and an earlier drift is corrected.
void TDtmLorvane::ActCargosOcup(const std::string& pStCodCarg) {
  const int32_t ocupados = ContarPuestosOcupados(pStCodCarg, "PCODCARG");
  LeerCargo(pStCodCarg);
  // An unknown position or a counter that already agrees writes nothing. With NUM_OCUP 4 and 3
  // posts counted, 3 is stored.
  if (QryContCarg->IsEmpty() || QryContCarg->FieldByName("NUM_OCUP").AsInteger() == ocupados)
    return;
  QryUpdBiCargo->Close();
  QryUpdBiCargo->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryUpdBiCargo->ParamByName("P_COD_CARG").SetAsString(pStCodCarg);
  QryUpdBiCargo->Open();
  QryUpdBiCargo->Edit();
  QryUpdBiCargo->FieldByName("num_ocup").SetAsInteger(ocupados);
  QryUpdBiCargo->Post();
}

// Works from the current contract record. An active contract pushes its position, cost centre,
// state and node to the employee's post; an inactive one frees the post. The occupied counters are
// refreshed after the post is written, because they are counted from AC_PLANT.
void TDtmLorvane::ActualizarPlanta(const std::string& pStCodiUsua) {
  data::TDataSet& contrato = *QryNmContr;
  const int empresa = CodigoEmpresa();
  const data::TField& codArbo = contrato.FieldByName("cod_arbo");
  const data::TField& codCcos = contrato.FieldByName("cod_ccos");
  const std::string codCarg = Codigo(contrato.FieldByName("cod_carg"));
  const data::TField& rmtNive = contrato.FieldByName("rmt_nive");
  const double codEmpl = contrato.FieldByName("cod_empl").AsFloat();
  const data::TField& codEsca = contrato.FieldByName("cod_esca");
  QryAcPlant->Close();
  QryAcPlant->SetCommandText(kColumnasPlanta);

  // Any value other than "I", a blank included, takes the active path.
  if (contrato.FieldByName("ind_acti").AsString() != "I") {
    QryExisPlant->Close();
    QryExisPlant->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QryExisPlant->ParamByName("PCODEMPL").SetAsFloat(codEmpl);
    QryExisPlant->Open();
    // An employee without a post is left alone: this method updates posts and does not create
    // them.
    if (QryExisPlant->IsEmpty()) return;
    QryExisPlant->First();
    const std::string cargoPuesto = Codigo(QryExisPlant->FieldByName("COD_CARG"));
    // These four values alone decide whether the post is written. RMT_NIVE and the seven levels
    // are copied along with them but do not trigger a write by themselves.
    const bool igual = cargoPuesto == codCarg &&
                       QryExisPlant->FieldByName("COD_CCOS").AsInteger() == codCcos.AsInteger() &&
                       Codigo(QryExisPlant->FieldByName("COD_ESCA")) == Codigo(codEsca) &&
                       QryExisPlant->FieldByName("COD_ARBO").AsInteger() == codArbo.AsInteger();
    if (!igual) {
      // The post written is the post compared: the employee's highest, as QryExisPlant reads it.
      QryAcPlant->SetCommandText(std::string(kColumnasPlanta) +
                                 " WHERE COD_EMPR = :PSM_COD_EMPR AND COD_EMPL = :PFL_COD_EMPL "
                                 "ORDER BY RMT_PLAN DESC");
      QryAcPlant->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
      QryAcPlant->ParamByName("PFL_COD_EMPL").SetAsFloat(codEmpl);
      QryAcPlant->Open();
      if (!QryAcPlant->IsEmpty()) {
        QryAcPlant->First();
        QryAcPlant->Edit();
        QryAcPlant->FieldByName("COD_CARG").SetAsString(codCarg);
        // Copied as a variant, so a null on the contract reaches the post as null and not as 0.
        QryAcPlant->FieldByName("COD_CCOS").SetValue(codCcos.Value());
        QryAcPlant->FieldByName("COD_ARBO").SetValue(codArbo.Value());
        QryAcPlant->FieldByName("RMT_NIVE").SetValue(rmtNive.Value());
        // Builds COD_NIV1 to COD_NIV7; both tables use the same names, so one string addresses
        // source and target.
        for (int n = 1; n <= 7; ++n) {
          const std::string nivel = "COD_NIV" + std::to_string(n);
          QryAcPlant->FieldByName(nivel).SetValue(contrato.FieldByName(nivel).Value());
        }
        QryAcPlant->FieldByName("ACT_USUA").SetAsString(pStCodiUsua);
        QryAcPlant->FieldByName("ACT_ESTA").SetAsString("M");
        // A contract without a state keeps the post's present one; likewise, an empty gStTipMObr
        // leaves TIP_MANO unchanged.
        if (!codEsca.IsNull()) QryAcPlant->FieldByName("COD_ESCA").SetValue(codEsca.Value());
        if (!gStTipMObr.empty()) QryAcPlant->FieldByName("TIP_MANO").SetAsString(gStTipMObr);
        QryAcPlant->Post();
      }
    }
    // cargoPuesto is a copy made before the write, so it still names the old position. If a post
    // goes from A to B, B is recounted and then A; changes that keep the position leave both
    // counters valid.
    if (cargoPuesto == codCarg) return;
    // The post moved to another position: both positions count their occupied posts again.
    ActCargosOcup(codCarg);
    ActCargosOcup(cargoPuesto);
    return;
  }

  // An inactive contract gives up the post it held on its cost centre, position and node.
  const std::string condicion =
      " WHERE COD_EMPR = :PSM_COD_EMPR AND COD_EMPL = :PFL_COD_EMPL AND COD_CCOS = :PSM_COD_CCOS "
      "AND COD_CARG = :PST_COD_CARG";
  // Both queries below share the same condition and so the same four parameters. The command text
  // must be set before this runs, since the parameters belong to it.
  auto enlazar = [&](base::SClientDataSet& ds) {
    ds.ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    ds.ParamByName("PFL_COD_EMPL").SetAsFloat(codEmpl);
    ds.ParamByName("PSM_COD_CCOS").SetAsSmallInt(codCcos.AsInteger());
    ds.ParamByName("PST_COD_CARG").SetAsString(codCarg);
  };
  QryTemporal->Close();
  QryTemporal->SetCommandText("SELECT RMT_PLAN FROM AC_PLANT" + condicion);
  enlazar(*QryTemporal);
  QryTemporal->Open();
  const bool tienePuesto = !QryTemporal->IsEmpty();
  QryTemporal->Close();
  // Without a post on this cost centre and position there is nothing to free, and the counter is
  // not touched.
  if (!tienePuesto) return;
  // The second query also requires the contract's node, so a post on the same position and cost
  // centre but another node is not released.
  QryAcPlant->SetCommandText(kColumnasPlanta + condicion + " AND RMT_NIVE = :PIN_RMT_NIVE");
  enlazar(*QryAcPlant);
  QryAcPlant->ParamByName("PIN_RMT_NIVE").SetAsInteger(rmtNive.AsInteger());
  QryAcPlant->Open();
  if (QryAcPlant->IsEmpty()) return;
  QryAcPlant->First();
  QryAcPlant->Edit();
  QryAcPlant->FieldByName("ACT_USUA").SetAsString(UsuarioPantalla());
  QryAcPlant->FieldByName("ACT_ESTA").SetAsString("M");
  // Employee 0 marks the post as free, which is what ContarPuestosOcupados tests. The row itself
  // stays in the plant with its position and cost centre.
  QryAcPlant->FieldByName("COD_EMPL").SetAsFloat(0);
  if (!codEsca.IsNull()) QryAcPlant->FieldByName("COD_ESCA").SetValue(codEsca.Value());
  QryAcPlant->Post();
  // The released post no longer counts as occupied.
  ActCargosOcup(codCarg);
}
