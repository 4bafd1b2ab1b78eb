// Parsing the export SELECT in its variants (normalise, tokenize, build the statement) against
// sqlparse parsing the same texts, and against SQLite preparing them (parse, resolve every name,
// plan) in its own form, as the application server's dialect unit turns them, on a freshly built
// demo database; all measured in the same run.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// sqlite3_prepare_v2 + sqlite3_finalize over the texts in their SQLite form, on a demo database
// built for the run and removed with this object.
class SqlitePrepare {
 public:
  explicit SqlitePrepare(const std::vector<std::string>& texts)
      : file_(fs::temp_directory_path() /
              ("lorvane-bench-select-" + std::to_string(getpid()) + ".db")) {
    fs::remove(file_);
    try {
      db::BuildDemoDatabase(file_, db::BuildOptions{});
    } catch (const std::exception& e) {
      std::cerr << "the demo database was not built: " << e.what() << '\n';
      ok_ = false;
      return;
    }
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ok_ = false;
      return;
    }
    appserver::RegisterDialect(db_);
    for (const auto& t : texts) sqlite_.push_back(appserver::TranslateSql(t));
    Pass();  // warm-up: the schema is read once per connection
  }
  ~SqlitePrepare() {
    sqlite3_close(db_);
    fs::remove(file_);
  }

  // False once a statement did not prepare: the times measure nothing then.
  bool Ok() const { return ok_; }

  void Pass() {
    for (const auto& t : sqlite_) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db_, t.c_str(), static_cast<int>(t.size()), &stmt, nullptr) !=
          SQLITE_OK) {
        if (ok_) std::cerr << "sqlite3_prepare_v2: " << sqlite3_errmsg(db_) << '\n';
        ok_ = false;
      }
      sqlite3_finalize(stmt);
    }
  }

 private:
  fs::path file_;
  sqlite3* db_ = nullptr;
  std::vector<std::string> sqlite_;
  bool ok_ = true;
};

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
  const auto ourPass = [&] {
    for (const auto& t : texts) sink += ParseStatement(t);
  };
  // Our parse and SQLite's prepare in alternating rounds, so that both see the same machine; the
  // best round of each counts.
  double ours = 0, prepare = 0;
  {
    SqlitePrepare sqlite(texts);
    if (sqlite.Ok()) {
      const bench::AlternatingBest best = bench::BestOfAlternating(
          ourPass, [&] { sqlite.Pass(); }, 20, 200, std::chrono::milliseconds(2500));
      ours = best.first;
      if (sqlite.Ok()) prepare = best.second;
    } else {
      ours = bench::BestOf(20, ourPass);
    }
  }
  double theirs = 0;
  if (bench::RunPythonPeer((fs::path(LORVANE_BENCH_DIR) / "sqlparse_parse_peer.py").string(), 5,
                           files, theirs)) {
    std::cout << "figure parse_export_select_vs_sqlparse " << ours / theirs << '\n';
  } else {
    std::cerr << "the sqlparse peer did not run (is python3-sqlparse installed?)\n";
  }
  std::cerr << files.size() << " export SELECT variants: ours " << ours * 1e3 << " ms, sqlparse "
            << theirs * 1e3 << " ms (" << sink << ")\n";
  if (prepare > 0) std::cout << "figure parse_export_select_vs_sqlite_prepare " << ours / prepare << '\n';
  std::cerr << "sqlite3_prepare_v2 + finalize: " << prepare * 1e3 << " ms\n";
  return 0;
}
