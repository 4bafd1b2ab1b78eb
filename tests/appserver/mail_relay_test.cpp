// Mail delivery: the recipients of the module's comma text, the message as it leaves, and a real
// relay on the loopback that accepts or refuses.
#include <gtest/gtest.h>

#include "appserver/mail_relay.h"
#include "server_fixture.h"
#include "tests/support/smtp_sink.h"

namespace {

using rtl::VarArrayOf;
using rtl::Variant;
using testing_support::ServerTest;

// Follows a mail from the recipients' text to the result kept in srv_outbox. The parsing and
// composing functions are tested alone; the relay tests open a second server on the fixture's
// database file with its own mail options, send through NotificarMail and read the outbox through
// the fixture. The answer is 1 for a mail that was queued or sent and 0 for one that was refused
// or failed, with the reason in the message.
TEST(MailRecipients, CommaTextGivesTheMailboxesWithoutEmptyItems) {
  struct Caso {
    const char* texto;
    std::vector<std::string> buzones;
  } casos[] = {
      {"a@x.demo,b@x.demo", {"a@x.demo", "b@x.demo"}},
      {"\"\"", {}},
      {"", {}},
      {"a@x.demo,,b@x.demo", {"a@x.demo", "b@x.demo"}},
      {"\" nomina@uvc.demo \",rortiz@uvc.demo", {"nomina@uvc.demo", "rortiz@uvc.demo"}},
      {"\"ana,maria@x.demo\",\"say \"\"hi\"\"@x.demo\"", {"ana,maria@x.demo", "say \"hi\"@x.demo"}},
  };
  for (const Caso& c : casos) EXPECT_EQ(appserver::ParseRecipients(c.texto), c.buzones) << c.texto;
}

TEST(MailMessage, SubjectIsOneUtf8WordAndEveryLineEndsInCrLf) {
  EXPECT_EQ(appserver::EncodeHeaderWord("Retiro de personal"), "Retiro de personal");
  // One letter beyond ASCII puts the whole text into a single Base64 word, not just that letter;
  // pure ASCII passes unchanged.
  EXPECT_EQ(appserver::EncodeHeaderWord("Cambio de salario año"), "=?UTF-8?B?Q2FtYmlvIGRlIHNhbGFyaW8gYcOxbw==?=");
  const std::string m =
      appserver::ComposeMessage("contratos@uvc.demo", {"a@x.demo", "b@x.demo"}, "Año", "uno\ndos\r\ntres", "");
  EXPECT_NE(m.find("To: a@x.demo, b@x.demo\r\n"), std::string::npos);
  EXPECT_NE(m.find("Content-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
  // The body mixes bare LF and CRLF and has no final break. Both kinds come out as one CRLF, the
  // last line gains its own, and the empty line before "uno" divides headers from body.
  EXPECT_NE(m.find("\r\n\r\nuno\r\ndos\r\ntres\r\n"), std::string::npos);
  // With every line ended by CRLF, two LF can never be adjacent, even around an empty line.
  EXPECT_EQ(m.find("\n\n"), std::string::npos);
}

class MailRelayTest : public ServerTest {
 protected:
  // The fixture's server_ stays open on the same file, so both servers share the outbox and Scalar
  // sees what this one committed.
  std::unique_ptr<appserver::EmbeddedServer> WithRelay(const std::string& url) {
    appserver::ServerOptions options;
    options.databasePath = file_.string();
    options.mail = appserver::MailRelay{url, "contratos@uvc.demo", "", ""};
    return std::make_unique<appserver::EmbeddedServer>(options);
  }
  // The recipients go in unparsed as the fourth value, after user, subject and body. The result
  // output is dropped; callers check the returned number and the message.
  Variant Send(appserver::EmbeddedServer& server, const std::string& recipients, Variant& message) {
    Variant result;
    return server.NotificarMail(VarArrayOf({Variant("ADMIN"), Variant("Retiro de señora Pérez"),
                                            Variant("Línea uno\r\nLínea dos"), Variant(recipients),
                                            Variant(""), Variant("")}),
                                result, message);
  }
};

TEST_F(MailRelayTest, WithoutAnyAddressTheMailIsRefusedAndNotQueued) {
  Variant message;
  for (const char* vacio : {"\"\"", "", ",,"}) {
    EXPECT_EQ(Send(*server_, vacio, message).AsInteger(), 0) << vacio;
    EXPECT_EQ(message.AsString(), "El correo no tiene destinatarios.");
  }
  // The refusal comes before anything is stored, so not even a failed row is left.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM srv_outbox").AsInteger(), 0);
}

TEST_F(MailRelayTest, WithoutRelayTheMailStaysQueued) {
  auto server = WithRelay("");
  Variant message;
  // Keeping the mail counts as success, so the caller gets 1 although nothing was delivered.
  EXPECT_EQ(Send(*server, "a@x.demo", message).AsInteger(), 1);
  EXPECT_EQ(Scalar("SELECT status FROM srv_outbox").AsString(), "queued");
}

TEST_F(MailRelayTest, TheRelayReceivesRecipientsSubjectAndBody) {
  // The sink comes first because the server needs its URL; being declared earlier, it is also
  // destroyed after the server.
  testsupport::SmtpSink sink;
  ASSERT_TRUE(sink.Ready());
  auto server = WithRelay(sink.Url());
  Variant message;
  ASSERT_EQ(Send(*server, "\" decano@uvc.demo \",,rectoria@uvc.demo", message).AsInteger(), 1)
      << message.AsString();
  const auto mails = sink.Messages();
  // Two recipients share one message rather than getting one each. The assertion also guards the
  // index below.
  ASSERT_EQ(mails.size(), 1u);
  const std::string& m = mails[0];
  // The blanks inside the quotes and the empty item between the commas are gone by the time the
  // addresses reach the relay.
  EXPECT_NE(m.find("X-RcptTo: decano@uvc.demo, rectoria@uvc.demo"), std::string::npos) << m;
  EXPECT_NE(m.find("Subject: =?UTF-8?B?"), std::string::npos) << m;
  EXPECT_NE(m.find("Línea uno"), std::string::npos) << m;
  EXPECT_NE(m.find("From: contratos@uvc.demo"), std::string::npos) << m;
  EXPECT_EQ(Scalar("SELECT status FROM srv_outbox").AsString(), "sent");
  EXPECT_FALSE(Scalar("SELECT sent_at FROM srv_outbox").AsString().empty());
}

TEST_F(MailRelayTest, ARelayThatRefusesEveryRecipientOrIsNotThereFailsWithTheReason) {
  {
    testsupport::SmtpSink sink(/*refuse=*/true);
    ASSERT_TRUE(sink.Ready());
    auto server = WithRelay(sink.Url());
    Variant message;
    EXPECT_EQ(Send(*server, "a@x.demo,b@x.demo", message).AsInteger(), 0);
    EXPECT_EQ(message.AsString().rfind("No se pudo enviar el correo: ", 0), 0u) << message.AsString();
    // 550 is the SMTP reply for a mailbox that is refused; the relay's own answer must reach the
    // caller and the outbox row.
    EXPECT_NE(message.AsString().find("550"), std::string::npos) << message.AsString();
    EXPECT_EQ(Scalar("SELECT status FROM srv_outbox").AsString(), "failed");
    EXPECT_NE(Scalar("SELECT error FROM srv_outbox").AsString().find("550"), std::string::npos);
  }
  // Nobody listens there.
  auto server = WithRelay("smtp://127.0.0.1:1");
  Variant message;
  // A failed connection is reported like a refusal, with 0 and the same lead, and does not raise.
  EXPECT_EQ(Send(*server, "a@x.demo", message).AsInteger(), 0);
  EXPECT_EQ(message.AsString().rfind("No se pudo enviar el correo: ", 0), 0u) << message.AsString();
}

}  // namespace
