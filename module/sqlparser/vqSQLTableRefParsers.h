#pragma once
// The items of a FROM list and the single table of a JOIN, DELETE, INSERT or UPDATE. A table
// (TvqSQLTable) is a data reference (a table name with its prefixes, a stored procedure call with
// its parameters, or a parenthesised sub-select) followed by an optional alias. Every class here is
// a statement part whose window holds its tokens; none of them owns a token.
#include <memory>
#include <string>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLParserHelperClasses.h"
#include "sqlparser/vqSQLStatementPart.h"
#include "sqlparser/vqSQLTokenList.h"

class TvqSQLExpressionList;

// The common base of the three kinds of data reference.
class TvqSQLDataReference : public TvqSQLStatementPart {
 public:
  using TvqSQLStatementPart::TvqSQLStatementPart;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  std::string ClassName() const override { return "TvqSQLDataReference"; }
};

// «dbo.t», «t», a quoted name.
class TvqSQLTableReference : public TvqSQLDataReference {
 public:
  explicit TvqSQLTableReference(TvqCustomSQLStatement* AOwnerStatement);
  TvqSQLTableReference(TvqCustomSQLStatement* AOwnerStatement, TvqSQLTokenList* AMirroredList);
  ~TvqSQLTableReference() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void ReleaseParseState() override;
  void DoParseComplete() override;
  void DoParseStarted() override;
  bool IsTokenValidInParse(TvqSQLTokenObj* AToken) const override;
  bool IsTokenValidAtStart(TvqSQLTokenObj* AToken) const override;

  std::string TableName() const;
  // Replaces the name token by the one token of Value.
  void SetTableName(const std::string& Value);
  TvqSQLTokenObj* TableNameToken() const;
  // The prefixes with their periods ("dbo." for «dbo.t»).
  std::string TablePrefix() const;
  // Replaces the prefix tokens by those of Value (a period is appended when missing).
  void SetTablePrefix(const std::string& Value);
  TvqSQLTokenList* TablePrefixies() const { return FTablePrefixies.get(); }
  std::string ClassName() const override { return "TvqSQLTableReference"; }

 protected:
  bool GetCanParseEnd() const override { return !FLastWasPeriod; }

 private:
  void Release();

  bool FLastWasPeriod = false;
  // The last name the reference took: where its completion steps back to.
  TvqSQLTokenObj* FLastName = nullptr;
  std::unique_ptr<TvqSQLTokenListBookmark> FTableName;
  std::unique_ptr<TvqSQLTokenList> FTablePrefixies;
};

// «name(1, 'x')».
class TvqSQLStoredProcReference : public TvqSQLDataReference {
 public:
  explicit TvqSQLStoredProcReference(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLStoredProcReference() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void ReleaseParseState() override;
  void InitParse() override;

  std::string StoredProcedureName() const;
  void SetStoredProcedureName(const std::string& Value);
  TvqSQLExpressionList* StoredProcedureParameters() const {
    return FStoredProcedureParameters.get();
  }
  std::string ClassName() const override { return "TvqSQLStoredProcReference"; }

 protected:
  bool GetCanParseEnd() const override { return false; }

 private:
  void Release();

  bool FParameterParseStarted = false;
  std::unique_ptr<TvqSQLTokenListBookmark> FStoredProcedureNameToken;
  std::unique_ptr<TvqSQLExpressionList> FStoredProcedureParameters;
};

// «(SELECT ...)».
class TvqSQLSelectReference : public TvqSQLDataReference {
 public:
  explicit TvqSQLSelectReference(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLSelectReference() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void ReleaseParseState() override;
  void InitParse() override;

  TvqCustomSQLStatement* SelectStm() const { return FSelectStm.get(); }
  std::string ClassName() const override { return "TvqSQLSelectReference"; }

 protected:
  bool GetCanParseEnd() const override { return false; }
  void DoParseComplete() override;

 private:
  void Release();

  bool FFirstToken = true;
  bool FSubStatementEnded = false;
  std::unique_ptr<TvqCustomSQLStatement> FSelectStm;
};

// A data reference and its optional alias. Blanks and comments before the first real token and
// every token of a dialect section ({IF ...} up to {FI}) reach neither the table nor its reference.
class TvqSQLTable : public TvqSQLStatementPart {
 public:
  explicit TvqSQLTable(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLTable() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void ReleaseParseState() override;
  void DoParseComplete() override;
  void DoParseStarted() override;

  TvqSQLDataReference* DataReference() const { return FDataReference.get(); }
  // The reference as a table reference, or none for a stored procedure or sub-select.
  TvqSQLTableReference* TableReference() const;
  bool IsAliasAllowed() const { return FIsAliasAllowed; }
  void SetIsAliasAllowed(bool Value) { FIsAliasAllowed = Value; }
  std::string TableAlias() const;
  void SetTableAlias(const std::string& Value);
  TvqSQLTokenObj* TableAliasToken() const;
  std::string TableName() const;
  void SetTableName(const std::string& Value);
  std::string TablePrefix() const;
  void SetTablePrefix(const std::string& Value);
  std::string ClassName() const override { return "TvqSQLTable"; }

 protected:
  bool GetCanParseEnd() const override;

 private:
  void SwitchDataReference();
  void Release();

  std::unique_ptr<TvqSQLDataReference> FDataReference;
  bool FIsAliasAllowed = true;
  bool FLastWasDelmitier = false;
  std::unique_ptr<TvqSQLTokenListBookmark> FTableAlias;
  bool FIgnoreToken = false;
};

// The FROM list. TableName and TableAlias read the current item (a table) by walking its tokens;
// they rely only on the current item of a list of token lists being a table, so they serve any
// statement's AllTables too (through the static forms).
class TvqSQLTableList : public TvqSQLStatementPartList {
 public:
  explicit TvqSQLTableList(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLTableList() override;

  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  std::string TableName() const { return TableNameOf(this); }
  std::string TableAlias() const { return TableAliasOf(this); }
  // The readers for the current item of any list of token lists.
  static std::string TableNameOf(const TvqListOfSQLTokenLists* AList);
  static std::string TableAliasOf(const TvqListOfSQLTokenLists* AList);
  // The readers for one table's tokens.
  static std::string TableNameOfTable(TvqSQLTokenList* ATable);
  static std::string TableAliasOfTable(TvqSQLTokenList* ATable);
  std::string ClassName() const override { return "TvqSQLTableList"; }
  // A dialect section between two tables (after an alias) makes no table of its own.
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  bool IsTokenIgnorable(const TvqSQLTokenObj* AToken) const override;

 private:
  bool FInDialectSection = false;  // between {IF ...} and {FI}, outside any table
};

namespace vqtableref {

// Value tokenised (normalised), blanks and the end token trimmed: the tokens that remain.
std::vector<std::unique_ptr<TvqSQLTokenObj>> TrimmedTokens(const std::string& Value);
// Whether APart would take AToken now (IsTokenValidAtStart before its start, else
// IsTokenValidInParse).
bool IsTokenValid(const TvqSQLStatementPart* APart, TvqSQLTokenObj* AToken);
// A symbol, quoted name or string: what may name an alias.
bool IsAliasToken(const TvqSQLTokenObj* AToken);
bool IsBlankOrComment(const TvqSQLTokenObj* AToken);
// The tokens of AList from its first to its last (its cursor is left where it was).
std::vector<TvqSQLTokenObj*> TokensOf(TvqSQLTokenList* AList);

}  // namespace vqtableref
