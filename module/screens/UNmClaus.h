#pragma once
// UNmClaus: the dialog in which the data module shows the additional clauses a position requires.
// Its caller makes it, fills the memo MmoClausula with one line per clause, shows it modally and
// frees it.
#include "ui/forms.h"

class TFrmNmClaus : public ui::TForm {
 public:
  TFrmNmClaus();
  std::string ClassName() const override { return "TFrmNmClaus"; }
  void BtnAceptarClick(ui::TComponent* Sender);
};

// Makes the class known by name, so that the data module can make the dialog.
void RegistrarFrmNmClaus();
