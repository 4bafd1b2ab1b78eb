#include "appserver/embedded_server.h"

#include <cstring>
#include <utility>

#include "appserver/dialect.h"
#include "data/row_store.h"
#include "data/server_connection.h"
#include "rtl/strings.h"

namespace appserver {
namespace {

bool LooksLikeIsoDate(const unsigned char* p, int n) {
  if (n != 10 && n != 19) return false;
  auto digit = [&](int i) { return p[i] >= '0' && p[i] <= '9'; };
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!digit(i)) return false;
  if (p[4] != '-' || p[7] != '-') return false;
  if (n == 19 && !(p[10] == ' ' && p[13] == ':' && p[16] == ':')) return false;
  return true;
}

data::FieldDef FieldFromDeclType(const char* name, const char* declType) {
  data::FieldDef f;
  f.name = name ? name : "";
  std::string t = rtl::UpperCase(declType ? declType : "");
  int size = 0;
  if (size_t open = t.find('('); open != std::string::npos) {
    size = std::atoi(t.c_str() + open + 1);
    t = t.substr(0, open);
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  using data::FieldType;
  if (t == "SMALLINT" || t == "TINYINT")
    f.type = FieldType::SmallInt;
  else if (t == "INTEGER" || t == "INT")
    f.type = FieldType::Integer;
  else if (t == "BIGINT")
    f.type = FieldType::LargeInt;
  else if (t == "FLOAT" || t == "REAL" || t == "DOUBLE" || t == "MONEY" || t == "NUMERIC" ||
           t == "DECIMAL")
    f.type = FieldType::Float;
  else if (t == "CHAR" || t == "NCHAR")
    f.type = FieldType::FixedChar, f.size = size;
  else if (t == "VARCHAR" || t == "NVARCHAR")
    f.type = FieldType::String, f.size = size;
  else if (t == "DATETIME" || t == "DATE")
    f.type = FieldType::DateTime;
  else if (t == "TEXT" || t == "MEMO")
    f.type = FieldType::Memo;
  else if (t == "BLOB" || t == "IMAGE")
    f.type = FieldType::Blob;
  else if (t == "BOOLEAN" || t == "BIT")
    f.type = FieldType::Boolean;
  return f;
}

// The fields of a result: declared columns by their type in the schema, expressions by the value
// of the first row (texts that read as ISO dates are dates).
std::vector<data::FieldDef> Describe(sqlite3_stmt* st, bool hasRow) {
  int n = sqlite3_column_count(st);
  std::vector<data::FieldDef> fields;
  fields.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    data::FieldDef f =
        FieldFromDeclType(sqlite3_column_name(st, i), sqlite3_column_decltype(st, i));
    if (f.type == data::FieldType::Unknown) {
      f.type = data::FieldType::String;
      f.size = 255;
      if (hasRow) {
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_INTEGER: {
            int64_t v = sqlite3_column_int64(st, i);
            f.type = v >= INT32_MIN && v <= INT32_MAX ? data::FieldType::Integer
                                                      : data::FieldType::LargeInt;
            f.size = 0;
            break;
          }
          case SQLITE_FLOAT:
            f.type = data::FieldType::Float;
            f.size = 0;
            break;
          case SQLITE_BLOB:
            f.type = data::FieldType::Blob;
            f.size = 0;
            break;
          case SQLITE_TEXT: {
            int bytes = sqlite3_column_bytes(st, i);
            if (LooksLikeIsoDate(sqlite3_column_text(st, i), bytes)) {
              f.type = data::FieldType::DateTime;
              f.size = 0;
            } else if (bytes > 255) {
              f.type = data::FieldType::Memo;
              f.size = 0;
            }
            break;
          }
          default:
            break;
        }
      }
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

// Dates are stored as "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss": read them without the general parser,
// which shows on large fetches. Anything else goes to the general parser.

// The day of "yyyy-mm-dd" at p; false unless it is one.
bool IsoDay(const unsigned char* p, rtl::TDateTime& out) {
  if (p[4] != '-' || p[7] != '-') return false;
  auto digit = [&](int i) { return static_cast<unsigned>(p[i]) - '0'; };
  unsigned bad = 0;
  auto num2 = [&](int at) {
    unsigned a = digit(at), b = digit(at + 1);
    bad |= (a > 9) | (b > 9);
    return static_cast<int>(a * 10 + b);
  };
  const int year = num2(0) * 100 + num2(2);
  const int month = num2(5);
  const int day = num2(8);
  if (bad) return false;
  static constexpr int kBefore[2][13] = {
      {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
      {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
  static constexpr int kLength[2][13] = {{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                         {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
  const int leap = (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > kLength[leap][month]) return false;
  // Day 0 of a TDateTime is 1899-12-30, 693594 days after 0001-01-01.
  const int64_t y = year - 1;
  out = static_cast<rtl::TDateTime>(day + kBefore[leap][month] + y * 365 + y / 4 - y / 100 +
                                    y / 400 - 693594);
  return true;
}

// Adds the time of " hh:nn:ss" at p + 10 to a day, as rtl::EncodeTime makes it; false unless it
// is one.
bool AddIsoTime(const unsigned char* p, rtl::TDateTime& date) {
  if (p[10] != ' ' || p[13] != ':' || p[16] != ':') return false;
  unsigned bad = 0;
  auto num2 = [&](int at) {
    unsigned a = static_cast<unsigned>(p[at]) - '0', b = static_cast<unsigned>(p[at + 1]) - '0';
    bad |= (a > 9) | (b > 9);
    return static_cast<int>(a * 10 + b);
  };
  const int h = num2(11), m = num2(14), sec = num2(17);
  if (bad || h > 23 || m > 59 || sec > 59) return false;
  // The milliseconds of the day are whole, so their sum is exact either way.
  date += static_cast<double>(h * 3600000 + m * 60000 + sec * 1000) / 86400000.0;
  return true;
}

bool FastIso(const unsigned char* p, int n, rtl::TDateTime& out) {
  if (n != 10 && n != 19) return false;
  rtl::TDateTime date;
  if (!IsoDay(p, date) || (n == 19 && !AddIsoTime(p, date))) return false;
  out = date;
  return true;
}

rtl::TDateTime DateOf(sqlite3_stmt* st, int c, int type) {
  if (type != SQLITE_TEXT) return sqlite3_column_double(st, c);
  const unsigned char* u = sqlite3_column_text(st, c);
  if (!u) return 0.0;
  rtl::TDateTime dt = 0;
  if (FastIso(u, sqlite3_column_bytes(st, c), dt)) return dt;
  return rtl::TryIsoToDateTime(reinterpret_cast<const char*>(u), dt) ? dt : 0.0;
}

std::string_view TextOf(sqlite3_stmt* st, int c, int type) {
  if (type == SQLITE_BLOB) {
    const void* p = sqlite3_column_blob(st, c);
    return {static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, c))};
  }
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
  if (!p) return {};
  return {p, static_cast<size_t>(sqlite3_column_bytes(st, c))};
}

// The current row of a statement. Its cells are read when a sink first asks for them, every
// column once as its field's type; a store's row is written straight from the statement
// (WriteTo); the calls read the statement itself. How each column is read is worked out once for
// the statement, so a row costs the statement's calls and little of its own.
class StatementRow : public data::RowReader {
 public:
  StatementRow(sqlite3_stmt* st, const std::vector<data::FieldDef>& fields, bool utf8)
      : st_(st), db_(sqlite3_db_handle(st)), utf8_(utf8), kinds_(fields.size()),
        row_(fields.size()) {
    for (size_t i = 0; i < fields.size(); ++i) kinds_[i] = KindOf(fields[i].type, utf8);
    cells_ = row_.data();
    // Until two days are read, the recent ones are day 0 itself.
    const auto* zero = reinterpret_cast<const unsigned char*>("1899-12-30");
    RecentDay(zero, recent_[0].value);
    recent_[1] = recent_[0];
  }

  // The statement stands on its next row.
  void Next() { MarkUnread(); }

  void ReadCells() const override {
    const int n = static_cast<int>(row_.size());
    for (int c = 0; c < n; ++c) {
      data::RowCell& cell = row_[static_cast<size_t>(c)];
      const Kind kind = kinds_[static_cast<size_t>(c)];
      if (kind == Kind::PlainText) {
        cell.null = PlainText(c, cell.text);
        continue;
      }
      const int type = sqlite3_column_type(st_, c);
      cell.null = type == SQLITE_NULL;
      if (cell.null) continue;
      switch (kind) {
        case Kind::Integer:
          cell.integer = sqlite3_column_int64(st_, c);
          break;
        case Kind::Number:
          cell.number = sqlite3_column_double(st_, c);
          break;
        case Kind::Date:
          cell.number = type == SQLITE_TEXT ? DateOfText(c) : sqlite3_column_double(st_, c);
          break;
        case Kind::Text:
        case Kind::PlainText:
          cell.text = TextOf(st_, c, type);
          break;
      }
    }
  }

  // Each of the plan's columns read as it takes it: what IsNull and the call of its How return.
  bool WriteTo(data::RowWriter& writer) const override {
    using How = data::RowWriter::How;
    const auto* plan = writer.Plan();
    if (!plan) return false;
    data::RowWriter& w = writer;
    const size_t count = w.Count();
    for (size_t i = 0; i < count; ++i) {
      const How how = plan[i].how;
      const int c = plan[i].cell;
      switch (how) {
        case How::Absent:
          w.Null();
          break;
        case How::SmallInt:
        case How::Integer:
        case How::LargeInt:
        case How::Boolean:
          if (sqlite3_column_type(st_, c) == SQLITE_NULL)
            w.Null();
          else
            w.IntAs(how, sqlite3_column_int64(st_, c));
          break;
        case How::Real:
          if (sqlite3_column_type(st_, c) == SQLITE_NULL)
            w.Null();
          else
            w.Real(sqlite3_column_double(st_, c));
          break;
        case How::Date: {
          const int type = sqlite3_column_type(st_, c);
          if (type == SQLITE_NULL)
            w.Null();
          else
            w.Real(type == SQLITE_TEXT ? DateOfText(c) : sqlite3_column_double(st_, c));
          break;
        }
        case How::Text:
        case How::FixedText: {
          std::string_view text;
          bool null;
          if (utf8_) {
            null = PlainText(c, text);
          } else {
            const int type = sqlite3_column_type(st_, c);
            null = type == SQLITE_NULL;
            if (!null) text = TextOf(st_, c, type);
          }
          if (null)
            w.Null();
          else if (how == How::FixedText)
            w.FixedText(text);
          else
            w.Text(text);
          break;
        }
      }
    }
    return true;
  }

  int ColumnCount() const override { return sqlite3_column_count(st_); }
  bool IsNull(int c) const override { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
  int64_t AsInt64(int c) const override { return sqlite3_column_int64(st_, c); }
  double AsDouble(int c) const override { return sqlite3_column_double(st_, c); }
  rtl::TDateTime AsDateTime(int c) const override {
    return DateOf(st_, c, sqlite3_column_type(st_, c));
  }
  std::string_view AsText(int c) const override {
    return TextOf(st_, c, sqlite3_column_type(st_, c));
  }

 private:
  // Text: by the value's type (a BLOB read as bytes); PlainText: a text column of a UTF-8
  // database, whose values of every type read the same through sqlite3_column_text.
  enum class Kind : uint8_t { Integer, Number, Date, Text, PlainText };
  static Kind KindOf(data::FieldType type, bool utf8) {
    using data::FieldType;
    switch (type) {
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::LargeInt:
      case FieldType::Boolean:
        return Kind::Integer;
      case FieldType::Float:
        return Kind::Number;
      case FieldType::DateTime:
        return Kind::Date;
      case FieldType::FixedChar:
      case FieldType::String:
      case FieldType::Memo:
        return utf8 ? Kind::PlainText : Kind::Text;
      default:
        return Kind::Text;
    }
  }

  // A column read through sqlite3_column_text, which gives a NULL value as a NULL pointer and any
  // other value as its text (in a UTF-8 database a BLOB's own bytes): the value's type is asked
  // only when the pointer is NULL and the call may have run out of memory instead. True: NULL.
  bool PlainText(int c, std::string_view& text) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
    if (p) [[likely]] {
      text = {p, static_cast<size_t>(sqlite3_column_bytes(st_, c))};
      return false;
    }
    text = {};
    return sqlite3_errcode(db_) != SQLITE_NOMEM || sqlite3_column_type(st_, c) == SQLITE_NULL;
  }

  // A row's dates are mostly the same few days (a contract's start stands in many of its
  // columns, and in its stamp with the time): the last two days read are kept with their values.
  rtl::TDateTime DateOfText(int c) const {
    const unsigned char* u = sqlite3_column_text(st_, c);
    if (!u) return 0.0;
    const int n = sqlite3_column_bytes(st_, c);
    rtl::TDateTime dt = 0;
    if ((n == 10 || n == 19) && RecentDay(u, dt) && (n == 10 || AddIsoTime(u, dt))) return dt;
    if (!rtl::TryIsoToDateTime(reinterpret_cast<const char*>(u), dt)) dt = 0.0;
    return dt;
  }

  // The day of the "yyyy-mm-dd" at u, through the recent days.
  bool RecentDay(const unsigned char* u, rtl::TDateTime& day) const {
    RecentDate key;
    std::memcpy(&key.head, u, 8);
    std::memcpy(&key.tail, u + 8, 2);
    for (int k = 0; k < 2; ++k) {
      const RecentDate& r = recent_[k];
      if (r.head == key.head && r.tail == key.tail) {
        day = r.value;
        if (k == 1) std::swap(recent_[0], recent_[1]);
        return true;
      }
    }
    if (!IsoDay(u, key.value)) return false;
    recent_[1] = recent_[0];
    recent_[0] = key;
    day = key.value;
    return true;
  }

  struct RecentDate {
    uint64_t head = 0;  // "yyyy-mm-", then "dd"
    uint16_t tail = 0;
    rtl::TDateTime value = 0;
  };
  mutable RecentDate recent_[2];

  sqlite3_stmt* st_;
  sqlite3* db_;
  bool utf8_;
  std::vector<Kind> kinds_;
  mutable std::vector<data::RowCell> row_;
};

// Texts go to the database without trailing blanks: stored codes never end in one, and a code
// sent blank-padded (a fixed text, a parameter) finds the row as on the original server.
void BindCode(Statement& st, int index, const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  st.BindText(index, std::string_view(text).substr(0, end));
}

}  // namespace

void BindValue(Statement& st, int index, data::FieldType type, const rtl::Variant& value) {
  if (value.IsNullOrEmpty()) return st.BindNull(index);
  using data::FieldType;
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
      if (value.Type() == rtl::VarType::Double) return st.BindDouble(index, value.AsDouble());
      return st.BindInt64(index, value.AsInt64());
    case FieldType::Boolean:
      return st.BindInt64(index, value.AsBoolean() ? 1 : 0);
    case FieldType::Float:
      return st.BindDouble(index, value.AsDouble());
    case FieldType::DateTime:
      if (value.Type() == rtl::VarType::Text) {
        rtl::TDateTime dt;
        if (rtl::TryIsoToDateTime(value.AsString(), dt))
          return st.BindText(index, rtl::DateTimeToIso(dt));
      }
      return st.BindText(index, rtl::DateTimeToIso(value.AsDateTime()));
    case FieldType::FixedChar:
    case FieldType::String:
      return BindCode(st, index, value.AsString());
    case FieldType::Memo:
      return st.BindText(index, value.AsString());
    case FieldType::Blob:
      // A picture or other bytes stay a BLOB in the file.
      return st.BindBlob(index, value.AsString());
    case FieldType::Unknown:
      break;
  }
  switch (value.Type()) {
    case rtl::VarType::Boolean:
      return st.BindInt64(index, value.AsBoolean() ? 1 : 0);
    case rtl::VarType::Integer:
      return st.BindInt64(index, value.AsInt64());
    case rtl::VarType::Double:
      return st.BindDouble(index, value.AsDouble());
    case rtl::VarType::DateTime:
      return st.BindText(index, rtl::DateTimeToIso(value.AsDateTime()));
    default:
      return BindCode(st, index, value.AsString());
  }
}

void CreateServerTables(Database& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS srv_providers (name TEXT PRIMARY KEY COLLATE NOCASE, "
      "  main_table TEXT, key_fields TEXT, number_column TEXT, query TEXT);"
      "CREATE TABLE IF NOT EXISTS srv_counters (company INTEGER NOT NULL, "
      "  table_name TEXT NOT NULL, column_name TEXT NOT NULL, last_number INTEGER NOT NULL, "
      "  PRIMARY KEY (company, table_name, column_name));"
      "CREATE TABLE IF NOT EXISTS srv_outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "  user_code TEXT, subject TEXT, body TEXT, recipients TEXT, extra1 TEXT, extra2 TEXT, "
      "  queued_at TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'queued', sent_at TEXT, "
      "  error TEXT);"
      "CREATE TABLE IF NOT EXISTS srv_calls (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "  method TEXT NOT NULL, arguments TEXT, result INTEGER, called_at TEXT NOT NULL);");
  // Outboxes of databases built before mails were delivered get the delivery columns.
  bool hasStatus = false;
  {
    Statement st = db.Prepare("SELECT name FROM pragma_table_info('srv_outbox')");
    while (st.Step())
      if (st.Text(0) == "status") hasStatus = true;
  }
  if (!hasStatus)
    db.Exec(
        "ALTER TABLE srv_outbox ADD COLUMN status TEXT NOT NULL DEFAULT 'queued';"
        "ALTER TABLE srv_outbox ADD COLUMN sent_at TEXT;"
        "ALTER TABLE srv_outbox ADD COLUMN error TEXT;");
}

EmbeddedServer::EmbeddedServer(ServerOptions options) : options_(std::move(options)) {
  if (options_.databasePath.empty())
    throw rtl::EDatabaseError("No se indicó el archivo de la base de datos");
  if (!std::filesystem::exists(options_.databasePath))
    throw rtl::EDatabaseError("La base de datos " + options_.databasePath + " no existe");
  db_ = std::make_unique<Database>(options_.databasePath, false, options_.vfs);
  SetClock(options_.clock);
  if (!options_.mail) options_.mail = MailRelayFromEnvironment();
  CreateServerTables(*db_);
  catalogue_.LoadFromDatabase(*db_);
  for (const auto& p : options_.providerFiles) {
    if (std::filesystem::is_directory(p))
      catalogue_.LoadDirectory(p);
    else
      catalogue_.LoadFile(p);
  }
}

EmbeddedServer::~EmbeddedServer() = default;

void EmbeddedServer::SetClock(std::function<rtl::TDateTime()> clock) {
  options_.clock = std::move(clock);
  // GETDATE() in the SQL reads the same clock.
  RegisterDialect(db_->Handle(), [this] { return Now(); });
}

rtl::TDateTime EmbeddedServer::Now() const {
  return options_.clock ? options_.clock() : rtl::SystemNow();
}

const std::vector<std::string>& EmbeddedServer::TableColumns(const std::string& table) {
  std::string key = rtl::UpperCase(table);
  auto it = columns_.find(key);
  if (it != columns_.end()) return it->second;
  std::vector<std::string> cols;
  Statement st = db_->Prepare(
      "SELECT p.name FROM sqlite_master m, pragma_table_info(m.name) p "
      "WHERE m.type IN ('table','view') AND m.name = ?1 COLLATE NOCASE ORDER BY p.cid");
  st.BindText(1, table);
  while (st.Step()) cols.push_back(st.Text(0));
  if (cols.empty()) {
    static const std::vector<std::string> kNone;
    return kNone;  // not cached: the table may be created later
  }
  return columns_[key] = std::move(cols);
}

std::optional<EmbeddedServer::ClientTable> EmbeddedServer::ClientNamedTable(
    const std::string& table) {
  Statement st = db_->Prepare(
      "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name = ?1 COLLATE NOCASE "
      "AND m.name NOT LIKE 'srv\\_%' ESCAPE '\\' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  st.BindText(1, table);
  if (!st.Step()) return std::nullopt;
  ClientTable out;
  out.name = st.Text(0);
  Statement keys = db_->Prepare(
      "SELECT p.name FROM pragma_table_info(?1) p WHERE p.pk > 0 ORDER BY p.pk");
  keys.BindText(1, out.name);
  while (keys.Step()) out.keys.push_back(keys.Text(0));
  if (out.keys.empty()) return std::nullopt;
  return out;
}

void EmbeddedServer::Fetch(const std::string& provider, const std::string& commandText,
                           const data::ParamList& params, data::RowSink& sink) {
  const ProviderEntry* entry = catalogue_.Find(provider);
  std::string text = commandText;
  if (rtl::Trim(text).empty()) {
    if (!entry) throw rtl::EDatabaseError("Proveedor desconocido: " + provider);
    if (entry->query.empty())
      throw rtl::EDatabaseError("El proveedor " + provider + " no tiene consulta propia");
    text = entry->query;
  }
  Statement st = db_->Prepare(TranslateSql(text));
  sqlite3_stmt* h = st.Handle();
  int count = sqlite3_bind_parameter_count(h);
  for (int i = 1; i <= count; ++i) {
    const char* raw = sqlite3_bind_parameter_name(h, i);
    std::string name = raw ? raw + 1 : "";
    const data::Param* found = nullptr;
    for (const auto& p : params)
      if (rtl::UpperCase(p.name) == name) {
        found = &p;
        break;
      }
    if (!found) throw rtl::EDatabaseError("Falta el valor del parámetro " + name);
    BindValue(st, i, found->type, found->value);
  }
  bool has = st.Step();
  std::vector<data::FieldDef> fields = Describe(h, has);
  if (entry)
    for (auto& f : fields)
      for (const auto& k : entry->keyFields)
        if (rtl::UpperCase(k) == rtl::UpperCase(f.name)) f.key = true;
  sink.Begin(fields);
  StatementRow row(h, fields, db_->IsUtf8());
  while (has) {
    row.Next();
    sink.Row(row);
    has = st.Step();
  }
  sink.End();
}

void RegisterEmbeddedServer() {
  data::ServerFactory embedded =
      [](const data::ConnectionValues& v) -> std::unique_ptr<data::IAppServer> {
    ServerOptions options;
    options.databasePath = v.server;
    return std::make_unique<EmbeddedServer>(std::move(options));
  };
  data::RegisterServer(kEmbeddedServerName, embedded);
  data::RegisterServer(kEmbeddedServerGUID, embedded);
}

}  // namespace appserver
