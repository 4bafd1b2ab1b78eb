#pragma once
// The embedded application server: the suite's server run in-process over a SQLite database file.
// Two servers (two users) on the same file never overwrite each other's changes: an apply writes a
// row only when the columns the client changed still hold the values it read.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appserver/catalogue.h"
#include "appserver/mail_relay.h"
#include "appserver/sqlite.h"
#include "data/app_server.h"

namespace appserver {

// A configured handler of Procedimientos: returns the call's result (1 failed) and may set the
// result value and message.
using ProcedureHandler =
    std::function<int(const rtl::Variant& values, rtl::Variant& result, std::string& message)>;
// A configured handler of IntegSorquin: returns the call's result (above 0 failed), the service's
// reply and a message.
using IntegrationHandler =
    std::function<int(const std::string& record, std::string& reply, std::string& message)>;

struct ServerOptions {
  std::string databasePath;
  std::function<rtl::TDateTime()> clock;             // the server's clock; system clock if empty
  std::vector<std::filesystem::path> providerFiles;  // catalogue files or folders added on open
  ProcedureHandler procedures;
  IntegrationHandler integration;
  // The relay that delivers NotificarMail's mails; unset: the process' settings
  // (MailRelayFromEnvironment). A relay without url leaves the mails queued.
  std::optional<MailRelay> mail;
  // The SQLite VFS the connection goes through; empty: the default one.
  std::string vfs;
};

class EmbeddedServer : public data::IAppServer {
 public:
  // Opens an existing database file; raises rtl::EDatabaseError with the reason otherwise.
  explicit EmbeddedServer(ServerOptions options);
  ~EmbeddedServer() override;

  // data::IProviderServer
  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override;
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override;

  // IAppServer
  data::UserValues Login(const std::string& userCode, const std::string& password) override;
  rtl::Variant EjecutarSQL(const rtl::Variant& statement, const rtl::Variant& unused,
                           rtl::Variant& message) override;
  rtl::Variant BuscarFechaServidor() override;
  rtl::Variant Procedimientos(const rtl::Variant& values, rtl::Variant& result,
                              rtl::Variant& message) override;
  rtl::Variant NotificarMail(const rtl::Variant& values, rtl::Variant& result,
                             rtl::Variant& message) override;
  rtl::Variant GenerarRMT(const rtl::Variant& values) override;
  rtl::Variant IntegSorquin(const rtl::Variant& values, rtl::Variant& answer,
                            rtl::Variant& message) override;
  rtl::Variant Generic(rtl::Variant& in, rtl::Variant& out) override;

  ProviderCatalogue& Catalogue() { return catalogue_; }
  Database& Db() { return *db_; }
  void SetClock(std::function<rtl::TDateTime()> clock);
  void SetProcedureHandler(ProcedureHandler handler) { options_.procedures = std::move(handler); }
  void SetIntegrationHandler(IntegrationHandler h) { options_.integration = std::move(h); }

  // The columns of a table as the schema has them (canonical spelling), empty when there is no
  // such table. Names never reach SQL unless they come from here.
  const std::vector<std::string>& TableColumns(const std::string& table);
  // A table a client names for the changes of a provider that has none (the ad-hoc provider):
  // its canonical name and its primary-key columns; nullopt unless it is a table of the schema
  // (not a view, not the server's own or SQLite's).
  struct ClientTable {
    std::string name;
    std::vector<std::string> keys;
  };
  std::optional<ClientTable> ClientNamedTable(const std::string& table);

 private:
  rtl::TDateTime Now() const;
  // GenerarRMT's counter: the next number, committed before it is returned.
  int64_t NextCounterNumber(int64_t company, const std::string& table, const std::string& tableName,
                            const std::string& column, const std::string& companyColumn);
  void RecordCall(const std::string& method, const rtl::Variant& arguments, int result);

  // The reason a contract row of this kind may not be written by the logged-in user (none before
  // a login, or for other tables).
  std::optional<std::string> ContractRightRefusal(const std::string& table,
                                                  data::UpdateKind kind) const;
  data::UserValues user_;
  bool loggedIn_ = false;

  ServerOptions options_;
  std::unique_ptr<Database> db_;
  ProviderCatalogue catalogue_;
  std::map<std::string, std::vector<std::string>> columns_;  // by upper-case table name
};

// Binds a value of the given field type to a statement parameter (dates as ISO-8601 text).
void BindValue(Statement& st, int index, data::FieldType type, const rtl::Variant& value);

// The server's own tables (catalogue, counters, outbox, call log); created on open when missing.
void CreateServerTables(Database& db);

// The identities the embedded server answers to.
inline constexpr const char* kEmbeddedServerName = "ZLorvane.ZLorvaneDmr";
inline constexpr const char* kEmbeddedServerGUID = "{15032FD7-CB76-4E81-9727-E1D7DDA9319F}";

// Registers the embedded server under its identities with the connection registry, so that a
// connection opened by identity (the module's own) reaches it; the connection's server value names
// the database file. Called by whoever brings the server in (the host, tests); once is enough.
void RegisterEmbeddedServer();

}  // namespace appserver
