#pragma once
// The suite's client dataset and its connection to the application server.
#include <memory>
#include <string>

#include "data/app_server.h"
#include "data/server_connection.h"
#include "data/clientdataset.h"
#include "rtl/stringlist.h"
#include "ui/component.h"

namespace base {

// The connection to the application server. It reaches the server by its identity (program or
// class identifier) with the load's connection values and logs the user in; datasets that use it
// send their fetches and applies through it, so they may be bound before it connects.
class SDCOMConnection : public ui::TComponent, public data::IProviderServer {
 public:
  SDCOMConnection();
  explicit SDCOMConnection(const std::string& name);
  ~SDCOMConnection() override;
  std::string ClassName() const override { return "SDCOMConnection"; }

  const std::string& ServerName() const { return connection_.ServerName(); }
  void SetServerName(std::string name) { connection_.SetServerName(std::move(name)); }
  const std::string& ServerGUID() const { return connection_.ServerGUID(); }
  void SetServerGUID(std::string guid) { connection_.SetServerGUID(std::move(guid)); }

  // Connects and logs in; raises rtl::EDatabaseError with the reason when it cannot.
  void Open(const data::ConnectionValues& values);
  // With the values the host handed over (the base package's globals) and the server identities
  // of the globals when none is set here. The user's values go into the globals.
  void OpenFromGlobals();
  // Takes a server made elsewhere and logs the user in through it.
  void Attach(std::unique_ptr<data::IAppServer> server, const std::string& user,
              const std::string& password);
  // A server of providers only (no remote methods), owned by the caller.
  void SetProviderServer(data::IProviderServer* server) { providers_ = server; }
  void Close();
  bool Connected() const { return connection_.Connected() || providers_ != nullptr; }

  // The server's remote methods; raises rtl::EDatabaseError when not connected.
  data::IAppServer& AppServer();
  const data::UserValues& User() const { return connection_.User(); }
  data::IProviderServer* ProviderServer();
  // Raises rtl::EDatabaseError when no server was given.
  data::IProviderServer& CheckConnected();

  // data::IProviderServer: passed on to the server.
  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override;
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override;

 protected:
  const ui::PropertyTable& Properties() const override;

 private:
  data::Connection connection_;
  data::IProviderServer* providers_ = nullptr;
};

// Copies the logged-in user's values into the base package's globals.
void AplicarUsuario(const data::UserValues& user);

// A client dataset that knows its main table, its company and its audit columns.
class SClientDataSet : public data::TClientDataSet {
 public:
  explicit SClientDataSet(std::string name = {}) : data::TClientDataSet(std::move(name)) {}

  using data::TClientDataSet::SetRemoteServer;
  void SetRemoteServer(SDCOMConnection* connection);
  SDCOMConnection* Connection() const { return connection_; }

  const std::string& SMainTable() const { return mainTable_; }
  void SetSMainTable(std::string table) { mainTable_ = std::move(table); }
  int Company() const { return company_; }
  void SetCompany(int company) { company_ = company; }
  // Audit columns stamped by StampAudit: user, time and state ("A" insert, "M" edit), in this
  // order; empty entries are skipped.
  rtl::TStringList& SAuditFields() { return auditFields_; }
  const std::string& AuditUser() const { return auditUser_; }
  void SetAuditUser(std::string user) { auditUser_ = std::move(user); }

  // The dataset's own reconcile routine: a refused row is reported to the user by the caller;
  // here the error gets the table and the kind of change, and the action defaults to cancel.
  static void OrvalReconcileError(data::TClientDataSet& dataSet, data::EReconcileError& e,
                                  data::UpdateKind updateKind, data::ReconcileAction& action);

  // Writes the audit stamp into the current row (edit or insert state).
  void StampAudit();

 protected:
  // Changes are sent for the main table, which a provider without a table of its own (the
  // ad-hoc "DtsPTemporal") writes to.
  std::string DeltaTable() const override { return mainTable_; }

 private:
  SDCOMConnection* connection_ = nullptr;
  std::string mainTable_;
  int company_ = 0;
  rtl::TStringList auditFields_;
  std::string auditUser_;
};

}  // namespace base
