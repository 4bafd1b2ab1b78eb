// What a user waits for after saving a contract: the follow-up of one salary-and-position change
// on the demo database (histories, résumé with its question answered, fixed concepts, the
// registries' and the leaders group's look-ups, the boss-history flag), against the same
// statements run straight on SQLite in the same run.
//   figure post_save_vs_direct_ratio <follow-up of the module / the same statements on SQLite>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "appserver/embedded_server.h"
#include "appserver/sqlite.h"
#include "base/data/sclientdataset.h"
#include "base/general/dtmgnlibre.h"
#include "bench/common/peer.h"
#include "db/builder.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace {

namespace fs = std::filesystem;

// An even count gives both variants of the change the same weight: 50 passes with JEF020 and 50
// with DIR010.
constexpr int kPasses = 100;

// The module's follow-up of one change, timed alone: the contract is edited and posted without
// sending it, the handler runs on the changed row, and the change is then settled unwatched.
double ModuleOnce(TDtmLorvane& dtm, bool alterno) {
  base::SClientDataSet& c = *dtm.QryNmContr;
  c.Edit();
  // Position and salary swap on each pass, so every edit after the first differs from the row the
  // previous pass left. Pass 0 writes JEF020 with 8500000, pass 1 DIR010 with 9000000, pass 2
  // JEF020 again.
  c.FieldByName("cod_carg").SetAsString(alterno ? "JEF020" : "DIR010");
  c.FieldByName("sue_basi").SetAsFloat(alterno ? 8500000 : 9000000);
  c.Post();
  // These members are set by hand before every call because main removes BeforePost, so no save
  // chain runs ahead of the handler here. The employee and contract must be those of the row main
  // opened, which are also the ones written into the direct statements.
  dtm.gBoInsercion = false;
  dtm.gBoCambioSueldo = true;
  dtm.gBoActualizaSueldoCargo = true;
  dtm.gBoHojaVida = true;
  dtm.gExCodEmpl = 52987654;
  dtm.gStNroCont = "2";
  // One answer is queued per pass, for the question the follow-up asks. The cast to a reference
  // throws std::bad_cast unless main has installed the scripted service first.
  dynamic_cast<ui::ScriptedDialogs&>(ui::GetDialogService()).QueueAnswer("OK");
  // A single round, because the handler writes rows: a second run on the same change would find
  // the results of the first and measure different work.
  const double t = bench::BestOf(1, [&] { dtm.QryNmContrAfterApplyUpdates(c); });
  // The handler is taken off while the pending change is applied; left in place, the follow-up
  // would run a second time, outside the timing, and write its rows again. The explicit nullptr is
  // needed because a moved-from object need not be empty.
  auto handler = std::move(c.AfterApplyUpdates);
  c.AfterApplyUpdates = nullptr;
  c.ApplyUpdates(0);
  c.AfterApplyUpdates = std::move(handler);
  return t;
}

void Leer(appserver::Database& db, const std::string& sql) {
  appserver::Statement st = db.Prepare(sql);
  // SQLite produces rows only as they are stepped, so the loop runs to the end to make it do the
  // whole query. The column values are not read.
  while (st.Step()) {
  }
}

std::string Concepto(const std::string& n, int concepto, const std::string& cargo,
                     const std::string& sueldo) {
  // Values are joined into the text as they come: cargo gets quotes, while n and sueldo do not and
  // so must be numbers. That suits the fixed values DirectOnce passes, not arbitrary text.
  return "INSERT INTO NM_HOCOF (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_HOCO, COD_EMPL, "
         "NRO_CONT, NUM_CONC, FEC_NOVE, VAL_CONC, CAN_CONC, SUE_BASI, OBS_ERVA, COD_CARG, "
         "TIP_NOVE, EST_NOVE) VALUES ('ADMIN', '2026-03-16', 'A', 1, " + n + ", 52987654, '2', " +
         std::to_string(concepto) + ", '2024-01-01', 100000, 100000, " + sueldo +
         ", 'ACTUALIZACION EN CONTRATOS', '" + cargo + "', 'D', 'A')";
}

// The statements of that follow-up, prepared and stepped with SQLite's own API.
double DirectOnce(appserver::Database& db, bool alterno, int pass) {
  const std::string cargo = alterno ? "JEF020" : "DIR010";
  const std::string sueldo = alterno ? "8500000" : "9000000";
  // The row numbers come from the pass, not from the MAX queries below, whose results are
  // discarded. Pass 7 writes 1007 in each numbered table; the extra concept row of an even pass
  // starts from 5000, so pass 8 writes 1008 and 5008 in NM_HOCOF without a clash.
  const std::string n = std::to_string(1000 + pass);
  const char* const lecturas[] = {
      "SELECT WES_URLU, WES_SERV, WES_PEUR, BDE_SERV, BDE_NOBD, BDE_USER, BDE_PASS, BDE_MOTO "
      "FROM GN_WEBSE WHERE COD_EMPR = 1 AND TIP_SERV = 'X'",
      "SELECT COD_CARG, CON_FIJ4, CON_FIJ5, CON_FIJ6, CON_FIJ7, CON_FIJ8, SUE_BAS2, CON_FIA4, "
      "CON_FIA5 FROM BI_ACARG WHERE COD_EMPR = 1 AND COD_CARG = 'DIR010'",
      "SELECT COD_EMPR, CON_FIJ4, CON_FIJ5, CON_FIJ6, CON_FIJ7, CON_FIJ8 FROM NM_POCOF "
      "WHERE COD_EMPR = 1",
      "SELECT * FROM NM_HOCOF WHERE COD_EMPR = 1 AND COD_EMPL = 52987654 AND NRO_CONT = '2' "
      "AND NUM_CONC = 4 AND EST_NOVE = 'A' AND date(FEC_NOVE) <= date('2024-01-01')",
      "SELECT * FROM NM_HOCOF WHERE COD_EMPR = 1 AND COD_EMPL = 52987654 AND NRO_CONT = '2' "
      "AND NUM_CONC = 5 AND EST_NOVE = 'A' AND date(FEC_NOVE) <= date('2024-01-01')",
      "SELECT COD_EMPR, RMT_HVIN, IND_ACTI FROM BI_HVINT WHERE COD_EMPR = 1 AND "
      "COD_EMPL = 52987654 AND NRO_CONT = '2' AND IND_ACTI <> 'I' ORDER BY RMT_HVIN DESC",
      "SELECT * FROM PN_NORUA WHERE 1 = 0",
      "SELECT WES_URLU FROM GN_WEBSE WHERE COD_EMPR = 1 AND TIP_SERV = 'S'",
      "SELECT WES_URLU FROM GN_WEBSE WHERE COD_EMPR = 1 AND TIP_SERV = 'P'",
      "SELECT INI_MODU, INS_MODU FROM GN_MODUL WHERE INI_MODU = 'PE'",
      "SELECT COD_GUSW FROM GN_WGRUP WHERE COD_EMPR = 1 AND TIP_GUSW = 2",
      "SELECT COD_EMPR FROM NM_CONTR WHERE COD_EMPL = 79123456 AND IND_ACTI = 'A'",
      "SELECT COD_EMPR FROM GN_WUGRU WHERE COD_EMPR = 1 AND COD_USUA = 79123456 AND COD_GUSW = 10",
      "SELECT VAL_VARI FROM GN_DIGIF WHERE COD_VARI = 'Z0000017' AND PAI_VARI IN (0, 1) "
      "ORDER BY PAI_VARI DESC, EMP_VARI DESC"};
  // Order matters for BI_HVINT: the UPDATE retires the rows still active before the INSERT adds
  // the new active one. The other way round, the UPDATE would match the new row too and leave none
  // active.
  const std::string escrituras[] = {
      "INSERT INTO NM_HICAR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_HICA, COD_EMPL, "
      "NRO_CONT, COD_CARG, FEC_MOVI, SUE_BASI) VALUES ('ADMIN', '2026-03-16', 'A', 1, " + n +
          ", 52987654, '2', '" + cargo + "', '2024-01-01', " + sueldo + ")",
      "INSERT INTO NM_HSUEL (COD_EMPR, RMT_HSUE, COD_EMPL, NRO_CONT, SUE_BASI, FEC_NOVE, OBS_ERVA, "
      "ACT_USUA, ACT_HORA, ACT_ESTA) VALUES (1, " + n + ", 52987654, '2', " + sueldo +
          ", '2024-01-01', 'ACTUALIZACION EN CONTRATOS', 'ADMIN', '2026-03-16', 'A')",
      Concepto(n, 4, cargo, sueldo),
      "UPDATE BI_HVINT SET IND_ACTI = 'I', ACT_ESTA = 'M', ACT_USUA = 'ADMIN' WHERE COD_EMPR = 1 "
      "AND COD_EMPL = 52987654 AND NRO_CONT = '2' AND IND_ACTI <> 'I'",
      "INSERT INTO BI_HVINT (COD_EMPR, RMT_HVIN, COD_EMPL, NRO_CONT, COD_CARG, SUE_BASI, IND_ACTI, "
      "OBS_ERVA, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES (1, " + n + ", 52987654, '2', '" + cargo +
          "', " + sueldo + ", 'A', 'MOVIMIENTO CONTRATOS', 'ADMIN', '2026-03-16', 'A')"};
  // What the server adds to the module's writes: the empty template of each novelty row and the
  // next number of each numbered table.
  std::vector<std::string> servidor = {
      "SELECT * FROM NM_HOCOF WHERE 1 = 0",
      "SELECT COALESCE(MAX(RMT_HICA), 0) + 1 FROM NM_HICAR WHERE COD_EMPR = 1",
      "SELECT COALESCE(MAX(RMT_HSUE), 0) + 1 FROM NM_HSUEL WHERE COD_EMPR = 1",
      "SELECT COALESCE(MAX(RMT_HOCO), 0) + 1 FROM NM_HOCOF WHERE COD_EMPR = 1",
      "SELECT COALESCE(MAX(RMT_HVIN), 0) + 1 FROM BI_HVINT WHERE COD_EMPR = 1 AND "
      "COD_EMPL = 52987654 AND NRO_CONT = '2'"};
  std::vector<std::string> todas(std::begin(escrituras), std::end(escrituras));
  // A second novelty row brings its own template read and its own numbering query, so an even pass
  // runs six writes and seven server reads where an odd one runs five and five.
  if (alterno) {
    // JEF020 also pays concept 5.
    todas.push_back(Concepto(std::to_string(5000 + pass), 5, cargo, sueldo));
    servidor.push_back("SELECT * FROM NM_HOCOF WHERE 1 = 0");
    servidor.push_back("SELECT COALESCE(MAX(RMT_HOCO), 0) + 1 FROM NM_HOCOF WHERE COD_EMPR = 1");
  }
  // All the texts are ready by now, so building strings stays out of the time; preparing the
  // statements is inside it.
  return bench::BestOf(1, [&] {
    for (const char* sql : lecturas) Leer(db, sql);
    for (const std::string& sql : servidor) Leer(db, sql);
    for (const std::string& sql : todas) db.Exec(sql);
  });
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("lorvane-postsave-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path modulo = dir / "modulo.db", directo = dir / "directo.db";
  db::BuildDemoDatabase(modulo);
  // Copied before the server opens the first file, so both sides start from the same data. With a
  // file each, neither sees the rows the other adds.
  fs::copy_file(modulo, directo);

  ui::ResetApplication();
  // Installed before any module is created, and required by the cast in ModuleOnce.
  ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>());
  rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins");
  appserver::ServerOptions options;
  options.databasePath = modulo.string();
  auto server = std::make_unique<appserver::EmbeddedServer>(options);
  base::SDCOMConnection connection;
  connection.SetProviderServer(server.get());
  auto libre = ui::CreateUnowned<base::TDtmGnLibre>("DtmGnLibre");
  DtmGnLibre = libre.get();
  TDtmLorvane* dtm = nullptr;
  try {
    dtm = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the data module cannot start: %s\n", e.what());
    return 1;
  }
  DtmLorvane = dtm;
  dtm->ConectarServidor(&connection, nullptr);
  ui::Application()->SetTag(1);
  DtmGnLibre->ReConsultar(*dtm->QryGnEmpre, {rtl::Variant(1)});
  base::SClientDataSet& c = *dtm->QryNmContr;
  // With automatic applying on, Post would send the change itself, and the follow-up could run
  // before ModuleOnce starts its clock.
  c.SetAutoApply(false);
  c.BeforePost = nullptr;  // the save chain is not part of what is measured
  // The filter names one contract, so the cursor stays on the row that every pass edits.
  c.SetCommandText(dtm->gStQuery +
                   "WHERE C.COD_EMPR = 1 AND C.COD_EMPL = 52987654 AND C.NRO_CONT = '2'");
  c.Open();

  appserver::Database db(directo.string(), false);
  double modulo_s = 0, directo_s = 0;
  try {
    // Both sides make the same change in each pass, one right after the other, so their tables
    // grow together and a slow spell of the machine tends to touch both. Times are summed, not
    // reduced to the best, because the passes differ in work.
    for (int pass = 0; pass < kPasses; ++pass) {
      modulo_s += ModuleOnce(*dtm, pass % 2 == 0);
      directo_s += DirectOnce(db, pass % 2 == 0, pass);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "follow-up failed: %s\n", e.what());
    return 1;
  }
  // Totals of 0.9 s and 0.3 s print 3.00 here, and 9.000 ms against 3.000 ms per change on the
  // next line.
  std::printf("figure post_save_vs_direct_ratio %.2f\n", modulo_s / directo_s);
  std::printf("# module %.3f ms, direct %.3f ms per change\n", modulo_s * 1000 / kPasses,
              directo_s * 1000 / kPasses);
  // The application is reset while the connection and server still exist. DtmGnLibre is cleared
  // before libre frees the object it points to, so the global never dangles.
  ui::ResetApplication();
  DtmGnLibre = nullptr;
  libre.reset();
  fs::remove_all(dir);
  return 0;
}
