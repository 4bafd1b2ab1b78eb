// The record grid's own behaviour: the key columns' look by dataset state.
#include "ULorvane.h"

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
