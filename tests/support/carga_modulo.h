#pragma once
// Creates the data modules and the contract screen as the load function does, for a user and a
// company of the database file, and shows the screen.
#include <filesystem>
#include <memory>
#include <string>

#include "DLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "servicios.h"
#include "ui/forms.h"

namespace testsupport {

inline TFrmLorvane* CargarModulo(const std::filesystem::path& db, const std::string& usuario,
                                 const std::string& clave, int empresa) {
  gStParSrv = db.string();
  gStParUsu = usuario;
  gStParPas = clave;
  gStParEmp = std::to_string(empresa);
  auto* app = ui::Application();
  DtmLorvane = ui::Create<TDtmLorvane>(app, "DtmLorvane");
  auto arbol = std::make_unique<TComponenteServicio<base::TDtmGnArbol>>("TDtmGnArbol");
  arbol->SetName("DtmGnArbol");
  DtmGnArbol = &arbol->Servicio();
  app->InsertComponent(std::move(arbol));
  auto libre = std::make_unique<TComponenteServicio<base::TDtmGnLibre>>("TDtmGnLibre");
  libre->SetName("DtmGnLibre");
  DtmGnLibre = &libre->Servicio();
  app->InsertComponent(std::move(libre));
  TFrmLorvane* frm = ui::Create<TFrmLorvane>(app, "FrmLorvane");
  FrmLorvane = frm;
  frm->Show();
  return frm;
}

}  // namespace testsupport
