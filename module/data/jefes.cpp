// The boss history: the employees in the charge of a saved contract's employee, found through the
// organisation tree and the records that tie employees to its nodes, each written as one row of
// NM_HJEFE that replaces the row written before for the same key.
#include <string>

#include "DLorvane.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace {

// InsertaJefesContr drives the work from the current row of QryNmContr, which must already hold
// the employee, position, tree node and start date. CargueEmpleadosACargo first rebuilds
// CdsEmpCarg, the in-memory list that carries the staff from one step to the next; EsJefeEP tells
// it which node the employee heads, 0 meaning none. The finished list is then walked once, and
// each entry sends a delete and an insert to the application server. A refused statement raises an
// exception, which ends the walk before the remaining entries.
const char* const kPrograma = "ZNmContr";

// A position code read as a whole number; one that is not a number counts as below any
// threshold instead of failing the save.
int64_t NumeroCargo(const std::string& pStCodCarg) {
  const std::string texto = rtl::Trim(pStCodCarg);
  if (texto.empty()) return 0;
  int64_t valor = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return 0;
    valor = valor * 10 + (c - '0');
    // Before each step valor is at most 1000000000, so it can reach 10000000009 at most, far
    // inside int64_t. The characters after that are not read; the result then only says "very
    // large", enough for a comparison with 50000.
    if (valor > 1000000000) return valor;
  }
  return valor;
}

// The server's statement call: the statement and its values; 0 is done, anything else failed.
rtl::Variant Ejecutar(TDtmLorvane& pDtm, rtl::VariantArray pValores, rtl::Variant& pMensaje) {
  return pDtm.QryNmContr->Connection()->AppServer().EjecutarSQL(
      rtl::Variant(std::move(pValores)), rtl::Variant(rtl::VariantArray{}), pMensaje);
}

// A null or empty answer counts as a failure too, and is tested first so that AsInteger only sees
// a real value.
bool Fallo(const rtl::Variant& pResultado) {
  return pResultado.IsNullOrEmpty() || pResultado.AsInteger() != 0;
}

}  // namespace

// Returns the node the employee heads, or 0. The position code decides first: "50000" gives
// pRmtNive without a query, while "49999", or "A12" which reads as 0, goes on to NM_PDJEF and then
// NM_EASIG.
int32_t TDtmLorvane::EsJefeEP(rtl::TDateTime pFecContr, const std::string& pCodCarg,
                              int32_t pCodEmpr, int32_t pRmtNive, double pCodEmpl) {
  if (NumeroCargo(pCodCarg) >= 50000) return pRmtNive;
  // Both statements call their state parameter PESTDESI although the columns differ, so only the
  // date parameter and the result column have to be passed by name. QryTemporal is shared with
  // other methods and is closed again before the node is returned.
  auto consultar = [&](const char* pStSql, const char* pStFecha, const char* pStEstado,
                       const char* pStColumna) -> int32_t {
    QryTemporal->Close();
    QryTemporal->SetCommandText(pStSql);
    QryTemporal->ParamByName("PCODEMPR").SetAsInteger(pCodEmpr);
    QryTemporal->ParamByName("PCODEMPL").SetAsFloat(pCodEmpl);
    QryTemporal->ParamByName("PESTDESI").SetAsString(pStEstado);
    QryTemporal->ParamByName(pStFecha).SetAsDateTime(pFecContr);
    QryTemporal->Open();
    const int32_t nodo =
        QryTemporal->IsEmpty() ? 0 : QryTemporal->FieldByName(pStColumna).AsInteger();
    QryTemporal->Close();
    return nodo;
  };
  // A node of 0 is treated like no row, and the search moves on to NM_EASIG. Both tables count
  // rows dated on or after the contract: for one of 10 March, a row of 9 March is passed over and
  // one of 10 March is taken.
  if (const int32_t nodo = consultar(
          " SELECT RMT_NIVE     FROM NM_PDJEF       WHERE COD_EMPR = :PCODEMPR    AND COD_EMPL = "
          ":PCODEMPL    AND EST_DESI = :PESTDESI    AND FEC_SOLI >=:PFECSOLI ",
          "PFECSOLI", "P", "RMT_NIVE")) {
    return nodo;
  }
  return consultar(
      " SELECT RMT_NDES     FROM NM_EASIG       WHERE COD_EMPR = :PCODEMPR    AND COD_EMPL = "
      ":PCODEMPL    AND EST_REGI = :PESTDESI    AND FEC_DESD >=:PFECDESD ",
      "PFECDESD", "A", "RMT_NDES");
}

// Adds each employee once, by filtering the list on his code and appending only when nothing
// shows. Someone met again, through another node or contract, keeps the NRO_CONT of the first row
// seen, so the order of the calls matters.
void TDtmLorvane::AgregarEmpleadosACargo(data::TDataSet& pDataSet) {
  data::TClientDataSet& lista = *CdsEmpCarg;
  for (pDataSet.First(); !pDataSet.Eof(); pDataSet.Next()) {
    lista.SetFilter("COD_EMPL = " + rtl::FloatToStr(pDataSet.FieldByName("COD_EMPL").AsFloat()));
    lista.SetFiltered(true);
    if (lista.IsEmpty()) {
      lista.Append();
      lista.FieldByName("COD_EMPL").SetValue(pDataSet.FieldByName("COD_EMPL").Value());
      lista.FieldByName("NRO_CONT").SetValue(pDataSet.FieldByName("NRO_CONT").Value());
      lista.Post();
    }
  }
  // Left on, the filter would show InsertaJefesContr only the last employee looked up.
  lista.SetFilter("");
  lista.SetFiltered(false);
}

void TDtmLorvane::CargueEmpleadosACargo() {
  data::TDataSet& c = *QryNmContr;
  if (!CdsEmpCarg->Active()) CdsEmpCarg->CreateDataSet();
  CdsEmpCarg->EmptyDataSet();
  // The filter of an earlier run for an employee without a node would hide the rest of the staff
  // in this one.
  QryEmpACargo->SetFilter("");
  QryEmpACargo->SetFiltered(false);
  const int32_t empresa = c.FieldByName("cod_empr").AsInteger();
  const int32_t nodo =
      EsJefeEP(c.FieldByName("fec_cont").AsDateTime(), c.FieldByName("cod_carg").AsString(),
               empresa, c.FieldByName("rmt_nive").AsInteger(), c.FieldByName("cod_empl").AsFloat());
  // Only closes the dataset and sets the parameters common to the lookups; the caller adds its own
  // and then opens it. Company and tree come from the contract, so only the node varies.
  auto abrirNodo = [&](base::SClientDataSet& ds, int32_t pInNodo) {
    ds.Close();
    ds.ParamByName("PCODEMPR").SetAsInteger(empresa);
    ds.ParamByName("PCODARBO").SetValue(c.FieldByName("cod_arbo").Value());
    ds.ParamByName("PIDEARBO").SetValue(c.FieldByName("ide_arbo").Value());
    ds.ParamByName("PRMTNIVE").SetAsInteger(pInNodo);
  };
  if (nodo > 0) {
    abrirNodo(*QryEmpACargo, nodo);
    QryEmpACargo->ParamByName("PINDACTI").SetAsString("I");
    QryEmpACargo->Open();
    AgregarEmpleadosACargo(*QryEmpACargo);
    abrirNodo(*QryGnAnive1, nodo);
    QryGnAnive1->Open();
    // For each node the first source with rows wins: QryEasig, then QryPdjef, then QryEmpJefe. A
    // node with rows in QryEasig therefore adds nobody from the other two.
    for (QryGnAnive1->First(); !QryGnAnive1->Eof(); QryGnAnive1->Next()) {
      const int32_t hijo = QryGnAnive1->FieldByName("RMT_ANIV").AsInteger();
      abrirNodo(*QryEasig, hijo);
      QryEasig->ParamByName("PESTREGI").SetAsString("A");
      QryEasig->Open();
      if (!QryEasig->IsEmpty()) {
        AgregarEmpleadosACargo(*QryEasig);
        continue;
      }
      abrirNodo(*QryPdjef, hijo);
      QryPdjef->ParamByName("PESTREGI").SetAsString("P");
      QryPdjef->Open();
      if (!QryPdjef->IsEmpty()) {
        AgregarEmpleadosACargo(*QryPdjef);
        continue;
      }
      abrirNodo(*QryEmpJefe, hijo);
      // The same figure EsJefeEP compares with; changing one without the other would split the
      // rule.
      QryEmpJefe->ParamByName("PCODCARG").SetAsInteger(50000);
      QryEmpJefe->ParamByName("PINDACTI").SetAsString("I");
      QryEmpJefe->Open();
      if (!QryEmpJefe->IsEmpty()) AgregarEmpleadosACargo(*QryEmpJefe);
    }
    return;
  }
  // Heading no node, the employee is at most his own staff; the filter stays until the next run.
  abrirNodo(*QryEmpACargo, c.FieldByName("rmt_nive").AsInteger());
  QryEmpACargo->ParamByName("PINDACTI").SetAsString("I");
  QryEmpACargo->Open();
  QryEmpACargo->SetFilter("COD_EMPL = " + rtl::FloatToStr(c.FieldByName("cod_empl").AsFloat()));
  QryEmpACargo->SetFiltered(true);
  if (!QryEmpACargo->IsEmpty()) AgregarEmpleadosACargo(*QryEmpACargo);
}

void TDtmLorvane::InsertaJefesContr() {
  CargueEmpleadosACargo();
  data::TDataSet& c = *QryNmContr;
  const rtl::Variant empresa(c.FieldByName("cod_empr").AsInteger());
  const rtl::Variant jefe(c.FieldByName("cod_empl").AsFloat());
  const rtl::Variant contratoJefe(rtl::Trim(c.FieldByName("nro_cont").AsString()));
  const rtl::Variant inicio = rtl::Variant::FromDateTime(c.FieldByName("fec_cont").AsDateTime());
  data::TClientDataSet& lista = *CdsEmpCarg;
  // Deletes run per listed employee, so an empty list sends nothing to the server.
  for (lista.First(); !lista.Eof(); lista.Next()) {
    // In NM_HJEFE the COD_EMPL and NRO_CONT columns hold the subordinate, and the REP_ columns
    // hold the boss whose contract is being saved.
    const rtl::Variant empleado(lista.FieldByName("COD_EMPL").AsFloat());
    const rtl::Variant contrato(rtl::Trim(lista.FieldByName("NRO_CONT").AsString()));
    rtl::Variant mensaje;
    // The row written before for the same key gives way; delete and insert are separate calls.
    if (Fallo(Ejecutar(*this,
                       {rtl::Variant(std::string(
                            "DELETE NM_HJEFE WHERE COD_EMPR = :P_COD_EMPR   AND COD_EMPL = "
                            ":P_COD_EMPL   AND NRO_CONT = :P_NRO_CONT   AND REP_EMPL = :P_REP_EMPL "
                            "  AND REP_CONT = :P_REP_CONT   AND FEC_INIC = :P_FEC_INIC   AND "
                            "COD_PROG = :P_COD_PROG ")),
                        empresa, empleado, contrato, jefe, contratoJefe, inicio,
                        rtl::Variant(std::string(kPrograma))},
                       mensaje))) {
      throw rtl::Exception("Error Borrando de NM_HJEFE: " + rtl::VarToStr(mensaje));
    }
    // The row is stamped with the server's clock, not the workstation's.
    const rtl::Variant hora = QryNmContr->Connection()->AppServer().BuscarFechaServidor();
    if (Fallo(Ejecutar(
            *this,
            {rtl::Variant(std::string(
                 "INSERT INTO NM_HJEFE (ACT_USUA, ACT_HORA, ACT_ESTA, CAS_CONT, COD_EMPR, COD_EMPL, "
                 "NRO_CONT, REP_EMPR, REP_EMPL, REP_CONT, FEC_INIC, IND_INIC, IND_FINA, COD_PROG) "
                 "VALUES (:P_ACT_USUA, :P_ACT_HORA, :P_ACT_ESTA, :P_CAS_CONT, :P_COD_EMPR, "
                 ":P_COD_EMPL, :P_NRO_CONT, :P_REP_EMPR, :P_REP_EMPL, :P_REP_CONT, :P_FEC_INIC, "
                 ":P_IND_INIC, :P_IND_FINA, :P_COD_PROG)")),
             rtl::Variant(UsuarioPantalla()), hora, rtl::Variant(std::string("A")), rtl::Variant(0),
             empresa, empleado, contrato, empresa, jefe, contratoJefe, inicio,
             rtl::Variant(std::string("N")), rtl::Variant(std::string("N")),
             rtl::Variant(std::string(kPrograma))},
            mensaje))) {
      throw rtl::Exception(rtl::VarToStr(mensaje));
    }
  }
}
