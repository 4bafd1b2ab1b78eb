// The contract screen as the data module reaches it.
#include "pantalla.h"

#include "base/form/formamaestro.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "ui/stdctrls.h"

// Answers the data module's questions about the contract screen by finding the live form and
// forwarding each to the form's service interface. When that interface is absent, the answer is a
// base-package global, a neutral value or a string kept here. The lookup is repeated through one
// cache at each call, so a screen may appear or go between two calls. The company selector and the
// exception handler are reached through the form itself and do not need the interface.
std::string gStManejaPlanta;
std::string gStValLicNoRemu;

namespace {

// The screen form and its services as last found among the application's components, looked up
// again whenever those change (a component owned there is whole from its insertion to its
// removal, so what it is stays the same in between).
struct TPantallaVista {
  const ui::TComponent* aplicacion = nullptr;
  uint64_t version = 0;
  ui::TForm* forma = nullptr;
  IPantallaContrato* servicios = nullptr;
};

const TPantallaVista& Pantalla() {
  // Each thread has its own copy, so the cached pointers need no lock. The null aplicacion it
  // starts with forces a lookup on first use.
  thread_local TPantallaVista vista;
  const ui::TComponent* aplicacion = ui::Application();
  // The version counts only for the same application object. With version 7 cached and 8 now
  // reported, both pointers are looked up again; otherwise the name search and the casts are
  // skipped.
  if (aplicacion != vista.aplicacion || aplicacion->ComponentsVersion() != vista.version) {
    vista.aplicacion = aplicacion;
    vista.version = aplicacion->ComponentsVersion();
    vista.forma = dynamic_cast<ui::TForm*>(aplicacion->FindComponent("FrmLorvane"));
    // A cross-cast: the interface is not a base of TForm, so it succeeds only if the form's real
    // class also implements it. A null form gives null here too, while a form without the
    // interface leaves forma set and servicios null.
    vista.servicios = dynamic_cast<IPantallaContrato*>(vista.forma);
  }
  return vista;
}

}  // namespace

ui::TForm* FormaPantalla() { return Pantalla().forma; }

IPantallaContrato* ServiciosPantalla() { return Pantalla().servicios; }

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
  // Both ends are checked before indexing: with three items, 0 to 2 pass, while -1 (nothing
  // selected) and 3 give an empty text.
  if (combo == nullptr || combo->ItemIndex() < 0 || combo->ItemIndex() >= combo->Items().Count())
    return std::string();
  return combo->Items()[combo->ItemIndex()];
}

std::string ManejaPlantaPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->ManejaPlanta() : std::string();
}

std::string MetodoAntiguedadPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  // The same "0" that the interface gives by default, so callers see one value for both cases.
  return pantalla ? pantalla->MetodoAntiguedad() : std::string("0");
}

int32_t DiasAntiguedadPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->DiasAntiguedad() : 0;
}

std::string ValLicNoRemuPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->ValLicNoRemu() : std::string();
}

void CalculaNroDiasPantalla() {
  if (IPantallaContrato* pantalla = ServiciosPantalla()) pantalla->CalculaNroDias();
}

namespace {
// The kept texts when no screen offers them.
std::string gStManVistPropio, gStTablaContratosPropio, gStCampoFechaFinPropio;
}  // namespace

// Callers can write through the reference. The text lives either in the screen or in this file and
// is not carried over when a screen appears or goes, so fetch the reference again instead of
// keeping it.
std::string& ManVistPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->ManVist() : gStManVistPropio;
}

std::string& TablaContratosPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->TablaContratos() : gStTablaContratosPropio;
}

std::string& CampoFechaFinPantalla() {
  IPantallaContrato* pantalla = ServiciosPantalla();
  return pantalla ? pantalla->CampoFechaFin() : gStCampoFechaFinPropio;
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
  // EAbort is the silent exception that only stops an operation, so this fallback path shows
  // nothing for it.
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
