#pragma once
// A small statement that routes its tokens to the clause parts under test, so expressions, field
// references and the ORDER BY / GROUP BY lists run inside a real parser and statement: SELECT
// <expression list> FROM <ignored> [WHERE ...] [GROUP BY ...] [HAVING ...] [ORDER BY ...].
// Tests register it for SELECT (and remove it again).
#include <memory>
#include <string>
#include <vector>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLExpressionParsers.h"
#include "sqlparser/vqSQLFieldRefParsers.h"

class TClauseTestStatement : public TvqCustomSQLStatement {
 public:
  using TvqCustomSQLStatement::TvqCustomSQLStatement;
  ~TClauseTestStatement() override;

  TSQLStatementType StatementType() const override { return sstSelect; }
  std::string ClassName() const override { return "TClauseTestStatement"; }
  void TokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;

  TvqSQLExpressionList* Fields() const { return FFields.get(); }
  TvqSQLWhereExpression* Where() const { return FWhere.get(); }
  TvqSQLGroupByList* GroupBy() const { return FGroupBy.get(); }
  TvqHavingClause* Having() const { return FHaving.get(); }
  TvqSQLOrderByList* OrderBy() const { return FOrderBy.get(); }
  // The text of every token this statement received, in order ("<end>" for stSubStatementEnd).
  const std::vector<std::string>& Received() const { return FReceived; }
  bool Completed() const { return FCompleted; }

 private:
  void CompleteClause();

  enum State { None, Fields_, From, Where_, Group, Having_, Order, Done };
  State FState = None;
  std::unique_ptr<TvqSQLExpressionList> FFields;
  std::unique_ptr<TvqSQLWhereExpression> FWhere;
  std::unique_ptr<TvqSQLGroupByList> FGroupBy;
  std::unique_ptr<TvqHavingClause> FHaving;
  std::unique_ptr<TvqSQLOrderByList> FOrderBy;
  std::vector<std::string> FReceived;
  bool FCompleted = false;
};

// Registers TClauseTestStatement for SELECT while alive.
class SelectRegistration {
 public:
  SelectRegistration();
  ~SelectRegistration();
};

// Sets the text and scans it to the end.
void ParseAll(TvqAdvancedSQLParser& parser, const std::string& text);
TClauseTestStatement* TestStatement(TvqAdvancedSQLParser& parser);
// The part's tokens as written, trimmed.
std::string PartText(const TvqSQLTokenList* part);
