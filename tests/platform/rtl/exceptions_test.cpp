/*
 * Checks that an exception caught through its base class can be given a longer message and
 * rethrown without losing its own class, and that Abort raises EAbort.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/exceptions.h"

using namespace rtl;

TEST(Exceptions, WrapAndRethrowKeepsTheClass) {
  try {
    try {
      throw EDatabaseError("sin conexión");
    } catch (Exception& e) {
      e.SetMessage("Error leyendo: " + e.Message());
      throw;
    }
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Error leyendo: sin conexión");
    EXPECT_EQ(e.ClassName(), "EDatabaseError");
  }
  EXPECT_THROW(Abort(), EAbort);
}
