/*
 * Parses a DELETE statement as a state machine fed one token at a time. TokenAdded first lets
 * GetNewState pick the state for the current token, then routes the token to the part that state
 * stands for: the table or the WHERE clause. The two state hooks close the part being left and
 * create the one being entered, so a part exists before tokens reach it.
 */
#include "sqlparser/vqDeleteStm.h"

#include "rtl/format.h"
#include "rtl/strings.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "sqlparser/vqSQLStatementHelpers.h"

namespace {

constexpr int32_t kStatusNotASymbol = 258;

}  // namespace

const char* DeleteStatementStateName(TDeleteStatementState AState) {
  switch (AState) {
    case dssNone:
      return "dssNone";
    case dssDeleteTable:
      return "dssDeleteTable";
    case dssWhereClause:
      return "dssWhereClause";
    case dssStatementComplete:
      return "dssStatementComplete";
  }
  return "?";
}

// States only move forward. A second DELETE after WHERE asks for dssDeleteTable from
// dssWhereClause and is refused, as is ending the statement while still in dssNone.
bool TvqDeleteSQLStatement::TransitionAllowed(TDeleteStatementState AFrom,
                                              TDeleteStatementState ATo) const {
  switch (AFrom) {
    case dssNone:
      return ATo == dssDeleteTable;
    case dssDeleteTable:
      return ATo == dssWhereClause || ATo == dssStatementComplete;
    case dssWhereClause:
      return ATo == dssStatementComplete;
    case dssStatementComplete:
      return false;
  }
  return false;
}

TvqDeleteSQLStatement::~TvqDeleteSQLStatement() {
  BeginTearDown();
  FStatementTable.reset();
  FWhereClause.reset();
}

void TvqDeleteSQLStatement::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqDeleteSQLStatement(this);
}

TDeleteStatementState TvqDeleteSQLStatement::GetNewState() const {
  // The statement end is tested before CanParseEnd, so it completes the statement even where
  // keywords are being ignored.
  if (IsStatementEnd(FCurrentToken)) return dssStatementComplete;
  if (!CanParseEnd()) return FStatementState;
  const vqstm::TScannedToken token = vqstm::ScannedToken(this);
  if (token.SymbolIs("DELETE")) return dssDeleteTable;
  if (token.SymbolIs("WHERE")) return dssWhereClause;
  return FStatementState;
}

// FStatementState is still the old state here. The part being left ends at the previous token
// because the current one already belongs to what follows.
void TvqDeleteSQLStatement::StatementStateChanging() {
  switch (FStatementState) {
    case dssDeleteTable:
      CompleteTableAtPreviousToken();
      break;
    case dssWhereClause:
      if (FWhereClause && !FWhereClause->ParseComplete())
        FWhereClause->CompleteParseAtPreviousToken();
      break;
    default:
      break;
  }
}

void TvqDeleteSQLStatement::StatementStateChanged() {
  if (FStatementState == dssWhereClause) {
    FWhereClause = std::make_unique<TvqSQLWhereExpression>(this);
    FWhereClause->ExecuteTokenAdded(this, FCurrentToken);
  } else if (FStatementState == dssStatementComplete && !FWhereClause) {
    // Without a WHERE, completion still fills FWhereClause.
    vqstm::MakeEmptyClause(this, FCurrentToken, FWhereClause);
  }
}

void TvqDeleteSQLStatement::TokenAdded(void* /*Sender*/, TvqSQLTokenObj* AToken) {
  SetStatementState(GetNewState());
  // A keyword out of order is an error like any later token: it reaches no part.
  if (FStatusCode != 0) return;
  if (FInternalStatementState < 1) {
    FInternalStatementState = 1;  // the keyword is not passed on
    return;
  }
  switch (FStatementState) {
    case dssNone:
      break;
    case dssDeleteTable:
      // At 1 the table part still waits for FROM, which is consumed here and not passed to the
      // table. "DELETE T" sets kStatusStateOutOfOrder, while "DELETE 5" or a quoted name sets
      // kStatusNotASymbol.
      if (FInternalStatementState == 1) {
        if (vqstm::IsBlankOrComment(AToken)) break;
        if (AToken->TokenSymbolIs("FROM"))
          FInternalStatementState = 2;
        else
          FStatusCode =
              AToken->TokenType() == stSymbol ? vqstm::kStatusStateOutOfOrder : kStatusNotASymbol;
        break;
      }
      FStatementTable->ExecuteTokenAdded(this, AToken);
      break;
    case dssWhereClause:
      FWhereClause->ExecuteTokenAdded(this, AToken);
      break;
    case dssStatementComplete:
      DoStatementComplete();
      break;
    default:
      throw rtl::Exception(rtl::Format(vqconsts::SUnexpectedStatementState,
                                       {ClassName(), DeleteStatementStateName(FStatementState)}));
  }
}
