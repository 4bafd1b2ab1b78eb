#pragma once
// The base packages' tests run on the real embedded server over a fresh copy of the fixture
// database (the demo builder's fixture plus seed/ of this folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appserver/embedded_server.h"
#include "base/data/sclientdataset.h"
#include "base/globals.h"
#include "db/builder.h"
#include "tests/support/temp_files.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace base_testing {

inline std::filesystem::path TempDir(const std::string& name) {
  const auto root =
      std::filesystem::temp_directory_path() / ("lorvane-base-" + std::to_string(::getpid()));
  testing_support::RemoveAtExit(root);
  auto dir = root / name;
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::filesystem::path FixtureCopy(const std::string& testName) {
  static const std::filesystem::path master = [] {
    auto file = TempDir("master") / "fixture.db";
    db::BuildFixtureDatabase(file, {std::filesystem::path(LORVANE_TEST_DATA) / "seed"});
    return file;
  }();
  auto file = TempDir(testName) / "test.db";
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
  std::filesystem::copy_file(master, file);
  return file;
}

// Passes fetches and applies on to the real server and keeps the command texts it was sent.
class RecordingServer : public data::IProviderServer {
 public:
  explicit RecordingServer(data::IProviderServer& inner) : inner_(inner) {}
  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override {
    fetched.push_back(commandText);
    inner_.Fetch(provider, commandText, params, sink);
  }
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override {
    return inner_.Apply(provider, delta, maxErrors);
  }
  std::vector<std::string> fetched;

 private:
  data::IProviderServer& inner_;
};

class BaseServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::ResetGlobals();
    ui::ResetApplication();
    dialogs_ = static_cast<ui::ScriptedDialogs*>(
        &ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
    file_ = FixtureCopy(::testing::UnitTest::GetInstance()->current_test_info()->name());
    appserver::RegisterEmbeddedServer();
    appserver::ServerOptions options;
    options.databasePath = file_.string();
    auto server = std::make_unique<appserver::EmbeddedServer>(options);
    server_ = server.get();
    recorder_ = std::make_unique<RecordingServer>(*server_);
    connection_.Attach(std::move(server), "ADMIN", "admin");
  }
  void TearDown() override {
    ui::ResetApplication();
    base::ResetGlobals();
  }
  // Rows of a query run straight on the server, each as its column texts joined by "|".
  std::vector<std::string> Rows(const std::string& sql) {
    base::SClientDataSet probe("Probe");
    probe.SetRemoteServer(server_);
    probe.SetProviderName("DtsPTemporal");
    probe.SetCommandText(sql);
    probe.Open();
    std::vector<std::string> out;
    for (probe.First(); !probe.Eof(); probe.Next()) {
      std::string line;
      for (int i = 0; i < probe.FieldCount(); ++i)
        line += (i ? "|" : "") + probe.Fields(i).AsString();
      out.push_back(line);
    }
    return out;
  }
  // The load's values for a connection the base form opens itself.
  void LoadValues(const std::string& user, const std::string& password,
                  const std::string& company) {
    gStServerName = "ZLorvane.ZLorvaneDmr";
    gStParSrv = file_.string();
    gStParUsu = user;
    gStParPas = password;
    gStParEmp = company;
  }

  std::filesystem::path file_;
  appserver::EmbeddedServer* server_ = nullptr;
  std::unique_ptr<RecordingServer> recorder_;
  base::SDCOMConnection connection_;
  ui::ScriptedDialogs* dialogs_ = nullptr;
};

}  // namespace base_testing
