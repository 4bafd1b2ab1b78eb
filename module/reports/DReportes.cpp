/*
 * Previews or prints the contract list from datasets that the contract module, DtmLorvane, already
 * holds. The constructor builds the report, its dataset wrappers and its PDF and printer helpers,
 * then the template. GenerarReporte points the wrappers at the live datasets and starts the run.
 * From then on the report calls back: it asks RptNmContrGetValue for values by name, and
 * AntesDeContrato sets the gSt texts for each row. DtmLorvane has to exist before a run, because
 * the binding goes through Datos(), which throws without it.
 */
#include "DReportes.h"

#include <memory>

#include "DLorvane.h"
#include "UAnFiltro.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dbctrls.h"

TDtmReportes* DtmReportes = nullptr;

TDtmReportes::TDtmReportes() {
  frxDtsGnEmpre = ui::Create<report::TReportDataSet>(this, "frxDtsGnEmpre");
  // The template's expressions refer to the datasets by these user names, as in
  // [QryGnEmpre."NOM_EMPR"], so a name changed here has to change there too.
  frxDtsGnEmpre->SetUserName("QryGnEmpre");
  frxDtsGnEmpre->SetFields({"COD_EMPR", "NOM_EMPR", "NIT_EMPR", "PAI_EMPR", "BMP_REPO", "GRU_EMPR",
                            "MAN_VIST", "TIP_ENTI", "RIF_EMPR", "INI_EMPR"});
  frxDtsNmContr = ui::Create<report::TReportDataSet>(this, "frxDtsNmContr");
  frxDtsNmContr->SetUserName("QryNmContr");
  frxDtsNmPectr = ui::Create<report::TReportDataSet>(this, "frxDtsNmPectr");
  frxDtsNmPectr->SetUserName("QryNmPectr");
  // The datasets belong to the contract module, so the end of a report must not close them.
  for (report::TReportDataSet* ds : {frxDtsGnEmpre, frxDtsNmContr, frxDtsNmPectr})
    ds->SetCloseDataSource(false);

  frxPDFExport1 = ui::Create<report::TPdfExport>(this, "frxPDFExport1");
  frxPDFExport1->SetImageQuality(95);
  frxPDFExport1->SetHtmlTags(true);
  PrinterSetupDialog = ui::Create<report::TPrinterSetupDialog>(this, "PrinterSetupDialog");

  RptNmContr = ui::Create<report::TReport>(this, "RptNmContr");
  RptNmContr->SetPdfExport(frxPDFExport1);
  RptNmContr->SetPrinterSetupDialog(PrinterSetupDialog);
  RptNmContr->OnGetValue = [this](const std::string& name, rtl::Variant& value) {
    RptNmContrGetValue(name, value);
  };
  // This comes last because the template adds the three datasets to RptNmContr and attaches its
  // print events to it.
  CrearPlantilla();
}

TDtmReportes::~TDtmReportes() {
  if (DtmReportes == this) DtmReportes = nullptr;
}

namespace {

TDtmLorvane& Datos() {
  if (DtmLorvane == nullptr) throw rtl::Exception("El módulo de datos de contratos no existe");
  return *DtmLorvane;
}

std::string Contrato(const std::string& campo) {
  return Datos().QryNmContr->FieldByName(campo).AsString();
}

// The caption of the activity radio-group item that carries the value; throws when no item does.
std::string CaptionActividad(const std::string& valor) {
  auto* grupo = ControlPantalla<ui::TDBRadioGroup>("RdGrpIND_ACTI");
  if (grupo == nullptr) throw rtl::Exception("RdGrpIND_ACTI");
  // Values and captions are matched by position. IndexOf gives -1 for an unknown value, and the
  // second test covers a value whose position has no caption, such as index 3 with three items.
  const int i = grupo->Values().IndexOf(valor);
  if (i < 0 || i >= grupo->Items().Count())
    throw rtl::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return grupo->Items()[i];
}

}  // namespace

void TDtmReportes::RptNmContrGetValue(const std::string& VarName, rtl::Variant& Value) {
  if (VarName == "gStCodUsua") {
    Value = rtl::Variant(UsuarioPantalla());
  } else if (VarName == "gStNomProg") {
    Value = rtl::Variant(ProgramaPantalla());
  } else if (VarName == "gStNomDepe") {
    TDtmLorvane& dtm = Datos();
    data::TDataSet& contrato = *dtm.QryNmContr;
    // The query is closed and reopened on each request, so that the node name follows the current
    // contract row. It stays open until the next request closes it.
    dtm.QryGnAnive->Close();
    dtm.QryGnAnive->ParamByName("PSM_COD_EMPR")
        .SetAsSmallInt(contrato.FieldByName("cod_empr").AsInteger());
    dtm.QryGnAnive->ParamByName("PSM_COD_ARBO")
        .SetAsSmallInt(contrato.FieldByName("cod_arbo").AsInteger());
    dtm.QryGnAnive->ParamByName("PST_IDE_ARBO")
        .SetAsString(contrato.FieldByName("ide_arbo").AsString());
    dtm.QryGnAnive->ParamByName("PIN_RMT_ANIV")
        .SetAsInteger(contrato.FieldByName("rmt_nive").AsInteger());
    dtm.QryGnAnive->Open();
    Value = dtm.QryGnAnive->FieldByName("NOM_NIVE").Value();
  } else if (VarName == "gStTipCate") {
    const std::string cate = Contrato("CLA_CATE");
    // A class outside these four letters prints as an empty text, not as its code.
    if (cate == "P") Value = rtl::Variant("Pregrado");
    else if (cate == "R") Value = rtl::Variant("Postgrado");
    else if (cate == "I") Value = rtl::Variant("Intersemestral");
    else if (cate == "C") Value = rtl::Variant("Curso");
    else Value = rtl::Variant("");
  } else if (VarName == "gStSimMone") {
    Value = rtl::Variant(SimboloMonedaPantalla());
  } else if (VarName == "gStFiltQBE") {
    TDtmLorvane& dtm = Datos();
    auto describer = std::make_unique<TZAnFiltro>();
    Value = rtl::Variant(describer->AnalizarFiltro(
        dtm.QryNmContr->Connection(), dtm.QryNmContr,
        static_cast<int16_t>(dtm.QryGnEmpre->FieldByName("COD_EMPR").AsInteger()),
        static_cast<int16_t>(dtm.QryGnEmpre->FieldByName("PAI_EMPR").AsInteger()), "WHERE"));
  } else if (VarName == "gStActividad") {
    // This is read outside the try, so a failure to read the contract still surfaces. Inside it, a
    // missing radio group or caption falls back to the stored code.
    const std::string actividad = Contrato("ind_acti");
    try {
      Value = rtl::Variant(CaptionActividad(actividad));
    } catch (const std::exception&) {
      Value = rtl::Variant(actividad);
    }
  }
}

void TDtmReportes::AntesDeContrato(const data::TDataSet& contrato, const data::TDataSet& empresa) {
  auto campo = [&contrato](const char* nombre) { return contrato.FieldByName(nombre).AsString(); };
  const std::string gastos = campo("GAS_PERS");
  gStGastosPersonal = gastos == "P" ? "Permanente" : gastos == "T" ? "Transitorio" : "";

  // Every row starts from empty texts, so that a value without a text shows none rather than
  // the previous contract's.
  gStTipSala.clear();
  gStTipPago.clear();
  gStTipoPagoMmo.clear();
  gStTipSalaMmo.clear();

  const std::string sala = campo("tip_sala");
  if (sala == "F") gStTipSala = "FIJO";
  else if (sala == "V") gStTipSala = "VARIABLE";
  else if (sala == "I") gStTipSala = "INTEGRAL";

  const std::string cnfj = campo("TIP_CNFJ");
  gStTipSalaMmo = (cnfj == "S" || cnfj == "H") ? "Honorarios" : "Sueldo Básico";

  // The company's kind of entity by its first letter, as the company switch reads it.
  const std::string entidad =
      rtl::UpperCase(rtl::Trim(empresa.FieldByName("TIP_ENTI").AsString()));
  // Without a kind of entity the two payment texts stay empty, while the salary texts set above
  // are kept. With TIP_ENTI " p" and REG_SALA "N" the row gets "Régimen Salarial" and "NO
  // ACOGIDO"; with "R" the same "N" gives "Tipo de pago" and "POR HORAS".
  if (entidad.empty()) return;
  const std::string regimen = campo("REG_SALA");
  if (entidad[0] == 'P') {
    gStTipoPagoMmo = "Régimen Salarial";
    if (regimen == "A") gStTipPago = "ACOGIDO";
    else if (regimen == "N") gStTipPago = "NO ACOGIDO";
  } else if (entidad[0] == 'R') {
    gStTipoPagoMmo = "Tipo de pago";
    if (regimen == "A") gStTipPago = "COMPLETO";
    else if (regimen == "N") gStTipPago = "POR HORAS";
  }
}

void TDtmReportes::EnlazarDatos() {
  TDtmLorvane& dtm = Datos();
  frxDtsGnEmpre->SetDataSet(dtm.QryGnEmpre);
  frxDtsNmContr->SetDataSet(dtm.QryNmContr);
  frxDtsNmPectr->SetDataSet(dtm.QryNmPectr);
}

// The letter is compared exactly, so a lower-case "p" does nothing. Binding comes before the run
// in both branches, since the constructor gives the wrappers no dataset.
void TDtmReportes::GenerarReporte(const std::string& pStTipSalRpt) {
  if (pStTipSalRpt == "P") {
    EnlazarDatos();
    RptNmContr->ShowReport(true);
  } else if (pStTipSalRpt == "R" || pStTipSalRpt == "B") {
    EnlazarDatos();
    RptNmContr->PrepareReport();
    RptNmContr->Print();
  }
}
