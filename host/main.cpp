// lorvane-host: loads the contract module, hands over the connection values and drives the
// contract screen from a script or from the terminal.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "appserver/embedded_server.h"
#include "db/builder.h"
#include "rtl/format.h"
#include "session.h"

namespace {

int Usage() {
  std::cerr << "usage: lorvane-host [--db FILE] [--demo] [--fresh] [--plugins DIR] "
               "[--script FILE] [--transcript FILE]\n";
  return host::kExitScriptWrong;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--db") {
      if (!value(options.db)) return Usage();
    } else if (a == "--demo") {
      options.demo = true;
    } else if (a == "--fresh") {
      options.fresh = true;
    } else if (a == "--plugins") {
      if (!value(options.plugins) || options.plugins.empty() || options.plugins[0] != '/') {
        std::cerr << "--plugins needs an absolute directory\n";
        return Usage();
      }
    } else if (a == "--script") {
      if (!value(options.script)) return Usage();
    } else if (a == "--transcript") {
      if (!value(options.transcript)) return Usage();
    } else {
      return Usage();
    }
  }
  if (const char* format = std::getenv("LORVANE_FORMAT")) {
    rtl::FormatSettings settings;
    std::string error;
    if (!rtl::ParseFormatSettings(format, settings, error)) {
      std::cerr << "LORVANE_FORMAT is not usable: " << error << "\n";
      return host::kExitScriptWrong;
    }
  }
  if (options.demo && !options.fresh && Exists(options.db) && !db::IsCompleteDatabase(options.db)) {
    // An interrupted build of older days, or another file: never load from it as if it were one.
    std::cerr << options.db
              << " is not a complete demo database; start with --fresh to build it anew\n";
    return host::kExitScriptWrong;
  }
  if (options.demo && (options.fresh || !Exists(options.db))) {
    // The demo database comes from the database tool installed beside the host.
    const std::string tool = host::ProgramDirectory() + "/lorvane-db";
    if (!Exists(tool)) {
      std::cerr << "the demo database builder is not installed: " << tool << "\n";
      return host::kExitScriptWrong;
    }
    if (options.fresh) std::remove(options.db.c_str());
    const pid_t pid = fork();
    if (pid == 0) {
      execl(tool.c_str(), tool.c_str(), "demo", options.db.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << "building the demo database failed\n";
      return host::kExitScriptWrong;
    }
  }
  // The module connects by its server's identity; the embedded server answers to it.
  appserver::RegisterEmbeddedServer();
  try {
    host::Session session(options, std::cout);
    if (options.script.empty()) return session.Run(std::cin, true);
    std::ifstream in(options.script);
    if (!in) {
      std::cerr << "cannot read " << options.script << "\n";
      return host::kExitScriptWrong;
    }
    return session.Run(in, false);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return host::kExitScriptWrong;
  }
}
