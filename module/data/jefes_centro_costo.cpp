// Cost-centre bosses: whether a contract heads a centre, the state of its boss records, the
// contract's boss from its centre and the moves of a retiring or reinstated boss's staff, and the
// check that a chosen boss does not report to the employee.
//
// Employee codes go to the server as the doubles they are and contract numbers as their text, so
// that a number with letters ("7A") is found and "007" is not taken for "7".
#include <string>

#include "DLorvane.h"
#include "data/restore.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace {

const char* const kTitulo = "Definición de Contratos";

std::string NumeroContrato(data::TDataSet& pDataSet) {
  return rtl::Trim(pDataSet.FieldByName("nro_cont").AsString());
}

// lstjefe is "S" while the boss maintenance runs, and "N" once it ends, also on an exception.
class TMarcaJefe {
 public:
  explicit TMarcaJefe(std::string& pStMarca) : marca_(pStMarca) { marca_ = "S"; }
  ~TMarcaJefe() { marca_ = "N"; }
  TMarcaJefe(const TMarcaJefe&) = delete;
  TMarcaJefe& operator=(const TMarcaJefe&) = delete;

 private:
  std::string& marca_;
};

}  // namespace

bool TDtmLorvane::EsJefeCentroCosto(double pFlCodEmpl, int32_t pInSoloActivos) {
  std::string texto =
      " SELECT A.COD_EMPL,A.COD_EMPR  FROM NM_JEFEC J, NM_DJEFE A  WHERE J.COD_EMPR=A.COD_EMPR "
      "AND  J.COD_CCOS=A.COD_CCOS AND  A.COD_EMPR= :P_COD_EMPR AND  A.COD_EMPL=  :P_COD_EMPL AND  "
      "A.NRO_CONT= :P_NRO_CONT ";
  if (pInSoloActivos == 1) texto += "AND A.IND_ACTI='A'";
  QryEsJefe->Close();
  QryEsJefe->SetCommandText(texto);
  QryEsJefe->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryEsJefe->ParamByName("P_COD_EMPL").SetAsFloat(pFlCodEmpl);
  QryEsJefe->ParamByName("P_NRO_CONT").SetAsString(NumeroContrato(*QryNmContr));
  QryEsJefe->Open();
  return !QryEsJefe->IsEmpty();
}

void TDtmLorvane::ActualizarEstadoJefeCC(const std::string& pStEstado, int32_t pInCodCcos) {
  base::SClientDataSet& jefes = *QryEstadoJefeCC;
  jefes.Close();
  jefes.ParamByName("P_IND_ACTI").SetAsString(pStEstado == "I" ? "A" : "I");
  jefes.ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  jefes.ParamByName("P_COD_EMPL").SetAsFloat(QryNmContr->FieldByName("cod_empl").AsFloat());
  jefes.ParamByName("P_NRO_CONT").SetAsString(NumeroContrato(*QryNmContr));
  jefes.ParamByName("P_COD_CCOS").SetAsSmallInt(pInCodCcos);
  jefes.Open();
  // Cost centre 0 stands for every centre of the contract: a retiring boss of two centres must
  // not stay active in one of them.
  for (jefes.First(); !jefes.Eof(); jefes.Next()) {
    jefes.Edit();
    jefes.FieldByName("IND_ACTI").SetAsString(pStEstado);
    jefes.Post();
    if (pInCodCcos != 0) break;
  }
}

bool TDtmLorvane::ValidarJefe(double PCodEmpl, double pCodFrep) {
  QryNmContrJefeI->Close();
  QryNmContrJefeI->ParamByName("COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryNmContrJefeI->ParamByName("COD_EMPL").SetAsFloat(PCodEmpl);
  QryNmContrJefeI->ParamByName("COD_FREP").SetAsFloat(pCodFrep);
  QryNmContrJefeI->Open();
  return !QryNmContrJefeI->IsEmpty();
}

bool TDtmLorvane::JefeDelCentro(int32_t pInCodCcos, double& pFlJefe) {
  QryNmJefeCCosto->Close();
  QryNmJefeCCosto->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryNmJefeCCosto->ParamByName("P_COD_CCOS").SetAsSmallInt(pInCodCcos);
  QryNmJefeCCosto->Open();
  if (QryNmJefeCCosto->IsEmpty()) return false;
  QryNmJefeCCosto->First();
  pFlJefe = QryNmJefeCCosto->FieldByName("COD_EMPL").AsFloat();
  return true;
}

void TDtmLorvane::RegistrarSubalterno(data::TDataSet& pDataSet) {
  data::Restore<bool> insercion(gBoInsercion, true);
  InsertarHojaVida(pDataSet);
}

// Gives a subordinate's contract row its new boss and posts it; then the same change through the
// dataset of the mode, when it finds the row. The row is recorded in the résumé.
void TDtmLorvane::CambiarJefeSubalterno(base::SClientDataSet& pSubalternos, double pFlJefe,
                                        bool pBoObservacion, base::SClientDataSet& pConfirma,
                                        const char* pStParamJefe) {
  base::SClientDataSet& contrato = *QryNmContr;
  pSubalternos.Edit();
  if (pBoObservacion) pSubalternos.FieldByName("obs_erv2").SetAsString("MODIFICA CAMBIO JEFE");
  pSubalternos.FieldByName("COD_FREP").SetAsFloat(pFlJefe);
  pSubalternos.Post();
  lStCodjefe = pFlJefe;
  pConfirma.Close();
  pConfirma.ParamByName("P_COD_EMPR")
      .SetAsSmallInt(pSubalternos.FieldByName("cod_empr").AsInteger());
  pConfirma.ParamByName("P_COD_EMPL").SetAsFloat(pSubalternos.FieldByName("cod_empl").AsFloat());
  pConfirma.ParamByName("P_NRO_CONT").SetAsString(NumeroContrato(pSubalternos));
  if (pStParamJefe != nullptr) {
    pConfirma.ParamByName(pStParamJefe).SetAsFloat(contrato.FieldByName("cod_empl").AsFloat());
  }
  pConfirma.Open();
  if (!pConfirma.IsEmpty()) {
    pConfirma.First();
    pConfirma.Edit();
    pConfirma.FieldByName("COD_FREP").SetAsFloat(pFlJefe);
    pConfirma.Post();
  }
  RegistrarSubalterno(pSubalternos);
}

bool TDtmLorvane::ManejaJefeCentroCosto(int32_t pInModo) {
  TMarcaJefe marca(lstjefe);
  base::SClientDataSet& contrato = *QryNmContr;
  const double empleado = contrato.FieldByName("cod_empl").AsFloat();
  auto informar = [](int pInMovidos) {
    ui::Application()->MessageBox(
        "Se actualizó el jefe a " + rtl::IntToStr(pInMovidos) + "Empleados.", kTitulo,
        ui::kMbOk | ui::kMbIconInformation);
  };

  if (pInModo == 1) {
    double jefe = 0;
    if (JefeDelCentro(contrato.FieldByName("cod_ccos").AsInteger(), jefe)) {
      contrato.FieldByName("cod_frep").SetAsFloat(jefe);
      lStCodjefe = jefe;
      return true;
    }
    const int respuesta = ui::Application()->MessageBox(
        "No esta definido jefe para el centro de costo " +
            contrato.FieldByName("cod_ccos").AsString() + "." + "\r" + "Desea asignar un jefe?",
        kTitulo, ui::kMbYesNo | ui::kMbIconQuestion);
    if (respuesta == ui::kIdYes) return false;
    if (auto* jefeEdit = ControlPantalla<ui::TControl>("DBEcod_frep")) {
      if (jefeEdit->CanFocus()) jefeEdit->SetFocus();
    }
    throw rtl::Exception("Seleccione un jefe para el empleado.");
  }

  if (pInModo == 2 || pInModo == 3) {
    base::SClientDataSet& subalternos = *QryEmpleadosAct;
    subalternos.Close();
    subalternos.ParamByName("P_COD_EMPR")
        .SetAsSmallInt(contrato.FieldByName("cod_empr").AsInteger());
    subalternos.ParamByName("P_COD_JEFEANT").SetAsFloat(empleado);
    subalternos.Open();
    int movidos = 0;
    for (subalternos.First(); !subalternos.Eof(); subalternos.Next()) {
      double jefe = contrato.FieldByName("cod_frep").AsFloat();
      if (pInModo == 2 && !JefeDelCentro(subalternos.FieldByName("cod_ccos").AsInteger(), jefe)) {
        continue;
      }
      CambiarJefeSubalterno(subalternos, jefe, true, *QryUpdateJefe, "P_COD_JEFE");
      ++movidos;
    }
    if (pInModo == 3 && movidos > 0) informar(movidos);
    return movidos > 0;
  }

  base::SClientDataSet& centros = *QryCCosJefeRetirado;
  centros.Close();
  centros.ParamByName("P_COD_EMPR").SetAsSmallInt(contrato.FieldByName("cod_empr").AsInteger());
  centros.ParamByName("P_COD_EMPL").SetAsFloat(empleado);
  centros.ParamByName("P_NRO_CONT").SetAsString(NumeroContrato(contrato));
  centros.Open();
  int movidos = 0;
  for (centros.First(); !centros.Eof(); centros.Next()) {
    base::SClientDataSet& personal = *QryEmplActCC;
    personal.Close();
    personal.ParamByName("P_COD_EMPR").SetAsSmallInt(centros.FieldByName("COD_EMPR").AsInteger());
    personal.ParamByName("P_COD_CCOS").SetAsSmallInt(centros.FieldByName("COD_CCOS").AsInteger());
    personal.Open();
    for (personal.First(); !personal.Eof(); personal.Next()) {
      CambiarJefeSubalterno(personal, empleado, false, *QryRevocaJefeCC, nullptr);
      ++movidos;
    }
    ActualizarEstadoJefeCC("A", centros.FieldByName("COD_CCOS").AsInteger());
  }
  if (movidos > 0) informar(movidos);
  return movidos > 0;
}
