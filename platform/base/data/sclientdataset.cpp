/*
 * Routes dataset traffic to the application server and copies the logged-in user's values into the
 * globals. A fetch or apply enters the connection object, which picks its target anew on each
 * call: the provider-only server when one is set, else the logged-in connection, else an error.
 * Opening, attaching and closing all forget the provider-only server. The dataset class adds error
 * wording and audit stamps, both of which work on the client side alone.
 */
#include "base/data/sclientdataset.h"

#include "base/globals.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace base {

SDCOMConnection::SDCOMConnection() = default;

SDCOMConnection::SDCOMConnection(const std::string& name) {
  if (!name.empty()) SetName(name);
}

SDCOMConnection::~SDCOMConnection() = default;

// The provider-only server is dropped first because ProviderServer prefers it: left in place, it
// would go on receiving fetches and applies after the login.
void SDCOMConnection::Open(const data::ConnectionValues& values) {
  providers_ = nullptr;
  connection_.Open(values);
}

// Identities already set on this object win; the globals only fill empty ones. The user globals
// are written after Open returns, so a login that raises leaves the earlier user's values as they
// were.
void SDCOMConnection::OpenFromGlobals() {
  if (ServerName().empty()) SetServerName(gStServerName);
  if (ServerGUID().empty()) SetServerGUID(gStServerGuid);
  data::ConnectionValues values;
  values.protocol = gStProtocolo;
  values.alias = gStAliasCnx;
  values.server = gStParSrv;
  values.user = gStParUsu;
  values.password = gStParPas;
  values.company = gStParEmp;
  Open(values);
  AplicarUsuario(User());
  gStPassUsua = gStParPas;
}

void SDCOMConnection::Attach(std::unique_ptr<data::IAppServer> server, const std::string& user,
                             const std::string& password) {
  providers_ = nullptr;
  connection_.Attach(std::move(server), user, password);
}

void SDCOMConnection::Close() {
  connection_.Close();
  providers_ = nullptr;
}

// Stricter than CheckConnected: a provider-only server has no remote methods, so this can raise
// even while Connected() is true.
data::IAppServer& SDCOMConnection::AppServer() {
  if (!connection_.Connected()) {
    throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones (" + Name() + ")");
  }
  return connection_.AppServer();
}

data::IProviderServer* SDCOMConnection::ProviderServer() {
  if (providers_ != nullptr) return providers_;
  return connection_.Connected() ? &connection_.AppServer() : nullptr;
}

data::IProviderServer& SDCOMConnection::CheckConnected() {
  data::IProviderServer* server = ProviderServer();
  if (server == nullptr) {
    throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones (" + Name() + ")");
  }
  return *server;
}

void SDCOMConnection::Fetch(const std::string& provider, const std::string& commandText,
                            const data::ParamList& params, data::RowSink& sink) {
  CheckConnected().Fetch(provider, commandText, params, sink);
}

data::ApplyResult SDCOMConnection::Apply(const std::string& provider, const data::Delta& delta,
                                         int maxErrors) {
  return CheckConnected().Apply(provider, delta, maxErrors);
}

const ui::PropertyTable& SDCOMConnection::Properties() const {
  using P = ui::PropertyRows<SDCOMConnection>;
  static const ui::PropertyTable table(ui::TComponent::Properties(), {
      P::Text("ServerName", &SDCOMConnection::ServerName, &SDCOMConnection::SetServerName),
      P::Text("ServerGUID", &SDCOMConnection::ServerGUID, &SDCOMConnection::SetServerGUID),
      P::Bool("Connected", &SDCOMConnection::Connected),
  });
  return table;
}

void AplicarUsuario(const data::UserValues& user) {
  gStCodiUsua = user.userCode;
  gStTipoUsuario = user.userType;
  // An empty driver counts as MSSQL, so this global has a database kind to match against dialect
  // sections.
  gStDriver = user.driver.empty() ? std::string("MSSQL") : user.driver;
  gpStPerIns = user.insertRight;
  gpStPerMod = user.modifyRight;
  gBoUsuaAudi = user.auditUser;
}

void SClientDataSet::SetRemoteServer(SDCOMConnection* connection) {
  connection_ = connection;
  data::TClientDataSet::SetRemoteServer(connection);
}

void SClientDataSet::OrvalReconcileError(data::TClientDataSet& dataSet, data::EReconcileError& e,
                                         data::UpdateKind updateKind,
                                         data::ReconcileAction& action) {
  const char* kind = updateKind == data::UpdateKind::Insert   ? "insertar"
                     : updateKind == data::UpdateKind::Delete ? "borrar"
                                                              : "modificar";
  std::string table = dataSet.Name();
  if (auto* s = dynamic_cast<SClientDataSet*>(&dataSet); s && !s->SMainTable().empty()) {
    table = s->SMainTable();
  }
  const std::string prefix = std::string("Error al ") + kind + " en " + table + ": ";
  // The prefix goes in only when the message does not already start with it, so an error that
  // passes through here twice still reads "Error al borrar en X: ..." once.
  if (e.Message().rfind(prefix, 0) != 0) e.SetMessage(prefix + e.Message());
  action = data::ReconcileAction::Cancel;
}

void SClientDataSet::StampAudit() {
  const auto state = State();
  if (state != data::DataSetState::Edit && state != data::DataSetState::Insert) return;
  const rtl::Variant values[3] = {rtl::Variant(auditUser_), rtl::Variant::FromDateTime(rtl::Now()),
                                  rtl::Variant(state == data::DataSetState::Insert ? "A" : "M")};
  // Position gives each entry its meaning. On an edited row with the entries "USU", "" and "EST",
  // the first gets the user and the third "M"; the blank one is skipped without shifting the
  // others. A name the dataset does not have is passed over, and entries after the third are
  // ignored.
  for (int i = 0; i < auditFields_.Count() && i < 3; ++i) {
    const std::string name = rtl::Trim(auditFields_[i]);
    if (name.empty()) continue;
    if (data::TField* f = FindField(name)) f->SetValue(values[i]);
  }
}

}  // namespace base
