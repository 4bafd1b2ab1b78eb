// Start-up of the contract screen: binding to the data module, the saved design-time texts, the
// base form's creation (which runs the first company switch), the user's field rights, the lookup
// buttons, the staff-plant and distribution controls and the export SELECT.
#include <algorithm>
#include <initializer_list>

#include "DLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "rtl/strings.h"
#include "servicios.h"

namespace {

// Readies the contract screen in one pass: FormCreate runs the steps in a fixed order and calls
// the other methods as steps of it. Design-time texts are copied before the base form's creation,
// and the steps that depend on data follow it, most lookups being queried again through
// DtmGnLibre. The rights row that AplicarPermisosCampos loads stays in QryNmPectr, where
// FormCreate later reads the staff-plant grant. The distribution and billing results end up in the
// export SELECT, so that is composed after them. A grant counts when its trimmed column is exactly
// "S".
bool Otorgado(data::TDataSet& pDataSet, const char* pStColumna) {
  return rtl::Trim(pDataSet.FieldByName(pStColumna).AsString()) == "S";
}

// Reads a configuration flag as text. Callers compare it untrimmed with "S", so any other value,
// padding included, counts as off.
std::string Digif(const std::string& pStCodigo) {
  return rtl::VarToStr(DtmLorvane->VerDigiFlags(pStCodigo));
}

}  // namespace

void TFrmLorvane::FormCreate(ui::TComponent* Sender) {
  // Puts each page control owned by the form on its first page; one without pages is passed over,
  // as it has no index 0. Later steps choose other pages for some of them.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* pc = dynamic_cast<ui::TPageControl*>(Components(i))) {
      if (pc->PageCount() > 0) pc->SetActivePageIndex(0);
    }
  }

  // This one dataset also serves the query component, the field rights, the field log and the
  // lookup buttons, so a visibility set on one of its fields is shared by them all.
  base::SClientDataSet* contratos = DtmLorvane->QryNmContr;
  dtsFrm->SetDataSet(contratos);
  ZSDBQbeFrm->SetDataset(contratos);

  gStNombProg = "ZLorvane";
  gStCampoLlave = "cod_empl";
  gByParametro = 3;

  // The braced list only compiles while all these members have the same type. Each gets a fresh,
  // empty list, and the unique_ptr frees any earlier one.
  for (auto* lista : {&LstItemsProto, &LstCodigoProt, &LstItemsCosto, &LstCodigoCost,
                      &LstItemsCargo, &LstCodigoCarg, &ListaCodEmple, &ListaCodArbol,
                      &ListaCodNivel, &ListaCodDetaN, &listaRmtAnive}) {
    *lista = std::make_unique<rtl::TStringList>();
  }
  gBoIndReporte = false;

  // Saved before the base form's creation: its company switch restores them.
  pStDBRadioGroup6Items = DBRadioGroup6->Items().Text();
  // Items are the captions shown and Values what the field stores, paired by position; both are
  // saved so that they can be put back together.
  pStDBRadioGroup6Values = DBRadioGroup6->Values().Text();
  pStDBRG4Items = DBRGtip_cont->Items().Text();
  pStDBRG4Values = DBRGtip_cont->Values().Text();
  pStDbrgTipCnfjItems = DBRGTIP_CNFJ->Items().Text();
  pStDbrgTipCnfjValues = DBRGTIP_CNFJ->Values().Text();
  // Text joins a pick list into one string, one entry per line, so the whole list can be restored
  // with a single assignment.
  pStDBGIndSIndItems = Col("ind_sind").PickList().Text();
  pStDBGIndSForPago = Col("for_pago").PickList().Text();
  pStDBGIndSTipCont = Col("tip_cont").PickList().Text();
  pStCmbBoxPenTipo = CmbBoxPenTipo->Items().Text();
  pStTabSheet4Caption = TabSheet4->Caption();
  pStLabel46Caption = Label46->Caption();
  pStNmContrPenTipo = contratos->FieldByName("pen_tipo").DisplayLabel();
  pStDBRG5Items = DBRG5->Items().Text();
  pStDBRG5Values = DBRG5->Values().Text();

  base::TfrmFormaMaestro::FormCreate(Sender);

  // Both are looked up by name in the application. That works because CrearFormas registers them
  // under these names before it creates this form; for DtmGnLibre the component found is the
  // holder of the service.
  QoAsignarRptPreview({DtmLorvane, ui::Application()->FindComponent("DtmGnLibre"),
                       ui::Application()->FindComponent("DtmReportes")});
  ZEmplindi1->Inicializar();

  ControlesPlanta();

  // Texts are searched without regard to letter case.
  ZSDBQbeFrm->SetIgnoreCase(true);

  // Has to come before the staff-plant button is enabled further down, which reads the rights row
  // loaded here.
  AplicarPermisosCampos();
  gStCodUsuario = gStCodiUsua;

  // ComponentIndex() is this form's place among the application's components. Crear inserts the
  // form there before its creation handler runs, so the index is already usable.
  AsignarDataSetLookups(
      {"ZPFldcod_empl", "ZPFldcod_frep", "ZPFldcod_esca", "ZPFldcod_carg", "ZPFldcod_ccos",
       "ZPFldcod_cenp", "ZPFldcod_area", "ZPFldcod_gpro", "ZPFldcod_tnom", "ZPFldcod_mdej",
       "ZPFldcod_turn", "ZPFldcod_gtur", "ZPFieldNmCarel"},
      ComponentIndex(), DtmLorvane->Name());

  DtmLorvane->gBoActualizaSueldoCargo = false;
  DtmLorvane->gBoActualizaNoAcogido = false;

  if (Digif("Z0000017") == "S") {
    ZLogCampo->SetDataSet(contratos);
    ZLogCampo->SetUsuario(gStCodiUsua);
    ZLogCampo->SetRemoteServer(DCOMCnction);
    ZLogCampo->SetPrograma(gStNombProg);
    ZLogCampo->SetCampoLlave(gStCampoLlave);
    // Switched on last, once its dataset, user, server, program and key field are in place.
    ZLogCampo->SetActive(true);
  }

  DtmLorvane->DtsNmContr->SetAutoEdit(dtsFrm->AutoEdit());

  // The record counter is shown, and read-only; the header and the record view take the grey of
  // the screen's read-only boxes.
  LblRegistro->Show();
  LblRegistro->SetEnabled(false);
  Get<ui::TPanel>("PnlEncabezado").SetColor(ui::clLockedGrey);
  ScBFrm->SetColor(ui::clLockedGrey);
  PageControl1->SetActivePage(TbSInformacion);
  PageControl2->SetActivePage(TabSheet6);
  PageControl3->SetActivePage(TabSheet4);

  base::SClientDataSet& empresa = *DtmLorvane->QryGnEmpre;
  // The company row is queried again only when it is missing or belongs to another company: with
  // row 5 loaded and company 7 current it is reloaded, with 7 loaded it is kept. The order of the
  // tests matters, since COD_EMPR is read only from an open dataset with a row.
  if (!empresa.Active() || empresa.IsEmpty() ||
      empresa.FieldByName("COD_EMPR").AsInteger() != CodigoEmpresa()) {
    DtmGnLibre->ReConsultar(empresa, {rtl::Variant(CodigoEmpresa())});
  }
  const int pais = empresa.FieldByName("pai_empr").AsInteger();
  // Country code 1 leaves the tab as it was; any other code hides it. The same code is passed to
  // the export SELECT below.
  if (pais != 1) TbsModPens->SetTabVisible(false);
  PageControl3->SetActivePageIndex(0);

  base::SClientDataSet& permisos = *DtmLorvane->QryNmPectr;
  // Without a rights row the button is disabled, and the first two tests keep ACT_PLAN from being
  // read then. This sets only the enabled state; whether the button is visible was settled by
  // ControlesPlanta.
  SpdBttnPlanta->SetEnabled(permisos.Active() && !permisos.IsEmpty() &&
                            Otorgado(permisos, "ACT_PLAN"));

  // Off first, then on only when the "CN" module has a row marked as installed. Tab and gBoDistri
  // change together, because gBoDistri picks the distribution columns of the export; the tree is
  // queried only when they are needed.
  TbsDistribucion->SetTabVisible(false);
  DtmLorvane->gBoDistri = false;
  DtmGnLibre->ReConsultar(*DtmLorvane->QryGnModul, {rtl::Variant("CN")});
  if (!DtmLorvane->QryGnModul->IsEmpty() && Otorgado(*DtmLorvane->QryGnModul, "INS_MODU")) {
    TbsDistribucion->SetTabVisible(true);
    DtmLorvane->gBoDistri = true;
    DtmGnLibre->ReConsultar(*DtmLorvane->QryIcArbol, {rtl::Variant(CodigoEmpresa())});
  }

  data::TField& codFact = contratos->FieldByName("COD_FACT");
  // Tab and field start hidden, so a missing row or a query that fails to open leaves both that
  // way and the start-up goes on.
  tbsDistFacturacion->SetTabVisible(false);
  codFact.SetVisible(false);
  try {
    CdsTemporal->Close();
    CdsTemporal->SetCommandText("SELECT INS_MODU FROM GN_MODUL WHERE INI_MODU='FA'");
    CdsTemporal->Open();
    if (!CdsTemporal->IsEmpty()) {
      tbsDistFacturacion->SetTabVisible(Otorgado(*CdsTemporal, "INS_MODU"));
      codFact.SetVisible(tbsDistFacturacion->TabVisible());
      ZSDBQbeFrm->Campos().Add("COD_FACT");
    }
    CdsTemporal->Close();
  } catch (const std::exception&) {
    // Without the billing module's row the tab stays hidden.
    CdsTemporal->Close();
  }

  DBRGTpReg->SetVisible(DtmLorvane->UsoOtrosSueldos());

  SpBExcel->OnClick = [this](ui::TComponent* sender) { SpBExcelClick(sender); };

  // Needs gBoDistri, the country and the final visibility of COD_FACT, hence its place after the
  // module checks.
  gStDistriExcel = ColumnasDistribucionExcel(DtmLorvane->gBoDistri);
  SetSQLExcel(ComponerSQLExcel(pais, gStDistriExcel, codFact.Visible()));

  base::SClientDataSet& digif2 = *DtmLorvane->QryGnDigif2;
  // The flag is looked up by country, company and code; no row counts as not set.
  DtmGnLibre->ReConsultar(digif2, {rtl::Variant(empresa.FieldByName("PAI_EMPR").AsInteger()),
                                   rtl::Variant(CodigoEmpresa()), rtl::Variant("Z0000185")});
  if (!digif2.IsEmpty() && rtl::Trim(digif2.FieldByName("VAL_VARI").AsString()) == "S") {
    AplicarExtralegales();
  }
  digif2.Close();

  // Both export triggers run the grid export (exportacion.cpp).
  SpBExpTexto->OnClick = [this](ui::TComponent* sender) { ExportarCdsPermisos(sender); };
  SpBExpXml->OnClick = [this](ui::TComponent* sender) { ExportarCdsPermisos(sender); };

  base::SClientDataSet& usuario = *DtmLorvane->QryGnUsuarEmpl;
  DtmGnLibre->ReConsultar(usuario, {rtl::Variant(gStCodiUsua)});
  // 0 marks a user without an employee row.
  DtmLorvane->gDbCodEmplUsua = usuario.IsEmpty() ? 0.0 : usuario.FieldByName("COD_EMPL").AsFloat();
  usuario.Close();
}

void TFrmLorvane::AplicarExtralegales() {
  // Once: the company switch and the start-up both ask for it.
  rtl::TStringList& items = DBRG8->Items();
  // Goes in as the fourth entry, or at the end of a shorter list: with five entries the index is
  // 3, with two it is 2. An index past Count would be out of range.
  if (items.IndexOf("Extralegales") < 0) items.Insert(std::min(3, items.Count()), "Extralegales");
  rtl::TStringList& picks = Col("ind_sind").PickList();
  if (picks.IndexOf("Extralegales") < 0) picks.Insert(std::min(3, picks.Count()), "Extralegales");
}

// Shows either the staff-plant edit, label and lookup, or the button, and none of them when there
// is no parameter row.
void TFrmLorvane::ControlesPlanta() {
  base::SClientDataSet& param = *DtmLorvane->QryNmParam;
  if (!param.Active() || param.IsEmpty()) {
    // The element type is spelled out because the controls are of different classes and a plain
    // braced list could not deduce a common one.
    for (ui::TControl* c :
         std::initializer_list<ui::TControl*>{DBEdtRmtPlan, Label64, ZPFRmtPlan, SpdBttnPlanta}) {
      c->Hide();
    }
    return;
  }
  const std::string tipo = rtl::Trim(param.FieldByName("TIP_PLAN").AsString());
  // Type "N" gives the button, "G" only with flag Z0000011 on, and any other type the edit fields.
  // The flag is asked for only when the type is "G".
  const bool boton = tipo == "N" || (tipo == "G" && Digif("Z0000011") == "S");
  DBEdtRmtPlan->SetVisible(!boton);
  Label64->SetVisible(!boton);
  ZPFRmtPlan->SetVisible(!boton);
  SpdBttnPlanta->SetVisible(boton);
}

// Loads the user's rights row and spreads it over dataset fields, grid columns and concept pages.
// Viewing rights control visibility, modification rights whether a page is enabled.
void TFrmLorvane::AplicarPermisosCampos() {
  base::SClientDataSet& permisos = *DtmLorvane->QryNmPectr;
  DtmGnLibre->ReConsultar(permisos, {rtl::Variant(gStCodiUsua)});
  data::TDataSet& contratos = *DtmLorvane->QryNmContr;
  auto campo = [&](const char* nombre) -> data::TField& { return contratos.FieldByName(nombre); };
  // Both arrays run parallel to the fixed concepts. Page 0 is the salary, so index n belongs to
  // page n + 1: n = 1 means gBoConFijo2, TbsFijo2 and Pages(2).
  const bool usados[] = {gBoConFijo1, gBoConFijo2, gBoConFijo3};
  ui::TTabSheet* fijos[] = {TbSFijo1, TbsFijo2, TbSFijo3};

  if (!permisos.IsEmpty()) {
    auto r = [&](const char* columna) { return Otorgado(permisos, columna); };
    const bool sueldo = r("PER_VIES");
    const bool fijo[] = {r("PER_VIE1"), r("PER_VIE2"), r("PER_VIE3")};
    for (const char* f : {"sue_basi", "fec_suel", "sue_ante"}) campo(f).SetVisible(sueldo);
    for (int n = 0; n < 3; ++n) {
      // Builds the names from the concept number: n = 0 gives con_fij1, fec_fij1 and ant_fij1, all
      // ruled by PER_VIE1.
      const std::string k = std::to_string(n + 1);
      for (const std::string& f : {"con_fij" + k, "fec_fij" + k, "ant_fij" + k}) {
        campo(f.c_str()).SetVisible(fijo[n]);
        Col(f).SetVisible(fijo[n]);
      }
      // The last concept decides.
      campo("DtfPorPrimAnti").SetVisible(fijo[n]);
    }
    campo("fec_cesa").SetVisible(r("PER_VIFC"));
    campo("fec_vaca").SetVisible(r("PER_VIFV"));
    campo("fec_anti").SetVisible(r("PER_VIFA"));
    const bool vencimiento = r("PER_VSFV");
    campo("fec_venc").SetVisible(vencimiento);
    DBEdtFecVenc->SetVisible(vencimiento);
    Label9->SetVisible(vencimiento);
    ZsFecVenc->SetVisible(vencimiento);
    campo("reg_cesa").SetVisible(r("PER_VIRC"));
    campo("REG_SALA").SetVisible(r("PER_VIRS"));
    campo("cod_arbo").SetVisible(r("VIS_ARNO"));

    PgCConceptos->Pages(0)->SetTabVisible(sueldo);
    TbSSueldos->SetVisible(sueldo);
    for (int n = 0; n < 3; ++n) {
      // The page of a concept not in use is left as it stands; a viewing right must not bring it
      // up.
      if (!usados[n]) continue;
      PgCConceptos->Pages(n + 1)->SetTabVisible(fijo[n]);
      fijos[n]->SetVisible(fijo[n]);
    }
    for (const char* f : {"sue_basi", "fec_suel", "sue_ante"}) Col(f).SetVisible(sueldo);

    campo("sue_basi").SetDisplayLabel(sueldo ? "Sueldo Básico" : "Consecutivo Libro");
    if (!fijo[0]) campo("con_fij1").SetDisplayLabel("Consecutivo Folio");

    // Separate from viewing: a page granted by PER_VIES but not PER_MODS is shown yet disabled.
    PgCConceptos->Pages(0)->SetEnabled(r("PER_MODS"));
    const char* modifica[] = {"PER_MOD1", "PER_MOD2", "PER_MOD3"};
    for (int n = 0; n < 3; ++n) {
      if (usados[n]) PgCConceptos->Pages(n + 1)->SetEnabled(r(modifica[n]));
    }
    // Page 0 may have just been hidden, so this branch opens on a named page instead of index 0.
    PgCConceptos->SetActivePage(TbSCompensacion);
    return;
  }

  // With no rights row, the salary page and the pages of concepts in use are shown and enabled;
  // the dataset fields keep the visibility they had.
  PgCConceptos->Pages(0)->SetTabVisible(true);
  TbSSueldos->SetVisible(true);
  PgCConceptos->Pages(0)->SetEnabled(true);
  for (int n = 0; n < 3; ++n) {
    if (!usados[n]) continue;
    PgCConceptos->Pages(n + 1)->SetTabVisible(true);
    fijos[n]->SetVisible(true);
    PgCConceptos->Pages(n + 1)->SetEnabled(true);
  }
  for (const char* f : {"sue_basi", "con_fij1", "con_fij2", "con_fij3"}) Col(f).SetVisible(true);
  PgCConceptos->SetActivePageIndex(0);
}

// Points the named lookup buttons of one screen at the contract dataset. The screen is given by
// its index in the application, the data module by name; a button that is absent or of another
// class is skipped silently.
void TFrmLorvane::AsignarDataSetLookups(const std::vector<std::string>& pLstBotones,
                                        int pInIndicePantalla, const std::string& pStDataModule) {
  ui::TApplication& app = *ui::Application();
  // The cast gives null both when no component has that name and when it is of another class, so
  // one test covers both.
  auto* modulo = dynamic_cast<TDtmLorvane*>(app.FindComponent(pStDataModule));
  if (modulo == nullptr || pInIndicePantalla < 0 || pInIndicePantalla >= app.ComponentCount())
    return;
  ui::TComponent* pantalla = app.FindComponent(app.Components(pInIndicePantalla)->Name());
  if (pantalla == nullptr) return;
  for (const std::string& nombre : pLstBotones) {
    if (auto* boton = dynamic_cast<base::TZPField*>(pantalla->FindComponent(nombre))) {
      boton->SetDataSet(modulo->QryNmContr);
    }
  }
}
