// The module's own SELECT statements: each parses to its end, gives back its tables and aliases,
// and its text is given back by its parts. The contract query is parsed with the search
// conditions a user makes; its main table stays NM_CONTR with alias C whatever the condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rtl/strings.h"
#include "select_test_util.h"

namespace {

namespace fs = std::filesystem;
using seltest::Items;
using Table = std::pair<std::string, std::string>;

fs::path CorpusDir() { return fs::path(LORVANE_TEST_DATA) / ".." / "corpus"; }

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<Table> Upper(std::vector<Table> v) {
  for (auto& t : v) t = {rtl::UpperCase(t.first), rtl::UpperCase(t.second)};
  return v;
}

std::vector<Table> JoinTables(TvqSelectSQLStatement* stm) {
  std::vector<Table> out;
  for (TvqJoinClause* j : Items<TvqJoinClause>(stm->JoinClauseList()))
    out.emplace_back(j->JoinTable()->TableName(), j->JoinTable()->TableAlias());
  return out;
}

// The clauses' texts appear in the statement's text in clause order.
void ExpectTextGivenBackByParts(TvqSelectSQLStatement* stm, const std::string& text,
                                const std::string& what) {
  EXPECT_EQ(stm->AsString(), text) << what;
  std::vector<std::string> pieces = {stm->StatementFields()->AsString(),
                                     stm->StatementTables()->AsString()};
  if (stm->JoinClauseList()) pieces.push_back(stm->JoinClauseList()->AsString());
  pieces.push_back(stm->WhereClause()->AsString());
  pieces.push_back(stm->GroupByClause()->AsString());
  pieces.push_back(stm->HavingClause()->AsString());
  pieces.push_back(stm->OrderByClause()->AsString());
  size_t at = 0;
  for (const std::string& piece : pieces) {
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << what << ": «" << piece << "»";
    at = found + piece.size();
  }
}

const std::vector<Table> kExportJoins = {
    {"GN_EMPRE", "EMP"}, {"BI_EMPLE", ""},    {"NM_ESCAR", "ESC"}, {"BI_CARGO", "CAR"},
    {"GN_CCOST", "CCO"}, {"NM_CENTP", "CEP"}, {"SO_AREAS", "SAR"}, {"NM_GPROT", "GPO"},
    {"NM_TNOMI", "TNO"}, {"NM_MDEJA", "MDE"}, {"NM_TURNO", "TUR"}, {"NM_GRTUR", "GTR"},
    {"NM_CAREL", "CCR"}};

struct Expected {
  std::vector<Table> from;
  std::vector<Table> joins;
};

const std::map<std::string, Expected>& ExpectedTables() {
  static const std::map<std::string, Expected> m = {
      {"active_company.sql", {{{"NM_CONTR", ""}}, {}}},
      {"active_level_edit.sql", {{{"BI_HVINC", ""}}, {}}},
      {"active_level_insert.sql", {{{"BI_HVINC", ""}}, {}}},
      {"billing_module.sql", {{{"GN_MODUL", ""}}, {}}},
      {"category.sql", {{{"NM_DCADO", "A"}, {"NM_DHODO", "B"}}, {}}},
      {"config_flag.sql", {{{"GN_DIGIF", ""}}, {}}},
      {"contract_count.sql", {{{"NM_CONTR", ""}}, {}}},
      {"contract_empty_search.sql", {{{"NM_CONTR", "C"}}, {}}},
      {"contract_query.sql", {{{"NM_CONTR", "C"}}, {}}},
      {"contract_search.sql", {{{"NM_CONTR", "C"}}, {}}},
      {"cost_centre_head.sql", {{{"NM_JEFEC", "J"}, {"NM_DJEFE", "A"}}, {}}},
      {"design_time_contracts.sql", {{{"NM_CONTR", ""}}, {}}},
      {"document_type.sql", {{{"GN_HTTSE", ""}}, {}}},
      {"export_select_country1.sql", {{{"NM_CONTR", "C"}}, kExportJoins}},
      {"export_select_country1_distribution.sql", {{{"NM_CONTR", "C"}}, kExportJoins}},
      {"export_select_country3.sql", {{{"NM_CONTR", "C"}}, kExportJoins}},
      {"export_select_country3_distribution.sql", {{{"NM_CONTR", "C"}}, kExportJoins}},
      {"fixed_concept_share.sql", {{{"NM_PRAPR", ""}}, {}}},
      {"fixed_concept_slot.sql", {{{"NM_PRAPA", ""}}, {}}},
      {"level_assignment.sql", {{{"NM_EASIG", ""}}, {}}},
      {"next_contract_convert.sql", {{{"BI_HVINT", ""}}, {}}},
      {"next_contract_mssql.sql", {{{"NM_CONTR", ""}}, {}}},
      {"next_contract_ora.sql", {{{"NM_CONTR", ""}}, {}}},
      {"next_contract_resume.sql", {{{"BI_HVINT", ""}}, {}}},
      {"nolock.sql", {{{"T", ""}}, {}}},
      {"pending_designation.sql", {{{"NM_PDJEF", ""}}, {}}},
      {"position_quota.sql", {{{"NM_CONTR", ""}}, {}}},
      {"previous_contract_row.sql", {{{"NM_CONTR", ""}}, {}}},
      {"previous_contracts.sql", {{{"NM_CONTR", ""}}, {}}},
      {"range_value.sql", {{{"NM_DERAN", ""}}, {}}},
      {"retention_distribution.sql", {{{"NM_DISRF", ""}}, {}}},
      {"salary_scale_name.sql", {{{"NM_ESCAR", ""}}, {}}},
      {"schema_name.sql", {{{"GN_PSEGU", ""}}, {}}},
      {"search_list_cost_centres.sql", {{{"GN_CCOST", ""}}, {}}},
      {"search_list_groups.sql", {{{"NM_GPROT", ""}}, {}}},
      {"search_list_positions.sql", {{{"BI_CARGO", ""}}, {}}},
      {"seniority_dates.sql", {{{"BI_HVINC", ""}}, {}}},
      {"statement_forms.sql", {{{"T", ""}}, {{"U", ""}, {"V", ""}}}},
      {"union_all.sql", {{{"T", ""}}, {}}},
      {"web_service.sql", {{{"GN_WEBSE", ""}}, {}}},
  };
  return m;
}

TEST(CorpusSelect, EverySelectParsesAndGivesBackItsTablesAndText) {
  size_t seen = 0;
  for (const auto& e : fs::directory_iterator(CorpusDir())) {
    if (e.path().extension() != ".sql") continue;
    const std::string text = ReadFile(e.path());
    const std::string name = e.path().filename().string();
    auto p = seltest::Parse(text);
    TvqSelectSQLStatement* stm = p->Select();
    if (!stm) continue;  // INSERT, UPDATE and DELETE statements
    ++seen;
    EXPECT_EQ(stm->StatusCode(), 0) << name;
    EXPECT_EQ(stm->StatementState(), sssStatementComplete) << name;
    auto it = ExpectedTables().find(name);
    ASSERT_NE(it, ExpectedTables().end()) << "no expectation for " << name;
    EXPECT_EQ(Upper(seltest::TablesRead(stm->StatementTables())), it->second.from) << name;
    EXPECT_EQ(Upper(JoinTables(stm)), Upper(it->second.joins)) << name;
    ExpectTextGivenBackByParts(stm, p->parser->Text(), name);
    EXPECT_FALSE(Items<TvqSQLSelectField>(stm->StatementFields()).empty()) << name;
  }
  EXPECT_EQ(seen, ExpectedTables().size());
}

TEST(CorpusSelect, ExportSelectVariantsReadTheirColumnsAndAliases) {
  const char* files[] = {"export_select_country1.sql", "export_select_country1_distribution.sql",
                         "export_select_country3.sql", "export_select_country3_distribution.sql"};
  for (const char* file : files) {
    const std::string text = ReadFile(CorpusDir() / file);
    auto p = seltest::Parse(text);
    TvqSelectSQLStatement* stm = p->Select();
    ASSERT_NE(stm, nullptr) << file;
    ASSERT_EQ(stm->StatusCode(), 0) << file;
    // Every "AS DTF..." of the select list names a field, in order; every other field is a
    // column of the contract.
    std::vector<std::string> wanted;
    for (size_t at = text.find("AS DTF"); at != std::string::npos; at = text.find("AS DTF", at)) {
      at += 3;
      size_t end = at;
      while (end < text.size() && std::isupper(static_cast<unsigned char>(text[end]))) ++end;
      wanted.push_back(text.substr(at, end - at));
    }
    std::vector<std::string> aliases;
    for (TvqSQLSelectField* f : Items<TvqSQLSelectField>(stm->StatementFields())) {
      if (!f->FieldAlias().empty()) {
        aliases.push_back(f->FieldAlias());
      } else {
        ASSERT_NE(f->FieldRef(), nullptr) << file << ": " << f->AsString();
        EXPECT_EQ(f->FieldPrefix(), "C.") << file << ": " << f->AsString();
      }
    }
    EXPECT_EQ(aliases, wanted) << file;
    // The sub-selects' tables are among the statement's tables, in the order they were read:
    // those of the select list come before the FROM table.
    auto all = Upper(seltest::TablesRead(stm->AllTables()));
    ASSERT_GT(all.size(), 14u) << file;
    EXPECT_EQ(all[0], (Table{"BI_EMPLE", ""})) << file;
    EXPECT_EQ(std::count(all.begin(), all.end(), Table{"NM_CONTR", "C"}), 1) << file;
    const bool distribution = std::string(file).find("distribution") != std::string::npos;
    EXPECT_EQ(std::count(all.begin(), all.end(), Table{"IC_ARBOL", "I"}), distribution ? 3 : 0)
        << file;
    EXPECT_EQ(std::count(all.begin(), all.end(), Table{"BI_EMPLE", ""}), 1 + 6) << file;
  }
}

// A select-list value or expression part, rebuilt from the parts the parser made: a column as
// prefix and name, a call as its name and its parameters, the rest as its trimmed text.
std::string Describe(TvqSQLStatementPart* APart) {
  if (auto* ref = dynamic_cast<TvqSQLFieldReference*>(APart))
    return ref->FieldPrefix() + ref->FieldName();
  if (auto* call = dynamic_cast<TvqSQLExpressionFunction*>(APart)) {
    std::string out = call->FunctionName() + "(";
    const auto params = Items<TvqSQLStatementPart>(call->FunctionParameters());
    for (size_t i = 0; i < params.size(); ++i) out += (i ? ", " : "") + Describe(params[i]);
    return out + ")";
  }
  if (auto* sub = dynamic_cast<TvqSQLSubExpression*>(APart))
    return "(" + Describe(sub->ExpressionBody()) + ")";
  if (dynamic_cast<TvqSQLExpressionSubselect*>(APart)) return "(SELECT)";
  if (auto* multi = dynamic_cast<TvqSQLMultipartExpression*>(APart)) {
    std::string out;
    for (TvqSQLExpressionPart* p : multi->SubParts()) out += (out.empty() ? "" : " ") + Describe(p);
    return out;
  }
  return rtl::Trim(APart->AsString());
}

// The SELECTs the module sends (besides the contract query and the export SELECT): their select
// lists as the parser read them (calls nested in calls, a type as an argument, CAST with AS inside
// its parentheses), DISTINCT, every table of the statement and of its sub-selects, ORDER BY.
TEST(CorpusSelect, ModuleQueriesReadTheirFieldsAndOrdering) {
  struct Case {
    const char* file;
    std::vector<std::string> fields;  // value, then the alias after a blank
    bool distinct;
    std::vector<Table> all;  // AllTables: the statement's, then those of its sub-selects
    std::vector<std::string> orderBy;
  };
  const Case cases[] = {
      {"design_time_contracts.sql", {"*"}, false, {{"NM_CONTR", ""}}, {}},
      {"fixed_concept_slot.sql", {"CON_FIJO"}, false, {{"NM_PRAPA", ""}}, {}},
      {"fixed_concept_share.sql", {"POR_PRIA"}, false, {{"NM_PRAPR", ""}}, {}},
      {"position_quota.sql", {"COD_CARG"}, false, {{"NM_CONTR", ""}}, {}},
      {"next_contract_convert.sql",
       {"MAX(CONVERT(DECIMAL(12, 0), NRO_CONT)) MAXCONTRATO"},
       false,
       {{"BI_HVINT", ""}},
       {}},
      {"next_contract_resume.sql",
       {"NRO_CONT MAXCONTRATO"},
       false,
       {{"BI_HVINT", ""}, {"BI_HVINT", ""}},
       {}},
      {"next_contract_mssql.sql",
       {"NRO_CONT MAXCONTRATO"},
       false,
       {{"NM_CONTR", ""}, {"NM_CONTR", ""}},
       {}},
      {"next_contract_ora.sql",
       {"MAX(CAST(NRO_CONT AS NUMBER(12, 0))) MAXCONTRATO"},
       false,
       {{"NM_CONTR", ""}, {"NM_CONTR", ""}},
       {}},
      {"previous_contract_row.sql", {"*"}, false, {{"NM_CONTR", ""}}, {}},
      {"seniority_dates.sql", {"FEC_ANTI"}, false, {{"BI_HVINC", ""}}, {}},
      {"retention_distribution.sql", {"1"}, true, {{"NM_DISRF", ""}}, {}},
      {"cost_centre_head.sql",
       {"A.COD_EMPL", "A.COD_EMPR"},
       false,
       {{"NM_JEFEC", "J"}, {"NM_DJEFE", "A"}},
       {}},
      {"active_level_insert.sql", {"COD_NIV1", "NRO_CONT"}, false, {{"BI_HVINC", ""}}, {}},
      {"active_level_edit.sql", {"COD_NIV1", "NRO_CONT"}, false, {{"BI_HVINC", ""}}, {}},
      {"pending_designation.sql", {"RMT_NIVE"}, false, {{"NM_PDJEF", ""}}, {}},
      {"level_assignment.sql", {"RMT_NDES"}, false, {{"NM_EASIG", ""}}, {}},
      {"active_company.sql", {"COD_EMPR"}, false, {{"NM_CONTR", ""}}, {}},
      {"web_service.sql",
       {"WES_URLU", "WES_SERV", "WES_PEUR", "BDE_SERV", "BDE_NOBD", "BDE_USER", "BDE_PASS",
        "BDE_MOTO"},
       false,
       {{"GN_WEBSE", ""}},
       {}},
      {"salary_scale_name.sql", {"NOM_ESCA"}, false, {{"NM_ESCAR", ""}}, {}},
      {"search_list_positions.sql",
       {"COD_CARG", "NOM_CARG"},
       false,
       {{"BI_CARGO", ""}},
       {"NOM_CARG"}},
      {"search_list_cost_centres.sql",
       {"COD_CCOS", "NOM_CCOS"},
       false,
       {{"GN_CCOST", ""}},
       {"NOM_CCOS"}},
      {"search_list_groups.sql", {"COD_GPRO", "NOM_GPRO"}, false, {{"NM_GPROT", ""}}, {"NOM_GPRO"}},
  };
  for (const Case& c : cases) {
    auto p = seltest::Parse(ReadFile(CorpusDir() / c.file));
    TvqSelectSQLStatement* stm = p->Select();
    ASSERT_NE(stm, nullptr) << c.file;
    ASSERT_EQ(stm->StatusCode(), 0) << c.file;
    std::vector<std::string> fields;
    for (TvqSQLSelectField* f : Items<TvqSQLSelectField>(stm->StatementFields())) {
      std::string field = Describe(f->ValueExpression());
      if (!f->FieldAlias().empty()) field += " " + f->FieldAlias();
      fields.push_back(field);
    }
    EXPECT_EQ(fields, c.fields) << c.file;
    EXPECT_EQ(stm->SelectType(), c.distinct ? sstSelectDistinct : sstSelectAll) << c.file;
    EXPECT_EQ(Upper(seltest::TablesRead(stm->AllTables())), c.all) << c.file;
    std::vector<std::string> orderBy;
    for (TvqSQLOrderByReference* o : Items<TvqSQLOrderByReference>(stm->OrderByClause())) {
      ASSERT_NE(o->OrderField(), nullptr) << c.file;
      orderBy.push_back(o->OrderField()->FieldName());
    }
    EXPECT_EQ(orderBy, c.orderBy) << c.file;
  }
}

TEST(CorpusSelect, ContractQueryKeepsItsTableWhateverTheCondition) {
  const std::string query = ReadFile(CorpusDir() / "contract_query.sql");
  std::ifstream conditions(CorpusDir() / "contract_conditions.txt");
  std::string condition;
  size_t seen = 0;
  while (std::getline(conditions, condition)) {
    if (rtl::Trim(condition).empty()) continue;
    ++seen;
    auto p = seltest::Parse(query + "WHERE " + condition);
    TvqSelectSQLStatement* stm = p->Select();
    ASSERT_NE(stm, nullptr) << condition;
    ASSERT_EQ(stm->StatusCode(), 0) << condition;
    EXPECT_EQ(seltest::TablesRead(stm->StatementTables()), (std::vector<Table>{{"NM_CONTR", "C"}}))
        << condition;
    TvqListOfSQLTokenLists* all = stm->AllTables();
    all->First();
    EXPECT_EQ(TvqSQLTableList::TableNameOf(all), "NM_CONTR") << condition;
    EXPECT_EQ(TvqSQLTableList::TableAliasOf(all), "C") << condition;
    EXPECT_EQ(Items<TvqSQLSelectField>(stm->StatementFields()).size(), 102u) << condition;
    // The WHERE clause holds the condition as the statement's text has it, up to ORDER BY.
    const std::string text = p->parser->Text();
    const size_t where = text.find("WHERE ", text.find("NM_CONTR C"));
    ASSERT_NE(where, std::string::npos) << condition;
    std::string expected = text.substr(where + 6);
    const size_t order = expected.find("ORDER BY");
    if (order != std::string::npos) expected = expected.substr(0, order);
    EXPECT_EQ(rtl::Trim(stm->WhereClause()->AsString()), rtl::Trim(expected)) << condition;
    EXPECT_NE(stm->WhereClause()->FirstSubPart(), nullptr) << condition;
    ExpectTextGivenBackByParts(stm, text, condition);
  }
  EXPECT_GE(seen, 20u);
}

}  // namespace
