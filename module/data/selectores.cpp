// The list positions of the social-security selectors for the codes of a contract. The scroll
// adaptation shows them; the screen puts them back when it refuses a choice.
#include <algorithm>
#include <iterator>

#include "DLorvane.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace {

// The codes of the contributor-type selector's standard list, in its order.
constexpr int kTiposCotizante[] = {
    0,   1,   2,   3,   4,   12,  15,  16,  18,  19,  20,  21,  22,  23,  30,  31,  32,  33,  34,  35,
    36,  40,  42,  43,  44,  45,  47,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  64,
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 120, 121};

}  // namespace

int IndiceTipoCotizante(const data::TField& pen_tipo, int pais) {
  const int codigo = pen_tipo.IsNull() ? 0 : pen_tipo.AsInteger();
  if (pais == 16) return codigo >= 1 && codigo <= 8 ? codigo - 1 : 0;
  const auto it = std::find(std::begin(kTiposCotizante), std::end(kTiposCotizante), codigo);
  return it == std::end(kTiposCotizante) ? 0 : static_cast<int>(it - std::begin(kTiposCotizante));
}

int IndiceSubtipoCotizante(const data::TField& tip_coti) {
  int indice = -1;
  const std::string texto = rtl::Trim(tip_coti.AsString());
  // Blanks, or a code that is not a number, select nothing.
  if (texto.empty() || !rtl::TryStrToInt(texto, indice)) return -1;
  return indice;
}

int IndiceVinculacion(const data::TField& TIP_VILA) {
  const std::string texto = TIP_VILA.AsString();
  if (TIP_VILA.IsNull() || texto.empty()) return 0;
  const int punto = rtl::Pos(".", texto);
  const std::string numero = rtl::Trim(punto > 0 ? rtl::Copy(texto, 1, punto - 1) : texto);
  int indice = 0;
  return rtl::TryStrToInt(numero, indice) ? indice : 0;
}
