// Applying a client's change log: one transaction per apply, one savepoint per row, so that a
// refused row leaves nothing of itself and the other rows stay.
#include <functional>
#include <optional>

#include "appserver/dialect.h"
#include "appserver/embedded_server.h"
#include "rtl/strings.h"

namespace appserver {
namespace {

const char* const kChangedByOther = "El registro fue modificado por otro usuario.";
const char* const kDeletedByOther = "El registro fue eliminado por otro usuario.";

std::string Quote(const std::string& name) { return "\"" + name + "\""; }

// A row the server will not store, with the reason the client gets.
struct RowRefusal {
  std::string message;
  int code = 0;
};

// Errors of a row's own data; anything else is a failure of the database and ends the apply.
bool IsRowError(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG ||
         primary == SQLITE_RANGE;
}

struct Target {
  std::string table;
  std::vector<int> column;         // for each delta field: its index in the table, or -1
  std::vector<std::string> names;  // table column names
  std::vector<int> keys;           // delta field indexes of the key
  int number = -1;                 // delta field index of the number column
  std::string numberName;
};

int FieldIndex(const data::Delta& delta, const std::string& name) {
  std::string up = rtl::UpperCase(name);
  for (size_t i = 0; i < delta.fields.size(); ++i)
    if (rtl::UpperCase(delta.fields[i].name) == up) return static_cast<int>(i);
  return -1;
}

const rtl::Variant& ValueAt(const std::vector<rtl::Variant>& values, int i) {
  static const rtl::Variant kEmpty;
  return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : kEmpty;
}

class RowWriter {
 public:
  RowWriter(Database& db, const data::Delta& delta, const Target& target)
      : db_(db), delta_(delta), t_(target) {}

  // Writes one row; a refusal raises RowRefusal, a database error SqliteError.
  std::optional<data::ServerValue> Write(const data::DeltaRow& row) {
    switch (row.kind) {
      case data::UpdateKind::Modify:
        Modify(row);
        return std::nullopt;
      case data::UpdateKind::Delete:
        Delete(row);
        return std::nullopt;
      case data::UpdateKind::Insert:
        return Insert(row);
    }
    return std::nullopt;
  }

 private:
  std::string Column(int field) const {
    return Quote(t_.names[static_cast<size_t>(t_.column[static_cast<size_t>(field)])]);
  }
  data::FieldType Type(int field) const { return delta_.fields[static_cast<size_t>(field)].type; }

  std::string KeyCondition(std::vector<std::pair<int, const rtl::Variant*>>& binds,
                           const data::DeltaRow& row) const {
    std::string where;
    for (int k : t_.keys) {
      const rtl::Variant& v = ValueAt(row.oldValues, k);
      where += (where.empty() ? "" : " AND ") + Column(k) + " IS ?";
      binds.push_back({k, &v});
    }
    return where;
  }

  void Run(const std::string& sql, const std::vector<std::pair<int, const rtl::Variant*>>& binds) {
    Statement st = db_.Prepare(sql);
    for (size_t i = 0; i < binds.size(); ++i)
      BindValue(st, static_cast<int>(i + 1), Type(binds[i].first), *binds[i].second);
    st.Step();
  }

  bool StillThere(const data::DeltaRow& row) {
    std::vector<std::pair<int, const rtl::Variant*>> binds;
    std::string sql = "SELECT 1 FROM " + Quote(t_.table) + " WHERE " + KeyCondition(binds, row);
    Statement st = db_.Prepare(sql);
    for (size_t i = 0; i < binds.size(); ++i)
      BindValue(st, static_cast<int>(i + 1), Type(binds[i].first), *binds[i].second);
    return st.Step();
  }

  void Modify(const data::DeltaRow& row) {
    std::vector<int> changed;
    for (size_t i = 0; i < delta_.fields.size(); ++i) {
      if (t_.column[i] < 0) continue;
      bool isChanged = i < row.changed.size() ? row.changed[i]
                                              : ValueAt(row.newValues, static_cast<int>(i)) !=
                                                    ValueAt(row.oldValues, static_cast<int>(i));
      if (isChanged) changed.push_back(static_cast<int>(i));
    }
    if (changed.empty()) return;
    std::vector<std::pair<int, const rtl::Variant*>> binds;
    std::string set;
    for (int f : changed) {
      set += (set.empty() ? "" : ", ") + Column(f) + " = ?";
      binds.push_back({f, &ValueAt(row.newValues, f)});
    }
    std::string where = KeyCondition(binds, row);
    // The row is written only while the changed columns hold what the client read.
    for (int f : changed) {
      where += " AND " + Column(f) + " IS ?";
      binds.push_back({f, &ValueAt(row.oldValues, f)});
    }
    Run("UPDATE " + Quote(t_.table) + " SET " + set + " WHERE " + where, binds);
    if (db_.Changes() == 0)
      throw RowRefusal{StillThere(row) ? kChangedByOther : kDeletedByOther, 0};
  }

  void Delete(const data::DeltaRow& row) {
    std::vector<std::pair<int, const rtl::Variant*>> binds;
    std::string where = KeyCondition(binds, row);
    Run("DELETE FROM " + Quote(t_.table) + " WHERE " + where, binds);
    if (db_.Changes() == 0) throw RowRefusal{kDeletedByOther, 0};
  }

  std::optional<data::ServerValue> Insert(const data::DeltaRow& row) {
    std::optional<rtl::Variant> number;
    if (!t_.numberName.empty()) {
      const rtl::Variant& sent = ValueAt(row.newValues, t_.number);
      bool numberIt = sent.IsNullOrEmpty();
      if (!numberIt) {
        try {
          numberIt = sent.AsDouble() == 0;
        } catch (const rtl::Exception&) {
          numberIt = false;
        }
      }
      if (numberIt) number = NextNumber(row);
    }
    std::vector<std::pair<int, const rtl::Variant*>> binds;
    std::string cols, marks;
    for (size_t i = 0; i < delta_.fields.size(); ++i) {
      int f = static_cast<int>(i);
      if (t_.column[i] < 0) continue;
      const rtl::Variant* v = &ValueAt(row.newValues, f);
      if (f == t_.number && number) v = &*number;
      if (v->IsEmpty()) continue;
      cols += (cols.empty() ? "" : ", ") + Column(f);
      marks += std::string(marks.empty() ? "" : ", ") + "?";
      binds.push_back({f, v});
    }
    std::string sql = "INSERT INTO " + Quote(t_.table) + " (" + cols + ") VALUES (" + marks + ")";
    if (number && t_.number < 0) {
      // The number column is not among the dataset's fields: it is still the server's to give.
      cols += std::string(cols.empty() ? "" : ", ") + Quote(t_.numberName);
      sql = "INSERT INTO " + Quote(t_.table) + " (" + cols + ") VALUES (" + marks +
            (marks.empty() ? "?" : ", ?") + ")";
      Statement st = db_.Prepare(sql);
      size_t i = 0;
      for (; i < binds.size(); ++i)
        BindValue(st, static_cast<int>(i + 1), Type(binds[i].first), *binds[i].second);
      BindValue(st, static_cast<int>(i + 1), data::FieldType::LargeInt, *number);
      st.Step();
      return std::nullopt;
    }
    Run(sql, binds);
    if (number && t_.number >= 0) return data::ServerValue{t_.number, *number};
    return std::nullopt;
  }

  // The next number of the number column among the rows that share the row's other key values.
  rtl::Variant NextNumber(const data::DeltaRow& row) {
    std::vector<std::pair<int, const rtl::Variant*>> binds;
    std::string where;
    for (int k : t_.keys) {
      if (k == t_.number) continue;
      where += (where.empty() ? " WHERE " : " AND ") + Column(k) + " IS ?";
      binds.push_back({k, &ValueAt(row.newValues, k)});
    }
    Statement st = db_.Prepare("SELECT COALESCE(MAX(" + Quote(t_.numberName) + "), 0) + 1 FROM " +
                               Quote(t_.table) + where);
    for (size_t i = 0; i < binds.size(); ++i)
      BindValue(st, static_cast<int>(i + 1), Type(binds[i].first), *binds[i].second);
    st.Step();
    return rtl::Variant(st.Int64(0));
  }

  Database& db_;
  const data::Delta& delta_;
  const Target& t_;
};

// One apply in one transaction: each row in a savepoint of its own, refused rows reported.
// refusalOf: the reason a row may not be written at all, before it is tried.
data::ApplyResult ApplyRows(
    Database& db, const data::Delta& delta, const Target& target, int maxErrors,
    const std::function<std::optional<std::string>(const data::DeltaRow&)>& refusalOf) {
  data::ApplyResult result;
  Transaction tx(db);
  RowWriter writer(db, delta, target);
  for (const data::DeltaRow& row : delta.rows) {
    db.Exec("SAVEPOINT apply_row");
    std::optional<RowRefusal> refusal;
    try {
      if (auto refused = refusalOf(row)) throw RowRefusal{*refused, 0};
      if (auto value = writer.Write(row)) result.applied.push_back({row.id, {*value}});
    } catch (const RowRefusal& r) {
      refusal = r;
    } catch (const SqliteError& e) {
      if (!IsRowError(e.Code())) throw;  // the transaction rolls back
      refusal = RowRefusal{e.Message(), e.Code()};
    } catch (const rtl::EConvertError& e) {
      refusal = RowRefusal{e.Message(), 0};
    }
    if (refusal) {
      db.Exec("ROLLBACK TO apply_row");
      result.refused.push_back({row.id, row.kind, refusal->message, refusal->code});
    }
    db.Exec("RELEASE apply_row");
    if (maxErrors >= 0 && static_cast<int>(result.refused.size()) > maxErrors) {
      result.stored = false;
      result.applied.clear();
      return result;  // the transaction rolls back
    }
  }
  tx.Commit();
  return result;
}

}  // namespace

data::ApplyResult EmbeddedServer::Apply(const std::string& provider, const data::Delta& delta,
                                        int maxErrors) {
  const ProviderEntry* found = catalogue_.Find(provider);
  if (!found) throw rtl::EDatabaseError("Proveedor desconocido: " + provider);
  // A provider without a table of its own writes to the table the client names, when the
  // schema has it; its key is the table's primary key.
  ProviderEntry named;
  if (found->mainTable.empty() && !delta.table.empty()) {
    std::optional<ClientTable> table = ClientNamedTable(delta.table);
    if (!table) throw rtl::EDatabaseError("La tabla " + delta.table + " no existe");
    named = *found;
    named.mainTable = table->name;
    named.keyFields = table->keys;
    found = &named;
  }
  const ProviderEntry* entry = found;
  if (entry->mainTable.empty())
    throw rtl::EDatabaseError("El proveedor " + provider + " no admite cambios");
  const std::vector<std::string>& names = TableColumns(entry->mainTable);
  if (names.empty()) throw rtl::EDatabaseError("La tabla " + entry->mainTable + " no existe");

  Target target;
  target.table = entry->mainTable;
  target.names = names;
  // Each name is folded once: a wide table is matched field by field on every apply.
  std::vector<std::string> upperNames;
  upperNames.reserve(names.size());
  for (const auto& n : names) upperNames.push_back(rtl::UpperCase(n));
  for (const auto& f : delta.fields) {
    const std::string upper = rtl::UpperCase(f.name);
    int idx = -1;
    for (size_t c = 0; c < upperNames.size(); ++c)
      if (upperNames[c] == upper) idx = static_cast<int>(c);
    target.column.push_back(idx);  // fields outside the main table are not written
  }
  for (const auto& k : entry->keyFields) {
    int f = FieldIndex(delta, k);
    if (f < 0 || target.column[static_cast<size_t>(f)] < 0)
      throw rtl::EDatabaseError("El campo llave " + k + " no viene en los cambios de " + provider);
    target.keys.push_back(f);
  }
  if (target.keys.empty())
    for (size_t i = 0; i < delta.fields.size(); ++i)
      if (delta.fields[i].key && target.column[i] >= 0) target.keys.push_back(static_cast<int>(i));
  if (target.keys.empty())
    throw rtl::EDatabaseError("El proveedor " + provider + " no tiene campos llave");
  if (!entry->numberColumn.empty()) {
    for (const auto& n : names)
      if (rtl::UpperCase(n) == rtl::UpperCase(entry->numberColumn)) target.numberName = n;
    if (target.numberName.empty())
      throw rtl::EDatabaseError("La columna " + entry->numberColumn + " no existe en " +
                                entry->mainTable);
    target.number = FieldIndex(delta, entry->numberColumn);
  }

  try {
    return ApplyRows(*db_, delta, target, maxErrors, [&](const data::DeltaRow& row) {
      return ContractRightRefusal(target.table, row.kind);
    });
  } catch (const SqliteError& e) {
    // Another process held the write lock longer than the busy timeout, or the disk failed:
    // nothing was stored, and the client keeps the change in its log for the next apply.
    if (e.IsBusy()) throw SqliteError(kBusyNotSaved, e.Code());
    if (!DiskReason(e.Code()).empty()) throw SqliteError(DiskFailureNotSaved(e.Code()), e.Code());
    throw;
  }
}

}  // namespace appserver
