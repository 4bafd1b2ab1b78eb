// The academic system's stand-in behind IntegSorquin: reads the record member by member, in the
// order and form the service expects, and answers with its list of observations.
#include "appserver/sorquin.h"

#include <cstddef>
#include <string_view>

namespace appserver {
namespace {

const char* const kMembers[] = {
    "Identificacion", "Tdc",       "FecExp",    "LExpp",       "LExpd",   "LExpm",
    "PNombre",        "SNombre",   "PApellido", "SApellido",   "FNacimiento", "Genero",
    "Telefono",       "CorreE",    "Dir",       "Nivaca",      "Dependencia", "Tcontrato",
    "FecInic",        "FecFinc",   "FecRet",    "Categ",       "Ncontrato",   "Estado"};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool Literal(std::string_view lit) {
    if (text_.substr(pos_, lit.size()) != lit) return false;
    pos_ += lit.size();
    return true;
  }
  // A JSON string; its escapes are accepted, not decoded (only emptiness matters here).
  bool String(std::string& out) {
    if (!Literal("\"")) return false;
    out.clear();
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (static_cast<unsigned char>(text_[pos_]) < 0x20) return false;
      if (text_[pos_] == '\\') {
        if (++pos_ >= text_.size()) return false;
        out += '\\';
      }
      out += text_[pos_++];
    }
    return Literal("\"");
  }
  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

int SorquinStandIn(const std::string& record, std::string& reply, std::string& message) {
  Reader r(record);
  bool ok = r.Literal("[{");
  std::string key, value, documentType;
  for (size_t i = 0; ok && i < std::size(kMembers); ++i) {
    ok = (i == 0 || r.Literal(",")) && r.String(key) && key == kMembers[i] &&
         r.Literal(":{\"Value1\":") && r.String(value) &&
         r.Literal(",\"Value2\":null,\"TrackerState\":0}");
    if (i == 1) documentType = value;
  }
  ok = ok && r.Literal("}]}") && r.AtEnd();
  if (!ok) {
    reply.clear();
    message = "Sorquin: el registro del empleado no tiene la forma esperada";
    return 1;
  }
  reply = documentType.empty() ? "[Tipo de documento sin homologar]" : "[]";
  message.clear();
  return 0;
}

}  // namespace appserver
