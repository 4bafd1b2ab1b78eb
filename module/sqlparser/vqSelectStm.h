#pragma once
// The SELECT statement: a state machine driven by the clause keywords routes every token to the
// part of its clause (select list, FROM list, JOIN clauses, WHERE, GROUP BY, HAVING, ORDER BY, or
// the statement after UNION). Clauses that do not occur get an empty part behind a place holder
// token, so a completed SELECT always has a WHERE clause, a GROUP BY list, a HAVING clause and an
// ORDER BY list. The JOIN clauses live here too.
#include <memory>
#include <string>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLExpressionParsers.h"
#include "sqlparser/vqSQLFieldRefParsers.h"
#include "sqlparser/vqSQLParserHelperClasses.h"
#include "sqlparser/vqSQLSelectFieldParsers.h"
#include "sqlparser/vqSQLTableRefParsers.h"

class TvqNoSQLStatement;

enum TSelectStatementState : int {
  sssNone,
  sssFieldList,
  sssFromList,
  sssJoinClause,
  sssWhereClause,
  sssGroupBy,
  sssHavingClause,
  sssOrderBy,
  sssUnion,
  sssStatementComplete,
};

// The state's name as written above ("sssNone", ...).
const char* SelectStatementStateName(TSelectStatementState AState);

enum TSelectStatementType : int { sstSelectAll, sstSelectDistinct };

enum TvqJoinType : int {
  jtUnknown,
  jtInnerJoin,
  jtLeftOuterJoin,
  jtRightOuterJoin,
  jtFullOuterJoin,
};

enum TvqJoinParseState : int { jpsJoinType, jpsJoinTable, jpsOnPredicate };

// «INNER JOIN t x ON ...», «LEFT OUTER JOIN ...».
class TvqJoinClause : public TvqSQLStatementPart {
 public:
  explicit TvqJoinClause(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqJoinClause() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void ReleaseParseState() override;
  void InitParse() override;
  void DoParseComplete() override;

  TvqJoinOnPredicate* JoinOnPredicate() const { return FJoinOnPredicate.get(); }
  TvqSQLTable* JoinTable() const { return FJoinTable.get(); }
  TvqJoinType JoinType() const { return FJoinType; }
  TvqJoinParseState ParseState() const { return FParseState; }
  std::string ClassName() const override { return "TvqJoinClause"; }

 protected:
  // Follows the table or the predicate being parsed, so that a comma inside their parentheses
  // does not end the clause.
  bool GetCanParseEnd() const override;

 private:
  void JoinTypeWord(TvqSQLTokenObj* AToken);
  void StartOnPredicate(TvqSQLTokenObj* AToken);
  void Release();

  std::unique_ptr<TvqJoinOnPredicate> FJoinOnPredicate;
  std::unique_ptr<TvqSQLTable> FJoinTable;
  TvqJoinType FJoinType = jtUnknown;
  TvqJoinParseState FParseState = jpsJoinType;
};

class TvqJoinClauseList : public TvqSQLStatementPartList {
 public:
  explicit TvqJoinClauseList(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqJoinClauseList() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  // A join word after the current clause's table starts the next clause.
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  std::string ClassName() const override { return "TvqJoinClauseList"; }
};

class TvqSelectSQLStatement : public TvqCustomSQLStatement {
 public:
  explicit TvqSelectSQLStatement(TvqAdvancedSQLParser* AOwner);
  TvqSelectSQLStatement(TvqAdvancedSQLParser* AOwner, TvqNoSQLStatement* AStatement);
  // A sub-select, or the statement after UNION.
  explicit TvqSelectSQLStatement(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSelectSQLStatement() override;

  static const char* ClassNameOf() { return "TvqSelectSQLStatement"; }
  std::string ClassName() const override { return ClassNameOf(); }
  TSQLStatementType StatementType() const override { return sstSelect; }
  void StatementStateChanged() override;
  void StatementStateChanging() override;
  void TokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  bool IsUnionPart() const override { return FUnionPart; }

  TvqSQLGroupByList* GroupByClause() const { return FGroupByClause.get(); }
  TvqHavingClause* HavingClause() const { return FHavingClause.get(); }
  // Made on first use when the statement has no JOIN.
  TvqJoinClauseList* JoinCaluses();
  // The join list as it is (none without JOIN).
  TvqJoinClauseList* JoinClauseList() const { return FJoinClauses.get(); }
  TvqSelectSQLStatement* NextUnionPart() const { return FNextUnionPart.get(); }
  TvqSQLOrderByList* OrderByClause() const { return FOrderByClause.get(); }
  TSelectStatementType SelectType() const { return FSelectType; }
  TvqSQLSelectFieldList* StatementFields() const { return FStatementFields.get(); }
  TvqSQLTableList* StatementTables() const { return FStatementTables.get(); }
  TvqSQLWhereExpression* WhereClause() const { return FWhereClause.get(); }
  TSelectStatementState StatementState() const { return FStatementState; }
  void SetStatementState(TSelectStatementState NewState);

 private:
  void InitSelect();
  TSelectStatementState GetNewState(TvqSQLTokenObj* AToken) const;
  void ParseSelectListToken(TvqSQLTokenObj* AToken);
  // Puts a place holder just before the current keyword and returns it current in CurrentSQL.
  void InsertPlaceHolder();
  void StepForwardToKeyword(TvqSQLTokenObj* AKeyword);

  std::unique_ptr<TvqSQLGroupByList> FGroupByClause;
  std::unique_ptr<TvqHavingClause> FHavingClause;
  std::unique_ptr<TvqJoinClauseList> FJoinClauses;
  std::unique_ptr<TvqSelectSQLStatement> FNextUnionPart;
  bool FUnionPart = false;  // the part after a UNION of its owner
  std::unique_ptr<TvqSQLOrderByList> FOrderByClause;
  TSelectStatementType FSelectType = sstSelectAll;
  std::unique_ptr<TvqSQLSelectFieldList> FStatementFields;
  TSelectStatementState FStatementState = sssNone;
  std::unique_ptr<TvqSQLTableList> FStatementTables;
  std::unique_ptr<TvqSQLWhereExpression> FWhereClause;
  // The state being entered, for StatementStateChanging.
  TSelectStatementState FNewState = sssNone;
  // The state being left, for StatementStateChanged.
  TSelectStatementState FOldState = sssNone;
};
