// The late-bound methods of the server.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "appserver/dialect.h"
#include "appserver/embedded_server.h"
#include "appserver/sorquin.h"
#include "rtl/strings.h"

namespace appserver {
namespace {

// The reference points into v, so it is valid only while v lives and is unchanged.
const rtl::VariantArray& ArrayOf(const rtl::Variant& v, const char* method) {
  if (!v.IsArray()) throw rtl::EVariantError(std::string(method) + ": se esperaba un arreglo");
  return v.Array();
}

// Flattens the arguments into one text for the call log: ("a", ("b", "c")) becomes a, b and c
// separated by tabs. Dates are written as ISO text, so they do not depend on a display format.
std::string ArgumentText(const rtl::Variant& v) {
  if (v.IsArray()) {
    std::string out;
    for (const auto& item : v.Array()) out += (out.empty() ? "" : "\t") + ArgumentText(item);
    return out;
  }
  if (v.Type() == rtl::VarType::DateTime) return rtl::DateTimeToIso(v.AsDateTime());
  return rtl::VarToStr(v);
}

// A table name as the module writes it ("NM_CONTR", "dbo.NM_CONTR", "X.dbo.NM_CONTR").
std::string BareName(std::string name) {
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The server's time as a mail's Date header ("-0000": the zone is the server's own).
std::string MailDate(rtl::TDateTime now) {
  // A day fraction rarely holds a whole second exactly; rounding avoids losing one, as truncation
  // could.
  const std::time_t t = static_cast<std::time_t>(std::llround((now - 25569.0) * 86400.0));
  std::tm tm{};
  // gmtime_r only splits the value into fields. The clock's time is already the one to show, so no
  // zone shift may be added.
  gmtime_r(&t, &tm);
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d -0000", days[tm.tm_wday],
                tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return buf;
}

}  // namespace

// Called after the handler has returned, so that its result can be logged; a handler that throws
// leaves no row.
void EmbeddedServer::RecordCall(const std::string& method, const rtl::Variant& arguments,
                                int result) {
  Statement st = db_->Prepare(
      "INSERT INTO srv_calls (method, arguments, result, called_at) VALUES (?1, ?2, ?3, ?4)");
  st.BindText(1, method);
  st.BindText(2, ArgumentText(arguments));
  st.BindInt64(3, result);
  st.BindText(4, rtl::DateTimeToIso(Now()));
  st.Step();
}

// The first item is the SQL and the rest are its parameter values. Returns 0 when it worked and 1
// when it failed, with the reason in message: rtl exceptions are turned into that result and do
// not reach the caller.
rtl::Variant EmbeddedServer::EjecutarSQL(const rtl::Variant& statement, const rtl::Variant&,
                                         rtl::Variant& message) {
  try {
    const rtl::VariantArray& items = ArrayOf(statement, "EjecutarSQL");
    if (items.empty()) throw rtl::EVariantError("EjecutarSQL: falta la sentencia");
    Statement st = db_->Prepare(TranslateSql(items[0].AsString()));
    // SQLite numbers a statement's distinct parameter names in the order of their first
    // appearance: the values follow that order.
    int count = sqlite3_bind_parameter_count(st.Handle());
    // SQLite treats an unbound parameter as NULL, so a short list would otherwise write NULLs
    // unnoticed. A statement using :A, :B and :A again has two parameters and needs an array of
    // three items.
    if (static_cast<size_t>(count) != items.size() - 1)
      throw rtl::EDatabaseError("La sentencia tiene " + std::to_string(count) +
                                " parámetros y se recibieron " + std::to_string(items.size() - 1) +
                                " valores");
    for (int i = 1; i <= count; ++i)
      BindValue(st, i, data::FieldType::Unknown, items[static_cast<size_t>(i)]);
    // Runs the statement to its end; rows it may produce are discarded.
    while (st.Step()) {
    }
    message = rtl::Variant(std::string());
    return rtl::Variant(0);
  } catch (const rtl::Exception& e) {
    message = rtl::Variant(e.Message());
    return rtl::Variant(1);
  }
}

// Uses the same clock that stamps the call log and the outbox.
rtl::Variant EmbeddedServer::BuscarFechaServidor() { return rtl::Variant::FromDateTime(Now()); }

// Without a configured handler the call succeeds with code 0, result 0 and an empty message, and
// is still logged. The outputs are assigned last, so an exception on the way leaves the caller's
// variables untouched.
rtl::Variant EmbeddedServer::Procedimientos(const rtl::Variant& values, rtl::Variant& result,
                                            rtl::Variant& message) {
  std::string text;
  int code = 0;
  rtl::Variant out(0);
  if (options_.procedures) code = options_.procedures(values, out, text);
  RecordCall("Procedimientos", values, code);
  result = out;
  message = rtl::Variant(text);
  return rtl::Variant(code);
}

// Returns 1 for success and 0 for failure, the reverse of EjecutarSQL; result carries the same
// number.
rtl::Variant EmbeddedServer::NotificarMail(const rtl::Variant& values, rtl::Variant& result,
                                           rtl::Variant& message) {
  // The six values: user, subject, body, recipients (comma text) and two unused texts. The mail
  // is queued in the outbox; with a relay it is sent at once and the outbox row tells how it went.
  auto fail = [&](const std::string& why) {
    result = rtl::Variant(0);
    message = rtl::Variant(why);
    return rtl::Variant(0);
  };
  std::string text[6];
  try {
    const rtl::VariantArray& items = ArrayOf(values, "NotificarMail");
    if (items.size() < 4)
      throw rtl::EVariantError("NotificarMail: se esperan usuario, asunto, cuerpo y destinatarios");
    // Only the first four values are required. Missing extra ones stay empty texts, and values
    // beyond the sixth are ignored.
    for (size_t i = 0; i < 6 && i < items.size(); ++i) text[i] = rtl::VarToStr(items[i]);
  } catch (const rtl::Exception& e) {
    return fail(e.Message());
  }
  // A mail without any address could never leave: refused rather than queued.
  const std::vector<std::string> to = ParseRecipients(text[3]);
  if (to.empty()) return fail("El correo no tiene destinatarios.");

  int64_t id = 0;
  // The row is written before the relay is contacted, so a mail is on record even if the process
  // ends during delivery; it then still reads 'queued'.
  try {
    Statement st = db_->Prepare(
        "INSERT INTO srv_outbox (user_code, subject, body, recipients, extra1, extra2, queued_at, "
        "status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'queued')");
    for (int i = 0; i < 6; ++i) st.BindText(i + 1, text[i]);
    st.BindText(7, rtl::DateTimeToIso(Now()));
    st.Step();
    // Must follow the insert directly: another insert on this connection would change the id, and
    // the update below would mark the wrong mail.
    id = sqlite3_last_insert_rowid(db_->Handle());
  } catch (const rtl::Exception& e) {
    return fail(e.Message());
  }

  // The optional must hold a relay by now. An empty url is how "no relay" is expressed: the row
  // stays 'queued' and the call still reports 1.
  const MailRelay& relay = *options_.mail;
  if (!relay.url.empty()) {
    const std::string mail =
        ComposeMessage(relay.from, to, text[1], text[2], MailDate(Now()));
    const std::string why = SendMail(relay, to, mail);
    try {
      Statement st = db_->Prepare(
          "UPDATE srv_outbox SET status = ?1, sent_at = ?2, error = ?3 WHERE id = ?4");
      st.BindText(1, why.empty() ? "sent" : "failed");
      // Only a delivered mail gets a sending time; a failed one keeps an empty text here and its
      // reason in error.
      st.BindText(2, why.empty() ? rtl::DateTimeToIso(Now()) : std::string());
      st.BindText(3, why);
      st.BindInt64(4, id);
      st.Step();
    } catch (const rtl::Exception&) {
      // The mail's fate is what the caller needs; a failed note of it changes nothing.
    }
    if (!why.empty()) return fail("No se pudo enviar el correo: " + why);
  }
  result = rtl::Variant(1);
  message = rtl::Variant(std::string());
  return rtl::Variant(1);
}

// The values are company, table and column. Unlike the methods that return a code, this one raises
// on wrong arguments, since its return value is the number itself.
rtl::Variant EmbeddedServer::GenerarRMT(const rtl::Variant& values) {
  const rtl::VariantArray& items = ArrayOf(values, "GenerarRMT");
  if (items.size() < 3) throw rtl::EVariantError("GenerarRMT: se esperan empresa, tabla y columna");
  int64_t company = items[0].AsInt64();
  std::string tableName = BareName(items[1].AsString());
  std::string columnName = rtl::UpperCase(rtl::VarToStr(items[2]));
  while (!columnName.empty() && columnName.back() == ' ') columnName.pop_back();
  // Identifiers cannot be bound as parameters and are joined into the SQL later, so the table and
  // column must first be found in the schema. An empty list means there is no such table.
  const std::vector<std::string>& cols = TableColumns(tableName);
  if (cols.empty()) throw rtl::EDatabaseError("La tabla " + tableName + " no existe");
  std::string column, companyColumn;
  for (const auto& c : cols) {
    // Takes the schema's spelling of the column in place of the client's.
    if (rtl::UpperCase(c) == columnName) column = c;
    if (rtl::UpperCase(c) == "COD_EMPR") companyColumn = c;
  }
  if (column.empty())
    throw rtl::EDatabaseError("La columna " + columnName + " no existe en la tabla " + tableName);
  // The counter's key is in upper case, so "nm_contr" and "NM_CONTR" share one counter.
  std::string table = rtl::UpperCase(tableName);
  try {
    return rtl::Variant(NextCounterNumber(company, table, tableName, column, companyColumn));
  } catch (const SqliteError& e) {
    // Nothing was committed: the number was not handed out, and the next call gives it.
    if (DiskReason(e.Code()).empty()) throw;
    throw SqliteError("No se dio el número siguiente porque " + DiskReason(e.Code()) + ".",
                      e.Code());
  }
}

// Takes the higher of the stored counter and the highest number in the table, plus one: with a
// counter of 7 and a highest row of 9 it returns 10. The stored 10 then makes the next call return
// 11 even if row 10 was never inserted or has been deleted.
int64_t EmbeddedServer::NextCounterNumber(int64_t company, const std::string& table,
                                          const std::string& tableName, const std::string& column,
                                          const std::string& companyColumn) {
  // Both reads and the write belong to one transaction, so a failure before Commit leaves the
  // counter as it was.
  Transaction tx(*db_);
  // Stays 0 when the counter has no row yet; with an empty table the first number is then 1.
  int64_t last = 0;
  {
    Statement st = db_->Prepare(
        "SELECT last_number FROM srv_counters WHERE company = ?1 AND table_name = ?2 AND "
        "column_name = ?3");
    st.BindInt64(1, company);
    st.BindText(2, table);
    st.BindText(3, rtl::UpperCase(column));
    if (st.Step()) last = st.Int64(0);
  }
  {
    // Rows numbered outside the counter still count: the number is always free.
    std::string sql = "SELECT COALESCE(MAX(CAST(\"" + column + "\" AS INTEGER)), 0) FROM \"" +
                      tableName + "\"" +
                      (companyColumn.empty() ? "" : " WHERE \"" + companyColumn + "\" = ?1");
    Statement st = db_->Prepare(sql);
    if (!companyColumn.empty()) st.BindInt64(1, company);
    st.Step();
    last = std::max(last, st.Int64(0));
  }
  int64_t next = last + 1;
  // The first call for a key inserts its row and later ones update it. ON CONFLICT needs a unique
  // key over exactly these three columns.
  Statement up = db_->Prepare(
      "INSERT INTO srv_counters (company, table_name, column_name, last_number) "
      "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (company, table_name, column_name) "
      "DO UPDATE SET last_number = excluded.last_number");
  up.BindInt64(1, company);
  up.BindText(2, table);
  up.BindText(3, rtl::UpperCase(column));
  up.BindInt64(4, next);
  up.Step();
  // Commits before returning, so a number reaches the caller only once it is stored.
  tx.Commit();
  return next;
}

rtl::Variant EmbeddedServer::IntegSorquin(const rtl::Variant& values, rtl::Variant& answer,
                                          rtl::Variant& message) {
  std::string record;
  // Anything but a non-empty array gives an empty record, which is still passed on and logged.
  if (values.IsArray() && !values.Array().empty()) record = rtl::VarToStr(values.Array()[0]);
  std::string reply, text;
  // Without a configured handler SorquinStandIn fills the same reply and text, so the logging and
  // the answer below are the same for both.
  const int code = options_.integration ? options_.integration(record, reply, text)
                                        : SorquinStandIn(record, reply, text);
  RecordCall("IntegSorquin", values, code);
  answer = rtl::VarArrayOf({rtl::Variant(reply)});
  message = rtl::Variant(text);
  return rtl::Variant(code);
}

// Calls a function by the name in in[0], with its argument in in[1]. On success it returns 0 and
// out holds an empty text followed by the data; on failure it returns 1 and out holds the error
// text alone. Callers must check the code before reading a second item.
rtl::Variant EmbeddedServer::Generic(rtl::Variant& in, rtl::Variant& out) {
  auto fail = [&](const std::string& text) {
    out = rtl::VarArrayOf({rtl::Variant(text)});
    return rtl::Variant(1);
  };
  if (!in.IsArray() || in.Array().empty()) return fail("Generic: falta el nombre de la función");
  std::string function = rtl::VarToStr(in.Array()[0]);
  if (rtl::UpperCase(function) == "CAMPOSTABLA") {
    if (in.Array().size() < 2) return fail("CamposTabla: falta el nombre de la tabla");
    rtl::Variant arg = in.Array()[1];
    // The table may come directly or as the first item of a nested array.
    if (arg.IsArray()) {
      if (arg.Array().empty()) return fail("CamposTabla: falta el nombre de la tabla");
      // Copies the item into a temporary first, because it lives inside the array that this
      // assignment replaces.
      arg = rtl::Variant(arg.Array()[0]);
    }
    std::string table = BareName(rtl::VarToStr(arg));
    const std::vector<std::string>& cols = TableColumns(table);
    // An unknown table shows up as an empty column list, so it is reported as an error rather than
    // as a table without columns.
    if (cols.empty()) return fail("La tabla " + table + " no existe");
    rtl::VariantArray names;
    for (const auto& c : cols) names.emplace_back(c);
    out = rtl::VarArrayOf({rtl::Variant(std::string()), rtl::VarArrayOf(std::move(names))});
    return rtl::Variant(0);
  }
  return fail("Función desconocida: " + function);
}

}  // namespace appserver
