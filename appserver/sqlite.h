#pragma once
// A thin owner of a SQLite connection and its statements. Errors raise rtl::EDatabaseError with
// SQLite's own message; SqliteError keeps the result code so that callers can tell a refused row
// (a broken constraint) from a failure of the database itself.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/exceptions.h"

namespace appserver {

class SqliteError : public rtl::EDatabaseError {
 public:
  SqliteError(std::string message, int code) : EDatabaseError(std::move(message)), code_(code) {}
  int Code() const { return code_; }  // the primary result code
  bool IsConstraint() const { return (code_ & 0xff) == SQLITE_CONSTRAINT; }
  // Another connection held the database longer than the busy timeout.
  bool IsBusy() const { return (code_ & 0xff) == SQLITE_BUSY || (code_ & 0xff) == SQLITE_LOCKED; }
  std::string ClassName() const override { return "EDatabaseError"; }

 private:
  int code_;
};

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  bool Step();  // true while a row is ready
  void Reset();
  sqlite3_stmt* Handle() const { return stmt_; }

  void BindNull(int index);
  void BindInt64(int index, int64_t value);
  void BindDouble(int index, double value);
  void BindText(int index, std::string_view value);
  void BindBlob(int index, std::string_view bytes);

  int ColumnCount() const { return sqlite3_column_count(stmt_); }
  bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  int64_t Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Double(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string Text(int column) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  // Opens an existing file (create = false) or creates it; WAL journal, busy timeout and
  // foreign keys are switched on, and the dialect's functions registered. vfs: the name of the
  // SQLite VFS the connection goes through (empty: the default one).
  Database(const std::string& path, bool create, const std::string& vfs = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* Handle() const { return db_; }
  void Exec(std::string_view sql);  // one or more statements, no parameters
  Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
  int64_t Changes() const { return sqlite3_changes64(db_); }
  // Whether the database's texts are UTF-8 (as it was when opened; a database's text encoding
  // is fixed once it holds anything).
  bool IsUtf8() const { return utf8_; }
  bool TableExists(const std::string& table);
  // The code columns of a table (those compared as codes: NOCASE), in the table's order.
  std::vector<std::string> CodeColumns(const std::string& table);

 private:
  sqlite3* db_ = nullptr;
  bool utf8_ = true;
};

[[noreturn]] void ThrowSqlite(sqlite3* db, int code);

// What a client hears when a change could not be stored because the database was busy.
inline constexpr const char* kBusyNotSaved =
    "La base de datos está ocupada por otro usuario: el cambio no se guardó y queda pendiente; "
    "se enviará de nuevo al guardar otra vez.";

// What a client hears when the disk failed (full, or an error writing, syncing or truncating)
// while a change was being stored: nothing was stored, and the change stays pending.
std::string DiskFailureNotSaved(int code);
// The disk's reason for a failure, in the server's words; empty when the code is not the disk's.
std::string DiskReason(int code);

// A transaction that rolls back unless committed. IMMEDIATE takes the write lock at once, so two
// writers wait for each other (busy timeout) instead of failing half way.
class Transaction {
 public:
  explicit Transaction(Database& db, bool immediate = true);
  ~Transaction();
  void Commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace appserver
