// The contract screen as the data module reaches it.
#include "pantalla.h"

#include "base/form/formamaestro.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "ui/stdctrls.h"

std::string gStManejaPlanta;
std::string gStValLicNoRemu;

ui::TForm* FormaPantalla() {
  return dynamic_cast<ui::TForm*>(ui::Application()->FindComponent("FrmLorvane"));
}

IPantallaContrato* ServiciosPantalla() { return dynamic_cast<IPantallaContrato*>(FormaPantalla()); }

std::string UsuarioPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->CodiUsua() : gStCodiUsua;
}

std::string CodUsuarioPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->CodUsuario() : gStCodiUsua;
}

std::string IPantallaContrato::CodiProg() const { return gStNombProg; }

std::string ProgramaPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->CodiProg() : gStNombProg;
}

std::string SimboloMonedaPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->SimboloMoneda() : std::string();
}

std::string EmpresaSeleccionadaPantalla() {
  auto* combo = ControlPantalla<ui::TItemsControl>("cmbEmpresa");
  if (combo == nullptr || combo->ItemIndex() < 0 || combo->ItemIndex() >= combo->Items().Count())
    return std::string();
  return combo->Items()[combo->ItemIndex()];
}

int16_t PaisEmpresaPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->PaisEmpresa() : 0;
}

void MostrarExcepcionPantalla(const std::exception& E) {
  if (auto* forma = dynamic_cast<base::TfrmFormaMaestro*>(FormaPantalla())) {
    forma->AppException(nullptr, E);
    return;
  }
  if (dynamic_cast<const rtl::EAbort*>(&E) != nullptr) return;
  ui::Application()->ShowException(E);
}

std::string IPantallaContrato::DriverBaseDatos() { return gStDriver; }

std::string DriverPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->DriverBaseDatos() : gStDriver;
}

std::string CalculaAntiguedadPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->CalculaAntiguedad() : "";
}
