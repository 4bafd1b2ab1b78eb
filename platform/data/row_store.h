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
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/provider.h"
#include "rtl/variant.h"

namespace data {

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
  size_t ByteSize(const PackedRow& row) const;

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

  size_t ReservedBytes() const;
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
