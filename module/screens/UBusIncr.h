#pragma once
// UBusIncr: the general search TFrmBusqueda, made for one search and freed after it. It lists
// names sorted; typing selects the first name that is not before the text.
#include <memory>
#include <string>

#include "rtl/stringlist.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

class TFrmBusqueda : public ui::TForm {
 public:
  TFrmBusqueda();
  ~TFrmBusqueda() override;
  std::string ClassName() const override { return "TFrmBusqueda"; }

  // Scripted and typed answers: a name of the list chooses it and closes the search, as its
  // double-click does, and so does its position in the list (from 1); "Buscar=<text>" types the
  // text into the search edit; "Aceptar" and "Cancelar" click those buttons.
  bool ApplyModalAnswer(const std::string& answer) override;

  // The names offered, each remembering its place in the given list.
  void Cargar(const rtl::TStringList& pLstNombres);
  // The place, in the list given to Cargar, of the selected name; -1 when none is selected.
  int Elegido() const;

  void FormShow(ui::TComponent* Sender);
  void FormClose(ui::TComponent* Sender, ui::TCloseAction& Action);
  void EdtBuscarChange(ui::TComponent* Sender);
  void LstBxProgramasClick(ui::TComponent* Sender);
  void LstBxProgramasDblClick(ui::TComponent* Sender);
  void BusquedaTotal();

  ui::TEdit* EdtBuscar = nullptr;
  ui::TListBox* LstBxProgramas = nullptr;
  std::unique_ptr<rtl::TStringList> LstAuxiliar;

 protected:
  const ui::PropertyTable& Properties() const override;

 private:
  std::string position_ = "poScreenCenter";
};

// The search being shown, none between searches.
extern TFrmBusqueda* FrmBusqueda;
