/*
 * Checks how variants convert between null, numbers, text, dates and arrays, and when two of them
 * compare equal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/variant.h"
#include "settings_scope.h"

using namespace rtl;

TEST(Variant, Conversions) {
  // The expected "2,5" texts, printed and parsed, need the comma set here as the decimal
  // separator.
  SettingsScope scope(',', '.');
  EXPECT_EQ(Variant::Null().AsString(), "");
  EXPECT_EQ(Variant::Null().AsInteger(), 0);
  EXPECT_EQ(Variant().AsDouble(), 0);
  EXPECT_EQ(Variant(12).AsString(), "12");
  EXPECT_EQ(Variant(2.5).AsString(), "2,5");
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  EXPECT_DOUBLE_EQ(Variant("2,5").AsDouble(), 2.5);
  EXPECT_THROW(Variant("abc").AsInteger(), EConvertError);
  EXPECT_THROW(Variant("abc").AsDouble(), EConvertError);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // rounds half to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 1, 2)).AsString(), "02/01/2024");
  EXPECT_TRUE(Variant(3) == Variant(3.0));
  EXPECT_TRUE(Variant("3") == Variant(3));
  // Null converts to 0 and to the empty text, yet equality keeps it apart from both a real 0 and
  // its conversions' results, so comparing with 0 does not detect a null.
  EXPECT_FALSE(Variant::Null() == Variant(0));
  Variant arr = VarArrayOf({Variant(1), Variant("a")});
  EXPECT_EQ(arr.ArrayHighBound(), 1);
  Variant copy = arr;
  copy[0] = Variant(9);
  EXPECT_EQ(arr[0].AsInteger(), 1);  // arrays are values
  EXPECT_THROW(arr.AsString(), EConvertError);
}
