/*
 * Keeps provider entries in a map keyed by upper-cased name and moves them between tab-separated
 * files, the srv_providers table and memory. Both kinds of source end in Add, so an entry loaded
 * later replaces one loaded earlier under the same name, wherever either came from. Loading adds
 * to what is already held and clears nothing, while storing replaces the table's whole content.
 */
#include "appserver/catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "appserver/sqlite.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace appserver {
namespace {

// Also removes the carriage return that getline leaves on files with CRLF line ends. The
// placeholder is tested after trimming, so " - " gives an empty value too.
std::string Clean(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t b = s.find_first_not_of(" \t");
  s = b == std::string::npos ? "" : s.substr(b);
  return s == "-" ? "" : s;
}

std::vector<std::string> SplitKeys(const std::string& text) {
  std::vector<std::string> keys;
  std::stringstream in(text);
  std::string key;
  // Blank items are dropped: "A, ,B" gives A and B.
  while (std::getline(in, key, ','))
    if (!(key = Clean(key)).empty()) keys.push_back(key);
  return keys;
}

// Writes the form SplitKeys reads back, so a key name must not contain a comma.
std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ",") + k;
  return out;
}

}  // namespace

void ProviderCatalogue::Add(ProviderEntry entry) {
  std::string key = rtl::UpperCase(entry.name);
  entries_[key] = std::move(entry);
}

const ProviderEntry* ProviderCatalogue::Find(const std::string& name) const {
  auto it = entries_.find(rtl::UpperCase(name));
  // The pointer leads into the map itself: a later Add of the same name changes the entry it
  // points to.
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<ProviderEntry> ProviderCatalogue::Entries() const {
  std::vector<ProviderEntry> out;
  for (const auto& [k, e] : entries_) out.push_back(e);
  return out;
}

void ProviderCatalogue::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw rtl::EDatabaseError("No se pudo leer el catálogo de proveedores " + file.string());
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string trimmed = Clean(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    std::vector<std::string> parts;
    size_t start = 0;
    // Only the first four tabs separate fields, so the query, which comes fifth, may contain tabs.
    // The untrimmed line is split because trimming would remove the tabs that mark empty fields at
    // its ends.
    for (int i = 0; i < 4; ++i) {
      size_t tab = line.find('\t', start);
      if (tab == std::string::npos) break;
      parts.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    parts.push_back(line.substr(start));
    if (parts.size() < 2)
      throw rtl::EDatabaseError(file.string() + ":" + std::to_string(number) +
                                ": se esperan campos separados por tabuladores");
    // Trailing fields may be left out: a line with just a name and a table gets empty keys, number
    // column and query.
    parts.resize(5);
    ProviderEntry e;
    e.name = Clean(parts[0]);
    e.mainTable = Clean(parts[1]);
    e.keyFields = SplitKeys(Clean(parts[2]));
    e.numberColumn = Clean(parts[3]);
    e.query = Clean(parts[4]);
    Add(std::move(e));
  }
}

void ProviderCatalogue::LoadDirectory(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".tsv")
      files.push_back(entry.path());
  // Directory iteration has no defined order; sorting fixes which file wins when two define the
  // same provider.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) LoadFile(f);
}

void ProviderCatalogue::LoadFromDatabase(Database& db) {
  if (!db.TableExists("srv_providers")) return;
  Statement st =
      db.Prepare("SELECT name, main_table, key_fields, number_column, query FROM srv_providers");
  while (st.Step()) {
    ProviderEntry e;
    e.name = st.Text(0);
    e.mainTable = st.Text(1);
    e.keyFields = SplitKeys(st.Text(2));
    e.numberColumn = st.Text(3);
    e.query = st.Text(4);
    Add(std::move(e));
  }
}

void ProviderCatalogue::StoreInDatabase(Database& db) const {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS srv_providers (name TEXT PRIMARY KEY COLLATE NOCASE, "
      "main_table TEXT, key_fields TEXT, number_column TEXT, query TEXT)");
  db.Exec("DELETE FROM srv_providers");
  Statement st = db.Prepare("INSERT INTO srv_providers VALUES (?1, ?2, ?3, ?4, ?5)");
  for (const auto& [k, e] : entries_) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    st.Reset();
    st.BindText(1, e.name);
    st.BindText(2, e.mainTable);
    st.BindText(3, JoinKeys(e.keyFields));
    st.BindText(4, e.numberColumn);
    st.BindText(5, e.query);
    st.Step();
  }
}

}  // namespace appserver
