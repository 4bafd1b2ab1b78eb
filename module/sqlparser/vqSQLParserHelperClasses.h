#pragma once
// A statement part list: the comma-separated list of statement parts (the select list, the FROM
// list, a column list). It owns its parts and keeps one token list (TokenList) over every token
// of the list, commas, blanks and the enclosing parentheses included.
#include <memory>
#include <string>

#include "sqlparser/vqSQLStatementPart.h"
#include "sqlparser/vqSQLTokenList.h"

class TvqSQLStatementPartList : public TvqListOfSQLTokenLists {
 public:
  ~TvqSQLStatementPartList() override;

  void Clear() override;
  std::string AsString() const override;
  // Tokenises Value (normalised; a trailing blank added, or a place holder for an empty text),
  // drops the old parts and tokens and feeds the new tokens, so the list re-parses them.
  virtual void SetAsString(const std::string& Value);
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;

  virtual std::unique_ptr<TvqSQLStatementPart> CreatePart(TvqSQLTokenObj* AToken);
  virtual void ClearParts();
  virtual void ResetParseFlags();
  virtual void DoParseComplete();
  virtual bool IsItemSeparator(const TvqSQLTokenObj* AToken) const;
  virtual bool IsTokenIgnorable(const TvqSQLTokenObj* AToken) const;
  virtual void CompleteParseAtPreviousToken();
  void RestartParse();

  bool CanParseEnd() const { return GetCanParseEnd(); }
  bool StackedPartCanEnd() const override { return GetCanParseEnd(); }
  bool ParenEnclosedList() const { return FParenEnclosedList; }
  void SetParenEnclosedList(bool Value) { FParenEnclosedList = Value; }
  bool ParseComplete() const { return FParseComplete; }
  void SetParseComplete(bool Value) {
    if (Value) DoParseComplete();
  }
  bool ParseStarted() const { return FParseStarted; }
  TvqSQLTokenList* TokenList() const { return FTokenList.get(); }
  TvqSQLStatementPart* CurrentPart() const { return FCurrentPart; }
  TvqCustomSQLStatement* OwnerStatement() const { return FOwnerStatement; }
  TvqSQLStatementPartClass StatementPartType() const { return FStatementPartType; }
  std::string ClassName() const override { return "TvqSQLStatementPartList"; }

 protected:
  // The base class is abstract: concrete lists derive from it. TokenList starts at the
  // statement's current token.
  TvqSQLStatementPartList(TvqCustomSQLStatement* AOwnerStatement,
                          TvqSQLStatementPartClass AStatementPartType);
  virtual bool GetCanParseEnd() const;
  // Starts the parse at AToken; tells whether the token is the list's own ("(" of an enclosed
  // list, or an ignorable token before it).
  bool StartParse(TvqSQLTokenObj* AToken);

  // The flags first: they take the room the list leaves after its own.
  bool FParenEnclosedList = false;
  bool FParseComplete = false;
  bool FParseStarted = false;
  // A function's parameters may be "*" (TvqSQLFunctionParamsList), kept here too.
  bool FAllowAsterisk = false;
  TvqCustomSQLStatement* FOwnerStatement;
  TvqSQLStatementPartClass FStatementPartType;
  std::unique_ptr<TvqSQLTokenList> FTokenList;
  TvqSQLStatementPart* FCurrentPart = nullptr;
};
