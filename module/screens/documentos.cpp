// The graphic documentation of the contract: the employee's pages of the document-management
// application, where the company keeps its documents there, or else the suite's image tool on
// the contract's images.
#include <cctype>
#include <memory>
#include <string>

#include "DLorvane.h"
#include "UImagen.h"
#include "ULorvane.h"
#include "UNmGesdo.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/launcher.h"

namespace {

// The only company whose documents are kept in the document-management application.
constexpr int kEmpresaGestionDocumental = 402;

}  // namespace

std::string OrigenDireccion(const std::string& pStUrl) {
  const std::string url = rtl::Trim(pStUrl);
  std::string esquema = "http";
  size_t inicio = 0;
  const size_t separador = url.find("://");
  if (separador != std::string::npos) {
    esquema = rtl::LowerCase(url.substr(0, separador));
    inicio = separador + 3;
  }
  const size_t fin = url.find_first_of("/?#", inicio);
  const std::string servidor =
      url.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio);
  bool valido = !esquema.empty() && !servidor.empty();
  for (char c : esquema)
    valido =
        valido && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
  for (char c : servidor)
    valido = valido && !std::isspace(static_cast<unsigned char>(c)) && c != '@' && c != '\\';
  if (!valido) throw rtl::Exception("La dirección del servicio no es válida: " + url);
  return esquema + "://" + servidor;
}

std::string CodificarParametroUrl(const std::string& pStValor) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : pStValor) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool TFrmLorvane::AbrirPaginaDocumentos() {
  bool resultado = true;
  try {
    data::TDataSet& contrato = *DtmLorvane->QryNmContr;
    TDtmLorvane::TServicioWeb servicio;
    if (contrato.Active() && !contrato.IsEmpty() && DtmLorvane->ExisteWebService("P", servicio) &&
        CodigoEmpresa() == kEmpresaGestionDocumental) {
      resultado = false;
      auto dialogo = std::make_unique<TFrmNmGesdo>();
      if (dialogo->ShowModal() == ui::mrOk) {
        const int opcion = dialogo->RadioGroup1->ItemIndex();
        const char* pagina = opcion == 0 ? "aplic_ext_hl.asp" : "aplic_add_hl.asp";
        const std::string empleado = rtl::FloatToStr(contrato.FieldByName("cod_empl").AsFloat());
        if (opcion == 0 || opcion == 1) {
          ui::GetLauncher().Open(OrigenDireccion(servicio.urlu) + "/tessiva/" + pagina +
                                 "?cod=" + CodificarParametroUrl(empleado));
        }
      }
    }
  } catch (const ui::EDialogScript&) {
    throw;  // a fault of the script that answers the dialogs, not of the pages
  } catch (const std::exception&) {
    // Without the pages the images are shown.
    resultado = true;
  }
  return resultado;
}

void TFrmLorvane::SpdBttnGraficaClick(ui::TComponent*) {
  if (!AbrirPaginaDocumentos()) return;
  data::TDataSet& contrato = *DtmLorvane->QryNmContr;
  // An empty list has no contract to give images to.
  if (!contrato.Active() || contrato.IsEmpty()) return;
  MostrarImagenes(DCOMCnction, contrato, "RMT_IMAG", "NM", gStCodUsuario, gStPassUsua, "ZLorvane");
}
