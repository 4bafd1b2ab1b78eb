#pragma once
// The application server over a database file given on the command line. The tool works on a
// file its user can read anyway, so it asks no login: the server answers as it would a user of
// its own.
#include <memory>
#include <string>

#include "appserver/embedded_server.h"
#include "base/data/sclientdataset.h"

namespace sqltool {

// A connection component over the embedded server of the file; raises rtl::EDatabaseError when
// the file cannot be opened.
std::unique_ptr<base::SDCOMConnection> OpenLocalServer(const std::string& dbFile);

}  // namespace sqltool
