#include "data/row_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {

namespace {

int SlotBytes(FieldType type) {
  switch (type) {
    case FieldType::SmallInt:
      return 2;
    case FieldType::Integer:
      return 4;
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::DateTime:
      return 8;
    case FieldType::Boolean:
      return 1;
    default:
      return 0;
  }
}

bool IsText(FieldType type) {
  return type == FieldType::FixedChar || type == FieldType::String || type == FieldType::Memo ||
         type == FieldType::Blob || type == FieldType::Unknown;
}

// Fixed texts come padded to their size: eight blanks at a time, then the rest.
std::string_view TrimBlanksRight(std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    if (w != kBlanks) break;
    n -= 8;
  }
  while (n > 0 && p[n - 1] == ' ') --n;
  return {p, n};
}

[[noreturn]] void OutOfRange(const StoreColumn& c, int64_t value, int64_t low, int64_t high) {
  throw rtl::ERangeError(std::to_string(value) + " is not a valid value for field '" + c.name +
                         "'. The allowed range is " + std::to_string(low) + " to " +
                         std::to_string(high));
}

// The value as the column's slot type; a value the slot cannot hold is refused, not wrapped.
template <typename T>
T Narrow(const StoreColumn& c, int64_t value) {
  constexpr int64_t low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
  if (value < low || value > high) [[unlikely]]
    OutOfRange(c, value, low, high);
  return static_cast<T>(value);
}

template <typename T>
void Put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
template <typename T>
T Take(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

RowLayout::RowLayout(const std::vector<StoreColumn>& columns) : columns_(columns) {
  nullBytes_ = (columns_.size() + 7) / 8;
  // Wider slots first keeps nothing misaligned worth caring about; memcpy reads them anyway.
  for (auto& c : columns_) {
    if (IsText(c.type)) {
      c.text = textCount_++;
      c.slot = -1;
    } else {
      c.slot = static_cast<int>(fixedBytes_);
      c.text = -1;
      fixedBytes_ += SlotBytes(c.type);
    }
  }
}

bool RowLayout::IsNull(const PackedRow& row, int column) const {
  const uint8_t* p = row.Data();
  return (p[1 + column / 8] >> (column % 8)) & 1;
}

int64_t RowLayout::GetInt(const PackedRow& row, int column) const {
  const StoreColumn& c = columns_[column];
  const uint8_t* p = row.Data() + Header() + c.slot;
  switch (c.type) {
    case FieldType::SmallInt:
      return Take<int16_t>(p);
    case FieldType::Integer:
      return Take<int32_t>(p);
    case FieldType::LargeInt:
      return Take<int64_t>(p);
    case FieldType::Boolean:
      return *p;
    case FieldType::Float:
    case FieldType::DateTime:
      return static_cast<int64_t>(Take<double>(p));
    default:
      return 0;
  }
}

double RowLayout::GetDouble(const PackedRow& row, int column) const {
  const StoreColumn& c = columns_[column];
  if (c.type == FieldType::Float || c.type == FieldType::DateTime) {
    return Take<double>(row.Data() + Header() + c.slot);
  }
  return static_cast<double>(GetInt(row, column));
}

std::string_view RowLayout::GetText(const PackedRow& row, int column) const {
  const StoreColumn& c = columns_[column];
  const uint8_t* p = row.Data();
  bool wide = p[0] & 1;
  const uint8_t* offsets = p + OffsetsStart();
  size_t width = wide ? 4 : 2;
  auto end = [&](int i) -> size_t {
    return wide ? Take<uint32_t>(offsets + i * 4) : Take<uint16_t>(offsets + i * 2);
  };
  size_t begin = c.text == 0 ? 0 : end(c.text - 1);
  size_t stop = end(c.text);
  const char* bytes = reinterpret_cast<const char*>(offsets + width * textCount_);
  return std::string_view(bytes + begin, stop - begin);
}

rtl::Variant RowLayout::Get(const PackedRow& row, int column) const {
  if (IsNull(row, column)) return rtl::Variant::Null();
  const StoreColumn& c = columns_[column];
  switch (c.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
      return rtl::Variant(GetInt(row, column));
    case FieldType::Boolean:
      return rtl::Variant(GetInt(row, column) != 0);
    case FieldType::Float:
      return rtl::Variant(GetDouble(row, column));
    case FieldType::DateTime:
      return rtl::Variant::FromDateTime(GetDouble(row, column));
    case FieldType::FixedChar: {
      std::string s(GetText(row, column));
      int missing = c.size - rtl::Length(s);
      if (missing > 0) s.append(static_cast<size_t>(missing), ' ');
      return rtl::Variant(std::move(s));
    }
    default:
      return rtl::Variant(std::string(GetText(row, column)));
  }
}

size_t RowLayout::ByteSize(const PackedRow& row) const {
  const uint8_t* p = row.Data();
  bool wide = p[0] & 1;
  size_t width = wide ? 4 : 2;
  size_t total = 0;
  if (textCount_ > 0) {
    const uint8_t* last = p + OffsetsStart() + width * (textCount_ - 1);
    total = wide ? Take<uint32_t>(last) : Take<uint16_t>(last);
  }
  return OffsetsStart() + width * textCount_ + total;
}

namespace {

// Writes one row from a source of values; Source gives IsNull, Int, Double, Text per column.
template <typename Source>
PackedRow Build(const std::vector<StoreColumn>& columns, size_t nullBytes, size_t fixedBytes,
                int textCount, const Source& src) {
  // First pass: the text bytes.
  size_t textBytes = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const StoreColumn& c = columns[i];
    if (c.text >= 0 && !src.IsNull(i)) {
      std::string_view t = src.Text(i);
      if (c.type == FieldType::FixedChar) t = TrimBlanksRight(t);
      textBytes += t.size();
    }
  }
  bool wide = textBytes > 0xFFFF;
  size_t width = wide ? 4 : 2;
  size_t header = 1 + nullBytes;
  size_t offsetsStart = header + fixedBytes;
  size_t bytesStart = offsetsStart + width * textCount;
  PackedRow row(bytesStart + textBytes);
  uint8_t* p = row.Data();
  p[0] = wide ? 1 : 0;
  size_t at = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const StoreColumn& c = columns[i];
    bool isNull = src.IsNull(i);
    if (isNull) p[1 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    if (c.text >= 0) {
      if (!isNull) {
        std::string_view t = src.Text(i);
        if (c.type == FieldType::FixedChar) t = TrimBlanksRight(t);
        if (!t.empty()) std::memcpy(p + bytesStart + at, t.data(), t.size());
        at += t.size();
      }
      uint8_t* off = p + offsetsStart + width * c.text;
      if (wide) {
        Put<uint32_t>(off, static_cast<uint32_t>(at));
      } else {
        Put<uint16_t>(off, static_cast<uint16_t>(at));
      }
      continue;
    }
    if (isNull) continue;
    uint8_t* slot = p + header + c.slot;
    switch (c.type) {
      case FieldType::SmallInt:
        Put<int16_t>(slot, Narrow<int16_t>(c, src.Int(i)));
        break;
      case FieldType::Integer:
        Put<int32_t>(slot, Narrow<int32_t>(c, src.Int(i)));
        break;
      case FieldType::LargeInt:
        Put<int64_t>(slot, src.Int(i));
        break;
      case FieldType::Boolean:
        *slot = src.Int(i) != 0 ? 1 : 0;
        break;
      case FieldType::Float:
      case FieldType::DateTime:
        Put<double>(slot, src.Double(i));
        break;
      default:
        break;
    }
  }
  return row;
}

struct VariantSource {
  const std::vector<rtl::Variant>& values;
  const std::vector<StoreColumn>& columns;
  mutable std::vector<std::string> texts;  // keeps converted texts alive during Build
  bool IsNull(size_t i) const { return i >= values.size() || values[i].IsNullOrEmpty(); }
  int64_t Int(size_t i) const {
    if (columns[i].type == FieldType::Boolean) return values[i].AsBoolean() ? 1 : 0;
    return values[i].AsInt64();
  }
  double Double(size_t i) const {
    return columns[i].type == FieldType::DateTime ? values[i].AsDateTime() : values[i].AsDouble();
  }
  std::string_view Text(size_t i) const {
    if (texts.empty()) texts.resize(values.size());
    if (texts[i].empty()) texts[i] = values[i].AsString();
    return texts[i];
  }
};

}  // namespace

PackedRow RowLayout::Encode(const std::vector<rtl::Variant>& values) const {
  VariantSource src{values, columns_, {}};
  return Build(columns_, nullBytes_, fixedBytes_, textCount_, src);
}

PackedRow RowLayout::Encode(const RowReader& reader, const std::vector<int>& map) const {
  struct Src {
    const RowReader& reader;
    const std::vector<int>& map;
    const std::vector<StoreColumn>& columns;
    bool IsNull(size_t i) const { return map[i] < 0 || reader.IsNull(map[i]); }
    int64_t Int(size_t i) const { return reader.AsInt64(map[i]); }
    double Double(size_t i) const {
      return columns[i].type == FieldType::DateTime ? reader.AsDateTime(map[i])
                                                    : reader.AsDouble(map[i]);
    }
    std::string_view Text(size_t i) const { return reader.AsText(map[i]); }
  } src{reader, map, columns_};
  return Build(columns_, nullBytes_, fixedBytes_, textCount_, src);
}

namespace {

// What a reader's field of a type holds in its cell: 1 integers, 2 floats, 3 dates, 4 texts.
int CellKind(FieldType t) {
  switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
      return 1;
    case FieldType::Float:
      return 2;
    case FieldType::DateTime:
      return 3;
    default:
      return IsText(t) ? 4 : 0;
  }
}

}  // namespace

RowLayout::FillPlan RowLayout::PlanFill(const std::vector<int>& map,
                                        const std::vector<FieldDef>& fields) const {
  FillPlan plan;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const StoreColumn& c = columns_[i];
    const int cell = i < map.size() ? map[i] : -1;
    const int column = static_cast<int>(i);
    const bool direct = cell >= 0 && static_cast<size_t>(cell) < fields.size() &&
                        CellKind(c.type) != 0 &&
                        CellKind(c.type) == CellKind(fields[static_cast<size_t>(cell)].type);
    if (c.text >= 0) {
      plan.texts.push_back({column, cell, c.type == FieldType::FixedChar, direct});
    } else if (cell < 0) {
      plan.absent.push_back({column, cell, c.slot, c.type, false});
    } else {
      plan.fixed.push_back({column, cell, c.slot, c.type, direct});
    }
  }
  return plan;
}

PackedRow RowLayout::Encode(const RowReader& reader, const FillPlan& plan) const {
  const RowCell* cells = reader.Cells();
  const size_t textCount = plan.texts.size();
  constexpr size_t kInline = 128;
  std::string_view inlineTexts[kInline];
  std::vector<std::string_view> heapTexts;
  std::string_view* texts = inlineTexts;
  if (textCount > kInline) {
    heapTexts.resize(textCount);
    texts = heapTexts.data();
  }
  // The texts first: their sizes give the row's. A null text is a view without data. A text
  // read through the calls may last only until the next call: it is asked for again to copy it.
  auto readText = [&reader](const FillPlan::Text& op) {
    if (reader.IsNull(op.cell)) return std::string_view();
    std::string_view v = reader.AsText(op.cell);
    if (!v.data()) v = std::string_view("", 0);
    return op.fixed ? TrimBlanksRight(v) : v;
  };
  size_t textBytes = 0;
  for (size_t t = 0; t < textCount; ++t) {
    const FillPlan::Text& op = plan.texts[t];
    std::string_view v;
    if (op.cell < 0) {
      v = {};
    } else if (op.direct && cells) {
      const RowCell& cell = cells[op.cell];
      if (!cell.null) v = cell.text.data() ? cell.text : std::string_view("", 0);
      if (op.fixed && v.data()) v = TrimBlanksRight(v);
    } else {
      v = readText(op);
    }
    texts[t] = v;
    textBytes += v.size();
  }
  const bool wide = textBytes > 0xFFFF;
  const size_t width = wide ? 4 : 2;
  const size_t header = Header();
  const size_t offsetsStart = OffsetsStart();
  const size_t bytesStart = offsetsStart + width * textCount;
  PackedRow row(bytesStart + textBytes);
  uint8_t* const p = row.Data();
  p[0] = wide ? 1 : 0;
  auto setNull = [p](int column) { p[1 + column / 8] |= static_cast<uint8_t>(1u << (column % 8)); };
  uint8_t* const bytes = p + bytesStart;
  uint8_t* const offsets = p + offsetsStart;
  size_t at = 0;
  for (size_t t = 0; t < textCount; ++t) {
    const FillPlan::Text& op = plan.texts[t];
    std::string_view v = texts[t];
    if (!v.data()) {
      setNull(op.column);
    } else if (!v.empty()) {
      if (op.cell >= 0 && !(op.direct && cells)) v = readText(op).substr(0, v.size());
      std::memcpy(bytes + at, v.data(), v.size());
      at += v.size();
    }
    if (wide) {
      Put<uint32_t>(offsets + 4 * t, static_cast<uint32_t>(at));
    } else {
      Put<uint16_t>(offsets + 2 * t, static_cast<uint16_t>(at));
    }
  }
  for (const FillPlan::Fixed& op : plan.absent) setNull(op.column);
  uint8_t* const slots = p + header;
  for (const FillPlan::Fixed& op : plan.fixed) {
    int64_t integer = 0;
    double number = 0;
    if (op.direct && cells) {
      const RowCell& cell = cells[op.cell];
      if (cell.null) {
        setNull(op.column);
        continue;
      }
      integer = cell.integer;
      number = cell.number;
    } else {
      if (reader.IsNull(op.cell)) {
        setNull(op.column);
        continue;
      }
      switch (op.type) {
        case FieldType::Float:
          number = reader.AsDouble(op.cell);
          break;
        case FieldType::DateTime:
          number = reader.AsDateTime(op.cell);
          break;
        default:
          integer = reader.AsInt64(op.cell);
          break;
      }
    }
    uint8_t* slot = slots + op.slot;
    switch (op.type) {
      case FieldType::SmallInt:
        Put<int16_t>(slot, Narrow<int16_t>(columns_[op.column], integer));
        break;
      case FieldType::Integer:
        Put<int32_t>(slot, Narrow<int32_t>(columns_[op.column], integer));
        break;
      case FieldType::LargeInt:
        Put<int64_t>(slot, integer);
        break;
      case FieldType::Boolean:
        *slot = integer != 0 ? 1 : 0;
        break;
      case FieldType::Float:
      case FieldType::DateTime:
        Put<double>(slot, number);
        break;
      default:
        break;
    }
  }
  return row;
}

void RowStore::Reset(RowLayout layout) {
  layout_ = std::move(layout);
  Clear();
}

void RowStore::Clear() {
  records_.clear();
  records_.shrink_to_fit();
  originals_.clear();
  deleted_.clear();
  sortedById_ = true;
}

int RowStore::IndexOfId(uint32_t id) const {
  if (sortedById_) {
    auto it = std::lower_bound(records_.begin(), records_.end(), id,
                               [](const StoredRecord& r, uint32_t v) { return r.id < v; });
    if (it != records_.end() && it->id == id) return static_cast<int>(it - records_.begin());
    return -1;
  }
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void RowStore::Append(PackedRow row) {
  StoredRecord r;
  r.row = std::move(row);
  r.id = NextId();
  records_.push_back(std::move(r));
}

void RowStore::InsertAt(int index, StoredRecord record) {
  index = std::clamp(index, 0, Count());
  if (sortedById_) {
    bool okBefore = index == 0 || records_[index - 1].id < record.id;
    bool okAfter = index == Count() || record.id < records_[index].id;
    sortedById_ = okBefore && okAfter;
  }
  records_.insert(records_.begin() + index, std::move(record));
}

void RowStore::RemoveAt(int index) { records_.erase(records_.begin() + index); }

size_t RowStore::ReservedBytes() const {
  size_t total = records_.capacity() * sizeof(StoredRecord);
  for (const auto& r : records_) total += layout_.ByteSize(r.row);
  return total;
}

}  // namespace data
