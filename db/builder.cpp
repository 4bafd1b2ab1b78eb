/*
 * Builds a SQLite database from folders of SQL and catalogue files, and tells a finished one from
 * any other. The content goes in under one transaction, into a file named after the target plus
 * the process id, and the last write before the commit is the mark that IsCompleteDatabase looks
 * for. Only then is the file renamed over the target, so the order of trimming, marking,
 * committing, checkpointing, closing and renaming matters.
 */
#include "db/builder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "appserver/catalogue.h"
#include "appserver/dialect.h"
#include "appserver/embedded_server.h"
#include "appserver/sqlite.h"
#include "db/generator.h"
#include "rtl/exceptions.h"

namespace db {
namespace {

// A missing folder gives an empty list, so the caller need not test for it. The sort is needed
// because directory_iterator promises no order; names compare as text, so 10.sql runs before
// 2.sql.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& dir, const char* ext) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs a file of SQL; a schema file first has its text columns declared as codes.
void RunFile(appserver::Database& database, const std::filesystem::path& file, bool schema) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw rtl::EDatabaseError("No se pudo leer " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    database.Exec(schema ? appserver::DeclareCodeColumns(text.str()) : text.str());
  } catch (const rtl::Exception& e) {
    throw rtl::EDatabaseError(file.string() + ": " + e.Message());
  }
}

// Codes are stored without trailing blanks, so that the code columns' built-in comparison
// (letter case ignored) ignores them too: every code column of every table, whatever file made
// it, in one pass per table.
void TrimStoredCodes(appserver::Database& database) {
  std::vector<std::string> tables;
  {
    appserver::Statement st = database.Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (st.Step()) tables.push_back(st.Text(0));
  }
  for (const std::string& table : tables) {
    std::vector<std::string> codes = database.CodeColumns(table);
    if (codes.empty()) continue;
    std::string set, where;
    for (const std::string& c : codes) {
      // For codes COD_X and COD_Y the condition becomes "COD_X" LIKE '% ' OR "COD_Y" LIKE '% '. A
      // row with one padded code has all its codes rewritten; those without trailing blanks keep
      // their value.
      set += (set.empty() ? "\"" : ", \"") + c + "\" = RTRIM(\"" + c + "\", ' ')";
      where += (where.empty() ? "\"" : " OR \"") + c + "\" LIKE '% '";
    }
    database.Exec("UPDATE \"" + table + "\" SET " + set + " WHERE " + where);
  }
}

void RemoveDatabase(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    std::filesystem::remove(file.string() + suffix);
}

}  // namespace

std::filesystem::path DefaultSourceDir() {
  if (const char* env = std::getenv("LORVANE_DB_DIR"); env && *env) return env;
  return LORVANE_DB_DIR;
}

bool IsCompleteDatabase(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  bool complete = false;
  // Read-only, so asking about a missing file does not create it. SQLite reports 0 for a database
  // that was never given an application id, which fails the comparison.
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      complete = sqlite3_column_int(st, 0) == kCompleteDatabaseId;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return complete;
}

BuildReport BuildDemoDatabase(const std::filesystem::path& file, const BuildOptions& options) {
  std::filesystem::path source = options.sourceDir.empty() ? DefaultSourceDir() : options.sourceDir;
  if (!std::filesystem::is_directory(source / "schema"))
    throw rtl::EDatabaseError("No se encontró el esquema en " + (source / "schema").string());
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  // The database is built in a file of its own beside the target and renamed into place when
  // complete: a build that is stopped half way (an error, a signal) never leaves a file under the
  // target's name that looks like a database.
  const std::string prefix = file.filename().string() + ".building-";
  // The process id keeps apart builds that run at once in different processes: demo.db gives
  // demo.db.building-4711. Within one process, builds of the same target must not overlap.
  const std::filesystem::path building =
      file.string() + ".building-" + std::to_string(static_cast<long>(::getpid()));
  RemoveDatabase(building);
  // What a killed build left: files of builds whose process is gone.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(
           file.has_parent_path() ? file.parent_path() : std::filesystem::path("."), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // atol stops at the first non-digit, so demo.db.building-4711-wal also gives 4711 and journals
    // are swept too. Signal 0 only asks whether the process exists; EPERM means it does, under
    // another user, so only ESRCH allows removal. Without digits the result is 0, which kill would
    // take as the caller's process group.
    const long pid = std::atol(name.c_str() + prefix.size());
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      std::filesystem::remove(e.path(), ec);
  }
  // Declared before the block that opens the database, so on an exception the connection is gone
  // before its files are removed.
  struct Cleanup {
    const std::filesystem::path& path;
    bool keep = false;
    ~Cleanup() {
      if (!keep) RemoveDatabase(path);
    }
  } cleanup{building};

  BuildReport report;
  {
    appserver::Database database(building.string(), true);
    appserver::Transaction tx(database);
    for (const auto& f : FilesOf(source / "schema", ".sql")) {
      RunFile(database, f, true);
      ++report.schemaFiles;
    }
    appserver::CreateServerTables(database);
    std::vector<std::filesystem::path> seeds = FilesOf(source / "seed", ".sql");
    // Extra folders keep the caller's order and follow the whole seed folder, so their rows can
    // build on the seed's. A missing one raises, unlike a missing seed folder.
    for (const auto& dir : options.extraSeedDirs) {
      if (!std::filesystem::is_directory(dir))
        throw rtl::EDatabaseError("No existe la carpeta de datos " + dir.string());
      for (const auto& f : FilesOf(dir, ".sql")) seeds.push_back(f);
    }
    for (const auto& f : seeds) {
      RunFile(database, f, false);
      ++report.seedFiles;
    }
    appserver::ProviderCatalogue catalogue;
    if (std::filesystem::is_directory(source / "providers"))
      catalogue.LoadDirectory(source / "providers");
    catalogue.StoreInDatabase(database);
    report.providers = static_cast<int>(catalogue.Size());

    if (options.demoContracts > 0) {
      // Most contracts in company 1, a share in each other company.
      const int companies[] = {1, 2, 4, 5, 6, 332, 402, 107};
      int rest = options.demoContracts;
      // With 300 contracts, company 1 gets 120 and the next six get 180 / 7 = 25 each; the last
      // takes the remaining 30, which absorbs the rounding. Employee ranges start 1000000 apart.
      int firstShare = options.demoContracts * 2 / 5;
      int other = (options.demoContracts - firstShare) / 7;
      int64_t employee = 10000000;
      for (int i = 0; i < 8; ++i) {
        int n = i == 0 ? firstShare : (i == 7 ? rest : other);
        report.generatedContracts += GenerateContracts(database, companies[i], n, employee,
                                                       1000u + static_cast<uint32_t>(i));
        employee += 1000000;
        rest -= n;
      }
    }
    if (options.extraContracts > 0)
      report.generatedContracts +=
          GenerateContracts(database, 1, options.extraContracts, 20000000, 77u);
    TrimStoredCodes(database);
    database.Exec("PRAGMA application_id = " + std::to_string(kCompleteDatabaseId));
    tx.Commit();
    // Moves what is still in the write-ahead log into the main file, the only one that is renamed.
    // It has to follow the commit, as SQLite cannot checkpoint inside a write transaction.
    database.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  // The old file's journals must not be applied to the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    std::filesystem::remove(file.string() + suffix);
  std::filesystem::rename(building, file);
  // Set only after the rename has succeeded; if that throws, the guard still removes the built
  // file.
  cleanup.keep = true;
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    std::filesystem::remove(building.string() + suffix);
  return report;
}

BuildReport BuildFixtureDatabase(const std::filesystem::path& file,
                                 std::vector<std::filesystem::path> extraSeedDirs) {
  BuildOptions options;
  options.demoContracts = 0;
  options.extraSeedDirs = std::move(extraSeedDirs);
  return BuildDemoDatabase(file, options);
}

}  // namespace db
