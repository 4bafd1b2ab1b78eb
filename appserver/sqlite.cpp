/*
 * Wraps a SQLite connection, its prepared statements and its transactions, turning failures to
 * open, prepare, step or execute into SqliteError. A Database opens and configures the connection;
 * a Statement borrows that handle, takes parameters numbered from 1 and, while Step returns true,
 * gives columns numbered from 0. A Transaction begins on construction and ends by Commit or by the
 * rollback in its destructor. DiskReason turns the codes carried by the errors into text for
 * users.
 */
#include "appserver/sqlite.h"

#include "appserver/dialect.h"

namespace appserver {

void ThrowSqlite(sqlite3* db, int code) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw SqliteError(message, code);
}

// Only the first statement of the text is compiled, because no tail pointer is passed. A throwing
// constructor gets no destructor call, so the handle is dealt with here first.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), 0, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    ThrowSqlite(db, rc);
  }
  // SQLite accepts a text that is empty or only a comment and returns no statement, so this case
  // needs its own error.
  if (!stmt_) throw SqliteError("Sentencia SQL vacía", SQLITE_MISUSE);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The code and message are taken before the reset, since later SQLite calls may overwrite them.
  int ext = sqlite3_extended_errcode(db_);
  std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw SqliteError(message, ext ? ext : rc);
}

// sqlite3_reset alone keeps the bound values; clearing them makes every parameter NULL until it is
// bound again.
void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void Statement::BindNull(int index) { sqlite3_bind_null(stmt_, index); }
void Statement::BindInt64(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
void Statement::BindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
void Statement::BindText(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before Step.
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void Statement::BindBlob(int index, std::string_view bytes) {
  sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// A NULL column gives an empty string, so IsNull is needed to tell the two apart. The byte count
// is asked for after the text because fetching the text may convert the value.
std::string Statement::Text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!p) return {};
  return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string DiskReason(int code) {
  switch (code) {
    case SQLITE_IOERR_WRITE:
      return "el disco no dejó escribir en el archivo de la base de datos";
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
      return "el disco no confirmó lo escrito en el archivo de la base de datos";
    case SQLITE_IOERR_TRUNCATE:
      return "el disco no dejó recortar el archivo de la base de datos";
    default:
      break;
  }
  // The low byte is the primary code. SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
  // SQLITE_IOERR, so it gets the general reason; SQLITE_IOERR_WRITE, 778, was already caught
  // above.
  switch (code & 0xff) {
    case SQLITE_FULL:
      return "el disco de la base de datos está lleno";
    case SQLITE_IOERR:
      return "el disco dio un error de lectura o escritura en el archivo de la base de datos";
    default:
      return {};
  }
}

// Meant for codes to which DiskReason gives a text; for others the sentence would lack its reason.
std::string DiskFailureNotSaved(int code) {
  return "El cambio no se guardó porque " + DiskReason(code) +
         "; queda pendiente y se enviará de nuevo al guardar otra vez.";
}

Database::Database(const std::string& path, bool create, const std::string& vfs) {
  // NOMUTEX leaves out the connection's lock, so two threads must not use one Database at the same
  // time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, vfs.empty() ? nullptr : vfs.c_str());
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the message and must be closed; hence
    // the copy first.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw SqliteError("No se pudo abrir la base de datos " + path + ": " + message, rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  // The destructor does not run when the constructor throws, so the connection is closed here
  // before the error goes on.
  try {
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    RegisterDialect(db_);
    // A file that is not a database shows itself here, not on the first query.
    Exec("SELECT count(*) FROM sqlite_master");
    Statement encoding(db_, "PRAGMA encoding");
    utf8_ = encoding.Step() && encoding.Text(0) == "UTF-8";
  } catch (...) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

// sqlite3_close_v2 accepts statements that are still alive and frees the connection once the last
// is finalized.
Database::~Database() { sqlite3_close_v2(db_); }

void Database::Exec(std::string_view sql) {
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw SqliteError(message, sqlite3_extended_errcode(db_));
  }
}

bool Database::TableExists(const std::string& table) {
  Statement st(db_,
               "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
               "COLLATE NOCASE");
  st.BindText(1, table);
  return st.Step();
}

std::vector<std::string> Database::CodeColumns(const std::string& table) {
  std::vector<std::string> names;
  {
    Statement st(db_, "SELECT name FROM pragma_table_info(?1)");
    st.BindText(1, table);
    while (st.Step()) names.push_back(st.Text(0));
  }
  std::vector<std::string> codes;
  for (const std::string& name : names) {
    const char* type = nullptr;
    const char* collation = nullptr;
    // For a view this call returns an error, so a view yields no code columns.
    if (sqlite3_table_column_metadata(db_, nullptr, table.c_str(), name.c_str(), &type, &collation,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
        collation && sqlite3_stricmp(collation, kCodeCollation) == 0)
      codes.push_back(name);
  }
  return codes;
}

Transaction::Transaction(Database& db, bool immediate) : db_(db) {
  db_.Exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  // Calls SQLite directly because Exec could throw, which a destructor must not do.
  if (open_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  db_.Exec("COMMIT");
  // Reached only if COMMIT succeeded; after a failed one open_ stays true and the destructor rolls
  // back.
  open_ = false;
}

}  // namespace appserver
