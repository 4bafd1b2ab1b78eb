#pragma once
// UNmTiMOb: the labour-type question TFrmTipMaObr, made for one staff-plant update and freed
// after it.
#include <string>

#include "ui/forms.h"
#include "ui/stdctrls.h"

class TFrmTipMaObr : public ui::TForm {
 public:
  TFrmTipMaObr();
  std::string ClassName() const override { return "TFrmTipMaObr"; }
  void SpeedButton1Click(ui::TComponent* Sender);

  // The labour type of each item, in the items' order.
  static const char* const kTipos[5];
  // Selects the item of a labour type; any other value leaves the group without a selection.
  void Preseleccionar(const std::string& pStTipo);
  // The labour type of the selected item; "" when none is selected.
  std::string TipoElegido() const;

  ui::TRadioGroup* RdGrpTipManoObr = nullptr;
  ui::TSpeedButton* SpeedButton1 = nullptr;
};
