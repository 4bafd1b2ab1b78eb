#pragma once
// The contract record's rules on the shared data-module fixture, with the tree service, a screen
// that holds the controls the rules set, and a server that counts the provider requests.
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>

#include "base/form/formamaestro.h"
#include "dtm_fixture.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/stdctrls.h"

namespace reglas {

namespace fs = std::filesystem;
using prueba::kAhora;
using prueba::kHoy;

inline std::string Leer(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Passes every request on and counts the fetches by provider.
class TServidorContador : public data::IProviderServer {
 public:
  explicit TServidorContador(data::IProviderServer& server) : server_(server) {}
  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override {
    ++peticiones[provider];
    if (fallar.count(provider)) throw rtl::EDatabaseError(provider + ": the server is not available");
    server_.Fetch(provider, commandText, params, sink);
  }
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override {
    return server_.Apply(provider, delta, maxErrors);
  }
  std::map<std::string, int> peticiones;
  std::set<std::string> fallar;

 private:
  data::IProviderServer& server_;
};

// The contract screen as the rules see it: the base form with the controls they set (from this
// folder's pantalla.json), and the screen's services. Built without its start-up.
class TPantallaReglas : public base::TfrmFormaMaestro, public IPantallaContrato {
 public:
  TPantallaReglas() { LoadDescriptionText(Leer(fs::path(LORVANE_TEST_DATA) / "pantalla.json")); }
  std::string CodiUsua() override { return usuario; }
  std::string CodUsuario() override { return copiaUsuario; }
  int16_t PaisEmpresa() override { return pais; }
  rtl::TDateTime& DtFecNove() override { return fecNove; }
  void DBRGtip_contChange(ui::TComponent*) override {}
  std::string SimboloMoneda() const override { return moneda; }
  bool LocalizaNodoAct() override { return false; }
  uint16_t ZMessageDlg(const std::u16string& Msg, ui::TMsgDlgType DlgType,
                       const std::vector<std::u16string>& Buttons) override {
    return prueba::PreguntarComoBiblioteca(Msg, DlgType, Buttons);
  }
  std::string ManejaPlanta() override { return planta; }
  std::string MetodoAntiguedad() override { return metodo; }
  int32_t DiasAntiguedad() override { return dias; }
  std::string DriverBaseDatos() override { return driver; }

  std::string usuario = "ADMIN";
  std::string copiaUsuario = "ADMIN";
  std::string moneda = "$";
  std::string planta, metodo = "0";
  int32_t dias = 0;
  std::string driver = "MSSQL";
  int16_t pais = 1;
  rtl::TDateTime fecNove = 0;
};

class ReglasTest : public prueba::DtmServidorTestCon<TPantallaReglas> {
 protected:
  void SetUp() override {
    prueba::DtmServidorTestCon<TPantallaReglas>::SetUp();
    contador_ = std::make_unique<TServidorContador>(*server_);
    connection_.SetProviderServer(contador_.get());
    arbol_ = ui::CreateUnowned<base::TDtmGnArbol>("DtmGnArbol");
    DtmGnArbol = arbol_.get();
  }
  void TearDown() override {
    prueba::DtmServidorTestCon<TPantallaReglas>::TearDown();
    DtmGnArbol = nullptr;
    arbol_.reset();
  }

  // Opens the contract list on the given condition (after "WHERE").
  void AbrirContratos(const std::string& condicion) {
    dtm_->QryNmContr->Close();
    dtm_->QryNmContr->SetCommandText(dtm_->gStQuery + "WHERE " + condicion);
    dtm_->QryNmContr->Open();
  }
  // The user whose rights the rules read, the screen's two copies of the code alike.
  void Usuario(const std::string& codigo) {
    pantalla_->usuario = pantalla_->copiaUsuario = codigo;
    dtm_->QryNmPectr->Close();
  }

  data::TField& F(const char* name) { return dtm_->QryNmContr->FieldByName(name); }
  std::string Campo(const char* name) { return rtl::TrimRight(F(name).AsString()); }
  // Writes a field as a control would; the rule's refusal comes back as its message ("" when the
  // value was taken).
  std::string Poner(const char* name, const std::string& value) {
    try {
      F(name).SetAsString(value);
      return "";
    } catch (const rtl::Exception& e) {
      return e.what();
    }
  }
  // A new contract of the company with its entry date.
  void NuevoContrato(int company, rtl::TDateTime ingreso) {
    Empresa(company);
    AbrirContratos("1 = 0");
    dtm_->QryNmContr->Insert();
    F("fec_cont").SetAsDateTime(ingreso);
    F("fec_ingr").SetAsDateTime(ingreso);
  }

  template <class T>
  T& Control(const char* name) {
    return pantalla_->template Get<T>(name);
  }

  std::unique_ptr<TServidorContador> contador_;
  std::unique_ptr<base::TDtmGnArbol> arbol_;
};

}  // namespace reglas
