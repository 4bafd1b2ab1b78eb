// The late-bound methods of the server.
#include "appserver/dialect.h"
#include "appserver/embedded_server.h"

namespace appserver {
namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

const rtl::VariantArray& ArrayOf(const rtl::Variant& v, const char* method) {
  if (!v.IsArray()) throw rtl::EVariantError(std::string(method) + ": se esperaba un arreglo");
  return v.Array();
}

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

}  // namespace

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

rtl::Variant EmbeddedServer::EjecutarSQL(const rtl::Variant& statement, const rtl::Variant&,
                                         rtl::Variant& message) {
  try {
    const rtl::VariantArray& items = ArrayOf(statement, "EjecutarSQL");
    if (items.empty()) throw rtl::EVariantError("EjecutarSQL: falta la sentencia");
    Statement st = db_->Prepare(TranslateSql(items[0].AsString()));
    // SQLite numbers a statement's distinct parameter names in the order of their first
    // appearance: the values follow that order.
    int count = sqlite3_bind_parameter_count(st.Handle());
    if (static_cast<size_t>(count) != items.size() - 1)
      throw rtl::EDatabaseError("La sentencia tiene " + std::to_string(count) +
                                " parámetros y se recibieron " + std::to_string(items.size() - 1) +
                                " valores");
    for (int i = 1; i <= count; ++i)
      BindValue(st, i, data::FieldType::Unknown, items[static_cast<size_t>(i)]);
    while (st.Step()) {
    }
    message = rtl::Variant(std::string());
    return rtl::Variant(0);
  } catch (const rtl::Exception& e) {
    message = rtl::Variant(e.Message());
    return rtl::Variant(1);
  }
}

rtl::Variant EmbeddedServer::BuscarFechaServidor() { return rtl::Variant::FromDateTime(Now()); }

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

rtl::Variant EmbeddedServer::NotificarMail(const rtl::Variant& values, rtl::Variant& result,
                                           rtl::Variant& message) {
  try {
    const rtl::VariantArray& items = ArrayOf(values, "NotificarMail");
    if (items.size() < 4)
      throw rtl::EVariantError("NotificarMail: se esperan usuario, asunto, cuerpo y destinatarios");
    Statement st = db_->Prepare(
        "INSERT INTO srv_outbox (user_code, subject, body, recipients, extra1, extra2, queued_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (int i = 0; i < 6; ++i)
      st.BindText(i + 1, static_cast<size_t>(i) < items.size()
                             ? rtl::VarToStr(items[static_cast<size_t>(i)])
                             : std::string());
    st.BindText(7, rtl::DateTimeToIso(Now()));
    st.Step();
    result = rtl::Variant(1);
    message = rtl::Variant(std::string());
    return rtl::Variant(1);
  } catch (const rtl::Exception& e) {
    result = rtl::Variant(0);
    message = rtl::Variant(e.Message());
    return rtl::Variant(0);
  }
}

rtl::Variant EmbeddedServer::GenerarRMT(const rtl::Variant& values) {
  const rtl::VariantArray& items = ArrayOf(values, "GenerarRMT");
  if (items.size() < 3) throw rtl::EVariantError("GenerarRMT: se esperan empresa, tabla y columna");
  int64_t company = items[0].AsInt64();
  std::string tableName = BareName(items[1].AsString());
  std::string columnName = Upper(rtl::VarToStr(items[2]));
  while (!columnName.empty() && columnName.back() == ' ') columnName.pop_back();
  const std::vector<std::string>& cols = TableColumns(tableName);
  if (cols.empty()) throw rtl::EDatabaseError("La tabla " + tableName + " no existe");
  std::string column, companyColumn;
  for (const auto& c : cols) {
    if (Upper(c) == columnName) column = c;
    if (Upper(c) == "COD_EMPR") companyColumn = c;
  }
  if (column.empty())
    throw rtl::EDatabaseError("La columna " + columnName + " no existe en la tabla " + tableName);
  std::string table = Upper(tableName);

  Transaction tx(*db_);
  int64_t last = 0;
  {
    Statement st = db_->Prepare(
        "SELECT last_number FROM srv_counters WHERE company = ?1 AND table_name = ?2 AND "
        "column_name = ?3");
    st.BindInt64(1, company);
    st.BindText(2, table);
    st.BindText(3, Upper(column));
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
  Statement up = db_->Prepare(
      "INSERT INTO srv_counters (company, table_name, column_name, last_number) "
      "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (company, table_name, column_name) "
      "DO UPDATE SET last_number = excluded.last_number");
  up.BindInt64(1, company);
  up.BindText(2, table);
  up.BindText(3, Upper(column));
  up.BindInt64(4, next);
  up.Step();
  tx.Commit();
  return rtl::Variant(next);
}

rtl::Variant EmbeddedServer::IntegSorquin(const rtl::Variant& values, rtl::Variant& answer,
                                          rtl::Variant& message) {
  std::string record;
  if (values.IsArray() && !values.Array().empty()) record = rtl::VarToStr(values.Array()[0]);
  std::string reply = "OK", text;
  int code = 0;
  if (options_.integration) code = options_.integration(record, reply, text);
  RecordCall("IntegSorquin", values, code);
  answer = rtl::VarArrayOf({rtl::Variant(reply)});
  message = rtl::Variant(text);
  return rtl::Variant(code);
}

rtl::Variant EmbeddedServer::Generic(rtl::Variant& in, rtl::Variant& out) {
  auto fail = [&](const std::string& text) {
    out = rtl::VarArrayOf({rtl::Variant(text)});
    return rtl::Variant(1);
  };
  if (!in.IsArray() || in.Array().empty()) return fail("Generic: falta el nombre de la función");
  std::string function = rtl::VarToStr(in.Array()[0]);
  if (Upper(function) == "CAMPOSTABLA") {
    if (in.Array().size() < 2) return fail("CamposTabla: falta el nombre de la tabla");
    rtl::Variant arg = in.Array()[1];
    if (arg.IsArray()) {
      if (arg.Array().empty()) return fail("CamposTabla: falta el nombre de la tabla");
      arg = rtl::Variant(arg.Array()[0]);
    }
    std::string table = BareName(rtl::VarToStr(arg));
    const std::vector<std::string>& cols = TableColumns(table);
    if (cols.empty()) return fail("La tabla " + table + " no existe");
    rtl::VariantArray names;
    for (const auto& c : cols) names.emplace_back(c);
    out = rtl::VarArrayOf({rtl::Variant(std::string()), rtl::VarArrayOf(std::move(names))});
    return rtl::Variant(0);
  }
  return fail("Función desconocida: " + function);
}

}  // namespace appserver
