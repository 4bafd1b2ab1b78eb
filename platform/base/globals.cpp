/*
 * Defines the process-wide values that globals.h declares and puts them back to their starting
 * state on request. They are plain globals without a lock, and ResetGlobals has to repeat by hand
 * the initial value of each one.
 */
#include "base/globals.h"

std::string gStParSrv;
std::string gStParUsu;
std::string gStParPas;
std::string gStParEmp;
std::string gStParHpv;
std::string gStAliasCnx;
std::string gStProtocolo;
std::string gStVersionCliente;
std::string gStFechaCliente;

std::string gStServerGuid;
std::string gStServerName;
std::string gStServerPublic;

rtl::TStringList gSlParams;

std::string gStCodiUsua;
std::string gStPassUsua;
std::string gStTipoUsuario;
std::string gStDriver = "MSSQL";
std::string gpStPerIns;
std::string gpStPerMod;
bool gBoUsuaAudi = false;

bool gBoParametro = false;
uint8_t gByParametro = 0;

std::string gStNombProg;
std::string gStCampoLlave;

namespace base {

void ResetGlobals() {
  // The list holds pointers so that the loop clears the globals themselves, not copies.
  for (std::string* s :
       {&gStParSrv, &gStParUsu, &gStParPas, &gStParEmp, &gStParHpv, &gStAliasCnx, &gStProtocolo,
        &gStVersionCliente, &gStFechaCliente, &gStServerGuid, &gStServerName, &gStServerPublic,
        &gStCodiUsua, &gStPassUsua, &gStTipoUsuario, &gStNombProg, &gStCampoLlave}) {
    s->clear();
  }
  gSlParams.Clear();
  // The driver stays out of the loop because its starting value is a name, not an empty text.
  gStDriver = "MSSQL";
  gpStPerIns.clear();
  gpStPerMod.clear();
  gBoUsuaAudi = false;
  gBoParametro = false;
  gByParametro = 0;
}

}  // namespace base
