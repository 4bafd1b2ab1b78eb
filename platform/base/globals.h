#pragma once
// The base packages' process-wide values: what the host handed over at load time, the server
// identities, the parsed parameter list and the logged-in user's values. The module reads and
// writes them by these names.
#include <cstdint>
#include <string>

#include "rtl/stringlist.h"

// Connection values handed over by the load function.
extern std::string gStParSrv;          // server (the embedded server: the database file)
extern std::string gStParUsu;          // user
extern std::string gStParPas;          // password; never logged or shown
extern std::string gStParEmp;          // company
extern std::string gStParHpv;          // free parameter string as it came
extern std::string gStAliasCnx;        // connection alias
extern std::string gStProtocolo;       // protocol
extern std::string gStVersionCliente;  // client's version
extern std::string gStFechaCliente;    // client's date

// Identities of the application server the module talks to.
extern std::string gStServerGuid;
extern std::string gStServerName;
extern std::string gStServerPublic;

// The parsed free parameter list.
extern rtl::TStringList gSlParams;

// The logged-in user (set from the application server's login).
extern std::string gStCodiUsua;     // user code
extern std::string gStPassUsua;     // the user's password; never logged or shown
extern std::string gStTipoUsuario;  // user type ("D" grants the staff-plant update)
extern std::string gStDriver;       // database kind: "MSSQL" or "ORA"
extern std::string gpStPerIns;      // may insert: "S"/"N"
extern std::string gpStPerMod;      // may modify: "S"/"N"
extern bool gBoUsuaAudi;            // audit user: may search the audit columns

// Parameter flags. gBoParametro set: the screen is driven by the parameter list, not by the
// company selector (the switch then leaves the contract list alone).
extern bool gBoParametro;
extern uint8_t gByParametro;

extern std::string gStNombProg;    // program code of the running module
extern std::string gStCampoLlave;  // key field of the module's main dataset

namespace base {

// Back to the state of a fresh process (tests and unload).
void ResetGlobals();

}  // namespace base
