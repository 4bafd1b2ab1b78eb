// dictionary: what the table dictionary loads for the given tables.
#include <iostream>
#include <memory>

#include "Velmor.DBStruct.h"
#include "appserver/metadata_connection.h"
#include "commands.h"
#include "local_server.h"
#include "rtl/exceptions.h"

namespace sqltool {

int RunDictionary(CommandContext& ctx) {
  std::string db;
  bool server = false;
  std::vector<std::string> tables;
  for (size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& a = ctx.args[i];
    // --db needs a value after it: as the last argument it matches no branch and ends as a usage
    // error, as does a second --db or --server.
    if (a == "--db" && i + 1 < ctx.args.size() && db.empty())
      db = ctx.args[++i];
    else if (a == "--server" && !server)
      server = true;
    else if (!a.empty() && a[0] != '-')
      tables.push_back(a);
    else
      return kExitUsage;
  }
  if (db.empty() || tables.empty()) return kExitUsage;
  try {
    TZDiccTables dictionary;
    std::unique_ptr<appserver::SqliteMetadataConnection> metadata;
    std::unique_ptr<base::SDCOMConnection> remote;
    if (server) {
      remote = OpenLocalServer(db);
      dictionary.SetDCOMConnection(remote.get());
    } else {
      metadata = std::make_unique<appserver::SqliteMetadataConnection>(db);
      dictionary.SetConnection(metadata.get());
      dictionary.SetFetchOnAddOptions({kdFaoFields, kdFaoKeyFields});
    }
    // All tables are added before the first is printed, so an exception from Add leaves the output
    // empty, with only a message on the error stream.
    for (const std::string& t : tables) dictionary.Add(t);
    for (const std::string& t : tables) {
      const TZDiccTableItem* item = dictionary.Item(t);
      if (!item) continue;
      std::string columns;
      // The ; goes before each name but the first: COD_EMPR and RMT_HSUE give COD_EMPR;RMT_HSUE,
      // and a table without columns gives an empty text.
      for (int i = 0; i < item->TableFieldNames().Count(); ++i)
        columns += (i ? ";" : "") + item->TableFieldNames()[i].Value;
      ctx.out << "table " << item->TableName() << ' ' << item->TableNameDB() << '\n'
              << "columns " << columns << '\n'
              << "pk " << item->TablePK().AsString() << '\n';
      // One line for each foreign key: constraint, referenced table and columns, as in fk
      // FK_NM_CONTR_1 BI_EMPLE COD_EMPR;COD_EMPL. Without foreign keys there is no fk line, while
      // pk and rmt are printed even when empty.
      for (const auto& [name, key] : item->TableFKList().Items())
        ctx.out << "fk " << key->ConstraintName << ' ' << key->ReferenceTable << ' '
                << key->AsString() << '\n';
      ctx.out << "rmt " << item->TableFieldRMT() << '\n';
    }
  } catch (const std::exception& e) {
    ctx.err << "lorvane-sql: " << e.what() << '\n';
    return kExitParseError;
  }
  return kExitOk;
}

}  // namespace sqltool
