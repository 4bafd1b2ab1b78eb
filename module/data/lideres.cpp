// The web leaders group after a boss change: the new boss joins it; the old boss stays while any
// contract still reports to him and leaves it otherwise.
#include <string>

#include "DLorvane.h"
#include "pantalla.h"
#include "rtl/exceptions.h"

namespace {

// An empty boss arrives as 0: nobody joins or leaves the group as employee 0.
bool HayJefe(double pCodEmpl) { return pCodEmpl != 0; }

}  // namespace

void TDtmLorvane::ProcesoLiderWgrup(double pOldCodFrep, double pNewCodFrep) {
  const int empresa = CodigoEmpresa();

  // Whether the employee is a member of one of the company's leaders groups.
  auto BuscarGrupoLider = [&](double pCodEmpl, rtl::Variant& pGrupo) {
    pGrupo = rtl::Variant(0);
    QryTemporal->Close();
    QryTemporal->SetCommandText(
        "SELECT U.COD_GUSW FROM GN_WUGRU U WHERE U.COD_EMPR = :PCODEMPR "
        "AND U.COD_USUA = :PCODUSUA AND U.COD_GUSW IN (SELECT G.COD_GUSW FROM GN_WGRUP G "
        "WHERE G.COD_EMPR = :PCODEMPRG AND G.TIP_GUSW = 2)");
    QryTemporal->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QryTemporal->ParamByName("PCODUSUA").SetAsFloat(pCodEmpl);
    QryTemporal->ParamByName("PCODEMPRG").SetAsSmallInt(empresa);
    QryTemporal->Open();
    const bool miembro = !QryTemporal->IsEmpty();
    if (miembro) pGrupo = QryTemporal->FieldByName("COD_GUSW").Value();
    QryTemporal->Close();
    return miembro;
  };

  // Whether a contract that is not inactive still reports to the employee.
  auto TieneSubordinadosActivos = [&](double pCodEmpl) {
    QryTemporal->Close();
    QryTemporal->SetCommandText(
        "SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = :PCODEMPR AND COD_FREP = :PCODFREP "
        "AND IND_ACTI <> 'I'");
    QryTemporal->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QryTemporal->ParamByName("PCODFREP").SetAsFloat(pCodEmpl);
    QryTemporal->Open();
    const bool tiene = !QryTemporal->IsEmpty();
    QryTemporal->Close();
    return tiene;
  };

  auto InsertarLiderGrupo = [&](double pCodEmpl) {
    QrExisteGrup->Close();
    QrExisteGrup->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
    QrExisteGrup->ParamByName("PTIPGUSW").SetAsInteger(2);
    QrExisteGrup->Open();
    if (QrExisteGrup->IsEmpty()) return;
    data::TDataSet& contrato = *QryNmContr;
    base::SClientDataSet& miembro = *QryInsGnwugru;
    miembro.Close();
    miembro.Open();
    miembro.Append();
    miembro.FieldByName("ACT_USUA").SetValue(contrato.FieldByName("act_usua").Value());
    // Every row the module writes carries its time.
    miembro.FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
    miembro.FieldByName("ACT_ESTA").SetAsString("A");
    miembro.FieldByName("COD_EMPR").SetValue(contrato.FieldByName("cod_empr").Value());
    miembro.FieldByName("COD_GUSW").SetValue(QrExisteGrup->FieldByName("COD_GUSW").Value());
    miembro.FieldByName("COD_USUA").SetAsFloat(pCodEmpl);
    miembro.FieldByName("TIP_EMPL").SetAsString("E");
    miembro.Post();
  };

  auto EliminarLiderGrupo = [&](double pCodEmpl) {
    rtl::Variant mensaje;
    const rtl::Variant sentencia(rtl::VariantArray{
        rtl::Variant(std::string(
            "DELETE FROM GN_WUGRU  WHERE COD_EMPR = :P_COD_EMPR    AND COD_USUA = :P_COD_USUA    "
            "AND COD_GUSW IN ( SELECT COD_GUSW                          FROM GN_WGRUP          "
            "               WHERE COD_EMPR = :P_COD_EMPR                           AND TIP_GUSW = "
            "2) ")),
        rtl::Variant(empresa), rtl::Variant(pCodEmpl)});
    const rtl::Variant resultado = QryNmContr->Connection()->AppServer().EjecutarSQL(
        sentencia, rtl::Variant(rtl::VariantArray{}), mensaje);
    // Anything but 0 is a failure, as for the other statements the module sends.
    if (resultado.IsNullOrEmpty() || resultado.AsInteger() != 0) {
      throw rtl::Exception("Problemas eliminando en GN_WUGRU " + rtl::VarToStr(mensaje));
    }
  };

  rtl::Variant grupo;
  if (HayJefe(pNewCodFrep) && !BuscarGrupoLider(pNewCodFrep, grupo)) InsertarLiderGrupo(pNewCodFrep);
  if (!HayJefe(pOldCodFrep)) return;
  if (TieneSubordinadosActivos(pOldCodFrep)) {
    if (!BuscarGrupoLider(pOldCodFrep, grupo)) InsertarLiderGrupo(pOldCodFrep);
  } else if (BuscarGrupoLider(pOldCodFrep, grupo)) {
    EliminarLiderGrupo(pOldCodFrep);
  }
}
