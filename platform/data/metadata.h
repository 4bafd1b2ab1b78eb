#pragma once
// A database connection as the table dictionary reads it: whether it is connected, the five
// metadata requests, and one plain query. The rows of a metadata request carry the columns named
// below (CATALOG_NAME, SCHEMA_NAME, TABLE_NAME, FKEY_NAME, PKEY_TABLE_NAME, INDEX_NAME,
// COLUMN_NAME), as text.
#include <map>
#include <string>
#include <vector>

namespace data {

enum class TMetaInfoKind {
  mkForeignKeys,       // CATALOG_NAME, SCHEMA_NAME, TABLE_NAME, FKEY_NAME, PKEY_TABLE_NAME
  mkForeignKeyFields,  // COLUMN_NAME, of the key named by ObjectName
  mkPrimaryKey,        // CATALOG_NAME, SCHEMA_NAME, TABLE_NAME, INDEX_NAME (no row: no key)
  mkPrimaryKeyFields,  // COLUMN_NAME, of the key named by ObjectName
  mkTableFields,       // TABLE_NAME (as the database writes it), COLUMN_NAME
};

struct TMetaInfoRequest {
  std::string CatalogName;
  std::string SchemaName;      // blank: the default schema
  std::string BaseObjectName;  // the table of a key request ("schema.table" or "table")
  std::string ObjectName;      // the table, or the key of a key-fields request
  bool TablesOnly = false;
};

// One row: result column name to value.
using TMetaInfoRow = std::map<std::string, std::string>;
using TMetaInfoRows = std::vector<TMetaInfoRow>;

class IDatabaseConnection {
 public:
  virtual ~IDatabaseConnection() = default;
  virtual bool Connected() const = 0;
  // Raises the database's error when the request fails.
  virtual TMetaInfoRows GetMetaInfo(TMetaInfoKind AKind, const TMetaInfoRequest& ARequest) = 0;
  // A statement without parameters; every row, every column as text (null as "").
  virtual std::vector<std::vector<std::string>> Query(const std::string& ASQL) = 0;
};

}  // namespace data
