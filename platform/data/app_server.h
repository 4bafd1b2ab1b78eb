#pragma once
// The suite's application server as a client sees it: the providers of the client datasets and
// the late-bound methods. Results and by-reference outputs are variants, as on a late-bound call.
// Servers implement it elsewhere and register with the connection registry (server_connection.h).
#include <string>

#include "data/provider.h"
#include "rtl/variant.h"

namespace data {

// What the base package keeps of the logged-in user.
struct UserValues {
  std::string userCode;     // gStCodiUsua
  std::string userType;     // gStTipoUsuario ("D" may update the staff plant)
  std::string driver;       // gStDriver: the embedded server speaks as "MSSQL"
  std::string insertRight;  // gpStPerIns: "S" or "N"
  std::string modifyRight;  // gpStPerMod: "S" or "N"
  bool auditUser = false;   // gBoUsuaAudi
  double employeeCode = 0;  // the user's employee, 0 when none
};

class IAppServer : public IProviderServer {
 public:
  // Checks the user's password and returns the user's values; a wrong user or password raises
  // rtl::EDatabaseError (the message never carries the password).
  virtual UserValues Login(const std::string& userCode, const std::string& password) = 0;

  // [statement, values in the order of the statement's distinct parameter names]; an empty array;
  // message (out). Result 0 done, 1 failed with the message.
  virtual rtl::Variant EjecutarSQL(const rtl::Variant& statement, const rtl::Variant& unused,
                                   rtl::Variant& message) = 0;
  // The server's date and time.
  virtual rtl::Variant BuscarFechaServidor() = 0;
  // [company, employee, contract number, entry date, 0]; result (out); message (out). 1 failed.
  virtual rtl::Variant Procedimientos(const rtl::Variant& values, rtl::Variant& result,
                                      rtl::Variant& message) = 0;
  // [user code, subject, body, recipients comma-separated, "", ""]; result (out); message (out).
  // 0 not sent, with the message.
  virtual rtl::Variant NotificarMail(const rtl::Variant& values, rtl::Variant& result,
                                     rtl::Variant& message) = 0;
  // [company, table, column]: the next free number of that column.
  virtual rtl::Variant GenerarRMT(const rtl::Variant& values) = 0;
  // [record text]; answer (out, [reply text, ...]); message (out). Above 0 failed.
  virtual rtl::Variant IntegSorquin(const rtl::Variant& values, rtl::Variant& answer,
                                    rtl::Variant& message) = 0;
  // in: [function name, values...]; out: [error text, data...]. 0 done.
  virtual rtl::Variant Generic(rtl::Variant& in, rtl::Variant& out) = 0;
};

}  // namespace data
