/*
 * Keeps a dictionary of tables with their columns, keys and number column, looked up by trimmed
 * upper-case names. Adding a table name alone loads its entry, from the database connection when
 * that is connected, otherwise from the application server; adding a table with a field makes or
 * extends an entry without loading. Connections, schema and fetch options must therefore be set
 * before the first Add of a table, since an entry that exists is not loaded again. The dictionary
 * owns its entries, and lookups hand out plain pointers into it.
 */
#include "Velmor.DBStruct.h"

#include "base/data/sclientdataset.h"
#include "data/metadata.h"
#include "rtl/exceptions.h"
#include "rtl/regex.h"
#include "rtl/strings.h"

namespace {

// The one normal form of a name: storing and looking up must both go through it, or an entry would
// not be found again.
std::string KeyOf(const std::string& AText) { return rtl::UpperCase(rtl::Trim(AText)); }

// The consecutive-number columns.
bool IsRMTName(const std::string& AName) {
  // The underscore counts as a word character, so "RMT_NIVE" matches but "COD_RMT_X" does not:
  // there is no word boundary before its RMT.
  return rtl::RegexIsMatch(AName, "\\bRMT\\_", rtl::roIgnoreCase);
}

// A column the metadata row lacks reads as an empty text, so callers need not test for it.
std::string Column(const data::TMetaInfoRow& ARow, const char* AName) {
  auto it = ARow.find(AName);
  return it == ARow.end() ? std::string() : it->second;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pairs and keys

TZDiccTablePairStr::TZDiccTablePairStr(const std::string& Text) {
  // Blank text leaves both Key and Value empty, where SetPair would keep the blanks in Value.
  if (!rtl::Trim(Text).empty()) SetPair(Text);
}

void TZDiccTablePairStr::SetPair(const std::string& Text) {
  Key = KeyOf(Text);
  Value = Text;
}

int TZDiccTablePairStrList::IndexOf(const std::string& FieldName) const {
  auto it = FIndex.find(KeyOf(FieldName));
  return it == FIndex.end() ? -1 : it->second;
}

// Names are only ever appended, so the positions held in FIndex stay right; removing or reordering
// items would need the index rebuilt.
int TZDiccTablePairStrList::Add(const std::string& FieldName) {
  if (Contains(FieldName)) return -1;
  FItems.push_back(std::make_unique<TZDiccTablePairStr>(FieldName));
  const int index = static_cast<int>(FItems.size()) - 1;
  FIndex.emplace(FItems.back()->Key, index);
  return index;
}

// Gives the spelling of the first Add, since a later one that differs only in case or outer blanks
// is not stored.
std::string TZDiccTablePairStrList::Value(const std::string& FieldName) const {
  const int i = IndexOf(FieldName);
  return i < 0 ? std::string() : FItems[static_cast<size_t>(i)]->Value;
}

TZDiccTableConstraintItem::TZDiccTableConstraintItem()
    : Fields(std::make_unique<TZDiccTablePairStrList>()) {}

// Columns come in the order they were added: COD_EMPR and COD_CONT give "COD_EMPR;COD_CONT" with
// the default separator. No columns give an empty text.
std::string TZDiccTableConstraintItem::AsString() const {
  std::string out;
  for (int i = 0; i < Fields->Count(); ++i) {
    if (i > 0) out += FieldsSeparator;
    out += rtl::Trim((*Fields)[i].Value);
  }
  return out;
}

// Finds or creates: the map slot is empty only for a new name, and a repeated name returns the key
// already there with its first spelling. The list keeps ownership, and the pointer stays good
// while other keys are added.
TZDiccTableConstraintItem* TZDiccTableConstraintList::Add(const std::string& ConstraintName) {
  auto& item = FItems[KeyOf(ConstraintName)];
  if (!item) {
    item = std::make_unique<TZDiccTableConstraintItem>();
    item->ConstraintName = ConstraintName;
  }
  return item.get();
}

// Repeated calls with one constraint name collect the columns of a composite key; a column already
// in it is not added twice.
TZDiccTableConstraintItem* TZDiccTableConstraintList::Add(const std::string& ConstraintName,
                                                          const std::string& FieldName) {
  TZDiccTableConstraintItem* item = Add(ConstraintName);
  item->Fields->Add(rtl::Trim(FieldName));
  return item;
}

// Looks through the columns of each foreign key. LoadFromConnection uses it to tell a table's own
// number column from one that refers to another table.
bool TZDiccTableConstraintList::ContainsKeyWithField(const std::string& FieldName) const {
  for (const auto& [name, item] : FItems)
    if (item->Fields->Contains(rtl::Trim(FieldName))) return true;
  return false;
}

TZDiccTableItem::TZDiccTableItem()
    : FTableFieldNames(std::make_unique<TZDiccTablePairStrList>()),
      FTablePK(std::make_unique<TZDiccTableConstraintItem>()),
      FTableFKList(std::make_unique<TZDiccTableConstraintList>()) {}

bool TZDiccTableItem::ContainsFieldName(const std::string& FieldName) const {
  return FTableFieldNames->Contains(rtl::Trim(FieldName));
}

// ---------------------------------------------------------------------------------------------
// Dictionary

TZDiccTables::TZDiccTables(void* AOwner) : FOwner(AOwner) {}

TZDiccTables::~TZDiccTables() = default;

// The pointer belongs to the dictionary and must not be deleted by the caller.
TZDiccTableItem* TZDiccTables::Item(const std::string& TableName) const {
  auto it = FItems.find(KeyOf(TableName));
  return it == FItems.end() ? nullptr : it->second.get();
}

bool TZDiccTables::ContainsKey(const std::string& TableName) const {
  return Item(TableName) != nullptr;
}

void TZDiccTables::Add(const std::string& TableName, const std::string& FieldName) {
  AddOrSetValue(KeyOf(TableName), KeyOf(FieldName));
}

// An entry made here is not loaded, and because it then exists, a later Add with the table name
// alone returns without loading it.
void TZDiccTables::AddOrSetValue(const std::string& TableName, const std::string& FieldName) {
  const std::string table = KeyOf(TableName);
  const std::string field = KeyOf(FieldName);
  auto& item = FItems[table];
  if (!item) {
    item = std::make_unique<TZDiccTableItem>();
    item->SetTableName(table);
    item->SetTableNameDB(table);
  }
  item->TableFieldNames().Add(field);
}

bool TZDiccTables::ContainsKeyValue(const std::string& TableName,
                                    const std::string& FieldName) const {
  TZDiccTableItem* item = Item(TableName);
  return item && item->TableFieldNames().Contains(KeyOf(FieldName));
}

// For a hand-made GN_EMPRE entry with COD_EMPR, asking for "cod_empr" with CompleteField gives
// "GN_EMPRE.cod_empr": the table as stored, the field as passed.
std::string TZDiccTables::getTableFieldName(const std::string& TableName,
                                            const std::string& FieldName,
                                            bool CompleteField) const {
  if (!ContainsKeyValue(TableName, FieldName)) return {};
  const std::string db = rtl::Trim(Item(TableName)->TableNameDB());
  if (CompleteField && !db.empty()) return db + "." + FieldName;
  return FieldName;
}

void TZDiccTables::Add(const std::string& TableName) {
  const std::string name = KeyOf(TableName);
  if (name.empty() || FItems.count(name)) return;  // a table is loaded once
  auto item = std::make_unique<TZDiccTableItem>();
  item->SetTableName(name);
  item->SetTableNameDB(name);
  // The entry is stored only after loading. An exception from the connection thus leaves no
  // half-filled entry, and the next Add tries again. A failed server call raises nothing, so its
  // entry is stored without columns and is not retried; isValid tells the difference.
  if (FConnection && FConnection->Connected())
    LoadFromConnection(*item);  // its errors leave the table out
  else if (FDCOMConnection && FDCOMConnection->Connected())
    LoadFromServer(*item);
  FItems[name] = std::move(item);
}

void TZDiccTables::LoadFromServer(TZDiccTableItem& AItem) {
  rtl::Variant in = rtl::VarArrayOf({rtl::Variant(AItem.TableName())});
  rtl::Variant out;
  std::string error;
  // The error text is dropped here: on a failure or an answer of another shape the entry just
  // keeps no columns. ExecRemoteFunctionTS has already taken the error text off the front, so
  // out[0] is the list of column names.
  if (ExecRemoteFunctionTS(FDCOMConnection, "CamposTabla", in, out, error) != 0) return;
  if (!out.IsArray() || out.Array().empty() || !out[0].IsArray()) return;
  for (const rtl::Variant& column : out[0].Array())
    AItem.TableFieldNames().Add(rtl::VarToStr(column));
}

void TZDiccTables::LoadFromConnection(TZDiccTableItem& AItem) {
  const std::string schema = rtl::Trim(SchemaName());
  const std::string name = AItem.TableName();
  data::TMetaInfoRequest table;
  table.BaseObjectName = schema.empty() ? name : schema + "." + name;
  table.SchemaName = schema;
  table.ObjectName = name;
  const bool keys = FFetchOnAddOptions.count(kdFaoKeyFields) > 0;

  // Foreign keys are read before the primary key because the choice of the number column below
  // asks whether a column belongs to one of them.
  if (keys) {
    for (const data::TMetaInfoRow& fk :
         FConnection->GetMetaInfo(data::TMetaInfoKind::mkForeignKeys, table)) {
      data::TMetaInfoRequest fields;
      fields.CatalogName = Column(fk, "CATALOG_NAME");
      fields.SchemaName = Column(fk, "SCHEMA_NAME");
      fields.BaseObjectName = Column(fk, "TABLE_NAME");
      fields.ObjectName = Column(fk, "FKEY_NAME");
      fields.TablesOnly = true;
      // The key is added before its columns are requested, so it is listed even when no column
      // rows come back.
      TZDiccTableConstraintItem* key = AItem.TableFKList().Add(fields.ObjectName);
      key->ReferenceTable = Column(fk, "PKEY_TABLE_NAME");
      for (const data::TMetaInfoRow& f :
           FConnection->GetMetaInfo(data::TMetaInfoKind::mkForeignKeyFields, fields))
        AItem.TableFKList().Add(fields.ObjectName, Column(f, "COLUMN_NAME"));
    }
    const data::TMetaInfoRows pk =
        FConnection->GetMetaInfo(data::TMetaInfoKind::mkPrimaryKey, table);
    // The first row identifies the key, and its columns come from a second request.
    if (!pk.empty()) {
      data::TMetaInfoRequest fields;
      fields.CatalogName = Column(pk[0], "CATALOG_NAME");
      fields.SchemaName = Column(pk[0], "SCHEMA_NAME");
      fields.BaseObjectName = Column(pk[0], "TABLE_NAME");
      fields.ObjectName = Column(pk[0], "INDEX_NAME");
      fields.TablesOnly = true;
      for (const data::TMetaInfoRow& f :
           FConnection->GetMetaInfo(data::TMetaInfoKind::mkPrimaryKeyFields, fields)) {
        const std::string column = Column(f, "COLUMN_NAME");
        AItem.TablePK().Fields->Add(rtl::Trim(column));
        // The number column of the key, unless it belongs to a foreign key.
        if (rtl::Trim(AItem.TableFieldRMT()).empty() && IsRMTName(column) &&
            !AItem.TableFKList().ContainsKeyWithField(column))
          AItem.SetTableFieldRMT(KeyOf(column));
      }
    }
  }

  // Columns are read last, because the fallback for the number column needs to know whether a
  // primary key was found.
  data::TMetaInfoRequest columns;
  columns.SchemaName = schema;
  columns.ObjectName = name;
  const data::TMetaInfoRows rows =
      FConnection->GetMetaInfo(data::TMetaInfoKind::mkTableFields, columns);
  // The database's own spelling of the table name replaces the upper-case one; getTableFieldName
  // qualifies with it.
  if (!rows.empty() && !rtl::Trim(Column(rows[0], "TABLE_NAME")).empty())
    AItem.SetTableNameDB(rtl::Trim(Column(rows[0], "TABLE_NAME")));
  for (const data::TMetaInfoRow& row : rows) {
    const std::string raw = Column(row, "COLUMN_NAME");
    const std::string column = KeyOf(raw);
    if (AItem.TableFieldNames().Contains(column)) continue;
    if (FFetchOnAddOptions.count(kdFaoFields)) AItem.TableFieldNames().Add(column);
    // Without a primary key, the first number column of the table.
    if (keys && AItem.TablePK().Fields->Count() == 0 && rtl::Trim(AItem.TableFieldRMT()).empty() &&
        IsRMTName(raw))
      AItem.SetTableFieldRMT(raw);
  }
}

std::string TZDiccTables::SchemaName() {
  // A name given through SetSchemaName or found earlier wins, and no query is made.
  if (!rtl::Trim(FSchemaName).empty()) return FSchemaName;
  if (!FConnection || !FConnection->Connected()) return {};
  const auto rows = FConnection->Query("SELECT NOM_SQUE FROM GN_PSEGU");
  // Only the first value of the first row counts. A blank result is not remembered as an answer,
  // so the next call asks again.
  FSchemaName = rows.empty() || rows[0].empty() ? std::string() : rtl::Trim(rows[0][0]);
  return FSchemaName;
}

int32_t TZDiccTables::ExecRemoteFunctionTS(base::SDCOMConnection* DCOMConn,
                                           const std::string& FunctionName, rtl::Variant& DataIn,
                                           rtl::Variant& DataOut, std::string& Error) {
  DataOut = rtl::Variant();
  Error.clear();
  try {
    rtl::VariantArray args{rtl::Variant(FunctionName)};
    // Arguments that are not an array are left out, and the call goes with the function name
    // alone.
    if (DataIn.IsArray())
      for (const rtl::Variant& v : DataIn.Array()) args.push_back(v);
    rtl::Variant in = rtl::VarArrayOf(std::move(args));
    rtl::Variant out;
    // Raised inside the try, so a missing connection also comes back as result 1 with an error
    // text.
    if (!DCOMConn) throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
    const int32_t result = DCOMConn->AppServer().Generic(in, out).AsInteger();
    // A call that got through leaves an array here, empty when there is no data, while a call that
    // raised leaves DataOut unassigned.
    DataOut = rtl::VarArrayOf({});
    if (out.IsArray()) {
      if (!out.Array().empty()) Error = rtl::VarToStr(out[0]);
      // A high bound of 1 means at least two elements. An answer of [error, a, b] gives DataOut as
      // [a, b].
      if (out.ArrayHighBound() >= 1)
        DataOut = rtl::VarArrayOf(rtl::VariantArray(out.Array().begin() + 1, out.Array().end()));
    }
    return result;
  } catch (const std::exception& e) {
    // An error text already received from the server is kept rather than covered by the
    // exception's.
    if (rtl::Trim(Error).empty())
      Error = "Error al llamar la función remota " + rtl::QuotedStr(FunctionName) +
              "\r\nError: " + e.what();
    return 1;
  }
}
