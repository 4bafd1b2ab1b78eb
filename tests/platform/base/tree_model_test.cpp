/*
 * Loads a small tree with sound and broken parent links and checks the paths, level names and
 * display order read from it.
 */
#include "base/tree/tree_model.h"

#include <gtest/gtest.h>

namespace {

// The second value of a row is its parent's id, 0 for a root; 40 names parent 99, which no row
// has.
base::TreeModel Sample() {
  base::TreeModel m;
  m.Load(1, 1, "BI",
         {{10, 0, 1, 1, "GERENCIA", "N"},
          {20, 10, 2, 2, "FINANZAS", "N"},
          {21, 10, 2, 1, "OPERACIONES", "N"},
          {30, 20, 3, 5, "CONTABILIDAD", "N"},
          {31, 31, 3, 6, "HUÉRFANO", "N"},  // points at itself
          {40, 99, 4, 1, "SIN PADRE", "N"}});
  return m;
}

TEST(TreeModel, LevelNamesFollowThePathUp) {
  auto m = Sample();
  auto names = m.LevelNames(30);
  EXPECT_EQ(names[0], "GERENCIA");
  EXPECT_EQ(names[1], "FINANZAS");
  EXPECT_EQ(names[2], "CONTABILIDAD");
  EXPECT_EQ(names[3], "");
  EXPECT_EQ(m.LevelNames(12345), (std::array<std::string, 7>{}));
  EXPECT_EQ(m.Path(30), (std::vector<int>{10, 20, 30}));
}

TEST(TreeModel, DisplayOrderKeepsEveryNodeOnce) {
  auto m = Sample();
  std::vector<int> ids;
  // Among the nodes at the top, 10 and 40 share code 1, so the lower id comes first, and 31
  // follows with code 6.
  for (const auto* n : m.InOrder()) ids.push_back(n->id);
  // by code, then id: OPERACIONES (1) before FINANZAS (2); broken links shown at the top
  EXPECT_EQ(ids, (std::vector<int>{10, 21, 20, 30, 40, 31}));
  EXPECT_EQ(m.Path(31), (std::vector<int>{31}));
  EXPECT_TRUE(m.IsFor(1, 1, "BI"));
  EXPECT_FALSE(m.IsFor(1, 2, "BI"));
  EXPECT_EQ(m.Find(99), nullptr);
}

}  // namespace
