// The late-bound methods of the server.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace {

using rtl::VarArrayOf;
using rtl::Variant;
using testing_support::CollectSink;
using testing_support::ServerTest;

// Calls the server as a late-bound client does, with arguments packed into Variant arrays and
// answers read from Variant outputs, then looks in the database for the effect. The return
// conventions differ: EjecutarSQL, Procedimientos, IntegSorquin and Generic give 0 for success,
// NotificarMail gives 1, and GenerarRMT returns the number itself and raises on names it does not
// know. Counters, mails and recorded calls live in the database, while the clock and the handlers
// are set on the server object.
class MethodsTest : public ServerTest {};

TEST_F(MethodsTest, EjecutarSQLBindsValuesToDistinctNamesInOrderOfFirstAppearance) {
  // P_COD_EMPR appears twice and takes one value. The surname is stored "LÓPEZ RUIZ": codes
  // ignore the case of ASCII letters (the letters beyond ASCII are compared as they are).
  Variant message;
  // The first element is the statement and the rest are its values. Four markers take three values
  // here: P_OBS gets "marcado", P_COD_EMPR gets 1 in both places and P_APE gets the surname.
  Variant r = server_->EjecutarSQL(
      VarArrayOf({Variant("UPDATE NM_CONTR SET OBS_ERV2 = :P_OBS WHERE COD_EMPR = :P_COD_EMPR "
                          "AND COD_EMPL IN (SELECT COD_EMPL FROM BI_EMPLE WHERE "
                          "COD_EMPR = :P_COD_EMPR AND APE_EMPL = :P_APE)"),
                  Variant("marcado"), Variant(1), Variant("lÓpez ruiz")}),
      VarArrayOf({}), message);
  EXPECT_EQ(r.AsInteger(), 0) << message.AsString();
  EXPECT_EQ(message.AsString(), "");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE OBS_ERV2 = 'marcado'").AsInteger(), 2);
}

TEST_F(MethodsTest, EjecutarSQLAnswersFailuresWithTheMessage) {
  Variant message;
  // A value missing for the statement's parameters.
  Variant r = server_->EjecutarSQL(
      VarArrayOf({Variant("DELETE NM_CONTR WHERE COD_EMPR = :A AND COD_EMPL = :B"), Variant(1)}),
      VarArrayOf({}), message);
  EXPECT_EQ(r.AsInteger(), 1);
  // The message counts distinct names: :A and :B need two values and only one was given.
  EXPECT_NE(message.AsString().find("2 parámetros"), std::string::npos) << message.AsString();
  // A broken constraint.
  r = server_->EjecutarSQL(
      VarArrayOf({Variant("UPDATE NM_CONTR SET ACT_USUA = :U"), Variant::Null()}), VarArrayOf({}),
      message);
  EXPECT_EQ(r.AsInteger(), 1);
  EXPECT_NE(message.AsString().find("NOT NULL"), std::string::npos) << message.AsString();
  // The update has no WHERE and so aimed at every contract; none may keep the null after the
  // failure.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE ACT_USUA IS NULL").AsInteger(), 0);
  // Not an array at all.
  r = server_->EjecutarSQL(Variant("DELETE NM_CONTR"), VarArrayOf({}), message);
  EXPECT_EQ(r.AsInteger(), 1);
  // Had the bare text been run as a statement, it would have emptied the table.
  EXPECT_GT(Scalar("SELECT COUNT(*) FROM NM_CONTR").AsInteger(), 0);
}

TEST_F(MethodsTest, BuscarFechaServidorReadsTheServerClock) {
  // A fixed moment in the future, which the machine's own clock would not return by chance. The
  // date is the whole part and the time the fraction of one day.
  const rtl::TDateTime when = rtl::EncodeDate(2030, 12, 31) + rtl::EncodeTime(23, 59, 0);
  server_->SetClock([&] { return when; });
  Variant now = server_->BuscarFechaServidor();
  EXPECT_EQ(now.Type(), rtl::VarType::DateTime);
  EXPECT_DOUBLE_EQ(now.AsDateTime(), when);
}

TEST_F(MethodsTest, GenerarRMTIsConsecutivePerCompanyTableAndColumn) {
  // Gives company 1 a highest number of 40 before its counter is first used; company 2 gets no
  // row.
  server_->Db().Exec(
      "INSERT INTO NM_PAZYS (ACT_USUA, ACT_ESTA, ACT_HORA, COD_EMPR, COD_EMPL, NRO_CONT, "
      "RMT_PAZY) VALUES ('ADMIN', 'A', '2024-01-01', 1, 79123456, '1', 40);");
  // The lambda reaches server_ through the fixture, so after the reopening below it calls the new
  // server.
  auto next = [&](int company) {
    return server_
        ->GenerarRMT(VarArrayOf({Variant(company), Variant("NM_PAZYS"), Variant("RMT_PAZY")}))
        .AsInteger();
  };
  EXPECT_EQ(next(1), 41);  // after the numbers already used
  EXPECT_EQ(next(1), 42);
  // Company 2 has no numbers yet and starts at 1; the 43 that follows shows that this call did not
  // advance company 1.
  EXPECT_EQ(next(2), 1);
  EXPECT_EQ(next(1), 43);
  // The counter survives the server.
  server_ = Open();
  // The table still holds only 40, since the numbers given were never inserted. Starting again
  // from the table would give 41, so 44 can only come from the stored counter.
  EXPECT_EQ(next(1), 44);
  EXPECT_EQ(next(2), 2);
}

TEST_F(MethodsTest, GenerarRMTRefusesNamesOutsideTheSchema) {
  // Names of tables and columns cannot be bound as SQL parameters, so they have to match the
  // schema exactly. The first two pairs are unknown names; the last two are real names with more
  // SQL attached.
  const char* bad[][2] = {{"NO_TABLA", "RMT_PAZY"},
                          {"NM_CONTR", "NO_COLUMNA"},
                          {"NM_CONTR; DROP TABLE NM_CONTR", "COD_EMPL"},
                          {"NM_CONTR", "COD_EMPL) FROM NM_CONTR; --"}};
  for (const auto& b : bad)
    EXPECT_THROW(server_->GenerarRMT(VarArrayOf({Variant(1), Variant(b[0]), Variant(b[1])})),
                 rtl::EDatabaseError)
        << b[0] << "." << b[1];
  EXPECT_GT(Scalar("SELECT COUNT(*) FROM NM_CONTR").AsInteger(), 0);
}

TEST_F(MethodsTest, NotificarMailPutsTheMailIntoTheOutboxAsGiven) {
  Variant result, message;
  // Line breaks, accents and quotation marks must come back from the outbox byte for byte.
  std::string body = "Señores,\r\nel contrato «1» de 79123456 cambió.\r\n";
  Variant r = server_->NotificarMail(
      VarArrayOf({Variant("ADMIN"), Variant("Novedad de contrato"), Variant(body),
                  Variant("rrhh@correo.demo,jefe@correo.demo"), Variant(""), Variant("")}),
      result, message);
  EXPECT_EQ(r.AsInteger(), 1);
  EXPECT_EQ(message.AsString(), "");
  CollectSink sink;
  server_->Fetch("DtsPTemporal", "SELECT user_code, subject, body, recipients FROM srv_outbox", {},
                 sink);
  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_EQ(sink.rows[0][0].AsString(), "ADMIN");
  EXPECT_EQ(sink.rows[0][1].AsString(), "Novedad de contrato");
  EXPECT_EQ(sink.rows[0][2].AsString(), body);
  // The outbox keeps the recipients as the caller's comma text, not as a parsed list.
  EXPECT_EQ(sink.rows[0][3].AsString(), "rrhh@correo.demo,jefe@correo.demo");

  // An array that is too short is answered with 0 and a message instead of an exception.
  r = server_->NotificarMail(VarArrayOf({Variant("ADMIN")}), result, message);
  EXPECT_EQ(r.AsInteger(), 0);
  EXPECT_FALSE(message.AsString().empty());
}

TEST_F(MethodsTest, ProcedimientosAndIntegSorquinRecordTheCall) {
  Variant result, message, answer;
  // Mixes integer, floating, text and date values to show how each is written in the call record.
  Variant values = VarArrayOf({Variant(1), Variant(79123456.0), Variant("1"),
                               Variant::FromDateTime(rtl::EncodeDate(2010, 2, 1)), Variant(0)});
  EXPECT_EQ(server_->Procedimientos(values, result, message).AsInteger(), 0);
  // Without a handler the academic system's stand-in answers: it refuses a text that is no
  // employee record.
  EXPECT_EQ(server_->IntegSorquin(VarArrayOf({Variant("{\"id\":1}")}), answer, message).AsInteger(),
            1);
  // The answer is an array even when the record is refused, so a caller can index it in both
  // cases.
  ASSERT_TRUE(answer.IsArray());
  EXPECT_FALSE(message.AsString().empty());
  CollectSink sink;
  server_->Fetch("DtsPTemporal", "SELECT method, arguments FROM srv_calls ORDER BY id", {}, sink);
  // The refused IntegSorquin call is recorded too, so there are two rows.
  ASSERT_EQ(sink.rows.size(), 2u);
  EXPECT_EQ(sink.rows[0][0].AsString(), "Procedimientos");
  // The values are joined by tabs: the floating number loses its decimals and the date becomes
  // year-month-day.
  EXPECT_EQ(sink.rows[0][1].AsString(), "1\t79123456\t1\t2010-02-01\t0");
  EXPECT_EQ(sink.rows[1][1].AsString(), "{\"id\":1}");
}

TEST_F(MethodsTest, ConfiguredHandlersDecideTheAnswer) {
  // The handler's return value becomes the method's answer and its text becomes the message.
  server_->SetProcedureHandler([](const Variant&, Variant&, std::string& message) {
    message = "fecha de antigüedad inválida";
    return 1;
  });
  // This handler gets the record as plain text, already taken out of the array, and its reply
  // comes back as element 0 of the answer. The code 2 passes through unchanged, so callers can
  // meet values other than 0 and 1.
  server_->SetIntegrationHandler(
      [](const std::string& record, std::string& reply, std::string& message) {
        reply = "recibido " + record;
        message = "servicio lento";
        return 2;
      });
  Variant result, message, answer;
  EXPECT_EQ(server_->Procedimientos(VarArrayOf({Variant(1)}), result, message).AsInteger(), 1);
  EXPECT_EQ(message.AsString(), "fecha de antigüedad inválida");
  EXPECT_EQ(server_->IntegSorquin(VarArrayOf({Variant("R")}), answer, message).AsInteger(), 2);
  EXPECT_EQ(answer[0].AsString(), "recibido R");
  EXPECT_EQ(message.AsString(), "servicio lento");
}

TEST_F(MethodsTest, GenericCamposTablaGivesTheColumnsOfATable) {
  // The owner prefix "dbo." is accepted, and the table is found without it.
  Variant in = VarArrayOf({Variant("CamposTabla"), Variant("dbo.NM_CONTR")});
  Variant out;
  ASSERT_EQ(server_->Generic(in, out).AsInteger(), 0);
  ASSERT_TRUE(out.IsArray());
  // Element 0 holds the error text, empty on success, and element 1 the array of column names in
  // table order: 102 names, at indexes 0 to 101.
  EXPECT_EQ(out[0].AsString(), "");
  ASSERT_EQ(out[1].Array().size(), 102u);
  EXPECT_EQ(out[1][0].AsString(), "COD_EMPR");
  EXPECT_EQ(out[1][101].AsString(), "COD_FACT");

  in = VarArrayOf({Variant("CamposTabla"), VarArrayOf({Variant("NO_TABLA")})});
  // The argument may also come wrapped in an array of its own. An unknown table gives 1 and is
  // named in element 0.
  EXPECT_EQ(server_->Generic(in, out).AsInteger(), 1);
  EXPECT_NE(out[0].AsString().find("NO_TABLA"), std::string::npos);
  in = VarArrayOf({Variant("OtraFuncion")});
  // A function name that Generic does not know is answered with 1 as well, not with an exception.
  EXPECT_EQ(server_->Generic(in, out).AsInteger(), 1);
}

}  // namespace
