// The report buttons and menu entries of the base form share one handler: the preview controls
// ask the report module for the preview, the print controls for the printed list.
#include <initializer_list>

#include "DReportes.h"
#include "ULorvane.h"

void TFrmLorvane::spbPreviewClick(ui::TComponent* Sender) {
  std::string letra;
  if (Sender == spbPreview || Sender == PrepararPgina1) {
    letra = "P";
  } else if (Sender == Imprimir1 || Sender == Imprimir3) {
    letra = "B";
  } else if (Sender == spbReporte) {
    letra = "R";
  }
  if (DtmReportes != nullptr) DtmReportes->GenerarReporte(letra);
}

void TFrmLorvane::EnlazarBotonesReporte() {
  for (ui::TControl* control : std::initializer_list<ui::TControl*>{
           spbReporte, spbPreview, Imprimir1, Imprimir3, PrepararPgina1}) {
    control->OnClick = [this](ui::TComponent* sender) { spbPreviewClick(sender); };
  }
}
