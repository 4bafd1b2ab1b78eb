#pragma once
// Expression parsers: WHERE, ON and HAVING clauses, select-list values, function parameters,
// INSERT values and UPDATE assignments. An expression is a flat sequence of sub-parts (field
// reference, constant, function call, operator, parenthesised sub-expression, sub-select,
// unrecognised token), each a statement part whose window holds its tokens. A small scanner looks
// at one to three tokens to decide which sub-part comes next. No operator tree is built.
#include <memory>
#include <string>
#include <vector>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLParserHelperClasses.h"

enum TvqSQLExpressionPartType : int {
  eptUnknown,
  eptMultipart,
  eptFieldRef,
  eptConstant,
  eptFunction,
  eptOperator,
  eptSubSelect,
  eptUnrecognized,
};

enum TvqSQLExpressionBuilderState : int {
  ebsNoTokensParsed,
  ebsSymbolParsed,
  ebsLParenScanned,
  ebsAfterSymbolSequence,
  ebsScanDone,
};

enum TvqSQLExpressionBuilderDecision : int {
  ebdInsufficientInfo,
  ebdSuggestion,
  ebdFinaldecision,
};

class TvqSQLExpressionPart;
class TvqSQLExpression;
class TvqSQLFunctionParamsList;

class TvqSQLExpressionBase : public TvqSQLStatementPart {
 public:
  using TvqSQLStatementPart::TvqSQLStatementPart;
  TvqSQLExpressionPartType ExpressionType() const { return GetExpressionType(); }
  std::string ClassName() const override { return "TvqSQLExpressionBase"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

 protected:
  virtual TvqSQLExpressionPartType GetExpressionType() const = 0;
};

class TvqSQLExpressionPart : public TvqSQLExpressionBase {
 public:
  using TvqSQLExpressionBase::TvqSQLExpressionBase;
  TvqSQLExpressionPart* NextExpressionPart() const { return FNextExpressionPart; }
  TvqSQLExpressionPart* PreviousExpressionPart() const { return FPreviousExpressionPart; }
  void SetNextExpressionPart(TvqSQLExpressionPart* Value) { FNextExpressionPart = Value; }
  void SetPreviousExpressionPart(TvqSQLExpressionPart* Value) { FPreviousExpressionPart = Value; }
  std::string ClassName() const override { return "TvqSQLExpressionPart"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

 private:
  TvqSQLExpressionPart* FNextExpressionPart = nullptr;
  TvqSQLExpressionPart* FPreviousExpressionPart = nullptr;
};

// The scanner: decides from one to three tokens which sub-part comes next.
class TvqSQLExpressionPartBuilder : public TvqSQLExpressionBase {
 public:
  explicit TvqSQLExpressionPartBuilder(TvqCustomSQLStatement* AOwnerStatement);
  std::string ClassName() const override { return "TvqSQLExpressionPartBuilder"; }
  TvqSQLExpressionBuilderDecision Decision() const { return FDecision; }
  TvqSQLExpressionBuilderState ScanState() const { return FScanState; }
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  // Completes the scan and makes the sub-part of the type decided, starting at the scanner's
  // first token.
  virtual std::unique_ptr<TvqSQLExpressionPart> CreateExpressionPart();
  // The type of the sub-part that AToken makes by itself when it comes first (an operator, a
  // constant, an unrecognised token); eptUnknown when the next tokens decide, or for a token
  // no sub-part starts with.
  static TvqSQLExpressionPartType SingleTokenPartType(const TvqCustomSQLStatement* AOwnerStatement,
                                                      const TvqSQLTokenObj* AToken);
  // A new sub-part of type AType, on the statement's current token.
  static std::unique_ptr<TvqSQLExpressionPart> NewExpressionPart(
      TvqSQLExpressionPartType AType, TvqCustomSQLStatement* AOwnerStatement);
  // Makes a completed scanner new again: a window on the statement's current token, nothing
  // scanned (an expression scans every sub-part with the same scanner).
  void Renew();

 protected:
  bool GetCanParseEnd() const override { return FScanState != ebsLParenScanned; }
  TvqSQLExpressionPartType GetExpressionType() const override { return FExpressionType; }

 private:
  void InitOwn();
  void Decide(TvqSQLExpressionBuilderState AState, TvqSQLExpressionPartType AType,
              TvqSQLExpressionBuilderDecision ADecision);

  TvqSQLExpressionBuilderDecision FDecision = ebdInsufficientInfo;
  TvqSQLExpressionPartType FExpressionType = eptUnknown;
  TvqSQLExpressionBuilderState FScanState = ebsNoTokensParsed;
};

class TvqSQLMultipartExpression : public TvqSQLExpressionPart {
 public:
  explicit TvqSQLMultipartExpression(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLMultipartExpression() override;
  std::string ClassName() const override { return "TvqSQLMultipartExpression"; }
  // The chain is held at its end: the first sub-part is found from the last one.
  TvqSQLExpressionPart* FirstSubPart() const;
  TvqSQLExpressionPart* LastSubPart() const { return FLastSubPart; }
  // The sub-parts in order.
  std::vector<TvqSQLExpressionPart*> SubParts() const;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  void DoParseComplete() override;
  void ReleaseParseState() override;

 protected:
  bool GetCanParseEnd() const override;
  TvqSQLExpressionPartType GetExpressionType() const override { return eptMultipart; }
  void SetInPartParse(bool Value) { SetOwnFlag(kInPartParse, Value); }
  bool InPartParse() const { return OwnFlag(kInPartParse); }

 private:
  void ReleaseOwn();
  void CreatePartFromScanner(TvqSQLTokenObj* AUpTo);
  // Puts the part at the end of the chain as the sub-part in parse.
  void AppendSubPart(std::unique_ptr<TvqSQLExpressionPart> AOwned);
  // Gives AToken to the sub-part in parse; false when the part refuses it (it ends before it).
  bool FeedPartInParse(TvqSQLTokenObj* AToken);

  // The sub-part in parse: only ever the last one.
  TvqSQLExpressionPart* PartInParse() const {
    return OwnFlag(kLastInParse) ? FLastSubPart : nullptr;
  }
  // The scanner at work (kScannerActive), or the one kept for the next sub-part: never both.
  // An expression has one only while it is parsed: the root statement keeps it (Made()).
  TvqSQLExpressionPartBuilder* Scanner() const {
    const MadeParts* made = Made();
    return made ? static_cast<TvqSQLExpressionPartBuilder*>(made->List.get()) : nullptr;
  }
  void SetScanner(std::unique_ptr<TvqSQLExpressionPartBuilder> AScanner) {
    MakeMade().List = std::move(AScanner);
  }
  std::unique_ptr<TvqSQLExpressionPartBuilder> TakeScanner() {
    std::unique_ptr<TvqSQLExpressionPartBuilder> scanner(Scanner());
    if (MadeParts* made = Made()) (void)made->List.release();
    DropMade();
    return scanner;
  }
  // The scanner at work, or none.
  TvqSQLExpressionPartBuilder* ActiveScanner() const {
    return OwnFlag(kScannerActive) ? Scanner() : nullptr;
  }
  // No scanner any more, at work or kept.
  void DropScanner() {
    DropMade();
    SetOwnFlag(kScannerActive, false);
  }

  // The chain of sub-parts, which the expression owns (freed the last first).
  TvqSQLExpressionPart* FLastSubPart = nullptr;
  // The flags, in the part's own byte.
  static constexpr uint8_t kInPartParse = 1;
  static constexpr uint8_t kScannerActive = 2;
  static constexpr uint8_t kLastInParse = 4;  // the last sub-part takes the tokens that come
};

class TvqSQLExpression : public TvqSQLMultipartExpression {
 public:
  explicit TvqSQLExpression(TvqCustomSQLStatement* AOwnerStatement);
  std::string ClassName() const override { return "TvqSQLExpression"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
};

// The family of clauses that begin with a keyword: WHERE, ON, HAVING.
class TvqSQLKeywordExpression : public TvqSQLMultipartExpression {
 public:
  TvqSQLKeywordExpression(TvqCustomSQLStatement* AOwnerStatement, const char* AKeyword,
                          const char* AMissingKeywordMessage, const char* APrefix);
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  // Without the keyword and the blanks after it.
  std::string AsString() const override;
  // The keyword is put in front unless Value is blank or starts with it.
  void SetAsString(const std::string& Value) override;

 private:
  const char* FKeyword;
  const char* FMissingKeywordMessage;
  const char* FPrefix;
};

class TvqSQLWhereExpression : public TvqSQLKeywordExpression {
 public:
  explicit TvqSQLWhereExpression(TvqCustomSQLStatement* AOwnerStatement);
  std::string ClassName() const override { return "TvqSQLWhereExpression"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};

class TvqJoinOnPredicate : public TvqSQLKeywordExpression {
 public:
  explicit TvqJoinOnPredicate(TvqCustomSQLStatement* AOwnerStatement);
  std::string ClassName() const override { return "TvqJoinOnPredicate"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};

class TvqHavingClause : public TvqSQLKeywordExpression {
 public:
  explicit TvqHavingClause(TvqCustomSQLStatement* AOwnerStatement);
  std::string ClassName() const override { return "TvqHavingClause"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};

// A sub-part of exactly one token.
class TvqSQLSingleTokenPart : public TvqSQLExpressionPart {
 public:
  using TvqSQLExpressionPart::TvqSQLExpressionPart;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;

 protected:
  // Raises when the token may not make this part.
  virtual void CheckToken(const TvqSQLTokenObj* /*AToken*/) const {}
};

class TvqSQLExpressionConstant : public TvqSQLSingleTokenPart {
 public:
  using TvqSQLSingleTokenPart::TvqSQLSingleTokenPart;
  std::string ClassName() const override { return "TvqSQLExpressionConstant"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

 protected:
  void CheckToken(const TvqSQLTokenObj* AToken) const override;
  TvqSQLExpressionPartType GetExpressionType() const override { return eptConstant; }
};

class TvqSQLExpressionOperator : public TvqSQLSingleTokenPart {
 public:
  using TvqSQLSingleTokenPart::TvqSQLSingleTokenPart;
  std::string ClassName() const override { return "TvqSQLExpressionOperator"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

 protected:
  void CheckToken(const TvqSQLTokenObj* AToken) const override;
  TvqSQLExpressionPartType GetExpressionType() const override { return eptOperator; }
};

class TvqSQLUnrecognizedExpression : public TvqSQLSingleTokenPart {
 public:
  using TvqSQLSingleTokenPart::TvqSQLSingleTokenPart;
  std::string ClassName() const override { return "TvqSQLUnrecognizedExpression"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;

 protected:
  TvqSQLExpressionPartType GetExpressionType() const override { return eptUnrecognized; }
};

class TvqSQLSubExpression : public TvqSQLExpressionPart {
 public:
  explicit TvqSQLSubExpression(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLSubExpression() override;
  std::string ClassName() const override { return "TvqSQLSubExpression"; }
  TvqSQLExpression* ExpressionBody() const { return FExpressionBody.get(); }
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void DoParseComplete() override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  void ReleaseParseState() override;

 protected:
  bool GetCanParseEnd() const override { return false; }
  TvqSQLExpressionPartType GetExpressionType() const override { return eptMultipart; }

 private:
  void InitOwn();

  std::unique_ptr<TvqSQLExpression> FExpressionBody;
};

class TvqSQLExpressionFunction : public TvqSQLExpressionPart {
 public:
  explicit TvqSQLExpressionFunction(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLExpressionFunction() override;
  std::string ClassName() const override { return "TvqSQLExpressionFunction"; }
  TvqSQLFunctionParamsList* FunctionParameters() const { return FFunctionParameters.get(); }
  std::string FunctionName() const;
  void SetFunctionName(const std::string& Value);
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void DoParseComplete() override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  void ReleaseParseState() override;

 protected:
  bool GetCanParseEnd() const override { return false; }
  TvqSQLExpressionPartType GetExpressionType() const override { return eptFunction; }

 private:
  void InitOwn();
  void ReleaseOwn();
  // The bookmark on the name, owed while its node is kept by the root statement.
  void MakeOwedParts(PdllNode AChanging, int AOperation) const override;
  // The name's node: the bookmark's, or the one the owed bookmark will be made on.
  PdllNode NameNode() const;

  // The bookmark on the name, kept by the root statement (Made()).
  TvqSQLTokenListBookmark* NameMark() const {
    const MadeParts* made = Made();
    return made ? made->Bookmark.get() : nullptr;
  }

  std::unique_ptr<TvqSQLFunctionParamsList> FFunctionParameters;
  // The flags, in the part's own byte. The bookmark on the name is made only when a change of the
  // statement's tokens could move it (kNameOwed): a function call is a few tokens of a long
  // select list. Until then it is where it was made, on the name's node.
  static constexpr uint8_t kParameterParseStarted = 1;
  static constexpr uint8_t kNameOwed = 2;
};

class TvqSQLExpressionSubselect : public TvqSQLExpressionPart {
 public:
  explicit TvqSQLExpressionSubselect(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLExpressionSubselect() override;
  std::string ClassName() const override { return "TvqSQLExpressionSubselect"; }
  TvqCustomSQLStatement* SelectStm() const { return FSelectStm.get(); }
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void InitParse() override;
  void ReleaseParseState() override;

 protected:
  bool GetCanParseEnd() const override { return false; }
  TvqSQLExpressionPartType GetExpressionType() const override { return eptSubSelect; }

 private:
  void FinishSelect(TvqSQLTokenObj* AClosingParen);

  bool FFirstToken = true;
  std::unique_ptr<TvqCustomSQLStatement> FSelectStm;
};

class TvqSQLExpressionList : public TvqSQLStatementPartList {
 public:
  explicit TvqSQLExpressionList(TvqCustomSQLStatement* AOwnerStatement);
  ~TvqSQLExpressionList() override;
  std::string ClassName() const override { return "TvqSQLExpressionList"; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
};

class TvqSQLFunctionParamsList : public TvqSQLExpressionList {
 public:
  using TvqSQLExpressionList::TvqSQLExpressionList;
  std::string ClassName() const override { return "TvqSQLFunctionParamsList"; }
  bool AllowAsterixParam() const { return FAllowAsterisk; }
  void SetAllowAsterixParam(bool Value) { FAllowAsterisk = Value; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  std::unique_ptr<TvqSQLStatementPart> CreatePart(TvqSQLTokenObj* AToken) override;

 private:
};
