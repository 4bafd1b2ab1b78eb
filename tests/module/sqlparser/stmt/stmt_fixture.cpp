/*
 * Splits the tokens of a SELECT into clauses and passes each one to the clause part that is open,
 * with FState as the position. When a clause keyword arrives while CanParseEnd() holds, TokenAdded
 * completes the open part and builds the next; at the statement's end it completes the last part
 * and reports the statement complete. The class is used only while registered, so a
 * SelectRegistration must be alive when ParseAll scans the text.
 */
#include "stmt_fixture.h"

#include "rtl/strings.h"

TClauseTestStatement::~TClauseTestStatement() {
  BeginTearDown();  // as a SELECT statement frees its clauses
  // Freed in the body, last clause first, while the object the parts were built on is still whole.
  FOrderBy.reset();
  FHaving.reset();
  FGroupBy.reset();
  FWhere.reset();
  FFields.reset();
}

// Closes the open part at the previous token, because the token at hand is already the next
// keyword or the end. A part that completed itself is left alone.
void TClauseTestStatement::CompleteClause() {
  switch (FState) {
    case Fields_:
      if (!FFields->ParseComplete()) FFields->CompleteParseAtPreviousToken();
      break;
    case Where_:
      if (!FWhere->ParseComplete()) FWhere->CompleteParseAtPreviousToken();
      break;
    case Group:
      if (!FGroupBy->ParseComplete()) FGroupBy->CompleteParseAtPreviousToken();
      break;
    case Having_:
      if (!FHaving->ParseComplete()) FHaving->CompleteParseAtPreviousToken();
      break;
    case Order:
      if (!FOrderBy->ParseComplete()) FOrderBy->CompleteParseAtPreviousToken();
      break;
    default:
      break;
  }
}

void TClauseTestStatement::TokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  FReceived.push_back(AToken->TokenType() == stSubStatementEnd ? "<end>" : AToken->TokenAsString());
  // Later tokens are still listed in FReceived but reach no part.
  if (FState == Done) return;
  if (IsStatementEnd(AToken)) {
    CompleteClause();
    FState = Done;
    FCompleted = true;
    DoStatementComplete();
    return;
  }
  if (AToken->TokenType() == stSymbol && CanParseEnd()) {
    const std::string word = rtl::UpperCase(AToken->TokenString());
    State next = FState;
    if (word == "SELECT" && FState == None) next = Fields_;
    if (word == "FROM") next = From;
    if (word == "WHERE") next = Where_;
    if (word == "GROUP") next = Group;
    if (word == "HAVING") next = Having_;
    if (word == "ORDER") next = Order;
    // A keyword that does not change the state, such as a second WHERE, goes on to the open part
    // as an ordinary token.
    if (next != FState) {
      CompleteClause();
      FState = next;
      switch (FState) {
        case Fields_:
          FFields = std::make_unique<TvqSQLExpressionList>(this);
          return;  // the keyword stays outside the list
        case Where_:
          FWhere = std::make_unique<TvqSQLWhereExpression>(this);
          // Leaves the switch without returning, so the new part receives its own keyword as its
          // first token.
          break;
        case Group:
          FGroupBy = std::make_unique<TvqSQLGroupByList>(this);
          break;
        case Having_:
          FHaving = std::make_unique<TvqHavingClause>(this);
          break;
        case Order:
          FOrderBy = std::make_unique<TvqSQLOrderByList>(this);
          break;
        default:
          return;
      }
    }
  }
  switch (FState) {
    case Fields_:
      FFields->ExecuteTokenAdded(Sender, AToken);
      break;
    case Where_:
      FWhere->ExecuteTokenAdded(Sender, AToken);
      break;
    case Group:
      FGroupBy->ExecuteTokenAdded(Sender, AToken);
      break;
    case Having_:
      FHaving->ExecuteTokenAdded(Sender, AToken);
      break;
    case Order:
      FOrderBy->ExecuteTokenAdded(Sender, AToken);
      break;
    default:
      break;
  }
}

SelectRegistration::SelectRegistration() {
  TvqAdvancedSQLParser::AddStatementClass("SELECT", StatementClassOf<TClauseTestStatement>());
}

SelectRegistration::~SelectRegistration() {
  TvqAdvancedSQLParser::RemoveStatementClass("SELECT", StatementClassOf<TClauseTestStatement>());
}

void ParseAll(TvqAdvancedSQLParser& parser, const std::string& text) {
  parser.SetText(text);
  while (parser.TokenType() != stEnd) parser.NextToken();
}

TClauseTestStatement* TestStatement(TvqAdvancedSQLParser& parser) {
  // Null when the current statement is of another class.
  return dynamic_cast<TClauseTestStatement*>(parser.CurrentStatement());
}

std::string PartText(const TvqSQLTokenList* part) {
  return part ? rtl::Trim(part->AsString()) : std::string("<none>");
}
