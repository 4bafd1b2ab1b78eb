#pragma once
// The connection component: it reaches the application server by the server's identity (its
// program identifier or class identifier) with the load's connection values, and logs the user
// in. For the embedded server the server value names the SQLite database file.
#include <functional>
#include <memory>
#include <string>

#include "data/app_server.h"

namespace data {

// What the host handed over at load time.
struct ConnectionValues {
  std::string protocol;
  std::string alias;
  std::string server;  // the embedded server: the database file
  std::string user;
  std::string password;
  std::string company;
};

using ServerFactory = std::function<std::unique_ptr<IAppServer>(const ConnectionValues&)>;

// Registers a server under an identity (letter case ignored). Nothing is registered by default:
// whoever brings a server in (the host, a tool, a test) registers it before a connection opens.
void RegisterServer(const std::string& identity, ServerFactory factory);

class Connection {
 public:
  Connection();
  ~Connection();

  void SetServerName(std::string name) { serverName_ = std::move(name); }
  void SetServerGUID(std::string guid) { serverGuid_ = std::move(guid); }
  const std::string& ServerName() const { return serverName_; }
  const std::string& ServerGUID() const { return serverGuid_; }

  // Connects and logs in; raises rtl::EDatabaseError with the reason when it cannot (no such
  // server, no database file, wrong user or password). The password is not kept.
  void Open(const ConnectionValues& values);
  void Close();
  bool Connected() const { return server_ != nullptr; }

  IAppServer& AppServer();  // raises when not connected
  const UserValues& User() const { return user_; }

  // Uses a server made elsewhere (tests, a host that owns it); the user is logged in the same way.
  void Attach(std::unique_ptr<IAppServer> server, const std::string& user,
              const std::string& password);

 private:
  std::string serverName_;
  std::string serverGuid_;
  std::unique_ptr<IAppServer> server_;
  UserValues user_;
};

}  // namespace data
