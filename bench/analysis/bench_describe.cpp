// The filter describer (flag read included) on the contract query with the search conditions a
// user makes, against sqlglot doing the same work in the same run.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "DLorvane.h"
#include "UAnFiltro.h"
#include "appserver/embedded_server.h"
#include "bench/common/peer.h"
#include "db/builder.h"

namespace fs = std::filesystem;

// Prints the figure; false when the work could not be set up.
bool DescribeFilterFigure(const fs::path& corpus) {
  // The process id in the name keeps simultaneous runs from sharing a database file.
  const fs::path file =
      fs::temp_directory_path() / ("lorvane-bench-describe-" + std::to_string(getpid()) + ".db");
  db::BuildFixtureDatabase(file);
  base::SDCOMConnection connection;
  appserver::ServerOptions options;
  options.databasePath = file.string();
  connection.Attach(std::make_unique<appserver::EmbeddedServer>(options), "ADMIN", "admin");

  // The datasets are prepared once, with command text and labelled fields, so that the timed part
  // holds only the describing.
  std::vector<std::unique_ptr<data::TClientDataSet>> searches;
  std::ifstream in(corpus / "contract_conditions.txt");
  for (std::string c; std::getline(in, c);) {
    if (c.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto cds = std::make_unique<data::TClientDataSet>("QryNmContr");
    // One search per non-blank line of the file, the same file that the peer is given below.
    cds->SetCommandText(ConsultaContratos() + "WHERE " + c);
    for (const auto& f : CamposContrato())
      cds->AddField(f.tipo, f.nombre, f.tamano).SetDisplayLabel(f.titulo);
    searches.push_back(std::move(cds));
  }
  size_t sink = 0;
  auto describeAll = [&] {
    for (auto& cds : searches) {
      // A new describer for each search, so its construction is part of the measured time and no
      // member state passes from one search to the next.
      TZAnFiltro describer;
      sink += describer.AnalizarFiltro(&connection, cds.get(), 1, 1, "WHERE").size();
    }
  };
  describeAll();  // warm-up
  const double ours = bench::BestOf(5, describeAll);
  double theirs = 0;
  const bool ran = bench::RunPeer(
      bench::Python(),
      {(fs::path(LORVANE_BENCH_DIR) / "sqlglot_peer.py").string(), "describe", "3",
       (corpus / "contract_query.sql").string(), (corpus / "contract_conditions.txt").string()},
      theirs);
  // Both times cover the same set of conditions, so their ratio is the figure; 3 ms against 12 ms
  // prints 0.25.
  if (ran)
    std::cout << "figure describe_filter_vs_sqlglot " << ours / theirs << '\n';
  else
    std::cerr << "the sqlglot peer did not run (is python3-sqlglot installed?)\n";
  std::cerr << searches.size() << " descriptions: ours " << ours * 1e3 << " ms, sqlglot "
            << theirs * 1e3 << " ms (" << sink << ")\n";
  // Closed before the files are removed, since the connection has them open. The WAL journal may
  // leave -wal and -shm files beside the database; removing one that does not exist is no error.
  connection.Close();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  return ran;
}
