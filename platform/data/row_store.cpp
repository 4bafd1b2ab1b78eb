/*
 * Packs rows of typed columns into single byte buffers and keeps them in a store searched by id. A
 * packed row is a flag byte, one tag byte per column, offset marks for the later groups of 16
 * columns, then the values back to back. The encoders write through a RowWriter into a scratch
 * buffer, FinishRow places the marks, and PackedRow copies the result into a RowArena or a buffer
 * of its own. The getters go the other way: Value finds the bytes through marks and tags, and the
 * tag tells how to decode them.
 */
#include "data/row_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {

namespace {

static_assert(std::endian::native == std::endian::little, "values are kept little-endian");

using namespace packed;

constexpr uint8_t kCounted = 0xFF;  // in the table of sizes: a text with its length first

// Gives the value bytes for each tag. Integers of n bytes have tag n, short texts carry a length
// of 0 to 63 in the tag, and tags left at 0 are complete in themselves, such as small integers.
// Value steps over columns with this table, so a tag with a wrong size here shifts the reading of
// the columns after it.
constexpr std::array<uint8_t, 256> MakeSizes() {
  std::array<uint8_t, 256> sizes{};
  for (int n = 1; n <= 8; ++n) sizes[n] = static_cast<uint8_t>(n);
  sizes[kReal] = 8;
  sizes[kText8] = sizes[kText16] = sizes[kText32] = kCounted;
  for (int n = 0; n < 64; ++n) sizes[kShortText + n] = static_cast<uint8_t>(n);
  return sizes;
}
constexpr std::array<uint8_t, 256> kSizes = MakeSizes();

template <typename T>
T Take(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The bytes a counted text's length takes, and its length.
size_t CountBytes(uint8_t tag) { return tag == kText8 ? 1 : tag == kText16 ? 2 : 4; }
size_t CountOf(uint8_t tag, const uint8_t* v) {
  return tag == kText8 ? *v : tag == kText16 ? Take<uint16_t>(v) : Take<uint32_t>(v);
}

// A counted text takes its length field plus its bytes: 300 bytes under kText16 take 2 + 300 =
// 302.
inline size_t ValueBytes(uint8_t tag, const uint8_t* v) {
  const uint8_t size = kSizes[tag];
  return size != kCounted ? size : CountBytes(tag) + CountOf(tag, v);
}

int64_t IntOf(uint8_t tag, const uint8_t* v) {
  if (tag >= kSmall) return tag - kSmall;
  if (tag >= 1 && tag <= 8) {
    uint64_t u = 0;
    std::memcpy(&u, v, tag);
    // The two shifts extend the sign: the bytes FE FF load as 0xFFFE, go up by 48 bits and come
    // back down as -2.
    const int shift = 64 - 8 * tag;
    return static_cast<int64_t>(u << shift) >> shift;
  }
  if (tag == kReal) return static_cast<int64_t>(Take<double>(v));
  return 0;
}

double RealOf(uint8_t tag, const uint8_t* v) {
  return tag == kReal ? Take<double>(v) : static_cast<double>(IntOf(tag, v));
}

bool IsText(FieldType type) {
  return type == FieldType::FixedChar || type == FieldType::String || type == FieldType::Memo ||
         type == FieldType::Blob || type == FieldType::Unknown;
}

int64_t IntegerFor(const StoreColumn& c, int64_t value) {
  switch (c.type) {
    case FieldType::SmallInt:
      return Narrow<int16_t>(c, value);
    case FieldType::Integer:
      return Narrow<int32_t>(c, value);
    case FieldType::Boolean:
      return value != 0 ? 1 : 0;
    default:
      return value;
  }
}

}  // namespace

namespace {

// Puts the marks of a row written in a scratch buffer (values from 1 + count + 2 * marks to at)
// in their place and copies the row to a buffer of its size.
PackedRow FinishRow(RowScratch& scratch, uint8_t* p, size_t at, size_t count, size_t marks,
                    const uint32_t* markAt, RowArena* arena) {
  // Marks count from the start of the values, so they stay right when the values move. With 40
  // columns and two marks the values start at 1 + 40 + 4 = 45, or at 49 once the marks are wide.
  const size_t valuesStart = 1 + count + 2 * marks;
  const size_t values = at - valuesStart;
  size_t size = at;
  p[0] = 0;
  if (values > 0xFFFF && marks > 0) {
    // Marks of 32 bits: the values move up to make room for them.
    p = scratch.Reserve(at + 2 * marks, at);
    // The values must move before the wide marks are written, because those marks take the bytes
    // where the first values stood. The two ranges can overlap, hence memmove.
    std::memmove(p + valuesStart + 2 * marks, p + valuesStart, values);
    p[0] = PackedRow::kWideMarks;
    for (size_t k = 0; k < marks; ++k) Put<uint32_t>(p + 1 + count + 4 * k, markAt[k]);
    size += 2 * marks;
  } else {
    for (size_t k = 0; k < marks; ++k)
      Put<uint16_t>(p + 1 + count + 2 * k, static_cast<uint16_t>(markAt[k]));
  }
  return PackedRow(p, size, arena);
}

}  // namespace

namespace packed {

void OutOfRange(const StoreColumn& c, int64_t value, int64_t low, int64_t high) {
  throw rtl::ERangeError(std::to_string(value) + " is not a valid value for field '" + c.name +
                         "'. The allowed range is " + std::to_string(low) + " to " +
                         std::to_string(high));
}

}  // namespace packed

// The scratch, the marks and the plan must outlive the writer, and marks needs room for
// layout.Marks() entries. The first reservation allows 9 bytes a column plus 16, which covers a
// row of numbers at no more than 8 bytes each; texts can need more.
RowWriter::RowWriter(const RowLayout& layout, RowScratch& scratch, uint32_t* marks,
                     const RowLayout::FillPlan* plan)
    : layout_(layout),
      scratch_(scratch),
      markAt_(marks),
      plan_(plan ? plan->columns.data() : nullptr),
      count_(layout.columns_.size()),
      marks_(layout.Marks()),
      valuesStart_(1 + count_ + 2 * marks_),
      room_(9 * count_ + 16) {
  p_ = scratch_.Reserve(valuesStart_ + room_, 0);
  at_ = valuesStart_;
}

PackedRow RowWriter::Finish(RowArena* arena) {
  return FinishRow(scratch_, p_, at_, count_, marks_, markAt_, arena);
}

namespace {

constexpr size_t kArenaBlock = 256 * 1024;
constexpr size_t kArenaLargest = kArenaBlock / 8;
// The first block of a fetch is small (most fetches of a screen bring a row or a few); each
// further one doubles, up to kArenaBlock.
constexpr size_t kArenaFirstBlock = 4 * 1024;

}  // namespace

// Hands out bytes by moving a pointer through the current block; a remainder too short for the
// request is given up. Blocks normally run 4 KB, 8 KB, 16 KB and on to 256 KB. A request above 32
// KB gets nullptr, and PackedRow then takes a buffer of its own. A first request of 10000 bytes
// doubles 4096 up to 16384, and Clear does not keep a first block of that size.
uint8_t* RowArena::Allocate(size_t size) {
  if (size > kArenaLargest) return nullptr;
  if (size > left_) {
    size_t block = blocks_.empty() ? kArenaFirstBlock : std::min(kArenaBlock, blockSize_ * 2);
    while (block < size) block *= 2;
    if (blocks_.empty()) firstBlockSize_ = block;
    blockSize_ = block;
    blocks_.emplace_back(new uint8_t[block]);
    next_ = blocks_.back().get();
    left_ = block;
  }
  uint8_t* p = next_;
  next_ += size;
  left_ -= size;
  return p;
}

void RowArena::Clear() {
  // A first block of the first size stays for the next rows: a store emptied and filled again
  // takes its first rows without asking the allocator for a large block.
  if (!blocks_.empty() && firstBlockSize_ == kArenaFirstBlock) {
    blocks_.resize(1);
    next_ = blocks_.front().get();
    left_ = kArenaFirstBlock;
    blockSize_ = kArenaFirstBlock;
    return;
  }
  blocks_.clear();
  blocks_.shrink_to_fit();
  next_ = nullptr;
  left_ = 0;
  blockSize_ = 0;
}

// The first byte records whether the row owns its buffer, so it must match where this copy went,
// not what the source said. It is set after the memcpy, which would otherwise bring back the
// source's flag.
PackedRow::PackedRow(const uint8_t* bytes, size_t size, RowArena* arena) {
  uint8_t* p = arena ? arena->Allocate(size) : nullptr;
  const uint8_t flags = p ? bytes[0] & ~kOwnBuffer : bytes[0] | kOwnBuffer;
  if (!p) p = new uint8_t[size];
  std::memcpy(p, bytes, size);
  p[0] = flags;
  bytes_ = p;
}

RowLayout::RowLayout(const std::vector<StoreColumn>& columns) : columns_(columns) {}

// A mark gives the offset at which a group of 16 columns starts; the first group starts at 0 and
// has none. Column 37 is in group 2, so the second mark is read and the sizes of columns 32 to 36
// are added, never more than 15 steps.
const uint8_t* RowLayout::Value(const uint8_t* p, int column) const {
  const size_t group = static_cast<size_t>(column) >> 4;
  const size_t count = columns_.size();
  size_t at = 0;
  if (group > 0)
    at = p[0] & PackedRow::kWideMarks ? Take<uint32_t>(p + 1 + count + 4 * (group - 1))
                  : Take<uint16_t>(p + 1 + count + 2 * (group - 1));
  const uint8_t* tags = p + 1;
  const uint8_t* values = p + ValuesStart(p);
  for (size_t i = group << 4; i < static_cast<size_t>(column); ++i)
    at += ValueBytes(tags[i], values + at);
  return values + at;
}

int64_t RowLayout::GetInt(const PackedRow& row, int column) const {
  const uint8_t* p = row.Data();
  const uint8_t tag = p[1 + column];
  // A null reads as 0, so a caller that must tell the two apart asks IsNull first, as Get does.
  if (tag == kNull) return 0;
  return IntOf(tag, Value(p, column));
}

double RowLayout::GetDouble(const PackedRow& row, int column) const {
  const uint8_t* p = row.Data();
  const uint8_t tag = p[1 + column];
  if (tag == kNull) return 0;
  return RealOf(tag, Value(p, column));
}

// The view points into the row's own bytes and must not outlive them. A single letter has no value
// bytes: its tag is the character, so the view covers the tag itself.
std::string_view RowLayout::GetText(const PackedRow& row, int column) const {
  const uint8_t* p = row.Data();
  const uint8_t tag = p[1 + column];
  if (tag >= kLetterFirst && tag <= kLetterLast)
    return {reinterpret_cast<const char*>(p + 1 + column), 1};
  if (tag >= kShortText && tag < kSmall)
    return {reinterpret_cast<const char*>(Value(p, column)), static_cast<size_t>(tag - kShortText)};
  if (tag == kText8 || tag == kText16 || tag == kText32) {
    const uint8_t* v = Value(p, column);
    return {reinterpret_cast<const char*>(v + CountBytes(tag)), CountOf(tag, v)};
  }
  return {};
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
    // Encoding dropped the trailing blanks, so they are put back here: AB in a column of size 5
    // gains three. A text longer than the size is not cut.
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

namespace {

// The scratch of the encoders that have no plan of their own.
struct SharedScratch {
  RowScratch scratch;
  std::vector<uint32_t> marks;
};
// One scratch per thread serves all layouts, so a RowWriter using it must finish before another
// starts on the same thread. The finished row is a copy and does not depend on it.
SharedScratch& Scratch(size_t marks) {
  thread_local SharedScratch shared;
  if (shared.marks.size() < marks) shared.marks.resize(marks);
  return shared;
}

}  // namespace

// Values match columns by position. Each column needs exactly one write, in order and nulls
// included, since the writer is given no column number. A short list leaves the remaining columns
// null; surplus values are ignored.
PackedRow RowLayout::Encode(const std::vector<rtl::Variant>& values) const {
  SharedScratch& shared = Scratch(Marks());
  RowWriter w(*this, shared.scratch, shared.marks.data());
  for (size_t i = 0; i < columns_.size(); ++i) {
    const StoreColumn& c = columns_[i];
    if (i >= values.size() || values[i].IsNullOrEmpty()) {
      w.Null();
      continue;
    }
    const rtl::Variant& v = values[i];
    switch (c.type) {
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::LargeInt:
        w.Int(IntegerFor(c, v.AsInt64()));
        break;
      case FieldType::Boolean:
        w.Int(v.AsBoolean() ? 1 : 0);
        break;
      case FieldType::Float:
        w.Real(v.AsDouble());
        break;
      case FieldType::DateTime:
        w.Real(v.AsDateTime());
        break;
      case FieldType::FixedChar:
        w.Text(TrimBlanksRight(v.AsString()));
        break;
      default:
        w.Text(v.AsString());
        break;
    }
  }
  return w.Finish();
}

// map[i] is the reader's column for store column i; a negative entry or a map that is too short
// gives null.
PackedRow RowLayout::Encode(const RowReader& reader, const std::vector<int>& map) const {
  SharedScratch& shared = Scratch(Marks());
  RowWriter w(*this, shared.scratch, shared.marks.data());
  for (size_t i = 0; i < columns_.size(); ++i) {
    const StoreColumn& c = columns_[i];
    const int cell = i < map.size() ? map[i] : -1;
    if (cell < 0 || reader.IsNull(cell)) {
      w.Null();
      continue;
    }
    switch (c.type) {
      case FieldType::SmallInt:
      case FieldType::Integer:
      case FieldType::LargeInt:
      case FieldType::Boolean:
        w.Int(IntegerFor(c, reader.AsInt64(cell)));
        break;
      case FieldType::Float:
        w.Real(reader.AsDouble(cell));
        break;
      case FieldType::DateTime:
        w.Real(reader.AsDateTime(cell));
        break;
      case FieldType::FixedChar:
        w.Text(TrimBlanksRight(reader.AsText(cell)));
        break;
      default:
        w.Text(reader.AsText(cell));
        break;
    }
  }
  return w.Finish();
}

namespace {

// What a reader's field of a type holds in its cell: 1 integers, 2 floats, 3 dates, 4 texts.
int CellKind(FieldType t) {
  // Floats and dates both use RowCell::number but are separate kinds, so a Float column fed from a
  // DateTime field is read through AsDouble instead of its cell.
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

// Settles once what the encoder would otherwise decide again for each row. An Integer column fed
// from an Integer field is direct; one fed from a String field is not and goes through AsInt64.
// The plan also carries the scratch and marks that encoding writes to, so two encoders cannot use
// one plan at the same time.
RowLayout::FillPlan RowLayout::PlanFill(const std::vector<int>& map,
                                        const std::vector<FieldDef>& fields) const {
  using How = FillPlan::How;
  FillPlan plan;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const StoreColumn& c = columns_[i];
    const int cell = i < map.size() ? map[i] : -1;
    const bool direct = cell >= 0 && static_cast<size_t>(cell) < fields.size() &&
                        CellKind(c.type) != 0 &&
                        CellKind(c.type) == CellKind(fields[static_cast<size_t>(cell)].type);
    How how = How::Text;
    switch (c.type) {
      case FieldType::SmallInt:
        how = How::SmallInt;
        break;
      case FieldType::Integer:
        how = How::Integer;
        break;
      case FieldType::LargeInt:
        how = How::LargeInt;
        break;
      case FieldType::Boolean:
        how = How::Boolean;
        break;
      case FieldType::Float:
        how = How::Real;
        break;
      case FieldType::DateTime:
        how = How::Date;
        break;
      case FieldType::FixedChar:
        how = How::FixedText;
        break;
      default:
        break;
    }
    if (cell < 0) how = How::Absent;
    plan.columns.push_back({cell, how, direct && cell >= 0});
  }
  plan.marks.resize(Marks());
  return plan;
}

// A reader that writes its rows itself does so in one pass; otherwise each column comes from its
// cell when the reader offers cells of the column's kind, or through the reader's calls.
PackedRow RowLayout::Encode(const RowReader& reader, FillPlan& plan, RowArena* arena) const {
  using How = FillPlan::How;
  RowWriter w(*this, plan.scratch, plan.marks.data(), &plan);
  // WriteTo returns false only with nothing written, so the loop below can start at the first
  // column with the same writer.
  if (reader.WriteTo(w)) return w.Finish(arena);
  const RowCell* cells = reader.Cells();
  for (const FillPlan::Column& op : plan.columns) {
    if (op.how == How::Absent) {
      w.Null();
    } else if (op.direct && cells) {
      const RowCell& cell = cells[op.cell];
      if (cell.null) {
        w.Null();
        continue;
      }
      switch (op.how) {
        case How::Real:
        case How::Date:
          w.Real(cell.number);
          break;
        case How::Text:
          w.Text(cell.text);
          break;
        case How::FixedText:
          w.FixedText(cell.text);
          break;
        default:
          w.IntAs(op.how, cell.integer);
          break;
      }
    } else if (reader.IsNull(op.cell)) {
      w.Null();
    } else {
      switch (op.how) {
        case How::Real:
          w.Real(reader.AsDouble(op.cell));
          break;
        case How::Date:
          w.Real(reader.AsDateTime(op.cell));
          break;
        case How::Text:
          w.Text(reader.AsText(op.cell));
          break;
        case How::FixedText:
          w.FixedText(reader.AsText(op.cell));
          break;
        default:
          w.IntAs(op.how, reader.AsInt64(op.cell));
          break;
      }
    }
  }
  return w.Finish(arena);
}

// A packed row can be read only with the layout that packed it, so changing the layout drops the
// rows too.
void RowStore::Reset(RowLayout layout) {
  layout_ = std::move(layout);
  Clear();
}

void RowStore::Clear() {
  records_.clear();
  records_.shrink_to_fit();
  originals_.clear();
  deleted_.clear();
  // The records go before the arena: a row's ownership flag lies inside its buffer, which the
  // arena may free here.
  arena_.Clear();
  sortedById_ = true;
}

// Binary search works only while the ids ascend; once that order is lost, each lookup walks the
// list. An unknown id gives -1.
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

// sortedById_ is not checked here, so the order relies on NextId giving an id above those already
// in the list.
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
    // With ids 1, 2 and 5, putting id 9 at index 1 fails this test because 9 is not below 2.
    // Lookups are then linear until Clear, even if that record is removed again.
    bool okAfter = index == Count() || record.id < records_[index].id;
    sortedById_ = okBefore && okAfter;
  }
  records_.insert(records_.begin() + index, std::move(record));
}

// Removing a record cannot break an ascending order, so the flag stays as it is. Unlike in
// InsertAt the index is not clamped and must name an existing record.
void RowStore::RemoveAt(int index) { records_.erase(records_.begin() + index); }

}  // namespace data
