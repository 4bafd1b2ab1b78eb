/*
 * Runs a modal pick-a-name form made of a list box and a search edit. Cargar fills the list,
 * FormShow copies it as displayed, and each change of the edit runs a binary search on that copy
 * to move the selection. Elegido turns the selected row back into the caller's index, so Cargar
 * comes before showing and Elegido before the form is freed.
 */
#include "UBusIncr.h"

#include <cstdint>

#include "rtl/format.h"
#include "rtl/strings.h"

TFrmBusqueda* FrmBusqueda = nullptr;

namespace {

const std::string& Descripcion() {
  static const std::string text =
#include "tfrmbusqueda_description.inc"
      ;
  return text;
}

}  // namespace

TFrmBusqueda::TFrmBusqueda() {
  LoadDescriptionText(Descripcion());
  EdtBuscar = &Get<ui::TEdit>("EdtBuscar");
  LstBxProgramas = &Get<ui::TListBox>("LstBxProgramas");
  OnShow = [this](ui::TComponent* s) { FormShow(s); };
  OnClose = [this](ui::TComponent* s, ui::TCloseAction& a) { FormClose(s, a); };
  EdtBuscar->OnChange = [this](ui::TComponent* s) { EdtBuscarChange(s); };
  LstBxProgramas->OnClick = [this](ui::TComponent* s) { LstBxProgramasClick(s); };
  LstBxProgramas->OnDblClick = [this](ui::TComponent* s) { LstBxProgramasDblClick(s); };
}

TFrmBusqueda::~TFrmBusqueda() {
  // Only the form the global still points to clears it; freeing an older form leaves a newer one
  // registered.
  if (FrmBusqueda == this) FrmBusqueda = nullptr;
}

const ui::PropertyTable& TFrmBusqueda::Properties() const {
  using P = ui::PropertyRows<TFrmBusqueda>;
  static const ui::PropertyTable table(ui::TForm::Properties(), {
      P::Text("Position", &TFrmBusqueda::position_),
  });
  return table;
}

// The object slot holds a number, not an address: index 0 is stored as 1, so no entry carries a
// null object. Nothing may dereference or free these values.
void TFrmBusqueda::Cargar(const rtl::TStringList& pLstNombres) {
  rtl::TStringList& items = LstBxProgramas->Items();
  items.Clear();
  // Each name carries its place in the given list, so that sorting cannot mix up two names
  // that are alike.
  for (int i = 0; i < pLstNombres.Count(); ++i)
    items.AddObject(pLstNombres[i], reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
}

// Given "B", "A", the sorted list shows "A" first with object 2, so selecting row 0 returns 1.
int TFrmBusqueda::Elegido() const {
  const int indice = LstBxProgramas->ItemIndex();
  if (indice < 0 || indice >= LstBxProgramas->Items().Count()) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(LstBxProgramas->Items().Objects(indice))) -
         1;
}

void TFrmBusqueda::FormShow(ui::TComponent*) {
  // The copy is taken once per showing; names loaded while the form is open would not reach the
  // search.
  LstAuxiliar = std::make_unique<rtl::TStringList>();
  LstAuxiliar->Assign(LstBxProgramas->Items());
  if (EdtBuscar->CanFocus()) EdtBuscar->SetFocus();
}

void TFrmBusqueda::FormClose(ui::TComponent*, ui::TCloseAction&) { LstAuxiliar.reset(); }

void TFrmBusqueda::EdtBuscarChange(ui::TComponent*) { BusquedaTotal(); }

void TFrmBusqueda::BusquedaTotal() {
  if (LstAuxiliar == nullptr) return;
  const std::string texto = rtl::Trim(EdtBuscar->Text());
  // A name chosen in the list stays chosen when another one is alike.
  const int actual = LstBxProgramas->ItemIndex();
  // With "Ana" at rows 3 and 4 and row 4 selected, going on would move the selection back to row
  // 3.
  if (actual >= 0 && actual < LstBxProgramas->Items().Count() &&
      rtl::SameText(LstBxProgramas->Items()[actual], texto))
    return;
  // The first name that is not before the text, letter case ignored.
  int bajo = 0, alto = LstAuxiliar->Count();
  // Names below bajo sort before the text, names from alto on do not; this needs the copy in
  // CompareText order. For Ana, Luis, Pedro and "m", medio 1 gives bajo 2, medio 2 gives alto 2,
  // and Pedro is selected.
  while (bajo < alto) {
    const int medio = (bajo + alto) / 2;
    if (rtl::CompareText((*LstAuxiliar)[medio], texto) < 0) {
      bajo = medio + 1;
    } else {
      alto = medio;
    }
  }
  // A text after every name leaves bajo equal to the count, and the selection stays where it was.
  if (bajo < LstBxProgramas->Items().Count()) LstBxProgramas->SetItemIndex(bajo);
}

void TFrmBusqueda::LstBxProgramasClick(ui::TComponent*) {
  const int indice = LstBxProgramas->ItemIndex();
  if (indice < 0) return;
  EdtBuscar->SetText(LstBxProgramas->Items()[indice]);
}

void TFrmBusqueda::LstBxProgramasDblClick(ui::TComponent*) { SetModalResult(ui::mrOk); }

bool TFrmBusqueda::ApplyModalAnswer(const std::string& answer) {
  const std::string prefijo = "Buscar=";
  if (answer.size() >= prefijo.size() && rtl::SameText(answer.substr(0, prefijo.size()), prefijo))
    return EdtBuscar->UserType(answer.substr(prefijo.size())), true;
  for (const char* boton : {"Aceptar", "Cancelar"}) {
    if (ui::SameCaption(answer, boton)) return ui::TForm::ApplyModalAnswer(answer);
  }
  // Names are tried before positions, so a listed name "12" wins over row 12.
  if (LstBxProgramas->IndexOfCaption(answer) >= 0) return LstBxProgramas->UserDblClickItem(answer);
  // A position in the list (from 1) chooses that name, as a double-click on it does; so does
  // the second of two names that are alike.
  int posicion = 0;
  if (rtl::TryStrToInt(rtl::Trim(answer), posicion) && posicion >= 1 &&
      posicion <= LstBxProgramas->Items().Count()) {
    if (!LstBxProgramas->UserChooseIndex(posicion - 1)) return true;
    return LstBxProgramas->UserDblClick();
  }
  return ui::TForm::ApplyModalAnswer(answer);
}
