// The employee record of a lecturer's contract for the academic system: the record as the
// service receives it, the answers the user sees, when nothing is sent, a failing service, and
// the lookup of the company's registered services.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "rtl/exceptions.h"

namespace {

// The record as the service expects it, from its members' values in their order.
std::string Registro(const std::vector<std::pair<std::string, std::string>>& miembros) {
  // Values are inserted exactly as given, so a test that expects quotes, backslashes or control
  // characters must pass them already escaped.
  std::string out = "[{";
  for (size_t i = 0; i < miembros.size(); ++i) {
    // The comma goes before each member but the first. The first one of the fixture's lecturer
    // gives "Identificacion":{"Value1":"16789012","Value2":null,"TrackerState":0}, and the next
    // starts with ,"Tdc".
    out += (i ? ",\"" : "\"") + miembros[i].first + "\":{\"Value1\":\"" + miembros[i].second +
           "\",\"Value2\":null,\"TrackerState\":0}";
  }
  return out + "}]}";
}

using AcademicoTest = prueba::IntegracionTest;

// Shown when the service answers with an empty pair of brackets.
const char* const kExito = "Integración con Sorquin Satisfactoria";

// The fixture's lecturer as the record gives her, in order of the members.
std::vector<std::pair<std::string, std::string>> Lectora() {
  // The order is part of the expected text, since Registro writes the members as listed. Estado
  // must stay last: one test drops it with pop_back. The category is 20 characters long, and 30
  // blanks bring it to 50.
  return {{"Identificacion", "16789012"},
          {"Tdc", "CC"},
          {"FecExp", "1988-06-10"},
          {"LExpp", "169"},
          {"LExpd", "76"},
          {"LExpm", "1"},
          {"PNombre", "ELENA"},
          {"SNombre", ""},
          {"PApellido", "VARGAS"},
          {"SApellido", "CASTRO"},
          {"FNacimiento", "1970-05-05"},
          {"Genero", "2"},
          {"Telefono", ""},
          {"CorreE", "elena.vargas@correo.demo"},
          {"Dir", "Calle 5 # 36-08"},
          {"Nivaca", "3"},
          {"Dependencia", "Docente de Cátedra"},
          {"Tcontrato", "C"},
          {"FecInic", "2024-01-15"},
          {"FecFinc", "2024-06-15"},
          {"FecRet", ""},
          {"Categ", "Catedrático asociado" + std::string(30, ' ')},  // fixed width 50
          {"Ncontrato", "1"},
          {"Estado", "1"}};
}

void Poner(std::vector<std::pair<std::string, std::string>>& miembros, const std::string& clave,
           const std::string& valor) {
  // Changes the value in place, so the order is kept. A key that is not in the list changes
  // nothing.
  for (auto& m : miembros)
    if (m.first == clave) m.second = valor;
}

TEST_F(AcademicoTest, TheRecordOfTheFixtureLecturerByteForByte) {
  AbrirContrato(332, 16789012, "1");
  // The call builds the record, sends it and shows the result, so the test checks each end: the
  // text the service received, the call logged by the server, and the message to the user.
  dtm_->IntegrarEmpleadoExterno();
  ASSERT_EQ(registros_.size(), 1u);
  EXPECT_EQ(registros_[0], Registro(Lectora()));
  // The server keeps the record as it came.
  EXPECT_EQ(Consultar("SELECT arguments FROM srv_calls WHERE method = 'IntegSorquin'"),
            registros_[0]);
  EXPECT_EQ(Textos(), std::vector<std::string>{kExito});
}

TEST_F(AcademicoTest, NamesDatesStatesAndEscapesOfTheRecord) {
  // Each case lists only its differences from Lectora. An empty SQL text leaves that table as the
  // seed has it.
  struct Caso {
    const char* nombre;
    std::string nombres, apellidos;
    const char* sqlEmpleado;
    const char* sqlContrato;
    std::vector<std::pair<std::string, std::string>> cambios;
  };
  // The full name is trimmed and split at its first blank, with inner blanks kept: " ANA MARIA
  // JOSE " gives "ANA" and "MARIA  JOSE". Empty dates differ by member: a null issue or birth date
  // is sent as 1899-12-30, day zero of the TDateTime type, while a null expiry is sent as an empty
  // text.
  const std::vector<Caso> casos = {
      {"three names, surnames with inner blanks", " ANA MARIA  JOSE ", "DE LA  TORRE ", "", "",
       {{"PNombre", "ANA"}, {"SNombre", "MARIA  JOSE"}, {"PApellido", "DE"},
        {"SApellido", "LA  TORRE"}}},
      {"open-ended pensioned contract, retired", "ELENA", "VARGAS CASTRO", "",
       "FEC_VENC = NULL, IND_ACTI = 'P', FEC_DEJA = '2024-05-31'",
       {{"FecFinc", ""}, {"Estado", ""}, {"FecRet", "2024-05-31"}}},
      {"inactive", "ELENA", "VARGAS CASTRO", "", "IND_ACTI = 'I'", {{"Estado", "2"}}},
      {"retired", "ELENA", "VARGAS CASTRO", "", "IND_ACTI = 'R'", {{"Estado", "3"}}},
      {"quotes, backslashes and control characters; empty dates; a man; another level",
       "ELENA", "VARGAS CASTRO",
       "DIR_RESI = 'Calle \"8\" \\ 2' || char(9) || 'sur', TEL_RESI = '  601 ', FEC_EXPE = NULL, "
       "FEC_NACI = NULL, SEX_EMPL = 'M', FOR_ACAD = 'T', PAI_EXPE = NULL",
       "",
       {{"Dir", "Calle \\\"8\\\" \\\\ 2\\tsur"}, {"Telefono", "601"}, {"FecExp", "1899-12-30"},
        {"FNacimiento", "1899-12-30"}, {"Genero", "1"}, {"Nivaca", "7"}, {"LExpp", ""}}},
      {"a text without a blank", "ELENA", "VARGAS", "", "", {{"SApellido", ""}}},
      {"document type without homologation, unknown level, no category", "ELENA",
       "VARGAS CASTRO", "TIP_DOCU = 'P', FOR_ACAD = 'X'", "",
       {{"Tdc", ""}, {"Nivaca", ""}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Undoes the updates of the previous case. The names and updates that follow must be in place
    // before the contract is opened.
    Reiniciar();
    nombres_ = caso.nombres;
    apellidos_ = caso.apellidos;
    if (*caso.sqlEmpleado)
      Ejecutar(std::string("UPDATE BI_EMPLE SET ") + caso.sqlEmpleado +
               " WHERE COD_EMPR = 332 AND COD_EMPL = 16789012");
    if (*caso.sqlContrato)
      Ejecutar(std::string("UPDATE NM_CONTR SET ") + caso.sqlContrato +
               " WHERE COD_EMPR = 332 AND COD_EMPL = 16789012 AND NRO_CONT = '1'");
    AbrirContrato(332, 16789012, "1");
    auto esperado = Lectora();
    for (const auto& [clave, valor] : caso.cambios) Poner(esperado, clave, valor);
    dtm_->IntegrarEmpleadoExterno();
    // The last record is compared, so the check does not depend on whether earlier cases are still
    // in the list.
    ASSERT_FALSE(registros_.empty());
    EXPECT_EQ(registros_.back(), Registro(esperado));
  }
}

TEST_F(AcademicoTest, AContractWithoutCategorySendsAnEmptyOne) {
  // Removes the rows the category is read from. The member is then a truly empty text and not 50
  // blanks.
  Ejecutar("DELETE FROM NM_DHODO");
  AbrirContrato(332, 16789012, "1");
  dtm_->IntegrarEmpleadoExterno();
  auto esperado = Lectora();
  Poner(esperado, "Categ", "");
  ASSERT_EQ(registros_.size(), 1u);
  EXPECT_EQ(registros_[0], Registro(esperado));
}

TEST_F(AcademicoTest, LevelCodesAndNameSplit) {
  // Several codes share one level, for example O, M and D all give 3. The match is case-sensitive:
  // "M" gives 3 but "m" gives an empty text, as does an empty code.
  const std::vector<std::pair<const char*, const char*>> niveles = {
      {"O", "3"}, {"M", "3"}, {"D", "3"}, {"T", "7"}, {"G", "7"}, {"B", "6"},
      {"S", "6"}, {"R", "2"}, {"", ""},   {"m", ""}};
  for (const auto& [nivel, codigo] : niveles)
    EXPECT_EQ(TDtmLorvane::CodigoNivelAcademico(nivel), codigo) << nivel;
  // Both outputs start filled, so the empty second part proves that it was overwritten and not
  // just left alone.
  std::string primero = "x", segundo = "y";
  // The outer blanks go first; splitting "  LUZ  " at its first blank without that would give an
  // empty first name.
  TDtmLorvane::SepararNombre("  LUZ  ", primero, segundo);
  EXPECT_EQ(primero + "|" + segundo, "LUZ|");
}

TEST_F(AcademicoTest, TheAnswerDecidesTheMessage) {
  // The message is the text between the first opening bracket and the next closing one, or up to
  // the end if none closes. Nothing between them means success, and an answer without an opening
  // bracket shows no message.
  const std::vector<std::pair<const char*, std::vector<std::string>>> casos = {
      {"[]", {kExito}},
      {"x[abc]y", {"Respuesta del servicio en Sorquin:abc"}},
      {"[a] y [b]", {"Respuesta del servicio en Sorquin:a"}},
      {"sin cerrar [abc", {"Respuesta del servicio en Sorquin:abc"}},
      {"aceptado", {}},
      {"", {}},
  };
  for (const auto& [respuesta, mensajes] : casos) {
    SCOPED_TRACE(respuesta);
    respuesta_ = respuesta;
    Reiniciar();
    AbrirContrato(332, 16789012, "1");
    dtm_->IntegrarEmpleadoExterno();
    EXPECT_EQ(Textos(), mensajes);
  }
}

TEST_F(AcademicoTest, AFailingServiceEndsThePostSaveProcessing) {
  respuesta_ = "[]";
  // A result other than 0 makes the call fail, whatever the answer says; "[]" alone would have
  // been reported as a success.
  codigo_ = 2;
  Reiniciar();
  AbrirContrato(332, 16789012, "1");
  // Counted beforehand, so the later comparison does not rely on how many rows the seed holds.
  const std::string hojas = Consultar("SELECT COUNT(*) FROM BI_HVINT WHERE COD_EMPR = 332");
  data::TDataSet& c = *dtm_->QryNmContr;
  // Posting the edited contract starts the post-save processing, and the service's error travels
  // out of it to the caller.
  EXPECT_EQ(Fallo([&] {
              c.Edit();
              c.FieldByName("FOL_CONT").SetAsString("F-77");
              dtm_->gBoInsercion = false;
              dtm_->gExCodEmpl = 16789012;
              dtm_->gStNroCont = "1";
              c.Post();
            }),
            "servicio no disponible");
  // One record arrived, so the error came from the service's reply and not from a step before the
  // sending.
  ASSERT_EQ(registros_.size(), 1u);
  // Company 332 writes the internal résumé on every save (step 5): it did not run.
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM BI_HVINT WHERE COD_EMPR = 332"), hojas);
  EXPECT_TRUE(Textos().empty());
}

TEST_F(AcademicoTest, WithoutTheAcademicModuleNothingIsSentButTheEmployeeIsReRead) {
  Ejecutar("UPDATE GN_MODUL SET INS_MODU = 'N' WHERE INI_MODU = 'AT'");
  AbrirContrato(332, 16789012, "1");
  // Closed on purpose: if it is active afterwards, the call itself opened it, even though nothing
  // was sent.
  dtm_->QryBiEmple->Close();
  dtm_->IntegrarEmpleadoExterno();
  EXPECT_TRUE(registros_.empty());
  EXPECT_TRUE(Textos().empty());
  ASSERT_TRUE(dtm_->QryBiEmple->Active());
  EXPECT_EQ(dtm_->QryBiEmple->FieldByName("NOM_EMPL").AsString(), "ELENA");
}

TEST_F(AcademicoTest, TheStandInAnswersForTheDocumentTypeAndRefusesOtherTexts) {
  std::string respuesta, mensaje;
  EXPECT_EQ(appserver::SorquinStandIn(Registro(Lectora()), respuesta, mensaje), 0);
  EXPECT_EQ(respuesta, "[]");
  // An empty document type is not an error for the service. It still returns 0, but puts a text
  // inside the brackets, which the data module shows to the user.
  auto sinTipo = Lectora();
  Poner(sinTipo, "Tdc", "");
  EXPECT_EQ(appserver::SorquinStandIn(Registro(sinTipo), respuesta, mensaje), 0);
  EXPECT_EQ(respuesta, "[Tipo de documento sin homologar]");
  const std::string bueno = Registro(Lectora());
  auto sinEstado = Lectora();
  sinEstado.pop_back();
  // Four near misses are refused: a different JSON text, the record without its last character,
  // the record with one blank added, and a record lacking its last member. The format is thus
  // compared strictly, including its end.
  for (const std::string& otro :
       {std::string("{\"id\":1}"), bueno.substr(0, bueno.size() - 1), bueno + " ",
        Registro(sinEstado)}) {
    // Cleared each time, so a text found afterwards was set by this very call.
    mensaje.clear();
    EXPECT_EQ(appserver::SorquinStandIn(otro, respuesta, mensaje), 1) << otro;
    EXPECT_FALSE(mensaje.empty());
  }
}

TEST_F(AcademicoTest, ALecturerElsewhereIsAnsweredWithTheMissingDocumentType) {
  // Company 1 homologates no document type.
  Ejecutar("UPDATE NM_CONTR SET TIP_CONT = 'C' WHERE COD_EMPR = 1 AND COD_EMPL = 52987654 "
           "AND NRO_CONT = '2'");
  AbrirContrato(1, 52987654, "2");
  // The missing homologation leaves Tdc empty, and the service's bracketed reply reaches the user
  // behind the fixed heading.
  dtm_->IntegrarEmpleadoExterno();
  EXPECT_EQ(Textos(),
            std::vector<std::string>{"Respuesta del servicio en Sorquin:Tipo de documento sin homologar"});
}

TEST_F(AcademicoTest, RegisteredServicesThroughTheEightOutputs) {
  // The address and the password are stored with blanks around them to show that they come back
  // trimmed.
  Ejecutar("INSERT INTO GN_WEBSE VALUES (332, 'P', ' https://r ', 's', 'p', 'bs', 'bd', 'us', "
           "' pw ', 'mo')");
  Empresa(332);
  // The outputs follow the order of the columns after the service code, so index 0 is the address,
  // 6 the password and 7 the last column.
  std::string s[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  ASSERT_TRUE(dtm_->ExisteWebService("P", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]));
  EXPECT_EQ(s[0] + "|" + s[6] + "|" + s[7], "https://r|pw|mo");
  // Filled with a known letter, so that an output left untouched would be noticed when the service
  // is not found.
  for (auto& x : s) x = "z";
  EXPECT_FALSE(dtm_->ExisteWebService("Q", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]));
  for (const auto& x : s) EXPECT_EQ(x, "");
  for (auto& x : s) x = "z";
  // Without the table the query itself fails. The method turns that into the same result as a
  // missing service: false and eight empty outputs, with no exception.
  Ejecutar("DROP TABLE GN_WEBSE");
  EXPECT_FALSE(dtm_->ExisteWebService("P", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]));
  for (const auto& x : s) EXPECT_EQ(x, "");
}

}  // namespace
