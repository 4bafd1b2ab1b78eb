// What follows a contract change once the server has stored it: the follow-up steps in their
// fixed order (academic record, accounting partner, histories, pension novelties, mails, outside
// registries, the web leaders group, the seniority procedure and the boss history), and the two
// small services those steps use.
#include <exception>
#include <string>

#include "DLorvane.h"
#include "base/form/formamaestro.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"

namespace {

// The snapshot's value against the row's: texts exactly, numbers and dates as numbers.
bool Cambio(const data::TDataSet& pDataSet, const char* pStCampo, const std::string& pStAntes) {
  return pDataSet.FieldByName(pStCampo).AsString() != pStAntes;
}
bool Cambio(const data::TDataSet& pDataSet, const char* pStCampo, double pDbAntes) {
  return pDataSet.FieldByName(pStCampo).AsFloat() != pDbAntes;
}

bool Confirmar(const std::string& pStPregunta) {
  return ui::MessageDlg(pStPregunta, ui::TMsgDlgType::mtConfirmation, {ui::mbOK, ui::mbNo}) ==
         ui::mrOk;
}

// The ad-hoc dataset of the screen's base form; the data module's own when there is no screen
// or the screen's is not connected to the server.
base::SClientDataSet& DatasetTemporal(TDtmLorvane& pDtm) {
  if (auto* forma = dynamic_cast<base::TfrmFormaMaestro*>(FormaPantalla())) {
    base::SClientDataSet* temporal = forma->CdsTemporal.get();
    if (temporal && temporal->Connection() && temporal->Connection()->Connected()) return *temporal;
  }
  return *pDtm.QryTemporal;
}

}  // namespace

bool TDtmLorvane::ExisteWebService(const std::string& pStTipServ, std::string& pStUrlu,
                                   std::string& pStServ, std::string& pStPeur, std::string& pStSevi,
                                   std::string& pStNobd, std::string& pStUser, std::string& pStPass,
                                   std::string& pStMoto) {
  std::string* salidas[] = {&pStUrlu, &pStServ, &pStPeur, &pStSevi,
                            &pStNobd, &pStUser, &pStPass, &pStMoto};
  const char* const columnas[] = {"WES_URLU", "WES_SERV", "WES_PEUR", "BDE_SERV",
                                  "BDE_NOBD", "BDE_USER", "BDE_PASS", "BDE_MOTO"};
  for (std::string* s : salidas) s->clear();
  try {
    QryTemporal->Close();
    QryTemporal->SetCommandText(
        " SELECT WES_URLU, WES_SERV, WES_PEUR,  BDE_SERV, BDE_NOBD, BDE_USER, BDE_PASS,  BDE_MOTO "
        " FROM GN_WEBSE  WHERE COD_EMPR = :PSM_COD_EMPR AND        TIP_SERV = :PST_TIP_SERV ");
    QryTemporal->ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
    QryTemporal->ParamByName("PST_TIP_SERV").SetAsString(pStTipServ);
    QryTemporal->Open();
    if (QryTemporal->IsEmpty()) return false;
    for (int i = 0; i < 8; ++i) *salidas[i] = rtl::Trim(QryTemporal->FieldByName(columnas[i]).AsString());
    return true;
  } catch (const std::exception&) {
    for (std::string* s : salidas) s->clear();
    return false;
  }
}

bool TDtmLorvane::ExisteWebService(const std::string& pStTipServ, TServicioWeb& pServicio) {
  return ExisteWebService(pStTipServ, pServicio.urlu, pServicio.serv, pServicio.peur,
                          pServicio.sevi, pServicio.nobd, pServicio.user, pServicio.pass,
                          pServicio.moto);
}

int32_t TDtmLorvane::EmpresaEmpleadoActivo(double pCodEmpl) {
  int32_t empresa = CodigoEmpresa();
  base::SClientDataSet& temporal = DatasetTemporal(*this);
  temporal.Close();
  temporal.SetCommandText(
      " SELECT COD_EMPR  FROM NM_CONTR  WHERE COD_EMPL = :P_COD_EMPL    AND IND_ACTI = :P_IND_ACTI ");
  temporal.ParamByName("P_COD_EMPL").SetAsFloat(pCodEmpl);
  temporal.ParamByName("P_IND_ACTI").SetAsString("A");
  temporal.Open();
  if (!temporal.IsEmpty()) {
    temporal.First();
    empresa = temporal.FieldByName("COD_EMPR").AsInteger();
  }
  temporal.Close();
  return empresa;
}

void TDtmLorvane::AplicarHistorias() {
  for (base::SClientDataSet* historia : {QryNmHSuel, QryNmDisrf, QryNmHiCar, QryBiHvint}) {
    // A dataset nobody opened holds no changes.
    if (historia->Active()) historia->ApplyUpdates(-1);
  }
}

void TDtmLorvane::QryNmContrAfterApplyUpdates(data::TClientDataSet& DataSet) {
  // A row the server refused was not saved, and a deleted row leaves nothing to follow up: the
  // current row is then another contract, which this apply did not touch.
  if (DataSet.CurrentRowRefused()) return;
  const data::UpdateStatus estado = DataSet.UpdateStatus();
  if (estado != data::UpdateStatus::Modified && estado != data::UpdateStatus::Inserted) return;
  const TContrato& antes = RegistroContrato;
  const int empresa = CodigoEmpresa();
  // A new contract has nothing to compare with: none of its values counts as changed.
  const bool modificado = !gBoInsercion;

  // 0. Academic record.
  if (DataSet.FieldByName("tip_cont").AsString() == "C") IntegrarEmpleadoExterno();

  // 2. Accounting partner.
  TServicioWeb servicio;
  if (ExisteWebService("X", servicio) &&
      (gBoInsercion || Cambio(DataSet, "cod_frep", antes.COD_FREP) ||
       Cambio(DataSet, "cod_carg", antes.cod_carg) || Cambio(DataSet, "cod_ccos", antes.cod_ccos) ||
       Cambio(DataSet, "COD_CARE", antes.cod_care))) {
    CrearTerceroContable(servicio);
  }

  // 3. Position history, by the old and new position of the change log.
  const data::TField& cargo = DataSet.FieldByName("cod_carg");
  if (gBoInsercion ||
      rtl::Trim(rtl::VarToStr(cargo.OldValue())) != rtl::Trim(rtl::VarToStr(cargo.NewValue()))) {
    InsertarHistoricoCargo(*QryNmContr);
  }

  try {
    // 4. Salary history.
    ActualizarHistoricoSueldos();
    // 5. Internal résumé.
    if (empresa == 332 || gBoInsercion ||
        Confirmar("Está Modificando el Contrato.\r Desea Actualizar la Hoja de Vida Interna?")) {
      InsertarHojaVida(*QryNmContr);
    }
    // 6. Distribution history.
    if (gBoDistri && modificado && Cambio(DataSet, "FEC_NOVE", antes.fec_nove)) {
      if (Confirmar("Está Modificando el Contrato.\r Desea Actualizar Historico de Distribución?")) {
        gBoHisdistr = true;
        InsertarHistoricoDistribucion(*QryNmContr);
        QryNmConar->ApplyUpdates(-1);
      }
    } else if (modificado && (Cambio(DataSet, "ARB_SUCU", antes.arb_sucu) ||
                              Cambio(DataSet, "ARB_PROY", antes.arb_proy) ||
                              Cambio(DataSet, "ARB_AREA", antes.arb_area))) {
      throw rtl::Exception(
          "Está Modificando la Distribución pero no cambio la Fecha de la Novedad, Verifique...");
    }
  } catch (...) {
    // What the histories already hold goes to the server all the same, as the contract did.
    AplicarHistorias();
    throw;
  }
  // 7. The histories go to the server together.
  AplicarHistorias();

  // 8. Pension novelties, by the state before the change.
  bool pensionado = false;
  try {
    QryPnNorua->Close();
    QryPnNorua->Open();
    pensionado = antes.ind_acti == "P" || antes.ind_acti == "B" || antes.ind_acti == "J";
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtWarning, {ui::mbOK});
  }
  if (pensionado) {
    NovedadN03();
    NovedadN06();
    NovedadN07();
    NovedadN08();
  }

  // 9. Notification mails.
  EnviarNotificaciones();

  // 10. HR registry.
  if (ExisteWebService("S", servicio)) EnviarSistemaRrhh(servicio);
  // 11. Employee registry.
  if (ExisteWebService("P", servicio) && empresa == 402) ActualizarRegistroEmpleados(servicio);
  // 12. Directory service.
  if (empresa == 107) ActualizarDirectorioActivo();

  // 13. Web leaders group: the boss joins it when not a member yet.
  const data::TField& jefe = DataSet.FieldByName("cod_frep");
  const bool hayJefe = !jefe.IsNull() && jefe.AsFloat() != 0;
  QryValGnModul->Close();
  QryValGnModul->ParamByName("PINIMODU").SetAsString("PE");
  QryValGnModul->Open();
  if (!QryValGnModul->IsEmpty() && QryValGnModul->FieldByName("INS_MODU").AsString() == "S") {
    QrExisteGrup->Close();
    QrExisteGrup->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QrExisteGrup->ParamByName("PTIPGUSW").SetAsInteger(2);
    QrExisteGrup->Open();
    if (QrExisteGrup->IsEmpty()) {
      ui::ShowMessage(
          "No se puede actualizar el lider ya que no existe parametrizado grupo de lideres en "
          "zgnwgrup");
    } else if (hayJefe) {
      const double codJefe = jefe.AsFloat();
      const rtl::Variant grupo = QrExisteGrup->FieldByName("COD_GUSW").Value();
      const int32_t empresaJefe = EmpresaEmpleadoActivo(codJefe);
      QryGnWugru->Close();
      QryGnWugru->ParamByName("PCODEMPR").SetAsSmallInt(empresaJefe);
      QryGnWugru->ParamByName("PCODUSUA").SetAsFloat(codJefe);
      QryGnWugru->ParamByName("PCODGUSW").SetValue(grupo);
      QryGnWugru->Open();
      if (QryGnWugru->IsEmpty()) {
        base::SClientDataSet& miembro = *QryInsGnwugru;
        miembro.Close();
        miembro.Open();
        miembro.Append();
        miembro.FieldByName("COD_EMPR").SetAsInteger(empresaJefe);
        miembro.FieldByName("ACT_USUA").SetAsString(UsuarioPantalla());
        miembro.FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
        miembro.FieldByName("ACT_ESTA").SetAsString("A");
        miembro.FieldByName("COD_GUSW").SetValue(grupo);
        miembro.FieldByName("COD_USUA").SetAsFloat(codJefe);
        miembro.FieldByName("TIP_EMPL").SetAsString("E");
        miembro.Post();
      }
    }
  }

  // 14. Seniority procedure on the server.
  if (gBoFecant && CalculaAntiguedadPantalla() == "S" && DriverPantalla() == "ORA") {
    rtl::Variant resultado, mensaje;
    const rtl::Variant valores(rtl::VariantArray{rtl::Variant(empresa), rtl::Variant(gExCodEmpl),
                                                 rtl::Variant(gStNroCont), gDtFecIngr,
                                                 rtl::Variant(0)});
    const rtl::Variant codigo =
        QryNmContr->Connection()->AppServer().Procedimientos(valores, resultado, mensaje);
    if (!codigo.IsNullOrEmpty() && codigo.AsInteger() == 1) {
      throw rtl::Exception("Definición de Contratos: " + rtl::VarToStr(mensaje));
    }
  }

  // 15. Boss change.
  if (modificado && hayJefe && Cambio(DataSet, "cod_frep", antes.COD_FREP)) {
    ProcesoLiderWgrup(antes.COD_FREP, jefe.AsFloat());
  }

  // 16. Boss history.
  try {
    if (rtl::VarToStr(VerDigiFlags("Z0000017")) == "S") InsertaJefesContr();
  } catch (const std::exception& e) {
    throw rtl::Exception(std::string("Error Historico de Jefes \r") + e.what());
  }
}
