/*
 * Gives each test a server of its own on a private copy of one master database file, so what a
 * test changes does not reach the next one. SetUp names the copy after the running test and opens
 * the server on it. Results come back through a sink: Begin stores the column definitions, Row
 * uses their types to choose how to read each value, and the lookups by column name search the
 * same list, so Begin has to come before the rows.
 */
#pragma once
// A fresh fixture database per test, built by the same builder as the demo database, and a
// row sink that keeps what a fetch returned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appserver/embedded_server.h"
#include "db/builder.h"
#include "tests/support/temp_files.h"

namespace testing_support {

inline std::filesystem::path TempDir(const std::string& name) {
  // The process id in the root keeps test programs that run at the same time out of each other's
  // folders.
  const auto root =
      std::filesystem::temp_directory_path() / ("lorvane-appserver-" + std::to_string(::getpid()));
  testing_support::RemoveAtExit(root);
  auto dir = root / name;
  std::filesystem::create_directories(dir);
  return dir;
}

// The fixture is built once per test program and copied for each test.
inline std::filesystem::path FixtureCopy(const std::string& testName) {
  static const std::filesystem::path master = [] {
    auto file = TempDir("master") / "fixture.db";
    db::BuildFixtureDatabase(file);
    return file;
  }();
  auto file = TempDir(testName) / "test.db";
  // copy_file throws when the target exists, and SQLite could apply a leftover -wal file to the
  // new copy, so all three names are cleared first.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  std::filesystem::copy_file(master, file);
  return file;
}

struct CollectSink : data::RowSink {
  std::vector<data::FieldDef> fields;
  std::vector<std::vector<rtl::Variant>> rows;
  bool ended = false;

  void Begin(const std::vector<data::FieldDef>& f) override { fields = f; }
  void Row(const data::RowReader& r) override {
    std::vector<rtl::Variant> row;
    for (int i = 0; i < r.ColumnCount(); ++i) {
      if (r.IsNull(i)) {
        row.push_back(rtl::Variant::Null());
        continue;
      }
      switch (fields[static_cast<size_t>(i)].type) {
        case data::FieldType::SmallInt:
        case data::FieldType::Integer:
        case data::FieldType::LargeInt:
          row.emplace_back(r.AsInt64(i));
          break;
        case data::FieldType::Float:
          row.emplace_back(r.AsDouble(i));
          break;
        case data::FieldType::DateTime:
          row.push_back(rtl::Variant::FromDateTime(r.AsDateTime(i)));
          break;
        default:
          row.emplace_back(std::string(r.AsText(i)));
      }
    }
    rows.push_back(std::move(row));
  }
  void End() override { ended = true; }

  int Column(const std::string& name) const {
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == name) return static_cast<int>(i);
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with column
    // 0.
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  const rtl::Variant& At(size_t row, const std::string& name) const {
    return rows.at(row).at(static_cast<size_t>(Column(name)));
  }
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = FixtureCopy(::testing::UnitTest::GetInstance()->current_test_info()->name());
    server_ = Open();
  }
  std::unique_ptr<appserver::EmbeddedServer> Open() {
    appserver::ServerOptions options;
    options.databasePath = file_.string();
    return std::make_unique<appserver::EmbeddedServer>(options);
  }
  // One value of a query run straight on the database.
  rtl::Variant Scalar(const std::string& sql) {
    CollectSink sink;
    server_->Fetch("DtsPTemporal", sql, {}, sink);
    // A query without rows and a first value of NULL both come back as Null, so a test cannot tell
    // them apart here.
    if (sink.rows.empty()) return rtl::Variant::Null();
    return sink.rows[0][0];
  }

  std::filesystem::path file_;
  std::unique_ptr<appserver::EmbeddedServer> server_;
};

inline data::Param P(const std::string& name, data::FieldType type, rtl::Variant value) {
  return data::Param{name, type, std::move(value)};
}

}  // namespace testing_support
