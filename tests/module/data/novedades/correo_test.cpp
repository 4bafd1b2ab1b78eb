// The notification mails of a saved contract and the retirement clearance, on the contract
// screen over the fixture database: which mails a change asks for and in which order, the
// questions and the warning, the recipients, the body's markers, the server's refusal and a real
// relay on the loopback.
#include "fixture.h"
#include "rtl/format.h"
#include "tests/support/smtp_sink.h"

namespace {

using CorreoTest = testsupport::ModuloTest;

TEST_F(CorreoTest, AHireWithoutMotiveWarnsWhereThereIsAHireTemplateAndSendsNothing) {
  Cargar(332);
  Sql("UPDATE NM_CONTR SET COD_MDEJ = NULL WHERE COD_EMPR = 332 AND COD_EMPL = 19888777");
  Contrato(19888777, "1");
  DtmLorvane->gBoInsercion = true;
  dialogs_->QueueAnswer("OK");
  DtmLorvane->EnviarNotificaciones();
  EXPECT_EQ(Dialogos(), (std::vector<std::string>{
                            "Definición de Contratos|No ha seleccionado último Movimiento, No se "
                            "enviará Correo|OK"}));
  EXPECT_TRUE(Buzon().empty());

  // Company 1 has no hire template: nothing is shown.
  ui::GetDialogService().ClearRecords();
  ASSERT_TRUE(frm_->ElegirEmpresa(1));
  Sql("UPDATE NM_CONTR SET COD_MDEJ = NULL WHERE COD_EMPR = 1 AND COD_EMPL = 79123456");
  Contrato(79123456, "1");
  DtmLorvane->gBoInsercion = true;
  DtmLorvane->EnviarNotificaciones();
  EXPECT_TRUE(Dialogos().empty());
  EXPECT_TRUE(Buzon().empty());
}

TEST_F(CorreoTest, AHireSendsTheHireMailToTheEmployeeAndTheBoss) {
  Cargar(332);
  Contrato(16789012, "1");
  DtmLorvane->gBoInsercion = true;
  // A new contract skips the change mails, even with every value different from the empty
  // snapshot.
  DtmLorvane->RegistroContrato = TContrato();
  DtmLorvane->EnviarNotificaciones();
  EXPECT_EQ(Buzon(), (std::vector<std::string>{"Ingreso de personal|evargas@uvc.demo,"}));
  EXPECT_TRUE(Dialogos().empty());
}

TEST_F(CorreoTest, MotiveTypeIOnAChangeSendsNoMovementMailAndAnOtherLetterTheEmptyType) {
  Cargar(332);
  Contrato(19888777, "1");
  DtmLorvane->RegistroContrato.cod_carg = "AUX040";  // the position changed; motive ING01 is "I"
  DtmLorvane->EnviarNotificaciones();
  EXPECT_TRUE(Buzon().empty());

  Sql("UPDATE NM_CONTR SET COD_MDEJ = 'OTR99' WHERE COD_EMPR = 332 AND COD_EMPL = 19888777");
  Contrato(19888777, "1");
  DtmLorvane->RegistroContrato.cod_ccos = 100;
  dialogs_->QueueAnswer("No", "Centro de Costos");
  DtmLorvane->EnviarNotificaciones();
  // The movement mail of the empty type first, then the cost-centre question.
  EXPECT_EQ(Buzon(), (std::vector<std::string>{"Movimiento|movimientos@uvc.demo"}));
  EXPECT_EQ(Dialogos(), (std::vector<std::string>{
                            "Definición de Contratos|¿Desea notificar el cambio de Centro de "
                            "Costos a RRHH?|No"}));
}

TEST_F(CorreoTest, ChangeQuestionsComeInOrderOnlyForExistingTemplates) {
  Cargar(332);
  auto cambiarTodo = [&] {
    Contrato(19888777, "1");
    TContrato& r = DtmLorvane->RegistroContrato;
    r.cod_ccos = 100;
    r.cod_carg = "AUX040";
    r.cod_ferp = 16789012;
  };
  // Company 332 has no position template: two questions; No sends nothing.
  cambiarTodo();
  dialogs_->QueueAnswer("No", "Centro de Costos");
  dialogs_->QueueAnswer("No", "Jefe");
  DtmLorvane->EnviarNotificaciones();
  std::vector<std::string> preguntas;
  for (const auto& d : Dialogos()) preguntas.push_back(d.substr(d.find('|') + 1));
  EXPECT_EQ(preguntas, (std::vector<std::string>{
                           "¿Desea notificar el cambio de Centro de Costos a RRHH?|No",
                           "¿Desea notificar el cambio de Jefe a RRHH?|No"}));
  EXPECT_TRUE(Buzon().empty());

  // With a position template the three come in this order; Yes sends.
  Sql("INSERT INTO GN_INFNO (COD_EMPR, COD_PROG, TIP_MAIL, ASU_NTOM, CUE_RPOM, COR_EMPL, "
      "COR_JEIN, COR_JEES) VALUES (332, 'ZLorvane', 'CG', 'Cambio de cargo', '<<nomcarg>>', 'N', "
      "'S', 'N')");
  ui::GetDialogService().ClearRecords();
  cambiarTodo();
  dialogs_->QueueAnswer("Yes", "Centro de Costos");
  dialogs_->QueueAnswer("No", "Cargo");
  dialogs_->QueueAnswer("Yes", "Jefe");
  DtmLorvane->EnviarNotificaciones();
  preguntas.clear();
  for (const auto& d : Dialogos()) preguntas.push_back(d.substr(d.find('|') + 1));
  EXPECT_EQ(preguntas, (std::vector<std::string>{
                           "¿Desea notificar el cambio de Centro de Costos a RRHH?|Yes",
                           "¿Desea notificar el cambio de Cargo a RRHH?|No",
                           "¿Desea notificar el cambio de Jefe a RRHH?|Yes"}));
  // The boss mail goes to the employee (no mailbox: an empty field) and the boss.
  EXPECT_EQ(Buzon(), (std::vector<std::string>{"Cambio de centro de costo|nomina@uvc.demo",
                                               "Cambio de jefe|,rortiz@uvc.demo"}));
}

TEST_F(CorreoTest, MensajeCorreoFillsTheMarkers) {
  Cargar(332);
  Sql("UPDATE NM_CONTR SET SUE_ANTE = 3500000.5, FEC_VENC = NULL, FEC_RESO = NULL WHERE "
      "COD_EMPR = 332 AND COD_EMPL = 19888777");
  Contrato(19888777, "1");
  frm_->gStSimMone = "$";
  struct Caso {
    const char* plantilla;
    const char* cuerpo;
  } casos[] = {
      // Texts as the dataset gives them: the fixed-width contract number keeps its blanks.
      {"<<CodEmpl>>/<<NROCONT>>", "19888777/1           "},
      {"<<NOMNIV2>>, <<nomniv3>>", "<<NOMNIV2>>, Gestión humana"},
      {"<<nomniv2>> y <<NOMNIV2>>", "Vicepresidencia administrativa y Vicepresidencia administrativa"},
      {"<<codempl>> <<codempl>>", "19888777 19888777"},
      {"<<fecreso>>", "30/12/1899"},
      {"<<fcingrc>>", "01/02/2023"},
      {"<<sueante>>", "$ 3.500.000,50"},
      {"<<difsuel>>", "$ 499.999,50"},
      {"<<codesca>>", "Activo en nómina"},
      {"<<ccsanth>> <<ncsanth>> <<ccganth>>", "100 Gerencia AUX040"},
      {"<<telofic>> ext <<extofic>>", "6025551000 ext 214"},
      {"<<nomempr>>", "Universidad del Valle Central"},
      {"<<nomusua>>", "ADMIN"},
      {"<<telmovi>>", "3155550202"},
      {"<<NomEmpl>> <<apeempl>> / <<jefinmd>>", "SANDRA MILENA PÉREZ DÍAZ / RICARDO ORTIZ PARRA"},
      {"<<nomcarg>> en <<nomccos>>", "Analista de Nómina en Gestión Humana"},
      {"<<desconocido>>", "<<desconocido>>"},
  };
  // The previous values come from the résumé row the résumé writer read last.
  DtmLorvane->QryActHvint->Close();
  DtmLorvane->QryActHvint->SetCommandText(
      "SELECT RMT_HVIN FROM BI_HVINT WHERE COD_EMPR = 332 AND COD_EMPL = 19888777");
  DtmLorvane->QryActHvint->Open();
  for (const Caso& c : casos) EXPECT_EQ(DtmLorvane->MensajeCorreo(c.plantilla), c.cuerpo) << c.plantilla;

  // Money follows the process' separators.
  rtl::FormatSettings antes = rtl::GetFormatSettings();
  rtl::FormatSettings fs = antes;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  fs.DateSeparator = '-';
  rtl::SetFormatSettings(fs);
  EXPECT_EQ(DtmLorvane->MensajeCorreo("<<sueante>> <<fcingrc>>"), "$ 3,500,000.50 01-02-2023");
  rtl::SetFormatSettings(antes);
}

TEST_F(CorreoTest, ARefusedMailEndsTheStepAndTheEarlierMailsStay) {
  Cargar(332);
  // The salary mail goes to the employee only, who has no mailbox: the server refuses it.
  Sql("UPDATE GN_INFNO SET COR_JEIN = 'N', COR_JEES = 'N' WHERE COD_EMPR = 332 AND TIP_MAIL = 'CS'");
  Sql("UPDATE NM_CONTR SET COD_MDEJ = 'TRA03' WHERE COD_EMPR = 332 AND COD_EMPL = 19888777");
  Contrato(19888777, "1");
  DtmLorvane->RegistroContrato.cod_mdej = "ING01";
  DtmLorvane->RegistroContrato.sue_basi = 3000000;
  DtmLorvane->RegistroContrato.cod_ccos = 100;
  try {
    DtmLorvane->EnviarNotificaciones();
    FAIL() << "the refused mail raised nothing";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "El correo no tiene destinatarios.");
  }
  // The transfer mail went; the cost-centre question never came.
  EXPECT_EQ(Buzon(), (std::vector<std::string>{"Traslado de personal|,rortiz@uvc.demo"}));
  EXPECT_TRUE(Dialogos().empty());
}

TEST_F(CorreoTest, ARetirementOpensTheClearanceAndReachesTheRelay) {
  testsupport::SmtpSink relay;
  ASSERT_TRUE(relay.Ready());
  setenv("LORVANE_SMTP_URL", relay.Url().c_str(), 1);
  setenv("LORVANE_MAIL_FROM", "contratos@uvc.demo", 1);
  Cargar(332);
  Sql("UPDATE NM_CONTR SET COD_MDEJ = 'REN10', IND_ACTI = 'R', FEC_DEJA = '2026-03-31' WHERE "
      "COD_EMPR = 332 AND COD_EMPL = 19888777");
  Contrato(19888777, "1");
  DtmLorvane->RegistroContrato.cod_mdej = "ING01";
  DtmLorvane->EnviarNotificaciones();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // The clearance: its header, no items (no responsibles in 332) and the workflow request.
  const auto cabecera = Filas("SELECT EST_PAZY, RMT_PAZY FROM NM_PAZYS WHERE COD_EMPR = 332");
  ASSERT_EQ(cabecera.size(), 1u);
  EXPECT_EQ(cabecera[0].substr(0, 2), "P|");
  EXPECT_EQ(Filas("SELECT COD_SOLI, TIP_APLI, COD_RESP FROM NM_SOLTR"),
            (std::vector<std::string>{cabecera[0].substr(2) + "|Y|19888777"}));
  EXPECT_EQ(Buzon(), (std::vector<std::string>{
                         "Retiro de personal|decano@uvc.demo,rectoria@uvc.demo"}));
  const auto correos = relay.Messages();
  ASSERT_EQ(correos.size(), 1u);
  const std::string& m = correos[0];
  EXPECT_NE(m.find("X-RcptTo: decano@uvc.demo, rectoria@uvc.demo"), std::string::npos) << m;
  EXPECT_NE(m.find("Subject: Retiro de personal"), std::string::npos) << m;
  EXPECT_NE(m.find("Retiro de SANDRA MILENA PÉREZ DÍAZ (19888777) el 31/03/2026 por Renuncia "
                   "voluntaria."),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("Content-Type: text/plain; charset=UTF-8"), std::string::npos) << m;

  // Saved again, the contract gets no second clearance.
  DtmLorvane->EnviarNotificaciones();
  EXPECT_EQ(Filas("SELECT COUNT(*) FROM NM_PAZYS").at(0), "1");
  EXPECT_EQ(Filas("SELECT COUNT(*) FROM NM_SOLTR").at(0), "1");
}

TEST_F(CorreoTest, ARelayThatRefusesEveryRecipientEndsTheStepWithItsAnswer) {
  testsupport::SmtpSink relay(/*refuse=*/true);
  ASSERT_TRUE(relay.Ready());
  setenv("LORVANE_SMTP_URL", relay.Url().c_str(), 1);
  Cargar(332);
  Sql("UPDATE NM_CONTR SET COD_MDEJ = 'REN10' WHERE COD_EMPR = 332 AND COD_EMPL = 19888777");
  Contrato(19888777, "1");
  DtmLorvane->RegistroContrato.cod_mdej = "ING01";
  try {
    DtmLorvane->EnviarNotificaciones();
    FAIL() << "the refusal raised nothing";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message().rfind("No se pudo enviar el correo: 550", 0), 0u) << e.Message();
  }
}

TEST_F(CorreoTest, TheClearanceTakesTheBossForItemsOfTheOwnBoss) {
  Cargar(1);
  // 52987654 contract 2 is in payroll class 1, whose responsibles are 79123456 and the boss.
  Contrato(52987654, "2");
  DtmLorvane->GenerarPazYSalvo(false);
  EXPECT_EQ(Filas("SELECT COD_EMAU, COD_AREA, EST_DPAZ, ACT_ESTA FROM NM_DEPAZ ORDER BY COD_AREA"),
            (std::vector<std::string>{"79123456|100|P|A", "79123456|200|P|A"}));
  EXPECT_EQ(Filas("SELECT COUNT(*) FROM NM_SOLTR").at(0), "0");
  // A contract without a boss gives that item the responsible 0.
  Sql("UPDATE NM_CONTR SET COD_FREP = NULL WHERE COD_EMPR = 1 AND COD_EMPL = 1020304050");
  Sql("UPDATE NM_CONTR SET COD_TNOM = 1 WHERE COD_EMPR = 1 AND COD_EMPL = 1020304050");
  Contrato(1020304050, "1");
  DtmLorvane->GenerarPazYSalvo(true);
  EXPECT_EQ(Filas("SELECT COD_EMAU FROM NM_DEPAZ WHERE COD_EMPL = 1020304050 ORDER BY COD_AREA"),
            (std::vector<std::string>{"0", "79123456"}));
  EXPECT_EQ(Filas("SELECT COUNT(*) FROM NM_SOLTR").at(0), "1");
}

}  // namespace
