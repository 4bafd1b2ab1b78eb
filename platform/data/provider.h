#pragma once
// The seam between client datasets and the application server's providers. A client dataset asks
// its remote server for the rows of a provider and sends it its change log; the server streams the
// rows into a sink (no intermediate copy of the whole result) and answers an apply with the rows it
// refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/datetime.h"
#include "rtl/variant.h"

namespace data {

enum class FieldType {
  Unknown,
  SmallInt,   // 16-bit integer
  Integer,    // 32-bit integer
  LargeInt,   // 64-bit integer
  Float,      // double (money is a double too)
  FixedChar,  // blank-padded text of Size characters
  String,     // variable text of at most Size characters
  DateTime,
  Boolean,
  Memo,
  Blob,
};

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Unknown;
  int size = 0;  // characters for texts, 0 otherwise
  bool required = false;
  bool key = false;  // part of the provider's key
};

// A parameter of a command text: named (":NAME"), typed, with its value (null allowed).
struct Param {
  std::string name;
  FieldType type = FieldType::Unknown;
  rtl::Variant value;
};
using ParamList = std::vector<Param>;

// One column of a row, read once and typed as its field in RowSink::Begin: integer for the
// integer types and booleans, number for floats and dates, text for texts and blobs.
struct RowCell {
  std::string_view text;
  int64_t integer = 0;
  double number = 0;
  bool null = true;
};

class RowWriter;  // data/row_store.h

// One row the server is producing; valid only during RowSink::Row.
class RowReader {
 public:
  virtual ~RowReader() = default;
  virtual int ColumnCount() const = 0;
  virtual bool IsNull(int column) const = 0;
  virtual int64_t AsInt64(int column) const = 0;
  virtual double AsDouble(int column) const = 0;
  virtual rtl::TDateTime AsDateTime(int column) const = 0;
  virtual std::string_view AsText(int column) const = 0;  // texts and blob bytes

  // The whole row at once (ColumnCount cells, each holding what the call of its field's type
  // returns), or nullptr when this reader offers only the calls. Saves a sink that copies every
  // column one call per value.
  const RowCell* Cells() const {
    if (unread_) {
      unread_ = false;
      ReadCells();
    }
    return cells_;
  }

  // Writes the row into a store's row in one pass, each of the writer's plan columns read as
  // the plan takes it (what its calls return); false, having written nothing, when this reader
  // leaves that to its cells or calls.
  virtual bool WriteTo(RowWriter& writer) const {
    (void)writer;
    return false;
  }

 protected:
  // A reader whose cells are read only when asked for marks each new row unread; ReadCells then
  // fills cells_.
  void MarkUnread() { unread_ = true; }
  virtual void ReadCells() const {}
  const RowCell* cells_ = nullptr;

 private:
  mutable bool unread_ = false;
};

class RowSink {
 public:
  virtual ~RowSink() = default;
  // The result's columns, in order; then every row; then End.
  virtual void Begin(const std::vector<FieldDef>& fields) = 0;
  virtual void Row(const RowReader& row) = 0;
  virtual void End() {}
};

enum class UpdateKind { Modify, Insert, Delete };

// One row of a change log. For a modification, oldValues holds what the client read and newValues
// what it wants; changed[i] tells which columns the user changed. Inserts carry newValues only,
// deletes oldValues only. Values follow Delta::fields.
struct DeltaRow {
  int id = 0;  // the client's handle of the row, echoed in the answers
  UpdateKind kind = UpdateKind::Modify;
  std::vector<rtl::Variant> oldValues;
  std::vector<rtl::Variant> newValues;
  std::vector<bool> changed;
};

struct Delta {
  std::vector<FieldDef> fields;
  std::vector<DeltaRow> rows;
  // The table the client names for its changes (an ad-hoc query's main table), for a provider
  // that has none of its own; the server checks it against its schema.
  std::string table;
};

struct RefusedRow {
  int id = 0;
  UpdateKind kind = UpdateKind::Modify;
  std::string message;
  int errorCode = 0;
};

// Values the server set on a row it stored (such as a number given to a row sent with 0), so the
// client can merge them: column index in Delta::fields and the stored value.
struct ServerValue {
  int column = 0;
  rtl::Variant value;
};
struct AppliedRow {
  int id = 0;
  std::vector<ServerValue> values;
};

struct ApplyResult {
  std::vector<RefusedRow> refused;
  std::vector<AppliedRow> applied;  // only rows whose stored values differ from what was sent
  bool stored = true;  // false when the refusals exceeded the maximum and nothing was stored
};

class IProviderServer {
 public:
  virtual ~IProviderServer() = default;
  // Runs the command text (or the provider's own query when the text is empty) with the
  // parameters. Raises rtl::EDatabaseError with the server's message on failure.
  virtual void Fetch(const std::string& provider, const std::string& commandText,
                     const ParamList& params, RowSink& sink) = 0;
  // Applies the change log in one transaction. maxErrors -1: never give up; otherwise when more
  // than maxErrors rows are refused nothing of the apply is stored.
  virtual ApplyResult Apply(const std::string& provider, const Delta& delta, int maxErrors) = 0;
};

}  // namespace data
