// Expressions: the scanner's choice of sub-parts, sub-expressions, function calls and sub-selects,
// the WHERE / ON / HAVING family and its text setter, and the errors they raise.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stmt_fixture.h"

namespace {

// Checks how clause text is cut into a chain of expression parts, how nested parts such as
// functions and sub-selects are built, and what the setters and error paths do. Describe turns the
// direct sub-parts of an expression into "type:text" strings, using TypeName for the first half,
// so a whole clause compares against one expected list. Some tests parse a full statement through
// the fixture. Others build a clause part or a scanner on a statement that has just been parsed
// and feed it by hand, where each token must enter the statement's CurrentSQL before the part sees
// it.
const char* TypeName(TvqSQLExpressionPartType t) {
  switch (t) {
    case eptMultipart:
      return "multi";
    case eptFieldRef:
      return "field";
    case eptConstant:
      return "const";
    case eptFunction:
      return "func";
    case eptOperator:
      return "op";
    case eptSubSelect:
      return "select";
    case eptUnrecognized:
      return "unrec";
    default:
      return "?";
  }
}

// "type:text" of each sub-part.
std::vector<std::string> Describe(const TvqSQLMultipartExpression* e) {
  std::vector<std::string> out;
  // The walk does not descend, so a nested part gives one entry with its whole text: "(1, 2)"
  // appears as "multi:(1, 2)" and its body has to be described separately.
  for (TvqSQLExpressionPart* p : e->SubParts())
    out.push_back(std::string(TypeName(p->ExpressionType())) + ":" + PartText(p));
  return out;
}

using Parts = std::vector<std::string>;

class Expressions : public ::testing::Test {
 protected:
  TClauseTestStatement* Parse(const std::string& text) {
    ParseAll(parser_, text);
    return TestStatement(parser_);
  }
  // Declared before the parser, so the registration is in place before the parser is built and is
  // still there while the parser is destroyed.
  SelectRegistration select_;
  TvqAdvancedSQLParser parser_;
};

TEST_F(Expressions, WhereClauseSubParts) {
  // The split does not check grammar: "a b" simply gives two fields. Tokens that fit no other kind
  // become unrecognized parts, so "||" gives two "|" entries and a top-level comma gives one. A
  // blank before "(" still makes a function, as "f (x)" shows.
  struct Case {
    const char* where;
    Parts parts;
  } cases[] = {
      {"a.cod_empl = :p AND x IN (1, 2)",
       {"field:a.cod_empl", "op:=", "const::p", "op:AND", "field:x", "op:IN", "multi:(1, 2)"}},
      {"f (x) > 0", {"func:f (x)", "op:>", "const:0"}},
      {"a b", {"field:a", "field:b"}},
      {"\"Name\" LIKE 'x%'", {"field:\"Name\"", "op:LIKE", "const:'x%'"}},
      {"NOT EXISTS (SELECT 1 FROM u)", {"op:NOT", "op:EXISTS", "select:(SELECT 1\r\nFROM u)"}},
      {"a = UPPER(b) || c", {"field:a", "op:=", "func:UPPER(b)", "unrec:|", "unrec:|", "field:c"}},
      {"t.* , 1", {"field:t.*", "unrec:,", "const:1"}},
  };
  for (const Case& c : cases) {
    TClauseTestStatement* stm = Parse(std::string("SELECT a FROM t WHERE ") + c.where);
    ASSERT_NE(stm->Where(), nullptr) << c.where;
    // None of these clauses is followed by another one, so the end of the text has to complete
    // them.
    EXPECT_TRUE(stm->Where()->ParseComplete()) << c.where;
    EXPECT_EQ(Describe(stm->Where()), c.parts) << c.where;
  }
}

TEST_F(Expressions, SubExpressionBody) {
  TClauseTestStatement* stm = Parse("SELECT a FROM t WHERE x IN (1, (2 + y))");
  // The list after IN is the clause's last part, which makes it the outer parenthesis.
  auto* sub = dynamic_cast<TvqSQLSubExpression*>(stm->Where()->LastSubPart());
  ASSERT_NE(sub, nullptr);
  // The body leaves out the enclosing parentheses. The inner "(2 + y)" stays one entry here and
  // has a body of its own, examined next.
  EXPECT_EQ(Describe(sub->ExpressionBody()), (Parts{"const:1", "unrec:,", "multi:(2 + y)"}));
  auto* inner = dynamic_cast<TvqSQLSubExpression*>(sub->ExpressionBody()->LastSubPart());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(Describe(inner->ExpressionBody()), (Parts{"const:2", "op:+", "field:y"}));
  // Chain links run both ways.
  EXPECT_EQ(sub->PreviousExpressionPart()->NextExpressionPart(), sub);
}

TEST_F(Expressions, FunctionParameters) {
  // SUM is left open on purpose, so the text ends inside its parameter and the half-built parts
  // can be examined.
  TClauseTestStatement* stm = Parse("SELECT COUNT(*), F(a, 'b', G(c)) FROM t WHERE SUM(*");
  TvqSQLExpressionList* fields = stm->Fields();
  ASSERT_NE(fields, nullptr);
  std::vector<TvqSQLExpressionFunction*> functions;
  // The list is walked with its own cursor. Each SELECT item is an expression, and the function is
  // its first sub-part.
  for (fields->First(); !fields->Eof(); fields->Next()) {
    auto* e = dynamic_cast<TvqSQLExpression*>(fields->CurrentItem());
    ASSERT_NE(e, nullptr);
    functions.push_back(dynamic_cast<TvqSQLExpressionFunction*>(e->FirstSubPart()));
    ASSERT_NE(functions.back(), nullptr);
  }
  ASSERT_EQ(functions.size(), 2u);

  // COUNT(*): one parameter, the field reference "*".
  TvqSQLFunctionParamsList* count = functions[0]->FunctionParameters();
  EXPECT_EQ(functions[0]->FunctionName(), "COUNT");
  // Whether "*" may stand as a parameter depends on the function: the flag is true for COUNT here
  // and false for SUM below, which changes the type of part the star becomes.
  EXPECT_TRUE(count->AllowAsterixParam());
  ASSERT_EQ(count->Count(), 1);
  auto* star = dynamic_cast<TvqSQLFieldReference*>(count->LastItem());
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->FieldName(), "*");

  // SUM(*: "*" is an operator inside an expression parameter (which then cannot end, so the
  // ")" would not end the function: the text stops before it).
  auto* sumFunction = dynamic_cast<TvqSQLExpressionFunction*>(stm->Where()->FirstSubPart());
  ASSERT_NE(sumFunction, nullptr);
  TvqSQLFunctionParamsList* sum = sumFunction->FunctionParameters();
  EXPECT_FALSE(sum->AllowAsterixParam());
  auto* sumParam = dynamic_cast<TvqSQLExpression*>(sum->LastItem());
  ASSERT_NE(sumParam, nullptr);
  EXPECT_EQ(Describe(sumParam), (Parts{"op:*"}));

  // F(a, 'b', G(c)): three parameters; the comma inside G's parentheses belongs to G.
  TvqSQLFunctionParamsList* f = functions[1]->FunctionParameters();
  ASSERT_EQ(f->Count(), 3);
  std::vector<std::string> params;
  // CurrentItem follows the list's cursor, so the text is read before Next moves on.
  for (f->First(); !f->Eof(); f->Next()) params.push_back(PartText(f->CurrentItem()));
  EXPECT_EQ(params, (std::vector<std::string>{"a", "'b'", "G(c)"}));
  EXPECT_TRUE(functions[1]->ParseComplete());
}

TEST_F(Expressions, FunctionNameSetter) {
  TClauseTestStatement* stm = Parse("SELECT a FROM t WHERE upper(x) = 'A'");
  auto* fn = dynamic_cast<TvqSQLExpressionFunction*>(stm->Where()->FirstSubPart());
  ASSERT_NE(fn, nullptr);
  // Only the name is replaced. The parameters and the rest of the clause must read as before.
  fn->SetFunctionName("LOWER");
  EXPECT_EQ(fn->FunctionName(), "LOWER");
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nWHERE LOWER(x) = 'A'");
  try {
    fn->SetFunctionName("a b");
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    // The name must be exactly one token, and the blank counts: "a", " " and "b" make three.
    EXPECT_STREQ(e.what(), "Wrong token count in argument for Function name: expected 1 actual 3");
  }
}

TEST_F(Expressions, SubSelectGetsItsOwnStatement) {
  TClauseTestStatement* stm = Parse("SELECT a FROM t WHERE x = (SELECT MAX(x) FROM u) AND y = 1");
  auto parts = stm->Where()->SubParts();
  // The seven parts are x, =, the sub-select, AND, y, = and 1, which puts the sub-select at index
  // 2 and the last constant at index 6.
  ASSERT_EQ(parts.size(), 7u);
  auto* sub = dynamic_cast<TvqSQLExpressionSubselect*>(parts[2]);
  ASSERT_NE(sub, nullptr);
  auto* inner = dynamic_cast<TClauseTestStatement*>(sub->SelectStm());
  ASSERT_NE(inner, nullptr);
  // The inner statement is a statement of its own, linked back to the one whose clause contains
  // it.
  EXPECT_EQ(inner->OwnerStm(), stm);
  // SELECT through u, then the end token put in before the ")".
  EXPECT_EQ(inner->Received(), (std::vector<std::string>{"SELECT", " ", "MAX", "(", "x", ")",
                                                         "\r\n", "FROM", " ", "u", "<end>"}));
  EXPECT_TRUE(inner->Completed());
  // The parentheses are not part of the inner text, as they belong to the sub-select part around
  // it.
  EXPECT_EQ(inner->AsString(), "SELECT MAX(x)\r\nFROM u");
  // The outer clause must go on collecting parts after the ")", and this last constant proves that
  // it did.
  EXPECT_EQ(PartText(parts[6]), "1");
  // Only the sub-select's own tokens are its: the ")" and the rest belong to the outer statement.
  // The end token is in the statement's tokens (it reads as nothing), not in the parsed copy.
  EXPECT_EQ(stm->CurrentSQL()->Count(), stm->OriginalSQL()->Count() + 1);
  EXPECT_EQ(stm->AsString(), stm->OriginalSQL()->AsString());
}

TEST_F(Expressions, RewritingAClauseWithASubSelectKeepsTheRest) {
  TClauseTestStatement* stm = Parse("SELECT a FROM t WHERE x IN (SELECT b FROM u) ORDER BY a");
  stm->Where()->SetAsString("y = 2");
  // The clause's trailing line break was its own; the rewrite replaces it with one blank.
  EXPECT_EQ(stm->AsString(), "SELECT a\r\nFROM t\r\nWHERE y = 2 ORDER BY a");
  // The new text is parsed again, so the old parts, sub-select included, give way to three new
  // ones.
  EXPECT_EQ(Describe(stm->Where()), (Parts{"field:y", "op:=", "const:2"}));
}

TEST_F(Expressions, WhereTextSetter) {
  // The keyword may be given or left out, in either case: "a = 1" and "where a = 1" give the same
  // statement. The clause's own text omits the keyword, and each result ends in one blank.
  struct Case {
    const char* value;
    const char* statement;
    const char* clause;
    size_t parts;
  } cases[] = {
      {"a = 1", "SELECT a\r\nFROM t\r\nWHERE a = 1 ", "a = 1 ", 3},
      {"where a = 1", "SELECT a\r\nFROM t\r\nWHERE a = 1 ", "a = 1 ", 3},
      // "<" and ">" arrive as two tokens, two operators
      {"WHERE b<>2", "SELECT a\r\nFROM t\r\nWHERE b <> 2 ", "b <> 2 ", 4},
  };
  for (const Case& c : cases) {
    // A new parse for each case, so that one rewrite does not become the starting text of the
    // next.
    TClauseTestStatement* stm = Parse("SELECT a FROM t WHERE x = 0");
    stm->Where()->SetAsString(c.value);
    EXPECT_EQ(stm->AsString(), c.statement) << c.value;
    EXPECT_EQ(stm->Where()->AsString(), c.clause) << c.value;
    EXPECT_EQ(stm->Where()->SubParts().size(), c.parts) << c.value;
  }
}

TEST_F(Expressions, CanParseEnd) {
  // A clause cannot end while something is still awaited: an operand after "=" or AND, a closing
  // parenthesis, or the name after a period. A trailing blank changes nothing, and a bare WHERE
  // may end.
  struct Case {
    const char* where;
    bool canEnd;
  } cases[] = {
      {"a =", false}, {"a = ", false}, {"a = 1", true}, {"(a", false},
      {"f(", false},  {"a.", false},   {"", true},      {"a AND", false},
  };
  // Asked directly on a clause fed token by token.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ParseAll(parser_, std::string("SELECT a FROM t"));
    TClauseTestStatement* stm = TestStatement(parser_);
    // A separate clause on the parsed statement, which has no WHERE of its own, so its state can
    // be asked at the exact point where the text breaks off.
    TvqSQLWhereExpression where(stm);
    // The list is moved to its last token before the clause takes its start from it, because the
    // new tokens follow the parsed ones.
    stm->CurrentSQL()->Last();
    where.SetStartPos(stm->CurrentSQL(), true);
    std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens =
        TokenizeToObjects(std::string("WHERE ") + c.where);
    for (auto& owned : tokens) {
      // The raw pointer is taken first, since release() leaves the unique_ptr empty.
      TvqSQLTokenObj* token = owned.get();
      stm->CurrentSQL()->AddToken(owned.release());
      where.ExecuteTokenAdded(stm, token);
    }
    EXPECT_EQ(where.CanParseEnd(), c.canEnd);
  }
}

// Feeds text to a clause part of a statement that has just been parsed (the part is not the
// statement's own clause: it is fed by hand).
template <class Part>
void FeedText(TvqCustomSQLStatement* stm, Part& part, const std::string& text) {
  // If the part raises midway, the tokens not yet released are still held by the vector and are
  // freed with it. Those already released stay with the statement.
  for (auto& owned : TokenizeToObjects(text)) {
    TvqSQLTokenObj* token = owned.get();
    stm->CurrentSQL()->AddToken(owned.release());
    part.ExecuteTokenAdded(stm, token);
  }
}

TEST_F(Expressions, Errors) {
  // Each case builds its part on the stack and feeds it until it raises. Message texts are
  // compared in full, so a change of wording in the parser has to be made here too.
  struct Case {
    const char* name;
    std::function<void(TvqCustomSQLStatement*)> run;
    const char* message;
  } cases[] = {
      {"where without keyword",
       [](TvqCustomSQLStatement* s) {
         TvqSQLWhereExpression p(s);
         FeedText(s, p, " a = 1");
       },
       "Where clause must start with \"where\" keyword"},
      {"on without keyword",
       [](TvqCustomSQLStatement* s) {
         TvqJoinOnPredicate p(s);
         FeedText(s, p, "(a = 1)");
       },
       "JOIN ON predicate must start with \"ON\" keyword"},
      {"having without keyword",
       [](TvqCustomSQLStatement* s) {
         TvqHavingClause p(s);
         // Another clause's keyword is refused just like an ordinary word.
         FeedText(s, p, "WHERE a");
       },
       "HAVING clause must start with \"HAVING\" keyword"},
      {"sub-expression without (",
       [](TvqCustomSQLStatement* s) {
         TvqSQLSubExpression p(s);
         FeedText(s, p, "a");
       },
       "Subexpression must start with \"(\""},
      {"unbalanced )",
       [](TvqCustomSQLStatement* s) {
         TvqSQLWhereExpression p(s);
         // The ")" alone does not raise, it only marks the clause invalid, as the last test in
         // this group shows. The text therefore goes on after it, and the feeding that follows
         // raises.
         FeedText(s, p, "WHERE a = 1) OR b");
       },
       "Cant \"ExecuteTokeAdded\": stament part inavlid, part parser class: "
       "\"TvqSQLWhereExpression\""},
      {"token after a complete constant",
       [](TvqCustomSQLStatement* s) {
         TvqSQLExpressionConstant p(s);
         // The 1 completes the constant at once, so it is the feeding after it that raises.
         FeedText(s, p, "1 2");
       },
       "Cant \"ExecuteTokeAdded\": stament part parse finished, part parser class: "
       "\"TvqSQLExpressionConstant\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The statement is parsed anew because a failed case leaves its tokens in the old one.
    ParseAll(parser_, "SELECT a FROM t");
    try {
      c.run(parser_.CurrentStatement());
      ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(Expressions, PartsNeedAStatementAndScannersStopWhenDone) {
  try {
    // The constructor itself raises, so the object does not come to exist.
    TvqSQLWhereExpression orphan(nullptr);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Can't create statement part without owner statement");
  }
  ParseAll(parser_, "SELECT a FROM t");
  TvqCustomSQLStatement* stm = parser_.CurrentStatement();
  TvqSQLExpressionPartBuilder scanner(stm);
  std::vector<TvqSQLTokenObj*> tokens;
  // The tokens are added first and fed later by index. "1 2" gives 1, a blank and 2, so index 2 is
  // the second number.
  for (auto& owned : TokenizeToObjects("1 2")) {
    tokens.push_back(owned.get());
    stm->CurrentSQL()->AddToken(owned.release());
  }
  scanner.ExecuteTokenAdded(stm, tokens[0]);
  // One token settles a constant. After a final decision the scanner accepts no more, so whoever
  // feeds it has to check Decision first.
  EXPECT_EQ(scanner.Decision(), ebdFinaldecision);
  EXPECT_EQ(scanner.ExpressionType(), eptConstant);
  try {
    scanner.ExecuteTokenAdded(stm, tokens[2]);
    FAIL() << "no error";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Expression scan done, can't continue scanning");
  }
}

TEST_F(Expressions, ScannerDecisions) {
  // A suggestion may still change: "a" looks like a field until "(" makes it a function, and "("
  // looks like a plain parenthesis until SELECT follows. A following "+" or period settles "a" as
  // a field. Blanks alone decide nothing.
  struct Case {
    const char* text;
    TvqSQLExpressionPartType type;
    TvqSQLExpressionBuilderDecision decision;
  } cases[] = {
      {"a", eptFieldRef, ebdSuggestion},       {"a.", eptFieldRef, ebdFinaldecision},
      {"a (", eptFunction, ebdFinaldecision},  {"a +", eptFieldRef, ebdFinaldecision},
      {"(", eptMultipart, ebdSuggestion},      {"( SELECT", eptSubSelect, ebdFinaldecision},
      {"( 1", eptMultipart, ebdFinaldecision}, {":p", eptConstant, ebdFinaldecision},
      {"OR", eptOperator, ebdFinaldecision},   {",", eptUnrecognized, ebdFinaldecision},
      {"  ", eptUnknown, ebdInsufficientInfo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParseAll(parser_, "SELECT a FROM t");
    TvqCustomSQLStatement* stm = parser_.CurrentStatement();
    TvqSQLExpressionPartBuilder scanner(stm);
    // Tokens as the tokenizer makes them, without normalising (blanks matter here).
    TvqBasicSQLParser raw;
    raw.SetRawText(c.text);
    // The raw parser already stands on its first token after SetRawText, so each round uses the
    // current token before moving on. The end token is not fed.
    while (raw.TokenType() != stEnd) {
      auto token = std::make_unique<TvqSQLTokenObj>();
      token->AssignTokenInfo(raw);
      TvqSQLTokenObj* t = token.get();
      stm->CurrentSQL()->AddToken(token.release());
      // The scanner raises when fed after a final decision, so a case's text must stop at the
      // token that decides it, such as the "(" in "a (".
      scanner.ExecuteTokenAdded(stm, t);
      raw.NextToken();
    }
    EXPECT_EQ(scanner.ExpressionType(), c.type);
    EXPECT_EQ(scanner.Decision(), c.decision);
  }
}

TEST_F(Expressions, UnbalancedParenthesisMarksTheClauseInvalid) {
  ParseAll(parser_, "SELECT a FROM t");
  TvqCustomSQLStatement* stm = parser_.CurrentStatement();
  TvqSQLWhereExpression where(stm);
  // Feeding the extra ")" must not raise. The clause records the problem and leaves it to the
  // caller to ask.
  FeedText(stm, where, "WHERE a = 1)");
  EXPECT_TRUE(where.IsInvalid());
}

}  // namespace
