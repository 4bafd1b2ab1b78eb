#pragma once
// The statement parser: token objects and lists, statement parts, and the statement base
// TvqCustomSQLStatement that records every token twice (as parsed and as current) and keeps the
// stack of the parts being parsed.
//
// The parser component picks the statement class by the text's first keyword from a registry
// shared by every parser (vqSQLStatementClasses.h) and feeds each token to the statement.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/stringlist.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "sqlparser/vqSQLStatementClasses.h"
#include "sqlparser/vqSQLStatementPart.h"
#include "sqlparser/vqSQLTokenList.h"

class TvqAdvancedSQLParser;
class TvqNoSQLStatement;

// How deep sub-selects, parentheses and function calls may nest in one statement. A token that
// would be handed deeper is refused with EvqSQLParserException, and the statement stops parsing
// (its StatusCode becomes vqStatusNestedTooDeep; later tokens are only recorded).
inline constexpr int vqMaxNestingDepth = 128;
inline constexpr int32_t vqStatusNestedTooDeep = 259;
// How many SELECTs one statement may join by UNION on the way to a token. Each part after UNION
// is a sub-statement of the one before it; a chain is no nesting and is counted apart, with its
// own bound and message (the status is vqStatusNestedTooDeep too).
inline constexpr int vqMaxUnionParts = 512;

enum TSQLStatementType : int {
  sstSelect,
  sstInsert,
  sstUpdate,
  sstDelete,
  sstCreate,
  sstAlter,
  sstDrop,
  sstUnknown,
  sstNoStatementFound,
};

class TvqCustomSQLStatement {
 public:
  // A statement of a parser: CurrentSQL and OriginalSQL own their tokens.
  explicit TvqCustomSQLStatement(TvqAdvancedSQLParser* AOwner);
  // A sub-statement: CurrentSQL and OriginalSQL are mirrors of the enclosing statement's
  // CurrentSQL, starting at its current token, and own nothing.
  explicit TvqCustomSQLStatement(TvqCustomSQLStatement* AOwnerStatement);
  // Takes over what AStatement has recorded (its tokens and lists); AStatement forgets them.
  TvqCustomSQLStatement(TvqAdvancedSQLParser* AOwner, TvqNoSQLStatement* AStatement);
  virtual ~TvqCustomSQLStatement();
  TvqCustomSQLStatement(const TvqCustomSQLStatement&) = delete;
  TvqCustomSQLStatement& operator=(const TvqCustomSQLStatement&) = delete;

  virtual void StatementStateChanged() {}
  virtual void StatementStateChanging() {}
  // The owner parser's DoStatementComplete (OnStatementComplete).
  virtual void DoStatementComplete();
  virtual std::string AsString() const;
  virtual TSQLStatementType StatementType() const = 0;
  // ";" (as stOther), stSubStatementEnd and stEnd end a statement.
  virtual bool IsStatementEnd(const TvqSQLTokenObj* AToken) const;
  virtual void TokenAddedInError(void* /*Sender*/, TvqSQLTokenObj* /*AToken*/) {}
  virtual void TokenAdded(void* /*Sender*/, TvqSQLTokenObj* /*AToken*/) {}
  // APart must be the top of the stack.
  virtual void PopStatementPart(TvqSharedDoubleList* APart);
  // APart may not already be the top.
  virtual void PushStatementPart(TvqSharedDoubleList* APart);
  virtual void AcceptParserVisitor(TvqParserVisitorBase* Visitor);
  // Every part on the stack, from the top down, can end.
  virtual bool CanParseEnd() const;
  virtual void Clear();
  // CurrentSQL must hold AToken (its cursor moves there); then TokenAdded, or TokenAddedInError
  // while StatusCode is not 0.
  virtual void DoTokenAdded(void* Sender, TvqSQLTokenObj* AToken);
  virtual std::string ClassName() const { return "TvqCustomSQLStatement"; }
  // The statement is the part after a UNION of its owner statement (a link of a chain).
  virtual bool IsUnionPart() const { return false; }

  // The parser's current token goes into CurrentSQL and OriginalSQL (one object that both own,
  // OriginalSQL keeping it as parsed); it becomes the current token and goes to DoTokenAdded.
  void DoTokenParsed();
  // Ends a sub-statement: a stSubStatementEnd token is inserted after CurrentSQL's cursor and fed.
  void FinishSubStatement();
  // Forgets the lists and the current token without freeing them (another statement took them).
  void ReleaseOwnedItems();
  // An operator of the owner parser (false without one).
  bool IsTokenOperator(const TvqSQLTokenObj* AToken) const;
  // The outermost statement of a chain of sub-statements.
  TvqCustomSQLStatement* RootStatement();
  // The outermost statement is being freed: its parts and sub-statements leave its tokens and
  // its lists of fields, field references and tables to it, which clears them at once.
  bool RootTearingDown() const;
  // A sub-statement given up before its end is freed without taking its tokens out of the
  // enclosing statement, whose text they stay part of.
  void LeaveTokensWhenFreed() { FLeaveTokens = true; }

  // Counts one level of nesting while a token is handed down; past vqMaxNestingDepth the token is
  // refused. One guard per nesting part on the way down (expressions, sub-statements); for the
  // part after a UNION the guard counts a link of the chain instead, against vqMaxUnionParts.
  class NestingGuard {
   public:
    explicit NestingGuard(TvqCustomSQLStatement* AStatement);
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    TvqCustomSQLStatement* FRoot;
    bool FUnionLink;
  };

  // Takes APart off the stack wherever it is (a part that goes away while being parsed).
  void ReleaseStatementPart(const TvqSharedDoubleList* APart) noexcept;
  TvqSharedDoubleList* TopStatementPart() const {
    return FStatementPartStack.empty() ? nullptr : FStatementPartStack.back();
  }
  const std::vector<TvqSharedDoubleList*>& StatementPartStack() const {
    return FStatementPartStack;
  }

  // Of the root statement: what its parts (and those of its sub-statements) owe, lists and
  // bookmarks they make only when first needed (a field reference's prefix list, the bookmark on
  // a name or an alias; TvqSQLStatementPart::MakeOwedParts). A part may owe when its tokens are
  // ADataOwner, this statement's CurrentSQL, which has everything owed made before a change of its
  // tokens could reach it: a deletion, a clearing, an insertion before a node that is not past
  // OwedBound. ANode: the node the part keeps for what it owes.
  bool CanOweParts(const TvqDoubleList* ADataOwner) const {
    return FTellsTokenChanges && ADataOwner == FCurrentSQL.get();
  }
  uint32_t OweParts(TvqSQLStatementPart* APart, PdllNode ANode);
  PdllNode OwedNode(uint32_t AIndex) const { return FOwedParts[AIndex].Node; }
  void SetOwedNode(uint32_t AIndex, PdllNode ANode) { FOwedParts[AIndex].Node = ANode; }
  // The part at AIndex owes nothing now.
  void PayParts(uint32_t AIndex);
  bool OwesParts() const { return !FOwedParts.empty(); }
  // A node at or after every node an owed list ends at or starts after (only an insertion just
  // before one of those reaches an owed list: bookmarks inside their lists hear of none); none
  // while nothing is owed.
  PdllNode OwedBound() const { return FOwedBound; }
  void SetOwedBound(PdllNode ANode) { FOwedBound = ANode; }
  // Of the root statement: the bookmarks and lists its parts (and those of its sub-statements)
  // made once they were needed (TvqSQLStatementPart::MadeParts).
  uint32_t AddMadeParts(TvqSQLStatementPart* APart);
  TvqSQLStatementPart::MadeParts& MadePartsAt(uint32_t AIndex) { return FMadeParts[AIndex]; }
  void DropMadeParts(uint32_t AIndex);
  // Has everything owed made (AChanging, AOperation: the change about to reach it).
  void MakeOwedParts(PdllNode AChanging, int AOperation) {
    if (!FOwedParts.empty()) MakeEveryOwedPart(AChanging, AOperation);
  }

  void AddField(TvqSQLTokenList* AList);
  void AddFieldReference(TvqSQLTokenList* AList);
  void AddTable(TvqSQLTokenList* AList);
  void RemoveField(TvqSQLTokenList* AList);
  void RemoveFieldReference(TvqSQLTokenList* AList);
  void RemoveTable(TvqSQLTokenList* AList);

  TvqListOfSQLTokenLists* AllFieldReferences() const { return FAllFieldReferences.get(); }
  TvqListOfSQLTokenLists* AllFields() const { return FAllFields.get(); }
  TvqListOfSQLTokenLists* AllTables() const { return FAllTables.get(); }
  TvqSQLTokenHolderList* CurrentSQL() const { return FCurrentSQL.get(); }
  // The tokens as parsed; those parsed since it was last asked for are linked into it first.
  TvqSQLTokenHolderList* OriginalSQL() const {
    if (FOriginalSQL) FOriginalSQL->LinkParsedTokens();
    return FOriginalSQL.get();
  }
  TvqSQLTokenObj* CurrentToken() const { return FCurrentToken; }
  TvqAdvancedSQLParser* OwnerParser() const { return FOwnerParser; }
  TvqCustomSQLStatement* OwnerStm() const { return FOwnerStm; }
  int32_t StatusCode() const { return FStatusCode; }
  void SetStatusCode(int32_t Value) { FStatusCode = Value; }

 protected:
  static std::unique_ptr<TvqListOfSQLTokenLists> NewReferenceList();
  // Called first thing by the destructor of a statement that frees parts (see RootTearingDown).
  void BeginTearDown() {
    if (!FOwnerStm) FTearingDown = true;
  }

  std::unique_ptr<TvqListOfSQLTokenLists> FAllFieldReferences;
  std::unique_ptr<TvqListOfSQLTokenLists> FAllFields;
  std::unique_ptr<TvqListOfSQLTokenLists> FAllTables;
  std::unique_ptr<TvqSQLTokenHolderList> FCurrentSQL;
  TvqSQLTokenObj* FCurrentToken = nullptr;
  int32_t FInternalStatementState = 0;
  std::unique_ptr<TvqSQLTokenHolderList> FOriginalSQL;
  TvqAdvancedSQLParser* FOwnerParser = nullptr;
  TvqCustomSQLStatement* FOwnerStm = nullptr;
  std::vector<TvqSharedDoubleList*> FStatementPartStack;
  int32_t FStatusCode = 0;

 private:
  void DumpPartStack(const TvqSharedDoubleList* ARemovedPart) const;
  void MakeEveryOwedPart(PdllNode AChanging, int AOperation);

  struct OwedPart {
    TvqSQLStatementPart* Part;
    PdllNode Node;
  };
  // A long select list owes something for nearly every field: a deque grows without the spare
  // room a vector keeps.
  std::deque<OwedPart> FOwedParts;
  std::deque<TvqSQLStatementPart::MadeParts> FMadeParts;
  PdllNode FOwedBound = nullptr;

  TvqCustomSQLStatement* FRootStm;  // RootStatement, fixed when the statement is made
  int FNestingDepth = 0;      // of the root statement: nesting levels on the way down now
  int FUnionLinks = 0;        // of the root statement: UNION links on the way down now
  bool FTearingDown = false;  // of the root statement
  bool FLeaveTokens = false;  // LeaveTokensWhenFreed
  bool FTellsTokenChanges = false;  // CurrentSQL has what is owed made before it changes
};

// The tokens before the first keyword; replaced by the keyword's statement when it arrives, so
// leading blanks, comments and parentheses stay in that statement's tokens.
class TvqNoSQLStatement : public TvqCustomSQLStatement {
 public:
  using TvqCustomSQLStatement::TvqCustomSQLStatement;
  TSQLStatementType StatementType() const override { return sstNoStatementFound; }
  void TokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  std::string ClassName() const override { return "TvqNoSQLStatement"; }
};

// The statement of a first keyword that no class is registered for: it takes every token and
// does nothing with it.
class TvqUnkownSQLStatement : public TvqCustomSQLStatement {
 public:
  using TvqCustomSQLStatement::TvqCustomSQLStatement;
  TSQLStatementType StatementType() const override { return sstUnknown; }
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  std::string ClassName() const override { return "TvqUnkownSQLStatement"; }
};

// The tokenizer turned into a statement parser: every token scanned goes to the current
// statement, made for the text's first keyword.
class TvqAdvancedSQLParser : public TvqBasicSQLParser {
 public:
  using TvqAdvancedSQLParserEvent = std::function<void(TvqAdvancedSQLParser& Sender)>;

  explicit TvqAdvancedSQLParser(void* AOwner = nullptr);
  ~TvqAdvancedSQLParser() override;

  // The statement of the text, made for the current token on first use.
  TvqCustomSQLStatement* CurrentStatement();
  TvqAdvancedSQLParserEvent OnStatementComplete;

  // A symbol, "=" or other character whose text is one of the operators (without regard to case).
  bool IsTokenOperator(const TvqSQLTokenObj* AToken) const;
  // Frees the statement, then restarts the scan (the first token makes the new statement).
  void Reset() override;
  virtual void DoStatementComplete();
  // TvqNoSQLStatement unless the current token is a symbol; else the class for its text.
  TvqSQLSTatementClass GetStatementClass() const;

  // The registry of statement classes (one per process). Later registrations win; the default
  // classes stay for the life of the process whatever parsers come and go.
  static int AddStatementClass(const std::string& ATokenSymbol,
                               TvqSQLSTatementClass AStatementClass);
  // The class for the keyword, or TvqUnkownSQLStatement.
  static TvqSQLSTatementClass GetStatementClassForToken(const std::string& ATokenSymbol);
  static void RemoveStatementClass(const std::string& ATokenSymbol,
                                   TvqSQLSTatementClass AStatementClass);

  // Makes AStatement the current statement; the one it replaces is freed once the token being
  // handled has been dealt with (a NoSQL statement replaces itself from inside its own call).
  void ReplaceCurrentStatement(std::unique_ptr<TvqCustomSQLStatement> AStatement);

 protected:
  void DoTokenParsed() override;

 private:
  std::unique_ptr<TvqCustomSQLStatement> FCurrentStatement;
  std::unique_ptr<TvqCustomSQLStatement> FRetiredStatement;
  // The operators for the caseless comparison of a token that is not plain ASCII, built when
  // the first such token is looked at (most texts have none).
  const rtl::TStringList& OperatorSymbolList() const;
  mutable rtl::TStringList FOperatorSymbolList;
  mutable bool FOperatorListBuilt = false;
};
