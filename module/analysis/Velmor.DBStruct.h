#pragma once
// The table dictionary: per table, its columns, its primary key, its foreign keys and its
// consecutive-number column (a column whose name begins with RMT_). A table is loaded the first
// time its name is added, through the database connection's metadata or the application
// server's remote function "CamposTabla"; entries can also be made by hand.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtl/variant.h"

namespace data {
class IDatabaseConnection;
}
namespace base {
class SDCOMConnection;
}

enum TZDiccFetchOnAddOption { kdFaoFields, kdFaoKeyFields };
using TZDiccFetchOnAddOptions = std::set<TZDiccFetchOnAddOption>;

// A column name: Key trimmed and upper-cased, Value as passed.
class TZDiccTablePairStr {
 public:
  explicit TZDiccTablePairStr(const std::string& Text);
  void SetPair(const std::string& Text);
  std::string Key;
  std::string Value;
};

// Column names looked up without regard to case and surrounding blanks.
class TZDiccTablePairStrList {
 public:
  int IndexOf(const std::string& FieldName) const;
  bool Contains(const std::string& FieldName) const { return IndexOf(FieldName) >= 0; }
  // The new pair's position; -1 (nothing added) when the name is there already.
  int Add(const std::string& FieldName);
  std::string Value(const std::string& FieldName) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const TZDiccTablePairStr& operator[](int Index) const { return *FItems.at(Index); }

 private:
  std::vector<std::unique_ptr<TZDiccTablePairStr>> FItems;
  std::unordered_map<std::string, int> FIndex;  // Key to the first pair's position
};

// A key of a table.
class TZDiccTableConstraintItem {
 public:
  TZDiccTableConstraintItem();
  // The columns' values, trimmed, joined by FieldsSeparator.
  std::string AsString() const;

  std::string ConstraintName;
  std::unique_ptr<TZDiccTablePairStrList> Fields;
  std::string ReferenceTable;  // a foreign key's referenced table
  char FieldsSeparator = ';';
};

// The foreign keys of a table, by name trimmed and upper-cased.
class TZDiccTableConstraintList {
 public:
  TZDiccTableConstraintItem* Add(const std::string& ConstraintName);
  TZDiccTableConstraintItem* Add(const std::string& ConstraintName, const std::string& FieldName);
  bool ContainsKeyWithField(const std::string& FieldName) const;
  const std::map<std::string, std::unique_ptr<TZDiccTableConstraintItem>>& Items() const {
    return FItems;
  }
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::map<std::string, std::unique_ptr<TZDiccTableConstraintItem>> FItems;
};

class TZDiccTableItem {
 public:
  TZDiccTableItem();

  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value) { FTableName = Value; }
  const std::string& TableNameDB() const { return FTableNameDB; }
  void SetTableNameDB(const std::string& Value) { FTableNameDB = Value; }
  TZDiccTablePairStrList& TableFieldNames() const { return *FTableFieldNames; }
  TZDiccTableConstraintItem& TablePK() const { return *FTablePK; }
  TZDiccTableConstraintList& TableFKList() const { return *FTableFKList; }
  const std::string& TableFieldRMT() const { return FTableFieldRMT; }
  void SetTableFieldRMT(const std::string& Value) { FTableFieldRMT = Value; }
  // At least one column.
  bool isValid() const { return FTableFieldNames->Count() > 0; }
  bool ContainsFieldName(const std::string& FieldName) const;

 private:
  std::string FTableName;
  std::string FTableNameDB;
  std::unique_ptr<TZDiccTablePairStrList> FTableFieldNames;
  std::unique_ptr<TZDiccTableConstraintItem> FTablePK;
  std::unique_ptr<TZDiccTableConstraintList> FTableFKList;
  std::string FTableFieldRMT;
};

class TZDiccTables {
 public:
  explicit TZDiccTables(void* AOwner = nullptr);
  ~TZDiccTables();
  TZDiccTables(const TZDiccTables&) = delete;
  TZDiccTables& operator=(const TZDiccTables&) = delete;

  // Loads the table once (see the loader in the .cpp); a blank name does nothing.
  void Add(const std::string& TableName);
  // A hand-made entry: AddOrSetValue with both names trimmed and upper-cased.
  void Add(const std::string& TableName, const std::string& FieldName);
  void AddOrSetValue(const std::string& TableName, const std::string& FieldName);
  bool ContainsKey(const std::string& TableName) const;
  bool ContainsKeyValue(const std::string& TableName, const std::string& FieldName) const;
  // FieldName as passed, qualified by the table's name in the database when CompleteField is
  // set; empty unless the table has the column.
  std::string getTableFieldName(const std::string& TableName, const std::string& FieldName,
                                bool CompleteField) const;
  // The entry of a table (trimmed, upper-cased), or none.
  TZDiccTableItem* Item(const std::string& TableName) const;
  int Count() const { return static_cast<int>(FItems.size()); }

  // One call of the application server's generic remote method: In = [FunctionName, DataIn...],
  // Out = [error text, data...]. Never raises: a failure gives 1 and the error text.
  static int32_t ExecRemoteFunctionTS(base::SDCOMConnection* DCOMConn,
                                      const std::string& FunctionName, rtl::Variant& DataIn,
                                      rtl::Variant& DataOut, std::string& Error);

  void* Owner() const { return FOwner; }
  data::IDatabaseConnection* Connection() const { return FConnection; }
  void SetConnection(data::IDatabaseConnection* Value) { FConnection = Value; }
  // Read from GN_PSEGU once through the connection, and cached unless blank.
  std::string SchemaName();
  void SetSchemaName(const std::string& Value) { FSchemaName = Value; }
  const TZDiccFetchOnAddOptions& FetchOnAddOptions() const { return FFetchOnAddOptions; }
  void SetFetchOnAddOptions(const TZDiccFetchOnAddOptions& Value) { FFetchOnAddOptions = Value; }
  base::SDCOMConnection* DCOMConnection() const { return FDCOMConnection; }
  void SetDCOMConnection(base::SDCOMConnection* Value) { FDCOMConnection = Value; }

 private:
  void LoadFromServer(TZDiccTableItem& AItem);
  void LoadFromConnection(TZDiccTableItem& AItem);

  std::map<std::string, std::unique_ptr<TZDiccTableItem>> FItems;
  void* FOwner = nullptr;
  data::IDatabaseConnection* FConnection = nullptr;
  std::string FSchemaName;
  TZDiccFetchOnAddOptions FFetchOnAddOptions{kdFaoFields};
  base::SDCOMConnection* FDCOMConnection = nullptr;
};
