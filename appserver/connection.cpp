/*
 * Connects to an application server picked by name or GUID from a process-wide registry of
 * factories. Open finds the factory, builds the server and hands it to Attach, which logs the user
 * in and keeps the server. AppServer can be used only between a successful Attach and the next
 * Close; outside that span it throws.
 */
#include "appserver/connection.h"

#include <map>
#include <mutex>

#include "appserver/embedded_server.h"
#include "rtl/exceptions.h"

namespace appserver {
namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, ServerFactory> factories;
  // The embedded server is entered under two identities while the registry is built, so it needs
  // no RegisterServer call.
  Registry() {
    ServerFactory embedded = [](const ConnectionValues& v) -> std::unique_ptr<IAppServer> {
      ServerOptions options;
      options.databasePath = v.server;
      return std::make_unique<EmbeddedServer>(std::move(options));
    };
    factories["ZLORVANE.ZLORVANEDMR"] = embedded;
    factories["{15032FD7-CB76-4E81-9727-E1D7DDA9319F}"] = embedded;
  }
};

Registry& TheRegistry() {
  // Built on first use, so static initialisers elsewhere can register servers in whatever order
  // they run.
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterServer(const std::string& identity, ServerFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories[Upper(identity)] = std::move(factory);
}

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::Open(const ConnectionValues& values) {
  Close();
  ServerFactory factory;
  {
    Registry& r = TheRegistry();
    // The lock covers just the lookup. The factory is copied out and runs unlocked, so it may call
    // RegisterServer itself without a deadlock.
    std::lock_guard lock(r.mutex);
    // The name is tried before the GUID, and an empty one is skipped.
    for (const std::string& id : {serverName_, serverGuid_}) {
      auto it = r.factories.find(Upper(id));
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
  // Only a failure to build the server gets this prefix; a failed login leaves Attach with its own
  // exception.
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
  // Login runs before the server is kept: if it throws, the server is destroyed and the connection
  // stays closed.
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

}  // namespace appserver
