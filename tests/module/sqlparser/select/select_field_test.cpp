// Select fields: plain column references, expressions, aliases, "*", the setters, and the
// lookup of a field by a token (getToken / IndexOf).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "select_test_util.h"

namespace {

using seltest::Items;
using seltest::Parse;
using seltest::Tokens;

// One select list holds all five forms, and the want rows pair with the fields by index. A plain
// column or star answers through FieldRef. A computed or literal value has a null FieldRef, an
// empty name and prefix, and is reached through ValueExpression instead. The pointers in stm and f
// are raw and come from the parser that p holds, so p has to stay in scope.
TEST(SelectField, ValuesAndAliasesOfTheFiveForms) {
  auto p = Parse("SELECT a, b AS c, t.*, COUNT(*) n, 'x' y FROM t");
  TvqSelectSQLStatement* stm = p->Select();
  ASSERT_EQ(stm->StatusCode(), 0);
  auto f = Items<TvqSQLSelectField>(stm->StatementFields());
  // Must stop the test on a mismatch, because the loop below runs to f.size() and indexes want,
  // which has five rows.
  ASSERT_EQ(f.size(), 5u);
  struct Want {
    bool plain;
    const char* name;
    const char* prefix;
    const char* alias;
    const char* text;
  } want[] = {{true, "a", "", "", "a"},
              {true, "b", "", "c", "b AS c"},
              {true, "*", "t.", "", "t.*"},
              {false, "", "", "n", "COUNT(*) n"},
              {false, "", "", "y", "'x' y"}};
  for (size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f[i]->FieldRef() != nullptr, want[i].plain) << i;
    EXPECT_EQ(f[i]->FieldName(), want[i].name) << i;
    // The prefix keeps its dot: "t.*" splits into prefix "t." and name "*".
    EXPECT_EQ(f[i]->FieldPrefix(), want[i].prefix) << i;
    EXPECT_EQ(f[i]->FieldAlias(), want[i].alias) << i;
    EXPECT_EQ(f[i]->AsString(), want[i].text) << i;
    EXPECT_TRUE(f[i]->ParseComplete()) << i;
  }
  auto* count = dynamic_cast<TvqSQLSelectExpression*>(f[3]->ValueExpression());
  ASSERT_NE(count, nullptr);
  ASSERT_NE(count->FirstSubPart(), nullptr);
  EXPECT_EQ(count->FirstSubPart()->ExpressionType(), eptFunction);
  // Every select field is one of the statement's fields.
  EXPECT_EQ(Items<TvqSQLSelectField>(stm->AllFields()).size(), 5u);
}

// An unqualified star still counts as a plain reference, so FieldRef is set and the star itself is
// the name.
TEST(SelectField, StarAlone) {
  auto p = Parse("SELECT * FROM t");
  auto f = Items<TvqSQLSelectField>(p->Select()->StatementFields());
  ASSERT_EQ(f.size(), 1u);
  ASSERT_NE(f[0]->FieldRef(), nullptr);
  EXPECT_EQ(f[0]->FieldName(), "*");
}

// Each case is parsed as the first of two fields. The trailing "z" shows that the expression and
// its alias ended at the comma.
TEST(SelectField, ExpressionValuesStartAtTheFieldsFirstToken) {
  struct Case {
    const char* field;
    const char* alias;
    TvqSQLExpressionPartType first;
  } cases[] = {
      {"a.b * 2 d", "d", eptFieldRef},
      {"UPPER(x) u", "u", eptFunction},
      {"RTRIM(C.COD_CARG) AS CARGO", "CARGO", eptFunction},
      {"(SELECT MAX(x) FROM u) m", "m", eptSubSelect},
      {"0 AS DTFPORPRIMANTI", "DTFPORPRIMANTI", eptConstant},
      {"' ' AS DTFNMBSUCU", "DTFNMBSUCU", eptConstant},
      {"-x neg", "neg", eptOperator},
  };
  for (const Case& c : cases) {
    auto p = Parse(std::string("SELECT ") + c.field + ", z FROM t");
    TvqSelectSQLStatement* stm = p->Select();
    ASSERT_EQ(stm->StatusCode(), 0) << c.field;
    auto f = Items<TvqSQLSelectField>(stm->StatementFields());
    ASSERT_EQ(f.size(), 2u) << c.field;
    // Starting with a column is not enough to be a plain field: "a.b * 2 d" has a first part of
    // eptFieldRef, yet FieldRef is null.
    EXPECT_EQ(f[0]->FieldRef(), nullptr) << c.field;
    EXPECT_EQ(f[0]->FieldAlias(), c.alias) << c.field;
    // The expected text goes through FixSQLtext so that it is compared in the parser's own
    // normalized form.
    EXPECT_EQ(f[0]->AsString(), TvqBasicSQLParser::FixSQLtext(c.field)) << c.field;
    auto* e = dynamic_cast<TvqSQLSelectExpression*>(f[0]->ValueExpression());
    ASSERT_NE(e, nullptr) << c.field;
    ASSERT_NE(e->FirstSubPart(), nullptr) << c.field;
    EXPECT_EQ(e->FirstSubPart()->ExpressionType(), c.first) << c.field;
    // Compares token pointers, not texts: the expression and the field share the same token
    // object. For "-x neg" that is the minus sign.
    EXPECT_EQ(Tokens(e)[0], Tokens(f[0])[0]) << c.field;
    EXPECT_EQ(f[1]->FieldName(), "z") << c.field;
  }
}

TEST(SelectField, SettersRewriteTheStatement) {
  auto p = Parse("SELECT a.cod_empl, nom_empl x, COUNT(*) n FROM t a");
  TvqSelectSQLStatement* stm = p->Select();
  auto f = Items<TvqSQLSelectField>(stm->StatementFields());
  ASSERT_EQ(f.size(), 3u);
  f[0]->SetFieldAlias("codigo");
  f[1]->SetFieldAlias("nombre");
  // The prefix is passed without a dot and reads back as "a.".
  f[1]->SetFieldPrefix("a");
  f[0]->SetFieldName("cod_cont");
  EXPECT_EQ(f[0]->FieldAlias(), "codigo");
  EXPECT_EQ(f[1]->FieldPrefix(), "a.");
  // The new alias follows "a.cod_cont" although the name was changed after the alias was added,
  // and the prefix "a." survives the renaming.
  EXPECT_EQ(stm->AsString(), "SELECT a.cod_cont codigo, a.nom_empl nombre, COUNT(*) n\r\nFROM t a");
  // An expression accepts a new alias; only its name and prefix are refused, as the first two rows
  // below show.
  f[2]->SetFieldAlias("cuantos");
  EXPECT_EQ(f[2]->FieldAlias(), "cuantos");

  struct Bad {
    std::function<void()> call;
    const char* message;
  } bad[] = {
      {[&] { f[2]->SetFieldName("k"); }, "Can not change field attributes in expression"},
      {[&] { f[2]->SetFieldPrefix("k"); }, "Can not change field attributes in expression"},
      {[&] { f[0]->SetFieldAlias("a b"); },
       "Wrong token count in argument for Field alias: expected 1 actual 3"},
  };
  for (const Bad& b : bad) {
    try {
      b.call();
      // Records a failure without leaving the loop, so the remaining setters are still tried.
      ADD_FAILURE() << "no error: " << b.message;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), b.message);
    }
  }
}

TEST(SelectField, GetTokenFindsTheFieldByName) {
  auto p = Parse("SELECT A.cod_empl, nom_empl FROM t A WHERE nom_empl = 'x'");
  TvqSelectSQLStatement* stm = p->Select();
  TvqListOfSQLTokenLists* fields = stm->AllFields();
  auto f = Items<TvqSQLSelectField>(fields);
  ASSERT_EQ(f.size(), 2u);
  // A token of the WHERE clause with the second field's name, in any case and spacing.
  TvqSQLTokenObj* inWhere = nullptr;
  for (TvqSQLTokenObj* t : Tokens(stm->WhereClause()))
    if (t->TokenString() == "nom_empl") inWhere = t;
  ASSERT_NE(inWhere, nullptr);
  EXPECT_EQ(fields->getToken(inWhere, false), f[1]);
  EXPECT_EQ(fields->IndexOf(inWhere, false), 1);
  // With SameToken only the field that holds the very token counts.
  EXPECT_EQ(fields->getToken(inWhere, true), nullptr);
  // IndexOf reports a miss as -1 where getToken returns null.
  EXPECT_EQ(fields->IndexOf(inWhere, true), -1);
  TvqSQLTokenObj* inField = Tokens(f[1])[0];
  EXPECT_EQ(fields->getToken(inField, true), f[1]);
  TvqSQLTokenObj other;
  // This token belongs to no list, so only its text can match: upper case, a leading blank and a
  // trailing line break still find nom_empl at zero-based index 1.
  other.SetTokenInfo(" NOM_EMPL\r\n", stSymbol, false, 0, 0);
  EXPECT_EQ(fields->IndexOf(&other, false), 1);
  other.SetTokenInfo("ape_empl", stSymbol, false, 0, 0);
  EXPECT_EQ(fields->getToken(&other, false), nullptr);
  EXPECT_EQ(fields->IndexOf(&other, false), -1);
}

}  // namespace
