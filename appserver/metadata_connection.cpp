#include "appserver/metadata_connection.h"

#include "rtl/strings.h"

namespace appserver {
namespace {

std::string SchemaOf(const data::TMetaInfoRequest& r) {
  const std::string s = rtl::Trim(r.SchemaName);
  return s.empty() || rtl::SameText(s, "dbo") ? std::string("main") : s;
}

// The table a request is about: the base object without its schema, else the object.
std::string TableOf(const data::TMetaInfoRequest& r, bool keyRequest) {
  // In a key request ObjectName may be the key's own name, so the table is looked for in
  // BaseObjectName first.
  std::string name = rtl::Trim(keyRequest ? r.BaseObjectName : r.ObjectName);
  if (name.empty()) name = rtl::Trim(r.ObjectName);
  // Cuts at the last dot, so "dbo.T" and "X.dbo.T" both give "T". The schema comes from SchemaName
  // alone, not from this prefix.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The table's name as the schema writes it; empty when there is no such table.
std::string StoredName(Database& db, const std::string& schema, const std::string& table) {
  // NOCASE lets a client spell the table in any case while the rows returned carry the schema's
  // spelling.
  Statement st = db.Prepare(
      "SELECT name FROM pragma_table_list WHERE schema = ?1 AND name = ?2 COLLATE NOCASE "
      "AND type IN ('table', 'view')");
  st.BindText(1, schema);
  st.BindText(2, table);
  return st.Step() ? st.Text(0) : std::string();
}

// The foreign keys of a table as (SQLite id, name FK_<TABLE>_<n>), in declaration order.
std::vector<std::pair<int64_t, std::string>> ForeignKeys(Database& db, const std::string& schema,
                                                         const std::string& table) {
  // SQLite numbers foreign keys from the last declared to the first, hence the descending order:
  // three keys with ids 2, 1, 0 become FK_T_1, FK_T_2, FK_T_3. DISTINCT is needed because a key
  // over several columns has one row per column.
  Statement st =
      db.Prepare("SELECT DISTINCT id FROM pragma_foreign_key_list(?1, ?2) ORDER BY id DESC");
  st.BindText(1, table);
  st.BindText(2, schema);
  std::vector<std::pair<int64_t, std::string>> keys;
  const std::string upper = rtl::UpperCase(table);
  while (st.Step())
    keys.emplace_back(st.Int64(0), "FK_" + upper + "_" + std::to_string(keys.size() + 1));
  return keys;
}

}  // namespace

// owned_ is declared before db_ and so is initialised first; db_ can then point into it.
SqliteMetadataConnection::SqliteMetadataConnection(const std::string& path)
    : owned_(std::make_unique<Database>(path, false)), db_(owned_.get()) {}

SqliteMetadataConnection::SqliteMetadataConnection(Database& db) : db_(&db) {}

SqliteMetadataConnection::~SqliteMetadataConnection() = default;

// For a database opened elsewhere owned_ is empty, so this only drops the pointer and leaves that
// database open. Calling it twice does no harm.
void SqliteMetadataConnection::Close() {
  db_ = nullptr;
  owned_.reset();
}

Database& SqliteMetadataConnection::Db() {
  if (!db_) throw rtl::EDatabaseError("La conexión con la base de datos está cerrada");
  return *db_;
}

data::TMetaInfoRows SqliteMetadataConnection::GetMetaInfo(data::TMetaInfoKind AKind,
                                                          const data::TMetaInfoRequest& ARequest) {
  Database& db = Db();
  const std::string schema = SchemaOf(ARequest);
  data::TMetaInfoRows rows;
  switch (AKind) {
    case data::TMetaInfoKind::mkForeignKeys: {
      const std::string table = TableOf(ARequest, true);
      const std::string stored = StoredName(db, schema, table);
      if (stored.empty()) break;
      Statement refs =
          db.Prepare("SELECT \"table\" FROM pragma_foreign_key_list(?1, ?2) WHERE id = ?3 LIMIT 1");
      for (const auto& [id, name] : ForeignKeys(db, schema, stored)) {
        // The statement is prepared once and run again for each key, so it has to be reset before
        // new values are bound.
        refs.Reset();
        refs.BindText(1, stored);
        refs.BindText(2, schema);
        refs.BindInt64(3, id);
        const std::string referenced = refs.Step() ? refs.Text(0) : std::string();
        rows.push_back({{"CATALOG_NAME", ""},
                        {"SCHEMA_NAME", schema},
                        {"TABLE_NAME", stored},
                        {"FKEY_NAME", name},
                        {"PKEY_TABLE_NAME", referenced}});
      }
      break;
    }
    case data::TMetaInfoKind::mkForeignKeyFields: {
      const std::string table = TableOf(ARequest, true);
      const std::string key = rtl::Trim(ARequest.ObjectName);
      // Goes through the generated names to get from a key's name back to its SQLite id. An
      // unknown key name matches nothing and gives no rows.
      for (const auto& [id, name] : ForeignKeys(db, schema, table)) {
        if (!rtl::SameText(name, key)) continue;
        // seq is the column's position within the key, so the columns of a composite key come in
        // their declared order.
        Statement st = db.Prepare(
            "SELECT \"from\" FROM pragma_foreign_key_list(?1, ?2) WHERE id = ?3 ORDER BY seq");
        st.BindText(1, table);
        st.BindText(2, schema);
        st.BindInt64(3, id);
        while (st.Step()) rows.push_back({{"COLUMN_NAME", st.Text(0)}});
      }
      break;
    }
    case data::TMetaInfoKind::mkPrimaryKey: {
      const std::string table = TableOf(ARequest, true);
      // pk is 0 for columns outside the primary key. A table without a declared key therefore
      // counts 0 and gets no row, instead of a PK_ name with no columns behind it.
      Statement st = db.Prepare("SELECT count(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0");
      st.BindText(1, table);
      st.BindText(2, schema);
      if (st.Step() && st.Int64(0) > 0) {
        const std::string stored = StoredName(db, schema, table);
        rows.push_back({{"CATALOG_NAME", ""},
                        {"SCHEMA_NAME", schema},
                        {"TABLE_NAME", stored},
                        {"INDEX_NAME", "PK_" + rtl::UpperCase(stored)}});
      }
      break;
    }
    case data::TMetaInfoKind::mkPrimaryKeyFields: {
      const std::string table = TableOf(ARequest, true);
      if (!rtl::SameText(rtl::Trim(ARequest.ObjectName), "PK_" + rtl::UpperCase(table))) break;
      // pk counts from 1 in key order, which may differ from column order: PRIMARY KEY (b, a)
      // gives b, then a.
      Statement st =
          db.Prepare("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk");
      st.BindText(1, table);
      st.BindText(2, schema);
      while (st.Step()) rows.push_back({{"COLUMN_NAME", st.Text(0)}});
      break;
    }
    case data::TMetaInfoKind::mkTableFields: {
      const std::string table = TableOf(ARequest, false);
      const std::string stored = StoredName(db, schema, table);
      if (stored.empty()) break;
      Statement st = db.Prepare("SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid");
      st.BindText(1, stored);
      st.BindText(2, schema);
      while (st.Step()) rows.push_back({{"TABLE_NAME", stored}, {"COLUMN_NAME", st.Text(0)}});
      break;
    }
  }
  return rows;
}

// Loads the whole result into memory. A NULL comes back as "", so callers cannot tell it from an
// empty text.
std::vector<std::vector<std::string>> SqliteMetadataConnection::Query(const std::string& ASQL) {
  Statement st = Db().Prepare(ASQL);
  std::vector<std::vector<std::string>> rows;
  while (st.Step()) {
    std::vector<std::string> row;
    for (int i = 0; i < st.ColumnCount(); ++i) row.push_back(st.IsNull(i) ? "" : st.Text(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace appserver
