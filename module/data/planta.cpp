// The contract's place in the staff plant and the organisation: the employee's slot, the work
// centre of a new position and the related position.
#include <string>

#include "DLorvane.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/stdctrls.h"

namespace {

// Ties the contract to the staff plant by opening the employee's slots, choosing one and copying
// its number, and sometimes its state, to the contract record. AsignarIdPlanta refills QryAcplant1
// through AbrirPlantaEmpleado before it chooses, and sets gBoIdPlan when the user has to pick a
// slot instead. Separate steps bring the payment centre into line with a changed position and
// reject a related position that is missing or inactive. Field changes stay in the current
// QryNmContr record, which is not posted here.
const char* const kColumnasPlanta =
    "SELECT RMT_PLAN, COD_EMPL, COD_ESCA, COD_CARG, COD_CCOS, COD_ARBO, RMT_NIVE, TIP_VINC "
    "FROM AC_PLANT WHERE COD_EMPR = :PCODEMPR AND ";

// Whether the company knows the state of a slot (a row in NM_ESCAR).
bool EstadoConocido(TDtmLorvane& pDtm, const std::string& pStEstado) {
  // The query is reopened for each state asked about, so the previous answer is lost;
  // AsignarIdPlanta calls this once per slot it visits.
  base::SClientDataSet& estados = *pDtm.QryEStCarg;
  estados.Close();
  estados.ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  estados.ParamByName("PST_COD_ESCA").SetAsString(pStEstado);
  estados.Open();
  return !estados.IsEmpty();
}

}  // namespace

void TDtmLorvane::AbrirPlantaEmpleado(double pFlCodEmpl) {
  base::SClientDataSet& planta = *QryAcplant1;
  // Closed first because the command text is replaced. The shared column text ends in AND, so a
  // condition must follow it.
  planta.Close();
  // The customer edition also offers the slots the employee fills in for their holder.
  planta.SetCommandText(std::string(kColumnasPlanta) +
                        (gStDigifQTN == "S" ? "(COD_EMPL = :PCODEMPL OR COD_RTEM = :PCODEMPL)"
                                            : "COD_EMPL = :PCODEMPL") +
                        " ORDER BY RMT_PLAN DESC");
  planta.ParamByName("PCODEMPR").SetAsSmallInt(CodigoEmpresa());
  planta.ParamByName("PCODEMPL").SetAsFloat(pFlCodEmpl);
  planta.Open();
}

void TDtmLorvane::AsignarIdPlanta(double pFlCodEmpl) {
  base::SClientDataSet& contrato = *QryNmContr;
  base::SClientDataSet& planta = *QryAcplant1;
  AbrirPlantaEmpleado(pFlCodEmpl);
  if (planta.IsEmpty()) {
    throw rtl::Exception("El Empleado '" + rtl::FloatToStr(pFlCodEmpl) +
                         "' no se encuentra creado en la Planta. ");
  }
  // The caller may pass an employee other than the contract's own; the slot number is then copied
  // without its state.
  const bool esElEmpleado = pFlCodEmpl == contrato.FieldByName("cod_empl").AsFloat();
  // The slot goes on the contract; its state only when the employee holds it himself.
  auto asignar = [&](base::SClientDataSet& origen, bool pBoEstado) {
    contrato.FieldByName("RMT_PLAN").SetAsInteger(origen.FieldByName("RMT_PLAN").AsInteger());
    if (pBoEstado) {
      contrato.FieldByName("cod_esca").SetAsString(origen.FieldByName("COD_ESCA").AsString());
    }
  };

  if (gStDigifQTN == "S") {
    // In this edition two slots are already too many: the contract stays untouched and gBoIdPlan
    // records that a choice is pending.
    if (planta.RecordCount() > 1) {
      ui::ShowMessage(
          "El Empleado tiene mas de un registro en planta, DEBE seleccionar un Id de Planta para "
          "este contrato.");
      gBoIdPlan = true;
      return;
    }
    planta.First();
    // Ownership is tested on the slot and not on the parameter, because this edition's query also
    // returns slots that match only by COD_RTEM.
    asignar(planta,
            planta.FieldByName("COD_EMPL").AsFloat() == contrato.FieldByName("cod_empl").AsFloat());
    return;
  }

  if (planta.RecordCount() > 2) {
    ui::ShowMessage(
        "El Empleado tiene más de un registro en planta, DEBE seleccionar un Id de Planta para "
        "este contrato.");
    gBoIdPlan = true;
    return;
  }
  base::SClientDataSet& reemplazos = *QryAcplant1Reem;
  reemplazos.Close();
  reemplazos.ParamByName("PCODEMPR").SetAsSmallInt(CodigoEmpresa());
  reemplazos.ParamByName("PCODEMPL").SetAsFloat(pFlCodEmpl);
  reemplazos.Open();
  if (reemplazos.RecordCount() > 1) {
    ui::ShowMessage(
        "El Empleado tiene más de un registro en planta como Reemplazo, DEBE seleccionar un Id de "
        "Planta para este contrato.");
    gBoIdPlan = true;
  }
  bool detenido = false;
  // The search runs from the highest slot number down and leaves the cursor on the first slot with
  // a known state, which asignar then reads. With slots 12 and 9 and only the state of 9 known, it
  // stops on 9.
  for (planta.First(); !planta.Eof(); planta.Next()) {
    if (EstadoConocido(*this, planta.FieldByName("COD_ESCA").AsString())) {
      detenido = true;
      break;
    }
  }
  // A replacement slot is used only when none of the employee's own slots has a known state.
  if (!detenido && !reemplazos.IsEmpty()) {
    reemplazos.First();
    asignar(reemplazos, esElEmpleado);
    return;
  }
  // With no known state and no replacement, the last row is taken, which is the lowest slot number
  // because the order is descending.
  if (!detenido) planta.Last();
  asignar(planta, esElEmpleado);
}

void TDtmLorvane::CambiarCentrodePago() {
  base::SClientDataSet& contrato = *QryNmContr;
  data::TField& cargo = contrato.FieldByName("cod_carg");
  const bool nuevo = contrato.State() == data::DataSetState::Insert;
  const std::string actual = cargo.AsString();
  // A new record has no earlier position to compare, so a non-blank one counts as a change. In an
  // existing record both sides are trimmed, so "A01 " against "A01" is no change.
  const bool cambio = nuevo ? !rtl::Trim(actual).empty()
                            : rtl::Trim(rtl::VarToStr(cargo.OldValue())) != rtl::Trim(actual);
  if (!cambio) return;
  base::SClientDataSet& centros = *CdsNmDcent;
  centros.Close();
  centros.ParamByName("PSMCOD_EMPR").SetAsSmallInt(contrato.FieldByName("cod_empr").AsInteger());
  centros.ParamByName("PSTCOD_CARG").SetAsString(actual);
  centros.Open();
  if (centros.IsEmpty()) return;
  data::TField& centro = centros.FieldByName("COD_CENP");
  data::TField& centroContrato = contrato.FieldByName("cod_cenp");
  // A position without a centre leaves the contract's centre as it was.
  if (centro.IsNull()) return;
  // The null test comes first, so a missing centre is filled in without being compared as a
  // number.
  if (centroContrato.IsNull() || centro.AsInteger() != centroContrato.AsInteger()) {
    centroContrato.SetAsInteger(centro.AsInteger());
  }
}

void TDtmLorvane::ValidarCargoRelacionado() {
  const std::string codigo = rtl::Trim(QryNmContr->FieldByName("COD_CARE").AsString());
  // The related position is optional: blank passes without a query.
  if (codigo.empty()) return;
  DtmGnLibre->ReConsultar(*QryNmCarel, {rtl::Variant(CodigoEmpresa()), rtl::Variant(codigo)});
  // Only "N" marks a position as inactive; a blank CAR_ACTI is accepted.
  if (!QryNmCarel->IsEmpty() && QryNmCarel->FieldByName("CAR_ACTI").AsString() != "N") return;
  auto* paginas = ControlPantalla<ui::TPageControl>("PageControl1");
  auto* condiciones = ControlPantalla<ui::TTabSheet>("TbSCondiciones");
  // The page is brought forward before the focus is tried, since a field on a hidden page cannot
  // take it. Missing controls are skipped and the exception below is still thrown.
  if (paginas != nullptr && condiciones != nullptr) paginas->SetActivePage(condiciones);
  if (auto* edicion = ControlPantalla<ui::TControl>("DBEdtCodCare")) {
    if (edicion->Enabled() && edicion->CanFocus()) edicion->SetFocus();
  }
  throw rtl::Exception("El Cargo relacionado \"" + codigo +
                       "\" no es válido o no se encuentra activo.\r\nValide por favor.");
}
