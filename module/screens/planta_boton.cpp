// The staff-plant button of the organisation tab: the labour type is asked, then the employee's
// post is brought into line with the contract.
#include <memory>

#include "DLorvane.h"
#include "ULorvane.h"
#include "UNmTiMOb.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

// Runs the plant update as a chain of gates, and only an OK to the final question reaches
// ActualizarPlanta. A contract being edited or inserted ends the click silently, while a missing
// field or post raises an exception. The labour type travels to the data module through
// gStTipMObr, so it is set before that call.
void TFrmLorvane::SpdBttnPlantaClick(ui::TComponent*) {
  if (dtsFrm->State() != data::DataSetState::Browse) return;
  TDtmLorvane& dtm = *DtmLorvane;
  data::TDataSet& contrato = *dtm.QryNmContr;
  if (contrato.FieldByName("cod_carg").IsNull() || contrato.FieldByName("cod_ccos").IsNull() ||
      contrato.FieldByName("rmt_nive").IsNull()) {
    throw rtl::Exception(
        "Para Actualizar Planta es Necesario Tener Asignados el Cargo, Centro de Costo y la "
        "Dependencia.");
  }
  base::SClientDataSet& puestos = *dtm.QryTemporal;
  puestos.Close();
  puestos.SetCommandText(
      "SELECT COD_EMPL, TIP_MANO FROM AC_PLANT WHERE COD_EMPR = :PSM_COD_EMPR "
      "AND COD_EMPL = :PCODEMPL ORDER BY RMT_PLAN");
  puestos.ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  puestos.ParamByName("PCODEMPL").SetAsFloat(contrato.FieldByName("cod_empl").AsFloat());
  puestos.Open();
  // Rows come in ascending RMT_PLAN, so with posts 3 and 8 the dialog is preselected from 8.
  puestos.Last();
  if (puestos.IsEmpty()) {
    throw rtl::Exception("El Empleado [" + rtl::FloatToStr(contrato.FieldByName("cod_empl").AsFloat()) +
                         "] ... No Existe en Planta de Personal.");
  }
  {
    auto dialogo = std::make_unique<TFrmTipMaObr>();
    dialogo->Preseleccionar(rtl::Trim(puestos.FieldByName("TIP_MANO").AsString()));
    dialogo->ShowModal();
    const std::string tipo = dialogo->TipoElegido();
    // An empty choice keeps the earlier gStTipMObr and does not stop the update; the question
    // below still follows.
    if (!tipo.empty()) dtm.gStTipMObr = tipo;
  }
  // A null cod_esca changes only the wording, so the user may still go ahead.
  const char* pregunta =
      contrato.FieldByName("cod_esca").IsNull()
          ? "El Estado del Funcionario NO Fué Asignado y NO se Actualizará en Planta... Esta "
            "Seguro de Realizar esta Actualización?"
          : "Esta seguro de Realizar esta actualización?";
  if (ui::MessageDlg(pregunta, ui::TMsgDlgType::mtConfirmation, {ui::mbOK, ui::mbNo}) == ui::mrOk) {
    dtm.ActualizarPlanta(gStCodiUsua);
  }
}
