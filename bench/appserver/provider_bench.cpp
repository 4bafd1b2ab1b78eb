// What users wait for at the server: opening the contract list of a large company through the
// provider into a client dataset (against the same SELECT stepped with SQLite's own API), and
// saving one changed contract.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appserver/dialect.h"
#include "appserver/embedded_server.h"
#include "data/clientdataset.h"
#include "db/builder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The contract list of a company: every column of NM_CONTR, in the table's order.
std::string ContractQuery() {
  return "SELECT C.* FROM NM_CONTR C WHERE C.COD_EMPR = :PSM_COD_EMPR";
}

// Steps the query with SQLite's own API, reading every column as its stored type; through the
// column's value (one call into the statement a column, as the provider reads) when asked, which
// is shown beside the figure to tell what the provider adds from what that way of reading saves.
// (The fetches stay out of line so that a profiler tells them apart.)
template <bool kThroughValues>
[[gnu::noinline]] double RawFetch(appserver::Database& db, const std::string& sql, int64_t& rows) {
  auto start = Clock::now();
  appserver::Statement st = db.Prepare(appserver::TranslateSql(sql));
  st.BindInt64(1, 1);
  sqlite3_stmt* h = st.Handle();
  int n = sqlite3_column_count(h);
  int64_t checksum = 0;
  rows = 0;
  while (st.Step()) {
    for (int i = 0; i < n; ++i) {
      if constexpr (kThroughValues) {
        sqlite3_value* v = sqlite3_column_value(h, i);
        switch (sqlite3_value_type(v)) {
          case SQLITE_INTEGER:
            checksum += sqlite3_value_int64(v);
            break;
          case SQLITE_FLOAT:
            checksum += static_cast<int64_t>(sqlite3_value_double(v));
            break;
          case SQLITE_TEXT:
            checksum += sqlite3_value_bytes(v) + sqlite3_value_text(v)[0];
            break;
          default:
            break;
        }
      } else {
        switch (sqlite3_column_type(h, i)) {
          case SQLITE_INTEGER:
            checksum += sqlite3_column_int64(h, i);
            break;
          case SQLITE_FLOAT:
            checksum += static_cast<int64_t>(sqlite3_column_double(h, i));
            break;
          case SQLITE_TEXT:
            checksum += sqlite3_column_bytes(h, i) + sqlite3_column_text(h, i)[0];
            break;
          default:
            break;
        }
      }
    }
    ++rows;
  }
  auto end = Clock::now();
  if (checksum == 42) std::puts("");
  return Seconds(start, end);
}

[[gnu::noinline]] double ProviderFetch(appserver::EmbeddedServer& server, const std::string& sql,
                                       int64_t& rows) {
  auto start = Clock::now();
  data::TClientDataSet cds("QryNmContr");
  cds.SetRemoteServer(&server);
  cds.SetProviderName("DtsPNmContr");
  cds.SetCommandText(sql);
  cds.ParamByName("PSM_COD_EMPR").SetAsSmallInt(1);
  cds.Open();
  rows = cds.RecordCount();
  auto end = Clock::now();
  return Seconds(start, end);
}

// Keeps the values compactly: what the provider itself costs, without a dataset's bookkeeping.
struct CompactSink : data::RowSink {
  std::vector<data::FieldDef> fields;
  std::vector<int64_t> numbers;
  std::vector<double> reals;
  std::string texts;
  int64_t rows = 0;
  void Begin(const std::vector<data::FieldDef>& f) override { fields = f; }
  void Row(const data::RowReader& r) override {
    const data::RowCell* cells = r.Cells();
    const int n = static_cast<int>(fields.size());
    for (int i = 0; i < n; ++i) {
      if (cells ? cells[i].null : r.IsNull(i)) continue;
      switch (fields[static_cast<size_t>(i)].type) {
        case data::FieldType::SmallInt:
        case data::FieldType::Integer:
        case data::FieldType::LargeInt:
          numbers.push_back(cells ? cells[i].integer : r.AsInt64(i));
          break;
        case data::FieldType::Float:
          reals.push_back(cells ? cells[i].number : r.AsDouble(i));
          break;
        case data::FieldType::DateTime:
          reals.push_back(cells ? cells[i].number : r.AsDateTime(i));
          break;
        default:
          texts += cells ? cells[i].text : r.AsText(i);
      }
    }
    ++rows;
  }
};

[[gnu::noinline]] double SinkFetch(appserver::EmbeddedServer& server, const std::string& sql,
                                   int64_t& rows) {
  auto start = Clock::now();
  CompactSink sink;
  server.Fetch("DtsPNmContr", sql, {{"PSM_COD_EMPR", data::FieldType::SmallInt, 1}}, sink);
  rows = sink.rows;
  return Seconds(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  // The optional first argument is the number of contracts; flags meant for other benchmark
  // programs (scripts/bench passes the same ones to all) are not a count.
  int contracts = 100000;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') contracts = std::max(1, std::atoi(argv[i]));
  auto dir = std::filesystem::temp_directory_path() /
             ("lorvane-bench-appserver-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "bench.db";
  db::BuildOptions options;
  options.demoContracts = 0;  // company 1 then holds the generated contracts and the seed ones
  options.extraContracts = contracts;
  db::BuildDemoDatabase(file, options);

  appserver::ServerOptions so;
  so.databasePath = file.string();
  appserver::EmbeddedServer server(so);
  const std::string sql = ContractQuery();

  double raw = 1e9, rawValues = 1e9, provider = 1e9, sink = 1e9;
  int64_t rawRows = 0, rawValueRows = 0, providerRows = 0, sinkRows = 0;
  // Each fetch's best of five rounds, the rounds alternating between the fetches, so that a burst
  // of load from other programs on the machine moves neither side of the figure.
  for (int round = 0; round < 5; ++round) {
    raw = std::min(raw, RawFetch<false>(server.Db(), sql, rawRows));
    rawValues = std::min(rawValues, RawFetch<true>(server.Db(), sql, rawValueRows));
    provider = std::min(provider, ProviderFetch(server, sql, providerRows));
    sink = std::min(sink, SinkFetch(server, sql, sinkRows));
  }
  if (rawRows != providerRows || rawRows < contracts) {
    std::fprintf(stderr, "row counts differ: %lld raw, %lld provider\n",
                 static_cast<long long>(rawRows), static_cast<long long>(providerRows));
    return 1;
  }
  std::printf("figure provider_fetch_ratio %.3f\n", provider / raw);
  std::fprintf(stderr,
               "fetch of %lld contracts: %.1f ms raw, %.1f ms into a client dataset, %.1f ms "
               "through the provider into a compact sink (ratio %.3f); %.1f ms raw through the "
               "column values (dataset over it %.3f)\n",
               static_cast<long long>(rawRows), raw * 1000, provider * 1000, sink * 1000,
               sink / raw, rawValues * 1000, provider / rawValues);

  // Saving one changed contract: the change log of one modified row, applied.
  data::Delta delta;
  delta.fields = {{"cod_empr", data::FieldType::SmallInt, 0, true, true},
                  {"cod_empl", data::FieldType::Float, 0, true, true},
                  {"nro_cont", data::FieldType::FixedChar, 12, true, true},
                  {"sue_basi", data::FieldType::Float},
                  {"act_usua", data::FieldType::FixedChar, 8},
                  {"act_hora", data::FieldType::DateTime},
                  {"act_esta", data::FieldType::FixedChar, 1}};
  data::DeltaRow row;
  row.kind = data::UpdateKind::Modify;
  row.changed = {false, false, false, true, true, true, true};
  double salary = 0;
  {
    appserver::Statement st = server.Db().Prepare(
        "SELECT SUE_BASI FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 20000001 AND "
        "NRO_CONT = '1'");
    if (!st.Step()) return 1;
    salary = st.Double(0);
  }
  rtl::Variant oldUser("ADMIN"), oldState("A");
  rtl::Variant oldTime = rtl::Variant::Null();
  {
    appserver::Statement st = server.Db().Prepare(
        "SELECT ACT_HORA FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 20000001 AND "
        "NRO_CONT = '1'");
    st.Step();
    rtl::TDateTime dt;
    if (rtl::TryIsoToDateTime(st.Text(0), dt)) oldTime = rtl::Variant::FromDateTime(dt);
  }
  std::vector<double> times;
  for (int i = 0; i < 300; ++i) {
    rtl::TDateTime stamp = rtl::EncodeDate(2024, 1, 1) + i / 1440.0;
    row.oldValues = {rtl::Variant(1),
                     rtl::Variant(20000001.0),
                     rtl::Variant("1           "),
                     rtl::Variant(salary),
                     oldUser,
                     oldTime,
                     oldState};
    row.newValues = {rtl::Variant(1),
                     rtl::Variant(20000001.0),
                     rtl::Variant("1           "),
                     rtl::Variant(salary + 1000),
                     rtl::Variant("ADMIN"),
                     rtl::Variant::FromDateTime(stamp),
                     rtl::Variant("M")};
    delta.rows = {row};
    auto start = Clock::now();
    data::ApplyResult r = server.Apply("DtsPNmContr", delta, 0);
    auto end = Clock::now();
    if (!r.refused.empty()) {
      std::fprintf(stderr, "refused: %s\n", r.refused[0].message.c_str());
      return 1;
    }
    times.push_back(Seconds(start, end) * 1000);
    salary += 1000;
    oldTime = row.newValues[5];
    oldState = rtl::Variant("M");
  }
  std::sort(times.begin(), times.end());
  std::printf("figure apply_one_row_ms %.3f\n", times[times.size() / 2]);
  std::filesystem::remove_all(dir);
  return 0;
}
