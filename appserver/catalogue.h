#pragma once
// The provider catalogue: one entry a provider name, with its own query (used when the dataset
// sends no command text), its main table, key fields and number column. Entries come from files
// (db/providers/*.tsv, see db/README.md) and are kept in the database's srv_providers table, so
// a database file carries its catalogue.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace appserver {

class Database;

struct ProviderEntry {
  std::string name;
  std::string query;      // empty: the dataset must send its own text
  std::string mainTable;  // empty: read-only provider
  std::vector<std::string> keyFields;
  std::string numberColumn;  // rows sent with 0 there are numbered by the server
};

class ProviderCatalogue {
 public:
  void Add(ProviderEntry entry);  // a later entry of the same name replaces the earlier one
  const ProviderEntry* Find(const std::string& name) const;  // ignores letter case
  size_t Size() const { return entries_.size(); }
  std::vector<ProviderEntry> Entries() const;

  // One file: lines "name<TAB>main table<TAB>keys<TAB>number column<TAB>query"; "-" or nothing
  // for an empty value; blank lines and lines starting with "#" are skipped.
  void LoadFile(const std::filesystem::path& file);
  void LoadDirectory(const std::filesystem::path& dir);  // *.tsv in file-name order
  void LoadFromDatabase(Database& db);                   // nothing when the table is missing
  void StoreInDatabase(Database& db) const;              // replaces the stored entries

 private:
  std::map<std::string, ProviderEntry> entries_;  // by upper-case name
};

}  // namespace appserver
