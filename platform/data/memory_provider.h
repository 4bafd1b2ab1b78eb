#pragma once
// A provider server held in memory: tables of rows served by name, a log of what was fetched and
// applied, and rows it can be told to refuse. For tests and benchmarks of the dataset layer and
// of the layers above it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/provider.h"
#include "rtl/variant.h"

namespace data {

class MemoryProviderServer : public IProviderServer {
 public:
  struct Table {
    std::vector<FieldDef> fields;
    std::vector<std::vector<rtl::Variant>> rows;
  };

  // Serves the table under the provider name (whatever the command text says, unless a query
  // handler is set).
  Table& AddProvider(const std::string& provider, std::vector<FieldDef> fields);
  Table& TableOf(const std::string& provider);

  // Optional: picks the rows of a fetch from the command text and the parameters.
  std::function<std::vector<std::vector<rtl::Variant>>(const Table&, const std::string& commandText,
                                                       const ParamList& params)>
      OnQuery;
  // Optional: decides to refuse a row of an apply (a non-empty message refuses it).
  std::function<std::string(const std::string& provider, const DeltaRow& row, const Delta& delta)>
      RefuseRow;
  // Optional: values the server sets on a stored row (merged back into the client).
  std::function<std::vector<ServerValue>(const std::string& provider, const DeltaRow& row,
                                         const Delta& delta)>
      ServerValues;

  void Fetch(const std::string& provider, const std::string& commandText, const ParamList& params,
             RowSink& sink) override;
  ApplyResult Apply(const std::string& provider, const Delta& delta, int maxErrors) override;

  // What was asked.
  struct FetchCall {
    std::string provider;
    std::string commandText;
    ParamList params;
  };
  std::vector<FetchCall> fetches;
  std::vector<Delta> applies;

 private:
  std::map<std::string, Table> tables_;
};

}  // namespace data
