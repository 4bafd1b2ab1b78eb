// The contract snapshot: its fill from a row and its column list, both expanded from the one list
// of its values.
#include "DLorvane.h"

namespace {

double Numero(const rtl::Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsDouble(); }

TContrato::Texto LeerTexto(const rtl::Variant& v) { return rtl::VarToStr(v); }
TContrato::Numero LeerNumero(const rtl::Variant& v) { return Numero(v); }
TContrato::Corto LeerCorto(const rtl::Variant& v) { return static_cast<int16_t>(Numero(v)); }
TContrato::Entero LeerEntero(const rtl::Variant& v) { return static_cast<int32_t>(Numero(v)); }
TContrato::Fecha LeerFecha(const rtl::Variant& v) {
  return v.IsNullOrEmpty() ? rtl::TDateTime(0) : v.AsDateTime();
}

}  // namespace

void TContrato::Llenar(const std::function<rtl::Variant(const char* column)>& read) {
#define LORVANE_CONTRATO(member, kind, column) member = Leer##kind(read(column));
#include "contrato_columnas.h"
#undef LORVANE_CONTRATO
}

const std::vector<const char*>& TContrato::Columnas() {
  static const std::vector<const char*> columnas = {
#define LORVANE_CONTRATO(member, kind, column) column,
#include "contrato_columnas.h"
#undef LORVANE_CONTRATO
  };
  return columnas;
}
