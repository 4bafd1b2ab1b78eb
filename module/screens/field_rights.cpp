// Field rights and edit enabling: what the user may see and change on the contract record, by the
// user's row of NM_PECTR, the contract dataset's state and the insert and modify rights of the
// login. The state change, the page change (also for the pension-modality selector), the rights
// refresh of every data change, and the small enabling helpers they use.
#include <initializer_list>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "rtl/datetime.h"
#include "rtl/strings.h"
#include "servicios.h"

namespace {

// Turns one-letter rights into enabled, read-only and visible settings of grid columns, edits and
// buttons. RecargarPermisos fetches the rights row and Permiso reads one right from it. Three
// entry points apply the rights: dtsFrmStateChange for the grid and the general controls,
// PageControl1Change for the page in view, and RefrescarPermisosDatos for the pay columns. Later
// steps overwrite earlier ones, so the broad enabling has to come first and the single rights
// after it. The entry points also differ in how they take a blank right or a missing row, so a
// test cannot be copied from one to another unchanged.
constexpr ui::TColor kColorBloqueado = 0xE9E9E9;

bool EsEdicion(data::DataSetState s) {
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

// The classification columns: the tree, its node and the level codes and names.
std::vector<std::string> ColumnasClasificacion() {
  // Gives 16 names, 2 + 7 + 7. The insert branch of the state change and the MOD_ARNO right both
  // walk this list, so a column added here is opened and locked in both places.
  std::vector<std::string> columnas = {"cod_arbo", "ide_arbo"};
  for (int n = 1; n <= 7; ++n) columnas.push_back("cod_niv" + std::to_string(n));
  for (int n = 1; n <= 7; ++n) columnas.push_back("DtfNmbNiv" + std::to_string(n));
  return columnas;
}

// A shift code, its name and its lookup: coloured and usable together.
void ActivarGrupoTurno(ui::TDBEdit& pCodigo, ui::TDBEdit& pNombre, ui::TControl& pBusqueda,
                       bool pBoActivo) {
  // The name edit gets the colour only; its enabled state is not touched, since just the code and
  // its lookup take input.
  const ui::TColor color = pBoActivo ? ui::clWindow : kColorBloqueado;
  pCodigo.SetColor(color);
  pNombre.SetColor(color);
  pCodigo.SetEnabled(pBoActivo);
  pBusqueda.SetEnabled(pBoActivo);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The rights row.

void TFrmLorvane::RecargarPermisos() {
  // The row is kept as long as it belongs to the current login, so calling this often is cheap. A
  // right changed on the server for the same user is therefore not seen until the dataset is
  // closed or the login changes.
  base::SClientDataSet& permisos = *DtmLorvane->QryNmPectr;
  const std::string usuario = rtl::Trim(gStCodiUsua);
  if (permisos.Active()) {
    // Without a row the parameter tells whom it was read for: a user without rights must not
    // cost a server read at every change of the record.
    const std::string leido = permisos.IsEmpty()
                                  ? rtl::Trim(permisos.ParamByName("P_COD_USUA").AsString())
                                  : rtl::Trim(permisos.FieldByName("COD_USUA").AsString());
    // Both sides are trimmed, so a code padded with blanks in the table still matches and does not
    // cause a new read.
    if (leido == usuario) return;
  }
  // The parameter takes effect on opening, so the dataset is closed first, then given the new user
  // and opened again.
  permisos.Close();
  permisos.ParamByName("P_COD_USUA").SetAsString(gStCodiUsua);
  permisos.Open();
}

// False both for a closed dataset and for a user without a row; callers that treat the missing row
// specially rely on the two being the same.
bool TFrmLorvane::TienePermisos() const {
  const base::SClientDataSet& permisos = *DtmLorvane->QryNmPectr;
  return permisos.Active() && !permisos.IsEmpty();
}

// The trimming lets callers compare with "S" or "N" directly, even when the column is padded with
// blanks.
std::string TFrmLorvane::Permiso(const char* pStDerecho) const {
  return rtl::Trim(DerechoUsuario(*DtmLorvane, pStDerecho));
}

// ---------------------------------------------------------------------------------------------
// Small helpers.

void TFrmLorvane::ControlarCampoObs_erv() {
  // The remark is locked in the grid and in its edit whatever the state or the rights, because the
  // state change calls this without a condition.
  Col("obs_erva").SetReadOnly(true);
  auto& obs = Get<ui::TDBEdit>("DBEdit25");
  obs.SetEnabled(false);
  obs.SetColor(kColorBloqueado);
}

// Sets the date buttons as one block from the login's insert or modify flag. Rights applied later
// in the state change overrule some of them, such as ZsFecha2, ZsFecha3, ZsFecha5 and ZsFecha6.
void TFrmLorvane::HabilitarFechas(bool Enable) {
  for (const char* boton : {"ZsFecVenc", "ZsFecha2", "ZsFecha3", "ZsFecha4", "ZsFecha5", "ZsFecha6",
                            "ZsFecha7", "ZsFecha8", "ZsFecha9", "ZsFchFecSuel", "ZsFecha11",
                            "ZsFecha12", "ZsFecha13"}) {
    Get<ui::TControl>(boton).SetEnabled(Enable);
  }
}

// Opens the contract number and the employee for typing, in the edits and in the grid. The state
// change calls it for an insert alone, as these identify the record.
void TFrmLorvane::Habilitar() {
  Get<ui::TDBEdit>("DBEcod_empl").SetEnabled(true);
  Get<ui::TDBEdit>("DBEnro_cont").SetEnabled(true);
  for (const char* c : {"nro_cont", "DtfNomEmpl", "DtfCodInte", "cod_empl"})
    Col(c).SetReadOnly(false);
}

// The reverse of Habilitar over the same two edits and four columns; keep both lists equal, or a
// column opened by an insert would stay open afterwards.
void TFrmLorvane::DesHabilitar() {
  Get<ui::TDBEdit>("DBEcod_empl").SetEnabled(false);
  Get<ui::TDBEdit>("DBEnro_cont").SetEnabled(false);
  for (const char* c : {"DtfNomEmpl", "cod_empl", "nro_cont", "DtfCodInte"})
    Col(c).SetReadOnly(true);
}

// Walks the visible concept pages and sets the controls placed directly on them; controls nested
// in a panel are not reached, only the panel itself. It moves the active page while doing so and
// then chooses where to end, so a call also changes what the user sees.
void TFrmLorvane::HabilitarConceptos(bool Enable) {
  for (int i = 0; i < PgCConceptos->PageCount(); ++i) {
    ui::TTabSheet* pagina = PgCConceptos->Pages(i);
    if (!pagina->TabVisible()) continue;
    PgCConceptos->SetActivePage(pagina);
    // The compensation page is shown in passing but its controls keep their state;
    // DBRdGrpCompensacionClick looks after its value edit.
    if (pagina == TbSCompensacion) continue;
    for (int c = 0; c < pagina->ControlCount(); ++c) {
      ui::TControl* control = pagina->Controls(c);
      const std::string& n = control->Name();
      // These four buttons were already set by HabilitarFechas from the login's flags. Without the
      // exception, the call with true that follows it in the state change would enable them for a
      // login that may not modify.
      if (n == "ZsFchFecSuel" || n == "ZsFecha11" || n == "ZsFecha12" || n == "ZsFecha13") continue;
      control->SetEnabled(Enable);
    }
  }
  // Ends on the first visible page among indexes 0 to 3. With page 0 hidden and page 1 visible it
  // stops at 1; with none of the four visible it falls back to the compensation page.
  for (int i = 0; i < 4 && i < PgCConceptos->PageCount(); ++i) {
    if (PgCConceptos->Pages(i)->TabVisible()) {
      PgCConceptos->SetActivePageIndex(i);
      return;
    }
  }
  PgCConceptos->SetActivePage(TbSCompensacion);
}

void TFrmLorvane::ActivarControlesTurnos() {
  ActivarGrupoTurno(*DBEcod_turn, *DBEDTfNmbTurno, *ZPFldcod_turn, true);
}

void TFrmLorvane::DesActivarControlesTurnos() {
  ActivarGrupoTurno(*DBEcod_turn, *DBEDTfNmbTurno, *ZPFldcod_turn, false);
}

void TFrmLorvane::ActivarControlesRotacion() {
  ActivarGrupoTurno(*DBEcod_gtur, *DBEDtfNmbGrtur, *ZPFldcod_gtur, true);
}

void TFrmLorvane::DesActivarControlesRotacion() {
  ActivarGrupoTurno(*DBEcod_gtur, *DBEDtfNmbGrtur, *ZPFldcod_gtur, false);
}

void TFrmLorvane::DBCB2Click(ui::TComponent*) {
  // Anything but Checked, the grayed state of an empty value included, closes both the shift and
  // the rotation group.
  if (DBCB2->State() == ui::TCheckBoxState::Checked) {
    ActivarControlesTurnos();
    ActivarControlesRotacion();
  } else {
    DesActivarControlesTurnos();
    DesActivarControlesRotacion();
  }
}

void TFrmLorvane::DBRdGrpCompensacionClick(ui::TComponent*) {
  auto& valor = Get<ui::TDBEdit>("DBEval_comp");
  // Index 1 is the choice that locks the value. With index 0, or -1 when nothing is chosen, the
  // value stays editable.
  const bool no = Get<ui::TDBRadioGroup>("DBRdGrpCompensacion").ItemIndex() == 1;
  valor.SetReadOnly(no);
  valor.SetColor(no ? kColorBloqueado : ui::clWindow);
}

// ---------------------------------------------------------------------------------------------
// The severance, holiday and seniority dates in the record view: shown by the first right,
// unlocked by the second. The country front end may have taken a control away; a right does not
// bring it back.
void TFrmLorvane::FechasConPermiso() {
  struct Fecha {
    const char *ver, *modificar, *etiqueta, *edit, *boton;
    bool quitadaPorPais;
  };
  // Each row ties a viewing and a changing right to a label, an edit and a picker button. In
  // country 2 the severance row stays hidden even with PER_VIFC at "S".
  const Fecha fechas[] = {
      {"PER_VIFC", "PER_MOFC", "Label24", "DBEfec_cesa", "ZsFecha7", gSmPaisEmpresa == 2},
      {"PER_VIFV", "PER_MOFV", "Label25", "DBEfec_vaca", "ZsFecha8", false},
      {"PER_VIFA", "PER_MOFA", "Label28", "DBEfec_anti", "ZsFecha9", false},
  };
  for (const Fecha& f : fechas) {
    const bool ver = Permiso(f.ver) == "S" && !f.quitadaPorPais;
    const bool modificar = Permiso(f.modificar) == "S";
    auto& edit = Get<ui::TDBEdit>(f.edit);
    auto& boton = Get<ui::TControl>(f.boton);
    Get<ui::TControl>(f.etiqueta).SetVisible(ver);
    edit.SetVisible(ver);
    boton.SetVisible(ver);
    // The changing right matters only for a date that is shown. With PER_VIFV "S" and PER_MOFV
    // "N", the holiday date is visible, its edit read-only and its button disabled; with PER_VIFV
    // "N", PER_MOFV changes nothing.
    if (ver) {
      edit.SetReadOnly(!modificar);
      boton.SetEnabled(modificar);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// State change of dtsFrm.

void TFrmLorvane::dtsFrmStateChange(ui::TComponent*) {
  // Rebuilds the enabling of the screen for the new state of the contract dataset. The rights row
  // is brought up to date first, as the later steps read it, and the general settings come before
  // the single rights that overrule them.
  TDtmLorvane& dtm = *DtmLorvane;
  const data::DataSetState estado = dtsFrm->State();
  const bool insertando = estado == data::DataSetState::Insert;
  const bool editando = estado == data::DataSetState::Edit;

  RecargarPermisos();
  ControlarCampoObs_erv();
  // States other than insert follow the modify flag, so browsing also shows the buttons off when
  // gpStPerMod is not "S".
  HabilitarFechas(insertando ? gpStPerIns == "S" : gpStPerMod == "S");
  auto& arbol = Get<ui::TControl>("DBLkpCmbArbol");
  arbol.SetEnabled(EsEdicion(estado));

  if (insertando) {
    DBGfrmColumnshab();
    HabilitarConceptos(true);
    Habilitar();
    // A new contract has no classification node yet, so the tree left by the previous record is
    // emptied.
    DtmGnArbol->LimpiarArbol(&Get<ui::TTreeView>("VirtualStringTree1"));
    dtm.gBoHojaVida = false;
    dtm.gBoHisdistr = false;
  } else if (editando) {
    // HabilitarConceptos is left out for an edit: it changes the active concept page, and the user
    // would be moved away from the page where the edit was begun.
    DBGfrmColumnsDes();
    DesHabilitar();
    dtm.gBoHojaVida = false;
    dtm.gBoHisdistr = false;
    dtm.QryBusCarg->SetFilter("COD_EMPR > 0 ");
  } else if (estado == data::DataSetState::Inactive || estado == data::DataSetState::Browse) {
    // After a post or a cancel this restores the key's normal colours, while DesHabilitar keeps
    // the key itself closed to typing.
    DBGfrmColumnshab();
    HabilitarConceptos(true);
    DesHabilitar();
    dtm.QryBusCarg->SetFilter("COD_EMPR > 0 ");
  }

  // The dataset pointer is tested before IsEmpty, since the data source may have no dataset. The
  // button needs a saved record to work on, hence Browse and a non-empty dataset.
  data::TDataSet* contratos = dtsFrm->DataSet();
  Get<ui::TControl>("BtnDirectorioActivo")
      .SetEnabled(estado == data::DataSetState::Browse && dtm.gBoAdiCont && contratos != nullptr &&
                  !contratos->IsEmpty());

  if (editando) {
    arbol.SetEnabled(true);
    // An empty novelty date asks, whatever the date format shows of a filled one.
    data::TField& novedad = dtm.QryNmContr->FieldByName("fec_deja");
    if (novedad.IsNull()) {
      const ui::TModalResult r = ui::MessageDlg(
          "No se ha definido una fecha valida para esta novedad.\r\n"
          "¿Desea asignar la fecha actual como fecha de novedad?",
          ui::TMsgDlgType::mtWarning, {ui::mbYes, ui::mbNo});
      if (r == ui::mrYes) {
        // Stores today's date without a time. The dataset is already in Edit here, so the field
        // can be written directly.
        novedad.SetAsDateTime(rtl::Date());
      } else {
        // The edit must be on the page in view to take the focus, so its page is activated first.
        PageControl1->SetActivePageIndex(1);
        Get<ui::TDBEdit>("DBEfec_deja").SetFocus();
        ui::Application()->ProcessMessages();
        return;
      }
    }
  }

  // For an insert the rights on existing data do not apply; the next block opens those columns
  // instead.
  if (!insertando) {
    dtm.ValidarFecVence();
    AplicarPermisosEstado();
  }

  if (insertando) {
    for (const char* c : {"ind_acti", "fec_cont", "fec_ingr", "fec_pose", "res_pose", "fec_nomb",
                          "res_nomb", "cod_carg", "cod_ccos"}) {
      // These columns may still be locked by AplicarPermisosEstado from the record seen before, so
      // an insert has to unlock them explicitly.
      Col(c).SetReadOnly(false);
    }
    for (const std::string& c : ColumnasClasificacion()) Col(c).SetReadOnly(false);
    // HabilitarFechas set these four from gpStPerIns; for an insert they are turned on again to
    // match the columns just opened.
    for (const char* b : {"ZsFecha2", "ZsFecha3", "ZsFecha6", "ZsFecha5"})
      Get<ui::TControl>(b).SetEnabled(true);
  }

  AplicarPermisosTodoEstado();
}

// Step 10's rules of the rights table: every state but insert.
void TFrmLorvane::AplicarPermisosEstado() {
  // Only "S" grants here: "N", a blank or any other letter refuses.
  auto otorgado = [this](const char* d) { return Permiso(d) == "S"; };
  // The second argument says whether changing is allowed, the opposite of the read-only flag it
  // sets.
  auto soloLectura = [this](std::initializer_list<const char*> columnas, bool modifica) {
    for (const char* c : columnas) Col(c).SetReadOnly(!modifica);
  };

  soloLectura({"ind_acti"}, otorgado("MOD_ACTI"));
  struct Fecha {
    const char* derecho;
    std::initializer_list<const char*> columnas;
    const char* boton;
  };
  // One right covers the date column, its companion column where there is one, and the picker
  // button, so that a locked date cannot be filled through its button. MOD_POSE at "N", for
  // example, locks fec_pose and res_pose and disables ZsFecha5.
  for (const Fecha& f : {Fecha{"MOD_FECO", {"fec_cont"}, "ZsFecha3"},
                         Fecha{"MOD_FEIN", {"fec_ingr"}, "ZsFecha2"},
                         Fecha{"MOD_POSE", {"fec_pose", "res_pose"}, "ZsFecha5"},
                         Fecha{"MOD_NOMB", {"fec_nomb", "res_nomb"}, "ZsFecha6"}}) {
    soloLectura(f.columnas, otorgado(f.derecho));
    Get<ui::TControl>(f.boton).SetEnabled(otorgado(f.derecho));
  }
  soloLectura({"cod_carg"}, otorgado("CAM_CARG"));
  soloLectura({"cod_ccos"}, otorgado("MOD_CCOS"));
  for (const std::string& c : ColumnasClasificacion()) Col(c).SetReadOnly(!otorgado("MOD_ARNO"));
  // VIS_ARNO hides the whole page, while MOD_ARNO above locks the grid columns; the two are
  // independent.
  TbSNiveles->SetTabVisible(otorgado("VIS_ARNO"));

  FechasConPermiso();
  struct Columna {
    const char *ver, *modificar, *campo;
  };
  // The same pairs of rights as in FechasConPermiso, applied to the grid columns rather than to
  // the record view.
  for (const Columna& c : {Columna{"PER_VIFC", "PER_MOFC", "fec_cesa"},
                           Columna{"PER_VIFV", "PER_MOFV", "fec_vaca"},
                           Columna{"PER_VIFA", "PER_MOFA", "fec_anti"}}) {
    ui::TColumn& col = Col(c.campo);
    col.SetVisible(otorgado(c.ver));
    // A hidden column keeps its previous read-only flag; it is set again on the next pass that
    // shows the column.
    if (col.Visible()) col.SetReadOnly(!otorgado(c.modificar));
  }

  // The salary-regime column exists only in countries 1 and 2; elsewhere the front end keeps it.
  if (gSmPaisEmpresa == 1 || gSmPaisEmpresa == 2) {
    ui::TColumn& regimen = Col("REG_SALA");
    regimen.SetVisible(otorgado("PER_VIRS"));
    if (regimen.Visible()) regimen.SetReadOnly(!otorgado("PER_MORS"));
  }
  // The severance-regime page does not exist in countries 5 and 6.
  if (gSmPaisEmpresa != 5 && gSmPaisEmpresa != 6) {
    // The radio group is locked or opened only while its page is shown, which follows from
    // PER_VIRC.
    TbsRegCesan->SetTabVisible(otorgado("PER_VIRC"));
    if (TbsRegCesan->TabVisible()) DBRG5->SetReadOnly(!otorgado("PER_MORC"));
  }

  ui::TColumn& vence = Col("fec_venc");
  if (!otorgado("PER_VSFV")) {
    vence.SetVisible(false);
  } else if (otorgado("PER_MDFV")) {
    vence.SetVisible(true);
  } else {
    vence.SetReadOnly(true);
  }
}

// Step 12: the rights that apply in every state.
void TFrmLorvane::AplicarPermisosTodoEstado() {
  auto otorgado = [this](const char* d) { return Permiso(d) == "S"; };

  // A single right governs the trial date everywhere it appears: the dataset field, the label, the
  // edit, its button and the grid column. They are set together so none of them is left showing
  // alone.
  const bool prueba = otorgado("PER_VSPP");
  DtmLorvane->QryNmContr->FieldByName("FEC_PPRU").SetVisible(prueba);
  Get<ui::TControl>("lblFecPpru").SetVisible(prueba);
  auto& edPrueba = Get<ui::TDBEdit>("dbEdtFEC_PPRU");
  edPrueba.SetVisible(prueba);
  // The tab stop goes with the visibility, keeping the edit out of the tab order while it is
  // hidden.
  edPrueba.SetTabStop(prueba);
  Get<ui::TControl>("ZsFecha1").SetVisible(prueba);
  Col("FEC_PPRU").SetVisible(prueba);
  HabilitarColumnasGrilla(prueba, {"FEC_PPRU"}, *DBGFrm);

  struct Grupo {
    const char* derecho;
    const char* edit;  // enabled and a tab stop
    // Companions that are enabled with the edit but keep their own tab stop setting.
    std::initializer_list<const char*> otros;
    const char* columna;  // "" when none
  };
  // PER_FERE has no grid column, so for it only the edit and its button change; the other three
  // also pass their column to HabilitarColumnasGrilla.
  for (const Grupo& g :
       {Grupo{"PER_CARE", "DBEdtCodCare", {"ZPFieldNmCarel", "DBEdtNomCare"}, "COD_CARE"},
        Grupo{"PER_ESFU", "DBEcod_esca", {"ZPFldcod_esca", "DBEDtfEstCarg"}, "cod_esca"},
        Grupo{"PER_FERE", "DBEfec_reso", {"ZsFecha14"}, ""},
        Grupo{"PER_RESO", "DBEres_deja", {}, "res_deja"}}) {
    const bool si = otorgado(g.derecho);
    auto& edit = Get<ui::TControl>(g.edit);
    edit.SetEnabled(si);
    edit.SetTabStop(si);
    for (const char* o : g.otros) Get<ui::TControl>(o).SetEnabled(si);
    if (*g.columna) HabilitarColumnasGrilla(si, {g.columna}, *DBGFrm);
  }
}

// ---------------------------------------------------------------------------------------------
// Page change of PageControl1 and PageControl3, and the pension-modality selector: the rights of
// the page of PageControl1 that is shown.

void TFrmLorvane::PageControl1Change(ui::TComponent*) {
  // Handles just the page in view, so a page gets its rights when it is turned to. It serves
  // PageControl3 and the pension-modality selector too, and in those cases repeats the work for
  // the current page of PageControl1.
  auto habilitar = [this](std::initializer_list<const char*> controles, bool si) {
    for (const char* c : controles) Get<ui::TControl>(c).SetEnabled(si);
  };
  const bool sinFila = !TienePermisos();
  // A user without a rights row is not restricted here: everything counts as granted. Once there
  // is a row, only "S" grants, so a blank right refuses.
  auto otorgado = [&](const char* d) { return sinFila || Permiso(d) == "S"; };

  switch (PageControl1->ActivePageIndex()) {
    case 0:
      RdGrpIND_ACTI->SetEnabled(otorgado("MOD_ACTI"));
      break;
    case 1:
      habilitar({"DBEdit2", "ZsFecha3"}, otorgado("MOD_FECO"));
      habilitar({"DBEdit3", "ZsFecha2"}, otorgado("MOD_FEIN"));
      habilitar({"DBEdit7", "ZsFecha5", "DBEdit8"}, otorgado("MOD_POSE"));
      habilitar({"DBEdit14", "ZsFecha6", "DBEdit15"}, otorgado("MOD_NOMB"));
      FechasConPermiso();
      // Called after the rights of the dates have been applied, as in a state change it comes
      // before them.
      DtmLorvane->ValidarFecVence();
      break;
    case 2:
      habilitar({"DBEcod_carg", "DBEDtfNmbCarg", "ZPFldcod_carg"}, otorgado("CAM_CARG"));
      habilitar({"DBEcod_ccos", "DBEDtfNmbCosto", "ZPFldcod_ccos"}, otorgado("MOD_CCOS"));
      SpdBttnPlanta->SetEnabled(otorgado("ACT_PLAN"));
      break;
    case 3: {
      // The scroll handler is called by hand, though the record has not moved, before the
      // classification controls are enabled.
      DtmLorvane->QryNmContrAfterScroll(*DtmLorvane->QryNmContr);
      const std::initializer_list<const char*> clasificacion = {
          "DBEArbo",     "DBLkpCmbArbol", "DBdtrmt_nive", "ZNivel1",     "ZPFRmtPlan",
          "VirtualStringTree1", "DBEcod_niv1", "DBEcod_niv2",  "DBEcod_niv3", "DBEcod_niv4",
          "DBEcod_niv5", "DBEcod_niv6",   "DBEcod_niv7"};
      const bool planta = gStManejaPlanta == "S";
      if (sinFila) {
        habilitar(clasificacion, true);
        // When posts are managed, the post number is not typed: the edit stays off even for a user
        // who may change the classification.
        DBEdtRmtPlan->SetEnabled(!planta);
      } else if (Permiso("VIS_ARNO") == "S") {
        TbSNiveles->SetTabVisible(true);
        const bool modifica = Permiso("MOD_ARNO") == "S";
        habilitar(clasificacion, modifica);
        // Needs both conditions: with MOD_ARNO "S" and gStManejaPlanta "S" the tree and levels are
        // open but this edit is not.
        DBEdtRmtPlan->SetEnabled(modifica && !planta);
        SpdBttnPlanta->SetEnabled(Permiso("ACT_PLAN") == "S");
      } else {
        // The classification controls are left as they were, since the page that holds the levels
        // disappears.
        TbSNiveles->SetTabVisible(false);
      }
      break;
    }
    default:
      break;
  }
}

void TFrmLorvane::CmbModPensChange(ui::TComponent* Sender) { PageControl1Change(Sender); }

// ---------------------------------------------------------------------------------------------
// The rights refresh at the start of every data change.

void TFrmLorvane::RefrescarPermisosDatos() {
  RecargarPermisos();
  // Without a row the pay columns and the button keep their state rather than being locked.
  if (!TienePermisos()) return;
  struct Columna {
    const char *derecho, *campo;
  };
  for (const Columna& c : {Columna{"PER_MODS", "sue_basi"}, Columna{"PER_MOD1", "con_fij1"},
                           Columna{"PER_MOD2", "con_fij2"}, Columna{"PER_MOD3", "con_fij3"}}) {
    // Here a right refuses only with "N". A blank PER_MODS leaves sue_basi enabled, whereas the
    // tests for "S" used elsewhere in these handlers would lock it.
    HabilitarColumnasGrilla(Permiso(c.derecho) != "N", {c.campo}, *DBGFrm);
  }
  SpdBttnPlanta->SetEnabled(Permiso("ACT_PLAN") == "S");
}

// ---------------------------------------------------------------------------------------------
// The handlers of the rights, the change tracking, the grid, the selectors and the dates page.

void TFrmLorvane::EnlazarEventosPermisos() {
  // The data source's event passes no component, so the one registered as dtsFrm is handed over;
  // the handler does not read it. Like the others below, the lambda holds the form's pointer and
  // must not fire once the form is gone.
  dtsFrm->OnStateChange = [this](data::TDataSource&) {
    dtsFrmStateChange(&Get<ui::TDataSourceComponent>("dtsFrm"));
  };
  auto pagina = [this](ui::TComponent* sender) { PageControl1Change(sender); };
  // Both page controls share the handler, which looks at PageControl1 whichever of them changed.
  PageControl1->OnChange = pagina;
  PageControl3->OnChange = pagina;
  CmbModPens->OnChange = [this](ui::TComponent* sender) { CmbModPensChange(sender); };
  DBCB2->OnClick = [this](ui::TComponent* sender) { DBCB2Click(sender); };
  Get<ui::TDBRadioGroup>("DBRdGrpCompensacion").OnClick = [this](ui::TComponent* sender) {
    DBRdGrpCompensacionClick(sender);
  };
  DBRGtip_cont->OnChange = [this](ui::TComponent* sender) { DBRGtip_contChange(sender); };
  DBRGTIP_CNFJ->OnChange = [this](ui::TComponent* sender) { DBRGTIP_CNFJChange(sender); };
  CmbBoxPenTipo->OnChange = [this](ui::TComponent* s) { CmbBoxPenTipoChange(s); };
  CmbBoxCodPens->OnChange = [this](ui::TComponent* s) { CmbBoxCodPensChange(s); };
  CmbBoxCsrPamp->OnChange = [this](ui::TComponent* s) { CmbBoxCsrPampChange(s); };
  CmbBoxtip_coti->OnChange = [this](ui::TComponent* s) { CmbBoxtip_cotiChange(s); };
  CmbTipVila->OnChange = [this](ui::TComponent* s) { CmbTipVilaChange(s); };
  Get<ui::TDBEdit>("DBEdit3").OnExit = [this](ui::TComponent* s) { DBEdit3Exit(s); };
  Get<ui::TDBEdit>("DBEdit7").OnChange = [this](ui::TComponent* s) { DBEdit7Change(s); };
  Get<ui::TControl>("ZsFecha5").OnClick = [this](ui::TComponent* s) { ZsFecha5Click(s); };
  Get<ui::TControl>("ZsFecha2").OnClick = [this](ui::TComponent* s) { ZsFecha2Click(s); };
  Get<ui::TControl>("ZsFecha3").OnClick = [this](ui::TComponent* s) { ZsFecha3Click(s); };
  DBEditPORRUAF->OnExit = [this](ui::TComponent* s) { DBEditPORRUAFExit(s); };
  ZsFecVenc->OnClick = [this](ui::TComponent* s) { ZsFecVencClick(s); };
  DBEdtFecVenc->OnExit = [this](ui::TComponent* s) { DBEdtFecVencExit(s); };
  // The key is passed on by reference, so the handler works on the character itself and not on a
  // copy.
  Get<ui::TDBEdit>("DBEnro_cont").OnKeyPress = [this](ui::TComponent* s, char32_t& k) {
    DBEnro_contKeyPress(s, k);
  };
  DBGFrm->OnColExit = [this](ui::TComponent* sender) { DBGFrmColExit(sender); };
  DBGFrm->OnEditButtonClick = [this](ui::TComponent* sender) { DBGFrmEditButtonClick(sender); };
  Get<ui::TDBGrid>("DBGrdDetalle").OnEditButtonClick = [this](ui::TComponent* sender) {
    DBGrdDetalleEditButtonClick(sender);
  };
}
