// Memory of a contract-shaped dataset and the cost of opening it and reading a screenful of rows,
// against filling the same rows into the store alone, in the same run.
//   figure dataset_bytes_per_row <resident bytes per row of 100,000 rows of 101 stored fields>
//   figure dataset_bytes_vs_sqlite <those bytes / the bytes per row SQLite's file needs for them>
//   figure dataset_open_read30_ratio <open + read 30 rows with calculated fields / fill alone>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appserver/embedded_server.h"
#include "appserver/sqlite.h"
#include "data/clientdataset.h"
#include "data/row_store.h"
#include "rtl/strings.h"

namespace {

using namespace data;

constexpr int kRows = 100000;

// The 101 stored fields of a contract: mostly one-letter flags and short codes, some dates,
// amounts and level numbers, a few texts.
std::vector<FieldDef> ContractFields() {
  std::vector<FieldDef> f;
  auto add = [&](const std::string& n, FieldType t, int size = 0) { f.push_back({n, t, size}); };
  add("COD_EMPR", FieldType::SmallInt);
  add("COD_EMPL", FieldType::Float);
  add("NRO_CONT", FieldType::FixedChar, 12);
  for (int i = 0; i < 30; ++i) add("FLG_" + std::to_string(i), FieldType::FixedChar, 1);
  for (int i = 0; i < 8; ++i) add("COD_" + std::to_string(i), FieldType::FixedChar, 6);
  for (int i = 0; i < 4; ++i) add("RES_" + std::to_string(i), FieldType::String, 20);
  add("OBS_ERVA", FieldType::FixedChar, 120);
  add("ACT_USUA", FieldType::FixedChar, 8);
  for (int i = 0; i < 17; ++i) add("SMI_" + std::to_string(i), FieldType::SmallInt);
  for (int i = 0; i < 12; ++i) add("INT_" + std::to_string(i), FieldType::Integer);
  for (int i = 0; i < 11; ++i) add("DBL_" + std::to_string(i), FieldType::Float);
  for (int i = 0; i < 14; ++i) add("FEC_" + std::to_string(i), FieldType::DateTime);
  return f;
}

// Produces demo-like rows on the fly: the provider holds no copy of them.
class ContractReader : public RowReader {
 public:
  explicit ContractReader(const std::vector<FieldDef>& fields) : fields_(fields) {}
  void SetRow(int row) {
    row_ = row;
    nro_ = std::to_string(row % 7 + 1);
    obs_ = row % 5 == 0 ? "Contrato renovado por decisión de la gerencia" : "";
  }
  int ColumnCount() const override { return static_cast<int>(fields_.size()); }
  bool IsNull(int c) const override {
    // Some dates and texts are empty, as in the demo data.
    return (fields_[c].type == FieldType::DateTime && (c + row_) % 3 == 0) ||
           (fields_[c].type == FieldType::String && (c + row_) % 2 == 0);
  }
  int64_t AsInt64(int c) const override { return c == 0 ? 1 + row_ % 4 : (row_ * 7 + c) % 3000; }
  double AsDouble(int c) const override {
    return c == 1 ? 1000000.0 + row_ : 850000.0 + (row_ % 1000) * 1250.5 + c;
  }
  rtl::TDateTime AsDateTime(int c) const override { return 40000 + (row_ + c * 37) % 9000; }
  std::string_view AsText(int c) const override {
    const FieldDef& f = fields_[c];
    if (c == 2) return nro_;
    if (f.name == "OBS_ERVA") return obs_;
    if (f.name == "ACT_USUA") return "ADMIN";
    static const char* flags[] = {"A", "S", "N", "I", "C"};
    if (f.size == 1) return flags[(row_ + c) % 5];
    if (f.size == 6) return (row_ + c) % 2 ? "C0101" : "AD02";
    return "RES-2019-0042";
  }

 private:
  const std::vector<FieldDef>& fields_;
  int row_ = 0;
  std::string nro_, obs_;
};

class GeneratedServer : public IProviderServer {
 public:
  std::vector<FieldDef> fields = ContractFields();
  void Fetch(const std::string&, const std::string&, const ParamList&, RowSink& sink) override {
    sink.Begin(fields);
    ContractReader reader(fields);
    for (int r = 0; r < kRows; ++r) {
      reader.SetRow(r);
      sink.Row(reader);
    }
    sink.End();
  }
  ApplyResult Apply(const std::string&, const Delta&, int) override { return {}; }
};

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The reference: the same rows encoded into a store, with nothing of a dataset around it.
double FillAlone(GeneratedServer& server) {
  struct Sink : RowSink {
    RowStore store;
    std::vector<int> map;
    void Begin(const std::vector<FieldDef>& fields) override {
      std::vector<StoreColumn> cols;
      for (auto& f : fields) cols.push_back(StoreColumn{f.type, f.size});
      store.Reset(RowLayout(cols));
      map.resize(fields.size());
      for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<int>(i);
    }
    void Row(const RowReader& row) override { store.Append(store.Layout().Encode(row, map)); }
  };
  auto start = std::chrono::steady_clock::now();
  Sink sink;
  server.Fetch("DtsPNmContr", "", {}, sink);
  return Seconds(start);
}

double OpenAndRead30(GeneratedServer& server, long* bytes) {
  long before = ResidentBytes();
  auto start = std::chrono::steady_clock::now();
  TClientDataSet ds("QryNmContr");
  ds.SetRemoteServer(&server);
  ds.SetProviderName("DtsPNmContr");
  for (auto& f : server.fields) ds.AddField(f.type, f.name, f.size);
  for (int i = 0; i < 5; ++i) ds.AddCalcField(FieldType::String, "DTF_" + std::to_string(i), 60);
  ds.OnCalcFields = [](TDataSet& d) {
    for (int i = 0; i < 5; ++i) {
      d.FieldByName("DTF_" + std::to_string(i))
          .SetAsString(rtl::TrimRight(d.FieldByName("COD_" + std::to_string(i)).AsString()) +
                       " - " + d.FieldByName("NRO_CONT").AsString());
    }
  };
  ds.Open();
  size_t sum = 0;
  for (int r = 0; r < 30 && !ds.Eof(); ++r) {
    for (int f = 0; f < ds.FieldCount(); ++f) sum += ds.Fields(f).DisplayText().size();
    ds.Next();
  }
  double t = Seconds(start);
  if (bytes) *bytes = ResidentBytes() - before;
  if (sum == 0) std::puts("nothing read");
  return t;
}

const char* DeclaredType(const FieldDef& f) {
  switch (f.type) {
    case FieldType::SmallInt:
      return "SMALLINT";
    case FieldType::Integer:
      return "INTEGER";
    case FieldType::LargeInt:
      return "BIGINT";
    case FieldType::Float:
      return "FLOAT";
    case FieldType::FixedChar:
      return "CHAR";
    case FieldType::String:
      return "VARCHAR";
    case FieldType::DateTime:
      return "DATETIME";
    case FieldType::Boolean:
      return "BOOLEAN";
    case FieldType::Blob:
      return "BLOB";
    default:
      return "TEXT";
  }
}

// The bytes per row SQLite's file needs for the same rows: a table of the same columns (no key,
// no index) in a temporary database, every value bound as the server binds it (codes without their
// trailing blanks, dates as ISO texts); page count times page size after the inserts.
double SqliteBytesPerRow(const std::vector<FieldDef>& fields) {
  auto file = std::filesystem::temp_directory_path() /
              ("lorvane-bench-dataset-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  double perRow = 0;
  {
    appserver::Database db(file.string(), true);
    std::string create = "CREATE TABLE CONTRACTS (", insert = "INSERT INTO CONTRACTS VALUES (";
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldDef& f = fields[i];
      create += (i ? ", " : "") + f.name + " " + DeclaredType(f);
      if (f.size > 0) create += "(" + std::to_string(f.size) + ")";
      insert += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    db.Exec(create + ")");
    {
      appserver::Transaction tx(db);
      appserver::Statement st = db.Prepare(insert + ")");
      ContractReader reader(fields);
      for (int r = 0; r < kRows; ++r) {
        reader.SetRow(r);
        st.Reset();
        for (int c = 0; c < reader.ColumnCount(); ++c) {
          const FieldDef& f = fields[static_cast<size_t>(c)];
          rtl::Variant v = rtl::Variant::Null();
          if (!reader.IsNull(c)) {
            switch (f.type) {
              case FieldType::SmallInt:
              case FieldType::Integer:
              case FieldType::LargeInt:
                v = rtl::Variant(reader.AsInt64(c));
                break;
              case FieldType::Float:
                v = rtl::Variant(reader.AsDouble(c));
                break;
              case FieldType::DateTime:
                v = rtl::Variant::FromDateTime(reader.AsDateTime(c));
                break;
              default:
                v = rtl::Variant(std::string(reader.AsText(c)));
            }
          }
          appserver::BindValue(st, c + 1, f.type, v);
        }
        st.Step();
      }
      tx.Commit();
    }
    appserver::Statement count = db.Prepare("PRAGMA page_count");
    appserver::Statement size = db.Prepare("PRAGMA page_size");
    count.Step();
    size.Step();
    perRow = static_cast<double>(count.Int64(0)) * static_cast<double>(size.Int64(0)) / kRows;
  }
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
  return perRow;
}

}  // namespace

int main() {
  GeneratedServer server;
  long bytes = 0;
  OpenAndRead30(server, &bytes);  // first run: memory, measured on a fresh heap
  double best = 1e9, bestRef = 1e9;
  for (int i = 0; i < 5; ++i) {
    bestRef = std::min(bestRef, FillAlone(server));
    best = std::min(best, OpenAndRead30(server, nullptr));
  }
  const double sqlite = SqliteBytesPerRow(server.fields);
  std::fprintf(stderr, "%.1f bytes a row in the dataset, %.1f in SQLite's file\n",
               static_cast<double>(bytes) / kRows, sqlite);
  std::printf("figure dataset_bytes_per_row %ld\n", bytes / kRows);
  std::printf("figure dataset_bytes_vs_sqlite %.3f\n", static_cast<double>(bytes) / kRows / sqlite);
  std::printf("figure dataset_open_read30_ratio %.3f\n", best / bestRef);
  return 0;
}
