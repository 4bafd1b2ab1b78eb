// Sixteen hosts saving on one database at once: nothing stored is lost, every refusal is another
// user's change or a busy database, nothing else fails, and the database stays intact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
            << " refused as changed by another user, " << outcome.refusedBusy << " busy, "
            << outcome.storedResumeRefused << " stored with their résumé step refused, in "
            << outcome.seconds << " s\n";
  if (!HasFailure()) fs::remove_all(dir);
}

// A post whose contract was stored and whose résumé step, which runs afterwards, met another
// host's change is stored; a refused contract write is not.
TEST(HostLoad, AResumeStepRefusedAfterTheContractIsStoredCountsAsStored) {
  const fs::path file =
      fs::temp_directory_path() / ("lorvane-host-load-transcript-" + std::to_string(getpid()));
  {
    std::ofstream out(file);
    out << "t=1.000\n"
           "> search cod_empl = 15 nro_cont = 1\nrows 1\n> show obs_erv2\nOBS_ERV2 = \"a\"\n"
           "> set obs_erv2 \"b\"\n> post\n"
           "error \"Problemas Insertando Registro en Hoja de Vida Interna!!!!El registro fue "
           "modificado por otro usuario.\"\n"
           "> show obs_erv2\nOBS_ERV2 = \"b\"\n> set obs_erv2 \"c\"\n> post\n"
           "error \"Error al modificar en NM_CONTR: El registro fue modificado por otro usuario.\"\n"
           "t=2.000\n";
  }
  double start = 0, end = 0;
  std::vector<std::string> problems;
  const auto posts = testing_support::load_detail::ReadTranscript(file, start, end, problems);
  fs::remove(file);
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(posts.size(), 2u);
  using Post = testing_support::load_detail::Post;
  EXPECT_EQ(posts[0].kind, Post::Stored);
  EXPECT_EQ(posts[0].after, "b");
  EXPECT_EQ(posts[1].kind, Post::Changed);
}

}  // namespace
