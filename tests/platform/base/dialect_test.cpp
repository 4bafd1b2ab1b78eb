/*
 * Checks that the section marked for the given driver is kept, the other dropped, and quoted text
 * left untouched.
 */
#include "base/export/dialect.h"

#include <gtest/gtest.h>

#include "rtl/exceptions.h"

namespace {

TEST(DialectSections, KeepsTheDriversSections) {
  const char* sql =
      "SELECT {IF ORA} (SELECT A FROM T WHERE ROWNUM = 1){FI} {IF MSSQL} (SELECT TOP 1 A FROM T) "
      "{fi} AS X, 'x{IF ORA}y' FROM U";
  EXPECT_EQ(base::ResolveDialectSections(sql, "MSSQL"),
            "SELECT   (SELECT TOP 1 A FROM T)  AS X, 'x{IF ORA}y' FROM U");
  EXPECT_EQ(base::ResolveDialectSections(sql, "ORA"),
            "SELECT  (SELECT A FROM T WHERE ROWNUM = 1)  AS X, 'x{IF ORA}y' FROM U");
  // An unclosed section and a stray closing mark both throw, even when the driver matches.
  EXPECT_THROW(base::ResolveDialectSections("SELECT {IF ORA} A", "ORA"), rtl::Exception);
  EXPECT_THROW(base::ResolveDialectSections("SELECT A {FI}", "ORA"), rtl::Exception);
}

}  // namespace
