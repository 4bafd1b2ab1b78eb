// The record grid's own behaviour: the key columns' look by dataset state, single columns locked,
// unlocked and cleared, the dependencies enforced when a cell is left, and the ellipsis buttons of
// the date cells and of the contract variables.
#include "ULorvane.h"
#include "rtl/strings.h"
#include "rtl/variant.h"

namespace {

constexpr ui::TColor kColorBloqueado = 0xE9E9E9;

const char* const kColumnasLlave[] = {"nro_cont", "cod_empl", "DtfNomEmpl", "DtfApeEmpl",
                                      "DtfCodInte"};
const char* const kEditsLlave[] = {"DBEnro_cont", "DBEcod_empl", "DBEDtfNomEmpl", "DBEDtfApeEmpl",
                                   "DBEDtfCodInte"};

}  // namespace

// Only the colour changes: whether the key can be typed is the state change's to decide.
void TFrmLorvane::DBGfrmColumnshab() {
  for (const char* c : kColumnasLlave) Col(c).SetColor(ui::clInfoBk);
  for (const char* e : kEditsLlave) Get<ui::TDBEdit>(e).SetColor(ui::clWindow);
}

void TFrmLorvane::DBGfrmColumnsDes() {
  for (const char* c : kColumnasLlave) Col(c).SetColor(kColorBloqueado);
  for (const char* e : kEditsLlave) Get<ui::TDBEdit>(e).SetColor(kColorBloqueado);
}

// ---------------------------------------------------------------------------------------------
// Single columns, addressed by their field.

void TFrmLorvane::Habcol(const std::string& F) {
  ui::TColumn& c = Col(F);
  c.SetColor(ui::clInfoBk);
  c.SetReadOnly(false);
}

void TFrmLorvane::Descol(const std::string& F) {
  ui::TColumn& c = Col(F);
  c.SetColor(kColorBloqueado);
  c.SetReadOnly(true);
}

void TFrmLorvane::Clscol(const std::string& F) {
  const data::DataSetState s = dtsFrm->State();
  if (s != data::DataSetState::Edit && s != data::DataSetState::Insert) return;
  if (data::TField* f = Col(F).Field()) f->Clear();
}

// Leaving a cell: the retirement data only for inactive or retired contracts, the shift data only
// when shifts are used.
void TFrmLorvane::DBGFrmColExit(ui::TComponent*) {
  const data::DataSetState s = dtsFrm->State();
  if (s != data::DataSetState::Edit && s != data::DataSetState::Insert) return;
  data::TField* campo = DBGFrm->SelectedField();
  if (campo == nullptr) return;
  const std::string nombre = campo->FieldName();
  const std::string valor = rtl::Trim(campo->AsString());

  if (nombre == "ind_acti") {
    if (valor == "I" || valor == "R") {
      for (const char* c : {"res_deja", "fec_deja", "cod_mdej", "DtfMotDeja"}) Habcol(c);
    } else {
      for (const char* c : {"DtfMotDeja", "res_deja", "fec_deja", "cod_mdej"}) Descol(c);
      // The retirement data go only when the status itself was changed in this edit.
      if (rtl::VarToStr(campo->OldValue()) != campo->AsString() ||
          s == data::DataSetState::Insert) {
        for (const char* c : {"res_deja", "fec_deja", "cod_mdej"}) Clscol(c);
      }
    }
  } else if (nombre == "man_turn") {
    if (valor == "S") {
      Habcol("rot_turn");
    } else {
      for (const char* c : {"rot_turn", "cod_turn", "cod_gtur"}) Descol(c);
      for (const char* c : {"cod_gtur", "cod_turn"}) Clscol(c);
      // The rotation's own rule refuses an empty value: without shifts it is "N", no rotation.
      if (data::TField* rotacion = Col("rot_turn").Field()) rotacion->SetAsString("N");
    }
  } else if (nombre == "rot_turn") {
    Clscol("cod_gtur");
    Clscol("cod_turn");
    if (valor == "S") {
      Habcol("cod_gtur");
      Descol("cod_turn");
    } else {
      Habcol("cod_turn");
      Descol("cod_gtur");
    }
  }
}

// The ellipsis of a date cell opens the date button's picker, as a click of the user would; with a
// rights row some dates need their right.
void TFrmLorvane::DBGFrmEditButtonClick(ui::TComponent*) {
  data::TField* campo = DBGFrm->SelectedField();
  if (campo == nullptr) return;
  struct Fecha {
    const char *campo, *boton, *derecho;
  };
  static const Fecha kFechas[] = {
      {"fec_ingr", "ZsFecha2", "MOD_FEIN"},   {"fec_cont", "ZsFecha3", "MOD_FECO"},
      {"fec_nomb", "ZsFecha6", "MOD_NOMB"},   {"fec_pose", "ZsFecha5", "MOD_POSE"},
      {"fec_deja", "ZsFecha4", ""},           {"fec_suel", "ZsFchFecSuel", ""},
      {"fec_vaca", "ZsFecha8", "PER_MOFV"},   {"fec_cesa", "ZsFecha7", "PER_MOFC"},
      {"fec_anti", "ZsFecha9", "PER_MOFA"},   {"fec_fij1", "ZsFecha11", ""},
      {"fec_fij2", "ZsFecha12", ""},          {"fec_fij3", "ZsFecha13", ""},
      {"fec_venc", "ZsFecVenc", "PER_MDFV"}};
  for (const Fecha& f : kFechas) {
    if (campo->FieldName() != f.campo) continue;
    RecargarPermisos();
    if (*f.derecho && TienePermisos() && Permiso(f.derecho) != "S") return;
    Get<ui::TControl>(f.boton).Click();
    return;
  }
}

// The ellipsis of the contract variables: the sub-cost-centre lookup for the value.
void TFrmLorvane::DBGrdDetalleEditButtonClick(ui::TComponent*) {
  data::TField* campo = Get<ui::TDBGrid>("DBGrdDetalle").SelectedField();
  if (campo != nullptr && rtl::SameText(campo->FieldName(), "VAL_VARI"))
    Get<ui::TControl>("ZPFNmSubcc").Click();
}
