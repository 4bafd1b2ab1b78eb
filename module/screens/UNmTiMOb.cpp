/*
 * Asks for a labour type through a radio group, translating between item positions and the
 * one-letter codes of a shared table in both directions.
 */
#include "UNmTiMOb.h"

#include "rtl/strings.h"

namespace {

const std::string& Descripcion() {
  static const std::string text =
#include "tfrmtipmaobr_description.inc"
      ;
  return text;
}

}  // namespace

const char* const TFrmTipMaObr::kTipos[5] = {"G", "D", "I", "V", "O"};

TFrmTipMaObr::TFrmTipMaObr() {
  LoadDescriptionText(Descripcion());
  RdGrpTipManoObr = &Get<ui::TRadioGroup>("RdGrpTipManoObr");
  SpeedButton1 = &Get<ui::TSpeedButton>("SpeedButton1");
  SpeedButton1->OnClick = [this](ui::TComponent* sender) { SpeedButton1Click(sender); };
}

void TFrmTipMaObr::SpeedButton1Click(ui::TComponent*) { SetModalResult(ui::mrOk); }

void TFrmTipMaObr::Preseleccionar(const std::string& pStTipo) {
  // Starting from -1 makes an unknown code clear the selection; "I" gives 2, the third item.
  int indice = -1;
  for (int i = 0; i < 5; ++i) {
    if (pStTipo == kTipos[i]) indice = i;
  }
  RdGrpTipManoObr->SetItemIndex(indice);
}

std::string TFrmTipMaObr::TipoElegido() const {
  const int indice = RdGrpTipManoObr->ItemIndex();
  // The bounds check keeps -1, or an item beyond the table, from indexing kTipos.
  return indice >= 0 && indice < 5 ? kTipos[indice] : "";
}
