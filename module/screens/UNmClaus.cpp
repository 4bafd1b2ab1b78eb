/*
 * Builds the dialog from the JSON-like text below and ties its one button to a handler that closes
 * it with mrOk, while a registration function supplies the factory that makes it by class name.
 */
#include "UNmClaus.h"

#include <memory>

#include "ui/form_description.h"
#include "ui/stdctrls.h"

namespace {

const char* const kDescripcion = R"({
  "class": "TFrmNmClaus",
  "name": "FrmNmClaus",
  "properties": { "Caption": "Cláusulas Adicionales de Contrato", "Width": 520, "Height": 300 },
  "components": [
    { "class": "TLabel", "name": "Label1",
      "properties": { "Caption": "Cláusulas Necesarias para el cargo seleccionado", "Left": 8,
                      "Top": 8 } },
    { "class": "TMemo", "name": "MmoClausula",
      "properties": { "ReadOnly": true, "ScrollBars": "ssVertical", "Left": 8, "Top": 28,
                      "Width": 496, "Height": 200 } },
    { "class": "TButton", "name": "BtnAceptar",
      "properties": { "Caption": "Aceptar", "ModalResult": "mrOk", "Left": 216, "Top": 240, "Width": 88 } }
  ]
})";

}  // namespace

TFrmNmClaus::TFrmNmClaus() {
  LoadDescriptionText(kDescripcion);
  // Get finds the button among the components made from the description, so the text must be
  // loaded first.
  Get<ui::TButton>("BtnAceptar").OnClick = [this](ui::TComponent* s) { BtnAceptarClick(s); };
}

void TFrmNmClaus::BtnAceptarClick(ui::TComponent*) { SetModalResult(ui::mrOk); }

// Call this before the dialog is requested by its class name.
void RegistrarFrmNmClaus() {
  ui::RegisterComponentClass("TFrmNmClaus", [] { return std::make_unique<TFrmNmClaus>(); });
}
