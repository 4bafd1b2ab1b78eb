#pragma once
// The visitor protocol of the parse tree. Every parse-tree class accepts a visitor through
// AcceptParserVisitor; the visitor has one operation per class, called with the receiver.
#include <string>

class TvqCustomSQLStatement;
class TvqDeleteSQLStatement;
class TvqHavingClause;
class TvqInsertSQLStatement;
class TvqJoinClause;
class TvqJoinClauseList;
class TvqJoinOnPredicate;
class TvqListOfSQLTokenLists;
class TvqNoSQLStatement;
class TvqSecondaryFieldReference;
class TvqSelectSQLStatement;
class TvqSQLDataReference;
class TvqSQLExpression;
class TvqSQLExpressionBase;
class TvqSQLExpressionConstant;
class TvqSQLExpressionFunction;
class TvqSQLExpressionList;
class TvqSQLExpressionOperator;
class TvqSQLExpressionPart;
class TvqSQLExpressionPartBuilder;
class TvqSQLExpressionSubselect;
class TvqSQLFieldList;
class TvqSQLFieldReference;
class TvqSQLFunctionParamsList;
class TvqSQLGroupByList;
class TvqSQLGroupByReference;
class TvqSQLMultipartExpression;
class TvqSQLOrderByList;
class TvqSQLOrderByReference;
class TvqSQLSelectExpression;
class TvqSQLSelectField;
class TvqSQLSelectFieldList;
class TvqSQLSelectReference;
class TvqSQLStatementPart;
class TvqSQLStatementPartList;
class TvqSQLStoredProcReference;
class TvqSQLSubExpression;
class TvqSQLTable;
class TvqSQLTableList;
class TvqSQLTableReference;
class TvqSQLTokenHolderList;
class TvqSQLTokenList;
class TvqSQLUnrecognizedExpression;
class TvqSQLWhereExpression;
class TvqUnkownSQLStatement;
class TvqUpdateSQLStatement;

// The root of every visitor. Accepting classes refuse any visitor that is not a TvqParserVisitor.
class TvqParserVisitorBase {
 public:
  virtual ~TvqParserVisitorBase() = default;
  virtual std::string ClassName() const { return "TvqParserVisitorBase"; }
};

// One operation per parse-tree class; each does nothing unless overridden.
class TvqParserVisitor : public TvqParserVisitorBase {
 public:
  std::string ClassName() const override { return "TvqParserVisitor"; }

  virtual void VisitTvqCustomSQLStatement(TvqCustomSQLStatement* /*AObject*/) {}
  virtual void VisitTvqDeleteSQLStatement(TvqDeleteSQLStatement* /*AObject*/) {}
  virtual void VisitTvqHavingClause(TvqHavingClause* /*AObject*/) {}
  virtual void VisitTvqInsertSQLStatement(TvqInsertSQLStatement* /*AObject*/) {}
  virtual void VisitTvqJoinClause(TvqJoinClause* /*AObject*/) {}
  virtual void VisitTvqJoinClauseList(TvqJoinClauseList* /*AObject*/) {}
  virtual void VisitTvqJoinOnPredicate(TvqJoinOnPredicate* /*AObject*/) {}
  virtual void VisitTvqListOfSQLTokenLists(TvqListOfSQLTokenLists* /*AObject*/) {}
  virtual void VisitTvqNoSQLStatement(TvqNoSQLStatement* /*AObject*/) {}
  virtual void VisitTvqSecondaryFieldReference(TvqSecondaryFieldReference* /*AObject*/) {}
  virtual void VisitTvqSelectSQLStatement(TvqSelectSQLStatement* /*AObject*/) {}
  virtual void VisitTvqSQLDataReference(TvqSQLDataReference* /*AObject*/) {}
  virtual void VisitTvqSQLExpression(TvqSQLExpression* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionBase(TvqSQLExpressionBase* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionConstant(TvqSQLExpressionConstant* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionFunction(TvqSQLExpressionFunction* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionList(TvqSQLExpressionList* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionOperator(TvqSQLExpressionOperator* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionPart(TvqSQLExpressionPart* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionPartBuilder(TvqSQLExpressionPartBuilder* /*AObject*/) {}
  virtual void VisitTvqSQLExpressionSubselect(TvqSQLExpressionSubselect* /*AObject*/) {}
  virtual void VisitTvqSQLFieldList(TvqSQLFieldList* /*AObject*/) {}
  virtual void VisitTvqSQLFieldReference(TvqSQLFieldReference* /*AObject*/) {}
  virtual void VisitTvqSQLFunctionParamsList(TvqSQLFunctionParamsList* /*AObject*/) {}
  virtual void VisitTvqSQLGroupByList(TvqSQLGroupByList* /*AObject*/) {}
  virtual void VisitTvqSQLGroupByReference(TvqSQLGroupByReference* /*AObject*/) {}
  virtual void VisitTvqSQLMultipartExpression(TvqSQLMultipartExpression* /*AObject*/) {}
  virtual void VisitTvqSQLOrderByList(TvqSQLOrderByList* /*AObject*/) {}
  virtual void VisitTvqSQLOrderByReference(TvqSQLOrderByReference* /*AObject*/) {}
  virtual void VisitTvqSQLSelectExpression(TvqSQLSelectExpression* /*AObject*/) {}
  virtual void VisitTvqSQLSelectField(TvqSQLSelectField* /*AObject*/) {}
  virtual void VisitTvqSQLSelectFieldList(TvqSQLSelectFieldList* /*AObject*/) {}
  virtual void VisitTvqSQLSelectReference(TvqSQLSelectReference* /*AObject*/) {}
  virtual void VisitTvqSQLStatementPart(TvqSQLStatementPart* /*AObject*/) {}
  virtual void VisitTvqSQLStatementPartList(TvqSQLStatementPartList* /*AObject*/) {}
  virtual void VisitTvqSQLStoredProcReference(TvqSQLStoredProcReference* /*AObject*/) {}
  virtual void VisitTvqSQLSubExpression(TvqSQLSubExpression* /*AObject*/) {}
  virtual void VisitTvqSQLTable(TvqSQLTable* /*AObject*/) {}
  virtual void VisitTvqSQLTableList(TvqSQLTableList* /*AObject*/) {}
  virtual void VisitTvqSQLTableReference(TvqSQLTableReference* /*AObject*/) {}
  virtual void VisitTvqSQLTokenHolderList(TvqSQLTokenHolderList* /*AObject*/) {}
  virtual void VisitTvqSQLTokenList(TvqSQLTokenList* /*AObject*/) {}
  virtual void VisitTvqSQLUnrecognizedExpression(TvqSQLUnrecognizedExpression* /*AObject*/) {}
  virtual void VisitTvqSQLWhereExpression(TvqSQLWhereExpression* /*AObject*/) {}
  virtual void VisitTvqUnkownSQLStatement(TvqUnkownSQLStatement* /*AObject*/) {}
  virtual void VisitTvqUpdateSQLStatement(TvqUpdateSQLStatement* /*AObject*/) {}
};

// The visitor as a TvqParserVisitor; any other class raises EAssertionFailed
// "Incorrect parser visitor class %s" with the visitor's class name.
TvqParserVisitor& CheckParserVisitor(TvqParserVisitorBase* Visitor);
