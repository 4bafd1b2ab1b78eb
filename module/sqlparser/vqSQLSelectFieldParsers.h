#pragma once
// The items of a select list: a select field (TvqSQLSelectField) is a value (a plain column
// reference or any expression) followed by an optional alias. Select fields enter their
// statement's AllFields. None of these classes owns a token: values, bookmarks and token lists
// are windows on the statement's tokens.
#include <memory>
#include <string>

#include "sqlparser/vqSQLExpressionParsers.h"
#include "sqlparser/vqSQLFieldRefParsers.h"
#include "sqlparser/vqSQLParserHelperClasses.h"

// A select-list value that is not a plain column reference.
class TvqSQLSelectExpression : public TvqSQLExpression {
 public:
  using TvqSQLExpression::TvqSQLExpression;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  std::string ClassName() const override { return "TvqSQLSelectExpression"; }
};

class TvqSQLSelectField : public TvqSQLStatementPart {
 public:
  explicit TvqSQLSelectField(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLSelectField() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void ReleaseParseState() override;
  void DoParseComplete() override;
  void DoParseStarted() override;

  std::string FieldAlias() const;
  void SetFieldAlias(const std::string& Value);
  TvqSQLTokenObj* FieldAliasToken() const;
  // The name of the plain column reference; empty for an expression.
  std::string FieldName() const override;
  void SetFieldName(const std::string& Value);
  std::string FieldPrefix() const;
  void SetFieldPrefix(const std::string& Value);
  // The value when it is a plain column reference, else none.
  TvqSQLFieldReference* FieldRef() const {
    return FValueIsRef ? static_cast<TvqSQLFieldReference*>(FValueExpression.get()) : nullptr;
  }
  TvqSQLExpressionBase* ValueExpression() const { return FValueExpression.get(); }
  std::string ClassName() const override { return "TvqSQLSelectField"; }

 protected:
  bool GetCanParseEnd() const override;

 private:
  void SwitchToExpression();
  void Release();
  // The bookmark on the alias, owed while its node is kept by the root statement.
  void MakeOwedParts(PdllNode AChanging, int AOperation) const override;

  // The flags first: they take the room the part leaves after its own (a select list is a
  // field or two for every few tokens).
  bool FLastWasDelmitier : 1 = false;
  bool FStartsAsExpression : 1 = false;  // the first token starts no column reference
  bool FValueIsRef : 1 = false;          // FValueExpression is a field reference
  // The bookmark on the alias is made only when a change of the statement's tokens could move
  // it; until then it is where it was made, on the alias's node.
  mutable bool FAliasOwed : 1 = false;
  // The bookmark on the alias, kept by the root statement (Made()).
  TvqSQLTokenListBookmark* AliasMark() const {
    const MadeParts* made = Made();
    return made ? made->Bookmark.get() : nullptr;
  }

  std::unique_ptr<TvqSQLExpressionBase> FValueExpression;
};

class TvqSQLSelectFieldList : public TvqSQLStatementPartList {
 public:
  explicit TvqSQLSelectFieldList(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLSelectFieldList() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  // A comma is ignorable too: it never starts a field.
  bool IsTokenIgnorable(const TvqSQLTokenObj* AToken) const override;
  TvqSQLSelectField* CurrentItem() const { return GetCurrentSelectField(); }
  std::string ClassName() const override { return "TvqSQLSelectFieldList"; }

 protected:
  virtual TvqSQLSelectField* GetCurrentSelectField() const;
};
