#pragma once
// The compact store of a dataset's rows. A row is one byte buffer:
//   flags (1) | one tag a column | group marks | values
// A column's tag says what its value is and how many bytes it takes among the values: null (none),
// an integer of 1 to 8 bytes, a whole number up to 63 held in the tag itself, a double, a text of
// up to 63 bytes whose length is the tag, a one-letter text that is the tag itself (the printable
// letters), or a longer text with its length before its bytes. Numbers of every type take the
// bytes their value needs (a whole-valued float or date as an integer), so the most common codes,
// flags and levels cost one byte or two. A value is found by adding the sizes of the tags before
// it from the mark of its group of 16 columns (the offset of the group's first value; 16-bit
// unless the row's values pass 64 KiB, when a flag widens the marks to 32 bits).
// Fixed texts are kept without their trailing blanks and padded again when read.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/provider.h"
#include "rtl/variant.h"

namespace data {

struct StoreColumn;

// The row format's tags and the writers of its values.
namespace packed {

constexpr uint8_t kNull = 0x00;
// 0x01 to 0x08: a signed integer of that many bytes.
constexpr uint8_t kReal = 0x09;  // a double, 8 bytes
// A text whose length (1, 2 or 4 bytes) comes before its bytes.
constexpr uint8_t kText8 = 0x0B, kText16 = 0x0C, kText32 = 0x0D;
// 0x20 to 0x7E: a one-letter text, the letter being the tag.
constexpr uint8_t kLetterFirst = 0x20, kLetterLast = 0x7E;
constexpr uint8_t kShortText = 0x80;  // + the length, 0 to 63: the text's bytes
constexpr uint8_t kSmall = 0xC0;      // + the value, 0 to 63: nothing among the values

template <typename T>
void Put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Each writer writes its value at p + at, moves `at` past it and returns the tag. Numbers need
// 8 bytes of room (they may write 8 where they keep fewer), a text TextRoom.

inline uint8_t PutInt(uint8_t* p, size_t& at, int64_t v) {
  if (static_cast<uint64_t>(v) < 64) return static_cast<uint8_t>(kSmall + v);
  const uint64_t u = static_cast<uint64_t>(v);
  const uint64_t magnitude = u ^ static_cast<uint64_t>(v >> 63);
  const int bytes = (64 - std::countl_zero(magnitude)) / 8 + 1;  // its bits and the sign's
  std::memcpy(p + at, &u, 8);
  at += static_cast<size_t>(bytes);
  return static_cast<uint8_t>(bytes);
}

// Whole values are kept as integers (exactly: they read back as the same double).
inline uint8_t PutReal(uint8_t* p, size_t& at, double d) {
  if (d >= -0x1p63 && d < 0x1p63) {
    const int64_t i = static_cast<int64_t>(d);
    if (static_cast<double>(i) == d && (i != 0 || !std::signbit(d))) return PutInt(p, at, i);
  }
  Put<double>(p + at, d);
  at += 8;
  return kReal;
}

// Copies n bytes (n < 64) without a call for the short ones (most codes).
inline void CopyShort(uint8_t* to, const char* from, size_t n) {
  if (n >= 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = static_cast<uint8_t>(from[0]);
    to[n / 2] = static_cast<uint8_t>(from[n / 2]);
    to[n - 1] = static_cast<uint8_t>(from[n - 1]);
  }
}

// The room a text needs at `at`, besides the room kept for the rest of the row.
inline size_t TextRoom(size_t n) { return 4 + n; }

inline uint8_t PutText(uint8_t* p, size_t& at, std::string_view t) {
  const size_t n = t.size();
  if (n == 1 && static_cast<uint8_t>(t[0]) >= kLetterFirst &&
      static_cast<uint8_t>(t[0]) <= kLetterLast)
    return static_cast<uint8_t>(t[0]);
  if (n < 64) {
    CopyShort(p + at, t.data(), n);
    at += n;
    return static_cast<uint8_t>(kShortText + n);
  }
  uint8_t tag;
  if (n <= 0xFF) {
    tag = kText8;
    p[at++] = static_cast<uint8_t>(n);
  } else if (n <= 0xFFFF) {
    tag = kText16;
    Put<uint16_t>(p + at, static_cast<uint16_t>(n));
    at += 2;
  } else {
    tag = kText32;
    Put<uint32_t>(p + at, static_cast<uint32_t>(n));
    at += 4;
  }
  std::memcpy(p + at, t.data(), n);
  at += n;
  return tag;
}

// Fixed texts come padded to their size: eight blanks at a time, then the rest.
inline std::string_view TrimBlanksRight(std::string_view s) {
  if (s.empty() || s.back() != ' ') return s;  // stored codes have no trailing blanks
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

[[noreturn]] void OutOfRange(const StoreColumn& c, int64_t value, int64_t low, int64_t high);

// The value as the column's type holds it; a value the type cannot hold is refused, not wrapped.
template <typename T>
int64_t Narrow(const StoreColumn& c, int64_t value) {
  constexpr int64_t low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
  if (value < low || value > high) [[unlikely]]
    OutOfRange(c, value, low, high);
  return value;
}

}  // namespace packed

// Where a store keeps the rows of a fetch: large blocks handed out row after row, without a
// heap block (and its header) a row; freed all at once when the store is cleared.
class RowArena {
 public:
  uint8_t* Allocate(size_t size);  // nullptr: the row is too large for a block, it has its own
  void Clear();

 private:
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  uint8_t* next_ = nullptr;
  size_t left_ = 0;
  size_t blockSize_ = 0;  // of the last block
  size_t firstBlockSize_ = 0;
};

// A row's bytes, in a buffer of its own or in its store's arena (the first byte tells which);
// a row of an arena lives no longer than the store that holds it.
class PackedRow {
 public:
  static constexpr uint8_t kWideMarks = 1, kOwnBuffer = 2;  // flags of the first byte

  PackedRow() = default;
  PackedRow(const uint8_t* bytes, size_t size, RowArena* arena = nullptr);
  PackedRow(PackedRow&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = nullptr; }
  PackedRow& operator=(PackedRow&& other) noexcept {
    if (this != &other) {
      Release();
      bytes_ = other.bytes_;
      other.bytes_ = nullptr;
    }
    return *this;
  }
  ~PackedRow() { Release(); }
  const uint8_t* Data() const { return bytes_; }
  bool IsEmpty() const { return !bytes_; }

 private:
  void Release() {
    if (bytes_ && (bytes_[0] & kOwnBuffer)) delete[] bytes_;
    bytes_ = nullptr;
  }
  uint8_t* bytes_ = nullptr;
};

struct StoreColumn {
  FieldType type = FieldType::Unknown;
  int size = 0;        // characters of texts (fixed texts are padded to it)
  std::string name{};  // the field's label, for messages
};

// Where a row is written before it is copied to its own buffer; kept between the rows of a fetch.
class RowScratch {
 public:
  // At least `bytes` of room, the first `keep` of them as they were.
  uint8_t* Reserve(size_t bytes, size_t keep) {
    if (bytes > capacity_) {
      size_t grown = std::max(bytes, capacity_ * 2);
      std::unique_ptr<uint8_t[]> next(new uint8_t[grown]);
      if (keep) std::memcpy(next.get(), bytes_.get(), keep);
      bytes_ = std::move(next);
      capacity_ = grown;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
};

class RowLayout {
 public:
  RowLayout() = default;
  explicit RowLayout(const std::vector<StoreColumn>& columns);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const StoreColumn& Column(int i) const { return columns_[i]; }

  bool IsNull(const PackedRow& row, int column) const { return row.Data()[1 + column] == 0; }
  int64_t GetInt(const PackedRow& row, int column) const;
  double GetDouble(const PackedRow& row, int column) const;          // floats and dates
  std::string_view GetText(const PackedRow& row, int column) const;  // stored bytes (no padding)
  rtl::Variant Get(const PackedRow& row, int column) const;

  // Every Encode raises rtl::ERangeError, naming the column, for a number that its 16- or 32-bit
  // type cannot hold.
  // Builds a row from values (one a column; converted to the column's type beforehand).
  PackedRow Encode(const std::vector<rtl::Variant>& values) const;
  // Builds a row straight from a provider's row; map[column] is the reader's column or -1.
  PackedRow Encode(const RowReader& reader, const std::vector<int>& map) const;
  // How a provider's rows go into this layout, worked out once for a fetch: map as above, and
  // the types of the reader's fields (RowSink::Begin). Columns whose field type holds what the
  // column stores are taken from the reader's cells when it offers them.
  struct FillPlan {
    enum class How : uint8_t {
      Absent, SmallInt, Integer, LargeInt, Boolean, Real, Date, Text, FixedText
    };
    struct Column {
      int cell;  // reader's column, -1 when absent
      How how;
      bool direct;  // taken from the reader's cell when it offers them
    };
    std::vector<Column> columns;  // one a store column, in order
    RowScratch scratch;
    std::vector<uint32_t> marks;
  };
  FillPlan PlanFill(const std::vector<int>& map, const std::vector<FieldDef>& fields) const;
  // The row goes into the arena when one is given.
  PackedRow Encode(const RowReader& reader, FillPlan& plan, RowArena* arena = nullptr) const;

 private:
  friend class RowWriter;
  size_t Marks() const { return columns_.empty() ? 0 : (columns_.size() - 1) / 16; }
  // Where the row's values start, and where a column's value is.
  size_t ValuesStart(const uint8_t* p) const {
    return 1 + columns_.size() + Marks() * (p[0] & PackedRow::kWideMarks ? 4 : 2);
  }
  const uint8_t* Value(const uint8_t* p, int column) const;
  std::vector<StoreColumn> columns_;
};

// Writes a row column after column into a scratch buffer, then copies it to a buffer of its size
// (in the store's arena when given one). A reader that writes its rows itself (RowReader::WriteTo)
// takes the plan's columns in turn, each through the call its How names.
class RowWriter {
 public:
  using How = RowLayout::FillPlan::How;
  // marks: room for the layout's marks while the row is written.
  RowWriter(const RowLayout& layout, RowScratch& scratch, uint32_t* marks,
            const RowLayout::FillPlan* plan = nullptr);

  // The plan's columns (Count() of them), nullptr when written for none.
  const RowLayout::FillPlan::Column* Plan() const { return plan_; }
  size_t Count() const { return count_; }

  void Null() { Tag(packed::kNull); }
  void Int(int64_t v) { Tag(packed::PutInt(p_, at_, v)); }
  // An integer as the column's type holds it (How SmallInt, Integer, LargeInt or Boolean).
  void IntAs(How how, int64_t v) {
    const StoreColumn& c = layout_.Column(static_cast<int>(column_));
    switch (how) {
      case How::SmallInt:
        return Int(packed::Narrow<int16_t>(c, v));
      case How::Integer:
        return Int(packed::Narrow<int32_t>(c, v));
      case How::Boolean:
        return Int(v != 0 ? 1 : 0);
      default:
        return Int(v);
    }
  }
  void Real(double d) { Tag(packed::PutReal(p_, at_, d)); }
  void Text(std::string_view t) {
    if (t.size() > 1) p_ = scratch_.Reserve(at_ + packed::TextRoom(t.size()) + room_, at_);
    Tag(packed::PutText(p_, at_, t));
  }
  void FixedText(std::string_view t) { Text(packed::TrimBlanksRight(t)); }

  PackedRow Finish(RowArena* arena = nullptr);

 private:
  void Tag(uint8_t tag) {
    p_[1 + column_] = tag;
    ++column_;
    if ((column_ & 15) == 0 && column_ < count_)
      markAt_[(column_ >> 4) - 1] = static_cast<uint32_t>(at_ - valuesStart_);
  }

  const RowLayout& layout_;
  RowScratch& scratch_;
  uint32_t* const markAt_;
  const RowLayout::FillPlan::Column* const plan_;
  // Room kept for the values still to come: 8 bytes a number, 1 a letter; texts take their own.
  const size_t count_, marks_, valuesStart_, room_;
  uint8_t* p_;
  size_t at_;
  size_t column_ = 0;
};

// One stored record: its row and its place in the change log.
struct StoredRecord {
  PackedRow row;
  uint32_t id = 0;
  uint8_t status = 0;  // UpdateStatus of dataset.h (Unmodified, Modified, Inserted)
};

struct DeletedRecord {
  PackedRow original;  // empty for a row inserted and deleted before an apply (not kept)
  uint32_t id = 0;
  int index = 0;  // where it stood, to put it back when the delete is undone
};

class RowStore {
 public:
  void Reset(RowLayout layout);
  const RowLayout& Layout() const { return layout_; }

  int Count() const { return static_cast<int>(records_.size()); }
  StoredRecord& At(int i) { return records_[i]; }
  const StoredRecord& At(int i) const { return records_[i]; }
  int IndexOfId(uint32_t id) const;  // -1 when none
  uint32_t NextId() { return nextId_++; }

  void Append(PackedRow row);
  void InsertAt(int index, StoredRecord record);
  void RemoveAt(int index);
  void Clear();

  // Change log.
  std::unordered_map<uint32_t, PackedRow>& Originals() { return originals_; }
  const std::unordered_map<uint32_t, PackedRow>& Originals() const { return originals_; }
  std::vector<DeletedRecord>& Deleted() { return deleted_; }
  const std::vector<DeletedRecord>& Deleted() const { return deleted_; }

  RowArena& Arena() { return arena_; }

 private:
  RowArena arena_;  // first: the rows in it go before it
  RowLayout layout_;
  std::vector<StoredRecord> records_;
  std::unordered_map<uint32_t, PackedRow> originals_;
  std::vector<DeletedRecord> deleted_;
  uint32_t nextId_ = 1;
  bool sortedById_ = true;  // ids grow with the position until a row is inserted in between
};

}  // namespace data
