#pragma once
// The DELETE statement: DELETE FROM <table> [WHERE ...]. Like the other writing statements it
// never raises on a keyword out of order (it only sets StatusCode), and it signals completion on
// the tokens that come after its end, not on the token that ends it.
#include <memory>
#include <string>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLExpressionParsers.h"
#include "sqlparser/vqSQLStatementHelpers.h"
#include "sqlparser/vqSQLTableRefParsers.h"

enum TDeleteStatementState : int {
  dssNone,
  dssDeleteTable,
  dssWhereClause,
  dssStatementComplete,
};

const char* DeleteStatementStateName(TDeleteStatementState AState);

class TvqDeleteSQLStatement
    : public vqstm::TvqWritingSQLStatement<TDeleteStatementState, dssStatementComplete> {
 public:
  // Create, CreateFromStatement and CreateOwned.
  using TvqWritingSQLStatement::TvqWritingSQLStatement;
  ~TvqDeleteSQLStatement() override;

  static const char* ClassNameOf() { return "TvqDeleteSQLStatement"; }
  std::string ClassName() const override { return ClassNameOf(); }
  TSQLStatementType StatementType() const override { return sstDelete; }
  void StatementStateChanged() override;
  void StatementStateChanging() override;
  void TokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

  TvqSQLWhereExpression* WhereClause() const { return FWhereClause.get(); }

 protected:
  bool TransitionAllowed(TDeleteStatementState AFrom, TDeleteStatementState ATo) const override;

 private:
  TDeleteStatementState GetNewState() const;

  std::unique_ptr<TvqSQLWhereExpression> FWhereClause;
};
