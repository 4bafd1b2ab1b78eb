/*
 * Checks that LoadLibrary searches the directory last given to SetLibraryDirectory, which stays
 * set between calls and must be an absolute path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/exceptions.h"
#include "rtl/library.h"

using namespace rtl;

TEST(Library, LoadsOnlyFromTheConfiguredDirectory) {
  EXPECT_FALSE(SetLibraryDirectory("relative/dir"));
  ASSERT_TRUE(SetLibraryDirectory("/nonexistent-lorvane-dir"));
  EXPECT_EQ(LoadLibrary("libm.so.6"), nullptr);
  // A name that climbs out of the directory must fail as well.
  EXPECT_EQ(LoadLibrary("../lib/libm.so.6"), nullptr);
  EXPECT_FALSE(LastLibraryError().empty());
  EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);

  // A library of the system, found by its plain name in the configured directory.
  ASSERT_TRUE(SetLibraryDirectory("/lib/x86_64-linux-gnu/"));
  LibraryHandle m = LoadLibrary("libm.so.6");
  // ASSERT stops the test here, since the lookups below need a real handle.
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "cos"), nullptr);
  EXPECT_EQ(GetProcAddress(m, "no_such_entry_point"), nullptr);
  EXPECT_EQ(LoadLibrary("libm.so.6"), m);
}
