#pragma once
// Delivery of the notification mails through an SMTP relay.
#include <string>
#include <vector>

namespace appserver {

// Where mails go. An empty url means no relay: mails stay queued in the outbox.
struct MailRelay {
  std::string url;   // "smtp://host:port" (or smtps://)
  std::string from;  // the sender's mailbox
  std::string user;  // optional login at the relay
  std::string password;
};

// The relay of the process' settings: LORVANE_SMTP_URL, LORVANE_MAIL_FROM, LORVANE_SMTP_USER and
// LORVANE_SMTP_PASSWORD.
MailRelay MailRelayFromEnvironment();

// The mailboxes of a comma text as the module writes it (quoted items, doubled quotes); empty
// and blank items are left out, the others trimmed.
std::vector<std::string> ParseRecipients(const std::string& commaText);

// A header text as one RFC 2047 encoded word when it holds anything beyond printable ASCII.
std::string EncodeHeaderWord(const std::string& text);

// The whole message: headers, an empty line and the body, every line ended by CR LF.
std::string ComposeMessage(const std::string& from, const std::vector<std::string>& to,
                           const std::string& subject, const std::string& body,
                           const std::string& date);

// Sends through the relay; "" when the relay accepted the mail for at least one recipient,
// otherwise the reason (the relay's last answer when it gave one). The password is never part
// of the reason.
std::string SendMail(const MailRelay& relay, const std::vector<std::string>& to,
                     const std::string& message);

}  // namespace appserver
