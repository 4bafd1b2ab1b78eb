/*
 * Declares the INSERT parser's states and the class that moves through them, collecting the column
 * list and then either a value list or a nested SELECT. Tokens enter through TokenAdded, and the
 * two state hooks close and open parts around each change.
 */
#pragma once
// The INSERT statement: INSERT INTO <table> [(columns)] VALUES (...) or INSERT INTO <table>
// [(columns)] SELECT ..., the SELECT being a statement of its own owned by this one.
#include <memory>
#include <string>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLExpressionParsers.h"
#include "sqlparser/vqSQLFieldRefParsers.h"
#include "sqlparser/vqSQLStatementHelpers.h"
#include "sqlparser/vqSQLTableRefParsers.h"

// issAfterColumnList and issAfterInsertValues mark the gap after a closing ")", where no list
// takes tokens any more.
enum TInsertStatementState : int {
  issNone,
  issInsertInto,
  issInsertTable,
  issColumnList,
  issAfterColumnList,
  issInsertValues,
  issAfterInsertValues,
  issInsertSelect,
  issStatementComplete,
};

const char* InsertStatementStateName(TInsertStatementState AState);

class TvqInsertSQLStatement
    : public vqstm::TvqWritingSQLStatement<TInsertStatementState, issStatementComplete> {
 public:
  // Create, CreateFromStatement and CreateOwned.
  using TvqWritingSQLStatement::TvqWritingSQLStatement;
  ~TvqInsertSQLStatement() override;

  static const char* ClassNameOf() { return "TvqInsertSQLStatement"; }
  std::string ClassName() const override { return ClassNameOf(); }
  TSQLStatementType StatementType() const override { return sstInsert; }
  void StatementStateChanged() override;
  void StatementStateChanging() override;
  void TokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

  // These pointers stay owned by the statement and are null until parsing reaches the part;
  // without a column list, InsertFields remains null.
  TvqSQLFieldList* InsertFields() const { return FInsertFields.get(); }
  TvqSQLExpressionList* InsertValues() const { return FInsertValues.get(); }
  TvqCustomSQLStatement* SelectStm() const { return FSelectStm.get(); }

 protected:
  bool TransitionAllowed(TInsertStatementState AFrom, TInsertStatementState ATo) const override;

 private:
  // Only proposes a state from the current token; TransitionAllowed holds the permitted order.
  TInsertStatementState GetNewState() const;

  std::unique_ptr<TvqSQLFieldList> FInsertFields;
  std::unique_ptr<TvqSQLExpressionList> FInsertValues;
  std::unique_ptr<TvqCustomSQLStatement> FSelectStm;
};
