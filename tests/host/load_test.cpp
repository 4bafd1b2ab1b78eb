// Sixteen hosts saving on one database at once: nothing stored is lost, every refusal is another
// user's change or a busy database, nothing else fails, and the database stays intact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "db/builder.h"
#include "support/host_load.h"

namespace {

namespace fs = std::filesystem;

TEST(HostLoad, SixteenHostsLoseNoStoredChange) {
  const fs::path dir =
      fs::temp_directory_path() / ("lorvane-host-load-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path db = dir / "demo.db";
  db::BuildDemoDatabase(db);
  const auto contracts = testing_support::PrepareLoadDatabase(db);
  testing_support::LoadPlan plan;
  const auto outcome =
      testing_support::RunLoad(fs::path(LORVANE_BIN_DIR) / "lorvane-host", db, contracts, plan);
  for (const auto& p : outcome.problems) ADD_FAILURE() << p;
  EXPECT_EQ(outcome.committed + outcome.refusedChanged + outcome.refusedBusy,
            plan.hosts * plan.posts);
  // Half the posts go to the host's own contract, which nobody else touches.
  EXPECT_GE(outcome.committed, plan.hosts * plan.posts / 2);
  std::cout << outcome.committed << " stored, " << outcome.refusedChanged
            << " refused as changed by another user, " << outcome.refusedBusy << " busy, in "
            << outcome.seconds << " s\n";
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
