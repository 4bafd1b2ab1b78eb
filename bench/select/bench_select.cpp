// Parsing the export SELECT in its variants (normalise, tokenize, build the statement) against
// sqlparse parsing the same texts, and against SQLite preparing them (parse, resolve every name,
// plan) in its own form, as the application server's dialect unit turns them, on a freshly built
// demo database; all measured in the same run.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "appserver/dialect.h"
#include "bench/common/peer.h"
#include "db/builder.h"
#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSelectStm.h"
#include "tests/module/sqlparser/corpus_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ExportSelectFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".sql" && name.rfind("export_select_", 0) == 0)
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// One text through the parser component: the statement is built token by token.
size_t ParseStatement(const std::string& text) {
  TvqAdvancedSQLParser p;
  p.SetText(text);
  while (p.TokenType() != stEnd) p.NextToken();
  auto* stm = dynamic_cast<TvqSelectSQLStatement*>(p.CurrentStatement());
  if (!stm || stm->StatusCode() != 0 || stm->StatementState() != sssStatementComplete) {
    std::cerr << "the export SELECT did not parse\n";
    std::exit(1);
  }
  return static_cast<size_t>(stm->StatementFields()->Count() + stm->AllTables()->Count());
}

// Seconds of the best pass of sqlite3_prepare_v2 + sqlite3_finalize over the texts in their
// SQLite form, on a demo database built for the run; 0 when it cannot be measured.
double SqlitePrepare(const std::vector<std::string>& texts) {
  const fs::path file =
      fs::temp_directory_path() / ("lorvane-bench-select-" + std::to_string(getpid()) + ".db");
  fs::remove(file);
  try {
    db::BuildDemoDatabase(file, db::BuildOptions{});
  } catch (const std::exception& e) {
    std::cerr << "the demo database was not built: " << e.what() << '\n';
    return 0;
  }
  sqlite3* db = nullptr;
  double best = 0;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    appserver::RegisterDialect(db);
    std::vector<std::string> sqlite;
    for (const auto& t : texts) sqlite.push_back(appserver::TranslateSql(t));
    bool ok = true;
    auto pass = [&] {
      for (const auto& t : sqlite) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, t.c_str(), static_cast<int>(t.size()), &stmt, nullptr) !=
            SQLITE_OK) {
          if (ok) std::cerr << "sqlite3_prepare_v2: " << sqlite3_errmsg(db) << '\n';
          ok = false;
        }
        sqlite3_finalize(stmt);
      }
    };
    pass();  // warm-up: the schema is read once per connection
    best = bench::BestOf(50, pass);
    if (!ok) best = 0;
  }
  sqlite3_close(db);
  fs::remove(file);
  return best;
}

}  // namespace

int main() {
  const fs::path corpusDir = fs::path(LORVANE_SOURCE_DIR) / "tests/module/sqlparser/corpus";
  const std::vector<fs::path> files = ExportSelectFiles(corpusDir);
  if (files.empty()) {
    std::cerr << "no export SELECT in " << corpusDir << '\n';
    return 1;
  }
  std::vector<std::string> texts;
  for (const auto& f : files) texts.push_back(corpus::Read(f).statement);

  size_t sink = 0;
  for (const auto& t : texts) sink += ParseStatement(t);  // warm-up
  const double ours = bench::BestOf(20, [&] {
    for (const auto& t : texts) sink += ParseStatement(t);
  });
  double theirs = 0;
  if (bench::RunPythonPeer((fs::path(LORVANE_BENCH_DIR) / "sqlparse_parse_peer.py").string(), 5,
                           files, theirs)) {
    std::cout << "figure parse_export_select_vs_sqlparse " << ours / theirs << '\n';
  } else {
    std::cerr << "the sqlparse peer did not run (is python3-sqlparse installed?)\n";
  }
  std::cerr << files.size() << " export SELECT variants: ours " << ours * 1e3 << " ms, sqlparse "
            << theirs * 1e3 << " ms (" << sink << ")\n";
  const double prepare = SqlitePrepare(texts);
  if (prepare > 0) std::cout << "figure parse_export_select_vs_sqlite_prepare " << ours / prepare << '\n';
  std::cerr << "sqlite3_prepare_v2 + finalize: " << prepare * 1e3 << " ms\n";
  return 0;
}
