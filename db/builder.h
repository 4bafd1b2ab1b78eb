#pragma once
// Builds a database file from the schema (db/schema/*.sql), the seed data (db/seed/*.sql) and
// the provider catalogue (db/providers/*.tsv), each folder applied in file-name order.
#include <filesystem>
#include <vector>

namespace db {

struct BuildOptions {
  // The folder holding schema/, seed/ and providers/; empty: this source tree's db folder, or
  // the folder named by the environment variable LORVANE_DB_DIR.
  std::filesystem::path sourceDir;
  // Generated contracts of every status and contract type over the demo companies.
  int demoContracts = 300;
  // Further generated contracts of company 1 (lorvane-db demo --contracts N), for benchmarks.
  int extraContracts = 0;
  // Folders of further *.sql seed files applied after the seed folder (test fixtures).
  std::vector<std::filesystem::path> extraSeedDirs;
};

struct BuildReport {
  int schemaFiles = 0;
  int seedFiles = 0;
  int providers = 0;
  int generatedContracts = 0;
};

std::filesystem::path DefaultSourceDir();

// The mark a build leaves in a database once everything is in (SQLite's application id).
inline constexpr int kCompleteDatabaseId = 0x4C525644;

// True when the file is a database the builder finished (false for a missing, empty, foreign or
// half-built file).
bool IsCompleteDatabase(const std::filesystem::path& file);

// Replaces the file (and its journal files) with a new database, built beside it and renamed into
// place when complete; a failed or interrupted build leaves the old file as it was. Raises
// rtl::EDatabaseError naming the file that failed.
BuildReport BuildDemoDatabase(const std::filesystem::path& file, const BuildOptions& options = {});

// The small fixture of the tests: schema, seed and providers, no generated contracts; then the
// given seed folders.
BuildReport BuildFixtureDatabase(const std::filesystem::path& file,
                                 std::vector<std::filesystem::path> extraSeedDirs = {});

}  // namespace db
