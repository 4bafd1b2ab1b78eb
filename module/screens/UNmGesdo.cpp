/*
 * Loads a form from an included description and enables its button according to whether the radio
 * group has a selection.
 */
#include "UNmGesdo.h"

namespace {

const std::string& Descripcion() {
  static const std::string text =
#include "tfrmnmgesdo_description.inc"
      ;
  return text;
}

}  // namespace

TFrmNmGesdo::TFrmNmGesdo() {
  LoadDescriptionText(Descripcion());
  RadioGroup1 = &Get<ui::TRadioGroup>("RadioGroup1");
  Button1 = &Get<ui::TButton>("Button1");
  RadioGroup1->OnClick = [this](ui::TComponent* sender) { RadioGroup1Click(sender); };
}

void TFrmNmGesdo::RadioGroup1Click(ui::TComponent*) {
  // ItemIndex is -1 without a selection, which disables the button.
  Button1->SetEnabled(RadioGroup1->ItemIndex() >= 0);
}
