// The SELECT state machine: clause routing, the empty clauses behind place holders, DISTINCT,
// table hints in FROM, JOIN clauses, the UNION chain, and the statements it refuses.
#include <gtest/gtest.h>

#include <string>

#include "rtl/strings.h"
#include "select_test_util.h"

namespace {

using seltest::Items;
using seltest::Parse;
using seltest::Tokens;

TEST(SelectStatement, SimpleSelectWalksTheStatesAndGetsEmptyClausesBeforeTheEnd) {
  auto p = Parse("SELECT a, b FROM t");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatementType(), sstSelect);
  EXPECT_EQ(stm->StatusCode(), 0);
  const std::vector<TSelectStatementState> states = {sssFieldList, sssFromList,
                                                     sssStatementComplete};
  EXPECT_EQ(p->states, states);  // sssNone is the state before the first token
  EXPECT_EQ(p->completions, 1);

  auto fields = Items<TvqSQLSelectField>(stm->StatementFields());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0]->FieldName(), "a");
  EXPECT_EQ(fields[1]->FieldName(), "b");
  auto tables = Items<TvqSQLTable>(stm->StatementTables());
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->TableName(), "t");
  EXPECT_EQ(stm->JoinClauseList(), nullptr);

  // Every clause is there, empty, behind its own place holder; the four come right before the
  // end token, in clause order.
  ASSERT_NE(stm->WhereClause(), nullptr);
  ASSERT_NE(stm->GroupByClause(), nullptr);
  ASSERT_NE(stm->HavingClause(), nullptr);
  ASSERT_NE(stm->OrderByClause(), nullptr);
  for (TvqSQLTokenList* clause : std::vector<TvqSQLTokenList*>{
           stm->WhereClause(), stm->HavingClause(), stm->GroupByClause()->TokenList(),
           stm->OrderByClause()->TokenList()}) {
    auto t = Tokens(clause);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->TokenType(), stPlaceHolder);
  }
  EXPECT_EQ(stm->WhereClause()->AsString(), "");
  EXPECT_EQ(stm->GroupByClause()->AsString(), "");
  auto all = Tokens(stm->CurrentSQL());
  ASSERT_GE(all.size(), 6u);
  const size_t n = all.size();
  EXPECT_EQ(all[n - 1]->TokenType(), stEnd);
  EXPECT_EQ(all[n - 6]->TokenString(), "t");
  EXPECT_EQ(all[n - 5], Tokens(stm->WhereClause())[0]);
  EXPECT_EQ(all[n - 4], Tokens(stm->GroupByClause()->TokenList())[0]);
  EXPECT_EQ(all[n - 3], Tokens(stm->HavingClause())[0]);
  EXPECT_EQ(all[n - 2], Tokens(stm->OrderByClause()->TokenList())[0]);
  // The place holders have no text: the statement reads as it was written.
  EXPECT_EQ(stm->AsString(), p->parser->Text());
}

TEST(SelectStatement, DistinctAndAllSetTheSelectType) {
  struct Case {
    const char* sql;
    TSelectStatementType type;
  } cases[] = {{"SELECT DISTINCT a FROM t", sstSelectDistinct},
               {"SELECT ALL a FROM t", sstSelectAll},
               {"select distinct a from t", sstSelectDistinct},
               {"SELECT a FROM t", sstSelectAll}};
  for (const Case& c : cases) {
    auto p = Parse(c.sql);
    TvqSelectSQLStatement* stm = p->Select();
    ASSERT_NE(stm, nullptr) << c.sql;
    EXPECT_EQ(stm->SelectType(), c.type) << c.sql;
    EXPECT_EQ(stm->StatementFields()->AsString().substr(0, 1), "a") << c.sql;
    EXPECT_EQ(Items<TvqSQLSelectField>(stm->StatementFields()).size(), 1u) << c.sql;
  }
}

TEST(SelectStatement, TableHintsInFromReachNoPart) {
  auto p = Parse("SELECT a FROM t WITH (NOLOCK) WHERE x = 1");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatusCode(), 0);
  TvqSQLTableList* tables = stm->StatementTables();
  ASSERT_EQ(Items<TvqSQLTable>(tables).size(), 1u);
  tables->First();
  EXPECT_EQ(tables->TableName(), "t");
  EXPECT_EQ(tables->TableAlias(), "");
  // The hint stays in the statement's tokens and in the list's window...
  EXPECT_NE(tables->AsString().find("WITH (NOLOCK)"), std::string::npos);
  // ... but the table and its reference took only the name.
  TvqSQLTable* table = Items<TvqSQLTable>(tables)[0];
  EXPECT_EQ(table->AsString(), "t");
  EXPECT_EQ(table->TableName(), "t");
  EXPECT_EQ(table->TableAlias(), "");
  // The WHERE clause starts with its keyword.
  auto where = Tokens(stm->WhereClause());
  ASSERT_FALSE(where.empty());
  EXPECT_TRUE(where[0]->TokenSymbolIs("WHERE"));
  EXPECT_EQ(stm->WhereClause()->AsString(), "x = 1");
}

TEST(SelectStatement, JoinClausesTakeTheirTypesTablesAndPredicates) {
  auto p = Parse(
      "SELECT a FROM t LEFT OUTER JOIN u ON t.id = u.id INNER JOIN v ON u.id = v.id "
      "RIGHT JOIN w x ON x.id = v.id FULL OUTER JOIN y ON 1 = 1 JOIN z ON z.id = t.id "
      "WHERE x = 1");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatusCode(), 0);
  auto joins = Items<TvqJoinClause>(stm->JoinClauseList());
  struct Want {
    TvqJoinType type;
    const char* table;
    const char* alias;
    const char* on;
  } want[] = {{jtLeftOuterJoin, "u", "", "t.id = u.id"},
              {jtInnerJoin, "v", "", "u.id = v.id"},
              {jtRightOuterJoin, "w", "x", "x.id = v.id"},
              {jtFullOuterJoin, "y", "", "1 = 1"},
              {jtInnerJoin, "z", "", "z.id = t.id"}};
  ASSERT_EQ(joins.size(), std::size(want));
  for (size_t i = 0; i < joins.size(); ++i) {
    EXPECT_EQ(joins[i]->JoinType(), want[i].type) << i;
    EXPECT_EQ(joins[i]->JoinTable()->TableName(), want[i].table) << i;
    EXPECT_EQ(joins[i]->JoinTable()->TableAlias(), want[i].alias) << i;
    EXPECT_EQ(rtl::Trim(joins[i]->JoinOnPredicate()->AsString()), want[i].on) << i;
    EXPECT_TRUE(joins[i]->ParseComplete()) << i;
  }
  EXPECT_EQ(stm->WhereClause()->AsString(), "x = 1");
  // The joined tables are in the statement's tables after the FROM table.
  auto all = seltest::TablesRead(stm->AllTables());
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].first, "t");
  EXPECT_EQ(all[3], (std::pair<std::string, std::string>{"w", "x"}));
}

TEST(SelectStatement, UnionChainsAnOwnedSelect) {
  auto p = Parse("SELECT a FROM t UNION ALL SELECT b FROM u");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatusCode(), 0);
  EXPECT_EQ(p->completions, 2);
  auto tables = Items<TvqSQLTable>(stm->StatementTables());
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->TableName(), "t");
  EXPECT_EQ(rtl::Trim(stm->StatementTables()->AsString()), "t");
  // Empty clauses of the first statement sit before UNION.
  EXPECT_EQ(Tokens(stm->WhereClause())[0]->TokenType(), stPlaceHolder);
  EXPECT_EQ(Tokens(stm->OrderByClause()->TokenList())[0]->TokenType(), stPlaceHolder);

  TvqSelectSQLStatement* next = stm->NextUnionPart();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->StatementState(), sssStatementComplete);
  EXPECT_EQ(next->StatusCode(), 0);
  auto nextFields = Items<TvqSQLSelectField>(next->StatementFields());
  ASSERT_EQ(nextFields.size(), 1u);
  EXPECT_EQ(nextFields[0]->FieldName(), "b");
  auto nextTables = Items<TvqSQLTable>(next->StatementTables());
  ASSERT_EQ(nextTables.size(), 1u);
  EXPECT_EQ(nextTables[0]->TableName(), "u");
  EXPECT_EQ(Tokens(next->CurrentSQL())[0]->TokenString(), "UNION");
  // The top statement lists the tables of both.
  EXPECT_EQ(Items<TvqSQLTable>(stm->AllTables()).size(), 2u);
  EXPECT_EQ(stm->AsString(), p->parser->Text());
}

// A sub-select with a UNION inside ends at its end token: rewriting the clause that holds it
// frees the sub-select with its own tokens only.
TEST(SelectStatement, RewritingAClauseWithAUnionSubSelectKeepsWhatFollows) {
  auto p = Parse("SELECT a FROM t WHERE x IN (SELECT a FROM t2 UNION SELECT b FROM u) ORDER BY a");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_EQ(stm->StatusCode(), 0);
  EXPECT_EQ(Items<TvqSQLTable>(stm->AllTables()).size(), 3u);
  stm->WhereClause()->SetAsString("y = 2");
  EXPECT_EQ(rtl::Trim(stm->WhereClause()->AsString()), "y = 2");
  EXPECT_EQ(stm->OrderByClause()->AsString(), "a");
  const std::string text = stm->AsString();
  EXPECT_EQ(text.substr(text.size() - 10), "ORDER BY a") << text;
  EXPECT_EQ(text.find("UNION"), std::string::npos) << text;
  EXPECT_EQ(Items<TvqSQLTable>(stm->AllTables()).size(), 1u);
}

TEST(SelectStatement, SubSelectInTheSelectListLeavesTheOuterStateAlone) {
  auto p = Parse("SELECT a, (SELECT MAX(x) FROM u WHERE u.k = a) m FROM t WHERE b = 2");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatusCode(), 0);
  const std::vector<TSelectStatementState> states = {sssFieldList, sssFromList, sssWhereClause,
                                                     sssStatementComplete};
  EXPECT_EQ(p->states, states);
  auto fields = Items<TvqSQLSelectField>(stm->StatementFields());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1]->FieldAlias(), "m");
  EXPECT_EQ(fields[1]->FieldRef(), nullptr);
  auto tables = seltest::TablesRead(stm->StatementTables());
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].first, "t");
  EXPECT_EQ(stm->WhereClause()->AsString(), "b = 2");
  // The inner table is one of the statement's tables; the inner SELECT completed on its own.
  EXPECT_EQ(Items<TvqSQLTable>(stm->AllTables()).size(), 2u);
  EXPECT_EQ(p->completions, 2);
}

TEST(SelectStatement, ClausesKeepTheirTextsInOrder) {
  auto p = Parse(
      "SELECT a, COUNT(*) n FROM t JOIN u ON u.k = t.k WHERE x = 1 GROUP BY a HAVING COUNT(*) > 1 "
      "ORDER BY a DESC");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatusCode(), 0);
  // Each clause ends before the keyword of the next (the line break before it included).
  EXPECT_EQ(stm->StatementFields()->AsString(), "a, COUNT(*) n\r\n");
  EXPECT_EQ(stm->StatementTables()->AsString(), " t ");
  EXPECT_EQ(stm->JoinClauseList()->AsString(), "JOIN u ON u.k = t.k\r\n");
  EXPECT_EQ(stm->WhereClause()->AsString(), "x = 1\r\n");
  EXPECT_EQ(stm->GroupByClause()->AsString(), "a\r\n");
  EXPECT_EQ(stm->HavingClause()->AsString(), "COUNT(*) > 1\r\n");
  EXPECT_EQ(stm->OrderByClause()->AsString(), "a DESC");
  EXPECT_EQ(stm->AsString(), p->parser->Text());
}

// Statements the SELECT refuses: a status or a message, never a crash.
TEST(SelectStatement, RefusedStatementsRaiseThePartsMessage) {
  struct Case {
    const char* sql;
    const char* message;
    int status;  // -1: not checked
  } cases[] = {
      // A derived table in FROM: its SELECT arrives as a keyword out of order.
      {"SELECT a FROM (SELECT b FROM u) v", "Statement status code is 257", 257},
      {"SELECT 1", "Statement status code is 257", 257},
      {"SELECT a FROM t WHERE x = 1 HAVING y > 1", "Statement status code is 257", 257},
      {"SELECT a FROM t ORDER BY a WHERE x = 1", "Statement status code is 257", 257},
      {"SELECT a FROM t; SELECT b FROM u", "Statement status code is 257", 257},
      // A JOIN hint without dialect markers: WITH is the alias, "(" reaches the ON predicate.
      {"SELECT a FROM t JOIN u WITH (NOLOCK) ON u.k = t.k",
       "JOIN ON predicate must start with \"ON\" keyword", 0},
      // Join words out of order mark the clause invalid; its next token raises.
      {"SELECT a FROM t LEFT INNER JOIN u ON u.k = t.k",
       "Cant \"ExecuteTokeAdded\": stament part inavlid, part parser class: \"TvqJoinClause\"", 0},
      {"SELECT a FROM t JOIN 1 ON u.k = t.k",
       "Statement part parser \"TvqSQLTable\" does not accept token \"1\" in it's current state",
       0},
      {"SELECT a FROM t JOIN u.) ON 1 = 1",
       "Statement part parser \"TvqSQLTable\" does not accept token \")\" in it's current state",
       0},
  };
  for (const Case& c : cases) {
    seltest::Parsed p;
    try {
      seltest::ParseInto(c.sql, p);
      ADD_FAILURE() << "no error for " << c.sql;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.sql;
    }
    auto* stm = p.Select();
    ASSERT_NE(stm, nullptr) << c.sql;
    if (c.status >= 0) {
      EXPECT_EQ(stm->StatusCode(), c.status) << c.sql;
    }
  }
}

TEST(SelectStatement, SelectWithoutFromStillReachesTheEnd) {
  seltest::Parsed p;
  EXPECT_THROW(seltest::ParseInto("SELECT 1", p), rtl::Exception);
  TvqSelectSQLStatement* stm = p.Select();
  ASSERT_NE(stm, nullptr);
  EXPECT_EQ(stm->StatusCode(), 257);
  EXPECT_EQ(stm->StatementState(), sssStatementComplete);
  EXPECT_NE(stm->WhereClause(), nullptr);
}

// Texts cut short or unbalanced: an error or a completed statement, and the parser can be
// destroyed and used again.
TEST(SelectStatement, BrokenTextsNeverCrash) {
  const char* texts[] = {
      "SELECT",
      "SELECT a FROM",
      "SELECT a FROM t JOIN",
      "SELECT a FROM t JOIN u",
      "SELECT a FROM t LEFT JOIN u ON",
      "SELECT a FROM t JOIN f(1, 2 ON x",
      "SELECT a FROM t JOIN (SELECT b FROM u v ON x",
      "SELECT (a FROM t",
      "SELECT a) FROM t",
      "SELECT a FROM t WHERE (x = 1",
      "SELECT a FROM t WHERE x = 1)",
      "SELECT a, FROM t",
      "SELECT a. FROM t",
      "SELECT a FROM t.",
      "SELECT a FROM t GROUP a",
      "SELECT a FROM t ORDER BY a NULLS x",
      "SELECT a FROM t UNION",
      "SELECT a FROM t {IF MSSQL} WITH (NOLOCK)",
      "SELECT * FROM t x y z",
  };
  for (const char* text : texts) {
    seltest::Parsed p;
    try {
      seltest::ParseInto(text, p);
    } catch (const rtl::Exception&) {
    }
    p.parser->SetText("SELECT a FROM t");
    while (p.parser->TokenType() != stEnd) p.parser->NextToken();
    ASSERT_NE(p.Select(), nullptr) << text;
    EXPECT_EQ(p.Select()->StatusCode(), 0) << text;
  }
}

}  // namespace
