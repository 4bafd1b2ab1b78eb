/*
 * Plays the server side of a dataset in memory, with one table of variant rows for each provider
 * name. Fetch pushes a table's rows into a sink, and Apply carries a delta out on the table and
 * reports refused rows and values set by the server. Both record their call first, and optional
 * hooks can supply the rows, refuse a change or add server values. Rows hold their values in the
 * order of the table's fields, on which all indexes here rely.
 */
#include "data/memory_provider.h"

#include <cmath>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {

namespace {

// Serves rows of variants through the reader interface.
class VariantRowReader : public RowReader {
 public:
  explicit VariantRowReader(const std::vector<rtl::Variant>* row = nullptr) : row_(row) {}
  // Moves the reader to another row, which must stay alive while it is read. The old texts are
  // dropped, so views of converted values from the row before end here; the new slots have to
  // exist before AsText writes to them.
  void Set(const std::vector<rtl::Variant>* row) {
    row_ = row;
    texts_.clear();
    texts_.resize(row_->size());
  }
  int ColumnCount() const override { return static_cast<int>(row_->size()); }
  bool IsNull(int c) const override { return (*row_)[c].IsNullOrEmpty(); }
  int64_t AsInt64(int c) const override {
    const rtl::Variant& v = (*row_)[c];
    // Rounds to the nearest integer, halves away from zero, so 2.5 is served as 3.
    if (v.Type() == rtl::VarType::Double) return std::llround(v.AsDouble());
    return v.AsInt64();
  }
  double AsDouble(int c) const override { return (*row_)[c].AsDouble(); }
  rtl::TDateTime AsDateTime(int c) const override { return (*row_)[c].AsDateTime(); }
  std::string_view AsText(int c) const override {
    const rtl::Variant& v = (*row_)[c];
    if (v.Type() == rtl::VarType::Text) return TextOf(v);
    // A number or date is converted into its column's slot, which keeps the returned view alive
    // after the call.
    texts_[c] = v.AsString();
    return texts_[c];
  }

 private:
  static std::string_view TextOf(const rtl::Variant& v) {
    // Variant keeps its text; AsString copies, so hold the copy per column.
    thread_local std::string scratch;
    scratch = v.AsString();
    return scratch;
  }
  const std::vector<rtl::Variant>* row_;
  mutable std::vector<std::string> texts_;
};

// As the server compares: texts without their trailing blanks, numbers as numbers.
bool SameValue(const rtl::Variant& a, const rtl::Variant& b) {
  // Two nulls are the same and a null differs from any value, so a key column holding null can
  // still be found.
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return a.IsNullOrEmpty() && b.IsNullOrEmpty();
  // One text is enough to compare as text: the text "10" equals the number 10, since both are
  // written as "10".
  if (a.Type() == rtl::VarType::Text || b.Type() == rtl::VarType::Text) {
    return rtl::TrimRight(rtl::VarToStr(a)) == rtl::TrimRight(rtl::VarToStr(b));
  }
  return a == b;
}

}  // namespace

// Adding a name again replaces its fields and empties its rows. The reference is to the stored
// table, so rows can be put in through it.
MemoryProviderServer::Table& MemoryProviderServer::AddProvider(const std::string& provider,
                                                               std::vector<FieldDef> fields) {
  Table& t = tables_[provider];
  t.fields = std::move(fields);
  t.rows.clear();
  return t;
}

MemoryProviderServer::Table& MemoryProviderServer::TableOf(const std::string& provider) {
  // Looks up without inserting, so an unknown name raises instead of creating an empty table.
  auto it = tables_.find(provider);
  if (it == tables_.end()) throw rtl::EDatabaseError("Provider '" + provider + "' not found");
  return it->second;
}

void MemoryProviderServer::Fetch(const std::string& provider, const std::string& commandText,
                                 const ParamList& params, RowSink& sink) {
  // Recorded before the table is looked up, so a call for an unknown provider is in the list as
  // well.
  fetches.push_back(FetchCall{provider, commandText, params});
  Table& t = TableOf(provider);
  sink.Begin(t.fields);
  VariantRowReader reader;
  // The hook's rows replace the table's own. Without it the command text and parameters are just
  // recorded and the whole table is sent.
  if (OnQuery) {
    auto rows = OnQuery(t, commandText, params);
    for (auto& r : rows) {
      reader.Set(&r);
      sink.Row(reader);
    }
  } else {
    for (auto& r : t.rows) {
      reader.Set(&r);
      sink.Row(reader);
    }
  }
  sink.End();
}

// Works through the delta row by row on the live table; a refused row does not stop the ones after
// it. The limit on errors is applied at the end.
ApplyResult MemoryProviderServer::Apply(const std::string& provider, const Delta& delta,
                                        int maxErrors) {
  applies.push_back(delta);
  Table& t = TableOf(provider);
  ApplyResult result;
  // Key columns of the delta, by name in the table.
  std::vector<int> keyInTable, keyInDelta, deltaToTable(delta.fields.size(), -1);
  for (size_t d = 0; d < delta.fields.size(); ++d) {
    for (size_t c = 0; c < t.fields.size(); ++c) {
      if (rtl::SameText(t.fields[c].name, delta.fields[d].name)) {
        // Columns are matched by name, so the delta may have another order or extra columns. One
        // the table lacks keeps -1 and is passed over below.
        deltaToTable[d] = static_cast<int>(c);
        if (t.fields[c].key) {
          keyInTable.push_back(static_cast<int>(c));
          keyInDelta.push_back(static_cast<int>(d));
        }
      }
    }
  }
  auto findRow = [&](const std::vector<rtl::Variant>& values) -> int {
    for (size_t r = 0; r < t.rows.size(); ++r) {
      // Without key columns no row may match; starting from true would make the first row match
      // everything.
      bool same = !keyInTable.empty();
      for (size_t k = 0; k < keyInTable.size() && same; ++k) {
        same = SameValue(t.rows[r][keyInTable[k]], values[keyInDelta[k]]);
      }
      if (same) return static_cast<int>(r);
    }
    return -1;
  };
  auto saved = t.rows;  // one transaction: stored only when within the maximum of errors
  for (const DeltaRow& row : delta.rows) {
    std::string refusal = RefuseRow ? RefuseRow(provider, row, delta) : std::string();
    if (!refusal.empty()) {
      result.refused.push_back(RefusedRow{row.id, row.kind, refusal, 1});
      continue;
    }
    std::vector<ServerValue> serverValues;
    if (ServerValues) serverValues = ServerValues(provider, row, delta);
    // A changed row is looked up by its old values, since the change may touch the key itself:
    // after 5 becomes 7 the table still holds 5.
    const auto& keyValues = row.kind == UpdateKind::Insert ? row.newValues : row.oldValues;
    int at = findRow(keyValues);
    if (row.kind == UpdateKind::Delete) {
      // A row that is already gone is not refused; the delete simply has nothing to do.
      if (at >= 0) t.rows.erase(t.rows.begin() + at);
    } else if (row.kind == UpdateKind::Modify) {
      if (at < 0) {
        result.refused.push_back(
            RefusedRow{row.id, row.kind, "Record not found or changed by another user", 2});
        continue;
      }
      for (size_t d = 0; d < row.newValues.size(); ++d) {
        // Writes just the changed columns, so the table keeps its own values in the others.
        if (deltaToTable[d] >= 0 && row.changed[d]) t.rows[at][deltaToTable[d]] = row.newValues[d];
      }
      // Comes after the delta's values, so that the server's value wins where both set a column.
      // Its column number counts in the delta's fields, not the table's.
      for (auto& sv : serverValues) {
        if (deltaToTable[sv.column] >= 0) t.rows[at][deltaToTable[sv.column]] = sv.value;
      }
    } else {
      // Starts from nulls, so a table column that the delta does not carry is stored as null.
      std::vector<rtl::Variant> stored(t.fields.size(), rtl::Variant::Null());
      for (size_t d = 0; d < row.newValues.size(); ++d) {
        if (deltaToTable[d] >= 0) stored[deltaToTable[d]] = row.newValues[d];
      }
      for (auto& sv : serverValues) {
        if (deltaToTable[sv.column] >= 0) stored[deltaToTable[sv.column]] = sv.value;
      }
      t.rows.push_back(std::move(stored));
    }
    // Rows are reported back just when the server set values in them; the others went in as they
    // were sent.
    if (!serverValues.empty())
      result.applied.push_back(AppliedRow{row.id, std::move(serverValues)});
  }
  // A negative maximum means no limit. With 0 a single refusal undoes everything; with 1 one
  // refused row is tolerated and the rest stays stored.
  if (maxErrors >= 0 && static_cast<int>(result.refused.size()) > maxErrors) {
    t.rows = std::move(saved);
    result.stored = false;
    // The server's values went away with the rows, so they must not reach the caller; the refusals
    // stay, to tell why nothing was stored.
    result.applied.clear();
  }
  return result;
}

}  // namespace data
