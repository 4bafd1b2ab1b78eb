#pragma once
// UNmGesdo: the question which page of the document-management application to open, made for
// one question and freed after it.
#include "ui/forms.h"
#include "ui/stdctrls.h"

class TFrmNmGesdo : public ui::TForm {
 public:
  TFrmNmGesdo();
  std::string ClassName() const override { return "TFrmNmGesdo"; }
  // "&Aceptar" can be pressed once an item is chosen.
  void RadioGroup1Click(ui::TComponent* Sender);

  ui::TRadioGroup* RadioGroup1 = nullptr;
  ui::TButton* Button1 = nullptr;
};
