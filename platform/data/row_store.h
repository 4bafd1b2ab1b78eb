#pragma once
// The compact store of a dataset's rows. A row is one byte buffer:
//   flags (1) | null bits | fixed slots (numbers, dates, booleans) | text end offsets | text bytes
// Offsets are 16-bit unless the row's texts pass 64 KiB (a flag then widens them to 32 bits).
// Fixed texts are kept without their trailing blanks and padded again when read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/provider.h"
#include "rtl/variant.h"

namespace data {

class PackedRow {
 public:
  PackedRow() = default;
  explicit PackedRow(size_t size) : bytes_(new uint8_t[size]()) {}
  PackedRow(PackedRow&&) noexcept = default;
  PackedRow& operator=(PackedRow&&) noexcept = default;
  uint8_t* Data() { return bytes_.get(); }
  const uint8_t* Data() const { return bytes_.get(); }
  bool IsEmpty() const { return !bytes_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

struct StoreColumn {
  FieldType type = FieldType::Unknown;
  int size = 0;        // characters of texts (fixed texts are padded to it)
  int slot = -1;       // byte offset of a fixed slot
  int text = -1;       // index among the text columns
  std::string name{};  // the field's label, for messages
};

class RowLayout {
 public:
  RowLayout() = default;
  explicit RowLayout(const std::vector<StoreColumn>& columns);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const StoreColumn& Column(int i) const { return columns_[i]; }

  bool IsNull(const PackedRow& row, int column) const;
  int64_t GetInt(const PackedRow& row, int column) const;
  double GetDouble(const PackedRow& row, int column) const;          // floats and dates
  std::string_view GetText(const PackedRow& row, int column) const;  // stored bytes (no padding)
  rtl::Variant Get(const PackedRow& row, int column) const;
  size_t ByteSize(const PackedRow& row) const;

  // Every Encode raises rtl::ERangeError, naming the column, for a number that its 16- or 32-bit
  // slot cannot hold.
  // Builds a row from values (one a column; converted to the column's type beforehand).
  PackedRow Encode(const std::vector<rtl::Variant>& values) const;
  // Builds a row straight from a provider's row; map[column] is the reader's column or -1.
  PackedRow Encode(const RowReader& reader, const std::vector<int>& map) const;
  // How a provider's rows go into this layout, worked out once for a fetch: map as above, and
  // the types of the reader's fields (RowSink::Begin). Columns whose field type holds what the
  // column stores are taken from the reader's cells when it offers them.
  struct FillPlan {
    struct Text {
      int column;  // store column (its null bit)
      int cell;    // reader's column
      bool fixed;  // trailing blanks dropped
      bool direct;
    };
    struct Fixed {
      int column;
      int cell;
      int slot;
      FieldType type;
      bool direct;
    };
    std::vector<Text> texts;  // in the order of the text offsets
    std::vector<Fixed> fixed;
    std::vector<Fixed> absent;  // columns the reader does not have: null
  };
  FillPlan PlanFill(const std::vector<int>& map, const std::vector<FieldDef>& fields) const;
  PackedRow Encode(const RowReader& reader, const FillPlan& plan) const;

 private:
  size_t Header() const { return 1 + nullBytes_; }
  size_t OffsetsStart() const { return Header() + fixedBytes_; }
  std::vector<StoreColumn> columns_;
  size_t nullBytes_ = 0;
  size_t fixedBytes_ = 0;
  int textCount_ = 0;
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

 private:
  RowLayout layout_;
  std::vector<StoredRecord> records_;
  std::unordered_map<uint32_t, PackedRow> originals_;
  std::vector<DeletedRecord> deleted_;
  uint32_t nextId_ = 1;
  bool sortedById_ = true;  // ids grow with the position until a row is inserted in between
};

}  // namespace data
