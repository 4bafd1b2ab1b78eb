#pragma once
// The database connection of the table dictionary over a SQLite database file. SQLite names no
// keys: a table's primary key is PK_<TABLE> and its foreign keys FK_<TABLE>_<n>, numbered in the
// order the table declares them. The schema "dbo" (and a blank one) is SQLite's main schema.
// Names only ever reach SQLite as bound values.
#include <memory>
#include <string>

#include "appserver/sqlite.h"
#include "data/metadata.h"

namespace appserver {

class SqliteMetadataConnection : public data::IDatabaseConnection {
 public:
  // Opens an existing database file; raises rtl::EDatabaseError when it cannot.
  explicit SqliteMetadataConnection(const std::string& path);
  // Over a database opened elsewhere, which must outlive this connection.
  explicit SqliteMetadataConnection(Database& db);
  ~SqliteMetadataConnection() override;

  bool Connected() const override { return db_ != nullptr; }
  data::TMetaInfoRows GetMetaInfo(data::TMetaInfoKind AKind,
                                  const data::TMetaInfoRequest& ARequest) override;
  std::vector<std::vector<std::string>> Query(const std::string& ASQL) override;
  void Close();

 private:
  Database& Db();

  std::unique_ptr<Database> owned_;
  Database* db_ = nullptr;
};

}  // namespace appserver
