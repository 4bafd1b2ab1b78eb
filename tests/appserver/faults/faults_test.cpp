// Saving while the disk fails: a fault at every write, sync and truncate in turn, on a fresh copy of
// the demo database each time. After each failed save the database is intact, holds all of the
// change or none of it, the client keeps its change log, the error is the server's own, and the
// same save succeeds once the disk is sound again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../server_fixture.h"
#include "appserver/users.h"
#include "data/clientdataset.h"
#include "rtl/strings.h"
#include "support/fault_vfs.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultVfs;

struct Fault {
  const char* name;
  unsigned ops;
  int code;
  bool persistent;
};

// Every kind of disk fault: a write, a sync or a truncate that fails once with an I/O error or a
// full disk, and a disk that fills up and stays full.
const Fault kFaults[] = {
    {"write ioerr", FaultVfs::kWrite, SQLITE_IOERR, false},
    {"write full", FaultVfs::kWrite, SQLITE_FULL, false},
    {"write full, stays full", FaultVfs::kWrite, SQLITE_FULL, true},
    {"sync ioerr", FaultVfs::kSync, SQLITE_IOERR, false},
    {"sync ioerr, stays", FaultVfs::kSync, SQLITE_IOERR, true},
    {"truncate ioerr", FaultVfs::kTruncate, SQLITE_IOERR, false},
    {"any full, stays full", FaultVfs::kAny, SQLITE_FULL, true},
};

// An error of the server's own: Spanish, naming the disk, never SQLite's English text or code.
void ExpectServersOwnDiskMessage(const std::string& message, const std::string& lead) {
  EXPECT_EQ(message.rfind(lead, 0), 0u) << message;
  EXPECT_NE(message.find("disco"), std::string::npos) << message;
  for (const char* raw : {"disk I/O", "database or disk is full", "SQLITE", "error code"})
    EXPECT_EQ(message.find(raw), std::string::npos) << message;
}

class DiskFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { FaultVfs::Get(); }
  void TearDown() override { FaultVfs::Get().Disarm(); }

  // A fresh copy of the demo database and a server on it through the fault VFS (not armed yet).
  void Fresh() {
    static const fs::path master = [] {
      fs::path file = testing_support::TempDir("demo") / "demo.db";
      db::BuildDemoDatabase(file);
      return file;
    }();
    server_.reset();
    file_ = testing_support::TempDir("faults") / "test.db";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
    fs::copy_file(master, file_);
    server_ = Open(FaultVfs::kName);
  }
  std::unique_ptr<appserver::EmbeddedServer> Open(const std::string& vfs = {}) {
    appserver::ServerOptions options;
    options.databasePath = file_.string();
    options.vfs = vfs;
    options.providerFiles = {fs::path(LORVANE_TEST_DATA) / "providers.tsv"};
    return std::make_unique<appserver::EmbeddedServer>(options);
  }
  // Closes the server while the fault is still armed (the last connection's checkpoint is a
  // write point too), then disarms; true when the fault was given during the whole run.
  bool CloseAndDisarm() {
    server_.reset();
    bool fired = FaultVfs::Get().Fired();
    FaultVfs::Get().Disarm();
    return fired;
  }
  // A value of the database file as a fresh connection of the default VFS reads it.
  std::string Read(const std::string& sql) {
    appserver::Database db(file_.string(), false);
    appserver::Statement st = db.Prepare(sql);
    if (!st.Step()) return "<no row>";
    return st.IsNull(0) ? "<null>" : st.Text(0);
  }
  void ExpectIntact() { EXPECT_EQ(Read("PRAGMA integrity_check"), "ok"); }

  // Runs `save` with the fault armed at operation 1, 2, 3, ... (a fresh database each time) until
  // a run passes without reaching it; `check` gets whether the save raised (and its message) after
  // each run. Returns the number of fault points reached.
  int EveryFaultPoint(const Fault& fault, const std::function<void()>& prepare,
                      const std::function<void()>& save,
                      const std::function<void(bool failed, const std::string& message)>& check) {
    int failures = 0;
    for (int n = 1; n <= 500; ++n) {
      SCOPED_TRACE(std::string(fault.name) + " at operation " + std::to_string(n));
      Fresh();
      prepare();
      FaultVfs::Get().Arm(fault.ops, n, fault.code, fault.persistent);
      bool failed = false;
      std::string message;
      try {
        save();
      } catch (const rtl::Exception& e) {
        failed = true;
        message = e.Message();
      }
      bool fired = CloseAndDisarm();
      if (!fired) {
        EXPECT_FALSE(failed) << message;
      }
      ExpectIntact();
      check(failed, message);
      if (!fired) {
        std::cout << fault.name << ": " << n - 1 << " fault points, " << failures
                  << " failed saves\n";
        return n - 1;
      }
      if (failed) ++failures;
      if (::testing::Test::HasFatalFailure()) return n;
    }
    ADD_FAILURE() << fault.name << ": the save never passed the armed fault";
    return 500;
  }

  fs::path file_;
  std::unique_ptr<appserver::EmbeddedServer> server_;
};

// ---------------------------------------------------------------------------------------------
// The contract list: one insert, one edit and one delete in one apply.

const char* const kContracts =
    "SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 10000002 ORDER BY NRO_CONT";
const char* const kChangesStored =
    "SELECT (SELECT count(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 10000002 AND "
    "NRO_CONT = '3') || (SELECT OBS_ERV2 IS 'cambiado' FROM NM_CONTR WHERE COD_EMPR = 1 AND "
    "COD_EMPL = 10000002 AND NRO_CONT = '2') || (SELECT count(*) = 0 FROM NM_CONTR WHERE "
    "COD_EMPR = 1 AND COD_EMPL = 10000002 AND NRO_CONT = '1')";

class ContractFaultTest : public DiskFaultTest {
 protected:
  void OpenList() {
    list_ = std::make_unique<data::TClientDataSet>("QryNmContr");
    list_->SetRemoteServer(server_.get());
    list_->SetProviderName("DtsPNmContr");
    list_->SetCommandText(kContracts);
    list_->Open();
  }
  bool Locate(const char* number) {
    for (list_->First(); !list_->Eof(); list_->Next())
      if (rtl::Trim(list_->FieldByName("NRO_CONT").AsString()) == number) return true;
    ADD_FAILURE() << "no contract " << number;
    return false;
  }
  // The three changes, in the client's log.
  void Change() {
    OpenList();
    ASSERT_TRUE(Locate("2"));
    std::vector<rtl::Variant> copy;
    for (int f = 0; f < list_->FieldCount(); ++f) copy.push_back(list_->Fields(f).Value());
    list_->Insert();
    for (int f = 0; f < list_->FieldCount(); ++f)
      list_->Fields(f).SetValue(copy[static_cast<size_t>(f)]);
    list_->FieldByName("NRO_CONT").SetAsString("3");
    list_->Post();
    ASSERT_TRUE(Locate("2"));
    list_->Edit();
    list_->FieldByName("OBS_ERV2").SetAsString("cambiado");
    list_->Post();
    ASSERT_TRUE(Locate("1"));
    list_->Delete();
    ASSERT_EQ(list_->ChangeCount(), 3);
  }

  std::unique_ptr<data::TClientDataSet> list_;
};

TEST_F(ContractFaultTest, AnApplyIsAllOrNothingWhereverTheDiskFails) {
  int points = 0;
  for (const Fault& fault : kFaults) {
    int reached = EveryFaultPoint(
        fault, [&] { Change(); }, [&] { list_->ApplyUpdates(-1); },
        [&](bool failed, const std::string& message) {
          std::string stored = Read(kChangesStored);
          if (!failed) {
            // The fault came after the commit (the closing checkpoint): everything is in.
            EXPECT_EQ(stored, "111");
            EXPECT_EQ(list_->ChangeCount(), 0);
            return;
          }
          EXPECT_EQ(stored, "000");
          EXPECT_EQ(list_->ChangeCount(), 3);
          ExpectServersOwnDiskMessage(message, "El cambio no se guardó porque el disco");
          // The screen shows the server's message as it stands.
          ui::GetDialogService().ClearRecords();
          ui::Application()->HandleException(
              std::make_exception_ptr(rtl::EDatabaseError(message)), nullptr);
          ASSERT_EQ(ui::GetDialogService().Records().size(), 1u);
          EXPECT_EQ(ui::GetDialogService().Records()[0].text, message);
          // The same log goes through once the disk is sound.
          server_ = Open();
          list_->SetRemoteServer(server_.get());
          EXPECT_EQ(list_->ApplyUpdates(-1), 0);
          EXPECT_EQ(list_->ChangeCount(), 0);
          server_.reset();
          EXPECT_EQ(Read(kChangesStored), "111");
          ExpectIntact();
        });
    EXPECT_GT(reached, 0) << fault.name << " was never reached";
    points += reached;
    list_.reset();
  }
  std::cout << "fault points covered (contracts): " << points << "\n";
}

// ---------------------------------------------------------------------------------------------
// The server's number counter.

TEST_F(DiskFaultTest, ANumberIsNeverHandedOutTwiceNorLost) {
  const rtl::Variant kArgs = rtl::VarArrayOf(
      {rtl::Variant(1), rtl::Variant("NM_CONTR"), rtl::Variant("NRO_CONT")});
  const char* const kCounter =
      "SELECT last_number FROM srv_counters WHERE company = 1 AND table_name = 'NM_CONTR'";
  int points = 0;
  for (const Fault& fault : kFaults) {
    int64_t before = 0;
    int64_t given = 0;
    int reached = EveryFaultPoint(
        fault,
        [&] {
          before = server_->GenerarRMT(kArgs).AsInt64();  // the counter exists beforehand
          given = 0;
        },
        [&] { given = server_->GenerarRMT(kArgs).AsInt64(); },
        [&](bool failed, const std::string& message) {
          if (failed) {
            ExpectServersOwnDiskMessage(message, "No se dio el número siguiente porque el disco");
            EXPECT_EQ(Read(kCounter), std::to_string(before));
          } else {
            // Handed out: it is in the committed counter, whatever the closing checkpoint did.
            EXPECT_EQ(given, before + 1);
            EXPECT_EQ(Read(kCounter), std::to_string(given));
          }
          server_ = Open();
          EXPECT_EQ(server_->GenerarRMT(kArgs).AsInt64(), failed ? before + 1 : given + 1);
          server_.reset();
          ExpectIntact();
        });
    EXPECT_GT(reached, 0) << fault.name << " was never reached";
    points += reached;
  }
  std::cout << "fault points covered (numbers): " << points << "\n";
}

// ---------------------------------------------------------------------------------------------
// The users' login table: a new user, a changed password and a removed user in one apply.

TEST_F(DiskFaultTest, LoginsSeeAllOfAUsersChangeOrNoneOfIt) {
  const std::string newHash = appserver::HashPassword("nueva-clave-1");
  const std::string changedHash = appserver::HashPassword("otra-clave-2");
  const char* const kUsers = "SELECT * FROM GN_USUAR ORDER BY COD_USUA";
  const char* const kStored =
      "SELECT (SELECT count(*) FROM GN_USUAR WHERE COD_USUA = 'NUEVO') || (SELECT count(*) FROM "
      "GN_USUAR WHERE COD_USUA = 'AUDITOR') || (SELECT substr(PAS_USUA, 1, 10) FROM GN_USUAR "
      "WHERE COD_USUA = 'CONSULTA')";
  std::string untouched;
  std::unique_ptr<data::TClientDataSet> users;
  auto change = [&] {
    if (untouched.empty()) untouched = Read(kStored);
    users = std::make_unique<data::TClientDataSet>("Usuarios");
    users->SetRemoteServer(server_.get());
    users->SetProviderName("DtsPUsuariosPrueba");
    users->SetCommandText(kUsers);
    users->Open();
    users->Insert();
    users->FieldByName("COD_USUA").SetAsString("NUEVO");
    users->FieldByName("PAS_USUA").SetAsString(newHash);
    users->FieldByName("TIP_USUA").SetAsString("C");
    users->FieldByName("PER_INSE").SetAsString("S");
    users->FieldByName("PER_MODI").SetAsString("N");
    users->FieldByName("USU_AUDI").SetAsString("N");
    users->Post();
    auto locate = [&](const char* code) {
      for (users->First(); !users->Eof(); users->Next())
        if (rtl::Trim(users->FieldByName("COD_USUA").AsString()) == code) return true;
      return false;
    };
    ASSERT_TRUE(locate("CONSULTA"));
    users->Edit();
    users->FieldByName("PAS_USUA").SetAsString(changedHash);
    users->Post();
    ASSERT_TRUE(locate("AUDITOR"));
    users->Delete();
    ASSERT_EQ(users->ChangeCount(), 3);
  };
  int points = 0;
  for (const Fault& fault : {kFaults[0], kFaults[2], kFaults[4]}) {
    int reached = EveryFaultPoint(
        fault, change, [&] { users->ApplyUpdates(-1); },
        [&](bool failed, const std::string& message) {
          if (!failed) {
            EXPECT_EQ(Read(kStored), "10" + changedHash.substr(0, 10));
            return;
          }
          EXPECT_EQ(Read(kStored), untouched);
          EXPECT_EQ(users->ChangeCount(), 3);
          ExpectServersOwnDiskMessage(message, "El cambio no se guardó porque el disco");
        });
    EXPECT_GT(reached, 0) << fault.name << " was never reached";
    points += reached;
  }
  // Logins on the last database: the change went in whole.
  server_ = Open();
  EXPECT_EQ(server_->Login("NUEVO", "nueva-clave-1").insertRight, "S");
  EXPECT_EQ(server_->Login("CONSULTA", "otra-clave-2").userCode, "CONSULTA");
  EXPECT_THROW(server_->Login("CONSULTA", "consulta"), rtl::EDatabaseError);
  EXPECT_THROW(server_->Login("AUDITOR", "auditor"), rtl::EDatabaseError);
  std::cout << "fault points covered (users): " << points << "\n";
}

}  // namespace
