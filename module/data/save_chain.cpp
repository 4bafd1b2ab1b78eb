// The rules a contract passes before it is saved, in their order. Each may stop the save by
// raising, by stopping silently after the user declined, or by asking; the row then stays in edit
// or insert state with what the earlier rules set. The last values go to the post-save work.
#include <string>

#include "DLorvane.h"
#include "base/form/formamaestro.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace {

const char* const kTitulo = "Definición de Contratos";

// Null and blanks count as empty, but a stored zero does not, so an amount of 0 passes the rules
// that ask for a value.
bool Vacio(const data::TField& pField) {
  return pField.IsNull() || rtl::Trim(pField.AsString()).empty();
}

// A null date becomes 0, so it sorts before ordinary dates and two null dates compare as equal.
// Several rules below rest on this.
rtl::TDateTime Fecha(const data::TField& pField) {
  return pField.IsNull() ? rtl::TDateTime(0) : pField.AsDateTime();
}

bool Preguntar(const std::string& pStTexto) {
  // Closing the dialog counts as No, because the result is compared with Yes alone.
  return ui::MessageDlg(pStTexto, ui::TMsgDlgType::mtConfirmation, {ui::mbYes, ui::mbNo}) ==
         ui::mrYes;
}

// The information dialog of a contract type that needs an expiry date: Ignore goes on.
void PedirVencimiento(const std::string& pStTipo) {
  if (ui::MessageDlg(
          "Contrato " + pStTipo + " Requiere Fecha de vencimiento.\rQue Acción Desea Tomar?",
          ui::TMsgDlgType::mtInformation, {ui::mbCancel, ui::mbIgnore}) != ui::mrIgnore) {
    // Abort raises the silent exception, which ends the save without a second message. Closing the
    // dialog has the same effect as Cancel.
    rtl::Abort();
  }
}

void MostrarPagina(const char* pStControl, const char* pStPagina) {
  auto* paginas = ControlPantalla<ui::TPageControl>(pStControl);
  auto* pagina = ControlPantalla<ui::TTabSheet>(pStPagina);
  // Both the page control and the sheet must exist; otherwise the page in view stays.
  if (paginas != nullptr && pagina != nullptr) paginas->SetActivePage(pagina);
}

void Enfocar(const char* pStControl) {
  if (auto* control = ControlPantalla<ui::TControl>(pStControl)) {
    // Focusing a hidden or disabled control raises an error, so CanFocus is asked first.
    if (control->CanFocus()) control->SetFocus();
  }
}

bool RegistroVisible() {
  auto* forma = dynamic_cast<base::TfrmFormaMaestro*>(FormaPantalla());
  // The answer is false when there is no screen, when the screen is of another form class, or when
  // it has no scroll box.
  return forma != nullptr && forma->ScBFrm != nullptr && forma->ScBFrm->Visible();
}

rtl::TDateTime FechaNovedadPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  // With no screen the date is 0, which the novelty-date rule treats as missing.
  return pantalla ? pantalla->DtFecNove() : 0;
}

// The suite's message dialog; the platform's custom dialog when there is no screen to ask it.
int PreguntarConBotones(const std::string& pStTexto, ui::TMsgDlgType pTipo,
                        const std::vector<std::string>& pBotones) {
  if (IPantallaContrato* pantalla = ServiciosPantalla()) {
    // The screen's interface takes UTF-16, so the text and the captions are converted, and the
    // captions keep their order. The fallback dialog takes the strings as they are.
    std::vector<std::u16string> botones;
    for (const auto& b : pBotones) botones.push_back(rtl::Utf8ToUtf16(b));
    return pantalla->ZMessageDlg(rtl::Utf8ToUtf16(pStTexto), pTipo, botones);
  }
  return ui::CustomMessageDlg(pStTexto, pTipo, pBotones);
}

}  // namespace

// The rules work on one row in sequence, so a value set by one is what the next ones read: step 5
// can fill the cost centre before step 8 requires it, and step 11 can inactivate the contract
// before step 21 asks for a slot. Moving a rule can therefore change the outcome of others.
void TDtmLorvane::QryNmContrBeforePost(data::TDataSet& DataSet) {
  base::SClientDataSet& contrato = *QryNmContr;
  auto campo = [&](const char* pStNombre) -> data::TField& {
    return contrato.FieldByName(pStNombre);
  };
  auto texto = [&](const char* pStNombre) { return rtl::Trim(campo(pStNombre).AsString()); };
  const int empresa = CodigoEmpresa();
  const bool nuevo = DataSet.State() == data::DataSetState::Insert;
  // What an earlier edit left behind does not belong to a new row.
  const std::string movimientoAnterior = nuevo ? std::string() : rtl::Trim(lStCodMDejanterior);
  const std::string retencionAnterior = nuevo ? std::string() : rtl::Trim(gStTipReteAnt);
  // The value -1 means that no earlier group is known, and it switches off the group comparison in
  // step 9.
  const int32_t grupoAnterior = nuevo ? -1 : pInCodGrpo;
  // This is a reference to the values kept for the contract before the edit; the change tests
  // below compare the row against it.
  const TContrato& anterior = RegistroContrato;

  // 1. Audit stamp.
  AsignarAuditoria(DataSet);

  // 2. A user may not change his own contract where the company forbids it.
  if (gBoPerMous && campo("cod_empl").AsFloat() == gDbCodEmplUsua) {
    throw rtl::Exception("Usuario no tiene permiso para realizar este movimiento");
  }

  bool manejaPlanta = false;
  if (gStManejaPlanta == "S") {
    // The parameter row is read again when it is closed, empty or belongs to another company, so a
    // change of company cannot leave the old setting in force.
    if (!QryNmParam->Active() || QryNmParam->IsEmpty() ||
        QryNmParam->FieldByName("COD_EMPR").AsInteger() != empresa) {
      QryNmParam->Close();
      QryNmParam->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
      QryNmParam->Open();
    }
    // A company without a parameter row counts as managing its staff plant; an explicit N is
    // needed to turn that off.
    manejaPlanta = QryNmParam->IsEmpty() || QryNmParam->FieldByName("TIP_PLAN").AsString() != "N";
  }
  // Contract subtype U stays outside the staff plant: it skips steps 3 to 5 and the slot
  // requirement of step 21.
  const bool conPlanta = texto("TIP_CNFJ") != "U";

  if (conPlanta && !campo("cod_empl").IsNull()) {
    const double empleado = campo("cod_empl").AsFloat();
    // 3. Staff-plant slot and the unpaid-leave rule.
    if (manejaPlanta) {
      // The flag is cleared whether or not something changed, so the result of an earlier save
      // does not carry over.
      gBoIdPlan = false;
      const bool cambio =
          nuevo ||
          (texto("ind_acti") != rtl::Trim(anterior.ind_acti) && texto("ind_acti") == "A") ||
          texto("cod_carg") != rtl::Trim(anterior.cod_carg) ||
          campo("RMT_PLAN").AsInteger() != anterior.rmt_plan ||
          campo("cod_ccos").AsInteger() != anterior.cod_ccos;
      if (cambio) {
        // A slot is assigned only to an active contract, whereas the leave rule below also runs
        // for an inactive one.
        if (texto("ind_acti") == "A") AsignarIdPlanta(empleado);
        if (gStValLicNoRemu == "S" && gStDigifQTN == "S") {
          ValidarLicenciaNoRemuQtn(Fecha(campo("fec_ingr")), nuevo);
        }
      }
    }

    // 4. A warning on the employee's other active contracts (the stored row counts too).
    if (gStValLicNoRemu == "N") {
      QryTemporal->Close();
      QryTemporal->SetCommandText(
          "SELECT COUNT(*) AS CANTIDAD FROM NM_CONTR WHERE COD_EMPR = :PCODEMPR AND COD_EMPL = "
          ":PCODEMPL AND IND_ACTI = 'A'");
      QryTemporal->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
      QryTemporal->ParamByName("PCODEMPL").SetAsFloat(empleado);
      QryTemporal->Open();
      const int activos = QryTemporal->FieldByName("CANTIDAD").AsInteger();
      // A count of 0 skips the question altogether.
      if (activos > 0 &&
          PreguntarConBotones("El Empleado posee " + rtl::IntToStr(activos) +
                                  " Contrato(s) activo(s)\r\n¿Desea continuar? ",
                              ui::TMsgDlgType::mtWarning, {"Aceptar", "Cancelar"}) == 1) {
        rtl::Abort();
      }
    }

    // 5. A new row takes its slot's position, cost centre, node and state.
    if (manejaPlanta && nuevo) {
      base::SClientDataSet& planta = *QryAcplant1;
      // The employee's slots must be loaded before the row is read; an employee without a slot
      // cannot get a new contract here.
      AbrirPlantaEmpleado(empleado);
      if (planta.IsEmpty()) throw rtl::Exception("Identificación No Existe En Planta!!!");
      planta.First();
      // A single slot is taken as it is. With several, the one already chosen in RMT_PLAN wins if
      // it belongs to the employee; if Locate does not find it, the first slot is used.
      if (planta.RecordCount() > 1 && !campo("RMT_PLAN").IsNull() &&
          !planta.Locate("RMT_PLAN", campo("RMT_PLAN").Value(), {})) {
        planta.First();
      }
      campo("cod_carg").SetAsString(planta.FieldByName("COD_CARG").AsString());
      campo("cod_ccos").SetValue(planta.FieldByName("COD_CCOS").Value());
      // The slot's tree and node are taken only if that tree is active. Otherwise the
      // classification already in the row stays and is judged in step 17.
      if (ValidarArbolActivo(planta.FieldByName("COD_ARBO").Value())) {
        campo("cod_arbo").SetValue(planta.FieldByName("COD_ARBO").Value());
        campo("rmt_nive").SetValue(planta.FieldByName("RMT_NIVE").Value());
        try {
          if (IPantallaContrato* pantalla = ServiciosPantalla()) pantalla->LocalizaNodoAct();
        } catch (const std::exception&) {
          // A node that the screen cannot locate is removed from the row, and step 17 then refuses
          // the save for lack of a classification instead of storing that node.
          campo("rmt_nive").Clear();
        }
      }
      campo("RMT_PLAN").SetValue(planta.FieldByName("RMT_PLAN").Value());
      if (rtl::VarToStr(VerDigiFlags("Z0000017")) == "S") {
        campo("cod_esca").SetAsString(planta.FieldByName("TIP_VINC").AsString());
      }
    }
  }

  // 6. Contract number.
  if (texto("nro_cont").empty()) {
    // The focus moves before the exception, since nothing after the throw would run.
    campo("nro_cont").FocusControl();
    throw rtl::Exception("El Número de Contrato No es válido.");
  }
  // 7. Disability percentage.
  if (!campo("POR_RUAF").IsNull() &&
      (campo("POR_RUAF").AsFloat() < 0 || campo("POR_RUAF").AsFloat() > 100)) {
    // The limits themselves are valid: 0 and 100 pass, 100.5 is refused, and a null percentage is
    // not checked.
    throw rtl::Exception("El Porcentaje de Invalidez no es un Valor Correcto");
  }
  // 8. Cost centre.
  if (campo("cod_ccos").IsNull()) {
    // On a new row the cost centre may have come from the slot in step 5, so this test has to
    // follow it.
    throw rtl::Exception("No Existe Centro de Costo En Esta Transacción!!!");
  }

  // 9. Novelty date.
  if (campo("fec_deja").IsNull() || DataSet.State() == data::DataSetState::Edit) {
    const char* const sinNovedad = "No existe Fecha de Novedad de Transacción!!!";
    // A changed group with no novelty date is refused at once, without offering today's date.
    if (grupoAnterior != -1 && grupoAnterior != campo("cod_gpro").AsInteger() &&
        campo("fec_deja").IsNull()) {
      throw rtl::Exception(sinNovedad);
    }
    // The question appears when the date is still the earlier one and has not been asked about
    // yet. Once gBoCamFecNov is set, a later save takes the other branch, which just requires the
    // screen to hold a date above 0.
    if (Fecha(campo("fec_deja")) == anterior.fec_deja && !gBoCamFecNov) {
      if (Preguntar("Desea Cambiar la Fecha de Novedad por la Fecha Actual?")) {
        campo("fec_deja").SetAsDateTime(rtl::Date());
        gBoCamFecNov = true;
      } else {
        if (!RegistroVisible()) {
          if (auto* forma = dynamic_cast<base::TfrmFormaMaestro*>(FormaPantalla())) {
            forma->SpeedButton1Click(nullptr);
          }
        }
        MostrarPagina("PageControl1", "TbSFechas");
        Enfocar("DBEfec_deja");
        // The flag is set before the possible exception, so the next attempt does not repeat the
        // question. After a No, the save continues if the screen already holds a date.
        gBoCamFecNov = true;
        if (!(FechaNovedadPantalla() > 0)) throw rtl::Exception(sinNovedad);
      }
    } else if (!(FechaNovedadPantalla() > 0)) {
      throw rtl::Exception(sinNovedad);
    }
  }

  // 10. Distribution date.
  if (gBoDistri && gBoHisdistr && campo("FEC_NOVE").IsNull()) {
    throw rtl::Exception("No existe Fecha de Novedad en Distribución!!!");
  }

  // 11. A retirement motive offers to inactivate the contract.
  if (texto("cod_mdej") != movimientoAnterior && texto("ind_acti") != "I") {
    QryNmMdeja->Close();
    QryNmMdeja->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    QryNmMdeja->ParamByName("PST_COD_MDEJ").SetAsString(texto("cod_mdej"));
    QryNmMdeja->Open();
    // Only a motive of type R leads to the question. Answering No keeps the state, and the save
    // goes on.
    if (!QryNmMdeja->IsEmpty() && QryNmMdeja->FieldByName("TIP_MDEJ").AsString() == "R" &&
        Preguntar("Contrato Tiene Un Motivo de Retiro / Movimiento. Desea Inactivarlo ?")) {
      // From here on the contract counts as inactive, so step 21 no longer demands a slot and the
      // retirement checks for state R do not apply.
      campo("ind_acti").SetAsString("I");
    }
  }

  // 12. Contract type and expiry; what the post-save work reads.
  const std::string subtipo = campo("TIP_CNFJ").AsString();
  const char primero = subtipo.empty() ? ' ' : subtipo[0];
  // Subtypes that begin with G or X are made open-ended before the expiry tests, so they are not
  // asked for an expiry date.
  if (primero == 'G' || primero == 'X') campo("tip_cont").SetAsString("I");
  if (texto("tip_cont") == "F" && campo("fec_venc").IsNull()) {
    // With this setting at S, a fixed-term contract cannot be saved without its expiry date; with
    // other values the user may choose Ignore.
    if (gStValLicNoRemu == "S")
      throw rtl::Exception("Contrato Fijo Requiere Fecha de vencimiento.");
    PedirVencimiento("Fijo");
  }
  if (texto("tip_cont") == "S" && campo("fec_venc").IsNull()) PedirVencimiento("Sena");
  // These globals carry the contract's identity beyond this handler. For a new row, step 27 writes
  // the number again once it has been trimmed.
  gStNroCont = campo("nro_cont").AsString();
  gExCodEmpl = campo("cod_empl").AsFloat();
  // A missing entry date is passed on as Null, so it stays distinguishable from a date of 0.
  gDtFecIngr = campo("fec_ingr").IsNull()
                   ? rtl::Variant::Null()
                   : rtl::Variant::FromDateTime(campo("fec_ingr").AsDateTime());
  gBoInsercion = nuevo;

  // 13. A debarment in force on the entry date.
  auto leerEmpleado = [&] {
    // The employee is read again at each use, so the debarment and protection checks judge current
    // data and not a row left open by the screen.
    QryBiEmple->Close();
    QryBiEmple->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    QryBiEmple->ParamByName("PFL_COD_EMPL").SetAsFloat(campo("cod_empl").AsFloat());
    QryBiEmple->Open();
  };
  if (gBoInsercion) {
    leerEmpleado();
    // Both ends of the debarment count: for 1 to 10 March, an entry on 10 March falls inside and
    // one on 11 March does not.
    const rtl::TDateTime ingreso = Fecha(campo("fec_ingr"));
    if (!QryBiEmple->IsEmpty() && QryBiEmple->FieldByName("IND_REST").AsString() == "S" &&
        Fecha(QryBiEmple->FieldByName("FEC_DESR")) <= ingreso &&
        ingreso <= Fecha(QryBiEmple->FieldByName("FEC_HASR")) &&
        ui::Application()->MessageBox(
            "La Persona que Desea Ingresar, posee un registro de Inhabilidad o Incompatibilidad "
            "Vigente a la Fecha de Ingreso. ",
            kTitulo, ui::kMbYesNo | ui::kMbIconQuestion) == ui::kIdYes) {
      rtl::Abort();
    }
  }

  // 14. Lecturer contract.
  if (texto("tip_cont") == "C" && campo("fec_venc").IsNull()) PedirVencimiento("Catedrático");

  // 15. Basic salary.
  if (Vacio(campo("sue_basi"))) {
    if (Preguntar("El Campo Sueldo Básico no tiene valor, Desea Continuar?")) {
      // Accepting the empty salary stores 0, so the row is saved with a number and not a null.
      campo("sue_basi").SetAsFloat(0);
    } else {
      // The outer page is shown first, then the inner one, and the focus comes last, because an
      // edit on a hidden page cannot receive it.
      MostrarPagina("PageControl1", "TbSCondiciones");
      MostrarPagina("PgCConceptos", "TbSSueldos");
      if (RegistroVisible()) Enfocar("DBEdtSueBasi");
      rtl::Abort();
    }
  }

  // 16. Empty amounts.
  for (const char* importe :
       {"sue_ante", "con_fij1", "ant_fij1", "con_fij2", "ant_fij2", "con_fij3", "ant_fij3"}) {
    // Only null or blank amounts become 0; entered values stay. The basic salary is not in this
    // list because step 15 asks about it.
    if (Vacio(campo(importe))) campo(importe).SetAsFloat(0);
  }

  // 17. Classification.
  if (campo("cod_arbo").IsNull() || campo("rmt_nive").IsNull()) {
    MostrarPagina("PageControl1", "TbSNiveles");
    throw rtl::Exception("Debe seleccionar una Clasificación Válida.");
  }
  // The node is identified by company, tree, tree identifier and node number together, so all four
  // are bound.
  QryGnAnive->Close();
  QryGnAnive->ParamByName("PSM_COD_EMPR").SetAsSmallInt(campo("cod_empr").AsInteger());
  QryGnAnive->ParamByName("PSM_COD_ARBO").SetAsSmallInt(campo("cod_arbo").AsInteger());
  QryGnAnive->ParamByName("PST_IDE_ARBO").SetAsString(campo("ide_arbo").AsString());
  QryGnAnive->ParamByName("PIN_RMT_ANIV").SetAsInteger(campo("rmt_nive").AsInteger());
  QryGnAnive->Open();
  // S in EST_ACTI marks the node as inactive here, contrary to what the field's name suggests. A
  // node without a row passes.
  if (!QryGnAnive->IsEmpty() && QryGnAnive->FieldByName("EST_ACTI").AsString() == "S") {
    throw rtl::Exception(
        "El nivel de la clasificación seleccionado se encuentra inactivo, verifique...");
  }

  // 18. Case number.
  if (nuevo) campo("CAS_CONT").SetAsInteger(0);

  // 19. Contract date against novelty date.
  if (Fecha(campo("fec_cont")) > Fecha(campo("fec_deja"))) {
    // Equal dates pass. A null contract date counts as 0 and passes too, while a contract date
    // with a null novelty date is refused.
    throw rtl::Exception("Fecha Novedad es inconsistente con Fecha Contrato!!!!");
  }

  // 20. The retention type is fixed for the year once distributions start.
  if (texto("TIP_CNFJ") != "X" && !retencionAnterior.empty() &&
      texto("tip_rete") != retencionAnterior) {
    // The date comes from the server, so a wrong clock on the workstation does not affect the
    // rule. New rows do not get this far, because their earlier retention type is empty.
    const rtl::TDateTime servidor =
        QryNmContr->Connection()->AppServer().BuscarFechaServidor().AsDateTime();
    QryTemporal->Close();
    QryTemporal->SetCommandText(
        " SELECT DISTINCT 1 FROM NM_DISRF  WHERE COD_EMPR = :PSM_COD_EMPR    AND COD_EMPL = "
        ":P_COD_EMPL    AND NRO_CONT = :P_NRO_CONT    AND FEC_INIC >= :P_FEC_INIC ");
    QryTemporal->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    QryTemporal->ParamByName("P_COD_EMPL").SetAsFloat(campo("cod_empl").AsFloat());
    QryTemporal->ParamByName("P_NRO_CONT").SetAsString(campo("nro_cont").AsString());
    QryTemporal->ParamByName("P_FEC_INIC").SetAsDateTime(servidor);
    QryTemporal->Open();
    if (!QryTemporal->IsEmpty()) {
      // The message takes its wording from the label, since AfterScroll captions it as retention
      // or regime according to the subtype. Without the label that part stays empty.
      auto* etiqueta = ControlPantalla<ui::TLabel>("LblTipRete");
      throw rtl::Exception("No es posible cambiar el " +
                           (etiqueta ? etiqueta->Caption() : std::string()) + " para el año " +
                           rtl::IntToStr(DtmGnLibre->Year(servidor)) + ".");
    }
  }

  // 21. Slot required.
  if (conPlanta && manejaPlanta && texto("ind_acti") == "A" && campo("RMT_PLAN").IsNull()) {
    throw rtl::Exception("Debe Selecionar un Id de Planta para el Empleado");
  }

  // 22. Cost-centre bosses. Their moves reach the server at once and stay if a later rule stops.
  QryManejaJefeCCosto->Close();
  QryManejaJefeCCosto->ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
  QryManejaJefeCCosto->Open();
  // A company with no row in this query skips the whole handling of bosses.
  if (!QryManejaJefeCCosto->IsEmpty()) {
    if (nuevo) ManejaJefeCentroCosto(1);
    // An earlier cost centre of 0 means there is none to leave, so no move is made. The résumé
    // entry is written only when the move reports success.
    if (campo("cod_ccos").AsInteger() != anterior.cod_ccos && anterior.cod_ccos != 0 &&
        ManejaJefeCentroCosto(1)) {
      InsertarHojaVida(*QryNmContr);
    }
    if (texto("ind_acti") == "R" && EsJefeCentroCosto(campo("cod_empl").AsFloat(), 1)) {
      // The action depends on whether an immediate boss is given: a cod_frep above 0 selects 3,
      // and 0 selects 2. The boss state is updated only if that action succeeds.
      if (ManejaJefeCentroCosto(campo("cod_frep").AsFloat() > 0 ? 3 : 2)) {
        ActualizarEstadoJefeCC("I", 0);
      }
    }
    // This covers a reactivation: the same contract number goes from R back to A. A different
    // number is not treated as the same contract returning.
    if (rtl::Trim(anterior.ind_acti) == "R" && texto("ind_acti") == "A" &&
        texto("nro_cont") == rtl::Trim(anterior.nro_cont) &&
        EsJefeCentroCosto(campo("cod_empl").AsFloat(), 0)) {
      ManejaJefeCentroCosto(4);
    }
  }

  // 23. A retired fixed-term contract cannot be retired after it expired.
  if (texto("ind_acti") == "R" && texto("tip_cont") == "F" &&
      rtl::DateOf(Fecha(campo("fec_venc"))) < rtl::DateOf(Fecha(campo("fec_deja")))) {
    // Whole days are compared, so a novelty at any hour of the expiry day still passes.
    throw rtl::Exception(
        "La Fecha de la Novedad NO puede ser posterior a la Fecha de Vencimiento para Contratos "
        "Fijos !!!");
  }

  // 24. Work centre of the node and position.
  if (campo("rmt_nive").AsInteger() != anterior.rmt_nive ||
      campo("cod_arbo").AsInteger() != anterior.cod_arbo ||
      texto("ide_arbo") != rtl::Trim(anterior.ide_arbo) ||
      texto("cod_carg") != rtl::Trim(anterior.cod_carg)) {
    // The query runs only when the node, the tree, its identifier or the position differs from the
    // earlier values; other saves keep the work centre without asking the server.
    QryNmDcpar->Close();
    QryNmDcpar->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QryNmDcpar->ParamByName("PRMTNIVE").SetAsInteger(campo("rmt_nive").AsInteger());
    QryNmDcpar->ParamByName("PCODARBO").SetAsSmallInt(campo("cod_arbo").AsInteger());
    QryNmDcpar->ParamByName("PIDEARBO").SetAsString("BI");
    QryNmDcpar->ParamByName("PCODCARG").SetAsString(campo("cod_carg").AsString());
    QryNmDcpar->Open();
    // If no work centre is defined for the combination, the one already in the row is kept.
    if (!QryNmDcpar->IsEmpty() && !Vacio(QryNmDcpar->FieldByName("COD_CENP"))) {
      campo("cod_cenp").SetValue(QryNmDcpar->FieldByName("COD_CENP").Value());
    }
  }

  // 25. Appointment date: the dates page shows, nothing is said.
  if (Fecha(campo("fec_nomb")) == 0) MostrarPagina("PageControl1", "TbSFechas");

  // 26. A boss who reports to the employee.
  if (!campo("cod_frep").IsNull()) {
    gBoValidaJefe = ValidarJefe(campo("cod_frep").AsFloat(), campo("cod_empl").AsFloat());
    // The check does not forbid the relation: the save goes on if the user confirms it.
    if (gBoValidaJefe &&
        !Preguntar("El Jefe Inmediato es subalterno del Empleado\r\n¿Desea Continuar ?")) {
      rtl::Abort();
    }
  }

  // 27. A new contract number is stored trimmed, and the post-save work looks the contract up by
  // the number stored.
  if (nuevo) {
    // The field is trimmed first and the global is then read from it, so both hold the same text:
    // " 123 " becomes "123" in each.
    campo("nro_cont").SetAsString(texto("nro_cont"));
    gStNroCont = campo("nro_cont").AsString();
  }

  // 28. Country 2: the contribution and pension choices of the bonus radio groups.
  if (!QryGnEmpre->Active() || QryGnEmpre->IsEmpty() ||
      QryGnEmpre->FieldByName("COD_EMPR").AsInteger() != empresa) {
    QryGnEmpre->Close();
    QryGnEmpre->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QryGnEmpre->Open();
  }
  if (!QryGnEmpre->IsEmpty() && QryGnEmpre->FieldByName("PAI_EMPR").AsInteger() == 2) {
    if (auto* tercero = ControlPantalla<ui::TItemsControl>("rgDecTercero")) {
      // An index of -1 means no choice was made, and the stored value stays. The first button
      // stores 1 and another one 2, the reverse of the mapping AfterScroll uses to select a
      // button.
      if (tercero->ItemIndex() >= 0) {
        campo("tip_coti").SetAsString(tercero->ItemIndex() == 0 ? "1" : "2");
      }
    }
    if (auto* cuarto = ControlPantalla<ui::TItemsControl>("rgDecCuarto")) {
      if (cuarto->ItemIndex() >= 0)
        campo("cod_pens").SetAsInteger(cuarto->ItemIndex() == 0 ? 1 : 2);
    }
  }

  // 29. Probation period.
  ValidarPeriodoPrueba();

  // 30. Special protection before a retirement.
  leerEmpleado();
  // The question belongs to the change to R. A contract that was already retired can be saved
  // again without it.
  if (texto("ind_acti") == "R" && !QryBiEmple->IsEmpty() &&
      QryBiEmple->FieldByName("PRO_ESPE").AsString() == "S" &&
      rtl::Trim(anterior.ind_acti) != texto("ind_acti") &&
      !Preguntar(
          "Tiene protección especial,\rdesea cambiar el indicador a Retirado sin liquidación?")) {
    rtl::Abort();
  }

  // 31. Customer edition.
  if (gStDigifQTN == "S") {
    if (Vacio(campo("cod_esca"))) {
      throw rtl::Exception("No existe información para el Estado del Funcionario !!!");
    }
    // The review date of a new row starts as the entry date, unless the user has given one.
    if (nuevo && campo("FEC_REVI").IsNull()) campo("FEC_REVI").SetValue(campo("fec_ingr").Value());
  }

  // 32. Work centre of a new position; 33. related position.
  CambiarCentrodePago();
  // These two steps come last, so they see the position, node and work centre as the earlier rules
  // left them.
  ValidarCargoRelacionado();
}
