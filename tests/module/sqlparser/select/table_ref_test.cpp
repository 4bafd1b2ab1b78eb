// Tables of FROM lists and JOIN clauses: names, prefixes, aliases, stored procedure and
// sub-select references, dialect sections, the table list's readers and the setters.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rtl/strings.h"
#include "select_test_util.h"

namespace {

using seltest::Items;
using seltest::Parse;
using seltest::Tokens;

// Parses SELECT texts and checks how a FROM or JOIN entry becomes a table with a name, prefix,
// alias and data reference, and how its setters write back into the statement. Tests mostly reach
// a table through FromTable or JoinTable, which give null for an index past the end, so a missing
// table can be asserted before use. TablesRead gives a second view, a name and alias pair per
// table taken from the tokens, and it can differ from what the table object reports. The last test
// feeds tokens by hand to a table outside the statement's own lists.
TvqSQLTable* FromTable(TvqSelectSQLStatement* stm, size_t i) {
  auto tables = Items<TvqSQLTable>(stm->StatementTables());
  return i < tables.size() ? tables[i] : nullptr;
}

// Joined tables hang on the join clauses and not on StatementTables, so the index counts from the
// first JOIN. In "FROM t LEFT JOIN (SELECT a FROM u) v", index 0 here is v, while FromTable gives
// t for index 0.
TvqSQLTable* JoinTable(TvqSelectSQLStatement* stm, size_t i) {
  auto joins = Items<TvqJoinClause>(stm->JoinClauseList());
  return i < joins.size() ? joins[i]->JoinTable() : nullptr;
}

TEST(TableRef, NameAndAliasOfTheContractTable) {
  auto p = Parse("SELECT C.COD_EMPL FROM NM_CONTR C WHERE C.COD_EMPR = 1");
  TvqSQLTable* t = FromTable(p->Select(), 0);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->TableReference(), nullptr);
  EXPECT_EQ(t->TableName(), "NM_CONTR");
  EXPECT_EQ(t->TablePrefix(), "");
  EXPECT_EQ(t->TableAlias(), "C");
  EXPECT_EQ(t->AsString(), "NM_CONTR C");
  // The data reference covers the name without the alias, so its text is shorter than the table's
  // "NM_CONTR C".
  EXPECT_EQ(t->DataReference()->AsString(), "NM_CONTR");
  TvqSQLTableList* list = p->Select()->StatementTables();
  // The list's TableName and TableAlias take no index and answer for the current table, so the
  // list is positioned first.
  list->First();
  EXPECT_EQ(list->TableName(), "NM_CONTR");
  EXPECT_EQ(list->TableAlias(), "C");
}

TEST(TableRef, PrefixesAliasWithAsAndASecondTable) {
  auto p = Parse("SELECT a FROM dbo.t AS x, u");
  auto tables = Items<TvqSQLTable>(p->Select()->StatementTables());
  ASSERT_EQ(tables.size(), 2u);
  // A prefix keeps its trailing period, so "dbo.t" splits into "dbo." and "t".
  EXPECT_EQ(tables[0]->TablePrefix(), "dbo.");
  EXPECT_EQ(tables[0]->TableName(), "t");
  EXPECT_EQ(tables[0]->TableAlias(), "x");
  EXPECT_EQ(tables[1]->TableName(), "u");
  EXPECT_EQ(tables[1]->TableAlias(), "");
  // The readers know no prefixes.
  const auto read = seltest::TablesRead(p->Select()->StatementTables());
  // For "dbo.t AS x" the first word becomes the name and the second the alias, so x is not
  // reached, although the table object above reports it.
  EXPECT_EQ(read[0], (std::pair<std::string, std::string>{"dbo", "t"}));
  EXPECT_EQ(read[1], (std::pair<std::string, std::string>{"u", ""}));
}

TEST(TableRef, ReadersWalkTheTokens) {
  // The expected pairs show the limits of the token walk. AS is taken as the alias in "NM_CONTR AS
  // C", a quoted name is passed over so that x becomes the name, and WITH does not count as an
  // alias.
  struct Case {
    const char* from;
    const char* name;
    const char* alias;
  } cases[] = {
      {"NM_CONTR WITH (NOLOCK)", "NM_CONTR", ""},
      {"NM_CONTR C WITH (NOLOCK)", "NM_CONTR", "C"},
      {"NM_CONTR AS C", "NM_CONTR", "AS"},
      {"\"NM CONTR\" x", "x", ""},
      {"NM_CONTR", "NM_CONTR", ""},
  };
  for (const Case& c : cases) {
    // The WHERE after the table proves that the walk stops at the table's own tokens: a bare
    // NM_CONTR must still come back with an empty alias.
    auto p = Parse(std::string("SELECT a FROM ") + c.from + " WHERE 1 = 1");
    ASSERT_EQ(p->Select()->StatusCode(), 0) << c.from;
    const auto read = seltest::TablesRead(p->Select()->StatementTables());
    ASSERT_EQ(read.size(), 1u) << c.from;
    EXPECT_EQ(read[0].first, c.name) << c.from;
    EXPECT_EQ(read[0].second, c.alias) << c.from;
  }
}

TEST(TableRef, ParenthesisInAJoinSwitchesToASubSelect) {
  auto p = Parse("SELECT a FROM t LEFT JOIN (SELECT a FROM u) v ON v.a = t.a");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_EQ(stm->StatusCode(), 0);
  TvqSQLTable* t = JoinTable(stm, 0);
  ASSERT_NE(t, nullptr);
  auto* ref = dynamic_cast<TvqSQLSelectReference*>(t->DataReference());
  ASSERT_NE(ref, nullptr);
  // With a sub-select as data reference there is no table reference and the name is empty, so
  // callers must test for null here. The alias belongs to the table itself and is still read.
  EXPECT_EQ(t->TableReference(), nullptr);
  EXPECT_EQ(t->TableName(), "");
  EXPECT_EQ(t->TableAlias(), "v");
  auto* sub = dynamic_cast<TvqSelectSQLStatement*>(ref->SelectStm());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->StatementState(), sssStatementComplete);
  EXPECT_EQ(Items<TvqSQLTable>(sub->StatementTables())[0]->TableName(), "u");
  // The sub-statement got SELECT through u, then its end token right before ")".
  auto refTokens = Tokens(ref);
  // Guards the two reads from the end of the vector below.
  ASSERT_GE(refTokens.size(), 3u);
  EXPECT_EQ(refTokens.back()->TokenType(), stRParen);
  EXPECT_EQ(refTokens[refTokens.size() - 2]->TokenType(), stSubStatementEnd);
  auto subTokens = Tokens(sub->CurrentSQL());
  EXPECT_EQ(subTokens.front()->TokenString(), "SELECT");
  EXPECT_EQ(subTokens.back()->TokenType(), stSubStatementEnd);
  EXPECT_EQ(stm->JoinClauseList()->CurrentPart(), nullptr);
  // The readers.
  const auto read = seltest::TablesRead(stm->AllTables());
  // AllTables also takes in the sub-select's own tables, listed after the table that holds them:
  // t, then v, then u. The pair for v has the keyword SELECT as its name, so a caller cannot take
  // that name for a real table.
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], (std::pair<std::string, std::string>{"t", ""}));
  EXPECT_EQ(read[1], (std::pair<std::string, std::string>{"SELECT", "v"}));
  EXPECT_EQ(read[2], (std::pair<std::string, std::string>{"u", ""}));
  EXPECT_EQ(Items<TvqJoinClause>(stm->JoinClauseList())[0]->JoinOnPredicate()->AsString(),
            "v.a = t.a");
}

// The sub-select's tokens end with its end token: rewriting the table frees the sub-select and
// its own tokens, and what follows the table stays.
TEST(TableRef, RewritingATableWithASubSelectKeepsTheRestOfTheStatement) {
  auto p = Parse("SELECT a FROM t LEFT JOIN (SELECT b FROM u) v ON v.b = t.a WHERE x = 1");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_EQ(stm->StatusCode(), 0);
  TvqSQLTable* t = JoinTable(stm, 0);
  ASSERT_NE(t, nullptr);
  auto* sub = dynamic_cast<TvqSQLSelectReference*>(t->DataReference())->SelectStm();
  EXPECT_EQ(Tokens(sub->CurrentSQL()).back()->TokenType(), stSubStatementEnd);
  // The three are t, the joined table and u inside the sub-select. The rewrite below brings the
  // count down to two.
  EXPECT_EQ(Items<TvqSQLTable>(stm->AllTables()).size(), 3u);

  // The sub pointer dangles after this call and must not be used again. The table t and the
  // statement stay valid.
  t->SetAsString("w z");
  EXPECT_EQ(t->TableName(), "w");
  EXPECT_EQ(t->TableAlias(), "z");
  // The ON predicate still says v.b although the alias is now z: rewriting a table does not touch
  // the conditions that name it.
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nLEFT JOIN w z ON v.b = t.a\r\nWHERE x = 1");
  EXPECT_EQ(rtl::Trim(stm->WhereClause()->AsString()), "x = 1");
  // The sub-select's table left the statement's tables with it.
  const auto read = seltest::TablesRead(stm->AllTables());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1], (std::pair<std::string, std::string>{"w", "z"}));
}

// The name f alone could still be a plain table. The "(" after it settles the matter, and the data
// reference becomes a stored procedure reference with its own parameter list.
TEST(TableRef, ParenthesisAfterANameSwitchesToAStoredProcedure) {
  auto p = Parse("SELECT a FROM t JOIN f(1, 2) w ON w.a = t.a");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_EQ(stm->StatusCode(), 0);
  TvqSQLTable* t = JoinTable(stm, 0);
  ASSERT_NE(t, nullptr);
  auto* ref = dynamic_cast<TvqSQLStoredProcReference*>(t->DataReference());
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->StoredProcedureName(), "f");
  EXPECT_EQ(Items<TvqSQLExpression>(ref->StoredProcedureParameters()).size(), 2u);
  EXPECT_EQ(t->TableAlias(), "w");
  EXPECT_EQ(t->AsString(), "f(1, 2) w");
  // The name and prefix setters work on a plain table reference, which this table lacks, so they
  // raise. The procedure is renamed through its own reference further down.
  EXPECT_THROW(t->SetTableName("g"), rtl::Exception);
  try {
    t->SetTablePrefix("dbo");
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Not table refernce - can't change table prefixies");
  }
  ref->SetStoredProcedureName("g");
  EXPECT_EQ(ref->StoredProcedureName(), "g");
  // The new name reaches the statement's tokens, while the arguments and the alias stay in place.
  EXPECT_NE(stm->AsString().find("JOIN g(1, 2) w"), std::string::npos);
}

TEST(TableRef, DialectSectionsAreSkipped) {
  auto p = Parse("SELECT a FROM t JOIN u {IF MSSQL}WITH (NOLOCK){FI} ON u.k = t.k");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_EQ(stm->StatusCode(), 0);
  TvqSQLTable* t = JoinTable(stm, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TableName(), "u");
  // If the section's tokens were read, WITH would stand where an alias is expected.
  EXPECT_EQ(t->TableAlias(), "");
  // A section before the name is skipped too.
  auto q = Parse("SELECT a FROM {IF ORA}x.{FI}t c");
  TvqSQLTable* t2 = FromTable(q->Select(), 0);
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(t2->TableName(), "t");
  // The "x." sits inside the section, so it must not turn up as the prefix of t.
  EXPECT_EQ(t2->TablePrefix(), "");
  EXPECT_EQ(t2->TableAlias(), "c");
}

TEST(TableRef, SettersRewriteTheStatement) {
  auto p = Parse("SELECT a FROM t, dbo.u x WHERE a = 1");
  TvqSelectSQLStatement* stm = p->Select();
  TvqSQLTable* t = FromTable(stm, 0);
  TvqSQLTable* u = FromTable(stm, 1);
  ASSERT_NE(u, nullptr);

  // This table had no alias, so the setter has to add one together with the blank before it: "t"
  // becomes "t w".
  t->SetTableAlias("w");
  EXPECT_EQ(t->TableAlias(), "w");
  EXPECT_EQ(t->AsString(), "t w");
  // Three setters run on one table, alias first and prefix last, so each must leave the positions
  // of the other pieces usable for the next.
  u->SetTableAlias("y");
  u->SetTableName("v");
  // The prefix is given without a period and the setter supplies it, so the text reads "own.v".
  u->SetTablePrefix("own");
  EXPECT_EQ(u->TablePrefix(), "own.");
  EXPECT_EQ(u->TableName(), "v");
  EXPECT_EQ(u->TableAlias(), "y");
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t w, own.v y\r\nWHERE a = 1");
  // The table list's readers see the rewrite.
  const auto read = seltest::TablesRead(stm->StatementTables());
  EXPECT_EQ(read[0], (std::pair<std::string, std::string>{"t", "w"}));

  // Blanks count as tokens in these messages: "a b" makes three, an empty text none. The cases
  // share one statement and run in order, and the last one switches aliases off for t, so new
  // alias cases belong before it.
  struct Bad {
    std::function<void()> call;
    const char* message;
  } bad[] = {
      {[&] { t->SetTableName("a b"); },
       "Wrong token count in argument for Table name: expected 1 actual 3"},
      {[&] { t->SetTableName(""); },
       "Wrong token count in argument for Table name: expected 1 actual 0"},
      {[&] { t->SetTableAlias("a b"); },
       "Wrong token count in argument for Table alias: expected 1 actual 3"},
      {[&] {
         t->SetIsAliasAllowed(false);
         t->SetTableAlias("z");
       },
       "Using table alias is not allowed"},
  };
  for (const Bad& b : bad) {
    try {
      b.call();
      // Reached when the call returns without raising, so a setter that accepts a bad value fails
      // the test.
      ADD_FAILURE() << "no error: " << b.message;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), b.message);
    }
  }
  // Same text as before the loop: a refused value must leave the statement's tokens unchanged.
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t w, own.v y\r\nWHERE a = 1");
}

TEST(TableRef, NoAliasAllowedRaisesAtTheAlias) {
  // The tables of DELETE, INSERT and UPDATE take no alias; a table part shows it alone.
  auto p = Parse("SELECT a FROM t");
  TvqSelectSQLStatement* stm = p->Select();
  TvqSQLTokenHolderList* sql = stm->CurrentSQL();
  // This table is not in the statement's table list. It uses the statement as owner and gets its
  // tokens by hand, so aliases can be forbidden before the first token arrives.
  TvqSQLTable table(stm);
  table.SetIsAliasAllowed(false);
  sql->Last();
  TvqSQLTokenObj* name = sql->NewToken();
  name->SetTokenInfo("x", stSymbol, false, 0, 0);
  table.ExecuteTokenAdded(stm, name);
  // The blank has to be fed as well, since it separates the name from the alias as it would in
  // parsed text.
  TvqSQLTokenObj* blank = sql->NewToken();
  blank->SetTokenInfo(" ", stDelimitier, false, 0, 0);
  table.ExecuteTokenAdded(stm, blank);
  TvqSQLTokenObj* alias = sql->NewToken();
  alias->SetTokenInfo("y", stSymbol, false, 0, 0);
  try {
    table.ExecuteTokenAdded(stm, alias);
    ADD_FAILURE() << "alias taken";
  } catch (const EvqSQLParserException& e) {
    EXPECT_EQ(e.Message(), "Alias not allowed for table reference");
  }
  // The refusal comes after the name was taken, and the name must survive it.
  EXPECT_EQ(table.TableName(), "x");
}

}  // namespace
