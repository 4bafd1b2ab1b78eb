/*
 * Parses an INSERT statement one token at a time as a state machine. TokenAdded asks GetNewState
 * which state the token calls for and requests it through SetStatementState;
 * StatementStateChanging closes the part being left, and StatementStateChanged starts an embedded
 * SELECT. The token then goes to the part that belongs to the state: table reference, column list,
 * value list or SELECT. FInternalStatementState tracks progress inside a state: below 1 the
 * entering token is still to be absorbed, at 1 a list is yet to be created, at 2 it exists.
 */
#include "sqlparser/vqInsertStm.h"

#include "rtl/format.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "sqlparser/vqSQLStatementHelpers.h"

namespace {}  // namespace

const char* InsertStatementStateName(TInsertStatementState AState) {
  switch (AState) {
    case issNone:
      return "issNone";
    case issInsertInto:
      return "issInsertInto";
    case issInsertTable:
      return "issInsertTable";
    case issColumnList:
      return "issColumnList";
    case issAfterColumnList:
      return "issAfterColumnList";
    case issInsertValues:
      return "issInsertValues";
    case issAfterInsertValues:
      return "issAfterInsertValues";
    case issInsertSelect:
      return "issInsertSelect";
    case issStatementComplete:
      return "issStatementComplete";
  }
  return "?";
}

// The column list is optional: INSERT INTO t VALUES (1) goes from issInsertTable straight to
// issInsertValues. An open value list cannot step to issStatementComplete; it has to pass through
// issAfterInsertValues first.
bool TvqInsertSQLStatement::TransitionAllowed(TInsertStatementState AFrom,
                                              TInsertStatementState ATo) const {
  switch (AFrom) {
    case issNone:
      return ATo == issInsertInto;
    case issInsertInto:
      return ATo == issInsertTable;
    case issInsertTable:
      return ATo == issColumnList || ATo == issInsertValues || ATo == issInsertSelect;
    case issColumnList:
      return ATo == issAfterColumnList;
    case issAfterColumnList:
      return ATo == issInsertValues || ATo == issInsertSelect;
    case issInsertValues:
      return ATo == issAfterInsertValues;
    case issAfterInsertValues:
    case issInsertSelect:
      return ATo == issStatementComplete;
    case issStatementComplete:
      return false;
  }
  return false;
}

// The parts were built with this statement as their owner, so they are released in the body, while
// the object is still a whole TvqInsertSQLStatement, rather than by the member destructors
// afterwards.
TvqInsertSQLStatement::~TvqInsertSQLStatement() {
  BeginTearDown();
  FInsertFields.reset();
  FInsertValues.reset();
  FStatementTable.reset();
  FSelectStm.reset();
}

void TvqInsertSQLStatement::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqInsertSQLStatement(this);
}

TInsertStatementState TvqInsertSQLStatement::GetNewState() const {
  // Tested before CanParseEnd, so an end is recognised whatever that call would answer.
  if (IsStatementEnd(FCurrentToken)) return issStatementComplete;
  if (!CanParseEnd()) return FStatementState;
  const vqstm::TScannedToken token = vqstm::ScannedToken(this);
  if (token.Kind == stSymbol) {
    if (token.SymbolIs("INSERT")) return issInsertInto;
    if (token.SymbolIs("INTO")) return issInsertTable;
    if (token.SymbolIs("VALUES")) return issInsertValues;
    if (token.SymbolIs("SELECT")) return issInsertSelect;
  } else if (token.Kind == stLParen && FStatementState == issInsertTable) {
    return issColumnList;
  } else if (token.Kind == stRParen && FStatementState == issColumnList) {
    return issAfterColumnList;
  }
  return FStatementState;
}

// FStatementState still names the state being left here, and the current token already belongs to
// the next one, so open parts end at the token before it.
void TvqInsertSQLStatement::StatementStateChanging() {
  switch (FStatementState) {
    case issInsertTable:
      CompleteTableAtPreviousToken();
      break;
    case issColumnList:
      // The list is null when ")" directly follows "(", since it is created on the first token
      // after "(".
      if (FInsertFields && !FInsertFields->ParseComplete())
        FInsertFields->CompleteParseAtPreviousToken();
      break;
    case issInsertValues:
      // The list ends itself at its ")"; a list cut short ends before the keyword.
      if (FInsertValues && !FInsertValues->ParseComplete())
        FInsertValues->CompleteParseAtPreviousToken();
      break;
    case issInsertSelect:
      // The token that ends the INSERT is not forwarded to the SELECT, so the SELECT has to be
      // told to finish.
      if (FSelectStm) FSelectStm->FinishSubStatement();
      break;
    default:
      break;
  }
}

void TvqInsertSQLStatement::StatementStateChanged() {
  if (FStatementState != issInsertSelect) return;
  FSelectStm = TvqAdvancedSQLParser::GetStatementClassForToken("SELECT")->CreateOwned(this);
  // The SELECT keyword is handed over here because TokenAdded absorbs the token that enters a
  // state.
  FSelectStm->DoTokenAdded(this, FCurrentToken);
}

void TvqInsertSQLStatement::TokenAdded(void* /*Sender*/, TvqSQLTokenObj* AToken) {
  SetStatementState(GetNewState());
  // A keyword out of order is an error like any later token: it reaches no part.
  if (FStatusCode != 0) return;
  if (FInternalStatementState < 1) {
    FInternalStatementState = 1;  // the keyword is not passed on
    return;
  }
  switch (FStatementState) {
    case issNone:
    case issAfterColumnList:
      break;
    case issInsertInto:
      if (!vqstm::IsBlankOrComment(AToken)) FStatusCode = vqstm::kStatusStateOutOfOrder;
      break;
    case issInsertTable:
      if (FStatementTable->ParseComplete()) {
        // Blanks before the table name are dropped; once the reference has started they are passed
        // on as well.
        if (!vqstm::IsBlankOrComment(AToken))
          throw EvqSQLInvalidParseState(
              rtl::Format(vqconsts::SWaitingInsertColumnsOrValues, {AToken->TokenAsString()}));
      } else if (FStatementTable->ParseStarted() || !vqstm::IsBlankOrComment(AToken)) {
        FStatementTable->ExecuteTokenAdded(this, AToken);
      }
      break;
    case issColumnList:
      if (FInternalStatementState == 1) {
        FInsertFields = std::make_unique<TvqSQLFieldList>(this);
        FInternalStatementState = 2;
      }
      FInsertFields->ExecuteTokenAdded(this, AToken);
      break;
    case issInsertValues:
      if (FInternalStatementState == 1) {
        FInsertValues = std::make_unique<TvqSQLExpressionList>(this);
        // Unlike the column list, whose "(" is absorbed on entry, this list receives its own
        // parentheses: only VALUES was absorbed.
        FInsertValues->SetParenEnclosedList(true);
        FInternalStatementState = 2;
      }
      FInsertValues->ExecuteTokenAdded(this, AToken);
      if (FInsertValues->ParseComplete()) {
        // GetNewState never asks for this state; it is entered as soon as the list reports its
        // closing ")".
        SetStatementState(issAfterInsertValues);
        // The ")" that entered the state is dealt with: the next token is judged on its own.
        if (FStatementState == issAfterInsertValues) FInternalStatementState = 1;
      }
      break;
    case issAfterInsertValues:
      // Only blanks and comments may follow the values.
      if (!vqstm::IsBlankOrComment(AToken)) FStatusCode = vqstm::kStatusStateOutOfOrder;
      break;
    case issInsertSelect:
      FSelectStm->DoTokenAdded(this, AToken);
      break;
    case issStatementComplete:
      // The ending token was absorbed above, so this runs for the tokens that follow it.
      DoStatementComplete();
      break;
    default:
      throw rtl::Exception(rtl::Format(vqconsts::SUnexpectedStatementState,
                                       {ClassName(), InsertStatementStateName(FStatementState)}));
  }
}
