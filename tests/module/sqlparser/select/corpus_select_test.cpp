// The module's own statements, each file with what the parser must make of it (corpus/README.md):
// a SELECT parses to its end, gives back its tables, aliases and, where listed, its fields and
// ordering, and its text is given back by its parts. The contract query is parsed with the search
// conditions a user makes; its main table stays NM_CONTR with alias C whatever the condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../corpus_file.h"
#include "rtl/strings.h"
#include "select_test_util.h"
#include "sqlparser/vqDeleteStm.h"
#include "sqlparser/vqInsertStm.h"
#include "sqlparser/vqUpdateStm.h"

namespace {

namespace fs = std::filesystem;
using seltest::Items;
using Table = std::pair<std::string, std::string>;

fs::path CorpusDir() { return fs::path(LORVANE_TEST_DATA) / ".." / "corpus"; }

std::string Statement(const char* file) { return corpus::Read(CorpusDir() / file).statement; }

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

// A "table", "join" or "all" value: the name, then the alias after a blank.
std::vector<Table> TablesOf(const corpus::File& f, const char* key) {
  std::vector<Table> out;
  for (const std::string& v : f.Values(key)) {
    const size_t blank = v.find(' ');
    out.emplace_back(v.substr(0, blank), blank == std::string::npos ? "" : v.substr(blank + 1));
  }
  return Upper(out);
}

// The select list, ordering and every table, as the file lists them.
void ExpectFieldsAndOrdering(TvqSelectSQLStatement* stm, const corpus::File& f) {
  std::vector<std::string> fields;
  for (TvqSQLSelectField* field : Items<TvqSQLSelectField>(stm->StatementFields())) {
    std::string value = Describe(field->ValueExpression());
    if (!field->FieldAlias().empty()) value += " " + field->FieldAlias();
    fields.push_back(value);
  }
  EXPECT_EQ(fields, f.Values("field")) << f.name;
  EXPECT_EQ(stm->SelectType(), f.Has("distinct") ? sstSelectDistinct : sstSelectAll) << f.name;
  EXPECT_EQ(Upper(seltest::TablesRead(stm->AllTables())), TablesOf(f, "all")) << f.name;
  std::vector<std::string> orderBy;
  for (TvqSQLOrderByReference* o : Items<TvqSQLOrderByReference>(stm->OrderByClause())) {
    ASSERT_NE(o->OrderField(), nullptr) << f.name;
    orderBy.push_back(o->OrderField()->FieldName());
  }
  EXPECT_EQ(orderBy, f.Values("order")) << f.name;
}

// A part's text as the files write it: trimmed, each line break one blank.
std::string OneLine(const TvqSQLTokenList* APart) {
  std::string text = rtl::Trim(APart->AsString());
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
  }
  return out;
}

std::vector<std::string> PartsOf(TvqListOfSQLTokenLists* AList) {
  std::vector<std::string> out;
  for (TvqSQLTokenList* part : Items<TvqSQLTokenList>(AList)) out.push_back(OneLine(part));
  return out;
}

// The keys of INSERT, UPDATE and DELETE statements.
void ExpectWritingStatement(TvqCustomSQLStatement* stm, const corpus::File& f) {
  ASSERT_TRUE(f.Has("kind")) << f.name << " names no kind";
  const std::string kind = f.Values("kind").front();
  TvqSQLTable* target = nullptr;
  TvqSQLWhereExpression* where = nullptr;
  std::vector<std::string> set, columns, values;
  if (auto* d = dynamic_cast<TvqDeleteSQLStatement*>(stm); d && kind == "DELETE") {
    target = d->StatementTable();
    where = d->WhereClause();
  } else if (auto* u = dynamic_cast<TvqUpdateSQLStatement*>(stm); u && kind == "UPDATE") {
    target = u->StatementTable();
    where = u->WhereClause();
    set = PartsOf(u->UpdateExpressions());
  } else if (auto* i = dynamic_cast<TvqInsertSQLStatement*>(stm); i && kind == "INSERT") {
    target = i->StatementTable();
    if (i->InsertFields()) columns = PartsOf(i->InsertFields());
    if (i->InsertValues()) values = PartsOf(i->InsertValues());
  } else {
    ADD_FAILURE() << f.name << " is no " << kind << " statement: " << stm->ClassName();
    return;
  }
  const std::vector<std::string> status = f.Values("status");
  EXPECT_EQ(stm->StatusCode(), status.empty() ? 0 : std::stoi(status.front())) << f.name;
  const std::vector<std::string> name = f.Values("target");
  EXPECT_EQ(target->TableName(), name.empty() ? "" : name.front()) << f.name;
  EXPECT_EQ(where ? std::vector<std::string>{OneLine(where)} : std::vector<std::string>{},
            f.Values("where"))
      << f.name;
  EXPECT_EQ(set, f.Values("set")) << f.name;
  EXPECT_EQ(columns, f.Values("column")) << f.name;
  EXPECT_EQ(values, f.Values("value")) << f.name;
  std::vector<std::string> reads;
  for (const Table& t : seltest::TablesRead(stm->AllTables()))
    reads.push_back(t.second.empty() ? t.first : t.first + " " + t.second);
  EXPECT_EQ(reads, f.Values("reads")) << f.name;
}

// The one runner of the corpus files' expectations.
TEST(CorpusSelect, EveryFileGivesBackWhatItExpects) {
  const std::vector<corpus::File> files = corpus::ReadAll(CorpusDir());
  ASSERT_FALSE(files.empty());
  for (const corpus::File& f : files) {
    auto p = seltest::Parse(f.statement);
    if (f.hasNormalised) {
      EXPECT_EQ(corpus::Lines(p->parser->Text()), f.normalised) << f.name;
    }
    TvqSelectSQLStatement* stm = p->Select();
    if (!stm) {  // INSERT, UPDATE and DELETE statements
      EXPECT_FALSE(f.Has("table") || f.Has("field")) << f.name << " is no SELECT";
      ExpectWritingStatement(p->parser->CurrentStatement(), f);
      continue;
    }
    EXPECT_EQ(stm->StatusCode(), 0) << f.name;
    EXPECT_EQ(stm->StatementState(), sssStatementComplete) << f.name;
    ASSERT_TRUE(f.Has("table")) << "no expected tables in " << f.name;
    EXPECT_EQ(Upper(seltest::TablesRead(stm->StatementTables())), TablesOf(f, "table")) << f.name;
    EXPECT_EQ(Upper(JoinTables(stm)), TablesOf(f, "join")) << f.name;
    ExpectTextGivenBackByParts(stm, p->parser->Text(), f.name);
    EXPECT_FALSE(Items<TvqSQLSelectField>(stm->StatementFields()).empty()) << f.name;
    if (f.Has("field")) ExpectFieldsAndOrdering(stm, f);
  }
}

TEST(CorpusSelect, ExportSelectVariantsReadTheirColumnsAndAliases) {
  const char* files[] = {"export_select_country1.sql", "export_select_country1_distribution.sql",
                         "export_select_country3.sql", "export_select_country3_distribution.sql"};
  for (const char* file : files) {
    const std::string text = Statement(file);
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

TEST(CorpusSelect, ContractQueryKeepsItsTableWhateverTheCondition) {
  const std::string query = Statement("contract_query.sql");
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
