// The customer edition's rule on further contracts: an employee may take another contract while
// the others are interrupted by unpaid leave, and the date checked must fall inside that leave.
#include <string>

#include "DLorvane.h"
#include "base/form/formamaestro.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"

namespace {

// The screen's ad-hoc dataset; the data module's own when there is no screen.
base::SClientDataSet& DatasetTemporal(TDtmLorvane& pDtm) {
  // A missing screen, a form of another type and a form without CdsTemporal all end in the
  // fallback below.
  if (auto* forma = dynamic_cast<base::TfrmFormaMaestro*>(FormaPantalla())) {
    if (forma->CdsTemporal) return *forma->CdsTemporal;
  }
  return *pDtm.QryTemporal;
}

// Null becomes 0, which sorts before real dates: a missing start leaves a range open at the
// beginning, while a missing end makes it hold no real date.
rtl::TDateTime Fecha(data::TField& pField) {
  return pField.IsNull() ? rtl::TDateTime(0) : pField.AsDateTime();
}

}  // namespace

// Works in stages: decide whether the rule applies, test the contract's own absences, then test
// pFecLinc against the employee's other active contracts. pValIngr selects the entry check, which
// also stores the leave found in gDtFecInDes and gDtFecInHas and asks the user to confirm. A
// failed test leaves by exception.
void TDtmLorvane::ValidarLicenciaNoRemuQtn(rtl::TDateTime pFecLinc, bool pValIngr) {
  base::SClientDataSet& contrato = *QryNmContr;
  const int empresa = CodigoEmpresa();
  const double empleado = contrato.FieldByName("cod_empl").AsFloat();
  const std::string textoEmpleado = contrato.FieldByName("cod_empl").AsString();
  const std::string textoContrato = contrato.FieldByName("nro_cont").AsString();
  const std::string numero = rtl::Trim(textoContrato);
  const bool insertando = contrato.State() == data::DataSetState::Insert;
  const bool editando = contrato.State() == data::DataSetState::Edit;

  // The company and the employee, the parameters of every query here.
  auto porEmpleado = [&](base::SClientDataSet& pDataSet) {
    pDataSet.ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    pDataSet.ParamByName("PCODEMPL").SetAsFloat(empleado);
  };
  base::SClientDataSet& temporal = DatasetTemporal(*this);
  temporal.Close();
  temporal.SetCommandText(
      "SELECT COUNT(*) AS CANTIDAD FROM NM_CONTR WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = "
      ":PCODEMPL AND IND_ACTI = 'A'");
  porEmpleado(temporal);
  temporal.Open();
  const int activos = temporal.FieldByName("CANTIDAD").AsInteger();
  // While inserting, the new contract is not yet among the stored rows, so one active contract is
  // already another one. While editing, the contract's own row can be part of the count, so two
  // are needed.
  const bool aplica =
      (insertando && activos >= 1) ||
      (editando && activos >= 2 && contrato.FieldByName("tip_cont").AsString() != "I");
  // Leaves the stored leave dates untouched and skips VerificaContrIndefinido as well. Past this
  // point the dataset is either inserting or editing.
  if (!aplica) return;

  // The contract's own absences of the interrupting group must hold its novelty date.
  if (!numero.empty()) {
    temporal.Close();
    temporal.SetCommandText(
        "SELECT COUNT(*) AS CANTIDAD FROM NM_AUSEN WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = "
        ":PCODEMPL AND NRO_CONT = :PNROCONT");
    porEmpleado(temporal);
    temporal.ParamByName("PNROCONT").SetAsString(numero);
    temporal.Open();
    // This count takes in absences of every kind; QryNmAusen then narrows them by COM_EXRE. If
    // none remain, the date is not tested.
    if (temporal.FieldByName("CANTIDAD").AsInteger() > 0) {
      QryNmEparc2->Close();
      QryNmEparc2->ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
      QryNmEparc2->Open();
      base::SClientDataSet& ausencias = *QryNmAusen;
      ausencias.Close();
      ausencias.ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
      ausencias.ParamByName("P_COD_EMPL").SetAsFloat(empleado);
      ausencias.ParamByName("P_NRO_CONT").SetAsString(numero);
      ausencias.ParamByName("P_COD_PROT").SetValue(QryNmEparc2->FieldByName("COM_EXRE").Value());
      ausencias.Open();
      const rtl::TDateTime novedad = Fecha(contrato.FieldByName("fec_deja"));
      bool dentro = false;
      for (ausencias.First(); !ausencias.Eof(); ausencias.Next()) {
        // Both ends are included: for an absence from 1 to 30 June, 1 and 30 June pass and 1 July
        // does not. One matching absence is enough.
        if (Fecha(ausencias.FieldByName("FEC_DESD")) <= novedad &&
            novedad <= Fecha(ausencias.FieldByName("FEC_HAST"))) {
          dentro = true;
          break;
        }
      }
      if (!ausencias.IsEmpty() && !dentro) {
        // The message quotes a single range, that of the last absence in the dataset's order.
        ausencias.Last();
        throw rtl::Exception("El Empleado " + textoEmpleado + " con número de contrato " +
                             textoContrato + " no se encuentra dentro del rango de ausentismos: " +
                             " fecha desde" + ausencias.FieldByName("FEC_DESD").AsString() +
                             " fecha hasta " + ausencias.FieldByName("FEC_HAST").AsString());
      }
    }
  }

  base::SClientDataSet& otros = *QryContrTemp;
  otros.Close();
  // An edited contract must be left out by its number, or it would count as another contract of
  // its own employee.
  if (insertando) {
    otros.SetCommandText(
        " SELECT COD_NIV1,NRO_CONT     FROM BI_HVINC  WHERE COD_EMPR = :PCODEMPR     AND COD_EMPL "
        "=:PCODEMPL    AND IND_ACTI = 'A'      ");
  } else {
    otros.SetCommandText(
        " SELECT COD_NIV1,NRO_CONT     FROM BI_HVINC  WHERE COD_EMPR = :PCODEMPR     AND COD_EMPL "
        "  =:PCODEMPL    AND NRO_CONT  <>:PNROCONT    AND IND_ACTI = 'A'      ");
    otros.ParamByName("PNROCONT").SetAsString(numero);
  }
  // Runs after SetCommandText because the parameters belong to the statement just set.
  porEmpleado(otros);
  otros.Open();

  if (!otros.IsEmpty()) {
    // Only this first row is used below: its COD_NIV1 names the section in the messages and its
    // NRO_CONT selects the leave in the edit check.
    otros.First();
    auto leerDias = [&] {
      qryDiasNConc->Close();
      porEmpleado(*qryDiasNConc);
      qryDiasNConc->ParamByName("PFECINGR").SetAsDateTime(pFecLinc);
      qryDiasNConc->Open();
      qryDiasNConc->First();
    };
    if (pValIngr) {
      base::SClientDataSet& sinAusencia = *QryNmContNoAusen;
      sinAusencia.Close();
      porEmpleado(sinAusencia);
      sinAusencia.ParamByName("PFECINGR").SetAsDateTime(pFecLinc);
      sinAusencia.Open();
      // A single contract without an interrupting absence passes here; the test on the stored
      // dates further down decides that case.
      if (sinAusencia.RecordCount() > 1) {
        throw rtl::Exception("El Empleado " + textoEmpleado + " Tiene " +
                             rtl::IntToStr(sinAusencia.RecordCount()) +
                             " Contrato(s) Activo(s) Sin Ausentismos que Interrumpa Contrato ");
      }
      leerDias();
      if (qryDiasNConc->IsEmpty()) {
        // The dates outlive the call, so values from an earlier check would otherwise get past the
        // test for 0 below.
        gDtFecInDes = 0;
        gDtFecInHas = 0;
      } else {
        gDtFecInDes = Fecha(qryDiasNConc->FieldByName("FEC_DESD"));
        gDtFecInHas = Fecha(qryDiasNConc->FieldByName("FEC_HAST"));
      }
    }
    QryGninfsc->Close();
    QryGninfsc->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QryGninfsc->ParamByName("CODNIV1").SetValue(otros.FieldByName("COD_NIV1").Value());
    QryGninfsc->Open();
    const std::string seccional =
        QryGninfsc->IsEmpty() ? std::string() : QryGninfsc->FieldByName("NOM_SECC").AsString();

    if (pValIngr) {
      if (gDtFecInDes == 0 && gDtFecInHas == 0) {
        throw rtl::Exception("El Empleado " + textoEmpleado +
                             " Tiene Contrato(s) Activo(s) Sin Ausentismos que Interrumpa "
                             "Contrato en La seccional " +
                             seccional);
      }
      std::string pregunta = "El Empleado  " + textoEmpleado + " posee Contrato(s) activo(s)";
      // The range is shown only when the leave began before pFecLinc: with leave from 1 June, an
      // entry on 10 June shows it and one on 1 June does not.
      if (gDtFecInDes < pFecLinc) {
        pregunta += " Con Ausentismos que Interrumpen contrato, desde " +
                    rtl::DateToStr(gDtFecInDes) + " hasta " + rtl::DateToStr(gDtFecInHas);
      }
      if (ui::MessageDlg(pregunta + "\r\n" + "¿Desea continuar? ", ui::TMsgDlgType::mtConfirmation,
                         {ui::mbOK, ui::mbCancel}) == ui::mrCancel) {
        // Ends the operation by exception, so VerificaContrIndefinido is not reached after a
        // Cancel.
        rtl::Abort();
      }
    } else if (editando && gStDigifQTN == "S") {
      leerDias();
      // Only when no leave is found for pFecLinc is the other contract's leave read, to test the
      // date against it and quote its range.
      if (qryDiasNConc->IsEmpty()) {
        base::SClientDataSet& ultima = *QryFecLinc;
        ultima.Close();
        porEmpleado(ultima);
        ultima.ParamByName("PNROCONT").SetAsString(otros.FieldByName("NRO_CONT").AsString());
        ultima.Open();
        ultima.First();
        data::TField& desde = ultima.FieldByName("fec_desd");
        data::TField& hasta = ultima.FieldByName("fec_hast");
        // The first and last day of the leave are accepted. A null end reads as 0 and so rejects a
        // real date.
        if (Fecha(desde) > pFecLinc || Fecha(hasta) < pFecLinc) {
          throw rtl::Exception(
              "El Empleado " + textoEmpleado + " Tiene Contrato(s) Activo(s) en La seccional " +
              seccional + ", Con Ausentismos que Interrumpen contrato, desde " + desde.AsString() +
              " hasta " + hasta.AsString() +
              ", Y la Fecha de inicio y/o vencimiento no está dentro de las fechas del "
              "Ausentismo.");
        }
      }
    }
  }

  // Reached in the entry check even when the employee has no other active contract in BI_HVINC.
  if (pValIngr) VerificaContrIndefinido();
}
