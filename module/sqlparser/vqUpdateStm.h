/*
 * Declares the UPDATE statement's states and its parser class. The base template supplies the
 * table part and the handling of state changes, while this class decides which changes are
 * allowed, which token causes them, and what is closed or made at each one.
 */
#pragma once
// The UPDATE statement: UPDATE <table> SET a = 1, b = 2 [WHERE ...]. The SET list starts with
// an empty expression made at SET, followed by one expression per assignment.
#include <memory>
#include <string>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLExpressionParsers.h"
#include "sqlparser/vqSQLStatementHelpers.h"
#include "sqlparser/vqSQLTableRefParsers.h"

// Listed in the order the clauses are read. The last one is also given to the base template as its
// completing state.
enum TUpdateStatementState : int {
  ussNone,
  ussUpdateTable,
  ussFieldList,
  ussWhereClause,
  ussStatementComplete,
};

const char* UpdateStatementStateName(TUpdateStatementState AState);

class TvqUpdateSQLStatement
    : public vqstm::TvqWritingSQLStatement<TUpdateStatementState, ussStatementComplete> {
 public:
  // Create, CreateFromStatement and CreateOwned.
  using TvqWritingSQLStatement::TvqWritingSQLStatement;
  ~TvqUpdateSQLStatement() override;

  static const char* ClassNameOf() { return "TvqUpdateSQLStatement"; }
  std::string ClassName() const override { return ClassNameOf(); }
  TSQLStatementType StatementType() const override { return sstUpdate; }
  void StatementStateChanged() override;
  void StatementStateChanging() override;
  void TokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

  // SET a = 1, b = 2 gives three entries, so the assignments start at the second.
  TvqSQLExpressionList* UpdateExpressions() const { return FUpdateExpressions.get(); }
  TvqSQLWhereExpression* WhereClause() const { return FWhereClause.get(); }

 protected:
  bool TransitionAllowed(TUpdateStatementState AFrom, TUpdateStatementState ATo) const override;

 private:
  TUpdateStatementState GetNewState() const;

  // Made together with the statement, so the list can be used without a null check before SET is
  // read.
  std::unique_ptr<TvqSQLExpressionList> FUpdateExpressions =
      std::make_unique<TvqSQLExpressionList>(this);
  // Null until WHERE is read or the statement completes without one.
  std::unique_ptr<TvqSQLWhereExpression> FWhereClause;
};
