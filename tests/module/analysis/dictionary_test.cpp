// The table dictionary: entries made by hand, tables loaded once through the application
// server's remote function or through the database's metadata, and the number column rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "Velmor.DBStruct.h"
#include "appserver/metadata_connection.h"
#include "base/data/sclientdataset.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

// Joins the column names in stored order, so one comparison covers content, order and spelling.
std::string Columns(const TZDiccTableItem& item) {
  std::string out;
  for (int i = 0; i < item.TableFieldNames().Count(); ++i)
    out += (i ? ";" : "") + item.TableFieldNames()[i].Value;
  return out;
}

// Writes each key as name>table:columns with a blank between keys, for example
// FK_TS_LINE_2>TS_CARGO:COD_CARG.
std::string ForeignKeys(const TZDiccTableItem& item) {
  std::string out;
  for (const auto& [name, key] : item.TableFKList().Items())
    out += (out.empty() ? "" : " ") + key->ConstraintName + ">" + key->ReferenceTable + ":" +
           key->AsString();
  return out;
}

// Table names are matched without case or outer blanks, and blank names are ignored, so the four
// calls below leave one entry.
TEST(Dictionary, HandMadeEntriesAndLookups) {
  TZDiccTables dic;
  dic.Add("nm_contr");
  dic.Add(" NM_CONTR ");
  dic.Add("   ");
  dic.Add("");
  EXPECT_EQ(dic.Count(), 1);
  // Without a connection the entry has no columns.
  TZDiccTableItem* contr = dic.Item("Nm_Contr");
  // Stops the test on a null pointer, since the entry is used from here on.
  ASSERT_NE(contr, nullptr);
  EXPECT_FALSE(contr->isValid());
  EXPECT_FALSE(dic.ContainsKeyValue("NM_CONTR", "COD_EMPL"));
  EXPECT_EQ(dic.getTableFieldName("NM_CONTR", "COD_EMPL", true), "");

  // Adds a column to the existing entry. The pointer taken earlier sees it, and isValid turns true
  // once there is a column. The hand-made name is stored trimmed and in upper case.
  dic.AddOrSetValue(" nm_contr", "cod_empl ");
  dic.Add("bi_emple", "Cod_Empl");
  // The same column in another spelling is a duplicate, so the table still has one.
  dic.Add("BI_EMPLE", "COD_EMPL");
  EXPECT_TRUE(contr->isValid());
  EXPECT_EQ(Columns(*contr), "COD_EMPL");
  EXPECT_EQ(Columns(*dic.Item("BI_EMPLE")), "COD_EMPL");
  struct Case {
    const char* table;
    const char* field;
    // True puts the table's database name and a dot before the column.
    bool complete;
    // The column comes back in the caller's spelling, while the table part comes from the
    // dictionary: nm_contr gives NM_CONTR.COD_EMPL. An unknown table or column gives an empty
    // text.
    const char* expected;
  } cases[] = {
      {"nm_contr", "COD_EMPL", false, "COD_EMPL"},
      {"nm_contr", "COD_EMPL", true, "NM_CONTR.COD_EMPL"},
      {"NM_CONTR", " cod_empl", false, " cod_empl"},  // as passed
      {"NM_CONTR", "cod_empl", true, "NM_CONTR.cod_empl"},
      {"NM_CONTR", "NRO_CONT", true, ""},
      {"NM_OTHER", "COD_EMPL", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dic.getTableFieldName(c.table, c.field, c.complete), c.expected)
        << c.table << "." << c.field << " " << c.complete;
  // A blank database name gives the column alone.
  contr->SetTableNameDB("  ");
  EXPECT_EQ(dic.getTableFieldName("NM_CONTR", "COD_EMPL", true), "COD_EMPL");
}

// Covers the pieces on which the table entries are built: the list of names, a key with its
// columns and the list of foreign keys.
TEST(Dictionary, PairListsAndKeys) {
  TZDiccTablePairStrList list;
  // Add returns the index of the new name, or -1 if it is already there. Case and outer blanks do
  // not count in the comparison, but Value returns the first spelling with its blanks.
  EXPECT_EQ(list.Add(" Cod_Empr "), 0);
  EXPECT_EQ(list.Add("COD_EMPR"), -1);
  EXPECT_EQ(list.Add("cod_empl"), 1);
  EXPECT_EQ(list.IndexOf("  COD_EMPL"), 1);
  EXPECT_EQ(list.Value("cod_empr"), " Cod_Empr ");
  EXPECT_EQ(list.Value("NRO_CONT"), "");

  TZDiccTableConstraintItem key;
  EXPECT_EQ(key.AsString(), "");
  key.Fields->Add("COD_EMPR");
  EXPECT_EQ(key.AsString(), "COD_EMPR");
  // The blanks are gone from the joined text.
  key.Fields->Add(" COD_EMPL ");
  EXPECT_EQ(key.AsString(), "COD_EMPR;COD_EMPL");

  TZDiccTableConstraintList fks;
  // A second Add under the same constraint name extends that key instead of making another. The
  // repeated cod_empr is dropped and RMT_HEAD appended, so three calls give one key of two columns
  // under the first spelling of its name.
  fks.Add("fk_a", "COD_EMPR");
  fks.Add(" FK_A ", "cod_empr");
  fks.Add("FK_A", "RMT_HEAD");
  EXPECT_EQ(fks.Count(), 1);
  EXPECT_EQ(fks.Items().begin()->second->ConstraintName, "fk_a");
  EXPECT_EQ(fks.Items().begin()->second->AsString(), "COD_EMPR;RMT_HEAD");
  EXPECT_TRUE(fks.ContainsKeyWithField(" rmt_head"));
  EXPECT_FALSE(fks.ContainsKeyWithField("RMT_LINE"));
}

// An application server whose generic method answers as the test says.
class FakeServer : public data::IAppServer {
 public:
  // Must be set before Generic is called, because an empty std::function throws when invoked.
  std::function<rtl::Variant(rtl::Variant& in, rtl::Variant& out)> generic;
  // Copies of the input of each Generic call, by which the tests count the requests and check
  // their arguments.
  std::vector<rtl::Variant> calls;

  void Fetch(const std::string&, const std::string&, const data::ParamList&,
             data::RowSink&) override {}
  data::ApplyResult Apply(const std::string&, const data::Delta&, int) override { return {}; }
  data::UserValues Login(const std::string&, const std::string&) override { return {}; }
  rtl::Variant EjecutarSQL(const rtl::Variant&, const rtl::Variant&, rtl::Variant&) override {
    return {};
  }
  rtl::Variant BuscarFechaServidor() override { return {}; }
  rtl::Variant Procedimientos(const rtl::Variant&, rtl::Variant&, rtl::Variant&) override {
    return {};
  }
  rtl::Variant NotificarMail(const rtl::Variant&, rtl::Variant&, rtl::Variant&) override {
    return {};
  }
  rtl::Variant GenerarRMT(const rtl::Variant&) override { return {}; }
  rtl::Variant IntegSorquin(const rtl::Variant&, rtl::Variant&, rtl::Variant&) override {
    return {};
  }
  rtl::Variant Generic(rtl::Variant& in, rtl::Variant& out) override {
    // Recorded before answering, so a call whose answer throws is still counted.
    calls.push_back(in);
    return generic(in, out);
  }
};

// Connects a dictionary to the fake server. It has to outlive a dictionary that uses it, because
// the dictionary is given the address of the connection.
struct RemoteFixture {
  base::SDCOMConnection connection;
  // Not owned: the connection receives the server through a unique_ptr, so this pointer is good
  // only while the connection keeps it.
  FakeServer* server = nullptr;
  explicit RemoteFixture(std::function<rtl::Variant(rtl::Variant&, rtl::Variant&)> answer) {
    auto s = std::make_unique<FakeServer>();
    s->generic = std::move(answer);
    // Taken before the move, which leaves s empty.
    server = s.get();
    connection.Attach(std::move(s), "TEST", "");
  }
};

rtl::Variant Names(std::initializer_list<const char*> names) {
  rtl::VariantArray a;
  for (const char* n : names) a.emplace_back(n);
  return rtl::VarArrayOf(std::move(a));
}

// The server answers with an array of an error text and a list of names, and its return value must
// be the number 0 for the names to count. Any other outcome leaves a table without columns.
TEST(Dictionary, ColumnsFromTheApplicationServer) {
  struct Case {
    const char* what;
    std::function<rtl::Variant(rtl::Variant&, rtl::Variant&)> answer;
    const char* columns;
  } cases[] = {
      {"the table's columns, each once",
       [](rtl::Variant&, rtl::Variant& out) {
         // COD_EMPR is sent twice and kept once, and cod_empl keeps the server's spelling.
         out = rtl::VarArrayOf({rtl::Variant(""), Names({"COD_EMPR", "cod_empl", "COD_EMPR"})});
         return rtl::Variant(0);
       },
       "COD_EMPR;cod_empl"},
      {"a refusal with its text",
       [](rtl::Variant&, rtl::Variant& out) {
         out = rtl::VarArrayOf({rtl::Variant("La tabla NM_XXX no existe")});
         return rtl::Variant(1);
       },
       ""},
      {"a refusal that still sends names",
       [](rtl::Variant&, rtl::Variant& out) {
         // The names arrive, but the result 1 makes the dictionary ignore them.
         out = rtl::VarArrayOf({rtl::Variant("falló"), Names({"A"})});
         return rtl::Variant(1);
       },
       ""},
      {"an exception",
       [](rtl::Variant&, rtl::Variant&) -> rtl::Variant {
         throw rtl::EDatabaseError("se cayó la red");
       },
       ""},
      {"a result that is no number",
       [](rtl::Variant&, rtl::Variant& out) {
         // The data looks valid here, so only the non-numeric result can cause the refusal.
         out = rtl::VarArrayOf({rtl::Variant(""), Names({"A"})});
         return rtl::Variant("x");
       },
       ""},
      {"an answer without data", [](rtl::Variant&, rtl::Variant&) { return rtl::Variant(0); }, ""},
  };
  for (const Case& c : cases) {
    RemoteFixture f(c.answer);
    TZDiccTables dic;
    dic.SetDCOMConnection(&f.connection);
    dic.SetFetchOnAddOptions({kdFaoKeyFields});  // plays no part on this path
    // Add does not let a remote failure out. It stores the table without columns, so the second
    // Add finds the entry and does not ask again.
    EXPECT_NO_THROW(dic.Add(" nm_contr ")) << c.what;
    dic.Add("NM_CONTR");
    // Asked once, with the table's name, whatever the answer.
    ASSERT_EQ(f.server->calls.size(), 1u) << c.what;
    ASSERT_TRUE(f.server->calls[0].IsArray());
    // Checked before indexing: the request is the function name followed by the table name.
    ASSERT_EQ(f.server->calls[0].Array().size(), 2u) << c.what;
    EXPECT_EQ(rtl::VarToStr(f.server->calls[0][0]), "CamposTabla");
    EXPECT_EQ(rtl::VarToStr(f.server->calls[0][1]), "NM_CONTR");
    ASSERT_TRUE(dic.ContainsKey("NM_CONTR")) << c.what;
    EXPECT_EQ(Columns(*dic.Item("NM_CONTR")), c.columns) << c.what;
    // This path brings column names only, so the primary key stays empty even after a good answer.
    EXPECT_EQ(dic.Item("NM_CONTR")->TablePK().AsString(), "") << c.what;
  }
}

TEST(Dictionary, RemoteCallPassesItsArgumentsAndErrors) {
  // The function name is in[0], so the first argument passed by the caller is in[1].
  RemoteFixture f([](rtl::Variant& in, rtl::Variant& out) {
    if (in.Array().size() > 1 && rtl::VarToStr(in[1]) == "boom")
      throw rtl::Exception("sin respuesta");
    // The first element goes to the error text and the others move down to fill the output: 7
    // becomes out[0] and "ocho" out[1].
    out = rtl::VarArrayOf({rtl::Variant("aviso"), rtl::Variant(7), rtl::Variant("ocho")});
    return rtl::Variant(0);
  });
  rtl::Variant in = rtl::VarArrayOf({rtl::Variant("x"), rtl::Variant(2)});
  rtl::Variant out;
  std::string error;
  EXPECT_EQ(TZDiccTables::ExecRemoteFunctionTS(&f.connection, "Func", in, out, error), 0);
  // The text is handed over even when the result is 0, so a filled error text alone does not mean
  // failure.
  EXPECT_EQ(error, "aviso");
  ASSERT_TRUE(out.IsArray());
  ASSERT_EQ(out.Array().size(), 2u);
  EXPECT_EQ(out[0].AsInteger(), 7);
  EXPECT_EQ(rtl::VarToStr(out[1]), "ocho");
  // The function name plus the two arguments.
  EXPECT_EQ(f.server->calls.back().Array().size(), 3u);

  // A value that is no array sends the function name alone.
  rtl::Variant single("x");
  EXPECT_EQ(TZDiccTables::ExecRemoteFunctionTS(&f.connection, "Func", single, out, error), 0);
  EXPECT_EQ(f.server->calls.back().Array().size(), 1u);

  rtl::Variant boom = rtl::VarArrayOf({rtl::Variant("boom")});
  // An exception from the server becomes result 1 and a text that names the function, so the
  // caller sees no throw.
  EXPECT_EQ(TZDiccTables::ExecRemoteFunctionTS(&f.connection, "CamposTabla", boom, out, error), 1);
  EXPECT_EQ(error, "Error al llamar la función remota 'CamposTabla'\r\nError: sin respuesta");
}

// Builds a fresh database from the schema script and returns its path. The directory carries the
// process id, so test processes running side by side do not share files.
fs::path SchemaDatabase(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("lorvane-analysis-" + std::to_string(getpid()));
  testing_support::RemoveAtExit(dir);
  fs::create_directories(dir);
  const fs::path file = dir / (name + ".db");
  // A file left under the same name would already hold the tables, and the script would fail when
  // creating them again.
  fs::remove(file);
  appserver::Database db(file.string(), true);
  std::ifstream f(fs::path(LORVANE_TEST_DATA) / "fixture" / "dictionary_schema.sql");
  std::ostringstream ss;
  ss << f.rdbuf();
  db.Exec(ss.str());
  return file;
}

// The fetch options decide what Add reads. kdFaoFields brings the columns; kdFaoKeyFields brings
// the primary key, the foreign keys and the number column, which it finds even when no columns are
// stored.
TEST(Dictionary, TablesThroughTheDatabaseMetadata) {
  const fs::path file = SchemaDatabase("metadata");
  appserver::SqliteMetadataConnection connection(file.string());
  struct Case {
    TZDiccFetchOnAddOptions options;
    const char* table;
    // The name as the database spells it: ts_head is stored under TS_HEAD but gives Ts_Head here.
    // A table that does not exist still gets an entry, with its upper-case name.
    const char* nameDB;
    const char* columns;
    const char* pk;
    const char* fks;
    // For TS_LINE the key holds RMT_HEAD and RMT_LINE. RMT_HEAD is part of a foreign key, so
    // RMT_LINE is the answer. In TS_CHILD the only candidate is part of a foreign key, which
    // leaves the field empty.
    const char* rmt;
  } cases[] = {
      {{kdFaoFields, kdFaoKeyFields},
       "ts_head",
       "Ts_Head",
       "COD_EMPR;RMT_HEAD;NOM_HEAD",
       "COD_EMPR;RMT_HEAD",
       "",
       "RMT_HEAD"},
      // The key's number column that is part of a foreign key is passed over.
      {{kdFaoFields, kdFaoKeyFields},
       "TS_LINE",
       "TS_LINE",
       "COD_EMPR;RMT_HEAD;RMT_LINE;COD_CARG",
       "COD_EMPR;RMT_HEAD;RMT_LINE",
       "FK_TS_LINE_1>Ts_Head:COD_EMPR;RMT_HEAD FK_TS_LINE_2>TS_CARGO:COD_CARG",
       "RMT_LINE"},
      {{kdFaoFields, kdFaoKeyFields},
       "TS_CHILD",
       "TS_CHILD",
       "COD_EMPR;RMT_HEAD",
       "COD_EMPR;RMT_HEAD",
       "FK_TS_CHILD_1>Ts_Head:COD_EMPR;RMT_HEAD",
       ""},
      // No primary key: the first column named RMT_..., as the database writes it.
      {{kdFaoFields, kdFaoKeyFields},
       "TS_FREE",
       "TS_FREE",
       "NOM_FREE;RMT_ONE;XRMT_NOT;RMT_TWO",
       "",
       "",
       "RMT_ONE"},
      {{kdFaoKeyFields}, "TS_FREE", "TS_FREE", "", "", "", "RMT_ONE"},
      {{kdFaoKeyFields},
       "TS_LINE",
       "TS_LINE",
       "",
       "COD_EMPR;RMT_HEAD;RMT_LINE",
       "FK_TS_LINE_1>Ts_Head:COD_EMPR;RMT_HEAD FK_TS_LINE_2>TS_CARGO:COD_CARG",
       "RMT_LINE"},
      {{kdFaoFields}, "TS_LINE", "TS_LINE", "COD_EMPR;RMT_HEAD;RMT_LINE;COD_CARG", "", "", ""},
      {{kdFaoFields, kdFaoKeyFields}, "NO_SUCH", "NO_SUCH", "", "", "", ""},
  };
  {
    // The added table has to exist before the loop reads its metadata, and the block closes this
    // handle first.
    appserver::Database db(file.string(), false);
    db.Exec(
        "CREATE TABLE TS_CHILD (COD_EMPR SMALLINT, RMT_HEAD INTEGER, PRIMARY KEY (COD_EMPR, "
        "RMT_HEAD), FOREIGN KEY (COD_EMPR, RMT_HEAD) REFERENCES Ts_Head (COD_EMPR, RMT_HEAD))");
  }
  for (const Case& c : cases) {
    TZDiccTables dic;
    dic.SetConnection(&connection);
    dic.SetFetchOnAddOptions(c.options);
    dic.Add(c.table);
    const TZDiccTableItem* item = dic.Item(c.table);
    ASSERT_NE(item, nullptr) << c.table;
    EXPECT_EQ(item->TableName(), rtl::UpperCase(c.table));
    EXPECT_EQ(item->TableNameDB(), c.nameDB) << c.table;
    EXPECT_EQ(Columns(*item), c.columns) << c.table;
    EXPECT_EQ(item->TablePK().AsString(), c.pk) << c.table;
    EXPECT_EQ(ForeignKeys(*item), c.fks) << c.table;
    EXPECT_EQ(item->TableFieldRMT(), c.rmt) << c.table;
    EXPECT_EQ(dic.SchemaName(), "dbo");
  }
}

// A connection whose answers the test counts and breaks.
class CountingConnection : public data::IDatabaseConnection {
 public:
  // Keeps a reference only, so the wrapped connection must outlive this one.
  explicit CountingConnection(data::IDatabaseConnection& inner) : inner_(inner) {}
  bool Connected() const override { return true; }
  data::TMetaInfoRows GetMetaInfo(data::TMetaInfoKind kind,
                                  const data::TMetaInfoRequest& request) override {
    // Recorded before the failure below, so a request that throws is in the list too.
    requests.push_back(request);
    if (failing && *failing == kind) throw rtl::EDatabaseError("metadata broken");
    return inner_.GetMetaInfo(kind, request);
  }
  std::vector<std::vector<std::string>> Query(const std::string& sql) override {
    queries.push_back(sql);
    // Answers any query with one row of one column and never reaches the wrapped connection, so
    // the test alone decides the schema name.
    return {{schema}};
  }
  // The kind of request that throws. Other kinds pass through, and an empty value lets all of them
  // pass.
  std::optional<data::TMetaInfoKind> failing;
  std::string schema = "dbo";
  std::vector<data::TMetaInfoRequest> requests;
  std::vector<std::string> queries;

 private:
  data::IDatabaseConnection& inner_;
};

// Unlike a failure of the application server, a metadata error leaves Add as an exception and no
// entry is made, whichever of the four requests breaks.
TEST(Dictionary, MetadataFailuresPropagateAndStoreNothing) {
  const fs::path file = SchemaDatabase("failing");
  appserver::SqliteMetadataConnection sqlite(file.string());
  for (auto kind : {data::TMetaInfoKind::mkForeignKeys, data::TMetaInfoKind::mkForeignKeyFields,
                    data::TMetaInfoKind::mkPrimaryKey, data::TMetaInfoKind::mkTableFields}) {
    CountingConnection connection(sqlite);
    connection.failing = kind;
    TZDiccTables dic;
    dic.SetConnection(&connection);
    dic.SetFetchOnAddOptions({kdFaoFields, kdFaoKeyFields});
    EXPECT_THROW(dic.Add("TS_LINE"), rtl::EDatabaseError);
    EXPECT_FALSE(dic.ContainsKey("TS_LINE"));
    connection.failing.reset();
    // Had the failed call stored an empty entry, this one would find it and the columns would
    // never be read.
    dic.Add("TS_LINE");  // asked again, as nothing was stored
    EXPECT_EQ(Columns(*dic.Item("TS_LINE")), "COD_EMPR;RMT_HEAD;RMT_LINE;COD_CARG");
  }
}

TEST(Dictionary, SchemaNameIsAskedOnceUnlessBlank) {
  const fs::path file = SchemaDatabase("schema");
  appserver::SqliteMetadataConnection sqlite(file.string());
  CountingConnection connection(sqlite);
  TZDiccTables dic;
  dic.SetConnection(&connection);
  dic.SetFetchOnAddOptions({kdFaoFields, kdFaoKeyFields});
  dic.Add("TS_HEAD");
  dic.Add("TS_LINE");
  // Two tables are loaded with one query, since a schema name that is not blank is remembered.
  EXPECT_EQ(connection.queries, (std::vector<std::string>{"SELECT NOM_SQUE FROM GN_PSEGU"}));
  // The key requests name the table within the schema; the column request names the schema.
  ASSERT_FALSE(connection.requests.empty());
  // The first request belongs to TS_HEAD and asks for keys; the last belongs to TS_LINE and asks
  // for columns, which are read after the keys.
  EXPECT_EQ(connection.requests.front().BaseObjectName, "dbo.TS_HEAD");
  EXPECT_EQ(connection.requests.front().SchemaName, "dbo");
  EXPECT_EQ(connection.requests.back().BaseObjectName, "");
  EXPECT_EQ(connection.requests.back().ObjectName, "TS_LINE");
  EXPECT_EQ(Columns(*dic.Item("TS_LINE")), "COD_EMPR;RMT_HEAD;RMT_LINE;COD_CARG");

  connection.schema = "  ";
  // Clears what the first dictionary asked, so the counts below belong to the second alone.
  connection.queries.clear();
  connection.requests.clear();
  TZDiccTables blank;
  blank.SetConnection(&connection);
  // No fetch options are set on this dictionary, yet its columns are read, so kdFaoFields is on by
  // default.
  blank.Add("TS_HEAD");
  blank.Add("TS_FREE");
  EXPECT_EQ(blank.SchemaName(), "");
  // A blank schema is not remembered: each of the two tables asks for it, and so does the call to
  // SchemaName.
  EXPECT_EQ(connection.queries.size(), 3u);
  // With no schema the request leaves it empty and names the table alone.
  EXPECT_EQ(connection.requests.front().SchemaName, "");
  EXPECT_EQ(connection.requests.front().ObjectName, "TS_HEAD");
  EXPECT_EQ(Columns(*blank.Item("TS_HEAD")), "COD_EMPR;RMT_HEAD;NOM_HEAD");

  // Without a connected connection nothing is asked.
  TZDiccTables none;
  EXPECT_EQ(none.SchemaName(), "");
}

}  // namespace
