// SMTP delivery with libcurl.
#include "appserver/mail_relay.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace appserver {
namespace {

// getenv returns null for an unset variable, and building a std::string from null is undefined, so
// unset and empty both come out as "".
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Packs three bytes into 24 bits and emits them as four 6-bit letters: "Man" gives "TWFu". One
// left-over byte gives two letters and "==" ("M" gives "TQ=="), two give three letters and "="
// ("Ma" gives "TWE="). Empty input gives empty text.
std::string Base64(const std::string& in) {
  static const char* const k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    // The casts to unsigned char keep bytes above 0x7F from being sign-extended, which would set
    // the bits of their neighbours.
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += {k[(v >> 18) & 63], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += {k[(v >> 18) & 63], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                       (static_cast<unsigned char>(in[i + 1]) << 8);
    out += {k[(v >> 18) & 63], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

// Every line break (CR LF, LF or CR alone) as CR LF.
std::string CrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      // Skips the LF of a CR LF pair so that it counts as one break. An LF followed by a CR is
      // still two breaks.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// The read position of one transfer. The text is borrowed and must outlive the curl_easy_perform
// that reads it.
struct Upload {
  const std::string* text;
  size_t sent = 0;
};

// libcurl calls this repeatedly for the next piece of the message. It copies what fits and
// advances sent; once everything has gone out it returns 0, which libcurl takes as the end of the
// mail.
size_t ReadPayload(char* buffer, size_t size, size_t count, void* user) {
  auto* up = static_cast<Upload*>(user);
  const size_t room = size * count;
  const size_t left = up->text->size() - up->sent;
  const size_t n = left < room ? left : room;
  std::memcpy(buffer, up->text->data() + up->sent, n);
  up->sent += n;
  return n;
}

// Keeps the relay's last refusal (a 4xx or 5xx answer), which names why a mail did not go.
int KeepAnswer(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  // The data libcurl passes is not null-terminated, so its size must be given.
  std::string line = TrimBlanks(std::string(data, size));
  if (line.size() >= 3 && (line[0] == '4' || line[0] == '5') && line[1] >= '0' && line[1] <= '9')
    *static_cast<std::string*>(user) = line;
  return 0;
}

// Global initialisation must be complete before the first handle is made; call_once keeps that
// true when several threads send their first mail together.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Reads the environment anew at each call. With no url set, NotificarMail leaves its mails in the
// outbox.
MailRelay MailRelayFromEnvironment() {
  MailRelay r;
  r.url = Env("LORVANE_SMTP_URL");
  r.from = Env("LORVANE_MAIL_FROM");
  r.user = Env("LORVANE_SMTP_USER");
  r.password = Env("LORVANE_SMTP_PASSWORD");
  return r;
}

std::vector<std::string> ParseRecipients(const std::string& commaText) {
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = commaText.size();
  // Runs once more at i == n, so a trailing comma yields an empty item, which is dropped. The ++i
  // at the bottom guarantees that the loop ends.
  while (i <= n) {
    std::string item;
    while (i < n && commaText[i] == ' ') ++i;
    if (i < n && commaText[i] == '"') {
      ++i;
      while (i < n) {
        if (commaText[i] == '"') {
          // A doubled quote stands for one quote inside the item; a single one closes it. A comma
          // between the quotes belongs to the item, and an unclosed quote runs to the end of the
          // text.
          if (i + 1 < n && commaText[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += commaText[i++];
      }
      while (i < n && commaText[i] != ',') ++i;
    } else {
      while (i < n && commaText[i] != ',') item += commaText[i++];
    }
    item = TrimBlanks(item);
    if (!item.empty()) out.push_back(item);
    ++i;  // past the comma (or the end)
  }
  return out;
}

// Control characters count as not plain, so a line break in a subject is encoded and cannot start
// another header line. "é" (bytes C3 A9) becomes =?UTF-8?B?w6k=?=.
std::string EncodeHeaderWord(const std::string& text) {
  bool plain = true;
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e) plain = false;
  if (plain) return text;
  return "=?UTF-8?B?" + Base64(text) + "?=";
}

std::string ComposeMessage(const std::string& from, const std::vector<std::string>& to,
                           const std::string& subject, const std::string& body,
                           const std::string& date) {
  std::string to_line;
  for (const auto& a : to) to_line += (to_line.empty() ? "" : ", ") + a;
  std::string m;
  // An empty date leaves the header out altogether.
  if (!date.empty()) m += "Date: " + date + "\r\n";
  m += "From: " + from + "\r\n";
  m += "To: " + to_line + "\r\n";
  m += "Subject: " + EncodeHeaderWord(subject) + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: text/plain; charset=UTF-8\r\n";
  m += "Content-Transfer-Encoding: 8bit\r\n";
  m += "\r\n";
  std::string b = CrLf(body);
  // The size test comes first because compare would get a wrapped-around position for a body of
  // fewer than two bytes. An empty body becomes a single line break.
  if (b.size() < 2 || b.compare(b.size() - 2, 2, "\r\n") != 0) b += "\r\n";
  return m + b;
}

// Blocks the caller until the relay has answered or a time limit expires. The relay's url must not
// be empty; NotificarMail checks that before calling.
std::string SendMail(const MailRelay& relay, const std::vector<std::string>& to,
                     const std::string& message) {
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return "no se pudo iniciar el envío";
  char error[CURL_ERROR_SIZE] = {0};
  std::string answer;
  curl_slist* rcpt = nullptr;
  for (const auto& a : to) rcpt = curl_slist_append(rcpt, ("<" + a + ">").c_str());
  // libcurl keeps only pointers to up, rcpt, error and answer, so these locals must live until
  // curl_easy_perform returns. String options such as the url and the sender are copied.
  Upload up{&message};
  const std::string from = "<" + relay.from + ">";

  curl_easy_setopt(curl, CURLOPT_URL, relay.url.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  // Go on when some recipients are refused; fail only when every one is.
  curl_easy_setopt(curl, static_cast<CURLoption>(CURLOPTTYPE_LONG + 290), 1L);
  // Makes libcurl send a mail, with its text pulled through ReadPayload.
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadPayload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &up);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, KeepAnswer);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);  // feeds KeepAnswer; nothing is printed
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  // Keeps libcurl from using signals for its timeouts, which would disturb a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (!relay.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, relay.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, relay.password.c_str());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  }
  const CURLcode rc = curl_easy_perform(curl);
  // The list is freed only after the transfer, because the handle refers to it without copying.
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  // Tested before answer: when one recipient was refused and another accepted, answer holds the
  // refusal although the mail was sent.
  if (rc == CURLE_OK) return std::string();
  // A refusal carries the relay's own words; a connection failure has none of them.
  if (!answer.empty()) return answer;
  return error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
}

}  // namespace appserver
