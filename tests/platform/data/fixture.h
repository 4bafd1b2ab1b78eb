/*
 * Builds the table that the data tests open: field definitions, numbered sample rows and a client
 * data set bound to them. FillContracts registers the provider on the server, and OpenContracts
 * finds it there by the same name, so fill before opening.
 */
#pragma once
// A small contract-like table served by the in-memory provider.
#include <memory>
#include <string>
#include <vector>

#include "data/clientdataset.h"
#include "data/memory_provider.h"

namespace data::testing {

// The order here is the order in which FillContracts must push each row's values.
inline std::vector<FieldDef> ContractFields() {
  return {{"COD_EMPR", FieldType::SmallInt, 0, true, true},
          {"COD_EMPL", FieldType::Float, 0, true, true},
          {"NRO_CONT", FieldType::FixedChar, 12, true, true},
          {"COD_CARG", FieldType::FixedChar, 6},
          {"SUE_BASI", FieldType::Float, 0},
          {"FEC_INGR", FieldType::DateTime, 0},
          {"OBS_ERVA", FieldType::String, 40}};
}

inline void FillContracts(MemoryProviderServer& server, int rows) {
  auto& t = server.AddProvider("DtsPNmContr", ContractFields());
  for (int i = 1; i <= rows; ++i) {
    // Row 3, for example, holds 1003, "3", "C01", 3000 and day 40003. Only row 2 has a null
    // OBS_ERVA.
    t.rows.push_back({rtl::Variant(1), rtl::Variant(double(1000 + i)),
                      rtl::Variant(std::to_string(i)), rtl::Variant(i % 2 ? "C01" : "C02"),
                      rtl::Variant(1000.0 * i), rtl::Variant::FromDateTime(40000 + i),
                      i == 2 ? rtl::Variant::Null() : rtl::Variant("obs " + std::to_string(i))});
  }
}

inline std::unique_ptr<TClientDataSet> OpenContracts(MemoryProviderServer& server,
                                                     bool open = true) {
  // The data set is handed the server's address, so the callers declare the server first and it is
  // destroyed last.
  auto ds = std::make_unique<TClientDataSet>("QryNmContr");
  ds->SetRemoteServer(&server);
  ds->SetProviderName("DtsPNmContr");
  if (open) ds->Open();
  return ds;
}

}  // namespace data::testing
