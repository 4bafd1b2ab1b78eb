// The analysis commands: tables (what the statement analyser reads), describe (a search condition
// in plain Spanish), dictionary (what the table dictionary loads).
#include <iostream>
#include <memory>

#include "DLorvane.h"
#include "UAnFiltro.h"
#include "Velmor.DBStruct.h"
#include "Velmor.SQLParser.h"
#include "appserver/metadata_connection.h"
#include "commands.h"
#include "local_server.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/variant.h"

namespace sqltool {

int RunTables(CommandContext& ctx) {
  // At most one argument, the file. One that starts with - is refused, so an unknown option is not
  // taken for a file name.
  if (ctx.args.size() > 1 || (ctx.args.size() == 1 && ctx.args[0].rfind("-", 0) == 0))
    return kExitUsage;
  std::string text;
  if (!ReadSqlText(ctx.args.empty() ? std::string() : ctx.args[0], ctx.in, ctx.err, text))
    return kExitUsage;
  try {
    TZSQLParser parser;
    parser.SetText(text);
    parser.DoTotalParse();
    // DoTotalParse can return normally and still leave a refusal in the statement's status code,
    // 257 for instance, so the code is checked before the tables are asked for.
    const int32_t status = parser.CurrentStatement()->StatusCode();
    if (status != 0) {
      ctx.err << "lorvane-sql: " << rtl::Format("Statement status code is %d", {status}) << '\n';
      return kExitParseError;
    }
    const std::unique_ptr<TZSQLParserTablasList> tables = parser.Tablas();
    for (int i = 0; i < tables->Count(); ++i)
      ctx.out << (*tables)[i].TableName << '\t' << (*tables)[i].TableAlias << '\n';
  } catch (const std::exception& e) {
    ctx.err << "lorvane-sql: " << e.what() << '\n';
    return kExitParseError;
  }
  return kExitOk;
}

int RunDescribe(CommandContext& ctx) {
  std::string db, file;
  int company = -1;
  for (size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& a = ctx.args[i];
    // db.empty() lets --db match once; a second --db falls through to the last branch and is a
    // usage error. --company and the file are held to one each in the same way, with -1 for a
    // company not given yet.
    if (a == "--db" && i + 1 < ctx.args.size() && db.empty()) {
      db = ctx.args[++i];
    } else if (a == "--company" && i + 1 < ctx.args.size() && company < 0) {
      // 32767 is the largest int16_t, the type company is cast to below, so the casts lose
      // nothing.
      if (!rtl::TryStrToInt(ctx.args[++i], company) || company < 0 || company > 32767)
        return kExitUsage;
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else {
      return kExitUsage;
    }
  }
  if (db.empty() || company < 0) return kExitUsage;
  std::string condition;
  if (!ReadSqlText(file, ctx.in, ctx.err, condition)) return kExitUsage;
  try {
    // Declared before the data sets so that it is destroyed after them: empresa is given its bare
    // pointer.
    std::unique_ptr<base::SDCOMConnection> server = OpenLocalServer(db);
    // The company's country.
    base::SClientDataSet empresa("QryGnEmpre");
    empresa.SetRemoteServer(server.get());
    empresa.SetProviderName("DtsPTemporal");
    empresa.SetCommandText("SELECT PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR");
    empresa.ParamByName("PSM_COD_EMPR").SetAsSmallInt(static_cast<int16_t>(company));
    empresa.Open();
    // No row means an unknown company, which counts as a wrong argument (2) and not as a failed
    // parse (1).
    if (empresa.IsEmpty()) {
      ctx.err << "lorvane-sql: no company " << company << '\n';
      return kExitUsage;
    }
    const int country = empresa.FieldByName("PAI_EMPR").AsInteger();
    empresa.Close();
    // The contract query with the condition, and the contract's fields with their labels.
    data::TClientDataSet contratos("QryNmContr");
    // This function does not open contratos: it carries the query text with the condition, and the
    // fields whose labels appear in the description, so C.COD_CCOS = 100 becomes Centro Costos
    // Igual a 100. ConsultaContratos() has to end in white space, as WHERE is joined straight on.
    contratos.SetCommandText(ConsultaContratos() + "WHERE " + condition);
    for (const auto& c : CamposContrato())
      contratos.AddField(c.tipo, c.nombre, c.tamano).SetDisplayLabel(c.titulo);
    for (const auto& c : CamposCalculados())
      contratos.AddField(c.tipo, c.nombre, c.tamano, data::FieldKind::Calculated)
          .SetDisplayLabel(c.titulo);
    TZAnFiltro describer;
    const std::string description =
        describer.AnalizarFiltro(server.get(), &contratos, static_cast<int16_t>(company),
                                 static_cast<int16_t>(country), "WHERE");
    // The description goes out before the failure check, so a refused condition still shows what
    // was made of it, with exit 1. An empty one prints nothing at all, not an empty line.
    if (!description.empty()) ctx.out << description << '\n';
    if (describer.AnalyserFailed()) {
      ctx.err << "lorvane-sql: the analyser refused the statement\n";
      return kExitParseError;
    }
  } catch (const std::exception& e) {
    ctx.err << "lorvane-sql: " << e.what() << '\n';
    return kExitParseError;
  }
  return kExitOk;
}

int RunDictionary(CommandContext& ctx) {
  std::string db;
  bool server = false;
  std::vector<std::string> tables;
  for (size_t i = 0; i < ctx.args.size(); ++i) {
    const std::string& a = ctx.args[i];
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
    // Two ways to fill the same dictionary: through the embedded server, or straight from the
    // database's metadata. Only the second asks for key fields as well, so with --server the pk
    // and rmt lines come out empty.
    if (server) {
      remote = OpenLocalServer(db);
      dictionary.SetDCOMConnection(remote.get());
    } else {
      metadata = std::make_unique<appserver::SqliteMetadataConnection>(db);
      dictionary.SetConnection(metadata.get());
      dictionary.SetFetchOnAddOptions({kdFaoFields, kdFaoKeyFields});
    }
    for (const std::string& t : tables) dictionary.Add(t);
    for (const std::string& t : tables) {
      const TZDiccTableItem* item = dictionary.Item(t);
      // A name without an item prints nothing; a table the database lacks does get an item and
      // prints with empty columns, pk and rmt.
      if (!item) continue;
      std::string columns;
      for (int i = 0; i < item->TableFieldNames().Count(); ++i)
        columns += (i ? ";" : "") + item->TableFieldNames()[i].Value;
      ctx.out << "table " << item->TableName() << ' ' << item->TableNameDB() << '\n'
              << "columns " << columns << '\n'
              << "pk " << item->TablePK().AsString() << '\n';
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
