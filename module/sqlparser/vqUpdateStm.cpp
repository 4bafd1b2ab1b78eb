/*
 * Parses an UPDATE statement token by token as a state machine. TokenAdded asks GetNewState which
 * clause the current token belongs to, sets that state, and passes the token to the part that the
 * state stands for. A change of state closes the part being left in StatementStateChanging, then
 * StatementStateChanged makes the part being entered. The parts share the statement's token list
 * and its cursor, so code that moves the cursor has to put it back on the current token.
 */
#include "sqlparser/vqUpdateStm.h"

#include "rtl/format.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "sqlparser/vqSQLStatementHelpers.h"

namespace {}  // namespace

const char* UpdateStatementStateName(TUpdateStatementState AState) {
  switch (AState) {
    case ussNone:
      return "ussNone";
    case ussUpdateTable:
      return "ussUpdateTable";
    case ussFieldList:
      return "ussFieldList";
    case ussWhereClause:
      return "ussWhereClause";
    case ussStatementComplete:
      return "ussStatementComplete";
  }
  // Every enumerator returns above, so this answers only for a value outside the enumeration.
  return "?";
}

// The states only move forward, and none can be skipped except WHERE. UPDATE t SET a = 1 goes from
// ussUpdateTable to ussFieldList to ussStatementComplete, while UPDATE t WHERE is refused because
// SET has to come first.
bool TvqUpdateSQLStatement::TransitionAllowed(TUpdateStatementState AFrom,
                                              TUpdateStatementState ATo) const {
  switch (AFrom) {
    case ussNone:
      return ATo == ussUpdateTable;
    case ussUpdateTable:
      return ATo == ussFieldList;
    case ussFieldList:
      return ATo == ussWhereClause || ATo == ussStatementComplete;
    case ussWhereClause:
      return ATo == ussStatementComplete;
    case ussStatementComplete:
      return false;
  }
  return false;
}

TvqUpdateSQLStatement::~TvqUpdateSQLStatement() {
  // The parts were made with this statement as their owner, so they are released while it still
  // exists as this class. The inherited table would otherwise outlive the two members declared
  // here.
  BeginTearDown();
  FStatementTable.reset();
  FWhereClause.reset();
  FUpdateExpressions.reset();
}

void TvqUpdateSQLStatement::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqUpdateSQLStatement(this);
}

TUpdateStatementState TvqUpdateSQLStatement::GetNewState() const {
  // The end of the statement is tested before CanParseEnd, so it completes the statement even if
  // the current part is not ready to end.
  if (IsStatementEnd(FCurrentToken)) return ussStatementComplete;
  // While the current part cannot end, a keyword belongs to that part: a WHERE met there does not
  // move this statement on.
  if (!CanParseEnd()) return FStatementState;
  const vqstm::TScannedToken token = vqstm::ScannedToken(this);
  if (token.SymbolIs("UPDATE")) return ussUpdateTable;
  if (token.SymbolIs("SET")) return ussFieldList;
  if (token.SymbolIs("WHERE")) return ussWhereClause;
  return FStatementState;
}

void TvqUpdateSQLStatement::StatementStateChanging() {
  // FStatementState is still the state being left here; in StatementStateChanged it is already the
  // one entered.
  switch (FStatementState) {
    case ussUpdateTable:
      CompleteTableAtPreviousToken();
      break;
    case ussFieldList:
      // The last assignment ends before the keyword, and the list with it.
      if (!FUpdateExpressions->ParseComplete()) FUpdateExpressions->CompleteParseAtPreviousToken();
      break;
    case ussWhereClause:
      if (FWhereClause && !FWhereClause->ParseComplete())
        FWhereClause->CompleteParseAtPreviousToken();
      break;
    default:
      break;
  }
}

void TvqUpdateSQLStatement::StatementStateChanged() {
  switch (FStatementState) {
    case ussFieldList: {
      // An expression at SET that takes no tokens (the list makes its own for the
      // assignments): its window closes before SET, so it holds nothing.
      auto first = std::make_unique<TvqSQLExpression>(this);
      // The cursor steps back before SET to close the expression there, then Locate returns it to
      // SET so that parsing goes on from the right token.
      TvqSQLTokenHolderList* sql = CurrentSQL();
      sql->Previous();
      first->SetEndPos(sql, true);
      sql->Locate(FCurrentToken);
      FUpdateExpressions->Add(first.release());
      break;
    }
    case ussWhereClause:
      FWhereClause = std::make_unique<TvqSQLWhereExpression>(this);
      // TokenAdded does not pass on the keyword that opens a state, so the WHERE token is handed
      // over here.
      FWhereClause->ExecuteTokenAdded(this, FCurrentToken);
      break;
    case ussStatementComplete:
      // Without a WHERE the clause would stay null; the empty one gives a completed statement a
      // WHERE part in either case.
      if (!FWhereClause) vqstm::MakeEmptyClause(this, FCurrentToken, FWhereClause);
      break;
    default:
      break;
  }
}

void TvqUpdateSQLStatement::TokenAdded(void* /*Sender*/, TvqSQLTokenObj* AToken) {
  SetStatementState(GetNewState());
  // A keyword out of order is an error like any later token: it reaches no part.
  if (FStatusCode != 0) return;
  if (FInternalStatementState < 1) {
    FInternalStatementState = 1;  // the keyword is not passed on
    return;
  }
  switch (FStatementState) {
    case ussNone:
      break;
    case ussUpdateTable:
      FStatementTable->ExecuteTokenAdded(this, AToken);
      break;
    case ussFieldList:
      FUpdateExpressions->ExecuteTokenAdded(this, AToken);
      break;
    case ussWhereClause:
      FWhereClause->ExecuteTokenAdded(this, AToken);
      break;
    case ussStatementComplete:
      DoStatementComplete();
      break;
    default:
      throw rtl::Exception(rtl::Format(vqconsts::SUnexpectedStatementState,
                                       {ClassName(), UpdateStatementStateName(FStatementState)}));
  }
}
