/*
 * Runs a single SELECT on a database file opened read-only and turns each row into one line of
 * text. Secrets are held back in two places: an authorizer makes reads of secret columns yield
 * null, and result columns with such a name print as "***". The checks on the statement come
 * before the first step, so nothing runs until it is known to stand alone and to read only.
 */
#include "sql_reader.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "appserver/dialect.h"

namespace host {
namespace {

// Columns that hold a password, a hash or a salt are never printed.
bool IsSecretColumn(std::string name) {
  // Upper-cased first so that "Pas_Usua" matches "PAS_"; the part may stand anywhere in the name.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const char* part : {"PASS", "PAS_", "CLAVE", "HASH", "SALT", "SECRET"}) {
    if (name.find(part) != std::string::npos) return true;
  }
  return false;
}

// Every read of a secret column reads null, whatever expression it stands in
// (substr(PAS_USUA, 1, 20) as well as PAS_USUA itself).
int HideSecrets(void*, int action, const char*, const char* column, const char*, const char*) {
  if (action == SQLITE_READ && column != nullptr && IsSecretColumn(column)) return SQLITE_IGNORE;
  return SQLITE_OK;
}

}  // namespace

std::vector<std::string> ReadOnlyQuery(const std::string& dbFile, const std::string& select) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(dbFile.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // SQLite can hand back a handle even when opening fails, so it is owned before rc is tested.
  // Declared before stmt, it is also closed after the statement is finalized.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  if (rc != SQLITE_OK) {
    throw std::runtime_error("cannot open " + dbFile + ": " +
                             (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(db.get(), 5000);
  // The server's functions (GETDATE, LEN, DATEADD, ...) read as they do on the server.
  appserver::RegisterDialect(db.get());
  // SQLite consults the authorizer while it prepares a statement, so it has to be set before
  // sqlite3_prepare_v2.
  sqlite3_set_authorizer(db.get(), HideSecrets, nullptr);
  sqlite3_stmt* rawStmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db.get(), select.c_str(), -1, &rawStmt, &tail) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db.get()));
  }
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(rawStmt, &sqlite3_finalize);
  // Blank text or a lone comment prepares without an error but gives a null statement.
  if (stmt == nullptr) throw std::runtime_error("empty statement");
  // "select 1; ;" passes, while "select 1; select 2" is refused at the second "s".
  if (tail != nullptr) {
    for (const char* p = tail; *p; ++p) {
      if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
        throw std::runtime_error("only one statement is allowed");
      }
    }
  }
  if (!sqlite3_stmt_readonly(stmt.get())) throw std::runtime_error("only reading is allowed");

  std::vector<std::string> rows;
  const int columns = sqlite3_column_count(stmt.get());
  while (true) {
    const int step = sqlite3_step(stmt.get());
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db.get()));
    std::string line;
    for (int c = 0; c < columns; ++c) {
      if (c) line += " | ";
      line += sqlite3_column_name(stmt.get(), c);
      line += '=';
      if (IsSecretColumn(sqlite3_column_name(stmt.get(), c))) {
        line += "***";
      } else if (sqlite3_column_type(stmt.get(), c) == SQLITE_NULL) {
        line += "null";
      } else {
        const auto* text = sqlite3_column_text(stmt.get(), c);
        line += text ? reinterpret_cast<const char*>(text) : "";
      }
    }
    rows.push_back(std::move(line));
  }
  return rows;
}

}  // namespace host
