// A provider server in front of another that keeps the fetches it passes on while recording, so
// that a benchmark can replay a client's requests straight to the server.
#pragma once

#include <string>
#include <vector>

#include "data/provider.h"

namespace bench {

struct Request {
  std::string provider, commandText;
  data::ParamList params;
};

class Recorder : public data::IProviderServer {
 public:
  explicit Recorder(data::IProviderServer& server) : server_(server) {}
  void Fetch(const std::string& provider, const std::string& commandText,
             const data::ParamList& params, data::RowSink& sink) override {
    if (recording) requests.push_back({provider, commandText, params});
    server_.Fetch(provider, commandText, params, sink);
  }
  data::ApplyResult Apply(const std::string& provider, const data::Delta& delta,
                          int maxErrors) override {
    return server_.Apply(provider, delta, maxErrors);
  }
  bool recording = false;
  std::vector<Request> requests;

 private:
  data::IProviderServer& server_;
};

}  // namespace bench
