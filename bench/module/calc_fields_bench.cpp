// What a user waits for when walking a search result: the description fields of every row.
// A walk over a search of 300 contracts reads every row's descriptions; the provider requests it
// makes are recorded and then replayed straight to the server into plain row copies. Prints
// "figure calc_fields_walk_overhead <walk / replay>".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "appserver/embedded_server.h"
#include "bench/common/recorder.h"
#include "base/tree/dtmgnarbol.h"
#include "db/builder.h"
#include "rtl/library.h"
#include "servicios.h"
#include "ui/forms.h"

namespace {

using Clock = std::chrono::steady_clock;

// Copies every value of every row, as a client that keeps what it fetched would.
struct CopySink : data::RowSink {
  std::vector<data::FieldDef> fields;
  std::vector<rtl::Variant> values;
  // Row chooses its accessor from the types kept here, so Begin has to come before the first Row.
  void Begin(const std::vector<data::FieldDef>& f) override { fields = f; }
  void Row(const data::RowReader& r) override {
    for (int i = 0; i < r.ColumnCount(); ++i) {
      if (r.IsNull(i)) {
        // A null still takes an entry, an empty Variant, so values holds exactly ColumnCount()
        // entries per row and column i of row k sits at k * ColumnCount() + i.
        values.emplace_back();
        continue;
      }
      // Dates share the double branch with floats; a type not listed is copied as text into a
      // string of its own.
      switch (fields[static_cast<size_t>(i)].type) {
        case data::FieldType::SmallInt:
        case data::FieldType::Integer:
        case data::FieldType::LargeInt:
          values.emplace_back(static_cast<int>(r.AsInt64(i)));
          break;
        case data::FieldType::Float:
        case data::FieldType::DateTime:
          values.emplace_back(r.AsDouble(i));
          break;
        default:
          values.emplace_back(std::string(r.AsText(i)));
      }
    }
  }
};

double Seconds(Clock::time_point a) {
  return std::chrono::duration<double>(Clock::now() - a).count();
}

}  // namespace

int main() {
  // The process id in the name keeps two runs at the same time out of each other's database.
  auto dir = std::filesystem::temp_directory_path() /
             ("lorvane-bench-calc-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "bench.db";
  db::BuildOptions options;
  options.demoContracts = 0;
  options.extraContracts = 300;
  db::BuildDemoDatabase(file, options);
  appserver::ServerOptions so;
  so.databasePath = file.string();
  appserver::EmbeddedServer server(so);
  bench::Recorder recorder(server);
  base::SDCOMConnection connection;
  // The module reaches the server through the recorder, so the requests of a walk can be captured,
  // while the replay below calls server directly and skips that layer.
  connection.SetProviderServer(&recorder);

  rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins");
  ui::Application()->SetTag(1);
  auto arbol = ui::CreateUnowned<base::TDtmGnArbol>("DtmGnArbol");
  DtmGnArbol = arbol.get();
  TDtmLorvane* dtm = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
  DtmLorvane = dtm;
  dtm->ConectarServidor(&connection, nullptr);
  base::SClientDataSet& contratos = *dtm->QryNmContr;
  contratos.SetCommandText(dtm->gStQuery + "WHERE C.COD_EMPR = 1");
  contratos.Open();
  const int rows = contratos.RecordCount();

  auto walk = [&] {
    size_t sink = 0;
    for (contratos.First(); !contratos.Eof(); contratos.Next())
      sink += contratos.FieldByName("DtfNmbCarg").AsString().size() +
              contratos.FieldByName("DtfNmbFrep").AsString().size();
    return sink;
  };
  walk();  // warm-up

  double walked = 1e30, replayed = 1e30;
  for (int round = 0; round < 11; ++round) {
    // Without this clear the replay of round 3 would also repeat the requests of rounds 1 and 2,
    // and the ratio would come out too low.
    recorder.requests.clear();
    recorder.recording = true;
    auto t0 = Clock::now();
    walk();
    // The two minima are kept separately, so the best walk and the best replay may come from
    // different rounds.
    walked = std::min(walked, Seconds(t0));
    recorder.recording = false;
    t0 = Clock::now();
    for (const auto& r : recorder.requests) {
      // A new sink for each request keeps the copied rows apart; building and freeing it counts in
      // the replay time.
      CopySink copy;
      server.Fetch(r.provider, r.commandText, r.params, copy);
    }
    replayed = std::min(replayed, Seconds(t0));
  }
  // The detail covers the last round only, since requests is cleared at the start of each one.
  if (std::getenv("LORVANE_BENCH_DETAIL")) {
    std::map<std::string, int> porProveedor;
    for (const auto& r : recorder.requests) ++porProveedor[r.provider];
    for (const auto& [p, n] : porProveedor) std::printf("%s %d\n", p.c_str(), n);
  }
  std::printf("rows %d, requests %zu, walk %.4f s, replay %.4f s\n", rows,
              recorder.requests.size(), walked, replayed);
  // A walk of 0.030 s over a replay of 0.020 s prints 1.500: half as much again as the bare
  // requests cost.
  std::printf("figure calc_fields_walk_overhead %.3f\n", walked / replayed);
  // The application is reset while the connection, recorder and server, all locals of main, still
  // exist. The global pointer is cleared before arbol destroys its object on return.
  ui::ResetApplication();
  DtmGnArbol = nullptr;
  std::filesystem::remove_all(dir);
  return 0;
}
