// The packed rows keep every value as it was given: numbers at the edges of each size they are
// packed in, whole and fractional floats and dates, texts at the edges of each length form, nulls
// and empty texts; in rows of many columns (values found through the group marks) and in rows
// whose values pass 64 KiB (wide marks).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/row_store.h"

namespace data {
namespace {

struct Case {
  FieldType type;
  int size;
  rtl::Variant value;
  rtl::Variant reads{};  // what it reads as when not the value itself (fixed texts are padded)
};

std::vector<Case> Cases() {
  using L = std::numeric_limits<int64_t>;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Case> cases;
  for (int64_t v : {0, 63, 64, -1, 127, 128, -128, -129, 32767, -32768})
    cases.push_back({FieldType::SmallInt, 0, rtl::Variant(v)});
  for (int64_t v : {int64_t{8388607}, int64_t{8388608}, int64_t{-8388609}, int64_t{2147483647},
                    int64_t{-2147483647} - 1})
    cases.push_back({FieldType::Integer, 0, rtl::Variant(v)});
  for (int64_t v : {L::max(), L::min(), int64_t{1} << 40, -(int64_t{1} << 47) - 1})
    cases.push_back({FieldType::LargeInt, 0, rtl::Variant(v)});
  cases.push_back({FieldType::Boolean, 0, rtl::Variant(true)});
  cases.push_back({FieldType::Boolean, 0, rtl::Variant(false)});
  for (double v : {0.0, -0.0, 63.0, 64.0, -7.0, 1250.5, 0.1, 1e300, -0x1p63, 0x1p63, 9.3e18, nan,
                   inf, -inf})
    cases.push_back({FieldType::Float, 0, rtl::Variant(v)});
  for (double v : {45000.0, 45000.25, -693593.0, 2958465.99998843, 0.0})
    cases.push_back({FieldType::DateTime, 0, rtl::Variant::FromDateTime(v)});
  for (const char* v : {"A", "~", "Ñ", "\x7f"})
    cases.push_back({FieldType::FixedChar, 1, rtl::Variant(v)});
  cases.push_back({FieldType::FixedChar, 1, rtl::Variant(""), rtl::Variant(" ")});
  cases.push_back({FieldType::FixedChar, 12, rtl::Variant("7   "), rtl::Variant("7" + std::string(11, ' '))});
  for (std::string v : {std::string(), std::string(" "), std::string("\x01"), std::string(63, 'a'),
                        std::string(64, 'b'), std::string(255, 'c'), std::string(256, 'd')})
    cases.push_back({FieldType::String, 0, rtl::Variant(v)});
  cases.push_back({FieldType::Memo, 0, rtl::Variant::Null()});
  cases.push_back({FieldType::Integer, 0, rtl::Variant::Null()});
  cases.push_back({FieldType::Float, 0, rtl::Variant::Null()});
  return cases;
}

void ExpectSame(const rtl::Variant& want, const rtl::Variant& got) {
  ASSERT_EQ(want.IsNull(), got.IsNull());
  if (want.IsNull()) return;
  switch (want.Type()) {
    case rtl::VarType::Double:
    case rtl::VarType::DateTime:
      // Bit for bit: the sign of a zero and a NaN stay what they were.
      EXPECT_EQ(std::bit_cast<uint64_t>(want.AsDouble()), std::bit_cast<uint64_t>(got.AsDouble()));
      EXPECT_EQ(want.Type(), got.Type());
      break;
    default:
      EXPECT_TRUE(want == got) << want.DebugString() << " read as " << got.DebugString();
  }
}

// A provider's row offering its cells, typed as the layout's columns.
class CellReader : public RowReader {
 public:
  explicit CellReader(const std::vector<rtl::Variant>& values) : values_(values) {
    for (const rtl::Variant& v : values) {
      RowCell c;
      c.null = v.IsNull();
      texts_.push_back(c.null ? std::string() : v.AsString());
      if (!c.null && v.Type() != rtl::VarType::Text) {
        if (v.Type() == rtl::VarType::Double || v.Type() == rtl::VarType::DateTime)
          c.number = v.AsDouble();
        else
          c.integer = v.AsInt64();
      }
      cells.push_back(c);
    }
    for (size_t i = 0; i < cells.size(); ++i) cells[i].text = texts_[i];
    cells_ = cells.data();
  }
  int ColumnCount() const override { return static_cast<int>(values_.size()); }
  bool IsNull(int c) const override { return values_[c].IsNull(); }
  int64_t AsInt64(int c) const override { return values_[c].AsInt64(); }
  double AsDouble(int c) const override { return values_[c].AsDouble(); }
  rtl::TDateTime AsDateTime(int c) const override { return values_[c].AsDateTime(); }
  std::string_view AsText(int c) const override { return texts_[c]; }
  std::vector<RowCell> cells;

 private:
  const std::vector<rtl::Variant>& values_;
  std::vector<std::string> texts_;
};

TEST(RowStore, EveryValueReadsBackAsItWasInNarrowAndWideRows) {
  const std::vector<Case> cases = Cases();
  // Narrow: the cases alone. Wide: texts of 65,535 and 70,000 bytes first, so that every later
  // group's mark passes 16 bits.
  for (bool wide : {false, true}) {
    std::vector<Case> row = cases;
    if (wide) {
      row.insert(row.begin(), {FieldType::Memo, 0, rtl::Variant(std::string(70000, 'w'))});
      row.insert(row.begin(), {FieldType::String, 0, rtl::Variant(std::string(65535, 'e'))});
    }
    std::vector<StoreColumn> columns;
    std::vector<FieldDef> fields;
    std::vector<rtl::Variant> values;
    std::vector<int> map;
    for (size_t i = 0; i < row.size(); ++i) {
      columns.push_back({row[i].type, row[i].size, "C" + std::to_string(i)});
      fields.push_back({"C" + std::to_string(i), row[i].type, row[i].size});
      values.push_back(row[i].value);
      map.push_back(static_cast<int>(i));
    }
    ASSERT_GT(columns.size(), 48u);  // several groups of columns
    RowLayout layout(columns);
    RowLayout::FillPlan plan = layout.PlanFill(map, fields);
    CellReader reader(values);
    const PackedRow fromValues = layout.Encode(values);
    const PackedRow fromCells = layout.Encode(reader, plan);
    for (size_t i = 0; i < row.size(); ++i) {
      SCOPED_TRACE("column " + std::to_string(i) + (wide ? " wide" : " narrow") + ": " +
                   values[i].DebugString().substr(0, 40));
      const rtl::Variant want = row[i].reads.IsEmpty() ? row[i].value : row[i].reads;
      ExpectSame(want, layout.Get(fromValues, static_cast<int>(i)));
      ExpectSame(want, layout.Get(fromCells, static_cast<int>(i)));
      EXPECT_EQ(layout.IsNull(fromValues, static_cast<int>(i)), want.IsNull());
      if (!want.IsNull() && (row[i].type == FieldType::String || row[i].type == FieldType::Memo)) {
        EXPECT_EQ(layout.GetText(fromValues, static_cast<int>(i)), want.AsString());
      }
      if (!want.IsNull() && row[i].type == FieldType::LargeInt) {
        EXPECT_EQ(layout.GetInt(fromCells, static_cast<int>(i)), want.AsInt64());
      }
    }
  }
}

}  // namespace
}  // namespace data
