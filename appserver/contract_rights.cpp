// The logged-in user's insert and modify rights, enforced on the contracts themselves: whatever a
// screen allowed, a contract row the user may not write is refused with the reason.
#include "appserver/embedded_server.h"

namespace appserver {
namespace {

bool IsContractTable(const std::string& table) {
  std::string upper = table;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper == "NM_CONTR";
}

}  // namespace

std::optional<std::string> EmbeddedServer::ContractRightRefusal(const std::string& table,
                                                                data::UpdateKind kind) const {
  if (!loggedIn_ || !IsContractTable(table)) return std::nullopt;
  const std::string& code = user_.userCode;
  switch (kind) {
    case data::UpdateKind::Insert:
      if (user_.insertRight == "S") return std::nullopt;
      return "El usuario " + code + " no tiene permiso para crear contratos.";
    case data::UpdateKind::Modify:
      if (user_.modifyRight == "S") return std::nullopt;
      return "El usuario " + code + " no tiene permiso para modificar contratos.";
    case data::UpdateKind::Delete:
      if (user_.modifyRight == "S") return std::nullopt;
      return "El usuario " + code + " no tiene permiso para borrar contratos.";
  }
  return std::nullopt;
}

}  // namespace appserver
