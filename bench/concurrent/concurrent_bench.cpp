// Posts per second of sixteen hosts saving on one database at once, and their throughput over one
// host's alone, in the same run. A post is a whole save as the person makes it (search, edit,
// the save's questions, the apply), stored or refused as another user's change.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "db/builder.h"
#include "support/host_load.h"

namespace fs = std::filesystem;

namespace {

// Posts per second of one run on a fresh database; prints what went wrong, if anything.
double Run(const fs::path& dir, const fs::path& master, const testing_support::LoadPlan& plan) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path db = dir / "demo.db";
  fs::copy_file(master, db);
  const auto contracts = testing_support::PrepareLoadDatabase(db);
  const auto outcome =
      testing_support::RunLoad(fs::path(LORVANE_BIN_DIR) / "lorvane-host", db, contracts, plan);
  for (const auto& p : outcome.problems) std::cerr << "problem: " << p << "\n";
  const int posts = outcome.committed + outcome.refusedChanged + outcome.refusedBusy;
  std::cerr << plan.hosts << " hosts: " << outcome.committed << " stored, "
            << outcome.refusedChanged << " refused, " << outcome.refusedBusy << " busy, "
            << outcome.seconds << " s\n";
  return outcome.seconds > 0 ? posts / outcome.seconds : 0;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("lorvane-bench-concurrent-" +
                                                    std::to_string(getpid()));
  const fs::path master = dir / "master.db";
  fs::create_directories(dir);
  db::BuildDemoDatabase(master);
  testing_support::LoadPlan many;
  many.hosts = 16;
  many.posts = 40;
  testing_support::LoadPlan one = many;
  one.hosts = 1;
  const double concurrent = Run(dir / "many", master, many);
  const double single = Run(dir / "one", master, one);
  std::printf("figure concurrent_posts_per_s %.1f\n", concurrent);
  std::printf("figure concurrent_vs_single_ratio %.2f\n", single > 0 ? concurrent / single : 0.0);
  fs::remove_all(dir);
  return 0;
}
