#pragma once
// The data module on a real embedded server over a fresh copy of the fixture database (the demo
// seed and this folder's rows), with a contract screen that has the controls the save rules set,
// the tree service, the general service and scripted dialogs.
#include "contratos_fixture.h"
#include "rtl/strings.h"

namespace reglas {

using pruebas::LeerArchivo;
namespace fs = std::filesystem;

inline const rtl::TDateTime kHoy = rtl::EncodeDate(2026, 3, 16);
inline const rtl::TDateTime kAhora = kHoy + rtl::EncodeTime(10, 30, 0);

// The contract screen as the data module sees it.
class TPantallaReglas : public base::TfrmFormaMaestro, public IPantallaContrato {
 public:
  TPantallaReglas() {
    LoadDescriptionText(LeerArchivo(fs::path(LORVANE_TEST_DATA) / "pantalla.json"));
  }
  std::string ClassName() const override { return "TPantallaReglas"; }
  std::string CodiUsua() override { return "ADMIN"; }
  std::string CodUsuario() override { return "ADMIN"; }
  int16_t PaisEmpresa() override { return pais; }
  rtl::TDateTime& DtFecNove() override { return fecNove; }
  void DBRGtip_contChange(ui::TComponent*) override {}
  bool LocalizaNodoAct() override {
    ++nodosLocalizados;
    if (nodoFalla) throw rtl::Exception("nodo no cargado");
    return true;
  }
  uint16_t ZMessageDlg(const std::u16string& Msg, ui::TMsgDlgType DlgType,
                       const std::vector<std::u16string>& Buttons) override {
    std::vector<std::string> captions;
    for (const auto& b : Buttons) captions.push_back(rtl::Utf16ToUtf8(b));
    return static_cast<uint16_t>(ui::CustomMessageDlg(rtl::Utf16ToUtf8(Msg), DlgType, captions));
  }

  int16_t pais = 1;
  rtl::TDateTime fecNove = 0;
  int nodosLocalizados = 0;
  bool nodoFalla = false;
};

class ReglasTest : public pruebas::TContratosTest<TPantallaReglas> {
 protected:
  const char* Prefijo() const override { return "save-rules"; }
  rtl::TDateTime Ahora() const override { return kAhora; }
  void SetUp() override {
    pruebas::TContratosTest<TPantallaReglas>::SetUp();
    pantalla_->SetVisible(true);  // shown, so that its controls can take the focus
  }

  void Editar(int company, double employee, const std::string& contract) {
    AbrirContrato(company, employee, contract);
    dtm_->QryNmContr->Edit();
    ASSERT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Edit);
  }
  // A new contract row of the company, empty of the fields the test gives.
  void Nuevo(int company) {
    Empresa(company);
    AbrirContratos("1 = 0");
    dtm_->QryNmContr->Insert();
  }

  // Writes a field of the contract as the rule under test finds it, without the field's own rules.
  void Poner(const char* campo, const rtl::Variant& valor) {
    data::TField& f = dtm_->QryNmContr->FieldByName(campo);
    auto validar = std::move(f.OnValidate);
    auto cambio = std::move(f.OnChange);
    f.OnValidate = nullptr;
    f.OnChange = nullptr;
    f.SetValue(valor);
    f.OnValidate = std::move(validar);
    f.OnChange = std::move(cambio);
  }
  std::string Campo(const char* name) {
    return rtl::Trim(dtm_->QryNmContr->FieldByName(name).AsString());
  }

  // The message of what the call raised ("" when it returned; "<abort>" for the silent stop).
  template <class F>
  std::string Mensaje(F&& call) {
    try {
      call();
    } catch (const rtl::EAbort&) {
      return "<abort>";
    } catch (const rtl::Exception& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace reglas
