/*
 * Hashes and checks passwords with libsodium and logs users in against GN_USUAR. Login reads the
 * user's row, passes the stored hash to VerifyPassword and, only when that succeeds, fills the
 * session's user_ and loggedIn_.
 */
#include "appserver/users.h"

#include <sodium.h>

#include "appserver/embedded_server.h"
#include "rtl/exceptions.h"

namespace appserver {
namespace {

void InitSodium() {
  // The static runs sodium_init once; it returns 1 if already initialised, so only a negative
  // result is a failure.
  static const int ready = sodium_init();
  if (ready < 0) throw rtl::Exception("No se pudo iniciar la biblioteca criptográfica");
}

const char* const kLoginRefused = "Usuario o contraseña no válidos.";

}  // namespace

// The result carries its own random salt and cost settings, so hashing one password twice gives
// different texts; compare with VerifyPassword, not with ==.
std::string HashPassword(std::string_view password) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw rtl::Exception("No hay memoria para proteger la contraseña");
  return out;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  InitSodium();
  // A NULL PAS_USUA arrives as an empty text and is refused here.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

data::UserValues EmbeddedServer::Login(const std::string& userCode, const std::string& password) {
  Statement st = db_->Prepare(
      "SELECT COD_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPL "
      "FROM GN_USUAR WHERE COD_USUA = ?1");
  st.BindText(1, userCode);
  if (!st.Step()) throw rtl::EDatabaseError(kLoginRefused);
  if (!VerifyPassword(st.Text(1), password)) throw rtl::EDatabaseError(kLoginRefused);
  data::UserValues u;
  // Taken from the row, not the argument, and stripped of trailing blanks: "ADMIN   " becomes
  // "ADMIN".
  u.userCode = st.Text(0);
  while (!u.userCode.empty() && u.userCode.back() == ' ') u.userCode.pop_back();
  u.userType = st.Text(2);
  u.driver = "MSSQL";
  // Anything other than exactly "S", NULL included, counts as no right.
  u.insertRight = st.Text(3) == "S" ? "S" : "N";
  u.modifyRight = st.Text(4) == "S" ? "S" : "N";
  u.auditUser = st.Text(5) == "S";
  u.employeeCode = st.IsNull(6) ? 0.0 : st.Double(6);
  user_ = u;
  loggedIn_ = true;
  return u;
}

}  // namespace appserver
