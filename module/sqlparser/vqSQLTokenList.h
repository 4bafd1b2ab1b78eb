#pragma once
// Token objects and the lists that hold them. A statement keeps every token once, in a holder list
// that owns it (CurrentSQL); each clause piece is a mirror over that list whose window holds the
// piece's tokens, so rewriting a piece rewrites the statement. Lists of token lists gather the
// pieces of one kind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/exceptions.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "sqlparser/vqLnkList.h"

class TvqCustomSQLStatement;
class TvqSQLStatementPart;
class TvqParserVisitorBase;

// The parser's exceptions (message only).
class EvqSQLParserException : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EvqSQLParserException"; }
};

class EvqSQLInvalidParseState : public EvqSQLParserException {
 public:
  using EvqSQLParserException::EvqSQLParserException;
  std::string ClassName() const override { return "EvqSQLInvalidParseState"; }
};

class TvqSQLTokenObj;

// A token the statement part does not accept; the message is the part's InvalidTokenMessage
// with the token's text.
class EvqSQLInvalidTokenEncountered : public EvqSQLParserException {
 public:
  EvqSQLInvalidTokenEncountered(TvqSQLStatementPart* AStatementPart, TvqSQLTokenObj* AToken);
  TvqSQLStatementPart* StatementPart() const { return FStatementPart; }
  TvqSQLTokenObj* Token() const { return FToken; }
  std::string ClassName() const override { return "EvqSQLInvalidTokenEncountered"; }

 private:
  TvqSQLStatementPart* FStatementPart;
  TvqSQLTokenObj* FToken;
};

// A set of token kinds.
class TvqSQLTokenSet {
 public:
  TvqSQLTokenSet(std::initializer_list<TvqSQLToken> kinds) {
    for (TvqSQLToken k : kinds) bits_ |= Bit(k);
  }
  bool Has(TvqSQLToken k) const { return (bits_ & Bit(k)) != 0; }

 private:
  static uint32_t Bit(TvqSQLToken k) { return uint32_t{1} << static_cast<int>(k); }
  uint32_t bits_ = 0;
};

class TvqSQLTokenObj {
 public:
  TvqSQLTokenObj() = default;
  ~TvqSQLTokenObj() { FreeText(); }
  TvqSQLTokenObj(const TvqSQLTokenObj&) = delete;
  TvqSQLTokenObj& operator=(const TvqSQLTokenObj&) = delete;

  // A parse makes and frees a token object for every token: freed ones are kept for reuse.
  static void* operator new(std::size_t Size);
  static void operator delete(void* P, std::size_t Size) noexcept;

  static std::unique_ptr<TvqSQLTokenObj> CreateDelimitier();
  static std::unique_ptr<TvqSQLTokenObj> CreatePlaceHolder();
  static std::unique_ptr<TvqSQLTokenObj> CreateSubStatementEnd();

  // Copies the tokenizer's current token.
  void AssignTokenInfo(const TvqBasicSQLParser& ASQLParser);
  // Of a token that a list keeps as parsed (TvqSQLTokenHolderList::AddParsedToken), that list is
  // given a copy of the token as it was first.
  void SetTokenInfo(std::string_view AString, TvqSQLToken ATokenType, bool AQuoted,
                    char32_t AStartQuote, char32_t AEndQuote);
  // A symbol whose text is S, without regard to case; never a quoted name.
  bool TokenSymbolIs(std::string_view S) const;
  // TokenAsString() == S, without building the text for the common case.
  bool TokenAsStringIs(std::string_view S) const {
    if (!TokenQuoted() && TokenType() != stParameter) return TokenString() == S;
    return TokenAsString() == S;
  }

  char32_t EndQuote() const { return static_cast<char32_t>((FInfo >> kEndShift) & kQuoteMask); }
  char32_t StartQuote() const {
    return static_cast<char32_t>((FInfo >> kStartShift) & kQuoteMask);
  }
  bool TokenQuoted() const { return (FInfo & kQuotedBit) != 0; }
  // The text as the tokenizer read it (quotes and a parameter's colon left out); valid until the
  // token changes or goes.
  std::string_view TokenString() const {
    if (FInfo & kLongTextBit) [[unlikely]]
      return std::string_view(LongData(), LongSize());
    return std::string_view(FText, static_cast<unsigned char>(FText[kShortCapacity]));
  }
  TvqSQLToken TokenType() const { return static_cast<TvqSQLToken>(FInfo & kTypeMask); }
  // The token as written: quotes around a quoted text (an end quote inside it doubled again),
  // the colon in front of a parameter.
  std::string TokenAsString() const;

 private:
  friend class TvqSQLTokenHolderList;

  // Every token of a text is an object of its own: the kind, the quoted flag, both quote
  // characters (a quote is a code point, below 2^21) and whether two lists own the token share
  // one word.
  static constexpr uint64_t kTypeMask = 0x1F;
  static constexpr uint64_t kQuotedBit = 0x20;
  static constexpr int kStartShift = 6;
  static constexpr int kEndShift = 34;
  static constexpr uint64_t kQuoteMask = (uint64_t{1} << 28) - 1;
  // Held by two lists that own their tokens (a statement's tokens as parsed and as they are now):
  // the first of the two that lets the token go leaves it to the other, which frees it.
  static constexpr uint64_t kSharedBit = uint64_t{1} << 62;
  // The text is in a block of its own (longer than kShortCapacity bytes): its address and length
  // take FText's place.
  static constexpr uint64_t kLongTextBit = uint64_t{1} << 63;
  bool Shared() const { return (FInfo & kSharedBit) != 0; }
  void SetShared(bool Value) { FInfo = Value ? FInfo | kSharedBit : FInfo & ~kSharedBit; }
  static uint64_t PackInfo(TvqSQLToken ATokenType, bool AQuoted, char32_t AStartQuote,
                           char32_t AEndQuote) {
    return (static_cast<uint64_t>(ATokenType) & kTypeMask) | (AQuoted ? kQuotedBit : 0) |
           ((static_cast<uint64_t>(AStartQuote) & kQuoteMask) << kStartShift) |
           ((static_cast<uint64_t>(AEndQuote) & kQuoteMask) << kEndShift);
  }

  // Replaces the text (AText may lie in this token's own text).
  void AssignText(std::string_view AText);
  void FreeText() {
    if (FInfo & kLongTextBit) delete[] LongData();
  }
  char* LongData() const {
    char* data;
    std::memcpy(&data, FText, sizeof data);
    return data;
  }
  std::size_t LongSize() const {
    std::size_t size;
    std::memcpy(&size, FText + sizeof(char*), sizeof size);
    return size;
  }

  // A token's text is mostly a word or a blank: up to kShortCapacity bytes are kept here, with
  // the length in the last byte; a longer text's address and length take this place.
  static constexpr std::size_t kShortCapacity = 15;
  alignas(8) char FText[kShortCapacity + 1] = {};
  uint64_t FInfo = static_cast<uint64_t>(stSymbol);
};

static_assert(sizeof(TvqSQLTokenObj) == 24, "a token is its text's room and one word");

static_assert(stFiredacConditionEnd <= 0x1F, "a token kind takes five bits");

class TvqSQLTokenListBookmark : public TvqDoubleListBookmark {
 public:
  using TvqDoubleListBookmark::TvqDoubleListBookmark;
  TvqSQLTokenObj* TokenObj() const { return static_cast<TvqSQLTokenObj*>(Item()); }
  void SetTokenObj(TvqSQLTokenObj* Value) { SetItem(Value); }
  std::string ClassName() const override { return "TvqSQLTokenListBookmark"; }
};

class TvqSQLTokenList : public TvqSharedDoubleList {
 public:
  // A list that owns its nodes.
  explicit TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement);
  // A mirror of AMirroredList starting at its current token (strict start) and ending where its
  // window ends. AMirroredList must hold the statement's tokens (of the enclosing statement for a
  // sub-select); else "List to be mirrored is not the OwnerStatement list" and nothing is made.
  TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement, TvqSQLTokenList* AMirroredList);
  ~TvqSQLTokenList() override;

  // The tokens as written, run together (blank tokens carry the spacing).
  virtual std::string AsString() const;
  // Tokenises Value (normalised on the way) and adds its tokens at the window's end, feeding each
  // to ExecuteTokenAdded (place holders excepted). Removing the old tokens is up to overrides.
  virtual void SetAsString(const std::string& Value);
  TvqSQLTokenObj* CurrentItem() const { return static_cast<TvqSQLTokenObj*>(GetCurrentItem()); }
  // The token being replaced is freed once, by the list that owns it.
  void SetCurrentItem(TvqSQLTokenObj* Value) { SetCurrentItemValue(Value); }
  TvqSQLTokenObj* LastItem() const;
  TvqSQLTokenObj* FirstToken() const;
  virtual void AcceptParserVisitor(TvqParserVisitorBase* Visitor);
  // Moves the cursor to AToken; a token outside the list raises EvqSQLParserException.
  virtual void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken);
  std::unique_ptr<TvqDoubleListBookmark> GetBookmark() override;
  std::unique_ptr<TvqSQLTokenListBookmark> GetTokenBookmark();
  // The name under which lookups by field name (TvqListOfSQLTokenLists::getToken) know this list;
  // a select field gives the name of its plain field reference. Empty here.
  virtual std::string FieldName() const { return std::string(); }

  TvqCustomSQLStatement* OwnerStatement() const { return FOwnerStatement; }
  std::string ClassName() const override { return "TvqSQLTokenList"; }

  // A mirror anchored around AMirroredList's current token: the window starts strictly at the
  // token before it and ends, not strictly, at the token after it (as SetStartPos(AMirroredList,
  // true) and SetEndPos(AMirroredList, false) would leave it), for a statement part.
  TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement, TvqSQLTokenList* AMirroredList,
                  AroundCursor);
  // A mirror of AMirroredList's data with the window given (TvqSharedDoubleList::Anchored).
  TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement, TvqSQLTokenList* AMirroredList,
                  const Anchored& AWindow);

 protected:
  static TvqSQLTokenList* CheckMirrored(TvqCustomSQLStatement* AOwnerStatement,
                                        TvqSQLTokenList* AMirroredList);
  // Appends the tokens (taking them over one by one) as SetAsString does.
  void AppendTokens(std::vector<std::unique_ptr<TvqSQLTokenObj>>& ATokens, bool AFeedPlaceHolders);

  TvqCustomSQLStatement* FOwnerStatement = nullptr;
};

class TvqSQLTokenHolderList : public TvqSQLTokenList {
 public:
  explicit TvqSQLTokenHolderList(TvqCustomSQLStatement* AOwnerStatement);
  // A holder over another list's tokens (a sub-select's lists).
  TvqSQLTokenHolderList(TvqCustomSQLStatement* AOwnerStatement, TvqSQLTokenList* AMirroredList);
  ~TvqSQLTokenHolderList() override;

  // A new empty token, appended; the list frees it if it owns its tokens.
  virtual TvqSQLTokenObj* NewToken();
  // Appends AToken and moves the cursor to it. With OwnsAll the list takes it over.
  void AddToken(TvqSQLTokenObj* AToken);
  // Appends AToken, which AFrom holds too (the statement's current tokens; both lists own their
  // nodes and their tokens). The list keeps the token as it is now: when the token is changed
  // later (SetTokenInfo) this list is given a copy of it as it was. Whichever of the two lists
  // lets the token go first leaves it to the other.
  // The token waits until LinkParsedTokens makes its node, as AddToken would have (the cursor on
  // it): the list is whole only after that. While no token this list waits for has left AFrom
  // or changed, and the list has no node yet, the waiting tokens are those of AFrom held by both
  // lists, in AFrom's order, and nothing else records them; before AFrom loses or replaces one of
  // them they are written down in a plain sequence.
  void AddParsedToken(TvqSQLTokenObj* AToken, TvqSQLTokenHolderList* AFrom);
  void LinkParsedTokens() {
    if (FParsedFrom || (FParsedTokens && !FParsedTokens->empty())) LinkWaitingTokens();
  }
  void Clear() override;
  // Clear of the list whose tokens a list keeps as parsed, together with that list: neither
  // touches a token twice.
  void ClearWithParsedCopy();
  // Whether AddParsedToken may take tokens of AOther: both lists own their nodes and their tokens.
  bool CanShareTokensWith(const TvqSQLTokenHolderList* AOther) const {
    return AOther && AOther != this && FOwnsAll && AOther->FOwnsAll && IsDataOwner() &&
           AOther->IsDataOwner();
  }
  void SetOwner(TvqCustomSQLStatement* AOwner) { FOwnerStatement = AOwner; }
  bool OwnsAll() const { return FOwnsAll; }
  void SetOwnsAll(bool Value) { FOwnsAll = Value; }

  void ItemChanged(void* Item, int Operation) override;
  void NotifyNodeChange(PdllNode Node, int Operation) override;
  void NodeDataChanging(PdllNode Node) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  std::string ClassName() const override { return "TvqSQLTokenHolderList"; }

 private:
  friend class TvqSQLTokenObj;
  // Of the list that keeps parsed tokens: writes down the tokens it waits for, in their order,
  // from its AFrom (ADeparted: a node just taken out of AFrom's chain, still pointing at its old
  // neighbours).
  void WriteDownParsed(const TdllNode* ADeparted);
  // Of the list that keeps parsed tokens, while nothing is written down: lets them go.
  void DropUnwrittenParsed();
  // AToken, shared, is about to change: the holder of this thread that keeps it as parsed gets a
  // copy of it in its place.
  static void KeepAsParsed(TvqSQLTokenObj* AToken);
  void LinkWaitingTokens();

  bool FOwnsAll = false;
  // The thread's holders that keep tokens as parsed, for KeepAsParsed: linked from the first
  // AddParsedToken on until the holder goes.
  bool FKeepsParsed = false;
  TvqSQLTokenHolderList* FParsedPrev = nullptr;
  TvqSQLTokenHolderList* FParsedNext = nullptr;
  // The tokens AddParsedToken took since LinkParsedTokens last ran, in their order: a statement
  // asks for its parsed tokens seldom, and a pointer a token takes less room and time than a node.
  std::unique_ptr<std::deque<TvqSQLTokenObj*>> FParsedTokens;
  // The pair of lists while the waiting parsed tokens are not written down: the list that keeps
  // them knows their list (FParsedFrom), which knows the keeper (FParsedKeeper).
  TvqSQLTokenHolderList* FParsedFrom = nullptr;
  TvqSQLTokenHolderList* FParsedKeeper = nullptr;
  // Set while ClearWithParsedCopy frees the tokens the two lists held together.
  bool FFreesShared = false;
};

class TvqListOfSQLTokenListsBookmark : public TvqDoubleListBookmark {
 public:
  using TvqDoubleListBookmark::TvqDoubleListBookmark;
  TvqSQLTokenList* TokenList() const { return static_cast<TvqSQLTokenList*>(Item()); }
  void SetTokenList(TvqSQLTokenList* Value) { SetItem(Value); }
  std::string ClassName() const override { return "TvqListOfSQLTokenListsBookmark"; }
};

class TvqListOfSQLTokenLists : public TvqSharedDoubleList {
 public:
  TvqListOfSQLTokenLists();
  ~TvqListOfSQLTokenLists() override;

  virtual std::string AsString() const;
  TvqSQLTokenList* CurrentItem() const { return static_cast<TvqSQLTokenList*>(GetCurrentItem()); }
  TvqSQLTokenList* LastItem() const;
  virtual void AcceptParserVisitor(TvqParserVisitorBase* Visitor);
  virtual void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken);
  std::unique_ptr<TvqDoubleListBookmark> GetBookmark() override;
  std::unique_ptr<TvqListOfSQLTokenListsBookmark> GetListBookmark();

  // The first list (taken as a select field) whose field name equals Token's text (trimmed, line
  // breaks and tabs removed, without regard to case); with SameToken, among the lists that hold
  // Token itself. None / -1 when there is none.
  TvqSQLTokenList* getToken(TvqSQLTokenObj* Token, bool SameToken);
  int32_t IndexOf(TvqSQLTokenObj* Token, bool SameToken);
  static std::string CleanAndTrim(const std::string& Value);

  // With OwnsLists (the default) a list that leaves is freed.
  bool OwnsLists() const { return FOwnsLists; }
  void SetOwnsLists(bool Value) { FOwnsLists = Value; }
  // For a list that never holds a list twice (a statement's references, each added once when
  // its parse starts and removed when released): a list sought is looked for from the tail,
  // where the ones just made and dropped again are.
  void SetItemsDistinct() { FItemsDistinct = true; }
  // The lists a list owns go newest first when their statement is being freed as a whole.
  void Clear() override;
  void ItemChanged(void* Item, int Operation) override;
  std::string ClassName() const override { return "TvqListOfSQLTokenLists"; }

 private:
  bool FOwnsLists = true;
};

// Clears AHolderList and appends the tokens of AText (normalised), the end token left out.
void TokenizeText(const std::string& AText, TvqSQLTokenHolderList* AHolderList);
// Removes the tokens of the given kinds from both ends of List; FreeTokens frees them too (the
// list must not own its tokens then).
void TrimTokenList(TvqSQLTokenList* List, bool FreeTokens, const TvqSQLTokenSet& Kinds);
// The tokens of AText (normalised), the end token left out, as owned objects.
std::vector<std::unique_ptr<TvqSQLTokenObj>> TokenizeToObjects(const std::string& AText);
