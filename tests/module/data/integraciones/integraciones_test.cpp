// The outside integrations of a saved contract through the libraries of the plugin folder: what
// each step reads and passes, in which order, what it does with the answer and with an error,
// and that nothing happens without the libraries.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "functionlib_core.h"
#include "rtl/datetime.h"
#include "rtl/library.h"

namespace {

namespace fs = std::filesystem;
using Llamada = std::vector<std::string>;

// Drives the data module's integration steps against the test server and compares what the
// libraries recorded with what each step should have passed. A test first puts its rows in place
// with SQL, then opens a contract and sets gExCodEmpl, because the steps look the employee up by
// that field as well as by the open row. It then calls one step and reads two results: the
// recorded calls from Llamadas() and the dialogs from Registros(). In a recorded call, index 0 is
// the library, index 1 the entry point, and argument n sits at index n + 1. Loops over cases call
// Reiniciar() first, so that rows, dialogs and calls of one case don't count in the next.
class IntegracionesTest : public prueba::IntegracionTest {
 protected:
  // The environment belongs to the whole process, so a key left set here would still be read by
  // the tests that follow.
  void TearDown() override {
    unsetenv("LORVANE_FUNCLIB_KEY");
    prueba::IntegracionTest::TearDown();
  }
  TDtmLorvane::TServicioWeb Servicio(const char* tipo) {
    TDtmLorvane::TServicioWeb s;
    // A missing service row is reported but doesn't stop the test, since a function that returns a
    // value can't use ASSERT. The caller then goes on with whatever s holds.
    EXPECT_TRUE(dtm_->ExisteWebService(tipo, s)) << tipo;
    return s;
  }
  // The contract of 40112233 in company 2, the partner and HR cases' employee.
  void Rosa() {
    AbrirContrato(2, 40112233, "1");
    dtm_->gExCodEmpl = 40112233;
    dtm_->gStNroCont = "1";
  }
  // 30111222's contract in company 402, the registry's employee.
  void Andres() {
    AbrirContrato(402, 30111222, "1");
    dtm_->gExCodEmpl = 30111222;
    dtm_->gStNroCont = "1";
  }
  // The update has no WHERE, so it changes every row of GN_PSEGU. Both values are pasted between
  // quotes and must not contain a single quote themselves.
  void Directorio(const std::string& usuario, const std::string& guardada) {
    Ejecutar("UPDATE GN_PSEGU SET USE_APLI = '" + usuario + "', PAS_APLI = '" + guardada + "'");
  }
  // A stored directory password with a key of the test's own, which the function library reads.
  std::string ClaveGuardada(const std::string& clave) {
    // Each call makes a new key and replaces the one in the environment, so a value from an
    // earlier call no longer opens after a later call.
    const functionlib::Key key = functionlib::NewKey();
    setenv("LORVANE_FUNCLIB_KEY", functionlib::KeyToHex(key).c_str(), 1);
    return functionlib::StoredValue(clave, key);
  }
  static std::string Dias(rtl::TDateTime fecha) {
    return std::to_string(static_cast<long long>(static_cast<double>(fecha)));
  }
};

const char* const kSinDirectorio =
    "No está parametrizado el acceso al Directorio Activo en ZAdSeg12.";

// ---------------------------------------------------------------------------------------------
// Accounting partner.

TEST_F(IntegracionesTest, ThePartnerIsRegisteredWithTheMappedCostCentre) {
  Rosa();
  dtm_->CrearTerceroContable(Servicio("X"));
  // Library, entry point and eleven arguments. The surname and name are the fixture's calculated
  // fields, not the employee's own row, which holds QUISPE MAMANI ROSA. CC-400 is the mapped code
  // of the cost centre.
  const std::vector<Llamada> esperado = {
      {"ZInTordo.dll", "CrearTerceros", "https://contable.spac.demo/terceros", "Terceros", "SPAC",
       "20123456789", "40112233", "VARGAS CASTRO", "ELENA", "CC-400", "AUX040", "F", "C"}};
  EXPECT_EQ(Llamadas(), esperado);
  EXPECT_TRUE(Registros().empty());
}

TEST_F(IntegracionesTest, PartnerErrorsCarryTheStepsPrefix) {
  struct Caso {
    const char* nombre;
    int empresa;  // the current company
    const char* sql;
    std::string nombres, apellidos;
    const char* error;
  };
  // Range 777 gives 42 for classes 1 to 5 and 7 for classes 6 to 8. Class 9 is listed under 500
  // alone, so the case with class 9 also proves that a range of another number isn't taken.
  const char* const rangos =
      "INSERT INTO NM_NCRCO VALUES (466, 466, 400, 'U-400'); "
      "INSERT INTO NM_DERAN VALUES (466, 777, 1, 1, 5, 42), (466, 777, 2, 6, 8, 7), "
      "(466, 500, 1, 9, 9, 1);";
  // An empty sql leaves the contract as it is. The others are written without a WHERE, because the
  // loop adds the one that limits them to this employee.
  const std::vector<Caso> casos = {
      {"cost centre without mapping", 2, "UPDATE NM_CONTR SET COD_CCOS = 500", "ELENA", "VARGAS",
       "No se encuentra homologación para el Centro de Costos: 500"},
      {"a partner without a name", 2, "", " ", "", "Tercero sin nombre"},
      {"class outside range 777", 466, "UPDATE NM_CONTR SET COD_TNOM = 9", "ELENA", "VARGAS",
       "No existe el rango asociado a 9"},
      {"no payroll class", 466, "UPDATE NM_CONTR SET COD_TNOM = NULL", "ELENA", "VARGAS",
       "La clase de nómina no puede estar vacía"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Reiniciar();
    // The calculated fields read these members when the row is calculated, so they are set before
    // Rosa() opens the contract.
    nombres_ = caso.nombres;
    apellidos_ = caso.apellidos;
    Ejecutar(rangos);
    if (*caso.sql) Ejecutar(std::string(caso.sql) + " WHERE COD_EMPL = 40112233");
    Rosa();
    // Set after the contract is open: the row remains the one of company 2, while the step follows
    // the rules of the current company.
    ui::Application()->SetTag(caso.empresa);
    // A default service is enough here, as these errors arise from the contract's data. The step
    // puts its prefix before each of them.
    EXPECT_EQ(Fallo([&] { dtm_->CrearTerceroContable(TDtmLorvane::TServicioWeb()); }),
              std::string("Problemas Creando Terceros TOV: ") + caso.error);
  }
}

TEST_F(IntegracionesTest, Company466IsIdentifiedByThePayrollClassRange) {
  // One range, classes 1 to 5 giving 42, and a mapping of cost centre 400 to U-400 for company
  // 466.
  Ejecutar("INSERT INTO NM_NCRCO VALUES (466, 466, 400, 'U-400');"
           "INSERT INTO NM_DERAN VALUES (466, 777, 1, 1, 5, 42)");
  Rosa();
  ui::Application()->SetTag(466);
  dtm_->CrearTerceroContable(TDtmLorvane::TServicioWeb());
  ASSERT_EQ(Llamadas().size(), 1u);
  // Index 5 is the argument that held 20123456789 for company 2. Here it is the range's value 42,
  // padded to three digits.
  EXPECT_EQ(Llamadas()[0][5], "042");
  EXPECT_EQ(Llamadas()[0][9], "U-400");
  // 5 is the upper end of the range 1 to 5, so the bound itself belongs to it.
  EXPECT_DOUBLE_EQ(dtm_->BuscarRango(5), 42);
}

// ---------------------------------------------------------------------------------------------
// HR system.

TEST_F(IntegracionesTest, TheHrRecordPassesItsThirtyThreeArgumentsInOrder) {
  // The place codes are sent as names: the residence 169, 76, 1 becomes Cali and the birthplace
  // 169, 5, 1 becomes Medellín. The work phone is expected twice, as arguments 13 and 15.
  Ejecutar("INSERT INTO GN_WEBSE VALUES (2, 'S', 'https://rrhh.demo', 'Empleados', 'PE', "
           "'srv-bd', 'rrhh', 'lector', 'secreto', 'MSSQL');"
           "UPDATE BI_EMPLE SET PAI_RESI = 169, DTO_RESI = 76, MPI_RESI = 1, PAI_NACI = 169, "
           "DTO_NACI = 5, MPI_NACI = 1, TEL_TRAB = '4440000', BOX_MAIL = 'rquispe@spac.demo' "
           "WHERE COD_EMPL = 40112233;"
           "INSERT INTO BI_DATAD (COD_EMPR, COD_EMPL, GRU_SANG, FAC_SANG) "
           "VALUES (2, 40112233, 'O', '+');"
           "UPDATE NM_CONTR SET COD_FREP = 52987654 WHERE COD_EMPL = 40112233");
  Rosa();
  dtm_->EnviarSistemaRrhh(Servicio("S"));
  const rtl::TDateTime hora = rtl::EncodeDate(2023, 1, 2) + rtl::EncodeTime(8, 0, 0);
  // Arguments 1 to 29, compared as text. Unlike the partner's, the names come from the employee's
  // row, so the fixture's ELENA must not show up here.
  const std::vector<std::string> textos = {
      "https://rrhh.demo", "Empleados", "PE", "C", "QUISPE MAMANI", "ROSA", "F",
      "Jr. Lima 123", "Cali", "rquispe@spac.demo", "", "987650001", "4440000", "", "4440000",
      "Medellín", "A", "52987654", "C", "rosa.quispe@correo.demo", "AUX040", "O", "+", "MSSQL",
      "srv-bd", "rrhh", "lector", "***", "40112233"};
  // Arguments 30 to 33: birth, start and end of the contract, and its stamp with the time of day.
  // They are kept apart because they are recorded as numbers.
  const std::vector<double> fechas = {rtl::EncodeDate(1988, 2, 10), rtl::EncodeDate(2023, 1, 2),
                                      rtl::EncodeDate(2024, 12, 31), hora};
  const auto llamadas = Llamadas();
  ASSERT_EQ(llamadas.size(), 1u);
  const Llamada& l = llamadas[0];
  // Two leading fields and 33 arguments. This has to stop the test on a mismatch, since the loops
  // below index up to 2 + 29 + 3 = 34.
  ASSERT_EQ(l.size(), 2u + 33u);
  EXPECT_EQ(l[0] + " " + l[1], "ZInterMorvik.dll InsertEmpl");
  for (size_t i = 0; i < textos.size(); ++i) EXPECT_EQ(l[2 + i], textos[i]) << "argument " << i + 1;
  // The recorded numbers have been through text, so they are compared with a tolerance of 1e-9
  // days, less than a tenth of a millisecond.
  for (size_t i = 0; i < fechas.size(); ++i)
    EXPECT_NEAR(std::stod(l[2 + 29 + i]), fechas[i], 1e-9) << "argument " << 30 + i;
  // The password reached nobody's record.
  std::ifstream in(llamadas_);
  // Reads the raw file rather than the split calls, so the password would be found in any field of
  // any line, not just in argument 28, where *** is expected.
  const std::string todo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(todo.find("secreto"), std::string::npos);
}

TEST_F(IntegracionesTest, AnOpenEndedContractSendsItsStampAsTheEndDate) {
  Ejecutar("INSERT INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU) VALUES (2, 'S', 'https://rrhh');"
           "UPDATE NM_CONTR SET FEC_VENC = NULL WHERE COD_EMPL = 40112233");
  Rosa();
  dtm_->EnviarSistemaRrhh(Servicio("S"));
  ASSERT_EQ(Llamadas().size(), 1u);
  // Index 2 + 31 is argument 32, the end date, and 2 + 32 is argument 33, the stamp.
  EXPECT_EQ(Llamadas()[0][2 + 31], Llamadas()[0][2 + 32]);
  // Without this check, two zeros would pass as equal.
  EXPECT_NE(Llamadas()[0][2 + 31], "0");
}

TEST_F(IntegracionesTest, HrErrorsAreRaisedAndAnUnknownEmployeeSendsNothing) {
  Ejecutar("INSERT INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU) VALUES (2, 'S', '')");
  Rosa();
  EXPECT_EQ(Fallo([&] { dtm_->EnviarSistemaRrhh(Servicio("S")); }),
            "No se pudo conectar con el sistema de recursos humanos: falta la dirección");
  // The call is recorded although it failed, so the error came from the library after it was
  // reached and not from a check in the step.
  EXPECT_EQ(Llamadas().size(), 1u);
  dtm_->gExCodEmpl = 99999999;
  // The contract is still open, but gExCodEmpl names an employee who doesn't exist. Fallo gives
  // "<sin error>" when nothing was thrown, and the count below stays at 1, so the library wasn't
  // called again.
  EXPECT_EQ(Fallo([&] { dtm_->EnviarSistemaRrhh(Servicio("S")); }), "<sin error>");
  EXPECT_EQ(Llamadas().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Employee registry.

TEST_F(IntegracionesTest, TheRegistryAnswerBecomesTheMessage) {
  struct Caso {
    const char* nombre;
    bool nuevo;
    const char* sql;
    std::string dialogo;  // "caption|text", or "" for none
  };
  // Here each sql carries its own WHERE. The number after "Tessiva:" tells the outcomes apart: 4
  // for an insert, 5 for an update, 2 and 3 for a department or an office that comes out as 0. An
  // empty answer shows no dialog.
  const std::vector<Caso> casos = {
      {"insert", true, "", "Tessiva E.D.|Tessiva: 4 - Registro creado con éxito."},
      {"update", false, "", "Tessiva E.D.|Tessiva: 5 - Registro actualizado con éxito."},
      {"department 0", true, "UPDATE NM_SAPCO SET COD_CSAP = '0' WHERE COD_CCOS = 300",
       "Tessiva E.D.|Tessiva: 2 - No existe IdDependencia = 0"},
      {"work centre without office", false,
       "UPDATE NM_CONTR SET COD_CENP = 2 WHERE COD_EMPL = 30111222",
       "Tessiva E.D.|Tessiva: 3 - No existe IdOficina = 0"},
      {"no answer", true, "UPDATE GN_WEBSE SET WES_SERV = '' WHERE COD_EMPR = 402", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Reiniciar();
    if (*caso.sql) Ejecutar(caso.sql);
    Andres();
    // Chooses the entry point: InsertarEmpleado when true, ActualizarEmpleado when false.
    dtm_->gBoInsercion = caso.nuevo;
    // Queued before the step, because the dialog is opened and answered inside the call. In the
    // case without a dialog it stays unused.
    Dialogos().QueueAnswer("OK");
    dtm_->ActualizarRegistroEmpleados(Servicio("P"));
    std::vector<std::string> dialogos;
    for (const auto& r : Registros()) dialogos.push_back(r.caption + "|" + r.text);
    // Comparing the whole list also catches a second dialog, or one where none is expected.
    EXPECT_EQ(dialogos, caso.dialogo.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{caso.dialogo});
  }
}

TEST_F(IntegracionesTest, TheRegistryGetsTheEmployeeAsItKnowsHim) {
  Andres();
  dtm_->gBoInsercion = false;
  Dialogos().QueueAnswer("OK");
  dtm_->ActualizarRegistroEmpleados(Servicio("P"));
  // The employee's number goes twice, surnames and names are joined in one argument, and the birth
  // date is passed as text.
  const std::vector<Llamada> esperado = {
      {"ZTQService.dll", "ActualizarEmpleado", "https://gestion.hsr.demo/servicios",
       "RegistroEmpleados", "", "30111222", "30111222", "RUIZ OSPINA ANDRÉS FELIPE", "3001",
       "1", "11", "12/09/1985", "H-0101"}};
  EXPECT_EQ(Llamadas(), esperado);
}

TEST_F(IntegracionesTest, RegistryCallErrorsAreShownAndTheProcessingGoesOn) {
  struct Caso {
    const char* nombre;
    const char* sql;
    const char* error;
  };
  // The first error arises while converting: cost centre 400 maps to X-40, which isn't a number.
  // The second comes back from the service call, as its address is empty.
  const std::vector<Caso> casos = {
      {"department code that is no number",
       "UPDATE NM_CONTR SET COD_CCOS = 400 WHERE COD_EMPL = 30111222",
       "'X-40' is not a valid integer value"},
      {"service out of reach", "UPDATE GN_WEBSE SET WES_URLU = '' WHERE COD_EMPR = 402",
       "No se pudo conectar con el registro de empleados: falta la dirección"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Reiniciar();
    Ejecutar(caso.sql);
    Andres();
    dtm_->gBoInsercion = true;
    Dialogos().QueueAnswer("OK");
    // Unlike the partner and HR steps, this one doesn't let the error out. It shows it in a dialog
    // with a single OK button and returns.
    EXPECT_EQ(Fallo([&] { dtm_->ActualizarRegistroEmpleados(Servicio("P")); }), "<sin error>");
    ASSERT_EQ(Registros().size(), 1u);
    EXPECT_EQ(Registros()[0].text, caso.error);
    EXPECT_EQ(Registros()[0].buttons, std::vector<std::string>{"OK"});
  }
}

// ---------------------------------------------------------------------------------------------
// Directory service.

TEST_F(IntegracionesTest, AnIncompleteDirectoryConfigurationIsRaisedBeforeAnyLoad) {
  // User and password are both required, and blanks count as missing: {"  ", "  "} fails just as
  // {"", ""} does.
  for (const auto& [usuario, clave] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"svc-rrhh", ""}, {"", "00"}, {"  ", "  "}}) {
    SCOPED_TRACE(usuario + "/" + clave);
    Reiniciar();
    Directorio(usuario, clave);
    AbrirContrato(107, 85700001, "1");
    dtm_->gExCodEmpl = 85700001;
    EXPECT_EQ(Fallo([&] { dtm_->ActualizarDirectorioActivo(); }), kSinDirectorio);
    // The configuration is checked first, so no directory call may have been recorded.
    EXPECT_TRUE(Llamadas().empty());
  }
}

TEST_F(IntegracionesTest, TheDirectoryEntryIsUpdatedWithTheOpenedPassword) {
  struct Caso {
    const char* buzon;
    std::vector<std::string> dialogos;  // "type|text"
    size_t llamadas;
  };
  // Without a mailbox the step does nothing. With one it makes both calls, even when the result is
  // a notice about another domain or an error, and either of these is shown rather than raised.
  const std::vector<Caso> casos = {
      {"", {}, 0},
      {"jgomez@demo.local", {}, 2},
      {"jgomez@tlsa.demo",
       {"Información|Active Directory: 'demo.local'\r\n\r\nEl buzón jgomez@tlsa.demo no "
        "pertenece al dominio demo.local"},
       2},
      {"jgomez",
       {"Error|Error al actualizar Directorio Activo: \r\nLa cuenta jgomez no es un buzón del "
        "directorio"},
       2},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.buzon);
    Reiniciar();
    // Differs from the fixture's default, Docencia, so finding it in the call proves that the cost
    // centre comes from the calculated field.
    costo_ = "Operaciones";
    // ClaveGuardada also sets the key in the environment, which must be there before the step
    // opens the password.
    Directorio("svc-rrhh", ClaveGuardada("Clave-AD-1"));
    Ejecutar(std::string("UPDATE BI_EMPLE SET BOX_MAIL = '") + caso.buzon +
             "', TEL_TRAB = '321' WHERE COD_EMPL = 85700001");
    AbrirContrato(107, 85700001, "1");
    dtm_->gExCodEmpl = 85700001;
    Dialogos().QueueAnswer("OK");
    EXPECT_EQ(Fallo([&] { dtm_->ActualizarDirectorioActivo(); }), "<sin error>");
    std::vector<std::string> dialogos;
    for (const auto& r : Registros()) dialogos.push_back(r.caption + "|" + r.text);
    EXPECT_EQ(dialogos, caso.dialogos);
    const auto llamadas = Llamadas();
    ASSERT_EQ(llamadas.size(), caso.llamadas);
    // An employee without a mailbox leaves no calls to index below.
    if (llamadas.empty()) continue;
    EXPECT_EQ(llamadas[0], (Llamada{"Castrel.ActiveDirectory.dll", "CrearEntradaDirectorio",
                                    "demo.local", "svc-rrhh", "***"}));
    // The position is looked up in the tables with the contract's own company and code. The
    // fixture's calculated cargo_ is another text and would not match.
    const std::string cargo = Consultar(
        "SELECT B.NOM_CARG FROM BI_CARGO B, NM_CONTR C WHERE B.COD_EMPR = C.COD_EMPR AND "
        "B.COD_CARG = C.COD_CARG AND C.COD_EMPL = 85700001");
    // The mailbox, the position and the cost centre each go twice, and the work phone 321 is sent
    // as "Ext. 321".
    EXPECT_EQ(llamadas[1], (Llamada{"Castrel.ActiveDirectory.dll", "ModificarActiveDirectory",
                                    caso.buzon, caso.buzon, cargo, "Ext. 321", "Operaciones",
                                    cargo, "Operaciones"}));
  }
}

TEST_F(IntegracionesTest, APasswordTheFunctionLibraryCannotOpenIsRaised) {
  const std::string guardada = ClaveGuardada("Clave-AD-1");
  struct Caso {
    std::string guardada;
    bool otraClave;
    const char* error;
  };
  // The two cases fail at different stages: a value that isn't hexadecimal can't be unpacked,
  // while a well-formed one is unpacked but can't be decrypted with another key.
  const std::vector<Caso> casos = {
      {"zz-no-hex", false,
       "La clave del Directorio Activo no se pudo desempaquetar (FstGn_Desempaquetar)"},
      {guardada, true,
       "La clave del Directorio Activo no se pudo descifrar (FStGn_DesencriptaClave)"},
  };
  for (const Caso& caso : casos) {
    Reiniciar();
    Directorio("svc-rrhh", caso.guardada);
    // The stored value was made before the loop with its own key, so a new key in the environment
    // no longer fits it. The other branch calls ClaveGuardada just to have a valid key set, which
    // leaves the malformed value as the sole cause of the error.
    if (caso.otraClave)
      setenv("LORVANE_FUNCLIB_KEY", functionlib::KeyToHex(functionlib::NewKey()).c_str(), 1);
    else
      ClaveGuardada("x");
    AbrirContrato(107, 85700001, "1");
    dtm_->gExCodEmpl = 85700001;
    EXPECT_EQ(Fallo([&] { dtm_->ActualizarDirectorioActivo(); }), caso.error);
    // The password is opened before the directory is called, so a failure leaves no record.
    EXPECT_TRUE(Llamadas().empty());
  }
}

// ---------------------------------------------------------------------------------------------
// Without the libraries.

TEST_F(IntegracionesTest, AnEmptyPluginFolderLeavesEveryIntegrationSilent) {
  // The process number keeps test processes that run at the same time out of each other's folder.
  const fs::path vacia = fs::temp_directory_path() / ("lorvane-vacia-" + std::to_string(getpid()));
  fs::create_directories(vacia);
  // Data that would give an error if the libraries were present: an empty HR address and a cost
  // centre without mapping, and further down a mailbox that is no mailbox and a department code
  // that is no number. Silence therefore shows that a step without its library stops before
  // reaching any of them.
  Ejecutar("INSERT INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU) VALUES (2, 'S', '');"
           "UPDATE NM_CONTR SET COD_CCOS = 500 WHERE COD_EMPL = 40112233");
  Directorio("svc-rrhh", ClaveGuardada("Clave-AD-1"));
  Ejecutar("UPDATE BI_EMPLE SET BOX_MAIL = 'jgomez' WHERE COD_EMPL = 85700001");
  ASSERT_TRUE(rtl::SetLibraryDirectory(vacia.string()));
  Rosa();
  EXPECT_EQ(Fallo([&] { dtm_->CrearTerceroContable(Servicio("X")); }), "<sin error>");
  EXPECT_EQ(Fallo([&] { dtm_->EnviarSistemaRrhh(Servicio("S")); }), "<sin error>");
  Andres();
  Ejecutar("UPDATE NM_CONTR SET COD_CCOS = 400 WHERE COD_EMPL = 30111222");
  EXPECT_EQ(Fallo([&] { dtm_->ActualizarRegistroEmpleados(Servicio("P")); }), "<sin error>");
  AbrirContrato(107, 85700001, "1");
  dtm_->gExCodEmpl = 85700001;
  EXPECT_EQ(Fallo([&] { dtm_->ActualizarDirectorioActivo(); }), "<sin error>");
  // No answer was queued in this test, as no step may open a dialog.
  EXPECT_TRUE(Registros().empty());
  EXPECT_TRUE(Llamadas().empty());
  fs::remove_all(vacia);
}

TEST_F(IntegracionesTest, ALibraryWithoutItsEntryPointFailsTheStepButTheDirectorySkipsIt) {
  // Each library under another's name: it loads, but lacks the entry point the step looks up.
  const fs::path otra = fs::temp_directory_path() / ("lorvane-otra-" + std::to_string(getpid()));
  fs::create_directories(otra);
  const fs::path plugins = fs::path(LORVANE_BIN_DIR) / "plugins";
  // Source and target name. ZInTordo.dll gets the contents of ZTQService.dll, and the other three
  // names get those of ZInTordo.dll.
  for (const auto& [origen, destino] : std::vector<std::pair<const char*, const char*>>{
           {"ZTQService.dll", "ZInTordo.dll"},
           {"ZInTordo.dll", "ZInterMorvik.dll"},
           {"ZInTordo.dll", "ZTQService.dll"},
           {"ZInTordo.dll", "Castrel.ActiveDirectory.dll"}})
    fs::copy_file(plugins / origen, otra / destino, fs::copy_options::overwrite_existing);
  // The address is filled in, so that the missing entry point is the one reason left for the HR
  // step to fail.
  Ejecutar("INSERT INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU) VALUES (2, 'S', 'https://rrhh')");
  Directorio("svc-rrhh", ClaveGuardada("Clave-AD-1"));
  Ejecutar("UPDATE BI_EMPLE SET BOX_MAIL = 'jgomez@demo.local' WHERE COD_EMPL = 85700001");
  ASSERT_TRUE(rtl::SetLibraryDirectory(otra.string()));
  Rosa();
  // The same fault surfaces in four ways: raised with the step's prefix here, raised as it is by
  // the HR step, shown in a dialog by the registry, and passed over by the directory.
  EXPECT_EQ(Fallo([&] { dtm_->CrearTerceroContable(Servicio("X")); }),
            "Problemas Creando Terceros TOV: La librería ZInTordo.dll no tiene la función "
            "CrearTerceros");
  EXPECT_EQ(Fallo([&] { dtm_->EnviarSistemaRrhh(Servicio("S")); }),
            "La librería ZInterMorvik.dll no tiene la función InsertEmpl");
  Andres();
  // Decides which name the message below contains, since an insertion looks up InsertarEmpleado.
  dtm_->gBoInsercion = true;
  Dialogos().QueueAnswer("OK");
  EXPECT_EQ(Fallo([&] { dtm_->ActualizarRegistroEmpleados(Servicio("P")); }), "<sin error>");
  ASSERT_EQ(Textos(), std::vector<std::string>{
                          "La librería ZTQService.dll no tiene la función InsertarEmpleado"});
  AbrirContrato(107, 85700001, "1");
  dtm_->gExCodEmpl = 85700001;
  EXPECT_EQ(Fallo([&] { dtm_->ActualizarDirectorioActivo(); }), "<sin error>");
  // Still the registry's message alone: the directory step added no dialog of its own.
  EXPECT_EQ(Textos().size(), 1u);
  EXPECT_TRUE(Llamadas().empty());
  fs::remove_all(otra);
}

}  // namespace
