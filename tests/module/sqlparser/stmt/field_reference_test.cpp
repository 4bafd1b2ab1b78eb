// Field references, GROUP BY / ORDER BY items and lists, and their setters.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stmt_fixture.h"

namespace {

// Checks field references on their own and as items of ORDER BY, GROUP BY and column lists,
// including how names and prefixes are read and how the setters change the statement's text. Tests
// either parse a whole statement and inspect its clauses, or build a part on a parsed statement
// and feed it tokens to reach refusals and half-finished states. In hand feeding, a token goes
// into the statement's CurrentSQL before the part receives it. The registration is declared before
// the parser and so outlives it.
class FieldReferences : public ::testing::Test {
 protected:
  TClauseTestStatement* Parse(const std::string& text) {
    ParseAll(parser_, text);
    return TestStatement(parser_);
  }
  // The statement must have a WHERE clause, as Where() is used without a check. The result is null
  // when the clause starts with something other than a field reference.
  TvqSQLFieldReference* FirstRef(TClauseTestStatement* stm) {
    return dynamic_cast<TvqSQLFieldReference*>(stm->Where()->FirstSubPart());
  }
  SelectRegistration select_;
  TvqAdvancedSQLParser parser_;
};

TEST_F(FieldReferences, NameAndPrefix) {
  // The prefix is everything up to and including the last period: "dbo.t.col" gives "dbo.t." and
  // "col". Quotes stay part of the text, and blanks around the period are dropped, so "a . b"
  // gives "a.".
  struct Case {
    const char* ref;
    const char* name;
    const char* prefix;
  } cases[] = {
      {"a.cod_empl", "cod_empl", "a."},
      {"cod_empl", "cod_empl", ""},
      {"dbo.t.col", "col", "dbo.t."},
      {"t.*", "*", "t."},
      {"a . b", "b", "a."},
      {"\"x y\".\"z\"", "\"z\"", "\"x y\"."},
  };
  for (const Case& c : cases) {
    // The " = 1" makes the reference end at an operator instead of at the end of the text.
    TClauseTestStatement* stm = Parse(std::string("SELECT a FROM t WHERE ") + c.ref + " = 1");
    TvqSQLFieldReference* ref = FirstRef(stm);
    ASSERT_NE(ref, nullptr) << c.ref;
    EXPECT_EQ(ref->FieldName(), c.name) << c.ref;
    EXPECT_EQ(ref->FieldPrefix(), c.prefix) << c.ref;
    EXPECT_FALSE(ref->IsInvalid()) << c.ref;
  }
}

TEST_F(FieldReferences, Setters) {
  TClauseTestStatement* stm = Parse("SELECT a FROM t WHERE a.cod_empl = 1");
  TvqSQLFieldReference* ref = FirstRef(stm);
  ref->SetFieldName("nom_empl");
  // The period after the prefix is optional: "b" here and "dbo.c." below both end up with exactly
  // one before the name.
  ref->SetFieldPrefix("b");
  EXPECT_EQ(ref->FieldName(), "nom_empl");
  EXPECT_EQ(ref->FieldPrefix(), "b.");
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nWHERE b.nom_empl = 1");
  ref->SetFieldPrefix("dbo.c.");
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nWHERE dbo.c.nom_empl = 1");
  // An empty prefix removes the old one together with its period, leaving the bare name.
  ref->SetFieldPrefix("");
  EXPECT_EQ(ref->FieldPrefix(), "");
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nWHERE nom_empl = 1");
  try {
    // The period counts, so "x.y" is three tokens. A prefix cannot be passed in through the name
    // setter.
    ref->SetFieldName("x.y");
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Wrong token count in argument for Field name: expected 1 actual 3");
  }
  // The statement still frees every token once (checked by the sanitizers at the end).
}

TEST_F(FieldReferences, RefusedTokens) {
  // One case for each state of the reference: before the first token, after a period, and after a
  // name. In "a b" the blank is let through and the b is refused, as the message shows.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"1", "Field reference parsing: First token must be symbol but 1 found"},
      {"a.,", "Field reference parsing: Waiting for symbol but , found"},
      {"a b", "Field reference parsing: Waiting for period but b found"},
  };
  for (const Case& c : cases) {
    ParseAll(parser_, "SELECT a FROM t");
    TvqCustomSQLStatement* stm = parser_.CurrentStatement();
    // Declared outside the try block, so the part is still alive when the handler compares its
    // address with the one in the exception.
    TvqSQLFieldReference ref(stm);
    try {
      for (auto& owned : TokenizeToObjects(c.text)) {
        TvqSQLTokenObj* token = owned.get();
        stm->CurrentSQL()->AddToken(owned.release());
        ref.ExecuteTokenAdded(stm, token);
      }
      ADD_FAILURE() << c.text << ": no error";
    } catch (const EvqSQLInvalidTokenEncountered& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.StatementPart(), &ref);
    }
  }
}

TEST_F(FieldReferences, ReferenceEndingInAPeriod) {
  // "a." then a keyword: the reference cannot end, so the keyword does not end the clause.
  TClauseTestStatement* stm = Parse("SELECT a FROM t WHERE a. ORDER BY b");
  // ORDER was taken as part of the open WHERE clause, so no ORDER BY list was started.
  EXPECT_EQ(stm->OrderBy(), nullptr);
  TvqSQLFieldReference* ref = FirstRef(stm);
  ASSERT_NE(ref, nullptr);
  EXPECT_TRUE(ref->ParseComplete());  // completed at the end of the text
  ParseAll(parser_, "SELECT a FROM t");
  TvqCustomSQLStatement* s = parser_.CurrentStatement();
  TvqSQLFieldReference open(s);
  for (auto& owned : TokenizeToObjects("a.")) {
    TvqSQLTokenObj* token = owned.get();
    s->CurrentSQL()->AddToken(owned.release());
    open.ExecuteTokenAdded(s, token);
  }
  // After the period a name is still awaited.
  EXPECT_FALSE(open.CanParseEnd());
  // Completing a reference that cannot end does not raise. It marks the reference invalid, so
  // callers have to check IsInvalid.
  open.SetParseComplete(true);
  EXPECT_TRUE(open.IsInvalid());
}

TEST_F(FieldReferences, OrderByItems) {
  TClauseTestStatement* stm =
      Parse("SELECT a FROM t ORDER BY 2 DESC, a NULLS LAST, UPPER(b), c asc");
  TvqSQLOrderByList* list = stm->OrderBy();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 4);
  std::vector<TvqSQLOrderByReference*> items;
  for (list->First(); !list->Eof(); list->Next()) items.push_back(list->CurrentItem());

  EXPECT_EQ(items[0]->ReferenceType(), sfrFieldNumber);
  EXPECT_EQ(items[0]->OrderDescriptorStr(), "DESC");
  EXPECT_FALSE(items[0]->OrderedAscending());
  // The 2 is a column number and not a field, so there is no field reference to return. Callers
  // must expect null for such items.
  EXPECT_EQ(items[0]->OrderField(), nullptr);
  ASSERT_FALSE(items[0]->NullHandlingTokens()->IsEmpty());
  // Without a NULLS part the token list still holds one placeholder token, so IsEmpty does not
  // tell whether NULLS was written.
  EXPECT_EQ(items[0]->NullHandlingTokens()->FirstToken()->TokenType(), stPlaceHolder);

  EXPECT_EQ(items[1]->ReferenceType(), sfrField);
  EXPECT_EQ(items[1]->NullHandling(), onhNullLast);
  EXPECT_EQ(PartText(items[1]->NullHandlingTokens()), "NULLS LAST");
  ASSERT_NE(items[1]->OrderField(), nullptr);
  EXPECT_EQ(items[1]->OrderField()->FieldName(), "a");
  // An item with neither ASC nor DESC counts as ascending.
  EXPECT_TRUE(items[1]->OrderedAscending());

  EXPECT_EQ(items[2]->ReferenceType(), sfrFunction);
  auto* fn = dynamic_cast<TvqSQLExpressionFunction*>(items[2]->Reference());
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn->FunctionName(), "UPPER");
  EXPECT_EQ(PartText(fn), "UPPER(b)");

  EXPECT_EQ(items[3]->OrderDescriptorStr(), "ASC");  // the normaliser writes it in upper case
  // The blank before the comma after UPPER(b) is part of the list's text and has to be kept in the
  // expected string.
  EXPECT_EQ(list->AsString(), "2 DESC, a NULLS LAST, UPPER(b) , c ASC");
}

TEST_F(FieldReferences, OrderBySetters) {
  TClauseTestStatement* stm = Parse("SELECT a FROM t ORDER BY a, b DESC");
  TvqSQLOrderByList* list = stm->OrderBy();
  list->First();
  TvqSQLOrderByReference* a = list->CurrentItem();
  a->SetOrderedAscending(false);
  // Set after the direction on the same item: NULLS FIRST has to land behind the DESC just written
  // and before the comma.
  a->SetNullHandling(onhNullsFirst);
  list->Next();
  TvqSQLOrderByReference* b = list->CurrentItem();
  // The direction can also be set as text. It replaces the DESC that was there instead of adding a
  // second word.
  b->SetOrderDescriptorStr("ASC");
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nORDER BY a DESC NULLS FIRST, b ASC");
  // Not specified removes both words again and leaves the direction alone.
  a->SetNullHandling(onhNotSpecified);
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nORDER BY a DESC, b ASC");
  try {
    // The descriptor must be a single token. "DESC x" counts three with the blank.
    b->SetOrderDescriptorStr("DESC x");
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Wrong token count in argument for Sort descriptor: expected 1 actual 3");
  }
}

TEST_F(FieldReferences, GroupByItemsAndListText) {
  TClauseTestStatement* stm =
      Parse("SELECT a FROM t GROUP BY a.x, 2, UPPER(b) HAVING COUNT(*) > 1");
  TvqSQLGroupByList* list = stm->GroupBy();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  std::vector<TvqSecondaryFieldReferenceType> types;
  for (list->First(); !list->Eof(); list->Next())
    types.push_back(
        dynamic_cast<TvqSecondaryFieldReference*>(list->CurrentItem())->ReferenceType());
  EXPECT_EQ(types,
            (std::vector<TvqSecondaryFieldReferenceType>{sfrField, sfrFieldNumber, sfrFunction}));
  // The list's text runs up to HAVING, so the line break before that keyword belongs to it.
  EXPECT_EQ(list->AsString(), "a.x, 2, UPPER(b)\r\n");
  ASSERT_NE(stm->Having(), nullptr);
  EXPECT_EQ(stm->Having()->AsString(), "COUNT(*) > 1");

  list->SetAsString("c, d");
  // The rewrite replaces that line break as well, which is why HAVING now follows on the same line
  // after one blank.
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nGROUP BY c, d HAVING COUNT(*) > 1");
  // The three old items are gone and the new text has been parsed into two.
  EXPECT_EQ(list->Count(), 2);
}

TEST_F(FieldReferences, ListErrors) {
  // These errors come up while the whole statement is parsed: GROUP and ORDER need BY next, and
  // NULLS needs FIRST or LAST.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"SELECT a FROM t ORDER BY a NULLS x",
       "\"ORDERY BY ... NULLS [FIRST|LAST]\": \"NULLS\" not followed by \"FIRST\" or \"LAST\""},
      {"SELECT a FROM t GROUP a", "\"GROUP BY\": \"GROUP\" not followed by \"BY\""},
      {"SELECT a FROM t ORDER a", "\"ORDER BY\": \"ORDER\" not followed by \"BY\""},
  };
  for (const Case& c : cases) {
    try {
      ParseAll(parser_, c.text);
      ADD_FAILURE() << c.text << ": no error";
    } catch (const EvqSQLParserException& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
  // The list's first word must be its keyword.
  for (auto [make, message] : std::vector<std::pair<
           std::function<std::unique_ptr<TvqSQLStatementPartList>(TvqCustomSQLStatement*)>,
           std::string>>{
           {[](TvqCustomSQLStatement* s) { return std::make_unique<TvqSQLOrderByList>(s); },
            "\"ORDER BY\": First symbol is not \"ORDER\""},
           {[](TvqCustomSQLStatement* s) { return std::make_unique<TvqSQLGroupByList>(s); },
            "\"GROUP BY\": First symbol is not \"GROUP\""}}) {
    // Each list gets a newly parsed statement, because the tokens added below stay in it.
    ParseAll(parser_, "SELECT a FROM t");
    TvqCustomSQLStatement* stm = parser_.CurrentStatement();
    auto list = make(stm);
    auto owned = TokenizeToObjects("BY a");
    // Taken before the loop below releases the tokens, after which the vector's pointers are
    // empty.
    TvqSQLTokenObj* token = owned.front().get();
    for (auto& t : owned) stm->CurrentSQL()->AddToken(t.release());
    try {
      // Just the first token is fed. BY is neither ORDER nor GROUP, so both kinds of list refuse
      // it.
      list->ExecuteTokenAdded(stm, token);
      ADD_FAILURE() << message << ": no error";
    } catch (const EvqSQLParserException& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST_F(FieldReferences, InsertColumnList) {
  ParseAll(parser_, "SELECT a FROM t");
  TvqCustomSQLStatement* stm = parser_.CurrentStatement();
  TvqSQLFieldList list(stm);
  // Set before feeding, since the list has to expect "(" as its first token. The matching ")" then
  // completes it without any further call.
  list.SetParenEnclosedList(true);
  for (auto& owned : TokenizeToObjects("(a, b.c)")) {
    TvqSQLTokenObj* token = owned.get();
    stm->CurrentSQL()->AddToken(owned.release());
    list.ExecuteTokenAdded(stm, token);
  }
  EXPECT_TRUE(list.ParseComplete());
  ASSERT_EQ(list.Count(), 2);
  // Items are full field references, so "b.c" is split into prefix and name here too.
  EXPECT_EQ(dynamic_cast<TvqSQLFieldReference*>(list.LastItem())->FieldName(), "c");
}

}  // namespace
