// The retirement clearance: once per contract, a pending header with the server's next number,
// one pending item per responsible of the employee's payroll class and, when the company runs
// the clearance through a workflow, the workflow request.
#include "DLorvane.h"
#include "base/data/sclientdataset.h"
#include "pantalla.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"

namespace {

// The stamp of every row the clearance writes: the user, now and "A".
void Estampar(data::TDataSet& pDataSet) {
  pDataSet.FieldByName("ACT_USUA").SetAsString(UsuarioPantalla());
  pDataSet.FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
  pDataSet.FieldByName("ACT_ESTA").SetAsString("A");
}

}  // namespace

void TDtmLorvane::GenerarPazYSalvo(bool pBoSolicitud) {
  data::TDataSet& c = *QryNmContr;
  const rtl::Variant empresa = c.FieldByName("cod_empr").Value();
  const rtl::Variant empleado = c.FieldByName("cod_empl").Value();
  const rtl::Variant contrato = c.FieldByName("nro_cont").Value();

  // 1. A contract that has its clearance gets nothing new.
  QryNmPazys->Close();
  QryNmPazys->ParamByName("P_COD_EMPR").SetValue(empresa);
  QryNmPazys->ParamByName("P_COD_EMPL").SetValue(empleado);
  QryNmPazys->ParamByName("P_NRO_CONT").SetValue(contrato);
  QryNmPazys->Open();
  if (!QryNmPazys->IsEmpty()) return;

  // 2. The clearance number.
  base::SDCOMConnection* conexion = QryNmContr->Connection();
  if (conexion == nullptr) throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
  const int numero = conexion->AppServer()
                         .GenerarRMT(rtl::VarArrayOf({rtl::Variant(CodigoEmpresa()),
                                                      rtl::Variant(std::string("NM_PAZYS")),
                                                      rtl::Variant(std::string("RMT_PAZY"))}))
                         .AsInteger();

  // The workflow request keeps the number in a small integer: a number that does not fit would
  // leave a header without its request, so nothing is written.
  if (pBoSolicitud && numero > 32767)
    throw rtl::Exception("El número de paz y salvo " + std::to_string(numero) +
                         " no cabe en la solicitud del flujo (máximo 32767).");

  // 3. The header.
  QryNmPazys->Append();
  Estampar(*QryNmPazys);
  QryNmPazys->FieldByName("COD_EMPR").SetValue(empresa);
  QryNmPazys->FieldByName("COD_EMPL").SetValue(empleado);
  QryNmPazys->FieldByName("NRO_CONT").SetValue(contrato);
  QryNmPazys->FieldByName("EST_PAZY").SetAsString("P");
  QryNmPazys->FieldByName("RMT_PAZY").SetAsInteger(numero);
  QryNmPazys->Post();

  // 4 and 5. One pending item per responsible; "S" makes the employee's own boss the one.
  QryNmRcnar->Close();
  QryNmRcnar->ParamByName("P_COD_EMPR").SetValue(empresa);
  QryNmRcnar->ParamByName("P_COD_TNOM").SetValue(c.FieldByName("cod_tnom").Value());
  QryNmRcnar->Open();
  QryNmDepaz->Close();
  QryNmDepaz->Open();
  for (QryNmRcnar->First(); !QryNmRcnar->Eof(); QryNmRcnar->Next()) {
    const bool jefe = QryNmRcnar->FieldByName("MAN_JEFI").AsString() == "S";
    data::TField& jefeContrato = c.FieldByName("cod_frep");
    QryNmDepaz->Append();
    Estampar(*QryNmDepaz);
    QryNmDepaz->FieldByName("COD_EMPR").SetValue(empresa);
    QryNmDepaz->FieldByName("COD_EMPL").SetValue(empleado);
    QryNmDepaz->FieldByName("NRO_CONT").SetValue(contrato);
    QryNmDepaz->FieldByName("RMT_DPAZ").SetAsInteger(0);
    QryNmDepaz->FieldByName("COD_EMAU").SetAsFloat(
        jefe ? (jefeContrato.IsNull() ? 0.0 : jefeContrato.AsFloat())
             : QryNmRcnar->FieldByName("COD_EMAU").AsFloat());
    QryNmDepaz->FieldByName("VAL_OTRS").SetAsFloat(0);
    QryNmDepaz->FieldByName("EST_DPAZ").SetAsString("P");
    QryNmDepaz->FieldByName("COD_AREA").SetValue(QryNmRcnar->FieldByName("COD_AREA").Value());
    QryNmDepaz->Post();
  }

  // 6. The workflow request.
  if (!pBoSolicitud) return;
  QryNmSoltr->Close();
  QryNmSoltr->Open();
  QryNmSoltr->Append();
  Estampar(*QryNmSoltr);
  QryNmSoltr->FieldByName("COD_EMPR").SetValue(empresa);
  QryNmSoltr->FieldByName("COD_SOLI").SetAsInteger(numero);
  QryNmSoltr->FieldByName("COD_ESTA").SetAsInteger(0);
  QryNmSoltr->FieldByName("COD_RESP").SetValue(empleado);
  QryNmSoltr->FieldByName("TIP_APLI").SetAsString("Y");
  QryNmSoltr->FieldByName("FEC_MODI").SetAsDateTime(rtl::Now());
  QryNmSoltr->Post();
}
