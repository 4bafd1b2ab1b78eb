// The country front end: labels, choices, pick lists, tabs and grid columns that follow the
// company's country, and the two lookups by name that the rest of the screen uses.
#include <initializer_list>

#include "DLorvane.h"
#include "ULorvane.h"
#include "rtl/strings.h"

namespace {

// Returns the live field of the contract query, so a display label set through it also reaches the
// other code that reads DisplayLabel, such as the XML export.
data::TField& Campo(const std::string& pStNombre) {
  return DtmLorvane->QryNmContr->FieldByName(pStNombre);
}

// Replaces the whole content instead of adding to it. Captions and their stored values sit in
// separate lists matched by position, so a call that fills one needs a call of the same length and
// order for the other.
void Lista(rtl::TStringList& pLista, std::initializer_list<const char*> pItems) {
  pLista.Clear();
  for (const char* item : pItems) pLista.Add(item);
}

// The excluded-field list keeps each name once.
void Excluir(rtl::TStringList& pLista, std::initializer_list<const char*> pCampos) {
  for (const char* campo : pCampos) {
    if (pLista.IndexOf(campo) < 0) pLista.Add(campo);
  }
}

// Applies one state to the whole group in both directions, so a later call with the opposite flag
// undoes an earlier one; CambiarFrontEnd relies on this when the country changes.
void Mostrar(std::initializer_list<ui::TControl*> pControles, bool pBoVisible) {
  for (ui::TControl* c : pControles) c->SetVisible(pBoVisible);
}

void MostrarPaginas(std::initializer_list<ui::TTabSheet*> pPaginas, bool pBoVisible) {
  for (ui::TTabSheet* p : pPaginas) p->SetTabVisible(pBoVisible);
}

// Removes the item of that caption and, when asked, its stored value.
void QuitarItem(ui::TDBRadioGroup& pGrupo, const std::string& pStItem, bool pBoValor) {
  const int i = BuscarItemIndex(pGrupo, pStItem);
  if (i < 0) return;
  pGrupo.Items().Delete(i);
  // The index was taken before the caption was deleted, and it still fits the value list, which
  // that deletion does not touch. A group with fewer values than captions has nothing stored at
  // that position, hence the bound.
  if (pBoValor && i < pGrupo.Values().Count()) pGrupo.Values().Delete(i);
}

}  // namespace

// Compares trimmed, upper-cased captions, so " pasantes " finds "Pasantes". It returns -1 when no
// caption matches, and callers that index with the result must check for that.
int BuscarItemIndex(const ui::TDBRadioGroup& RadioGroup, const std::string& StItems) {
  const std::string buscado = rtl::UpperCase(rtl::Trim(StItems));
  int encontrado = -1;
  for (int i = 0; i < RadioGroup.Items().Count(); ++i) {
    // The loop goes on after a match, so with duplicate captions the last one wins.
    if (rtl::UpperCase(rtl::Trim(RadioGroup.Items()[i])) == buscado) encontrado = i;
  }
  return encontrado;
}

// The comparison is exact, letter case included, unlike the caption search above. A missing column
// never comes back as -1, so the result can be used directly as an index.
int TFrmLorvane::NumCol(const std::string& FieldName) const {
  // No bound of its own: past the last column the grid raises its index error.
  for (int i = 0;; ++i) {
    if (DBGFrm->Columns()[i].FieldName() == FieldName) return i;
  }
}

// Puts back the base texts kept in the pSt strings. It has to run before any country routine,
// because those delete and rename entries by position or caption: a second FrontEndPais4 on an
// already shortened tip_cont list would remove the wrong entries.
void TFrmLorvane::RestaurarFrontEndBase() {
  Col("ind_sind").PickList().SetText(pStDBGIndSIndItems);
  Col("for_pago").PickList().SetText(pStDBGIndSForPago);
  Col("tip_cont").PickList().SetText(pStDBGIndSTipCont);
  DBRadioGroup6->Items().SetText(pStDBRadioGroup6Items);
  DBRadioGroup6->Values().SetText(pStDBRadioGroup6Values);
  DBRGtip_cont->Items().SetText(pStDBRG4Items);
  DBRGtip_cont->Values().SetText(pStDBRG4Values);
  DBRGTIP_CNFJ->Items().SetText(pStDbrgTipCnfjItems);
  DBRGTIP_CNFJ->Values().SetText(pStDbrgTipCnfjValues);
  DBRG5->Items().SetText(pStDBRG5Items);
  DBRG5->Values().SetText(pStDBRG5Values);
  TabSheet4->SetCaption(pStTabSheet4Caption);
  Label46->SetCaption(pStLabel46Caption);
  CmbBoxPenTipo->Items().SetText(pStCmbBoxPenTipo);
  Campo("pen_tipo").SetDisplayLabel(pStNmContrPenTipo);

  DBRG7->Show();
  // Copies the combo's items, so it must follow the line that restores them; otherwise the grid
  // would keep offering the previous country's choices.
  Col("pen_tipo").PickList().Assign(CmbBoxPenTipo->Items());
  Col("reg_cesa").PickList().SetText(pStDBRG5Items);
  MostrarPaginas({TabSheet5, TabSheet7, TabSheet8}, true);
  Label18->SetCaption("Cargo");
  // The starting state is hidden; FrontEndPais2 is the routine that shows these two panels.
  Mostrar({PnlRegCesa1, PnlRegCesa2}, false);
}

void TFrmLorvane::FrontEndPais4() {
  // The same choice sits at position 1 in the radio group but at position 2 in the grid's pick
  // list, so the two indexes differ on purpose.
  DBRG8->Items().Put(1, "Adherente");
  Col("ind_sind").PickList().Put(2, "Adherente");
  DBRadioGroup6->Items().Put(2, "Deposito");
  Col("for_pago").PickList().Put(2, "G-Deposito");
  QuitarItem(*DBRGtip_cont, "Catedrático", true);
  QuitarItem(*DBRGtip_cont, "Aprendices", true);
  rtl::TStringList& tipos = Col("tip_cont").PickList();
  // The higher position goes first. Deleting 2 first would move the entry at 4 down to 3, and the
  // next Delete(4) would hit its neighbour.
  tipos.Delete(4);
  tipos.Delete(2);
  Campo("tip_rete").SetDisplayLabel("Impuesto Único");
  LblTipRete->SetCaption("Impuesto Único");
  Lista(DBCBoxtip_rete->Items(), {"Impuesto a la Renta"});
  MostrarPaginas({TabSheet7, TabSheet8, TabSheet5}, false);

  TabSheet4->SetCaption("Tipo De Trabajador");
  Label46->SetCaption("Tipo De Trabajador");
  Campo("pen_tipo").SetDisplayLabel("Tipo De Trabajador");
  Lista(CmbBoxPenTipo->Items(),
        {"0. Activo  (No Pensionado)", "1. Pensionado y cotiza", "2. Pensionado y no cotiza",
         "3. Activo > 60 o 65 años (nunca pensionado)"});
  // Assign copies the list as it stands, so it comes after the new items are in place; the grid
  // column and the combo then offer the same texts.
  Col("pen_tipo").PickList().Assign(CmbBoxPenTipo->Items());
  DBRG7->Hide();
  DBRG7->SetValue("N");

  TbsRegCesan->SetCaption("Régimen Provisional");
  DBRG5->SetCaption("Régimen Provisional");
  Campo("reg_cesa").SetDisplayLabel("Régimen Provisional");
  // Captions and values pair by position: choosing "INP", index 1, stores "I".
  Lista(DBRG5->Items(), {"AFP", "INP", "SIP"});
  Lista(DBRG5->Values(), {"A", "I", "S"});
  Col("reg_cesa").PickList().Assign(DBRG5->Items());
  Excluir(ZSDBQbeFrm->CamposExcluidos(), {"COD_PENS", "TIP_COTI"});
}

void TFrmLorvane::FrontEndPais6() {
  Panel9->Show();
  LblTipRete->SetCaption("Impuesto a la Renta");
  const int aprendices = BuscarItemIndex(*DBRGtip_cont, "Aprendices");
  // Only the caption changes; the stored value at that index stays, so existing records still
  // select this item. The search needs the restored base list, since after the rename "Aprendices"
  // is no longer found.
  if (aprendices >= 0) DBRGtip_cont->Items().Put(aprendices, "Practicantes");
  Col("tip_cont").PickList().Put(2, "S-Practicantes");
  MostrarPaginas({TbsRegCesan, TabSheet4, TabSheet5, TabSheet7, TabSheet8, TbsModPens, TabSheet3},
                 false);
  Excluir(ZSDBQbeFrm->CamposExcluidos(), {"COD_PENS", "TIP_COTI"});
}

namespace {

void FrontEndPais5(TFrmLorvane& f) {
  f.Label20->SetCaption("CURP");
  f.Label13->SetCaption("NSS");
  Campo("RES_NOMB").SetDisplayLabel("CURP");
  Campo("RES_POSE").SetDisplayLabel("NSS");
  f.LblTipRete->SetCaption("Impuesto a la Renta");
  Lista(f.DBCBoxtip_rete->Items(), {"General"});
  Lista(f.DBCBoxtip_rete->Codigos(), {"1"});
  // The column is reached through NumCol, so a grid without tip_rete raises an index error here
  // instead of being skipped.
  Lista(f.DBGFrm->Columns()[f.NumCol("tip_rete")].PickList(), {"1-General"});
  Campo("tip_rete").SetDisplayLabel("Impuesto a la Renta");
  Lista(f.DBRGtip_cont->Items(), {"Determinado", "Indeterminado"});
  // These codes drive DBRGtip_contChange: "Indeterminado" is index 1, which gives "I" and locks
  // the duration and the expiry date, while "F" leaves both open.
  Lista(f.DBRGtip_cont->Values(), {"F", "I"});
  Lista(f.DBGFrm->Columns()[f.NumCol("tip_cont")].PickList(), {"F-Determinado", "I-Indeterminado"});
  f.TbsRegCesan->SetTabVisible(false);
  Lista(f.DBRG2->Items(), {"Fijo", "Variable"});
  Lista(f.DBRG2->Values(), {"F", "V"});
  Lista(f.DBGFrm->Columns()[f.NumCol("tip_sala")].PickList(), {"Fijo", "Variable"});
  MostrarPaginas({f.TabSheet5, f.TabSheet7, f.TabSheet8}, false);
  Lista(f.RdGrpIND_ACTI->Items(), {"Activo", "Inactivo", "Retirado sin Finiquito"});
  Lista(f.RdGrpIND_ACTI->Values(), {"A", "I", "R"});
  Lista(f.DBGFrm->Columns()[f.NumCol("ind_acti")].PickList(),
        {"Activo", "Inactivo", "Retirado Sin Finiquito"});
  Excluir(f.ZSDBQbeFrm->CamposExcluidos(), {"COD_PENS", "TIP_COTI"});
}

// Shows the column of the field after the last one, adding it the first time.
void ColumnaDecimo(ui::TDBGrid& pGrid, const std::string& pStCampo) {
  // Uses IndexOfField and not NumCol because a missing column is a normal case here, on the first
  // visit to country 2, and must lead to an Add instead of an index error.
  const int i = pGrid.Columns().IndexOfField(pStCampo);
  if (i >= 0) {
    pGrid.Columns()[i].SetVisible(true);
    return;
  }
  pGrid.Columns().Add().SetFieldName(pStCampo);
}

void FrontEndPais2(TFrmLorvane& f) {
  MostrarPaginas({f.tsDecimo, f.TabSheet9}, true);
  f.TbsModPens->SetTabVisible(false);
  Campo("cod_pens").SetDisplayLabel("Decimo Tercero");
  Campo("tip_coti").SetDisplayLabel("Decimo Cuarto");
  ColumnaDecimo(*f.DBGFrm, "cod_pens");
  ColumnaDecimo(*f.DBGFrm, "tip_coti");
  // Tells the next CambiarFrontEnd that the two columns are on show and have to be hidden before
  // another country is applied.
  gBoColumnasDecimo = true;
  // Only the captions go; the values keep their entries.
  for (const char* item : {"Aprendices", "Catedrático", "Pensionado"}) {
    const int i = BuscarItemIndex(*f.DBRGtip_cont, item);
    if (i >= 0) f.DBRGtip_cont->Items().Delete(i);
  }
  Lista(f.DBRGTIP_CNFJ->Items(), {"Pasantes", "Término Fijo", "Gross Up"});
  // DBRGTIP_CNFJChange turns these into contract types: "Pasantes" stores "A" and gives "S",
  // "Término Fijo" gives "F", and "Gross Up" gives "I".
  Lista(f.DBRGTIP_CNFJ->Values(), {"A", "F", "G"});
  f.PageControl3->SetActivePage(f.TabSheet2);
  Mostrar({f.Label24, f.DBEfec_cesa, f.ZsFecha7}, false);
  f.Label25->SetLeft(283);
  f.DBEfec_vaca->SetLeft(281);
  f.ZsFecha8->SetLeft(346);
  f.Label18->SetCaption("Cargo / Rango");
  f.TbsRegCesan->SetCaption("Fondo de Reserva");
  f.DBRG5->SetCaption("  Fondo de Reserva  ");
  // Only the first caption is replaced, so the value stored for it does not change. The count
  // check avoids writing to position 0 of an empty list.
  if (f.DBRG5->Items().Count() > 0) f.DBRG5->Items().Put(0, "Rol de Pago");
  Mostrar({f.PnlRegCesa1, f.PnlRegCesa2}, true);
  Lista(f.DBGFrm->Columns()[f.NumCol("reg_cesa")].PickList(),
        {"T - Rol de Pago", "C - Consignado", "N - No Aplica"});
  Lista(f.RdGrpIND_ACTI->Items(), {"Activo", "Inactivo", "Retirado sin Finiquito", "Pensionado",
                                   "Jubilado", "Beneficiario Pensión"});
  // Six values for the six captions above, in the same order: "Jubilado" is index 4 and stores
  // "J". An entry added to one list must be added to the other at the same place.
  Lista(f.RdGrpIND_ACTI->Values(), {"A", "I", "R", "P", "J", "B"});
  Lista(f.DBGFrm->Columns()[f.NumCol("ind_acti")].PickList(),
        {"Activo", "Inactivo", "Retirado Sin Finiquito", "Pensionado", "Jubilado",
         "Beneficiario Pensión"});
}

void FrontEndPais1(TFrmLorvane& f) {
  f.Label20->SetCaption("Resolución");
  f.Label13->SetCaption("Acta / Resolución");
  Campo("res_nomb").SetDisplayLabel("Resolución");
  Campo("res_pose").SetDisplayLabel("Acta / Resolución");
  // The type is no longer offered by hand, but DBRGTIP_CNFJChange still stores "S" when an
  // apprentice sub-type is chosen.
  QuitarItem(*f.DBRGtip_cont, "Aprendices", true);
  f.tsDecimo->SetTabVisible(false);
  ui::TLabel& Label28 = *f.Label28;
  const int empresa = CodigoEmpresa();
  // Both texts start from the general wording on every call, so moving from a special company to
  // an ordinary one brings it back. Company 332 gets "Fecha Certificado" and "Fecha BSP"; 422 gets
  // "Fecha Continuidad" and "Fecha BSP"; company 500 would keep both defaults.
  std::string revision = "Fecha Revisión";
  std::string antiguedad = "Fecha Antigüedad";
  if (empresa == 332) revision = "Fecha Certificado";
  if (empresa == 422 || empresa == 311) revision = "Fecha Continuidad";
  if (empresa == 332 || empresa == 422 || empresa == 311) antiguedad = "Fecha BSP";
  f.Label66->SetCaption(revision);
  Campo("FEC_REVI").SetDisplayLabel(revision);
  Label28.SetCaption(antiguedad);
  Campo("fec_anti").SetDisplayLabel(antiguedad);
}

}  // namespace

// Runs in layers: base texts, then the country's own routine, then the visibility rules shared by
// all countries, then the exceptions for 12 and 16. A later layer overrides an earlier one, so
// moving a step changes what the user sees.
void TFrmLorvane::CambiarFrontEnd() {
  RestaurarFrontEndBase();
  rtl::TStringList& excluidos = ZSDBQbeFrm->CamposExcluidos();
  excluidos.Clear();
  excluidos.Add("CAS_CONT");
  // The columns are hidden, not removed. If the new company is also in country 2, ColumnaDecimo
  // finds them and shows them again instead of adding a second pair.
  if (gBoColumnasDecimo) {
    Col("cod_pens").SetVisible(false);
    Col("tip_coti").SetVisible(false);
    gBoColumnasDecimo = false;
  }
  // The global must be set before the switch and the tests below; DBRGTIP_CNFJChange also reads it
  // later to decide whether to rebuild the retention choices.
  gSmPaisEmpresa =
      static_cast<int16_t>(DtmLorvane->QryGnEmpre->FieldByName("PAI_EMPR").AsInteger());

  switch (gSmPaisEmpresa) {
    case 4:
      FrontEndPais4();
      break;
    case 6:
      FrontEndPais6();
      break;
    case 5:
      FrontEndPais5(*this);
      break;
    case 2:
      FrontEndPais2(*this);
      break;
    case 1:
      FrontEndPais1(*this);
      break;
    default:
      break;
  }

  // The notice-of-retirement date belongs to country 11.
  const bool pais11 = gSmPaisEmpresa == 11;
  Mostrar({Bevel3, Label54, DBEdit4, ZsFecha16}, pais11);
  Col("FEC_NOTR").SetVisible(pais11);
  // The field is switched along with its column because CampoExportable skips invisible fields;
  // outside country 11 the date is left out of the exported files too.
  Campo("FEC_NOTR").SetVisible(pais11);

  // Social security, regimes and shifts: countries 1 and 2.
  const bool seguridadSocial = gSmPaisEmpresa == 1 || gSmPaisEmpresa == 2;
  auto& f = *this;
  Mostrar({f.LblTipRete,     f.DBCBoxtip_rete, f.DBRG7,         f.Label46,       f.CmbBoxPenTipo,
           f.Label47,        f.CmbBoxCodPens,  f.DBCheckBox1,   f.DBRadioGroup1, f.Label62,
           f.CmbBoxtip_coti, f.Label63,        f.CmbBoxCsrPamp, f.Label65,       f.DBEditPORRUAF,
           f.Label74,        f.CmbModPens,     f.DBRGTpReg,     f.Label82,       f.CmbTipVila,
           f.dbchkEXN_NOCP,  f.Label84,        f.DBCmbClaCate,  f.DBCB3,         f.Panel5,
           f.DBEcod_turn,    f.DBEDTfNmbTurno, f.ZPFldcod_turn, f.Label44,       f.DBEcod_gtur,
           f.DBEDtfNmbGrtur, f.ZPFldcod_gtur,  f.Label45},
          seguridadSocial);
  // Overrides what ran before. For a country with no routine of its own, the base restore has just
  // shown TabSheet5, TabSheet7 and TabSheet8, and this hides them again.
  MostrarPaginas({TabSheet3, TabSheet4, TabSheet5, TabSheet7, TabSheet8}, seguridadSocial);
  for (const char* c :
       {"tip_rete", "tip_pens", "pen_tipo", "csr_pamp", "POR_RUAF", "REG_SALA", "CLA_CATE"}) {
    Col(c).SetVisible(seguridadSocial);
  }
  if (!seguridadSocial) {
    Lista(DBRGTIP_CNFJ->Items(), {"Pasantes", "Término Fijo", "Obra o Labor Contratada"});
    // "L" belongs to "Obra o Labor Contratada", which DBRGTIP_CNFJChange recognises by its caption
    // and turns into "F" or "I" depending on gStDigifLaborCont.
    Lista(DBRGTIP_CNFJ->Values(), {"A", "F", "L"});
    for (const char* c :
         {"man_turn", "rot_turn", "cod_turn", "DTfNmbTurno", "cod_gtur", "DtfNmbGrtur"}) {
      Col(c).SetVisible(false);
    }
    // Apart from CAS_CONT, these are the same fields that ComponerSQLExcel leaves out for these
    // countries, the ones in kColumnasSeguridadSocial. The two lists have to change together.
    Excluir(excluidos,
            {"CAS_CONT", "tip_rete", "tip_pens", "pen_tipo", "cod_pens", "pen_comp", "est_pens",
             "tip_coti", "csr_pamp", "POR_RUAF", "MOD_PENS", "REG_SALA", "TIP_VILA", "EXN_NOCP",
             "CLA_CATE", "man_turn", "rot_turn", "cod_turn", "cod_gtur"});
  } else {
    Excluir(excluidos, {"CAS_CONT"});
  }

  // Has to come after the shared hiding above, which has just switched this pair off for country
  // 12.
  if (gSmPaisEmpresa == 12) Mostrar({DBCBoxtip_rete, LblTipRete}, true);
  if (gSmPaisEmpresa == 16) {
    // The tab, the label and the combo were all hidden above for this country, so each is shown
    // again one by one. The pen_tipo grid column stays hidden, which is why its pick list is not
    // refilled.
    TabSheet4->SetTabVisible(true);
    TabSheet4->SetCaption("Tipo de Ingreso");
    Label46->Show();
    Label46->SetCaption("Tipo de Ingreso");
    CmbBoxPenTipo->Show();
    Lista(CmbBoxPenTipo->Items(),
          {"1. Normal", "2. Trabajador ocasional (no fijo)",
           "3. Asalariado por hora o labora tiempo parcial",
           "4. No laboró mes completo por razones varias",
           "5. Salario prorrateado semanal/bisemanal", "6. Pensionado antes de la Ley 87-01",
           "7. Exento por Ley de pago al SDSS", "8. Trabajador con salario sectorizado "});
  }
}
