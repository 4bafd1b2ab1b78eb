#pragma once
// Generated employees and contracts: deterministic, so two builds give the same database.
#include <cstdint>

namespace appserver {
class Database;
}

namespace db {

// Adds `count` contracts to `company`, with employees numbered from `firstEmployee`; statuses
// and contract types cycle so that every combination occurs. Returns the contracts added.
int GenerateContracts(appserver::Database& database, int company, int count, int64_t firstEmployee,
                      uint32_t seed);

}  // namespace db
