/*
 * Keeps a shared table of server factories and turns a connection's server name or GUID into a
 * live, logged-in server. RegisterServer has to fill the table first; Open then finds the factory,
 * runs it and passes the new server to Attach, which logs the user in and takes ownership. Server
 * and user values are cleared together by Close.
 */
#include "data/server_connection.h"

#include <map>
#include <mutex>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, ServerFactory> factories;  // by upper-case identity
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterServer(const std::string& identity, ServerFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Registering an identity again replaces its earlier factory.
  r.factories[rtl::UpperCase(identity)] = std::move(factory);
}

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::Open(const ConnectionValues& values) {
  Close();
  ServerFactory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The name is tried before the GUID, and an empty one is skipped. The factory is copied out so
    // that it runs after the lock is released.
    for (const std::string& id : {serverName_, serverGuid_}) {
      auto it = r.factories.find(rtl::UpperCase(id));
      if (!id.empty() && it != r.factories.end()) {
        factory = it->second;
        break;
      }
    }
  }
  if (!factory) {
    std::string id = serverName_.empty() ? serverGuid_ : serverName_;
    throw rtl::EDatabaseError("No se pudo conectar con el servidor de aplicaciones: el servidor " +
                              (id.empty() ? std::string("(sin nombre)") : id) +
                              " no está registrado");
  }
  std::unique_ptr<IAppServer> server;
  try {
    server = factory(values);
  } catch (const rtl::Exception& e) {
    throw rtl::EDatabaseError("No se pudo conectar con el servidor de aplicaciones: " +
                              e.Message());
  }
  Attach(std::move(server), values.user, values.password);
}

void Connection::Attach(std::unique_ptr<IAppServer> server, const std::string& user,
                        const std::string& password) {
  Close();
  if (!server) throw rtl::EDatabaseError("No hay servidor de aplicaciones");
  // Login comes before the server is kept: if it raises, the local pointer frees the server and
  // the connection stays closed.
  user_ = server->Login(user, password);
  server_ = std::move(server);
}

void Connection::Close() {
  server_.reset();
  user_ = UserValues{};
}

IAppServer& Connection::AppServer() {
  if (!server_) throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
  return *server_;
}

}  // namespace data
