/*
 * Feeds the tokens of a SELECT statement through a state machine and hands them to the part being
 * parsed: field list, tables, joins, WHERE, GROUP BY, HAVING, ORDER BY or the SELECT after UNION.
 * TokenAdded asks GetNewState for the state, SetStatementState checks the move and closes the old
 * part, and StatementStateChanged creates the new one. Clauses the text leaves out get empty
 * objects behind place holders. A join clause runs a smaller machine of its own: type words,
 * table, ON predicate. The steps share FStatementState, FInternalStatementState and FCurrentToken,
 * so their order matters.
 */
#include "sqlparser/vqSelectStm.h"

#include "rtl/format.h"
#include "rtl/strings.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "sqlparser/vqSQLStatementHelpers.h"

namespace {

constexpr const char* SStatusCode = "Statement status code is %d";
constexpr int32_t kStatusStateOutOfOrder = 257;

// These are the words kStateKeywords maps to sssJoinClause, and the two lists must agree. A word
// found only in the table would enter the join state but would not separate a second join clause
// from the first.
bool IsJoinWord(std::string_view AWord) {
  return rtl::SameText(AWord, "INNER") || rtl::SameText(AWord, "JOIN") ||
         rtl::SameText(AWord, "LEFT") || rtl::SameText(AWord, "RIGHT") ||
         rtl::SameText(AWord, "FULL");
}

bool IsJoinWord(const TvqSQLTokenObj* AToken) {
  return AToken->TokenType() == stSymbol && IsJoinWord(AToken->TokenString());
}

// The text without the blanks and control characters around it.
std::string_view Trimmed(std::string_view AText) {
  // A text of blanks only ends with b equal to e and gives an empty view. The casts keep bytes
  // from 0x80 up from comparing as negative, and so as blanks, where char is signed. The result
  // points into the caller's text.
  size_t b = 0, e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= ' ') --e;
  return AText.substr(b, e - b);
}

// The keywords that change the state, and the state each one enters; each also packed into one
// word with its length, as a token's text is compared with them.
struct StateKeyword {
  std::string_view word;
  TSelectStatementState state;
  // Members are initialized in declaration order, so this one has to stay below word, from which
  // it is computed.
  uint64_t packed = vqstm::PackBytes(word.data(), word.size());
};
// The words must be in upper case, since only the token's side is folded. GetNewState looks at
// words of four to six characters only, so a shorter or longer keyword added here needs that range
// widened too.
constexpr StateKeyword kStateKeywords[] = {
    {"SELECT", sssFieldList}, {"FROM", sssFromList},       {"WHERE", sssWhereClause},
    {"GROUP", sssGroupBy},    {"HAVING", sssHavingClause}, {"ORDER", sssOrderBy},
    {"UNION", sssUnion},      {"INNER", sssJoinClause},    {"JOIN", sssJoinClause},
    {"LEFT", sssJoinClause},  {"RIGHT", sssJoinClause},    {"FULL", sssJoinClause},
};

bool IsBlankOrComment(const TvqSQLTokenObj* AToken) {
  return AToken->TokenType() == stDelimitier || AToken->TokenType() == stComment;
}

// The allowed transitions of the SELECT state machine.
bool TransitionAllowed(TSelectStatementState AFrom, TSelectStatementState ATo) {
  // Moves only go forward. Clauses may be skipped, so FROM to ORDER BY passes, but HAVING is
  // reachable only from GROUP BY. Staying in the same state is not asked here, because
  // SetStatementState returns before.
  switch (AFrom) {
    case sssNone:
      return ATo == sssFieldList;
    case sssFieldList:
      return ATo == sssFromList;
    case sssFromList:
      return ATo == sssJoinClause || ATo == sssWhereClause || ATo == sssGroupBy ||
             ATo == sssOrderBy || ATo == sssUnion || ATo == sssStatementComplete;
    case sssJoinClause:
      return ATo == sssWhereClause || ATo == sssGroupBy || ATo == sssOrderBy || ATo == sssUnion ||
             ATo == sssStatementComplete;
    case sssWhereClause:
      return ATo == sssGroupBy || ATo == sssOrderBy || ATo == sssUnion ||
             ATo == sssStatementComplete;
    case sssGroupBy:
      return ATo == sssHavingClause || ATo == sssOrderBy || ATo == sssUnion ||
             ATo == sssStatementComplete;
    case sssHavingClause:
      return ATo == sssOrderBy || ATo == sssUnion || ATo == sssStatementComplete;
    case sssOrderBy:
      return ATo == sssUnion || ATo == sssStatementComplete;
    case sssUnion:
      // A second UNION is no transition of this statement: it goes to the next part, which makes
      // its own. In a UNION b UNION c, a holds b and b holds c.
      return ATo == sssStatementComplete;
    case sssStatementComplete:
      return false;
  }
  return false;
}

}  // namespace

const char* SelectStatementStateName(TSelectStatementState AState) {
  switch (AState) {
    case sssNone:
      return "sssNone";
    case sssFieldList:
      return "sssFieldList";
    case sssFromList:
      return "sssFromList";
    case sssJoinClause:
      return "sssJoinClause";
    case sssWhereClause:
      return "sssWhereClause";
    case sssGroupBy:
      return "sssGroupBy";
    case sssHavingClause:
      return "sssHavingClause";
    case sssOrderBy:
      return "sssOrderBy";
    case sssUnion:
      return "sssUnion";
    case sssStatementComplete:
      return "sssStatementComplete";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
// JOIN clause

TvqJoinClause::TvqJoinClause(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPart(AOwnerStatement) {
  // Within a constructor the call runs this class's version, so the table and the predicate exist
  // before the first token arrives.
  InitParse();
}

TvqJoinClause::~TvqJoinClause() { Release(); }

// Leaves both pointers null, which is why DoParseComplete and GetCanParseEnd test them before use.
void TvqJoinClause::Release() {
  FJoinOnPredicate.reset();
  FJoinTable.reset();
}

void TvqJoinClause::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqJoinClause(this);
}

void TvqJoinClause::InitParse() {
  TvqSQLStatementPart::InitParse();
  FJoinType = jtUnknown;
  FParseState = jpsJoinType;
  FJoinOnPredicate = std::make_unique<TvqJoinOnPredicate>(FOwnerStatement);
  FJoinTable = std::make_unique<TvqSQLTable>(FOwnerStatement);
}

void TvqJoinClause::ReleaseParseState() {
  Release();
  TvqSQLStatementPart::ReleaseParseState();
}

void TvqJoinClause::DoParseComplete() {
  // A table still open (a JOIN without ON) ends here, so that it leaves the part stack first.
  if (FJoinTable && FJoinTable->ParseStarted()) FJoinTable->SetParseComplete(true);
  // The predicate is completed even when no ON was seen.
  if (FJoinOnPredicate) FJoinOnPredicate->SetParseComplete(true);
  TvqSQLStatementPart::DoParseComplete();
}

// The answer comes from the sub-part now being parsed, so a keyword inside an ON predicate that
// cannot end yet does not end the clause.
bool TvqJoinClause::GetCanParseEnd() const {
  switch (FParseState) {
    case jpsJoinType:
      return true;
    case jpsJoinTable:
      return !FJoinTable || FJoinTable->ParseComplete() || FJoinTable->CanParseEnd();
    case jpsOnPredicate:
      return !FJoinOnPredicate || FJoinOnPredicate->ParseComplete() ||
             FJoinOnPredicate->CanParseEnd();
  }
  return true;
}

void TvqJoinClause::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLStatementPart::ExecuteTokenAdded(Sender, AToken);
  switch (FParseState) {
    case jpsJoinType:
      JoinTypeWord(AToken);
      break;
    case jpsJoinTable:
      // ON ends the table, and so does any token that comes after the table has completed by
      // itself. In both cases that token is the first one the predicate receives.
      if (!AToken->TokenSymbolIs("ON") && !FJoinTable->ParseComplete())
        FJoinTable->ExecuteTokenAdded(this, AToken);
      else
        StartOnPredicate(AToken);
      break;
    case jpsOnPredicate:
      if (!FJoinOnPredicate->ParseComplete()) FJoinOnPredicate->ExecuteTokenAdded(this, AToken);
      // Tested again after the call because the token just passed may have completed the
      // predicate, and the clause ends with it.
      if (FJoinOnPredicate->ParseComplete()) SetParseComplete(true);
      break;
  }
}

// Collects the words up to JOIN. For LEFT OUTER JOIN, LEFT sets the type, OUTER is accepted
// without effect and JOIN moves on to the table. A bare JOIN sets jtInnerJoin and moves on in the
// same call, while INNER OUTER makes the clause invalid.
void TvqJoinClause::JoinTypeWord(TvqSQLTokenObj* AToken) {
  if (IsBlankOrComment(AToken)) return;
  const bool join = AToken->TokenSymbolIs("JOIN");
  switch (FJoinType) {
    case jtUnknown:
      if (join || AToken->TokenSymbolIs("INNER"))
        FJoinType = jtInnerJoin;
      else if (AToken->TokenSymbolIs("LEFT"))
        FJoinType = jtLeftOuterJoin;
      else if (AToken->TokenSymbolIs("RIGHT"))
        FJoinType = jtRightOuterJoin;
      else if (AToken->TokenSymbolIs("FULL"))
        FJoinType = jtFullOuterJoin;
      else
        SetIsInvalid(true);
      break;
    case jtInnerJoin:
      if (!join) SetIsInvalid(true);
      break;
    case jtLeftOuterJoin:
    case jtRightOuterJoin:
    case jtFullOuterJoin:
      if (!join && !AToken->TokenSymbolIs("OUTER")) SetIsInvalid(true);
      break;
  }
  // An invalid clause stays in jpsJoinType, so its later tokens come back here and never reach the
  // table.
  if (join && !FIsInvalid) FParseState = jpsJoinTable;
}

void TvqJoinClause::StartOnPredicate(TvqSQLTokenObj* AToken) {
  if (FJoinTable->ParseStarted()) FJoinTable->SetParseComplete(true);
  FParseState = jpsOnPredicate;
  FJoinOnPredicate->ExecuteTokenAdded(this, AToken);
}

// ---------------------------------------------------------------------------------------------
// JOIN clause list

TvqJoinClauseList::TvqJoinClauseList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPartList(AOwnerStatement, TvqSQLStatementPartClass::Of<TvqJoinClause>()) {}

TvqJoinClauseList::~TvqJoinClauseList() = default;

void TvqJoinClauseList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqJoinClauseList(this);
}

void TvqJoinClauseList::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // Every part of this list is a join clause (CreatePart).
  if (FCurrentPart && IsJoinWord(AToken)) {
    auto* clause = static_cast<TvqJoinClause*>(FCurrentPart);
    // A join word ends the current clause only once that clause is past its type words. In JOIN b
    // ON x LEFT JOIN c, LEFT closes the first clause, but the JOIN after it finds its clause still
    // in jpsJoinType and stays there.
    if (clause->ParseState() != jpsJoinType) {
      clause->SetParseComplete(true);
      FCurrentPart = nullptr;
    }
  }
  TvqSQLStatementPartList::ExecuteTokenAdded(Sender, AToken);
}

// ---------------------------------------------------------------------------------------------
// SELECT statement

TvqSelectSQLStatement::TvqSelectSQLStatement(TvqAdvancedSQLParser* AOwner)
    : TvqCustomSQLStatement(AOwner) {
  InitSelect();
}

TvqSelectSQLStatement::TvqSelectSQLStatement(TvqAdvancedSQLParser* AOwner,
                                             TvqNoSQLStatement* AStatement)
    : TvqCustomSQLStatement(AOwner, AStatement) {
  InitSelect();
}

TvqSelectSQLStatement::TvqSelectSQLStatement(TvqCustomSQLStatement* AOwnerStatement)
    : TvqCustomSQLStatement(AOwnerStatement) {
  InitSelect();
}

void TvqSelectSQLStatement::InitSelect() {
  FStatementState = sssNone;
  FStatementFields = std::make_unique<TvqSQLSelectFieldList>(this);
  FStatementTables = std::make_unique<TvqSQLTableList>(this);
}

TvqSelectSQLStatement::~TvqSelectSQLStatement() {
  // Must precede the resets. They are done in the body, while the statement that the clauses were
  // constructed with still has its members, and in a fixed order that does not depend on the
  // declarations.
  BeginTearDown();
  FHavingClause.reset();
  FGroupByClause.reset();
  FOrderByClause.reset();
  FStatementFields.reset();
  FStatementTables.reset();
  FWhereClause.reset();
  FNextUnionPart.reset();
  FJoinClauses.reset();
}

void TvqSelectSQLStatement::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSelectSQLStatement(this);
}

TvqJoinClauseList* TvqSelectSQLStatement::JoinCaluses() {
  // Created on first use. Unlike the other clauses, a missing join gets no empty object from
  // StatementStateChanged, so FJoinClauses can be null; the statement keeps ownership of what is
  // returned.
  if (!FJoinClauses) FJoinClauses = std::make_unique<TvqJoinClauseList>(this);
  return FJoinClauses.get();
}

TSelectStatementState TvqSelectSQLStatement::GetNewState(TvqSQLTokenObj* AToken) const {
  // Tested first, so the end of the statement is seen even after UNION or inside a part that
  // cannot end.
  if (IsStatementEnd(AToken)) return sssStatementComplete;
  // After UNION, keywords belong to the next statement and must not change the state of this one.
  if (FStatementState == sssUnion || AToken->TokenType() != stSymbol) return FStatementState;
  const std::string_view word = AToken->TokenString();
  if (word.size() < 4 || word.size() > 6) return FStatementState;
  // The comparison folds ASCII letters only: a byte beyond ASCII matches no keyword.
  const uint64_t bytes = vqstm::PackBytes(word.data(), word.size());
  if (bytes & vqstm::kPackedHighBits) return FStatementState;
  const uint64_t upper = vqstm::UpperAscii(bytes);
  const StateKeyword* found = nullptr;
  for (const StateKeyword& k : kStateKeywords)
    if (upper == k.packed && word.size() == k.word.size()) {
      found = &k;
      break;
    }
  if (!found) return FStatementState;
  const TSelectStatementState state = found->state;
  // Inside a part that cannot end (an open parenthesis) keywords are ordinary tokens.
  return CanParseEnd() ? state : FStatementState;
}

// Checks and makes a move. The old part is closed while FStatementState still names it, and the
// new one is created after the switch. A refused move, such as ORDER BY to WHERE, sets the status
// code to 257, and TokenAdded then throws.
void TvqSelectSQLStatement::SetStatementState(TSelectStatementState NewState) {
  if (NewState == FStatementState) return;
  auto change = [this](TSelectStatementState ANewState) {
    FNewState = ANewState;
    StatementStateChanging();
    FOldState = FStatementState;
    FStatementState = ANewState;
    // Has to be reset before StatementStateChanged, which raises it to 1 for the states whose
    // keyword must still reach their list.
    FInternalStatementState = 0;
    StatementStateChanged();
  };
  const bool allowed = TransitionAllowed(FStatementState, NewState);
  if (FStatusCode == 0 && allowed)
    change(NewState);
  else if (!allowed)
    FStatusCode = kStatusStateOutOfOrder;
  // The end of the statement is always reached.
  if (NewState == sssStatementComplete && FStatementState != sssStatementComplete) change(NewState);
}

void TvqSelectSQLStatement::StatementStateChanging() {
  // The old state's part ends before the keyword, which is already in the statement's tokens.
  switch (FStatementState) {
    case sssFieldList:
      FStatementFields->CompleteParseAtPreviousToken();
      break;
    case sssFromList:
      FStatementTables->CompleteParseAtPreviousToken();
      break;
    case sssJoinClause:
      if (FJoinClauses) FJoinClauses->CompleteParseAtPreviousToken();
      break;
    case sssGroupBy:
      if (FGroupByClause) FGroupByClause->CompleteParseAtPreviousToken();
      break;
    case sssOrderBy:
      if (FOrderByClause) FOrderByClause->CompleteParseAtPreviousToken();
      break;
    case sssWhereClause:
      if (FWhereClause) FWhereClause->CompleteParseAtPreviousToken();
      break;
    case sssHavingClause:
      if (FHavingClause) FHavingClause->CompleteParseAtPreviousToken();
      break;
    default:
      break;
  }
}

void TvqSelectSQLStatement::InsertPlaceHolder() {
  TvqSQLTokenHolderList* sql = CurrentSQL();
  // The cursor is moved only when it is not already on the current token; Bof and Eof are tested
  // before CurrentItem is read.
  if (sql->Bof() || sql->Eof() || sql->CurrentItem() != FCurrentToken) sql->Locate(FCurrentToken);
  // One step back and an insert after that position put the holder directly before the keyword.
  // Repeated calls therefore keep their order: the second holder lands between the first and the
  // keyword.
  sql->Previous();
  std::unique_ptr<TvqSQLTokenObj> holder = TvqSQLTokenObj::CreatePlaceHolder();
  sql->InsertAfterCurrent(holder.get(), true);
  holder.release();  // the statement's tokens hold it now
}

void TvqSelectSQLStatement::StepForwardToKeyword(TvqSQLTokenObj* AKeyword) {
  TvqSQLTokenHolderList* sql = CurrentSQL();
  sql->Next();
  if (sql->Bof() || sql->Eof() || sql->CurrentItem() != AKeyword) sql->Locate(AKeyword);
}

// Creates the part for the new state and fills the gaps before it. The comparisons rely on the
// enumerators being declared in clause order. For SELECT a FROM t ORDER BY a, the WHERE, GROUP BY
// and HAVING clauses are made empty, in that order, each with its own place holder before ORDER,
// and then the real order list is created.
void TvqSelectSQLStatement::StatementStateChanged() {
  const TSelectStatementState state = FStatementState;
  TvqSQLTokenObj* keyword = FCurrentToken;
  // Makes an empty, completed clause behind a place holder before the keyword.
  auto empty = [&](auto& AClause) {
    using Clause = typename std::remove_reference_t<decltype(AClause)>::element_type;
    InsertPlaceHolder();
    AClause = std::make_unique<Clause>(this);
    AClause->SetParseComplete(true);
    StepForwardToKeyword(keyword);
  };

  if (state == sssJoinClause) {
    JoinCaluses();
    FInternalStatementState = 1;  // the join word goes to the list
  }
  if (state > sssJoinClause && !FWhereClause) {
    if (state == sssWhereClause) {
      FWhereClause = std::make_unique<TvqSQLWhereExpression>(this);
      // The keyword is passed on here and FInternalStatementState stays 0, so TokenAdded does not
      // pass it a second time. GROUP and ORDER take the other way: the value 1 lets TokenAdded
      // deliver them.
      FWhereClause->ExecuteTokenAdded(this, keyword);
    } else {
      empty(FWhereClause);
    }
  }
  if (state > sssWhereClause && !FGroupByClause) {
    if (state == sssGroupBy) {
      FGroupByClause = std::make_unique<TvqSQLGroupByList>(this);
      FInternalStatementState = 1;  // GROUP goes to the list
    } else {
      empty(FGroupByClause);
    }
  }
  if (state > sssGroupBy && !FHavingClause) {
    if (state == sssHavingClause) {
      FHavingClause = std::make_unique<TvqHavingClause>(this);
      FHavingClause->ExecuteTokenAdded(this, keyword);
    } else {
      empty(FHavingClause);
    }
  }
  if (state > sssHavingClause && !FOrderByClause) {
    if (state == sssOrderBy) {
      FOrderByClause = std::make_unique<TvqSQLOrderByList>(this);
      FInternalStatementState = 1;  // ORDER goes to the list
    } else {
      empty(FOrderByClause);
    }
  }
  if (state == sssUnion) {
    // The next statement is owned by this one and receives the tokens after UNION; the word UNION
    // itself is not passed to it.
    FNextUnionPart =
        std::make_unique<TvqSelectSQLStatement>(static_cast<TvqCustomSQLStatement*>(this));
    FNextUnionPart->FUnionPart = true;
  }
  // A sub-select ends at its end token: its tokens (and those of a statement after UNION inside
  // it) stop there, so freeing it takes only its own tokens from the enclosing statement.
  if (state == sssStatementComplete && FOwnerStm && keyword &&
      keyword->TokenType() == stSubStatementEnd) {
    TvqSQLTokenHolderList* sql = CurrentSQL();
    if (sql->Bof() || sql->Eof() || sql->CurrentItem() != keyword) sql->Locate(keyword);
    sql->SetEndPos(sql, true);
    if (OriginalSQL()) OriginalSQL()->SetEndPos(sql, true);
  }
}
// FInternalStatementState is 1 until the first token that is neither blank, comment, ALL nor
// DISTINCT, and 2 from then on. In SELECT DISTINCT a, DISTINCT only sets the type and a is the
// first token the field list gets. A later DISTINCT goes to the field list like other tokens.
void TvqSelectSQLStatement::ParseSelectListToken(TvqSQLTokenObj* AToken) {
  if (FInternalStatementState == 1) {
    if (IsBlankOrComment(AToken)) return;
    if (AToken->TokenSymbolIs("ALL")) {
      FSelectType = sstSelectAll;
      return;
    }
    if (AToken->TokenSymbolIs("DISTINCT")) {
      FSelectType = sstSelectDistinct;
      return;
    }
    FInternalStatementState = 2;
  }
  FStatementFields->ExecuteTokenAdded(this, AToken);
}

// Settles the state first and only then routes the token, so a keyword closes the old part before
// the new one sees anything.
void TvqSelectSQLStatement::TokenAdded(void* /*Sender*/, TvqSQLTokenObj* AToken) {
  SetStatementState(GetNewState(AToken));
  if (FStatusCode != 0) throw rtl::Exception(rtl::Format(SStatusCode, {FStatusCode}));

  if (FInternalStatementState < 1) {
    // The token that entered the state; a keyword is not passed on.
    FInternalStatementState = 1;
    if (FStatementState == sssStatementComplete) {
      // The end token goes down the UNION chain before this statement reports its own completion,
      // so the inner statements get it first.
      if (FNextUnionPart) FNextUnionPart->DoTokenAdded(this, AToken);
      DoStatementComplete();
    }
    return;
  }

  switch (FStatementState) {
    case sssNone:
      break;
    case sssFieldList:
      ParseSelectListToken(AToken);
      break;
    case sssFromList: {
      const TvqSQLToken kind = AToken->TokenType();
      // Parentheses and the words WITH and NOLOCK are dropped, so for FROM t WITH (NOLOCK) the
      // table list sees t and the blanks, but nothing of the hint.
      if (kind == stLParen || kind == stRParen) break;
      if (kind == stSymbol) {
        const std::string_view word = Trimmed(AToken->TokenString());
        if (rtl::SameText(word, "WITH") || rtl::SameText(word, "NOLOCK")) break;
      }
      FStatementTables->ExecuteTokenAdded(this, AToken);
      break;
    }
    case sssJoinClause:
      FJoinClauses->ExecuteTokenAdded(this, AToken);
      break;
    case sssWhereClause:
      FWhereClause->ExecuteTokenAdded(this, AToken);
      break;
    case sssHavingClause:
      FHavingClause->ExecuteTokenAdded(this, AToken);
      break;
    case sssGroupBy:
      FGroupByClause->ExecuteTokenAdded(this, AToken);
      break;
    case sssOrderBy:
      FOrderByClause->ExecuteTokenAdded(this, AToken);
      break;
    case sssUnion:
      FNextUnionPart->DoTokenAdded(this, AToken);
      break;
    case sssStatementComplete:
      // Once complete, this statement takes no more tokens itself; they only travel on to the
      // statement after UNION, if there is one.
      if (FNextUnionPart) FNextUnionPart->DoTokenAdded(this, AToken);
      break;
    default:
      throw rtl::Exception(rtl::Format(vqconsts::SUnexpectedStatementState,
                                       {ClassName(), SelectStatementStateName(FStatementState)}));
  }
}
