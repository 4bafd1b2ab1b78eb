// The life of one contract row: opening the list, a new contract and its defaults, starting an
// edit (rights, the warning on an inactive contract, the snapshot), cancelling, the checks before
// a delete, a row the server refused, and the audit stamp.
#include <string>

#include "DLorvane.h"
#include "base/data/sclientdataset.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/stdctrls.h"

// The rights are read again for the current user when nobody has read them yet, so that a
// closed rights list never passes for "no restriction".
std::string DerechoUsuario(TDtmLorvane& pDtm, const char* pStColumna) {
  base::SClientDataSet& derechos = *pDtm.QryNmPectr;
  // A list that is already open is used as it stands, without setting the user again.
  if (!derechos.Active()) {
    derechos.ParamByName("P_COD_USUA").SetAsString(UsuarioPantalla());
    derechos.Open();
  }
  // A user without a row gets an empty text. QryNmContrBeforeEdit compares with "N", so an empty
  // right does not stop an edit.
  if (derechos.IsEmpty()) return "";
  return derechos.FieldByName(pStColumna).AsString();
}

namespace {

// The two bonus radio groups of the screen, enabled or disabled together.
void HabilitarDecimos(bool pBoHabilitar) {
  for (const char* nombre : {"rgDecTercero", "rgDecCuarto"}) {
    // A group that the screen does not have is skipped.
    if (auto* grupo = ControlPantalla<ui::TControl>(nombre)) grupo->SetEnabled(pBoHabilitar);
  }
}

// Selects "Anual" or "Mensual" in a bonus radio group, or nothing.
void SeleccionarDecimo(const char* pStGrupo, bool pBoAnual, bool pBoMensual) {
  auto* grupo = ControlPantalla<ui::TItemsControl>(pStGrupo);
  if (grupo == nullptr) return;
  // Yearly wins if both flags are set; with neither, index -1 clears the selection.
  grupo->SetItemIndex(pBoAnual     ? grupo->IndexOfCaption("Anual")
                      : pBoMensual ? grupo->IndexOfCaption("Mensual")
                                   : -1);
}

// Switches the automatic recalculation of calculated fields off for its life; it comes back on
// also when a default fails half way, so the list never stays without its descriptions.
class TSinRecalculo {
 public:
  explicit TSinRecalculo(data::TDataSet& pDataSet) : dataSet_(pDataSet) {
    dataSet_.SetAutoCalcFields(false);
  }
  ~TSinRecalculo() { dataSet_.SetAutoCalcFields(true); }
  // A copy would switch the recalculation back on at its own end, while the first guard still
  // needs it off.
  TSinRecalculo(const TSinRecalculo&) = delete;
  TSinRecalculo& operator=(const TSinRecalculo&) = delete;

 private:
  // Held by reference, so the dataset has to outlive the guard.
  data::TDataSet& dataSet_;
};

// One check before a delete: the dataset re-queried with the contract's key.
// The company goes as a 16-bit integer, or as an integer when pBoEntero is set.
void ConsultarExistencia(base::SClientDataSet& pDataSet, const char* pStEmpresa, int pInEmpresa,
                         bool pBoEntero, const char* pStEmpleado, double pDbEmpleado,
                         const char* pStContrato, const std::string& pStNroCont) {
  // Closed first so that Open runs the query again with the new key instead of keeping the rows of
  // the contract checked before.
  pDataSet.Close();
  if (pBoEntero) {
    pDataSet.ParamByName(pStEmpresa).SetAsInteger(pInEmpresa);
  } else {
    pDataSet.ParamByName(pStEmpresa).SetAsSmallInt(pInEmpresa);
  }
  pDataSet.ParamByName(pStEmpleado).SetAsFloat(pDbEmpleado);
  pDataSet.ParamByName(pStContrato).SetAsString(pStNroCont);
  pDataSet.Open();
}

}  // namespace

// Outside Edit and Insert it returns without writing, because the fields take values in those two
// states. An edit is marked "M" and an insert "A".
void TDtmLorvane::AsignarAuditoria(data::TDataSet& DataSet) {
  const data::DataSetState estado = DataSet.State();
  if (estado != data::DataSetState::Edit && estado != data::DataSetState::Insert) return;
  DataSet.FieldByName("ACT_ESTA").SetAsString(estado == data::DataSetState::Edit ? "M" : "A");
  DataSet.FieldByName("ACT_USUA").SetAsString(UsuarioPantalla());
  DataSet.FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
  // The company is looked up with FindField because a dataset may lack that column; the three
  // audit columns are taken as present.
  if (data::TField* empresa = DataSet.FindField("COD_EMPR")) empresa->SetAsInteger(CodigoEmpresa());
}

void TDtmLorvane::QryNmContrBeforeOpen(data::TDataSet&) {
  // A second instance of the data module carries the owner's suffix from its first underscore.
  std::string nombre = "DtmLorvane";
  const std::string::size_type guion = Name().find('_');
  // An owner named Datos_2 gives DtmLorvane_2; a name without an underscore looks for plain
  // DtmLorvane. If no such component is found, nothing is redirected.
  if (guion != std::string::npos) nombre += Name().substr(guion);
  if (auto* instancia = dynamic_cast<TDtmLorvane*>(ui::Application()->FindComponent(nombre))) {
    instancia->DtsNmDecon->SetDataSet(instancia->QryNmDecon1);
  }
  gBoCamFecNov = false;
}

void TDtmLorvane::QryNmContrBeforeInsert(data::TDataSet&) {
  // Empties the snapshot, so values of the contract edited before do not stay as the "before"
  // state of the new one.
  RegistroContrato.Limpiar();
  gBoActFecVenc = false;
  // Continuity found for another contract says nothing about this one.
  gBoFecant = false;
}

void TDtmLorvane::QryNmContrNewRecord(data::TDataSet& DataSet) {
  AsignarAuditoria(DataSet);
  // -1 stands for no group, the same value QryNmContrAfterEdit uses when cod_gpro is null.
  pInCodGrpo = -1;
  {
    // The defaults below would each run the description look-ups of the calculated fields.
    TSinRecalculo sinRecalculo(DataSet);
    auto campo = [&](const char* nombre) -> data::TField& { return DataSet.FieldByName(nombre); };
    const rtl::TDateTime hoy = rtl::Date();
    campo("fec_cont").SetAsDateTime(hoy);
    campo("fec_ingr").SetAsDateTime(hoy);
    campo("fec_nomb").SetAsDateTime(hoy);
    gBoValRegEntr = false;
    campo("fec_pose").SetAsDateTime(hoy);
    campo("por_remu").SetAsFloat(100);
    // Country 4 starts with "A", the others with "C".
    campo("reg_cesa").SetAsString(PaisEmpresaPantalla() == 4 ? "A" : "C");
    campo("tip_sala").SetAsString("F");
    campo("reg_sala").SetAsString(gInTipEntidad == 0 ? "N" : "A");
    campo("tip_cont").SetAsString("I");
    campo("tip_rete").SetAsString("1");
    campo("tip_remu").SetAsString("C");
    campo("act_esta").SetAsString("A");
    campo("ind_sind").SetAsString("N");
    campo("for_pago").SetAsString("G");
    campo("mar_tarj").SetAsString("0");
    campo("ind_acti").SetAsString("A");
    campo("man_turn").SetAsString("N");
    campo("tip_pens").SetAsString("N");
    campo("cod_empr").SetAsInteger(CodigoEmpresa());
    campo("ide_arbo").SetAsString("BI");
    // QryNmContrAfterInsert copies this date to the screen through TomarFechaNovedad, so it must
    // have its default by then.
    campo("fec_deja").SetAsDateTime(hoy);
    campo("cod_arbo").SetValue(BuscarArbolActivo());
    campo("pen_comp").SetAsString("N");
    campo("pen_tipo").SetAsInteger(1);
    campo("cod_pens").SetAsInteger(0);
    campo("csr_pamp").SetAsInteger(0);
    campo("tip_coti").SetAsString("0");
    campo("rot_turn").SetAsString("N");
    campo("SUS_PATR").SetAsString("N");
  }
  // Written after the guard has ended, so the recalculation is on again and the descriptions can
  // be worked out from the full set of defaults.
  DataSet.FieldByName("EXN_NOCP").SetAsString("N");
}

void TDtmLorvane::QryNmContrAfterInsert(data::TDataSet& DataSet) {
  TomarFechaNovedad(DataSet);
  HabilitarDecimos(true);
}

void TDtmLorvane::TomarFechaNovedad(data::TDataSet& DataSet) {
  data::TField& fecDeja = DataSet.FieldByName("fec_deja");
  // Without a screen there is nowhere to put the date and the call does nothing. A null fec_deja
  // goes over as date zero, which clears the date taken from the previous row.
  if (IPantallaContrato* pantalla = ServiciosPantalla()) {
    pantalla->DtFecNove() = fecDeja.IsNull() ? rtl::TDateTime(0) : fecDeja.AsDateTime();
  }
}

void TDtmLorvane::DtsNmContrDataChange(data::TDataSource&, data::TField* Field) {
  const data::DataSetState estado = QryNmContr->State();
  // Field is null when the change concerns more than one field, so it is tested before its name is
  // read. Outside Edit and Insert the screen date stays as it is, so scrolling through the list
  // does not alter it.
  if (Field != nullptr && rtl::SameText(Field->FieldName(), "fec_deja") &&
      (estado == data::DataSetState::Edit || estado == data::DataSetState::Insert)) {
    TomarFechaNovedad(*QryNmContr);
  }
}

// The order matters: first the rights, then the question on an inactive contract, and last the
// snapshot. A refusal leaves by exception, so RegistroContrato is not refilled for an edit that
// did not start.
void TDtmLorvane::QryNmContrBeforeEdit(data::TDataSet& DataSet) {
  const std::string actividad = DataSet.FieldByName("ind_acti").AsString();
  if (actividad == "I" && DerechoUsuario(*this, "MOD_INAC") == "N") {
    throw rtl::Exception(
        "Su cuenta de usuario no cuenta con permisos para editar contratos inactivos.\r"
        "Consulte con el Administrador del Sistema.");
  }
  if (actividad == "R" && DerechoUsuario(*this, "MOD_RETC") == "N") {
    throw rtl::Exception(
        "Su cuenta de usuario no cuenta con permisos para editar contratos en estado Retirado.\r"
        "Consulte con el Administrador del Sistema.");
  }
  lStCodMDejanterior = DataSet.FieldByName("cod_mdej").AsString();
  // The flag goes up before the dialog, so another attempt while it is open does not ask again.
  // After a yes it stays up and later inactive contracts are edited without the question; a no
  // takes it down, so the next attempt asks again.
  if (actividad == "I" && !gBoValActu) {
    gBoValActu = true;
    if (ui::MessageDlg(" Está Modificando un Contrato Inactivo.\r Desea Continuar ?",
                       ui::TMsgDlgType::mtConfirmation, {ui::mbOK, ui::mbNo}) != ui::mrOk) {
      gBoValActu = false;
      // Leaves by exception, which stops the edit before the snapshot below is taken.
      rtl::Abort();
    }
  }
  // Must be read before the user can change a field: QryNmContrAfterApplyUpdates compares the
  // saved row with these values to decide which follow-up steps run. Taken later, a changed
  // cod_frep could look unchanged and its boss change would be missed.
  RegistroContrato.Llenar(
      [&](const char* columna) { return DataSet.FieldByName(columna).Value(); });
  gStCargInic = rtl::Trim(DataSet.FieldByName("cod_carg").AsString());
  gStTipReteAnt = DataSet.FieldByName("tip_rete").AsString();
  gBoActFecVenc = false;
  // The seniority procedure after saving runs only with this flag set, so it has to be raised
  // again during this edit.
  gBoFecant = false;
}

void TDtmLorvane::QryNmContrAfterEdit(data::TDataSet& DataSet) {
  TomarFechaNovedad(DataSet);
  // Set first so that a null cod_gpro does not leave the group of the contract edited before.
  pInCodGrpo = -1;
  if (!DataSet.FieldByName("cod_gpro").IsNull()) {
    pInCodGrpo = DataSet.FieldByName("cod_gpro").AsInteger();
  }
  gBoCamFecNov = false;
  // The stamp is written as the edit starts, not when it is saved. Unlike AsignarAuditoria, it
  // leaves the company of the row alone.
  DataSet.FieldByName("act_usua").SetAsString(CodUsuarioPantalla());
  DataSet.FieldByName("act_hora").SetAsDateTime(rtl::Now());
  DataSet.FieldByName("act_esta").SetAsString("M");
  HabilitarDecimos(true);
}

// Drops the pending rows of the same four histories that AplicarHistorias sends. Left in place,
// they would go to the server with the next contract saved, although the change they belong to was
// cancelled.
void TDtmLorvane::QryNmContrBeforeCancel(data::TDataSet&) {
  QryNmHSuel->CancelUpdates();
  QryNmDisrf->CancelUpdates();
  QryNmHiCar->CancelUpdates();
  QryBiHvint->CancelUpdates();
  // The distribution rows are dropped only when distribution is in use and their dataset is open.
  if (gBoDistri && QryNmConar->Active()) QryNmConar->CancelUpdates();
}

// The row has its old values back by now, so the controls that are not bound to a field are set
// again from it.
void TDtmLorvane::QryNmContrAfterCancel(data::TDataSet& DataSet) {
  if (IPantallaContrato* pantalla = ServiciosPantalla()) {
    pantalla->DBRGtip_contChange(ControlPantalla<ui::TComponent>("DBRGtip_cont"));
  }
  // The tree is cleared only when both its data module and the control exist.
  if (DtmGnArbol != nullptr) {
    if (auto* arbol = ControlPantalla<ui::TTreeView>("VirtualStringTree1")) {
      DtmGnArbol->LimpiarArbol(arbol);
    }
  }
  HabilitarDecimos(false);
  // 1 selects yearly and 2 monthly. Another value, such as the 0 a new contract starts with,
  // leaves the group without a selection; a null reads as 0 and does the same.
  const int pension = DataSet.FieldByName("cod_pens").AsInteger();
  SeleccionarDecimo("rgDecCuarto", pension == 1, pension == 2);
  const std::string cotizante = DataSet.FieldByName("tip_coti").AsString();
  SeleccionarDecimo("rgDecTercero", cotizante == "1", cotizante == "2");
  auto* distribucion = ControlPantalla<ui::TTabSheet>("tbsDistFacturacion");
  // The billing distribution is queried again only if its tab is on show, which spares the query
  // otherwise.
  if (distribucion != nullptr && distribucion->TabVisible()) ConsultarDistFacturacion();
}

// Each check raises an exception that stops the delete, so the first one that finds something
// decides the message and the later queries do not run. The deletion goes ahead only after all six
// find nothing.
void TDtmLorvane::QryNmContrBeforeDelete(data::TDataSet& DataSet) {
  const int empresa = CodigoEmpresa();
  const double empleado = DataSet.FieldByName("cod_empl").AsFloat();
  const std::string contrato = DataSet.FieldByName("nro_cont").AsString();

  ConsultarExistencia(*QryExisAcumu, "PCODEMPR", empresa, false, "PCODEMPL", empleado, "PNROCONT",
                      contrato);
  // This query and the next return a count in Cant, so the number is tested and not whether there
  // are rows: a count of 0 still comes as one row.
  if (QryExisAcumu->FieldByName("Cant").AsInteger() > 0) {
    throw rtl::Exception("El empleado tiene registros en acumulados favor verifique!!!");
  }
  ConsultarExistencia(*QryExisPreno, "PCODEMPR", empresa, false, "PCODEMPL", empleado, "PNROCONT",
                      contrato);
  if (QryExisPreno->FieldByName("Cant").AsInteger() > 0) {
    throw rtl::Exception("El empleado tiene registros en prenomina favor verifique!!!");
  }
  ConsultarExistencia(*QryNmHsuelExis, "COD_EMPR", empresa, false, "COD_EMPL", empleado, "NRO_CONT",
                      contrato);
  // From here three checks fetch the rows themselves, so one row is enough to refuse.
  if (!QryNmHsuelExis->IsEmpty()) {
    throw rtl::Exception(
        "El Empleado tiene registros en Histórico de Sueldos favor verifique  !!!!");
  }
  ConsultarExistencia(*QryNmDisevExis, "COD_EMPR", empresa, false, "COD_EMPL", empleado, "NRO_CONT",
                      contrato);
  if (!QryNmDisevExis->IsEmpty()) {
    throw rtl::Exception(
        "El Empleado tiene registros en Distribución Contable favor verifique  !!!!");
  }
  ConsultarExistencia(*QryNmHgproExis, "COD_EMPR", empresa, false, "COD_EMPL", empleado, "NRO_CONT",
                      contrato);
  if (!QryNmHgproExis->IsEmpty()) {
    throw rtl::Exception(
        "El Empleado tiene registros en Histórico Grupo Prototipos favor verifique  !!!!");
  }
  // Differs from the checks above: the company comes from the row instead of the session and goes
  // as a full integer, and the contract number goes without its padding blanks. The result is
  // again a count, tested after making sure there is a row.
  ConsultarExistencia(*QryNmAsniv, "P_COD_EMPR", DataSet.FieldByName("cod_empr").AsInteger(), true,
                      "P_COD_EMPL", empleado, "P_NRO_CONT", rtl::Trim(contrato));
  if (!QryNmAsniv->IsEmpty() && QryNmAsniv->FieldByName("CANT").AsInteger() > 0) {
    throw rtl::Exception("El Empleado tiene registros en ZNmAsniv.");
  }
}

void TDtmLorvane::QryNmContrReconcileError(data::TClientDataSet& DataSet, data::EReconcileError& E,
                                           data::UpdateKind UpdateKind,
                                           data::ReconcileAction& Action) {
  // The base handler receives Action by reference and may choose its own. Cancel is assigned after
  // it and after the message, so that is the action that stands whatever the base chose.
  base::SClientDataSet::OrvalReconcileError(DataSet, E, UpdateKind, Action);
  MostrarExcepcionPantalla(E);
  Action = data::ReconcileAction::Cancel;
}
