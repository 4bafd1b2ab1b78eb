/*
 * Opens a connection to an application server that runs inside the tool's own process, on one
 * database file. OpenLocalServer makes a LocalServer and hands it to an SDCOMConnection, so code
 * that works through such a connection needs no separate server. Calls pass through LocalServer to
 * the EmbeddedServer it holds, and results come back the same way.
 */
#include "local_server.h"

namespace sqltool {
namespace {

// Every call goes to the embedded server; the login is the tool's own.
class LocalServer : public data::IAppServer {
 public:
  // Options is static, so it can be called here before server_ exists.
  explicit LocalServer(const std::string& dbFile) : server_(Options(dbFile)) {}

  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override {
    server_.Fetch(provider, commandText, params, sink);
  }
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override {
    return server_.Apply(provider, delta, maxErrors);
  }
  data::UserValues Login(const std::string& userCode, const std::string&) override {
    // The password is not used, which is why OpenLocalServer can pass an empty one; the user code
    // comes back as given.
    data::UserValues user;
    user.userCode = userCode;
    user.driver = "MSSQL";
    return user;
  }
  rtl::Variant EjecutarSQL(const rtl::Variant& statement, const rtl::Variant& unused,
                           rtl::Variant& message) override {
    return server_.EjecutarSQL(statement, unused, message);
  }
  rtl::Variant BuscarFechaServidor() override { return server_.BuscarFechaServidor(); }
  rtl::Variant Procedimientos(const rtl::Variant& values, rtl::Variant& result,
                              rtl::Variant& message) override {
    return server_.Procedimientos(values, result, message);
  }
  rtl::Variant NotificarMail(const rtl::Variant& values, rtl::Variant& result,
                             rtl::Variant& message) override {
    return server_.NotificarMail(values, result, message);
  }
  rtl::Variant GenerarRMT(const rtl::Variant& values) override {
    return server_.GenerarRMT(values);
  }
  rtl::Variant IntegSorquin(const rtl::Variant& values, rtl::Variant& answer,
                            rtl::Variant& message) override {
    return server_.IntegSorquin(values, answer, message);
  }
  rtl::Variant Generic(rtl::Variant& in, rtl::Variant& out) override {
    return server_.Generic(in, out);
  }

 private:
  static appserver::ServerOptions Options(const std::string& dbFile) {
    appserver::ServerOptions options;
    options.databasePath = dbFile;
    return options;
  }
  appserver::EmbeddedServer server_;
};

}  // namespace

std::unique_ptr<base::SDCOMConnection> OpenLocalServer(const std::string& dbFile) {
  auto connection = std::make_unique<base::SDCOMConnection>("LocalServer");
  // Ownership of the LocalServer passes to the connection, so callers hold one object, and must
  // keep it for as long as anything uses its bare pointer.
  connection->Attach(std::make_unique<LocalServer>(dbFile), "LORVANE-SQL", "");
  return connection;
}

}  // namespace sqltool
