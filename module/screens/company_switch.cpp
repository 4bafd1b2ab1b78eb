// The company switch: everything that depends on the company is read again, the country front
// end is applied and the contract list is reopened empty.
#include "DLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"

namespace {

constexpr ui::TColor kColorBloqueado = 0xE9E9E9;

std::string Digif(const std::string& pStCodigo) {
  return rtl::VarToStr(DtmLorvane->VerDigiFlags(pStCodigo));
}

void Lista(rtl::TStringList& pLista, std::initializer_list<const char*> pItems) {
  pLista.Clear();
  for (const char* item : pItems) pLista.Add(item);
}

// A change in progress is discarded, not saved, and the list closed. The switch's own error is
// the one the user must see, so a failure while putting the list away gives way to it.
void CerrarContratos(base::SClientDataSet& pContratos) {
  try {
    if (pContratos.State() == data::DataSetState::Edit ||
        pContratos.State() == data::DataSetState::Insert) {
      pContratos.Cancel();
    }
  } catch (...) {
  }
  try {
    pContratos.Close();
  } catch (...) {
  }
}

}  // namespace

void TFrmLorvane::cmbEmpresaChange(ui::TComponent* Sender) {
  // The base form makes the chosen company current first. Should any later step fail, the list
  // would still hold the previous company's contracts while the application names the new one,
  // and a save there would stamp them with the new company's code: they are put away before the
  // error goes on.
  try {
    base::TfrmFormaMaestro::cmbEmpresaChange(Sender);
    PrepararEmpresa();
  } catch (...) {
    CerrarContratos(*DtmLorvane->QryNmContr);
    throw;
  }
}

void TFrmLorvane::PrepararEmpresa() {
  const int empresa = CodigoEmpresa();
  TDtmLorvane& dtm = *DtmLorvane;

  DtmGnLibre->ReConsultar(*dtm.QryGnEmpre, {rtl::Variant(empresa)});

  gStSimMone.clear();
  data::TField& moneda = dtm.QryGnEmpre->FieldByName("COD_MONE");
  if (!moneda.IsNull()) {
    DtmGnLibre->ReConsultar(*dtm.QryGnMoned, {moneda.Value()}, true);
    data::TField& simbolo = dtm.QryGnMoned->FieldByName("SIM_MONE");
    if (!dtm.QryGnMoned->IsEmpty() && !simbolo.IsNull()) gStSimMone = rtl::Trim(simbolo.AsString());
  }

  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* pc = dynamic_cast<ui::TPageControl*>(Components(i))) {
      if (pc->PageCount() > 0) pc->SetActivePageIndex(0);
    }
  }

  try {
    DtmGnArbol->AbrirArbol(DCOMCnction, empresa, "BI");
    dtm.QryGnPsegu->Close();
    dtm.QryGnPsegu->Open();
    dtm.gBoAdiCont = rtl::Trim(dtm.QryGnPsegu->FieldByName("ADI_CONT").AsString()) == "S";
    dtm.gBoPerMous = rtl::Trim(dtm.QryGnPsegu->FieldByName("PER_MOUS").AsString()) == "S";
    dtm.QryGnPsegu->Close();
    dtm.gIntCod_arbo = 0;
    for (base::SClientDataSet* ds : {dtm.QryNmVaria, dtm.QryNmHSuel, dtm.QryBiHvint, dtm.QryNmHiCar,
                                     dtm.QryNmDisrf, dtm.QryNmParco}) {
      DtmGnLibre->ReConsultar(*ds, {rtl::Variant(empresa)});
    }
    dtm.QryNmParam->Close();
    dtm.QryNmParam->Params()[0].SetAsSmallInt(static_cast<int16_t>(empresa));
    dtm.QryNmParam->Open();
    gBoListaCargo = false;
    gBoListaCentro = false;
    gBoListaGrupo = false;
    if (dtm.gBoDistri) DtmGnLibre->ReConsultar(*dtm.QryIcArbol, {rtl::Variant(empresa)});
  } catch (const std::exception& e) {
    throw rtl::Exception(std::string("Problemas Abriendo Consultas En Base de Datos!!.\r") +
                         e.what());
  }

  ControlesPlanta();
  ConFijo();
  dtm.gInTipEntidad = dtm.TipoEntidad();

  if (rtl::StrToInt(rtl::Trim(Digif("Z0000059"))) > 1) {
    dtm.QryNmContr->FieldByName("man_turn").SetDisplayLabel("Integrante reserva fuerza aérea");
    DBCB2->SetCaption("Integrante reserva fuerza aérea");
    DBCB2->SetLeft(430);
    DBCB2->SetWidth(225);
  }

  const std::string entidad =
      rtl::UpperCase(rtl::Trim(dtm.QryGnEmpre->FieldByName("TIP_ENTI").AsString()));
  if (!entidad.empty()) {
    if (entidad[0] == 'P') {
      DBRGTpReg->SetCaption(" Régimen salarial ");
      Lista(DBRGTpReg->Items(), {"Acogido", "No acogido"});
    } else if (entidad[0] == 'R') {
      DBRGTpReg->SetCaption(" Tipo de pago ");
      Lista(DBRGTpReg->Items(), {"Completo", "Por horas"});
    }
    dtm.QryNmContr->FieldByName("REG_SALA").SetDisplayLabel(rtl::Trim(DBRGTpReg->Caption()));
  }

  gStManejaPlanta = Digif("Z0000006");
  const bool manejaPlanta = gStManejaPlanta == "S";
  DBEdtRmtPlan->SetEnabled(!manejaPlanta);
  DBEdtRmtPlan->SetColor(manejaPlanta ? kColorBloqueado : ui::clWindow);

  gStMetodoAntiguedad = Digif("Z0000018");
  if (gStMetodoAntiguedad == "0") {
    gStCalculaAntiguedad.clear();
    LblCodCare->SetCaption("Cargo Relacionado");
  } else {
    gStCalculaAntiguedad = "S";
    gInDiasAntiguedad = rtl::StrToInt(rtl::Trim(Digif("Z0000019")));
    LblCodCare->SetCaption(Digif("Z0000017") == "S" ? "Jefatura" : "Cargo Relacionado");
  }

  gStValLicNoRemu = Digif("Z0000036");

  ui::TColumn& sindicato = Col("ind_sind");
  if (Digif("Z0000050") == "S") {
    dtm.QryNmContr->FieldByName("ind_sind").SetDisplayLabel("Vales de Alimentación");
    DBRG8->SetCaption("Vales de Alimentación");
    Lista(DBRG8->Items(), {"Médicos Sal.Fijo", "Flexible Integral", "Med. Gen. Sal. Variable",
                           "Med. Ped. Sal. Variable"});
    Lista(sindicato.PickList(), {"N. Médicos Sal.Fijo", "C. Flexible Integral",
                                 "S. Med. Gen. Sal. Variable", "P. Med. Ped. Sal. Variable"});
  } else {
    dtm.QryNmContr->FieldByName("ind_sind").SetDisplayLabel("Indicador Sindicato");
    DBRG8->SetCaption("Sindicato");
    Lista(DBRG8->Items(), {"Ninguno", "Convencionado", "Sindicalizado", "Pacto Colectivo"});
    Lista(sindicato.PickList(),
          {"N. Ninguno", "C. Convencionado", "S. Sindicalizado", "P. Pacto Colectivo"});
  }
  if (Digif("Z0000185") == "S") AplicarExtralegales();
  // The front end below puts the saved pick list back first: the company's choices are what it
  // starts from, so that they stay.
  pStDBGIndSIndItems = sindicato.PickList().Text();

  gStDigifLaborCont = Digif("Z0000111");

  CambiarFrontEnd();

  if (!gBoParametro) {
    base::SClientDataSet& contratos = *dtm.QryNmContr;
    contratos.Close();
    contratos.SetCommandText(dtm.gStQuery);
    ZSDBQbeFrm->SetDataset(&contratos);
    ZSDBQbeFrm->Inicializar(gBoUsuaAudi);
    ZSDBQbeFrm->SetEmpresa(rtl::IntToStr(empresa));
    ZSDBQbeFrm->Kquery(empresa == 0 ? " WHERE 1=0" : " AND 1=0");
  }

  // The field rights are read afresh for each company, once, by the first handler that needs
  // them.
  dtm.QryNmPectr->Close();

  dtm.gStDigifQTN = Digif("Z0000070");
  DtmGnLibre->ReConsultar(*dtm.QryNmPadef, {rtl::Variant(empresa)});
}

void TFrmLorvane::ConFijo() {
  TDtmLorvane& dtm = *DtmLorvane;
  DtmGnLibre->ReConsultar(*dtm.QryNomConc, {rtl::Variant(CodigoEmpresa())});
  bool* marcas[] = {&gBoConFijo1, &gBoConFijo2, &gBoConFijo3};
  ui::TTabSheet* paginas[] = {TbSFijo1, TbsFijo2, TbSFijo3};
  ui::TLabel* etiquetas[][3] = {
      {Label34, Label35, Label36}, {Label37, Label38, Label39}, {Label40, Label41, Label42}};
  for (int n = 0; n < 3; ++n) {
    *marcas[n] = true;
    paginas[n]->SetTabVisible(true);
  }
  for (int n = 0; n < 3; ++n) {
    const std::string k = std::to_string(n + 1);
    std::string codigo;
    if (dtm.QryNmParco->Active() && !dtm.QryNmParco->IsEmpty())
      codigo = dtm.QryNmParco->FieldByName("cod_con" + k).AsString();
    std::string abreviatura;
    bool hallado = false;
    if (!codigo.empty()) {
      for (dtm.QryNomConc->First(); !dtm.QryNomConc->Eof(); dtm.QryNomConc->Next()) {
        if (dtm.QryNomConc->FieldByName("cod_conc").AsString() == codigo) {
          abreviatura = dtm.QryNomConc->FieldByName("abr_conc").AsString();
          hallado = true;
          break;
        }
      }
    }
    if (!hallado) {
      *marcas[n] = false;
      paginas[n]->SetTabVisible(false);
      continue;
    }
    paginas[n]->SetCaption(abreviatura);
    etiquetas[n][0]->SetCaption(abreviatura);
    etiquetas[n][1]->SetCaption("Fecha " + abreviatura);
    etiquetas[n][2]->SetCaption(abreviatura + " Anterior");
    dtm.QryNmContr->FieldByName("con_fij" + k).SetDisplayLabel(abreviatura);
    dtm.QryNmContr->FieldByName("fec_fij" + k).SetDisplayLabel("Fecha " + abreviatura);
    dtm.QryNmContr->FieldByName("ant_fij" + k).SetDisplayLabel(abreviatura + " Anterior");
  }
  dtm.QryNomConc->Close();
}
