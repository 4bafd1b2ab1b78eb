#pragma once
// The contract screen as the data module reaches it: the one screen instance, found among the
// application object's components by its name "FrmLorvane", its controls by name, its base-form
// exception handler, and the few services of its own that the data module calls back.
#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/datetime.h"
#include "ui/component.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace base {
class TfrmFormaMaestro;
}

// What the data module asks of the contract screen beyond its controls. The screen implements it.
class IPantallaContrato {
 public:
  virtual ~IPantallaContrato() = default;
  // The current user's code (the screen's CodiUsua).
  virtual std::string CodiUsua() = 0;
  // The copy of the user's code that the screen keeps for detail and history rows (gStCodUsuario).
  virtual std::string CodUsuario() = 0;
  // The company's country code, set by the country front end (gSmPaisEmpresa).
  virtual int16_t PaisEmpresa() = 0;
  // The novelty date the screen holds (DtFecNove).
  virtual rtl::TDateTime& DtFecNove() = 0;
  // The contract-type radio group's change handler, which re-applies the enabling by type.
  virtual void DBRGtip_contChange(ui::TComponent* Sender) = 0;
  // For the post-save processing: the database driver name (the screen's GetDriver), and "S"
  // when the company computes seniority dates (gStCalculaAntiguedad). A screen that does not
  // say gives the base package's driver and no computation.
  virtual std::string DriverBaseDatos();
  virtual std::string CalculaAntiguedad() { return ""; }

  // Notification mails: the program code (CodiProg) and the company's currency symbol
  // (gStSimMone, loaded on a company switch). A screen without them gives the base package's
  // program code and no symbol.
  virtual std::string CodiProg() const;
  virtual std::string SimboloMoneda() const { return std::string(); }
  // Moves the organisation tree to the contract's node; false when the contract has none or the
  // loaded tree lacks it (LocalizaNodoAct).
  virtual bool LocalizaNodoAct() = 0;
  // The suite's message dialog with the given button captions; the index, from 0, of the choice.
  virtual uint16_t ZMessageDlg(const std::u16string& Msg, ui::TMsgDlgType DlgType,
                               const std::vector<std::u16string>& Buttons) = 0;
  // The company's configuration as the company switch left it: staff plant (gStManejaPlanta),
  // seniority method (gStMetodoAntiguedad) and days (gInDiasAntiguedad), gStValLicNoRemu, and the
  // contract's days from its entry and expiry dates (the screen's CalculaNroDias).
  virtual std::string ManejaPlanta() { return ""; }
  virtual std::string MetodoAntiguedad() { return "0"; }
  virtual int32_t DiasAntiguedad() { return 0; }
  virtual std::string ValLicNoRemu() { return ""; }
  virtual void CalculaNroDias() {}
  // What the seniority computation keeps between calls: the company's MAN_VIST (gStManVist), the
  // table of previous contracts (gStTablaContratos) and its end-date column (gStCampoFechaFin).
  virtual std::string& ManVist() { return manVist_; }
  virtual std::string& TablaContratos() { return tablaContratos_; }
  virtual std::string& CampoFechaFin() { return campoFechaFin_; }

 private:
  std::string manVist_, tablaContratos_, campoFechaFin_;
};

// Configuration of the company that the screen's company switch sets and the save rules read:
// Z0000006 (the company manages a staff plant) and Z0000036 (unpaid-leave and open-ended contract
// rules "S", a warning on other active contracts "N").
extern std::string gStManejaPlanta;
extern std::string gStValLicNoRemu;

// The screen form, nullptr when there is none.
ui::TForm* FormaPantalla();
// Its services, nullptr when there is no screen or it does not offer them.
IPantallaContrato* ServiciosPantalla();
// A component of the screen as one of its classes, nullptr when it is not one: the answers are kept
// by component while the form's components stay the same (each is whole in the meantime).
template <class T>
T* ComoClasePantalla(const ui::TForm& pForma, ui::TComponent* pComponente) {
  struct TVista {
    const ui::TForm* forma = nullptr;
    uint64_t version = 0;
    std::array<std::pair<const ui::TComponent*, T*>, 64> casillas{};
  };
  thread_local TVista vista;
  if (&pForma != vista.forma || pForma.ComponentsVersion() != vista.version) {
    vista.forma = &pForma;
    vista.version = pForma.ComponentsVersion();
    vista.casillas.fill({nullptr, nullptr});
  }
  auto& casilla = vista.casillas[(reinterpret_cast<uintptr_t>(pComponente) >> 4) % 64];
  if (casilla.first != pComponente) casilla = {pComponente, dynamic_cast<T*>(pComponente)};
  return casilla.second;
}

// A component of the screen by name and class, nullptr when absent.
template <class T>
T* ControlPantalla(std::string_view pStNombre) {
  ui::TForm* forma = FormaPantalla();
  if (forma == nullptr) return nullptr;
  ui::TComponent* componente = forma->FindComponent(pStNombre);
  return componente ? ComoClasePantalla<T>(*forma, componente) : nullptr;
}

// The user's code as the screen gives it (CodiUsua); without a screen service, the logged-in
// user's code of the base package, which is what CodiUsua returns.
std::string UsuarioPantalla();
// The screen's copy of the user's code (gStCodUsuario), with the same fallback.
std::string CodUsuarioPantalla();
// The program code as the screen gives it (CodiProg); without a screen, the base package's.
std::string ProgramaPantalla();
// The company's currency symbol as the screen holds it; "" without a screen service.
std::string SimboloMonedaPantalla();
// The text of the item selected in the screen's company selector cmbEmpresa ("" without one).
std::string EmpresaSeleccionadaPantalla();
// The configuration globals of the screen ("", "0" and 0 without a screen service) and the
// seniority computation's kept texts (the data module's own without a screen service).
std::string ManejaPlantaPantalla();
std::string MetodoAntiguedadPantalla();
int32_t DiasAntiguedadPantalla();
std::string ValLicNoRemuPantalla();
void CalculaNroDiasPantalla();
std::string& ManVistPantalla();
std::string& TablaContratosPantalla();
std::string& CampoFechaFinPantalla();
// The company's country as the screen holds it; 0 without a screen service.
int16_t PaisEmpresaPantalla();
// The driver name and the seniority computation as the screen gives them (see above).
std::string DriverPantalla();
std::string CalculaAntiguedadPantalla();
// Shows an error through the screen's base-form exception handler; without a screen, through the
// application's handler.
void MostrarExcepcionPantalla(const std::exception& E);
