/*
 * Turns SQL text into token objects and keeps them in linked lists that the statement and its
 * clause parts share. Text is scanned into a holder list, and parts then look at those same nodes
 * through mirrors, so tokens appended through a part land among the statement's own. Who frees a
 * token is settled in ItemChanged: a mirror leaves it to an owning data owner, and a token held by
 * two owning lists is freed by the second one to let go. A statement's parsed state is kept
 * lazily: shared tokens are copied only when they change, and the keeping list gets its nodes only
 * when asked. That scheme relies on a per-thread chain of keeping lists.
 */
#include "sqlparser/vqSQLTokenList.h"

#include <algorithm>
#include <cstddef>

#include "rtl/format.h"
#include "rtl/strings.h"
#include "rtl/variant.h"
#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqParserMemory.h"
#include "sqlparser/vqParserVisitor.h"

namespace {

constexpr const char* SNotOwnerStatementList = "List to be mirrored is not the OwnerStatement list";
constexpr const char* STokenNotInPart =
    "Token beeing added is not part of the current statement part. Class: %s";

// Zero stands for no quote and gives an empty text, so callers can concatenate the result without
// a test of their own.
std::string QuoteText(char32_t quote) { return quote ? rtl::CodePointToUtf8(quote) : ""; }

// Whether a list holds the statement's tokens: its nodes are those of the holder's data owner.
bool SameData(const TvqSharedDoubleList* list, const TvqSharedDoubleList* holder) {
  // Two lists that both lack a data owner do not count as sharing data, although their null owners
  // would compare equal.
  return list && holder && list->DataOwner() && list->DataOwner() == holder->DataOwner();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// EvqSQLInvalidTokenEncountered

EvqSQLInvalidTokenEncountered::EvqSQLInvalidTokenEncountered(TvqSQLStatementPart* AStatementPart,
                                                             TvqSQLTokenObj* AToken)
    : EvqSQLParserException(
          rtl::Format(AStatementPart ? AStatementPart->InvalidTokenMessage(AToken) : "%s",
                      {AToken ? AToken->TokenAsString() : std::string()})),
      FStatementPart(AStatementPart),
      FToken(AToken) {}

// ---------------------------------------------------------------------------------------------
// TvqSQLTokenObj

namespace {

// Token objects are carved from chunks that stay for the process (a token takes its 24 bytes and
// no heap header); they may be freed on any thread and outlive the thread that made them.
thread_local vqmem::CarvedBlocks<sizeof(TvqSQLTokenObj), sizeof(TvqSQLTokenObj)> tokenBlocks;

}  // namespace

// The size decides between the carved blocks and the global heap. operator delete repeats the same
// test on the same size, so memory goes back to where it came from; a change to one test has to be
// made in both.
void* TvqSQLTokenObj::operator new(std::size_t Size) {
  return tokenBlocks.Serves(Size) ? tokenBlocks.Allocate(Size) : ::operator new(Size);
}

void TvqSQLTokenObj::operator delete(void* P, std::size_t Size) noexcept {
  if (!P) return;
  if (tokenBlocks.Serves(Size))
    tokenBlocks.Release(P, Size);
  else
    ::operator delete(P);
}

std::unique_ptr<TvqSQLTokenObj> TvqSQLTokenObj::CreateDelimitier() {
  auto token = std::make_unique<TvqSQLTokenObj>();
  token->SetTokenInfo(" ", stDelimitier, false, 0, 0);
  return token;
}

// The text is empty, so the token holds a position in a list but adds nothing to AsString. Only
// its kind tells it apart from other empty tokens.
std::unique_ptr<TvqSQLTokenObj> TvqSQLTokenObj::CreatePlaceHolder() {
  auto token = std::make_unique<TvqSQLTokenObj>();
  token->SetTokenInfo("", stPlaceHolder, false, 0, 0);
  return token;
}

std::unique_ptr<TvqSQLTokenObj> TvqSQLTokenObj::CreateSubStatementEnd() {
  auto token = std::make_unique<TvqSQLTokenObj>();
  token->SetTokenInfo("", stSubStatementEnd, false, 0, 0);
  return token;
}

void TvqSQLTokenObj::AssignTokenInfo(const TvqBasicSQLParser& ASQLParser) {
  SetTokenInfo(ASQLParser.TokenString(), ASQLParser.TokenType(), ASQLParser.TokenQuoted(),
               ASQLParser.StartQuote(), ASQLParser.EndQuote());
}

void TvqSQLTokenObj::SetTokenInfo(std::string_view AString, TvqSQLToken ATokenType, bool AQuoted,
                                  char32_t AStartQuote, char32_t AEndQuote) {
  // This has to come before the text is touched, because KeepAsParsed copies the token's present
  // text and kind for the list that keeps it as parsed.
  if (Shared()) [[unlikely]]
    TvqSQLTokenHolderList::KeepAsParsed(this);
  AssignText(AString);
  // PackInfo knows only the kind, the quoted flag and the quotes, so the two ownership bits are
  // carried over. The long-text bit was just set or cleared by AssignText; without it TokenString
  // would read the stored address as characters and the block would never be freed.
  FInfo = PackInfo(ATokenType, AQuoted, AStartQuote, AEndQuote) |
          (FInfo & (kSharedBit | kLongTextBit));
}

void TvqSQLTokenObj::AssignText(std::string_view AText) {
  // Up to 15 bytes stay inside the token, with the length in byte 15; a text of 16 bytes takes a
  // block of its own. The bytes pass through a local buffer because AText may point into FText or
  // into the long block that FreeText is about to delete.
  if (AText.size() <= kShortCapacity) {
    char text[kShortCapacity];
    if (!AText.empty()) std::memcpy(text, AText.data(), AText.size());
    FreeText();
    FInfo &= ~kLongTextBit;
    if (!AText.empty()) std::memcpy(FText, text, AText.size());
    FText[kShortCapacity] = static_cast<char>(AText.size());
    return;
  }
  // The new block is allocated and filled before the old one is freed. That keeps an AText lying
  // in the old block readable, and leaves the token unchanged if the allocation throws.
  char* data = new char[AText.size()];
  std::memcpy(data, AText.data(), AText.size());
  FreeText();
  const std::size_t size = AText.size();
  // The address and then the length are laid over FText, in the order LongData and LongSize read
  // them. The length byte of the short form is overwritten, so from here on only the long-text bit
  // tells how to read the room.
  std::memcpy(FText, &data, sizeof data);
  std::memcpy(FText + sizeof data, &size, sizeof size);
  FInfo |= kLongTextBit;
}

bool TvqSQLTokenObj::TokenSymbolIs(std::string_view S) const {
  // The comparison is of ASCII letters byte for byte: texts of other lengths never match.
  const std::string_view text = TokenString();
  return TokenType() == stSymbol && text.size() == S.size() && rtl::SameText(text, S);
}

std::string TvqSQLTokenObj::TokenAsString() const {
  std::string text(TokenString());
  if (TokenQuoted()) {
    // The tokenizer reads a doubled end quote inside a quoted text as one: write it doubled.
    const std::string end = QuoteText(EndQuote());
    // Only the end quote is doubled, never the start quote: with [ and ] as quotes the text a]b is
    // written [a]]b]. A token without an end quote skips the replacement, which would otherwise
    // search for an empty text.
    if (!end.empty()) text = rtl::StringReplace(text, end, end + end, rtl::rfReplaceAll);
    text = QuoteText(StartQuote()) + text + end;
  }
  // The colon is added after the quotes, so a quoted parameter p with double quotes is written
  // :"p".
  if (TokenType() == stParameter) text = ":" + text;
  return text;
}

// ---------------------------------------------------------------------------------------------
// TvqSQLTokenList

// A token object is held once by the statement's tokens (the holder that frees it).
TvqSQLTokenList::TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement)
    : FOwnerStatement(AOwnerStatement) {
  FItemsDistinct = true;
}

// Runs inside the constructors' initialiser lists, before the base list is built, so a refused
// list throws before any mirror exists. Without an owner statement nothing but null is checked.
TvqSQLTokenList* TvqSQLTokenList::CheckMirrored(TvqCustomSQLStatement* AOwnerStatement,
                                                TvqSQLTokenList* AMirroredList) {
  if (!AMirroredList) throw EAssertionFailed("Mirror of no list");
  if (AOwnerStatement) {
    bool ok;
    // A statement inside another may mirror either the current or the original tokens of its
    // parent, since it has its tokens from there. An outermost statement accepts only its own
    // current tokens.
    if (TvqCustomSQLStatement* parent = AOwnerStatement->OwnerStm())
      ok = SameData(AMirroredList, parent->CurrentSQL()) ||
           SameData(AMirroredList, parent->OriginalSQL());
    else
      ok = SameData(AMirroredList, AOwnerStatement->CurrentSQL());
    if (!ok) throw rtl::Exception(SNotOwnerStatementList);
  }
  return AMirroredList;
}

TvqSQLTokenList::TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement,
                                 TvqSQLTokenList* AMirroredList)
    : TvqSharedDoubleList(CheckMirrored(AOwnerStatement, AMirroredList)),
      FOwnerStatement(AOwnerStatement) {
  FItemsDistinct = true;
  SetStartPos(AMirroredList, true);
}

TvqSQLTokenList::TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement,
                                 TvqSQLTokenList* AMirroredList, AroundCursor)
    : TvqSharedDoubleList(CheckMirrored(AOwnerStatement, AMirroredList), AroundCursor{}),
      FOwnerStatement(AOwnerStatement) {
  FItemsDistinct = true;
}

TvqSQLTokenList::TvqSQLTokenList(TvqCustomSQLStatement* AOwnerStatement,
                                 TvqSQLTokenList* AMirroredList, const Anchored& AWindow)
    : TvqSharedDoubleList(CheckMirrored(AOwnerStatement, AMirroredList), AWindow),
      FOwnerStatement(AOwnerStatement) {
  FItemsDistinct = true;
}

TvqSQLTokenList::~TvqSQLTokenList() { FinalizeList(); }

std::string TvqSQLTokenList::AsString() const {
  std::string out;
  if (!FHead) return out;
  // The nodes are walked directly instead of with First and Next, so writing the list out leaves
  // its cursor where it was. Nodes without a token are skipped.
  for (PdllNode node = FHead->dllnNext; node && node != FTail; node = node->dllnNext)
    if (node->dllnData) out += static_cast<TvqSQLTokenObj*>(node->dllnData)->TokenAsString();
  return out;
}

// FOwnerStatement must be set, which SetAsString checks before calling; other callers have to see
// to it themselves. The vector keeps its slots, but each pointer that was taken over is null
// afterwards.
void TvqSQLTokenList::AppendTokens(std::vector<std::unique_ptr<TvqSQLTokenObj>>& ATokens,
                                   bool AFeedPlaceHolders) {
  TvqSQLTokenHolderList* currentSQL = FOwnerStatement->CurrentSQL();
  for (auto& owned : ATokens) {
    TvqSQLTokenObj* token = owned.get();
    Add(token);
    // From here the statement's tokens hold it (and free it).
    owned.release();
    // The statement's cursor is put on the new token before it is fed, because mirrors of the
    // current SQL are made from the cursor: a part created while handling this token then starts
    // at it and not at some earlier place.
    if (currentSQL) currentSQL->Locate(token);
    if (AFeedPlaceHolders || token->TokenType() != stPlaceHolder) ExecuteTokenAdded(this, token);
  }
}

void TvqSQLTokenList::SetAsString(const std::string& Value) {
  if (!FOwnerStatement) throw EAssertionFailed("Token list without owner statement");
  std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens = TokenizeToObjects(Value);
  // An empty value still puts one token into the window, so the part keeps a place in the
  // statement while being written as nothing. It is added but not fed to ExecuteTokenAdded, as
  // false is passed below.
  if (tokens.empty()) tokens.push_back(TvqSQLTokenObj::CreatePlaceHolder());
  AppendTokens(tokens, false);
}

TvqSQLTokenObj* TvqSQLTokenList::LastItem() const {
  return static_cast<TvqSQLTokenObj*>(TvqDoubleList::LastItem());
}

TvqSQLTokenObj* TvqSQLTokenList::FirstToken() const {
  return IsEmpty() ? nullptr : static_cast<TvqSQLTokenObj*>(TvqDoubleList::FirstItem());
}

void TvqSQLTokenList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLTokenList(this);
}

void TvqSQLTokenList::ExecuteTokenAdded(void* /*Sender*/, TvqSQLTokenObj* AToken) {
  if (!AToken || !Locate(AToken))
    throw EvqSQLParserException(rtl::Format(STokenNotInPart, {ClassName()}));
}

std::unique_ptr<TvqDoubleListBookmark> TvqSQLTokenList::GetBookmark() { return GetTokenBookmark(); }

std::unique_ptr<TvqSQLTokenListBookmark> TvqSQLTokenList::GetTokenBookmark() {
  auto bookmark = std::make_unique<TvqSQLTokenListBookmark>(this, nullptr);
  PlaceOnCursor(bookmark.get());
  return bookmark;
}

// ---------------------------------------------------------------------------------------------
// TvqSQLTokenHolderList

namespace {

// The newest of this thread's holders that keep tokens as parsed (AddParsedToken).
constinit thread_local TvqSQLTokenHolderList* parsedHolders = nullptr;

}  // namespace

TvqSQLTokenHolderList::TvqSQLTokenHolderList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLTokenList(AOwnerStatement) {}

TvqSQLTokenHolderList::TvqSQLTokenHolderList(TvqCustomSQLStatement* AOwnerStatement,
                                             TvqSQLTokenList* AMirroredList)
    : TvqSQLTokenList(AOwnerStatement, AMirroredList) {}

TvqSQLTokenHolderList::~TvqSQLTokenHolderList() {
  // The holder leaves the chain first, so KeepAsParsed can no longer reach it while it is being
  // torn down. The chain's head is per thread, so a holder that keeps parsed tokens must be
  // destroyed on the thread that linked it.
  if (FKeepsParsed) {
    if (FParsedNext) FParsedNext->FParsedPrev = FParsedPrev;
    if (FParsedPrev)
      FParsedPrev->FParsedNext = FParsedNext;
    else
      parsedHolders = FParsedNext;
  }
  // Called here although the base destructor calls it too: virtual calls made from this body still
  // reach this class's overrides, including the ItemChanged that frees tokens, while from the base
  // destructor they would reach the base versions.
  FinalizeList();
}

void TvqSQLTokenHolderList::AddParsedToken(TvqSQLTokenObj* AToken, TvqSQLTokenHolderList* AFrom) {
  // A token can have two owning holders at most, since one bit records the sharing; an already
  // shared token is therefore refused. So is a second source list while the tokens of the first
  // are not yet written down.
  if (!AToken || AToken->Shared() || !CanShareTokensWith(AFrom) ||
      (FParsedFrom && FParsedFrom != AFrom))
    throw EAssertionFailed("A token kept as parsed is held by two lists that own their tokens");
  if (!FKeepsParsed) {
    FParsedNext = parsedHolders;
    if (FParsedNext) FParsedNext->FParsedPrev = this;
    parsedHolders = this;
    FKeepsParsed = true;
  }
  // The cheap form: when this list is empty and AFrom has no other keeper, the pair is linked and
  // no pointer is stored. Adding A and then B leaves FParsedTokens unset, with just the shared
  // bits marking both. Once they have been written down, a later C fails this test and is pushed
  // onto the queue.
  if (!FParsedFrom && FHead->dllnNext == FTail && (!FParsedTokens || FParsedTokens->empty()) &&
      !AFrom->FParsedKeeper && !AFrom->FFreesShared) {
    FParsedFrom = AFrom;
    AFrom->FParsedKeeper = this;
  }
  if (!FParsedFrom) {
    if (!FParsedTokens) FParsedTokens = std::make_unique<std::deque<TvqSQLTokenObj*>>();
    FParsedTokens->push_back(AToken);
  }
  AToken->SetShared(true);
}

void TvqSQLTokenHolderList::WriteDownParsed(const TdllNode* ADeparted) {
  TvqSQLTokenHolderList* from = FParsedFrom;
  // The pair is dissolved before the walk, so the source list no longer notifies this one and the
  // same tokens cannot be written down twice.
  FParsedFrom = nullptr;
  from->FParsedKeeper = nullptr;
  if (!FParsedTokens) FParsedTokens = std::make_unique<std::deque<TvqSQLTokenObj*>>();
  auto take = [this](const TdllNode* ANode) {
    auto* token = static_cast<TvqSQLTokenObj*>(ANode->dllnData);
    if (token && token->Shared()) FParsedTokens->push_back(token);
  };
  // The walk starts at the head sentinel, not at the first token, so a departed first token is
  // found as well. With A B C and B taken out, A is taken, then B because A is its old neighbour,
  // then C; with A taken out, the head is that neighbour. Tokens without the shared bit were never
  // kept as parsed and are passed over.
  for (PdllNode node = from->FHead; node; node = node->dllnNext) {
    if (node != from->FHead && node != from->FTail) take(node);
    if (ADeparted && node == ADeparted->dllnPrev) take(ADeparted);
    if (node == from->FTail) break;
  }
}

// Nothing has been stored for these tokens, so giving them up means clearing their shared bits,
// after which the source list is their only owner and frees them in the ordinary way.
void TvqSQLTokenHolderList::DropUnwrittenParsed() {
  TvqSQLTokenHolderList* from = FParsedFrom;
  FParsedFrom = nullptr;
  from->FParsedKeeper = nullptr;
  // Freed by that list at once (ClearWithParsedCopy), or its own from now on.
  if (from->FFreesShared) return;
  for (PdllNode node = from->FHead->dllnNext; node && node != from->FTail; node = node->dllnNext)
    if (auto* token = static_cast<TvqSQLTokenObj*>(node->dllnData)) token->SetShared(false);
}

void TvqSQLTokenHolderList::LinkWaitingTokens() {
  // Creates the queue when only the link to the source list existed, so the dereference below is
  // valid.
  if (FParsedFrom) WriteDownParsed(nullptr);
  std::deque<TvqSQLTokenObj*>& waiting = *FParsedTokens;
  while (!waiting.empty()) {
    // A token is removed from the queue only after its node exists; if adding throws, it is still
    // recorded here and not lost.
    AddToken(waiting.front());
    waiting.pop_front();
  }
}

void TvqSQLTokenHolderList::Clear() {
  // The unwritten tokens, the linked nodes and the waiting queue are three separate places a
  // parsed token can be in, and each is emptied in turn. Queued tokens go through ItemChanged as a
  // node's token would, so the shared bit is respected for them too.
  if (FParsedFrom) DropUnwrittenParsed();
  TvqSQLTokenList::Clear();
  if (!FParsedTokens) return;
  std::deque<TvqSQLTokenObj*> waiting;
  waiting.swap(*FParsedTokens);
  for (TvqSQLTokenObj* token : waiting) ItemChanged(token, dllOpClear);
}

void TvqSQLTokenHolderList::ClearWithParsedCopy() {
  if (!FParsedKeeper) {
    Clear();
    return;
  }
  // The keeper is cleared first: it dissolves the pair and, seeing the flag, leaves the shared
  // bits alone. The second Clear then has no keeper to notify, and ItemChanged frees the shared
  // tokens at once instead of leaving them to a list that has already let go.
  FFreesShared = true;
  FParsedKeeper->Clear();
  Clear();
  FFreesShared = false;
}

void TvqSQLTokenHolderList::NotifyNodeChange(PdllNode Node, int Operation) {
  if (Operation != dllOpInsert && FParsedKeeper) {
    // A token kept as parsed is about to leave: the keeper writes its tokens down first.
    const auto* token = Node ? static_cast<const TvqSQLTokenObj*>(Node->dllnData) : nullptr;
    // Insertions need no action, as a new token has no shared bit and a later write-down skips it.
    // A deleted node is already out of the chain and is handed over separately; for a clear the
    // tokens must still be linked when this is called, since the whole chain is walked.
    if (Operation == dllOpClear || (token && token->Shared()))
      FParsedKeeper->WriteDownParsed(Operation == dllOpDelete ? Node : nullptr);
  }
  TvqSQLTokenList::NotifyNodeChange(Node, Operation);
}

void TvqSQLTokenHolderList::NodeDataChanging(PdllNode Node) {
  if (FParsedKeeper && Node) {
    const auto* token = static_cast<const TvqSQLTokenObj*>(Node->dllnData);
    // Written down while the node still points at the old token; after the replacement the walk
    // would meet the new one and the parsed sequence would lose an entry.
    if (token && token->Shared()) FParsedKeeper->WriteDownParsed(nullptr);
  }
  TvqSQLTokenList::NodeDataChanging(Node);
}

void TvqSQLTokenHolderList::KeepAsParsed(TvqSQLTokenObj* AToken) {
  auto copyOf = [AToken] {
    auto copy = std::make_unique<TvqSQLTokenObj>();
    copy->AssignText(AToken->TokenString());
    // The copy has a single holder, so the shared bit is dropped, and its long-text bit must
    // describe its own storage, which AssignText has just set up. Everything else is taken over
    // unchanged.
    copy->FInfo = (AToken->FInfo & ~(TvqSQLTokenObj::kSharedBit | TvqSQLTokenObj::kLongTextBit)) |
                  (copy->FInfo & TvqSQLTokenObj::kLongTextBit);
    return copy;
  };
  // Only holders linked on the calling thread are searched. If none of them has the token, nothing
  // is copied and its shared bit stays set.
  for (TvqSQLTokenHolderList* holder = parsedHolders; holder; holder = holder->FParsedNext) {
    if (holder->FParsedFrom && holder->FParsedFrom->FindNode(AToken))
      holder->WriteDownParsed(nullptr);
    // The token leaves the holder, which leaves it to the other list.
    if (holder->FParsedTokens) {
      std::deque<TvqSQLTokenObj*>& waiting = *holder->FParsedTokens;
      auto it = std::find(waiting.rbegin(), waiting.rend(), AToken);
      if (it != waiting.rend()) {
        *it = copyOf().release();
        // The copy already stands in the token's place in the queue, so the order is kept. This
        // call gives up the holder's claim on the original: ItemChanged clears the shared bit and
        // leaves the object to the other list.
        holder->ItemChanged(AToken, dllOpClear);
        return;
      }
    }
    PdllNode node = holder->FHead ? holder->FindNode(AToken) : nullptr;
    if (!node) continue;
    holder->SetNodeData(node, copyOf().release());
    return;
  }
}

// The pointer is released only once the list has the token. If the list does not own its tokens,
// freeing the result is up to the caller.
TvqSQLTokenObj* TvqSQLTokenHolderList::NewToken() {
  auto token = std::make_unique<TvqSQLTokenObj>();
  AddToken(token.get());
  return token.release();
}

void TvqSQLTokenHolderList::AddToken(TvqSQLTokenObj* AToken) {
  Add(AToken);
  Last();
}

void TvqSQLTokenHolderList::ItemChanged(void* Item, int Operation) {
  if (Operation == dllOpClear && FOwnsAll && Item) {
    // A holder over another holder's tokens leaves the freeing to the one that owns them.
    TvqSQLTokenHolderList* owner =
        IsDataOwner() ? nullptr : dynamic_cast<TvqSQLTokenHolderList*>(DataOwner());
    // This list frees the token when it owns the data itself, or when the data's owner is no
    // holder or does not own its tokens. Otherwise the base handles the change and the token lives
    // on.
    if (!owner || !owner->OwnsAll()) {
      auto* token = static_cast<TvqSQLTokenObj*>(Item);
      // Of two lists sharing a token, the first to arrive here only clears the bit and returns;
      // the second finds it clear and frees the token.
      if (token->Shared() && !FFreesShared) {
        token->SetShared(false);  // the other list that holds it frees it
        return;
      }
      std::unique_ptr<TvqSQLTokenObj> gone(token);
      return;
    }
  }
  TvqSQLTokenList::ItemChanged(Item, Operation);
}

void TvqSQLTokenHolderList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLTokenHolderList(this);
}

// ---------------------------------------------------------------------------------------------
// TvqListOfSQLTokenLists

TvqListOfSQLTokenLists::TvqListOfSQLTokenLists() = default;

TvqListOfSQLTokenLists::~TvqListOfSQLTokenLists() { FinalizeList(); }

std::string TvqListOfSQLTokenLists::AsString() const {
  std::string out;
  if (!FHead) return out;
  for (PdllNode node = FHead->dllnNext; node && node != FTail; node = node->dllnNext)
    if (node->dllnData) out += static_cast<TvqSQLTokenList*>(node->dllnData)->AsString();
  return out;
}

TvqSQLTokenList* TvqListOfSQLTokenLists::LastItem() const {
  return static_cast<TvqSQLTokenList*>(TvqDoubleList::LastItem());
}

void TvqListOfSQLTokenLists::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqListOfSQLTokenLists(this);
}

void TvqListOfSQLTokenLists::ExecuteTokenAdded(void* /*Sender*/, TvqSQLTokenObj* /*AToken*/) {}

std::unique_ptr<TvqDoubleListBookmark> TvqListOfSQLTokenLists::GetBookmark() {
  return GetListBookmark();
}

std::unique_ptr<TvqListOfSQLTokenListsBookmark> TvqListOfSQLTokenLists::GetListBookmark() {
  auto bookmark = std::make_unique<TvqListOfSQLTokenListsBookmark>(this, nullptr);
  PlaceOnCursor(bookmark.get());
  return bookmark;
}

// Line breaks and tabs inside the text vanish without a blank in their place, so "a", a line break
// and "b" give "ab". Inner spaces are kept.
std::string TvqListOfSQLTokenLists::CleanAndTrim(const std::string& Value) {
  std::string out;
  for (char c : rtl::Trim(Value))
    if (c != '\r' && c != '\n' && c != '\t') out += c;
  return out;
}

// Moves the cursor of this list and those of the lists it visits, and on a match leaves this list
// on the one found. A list without tokens never matches, whatever its field name, because the
// comparison sits inside the token loop. Null entries are skipped but still count in the index.
int32_t TvqListOfSQLTokenLists::IndexOf(TvqSQLTokenObj* Token, bool SameToken) {
  if (!Token) return -1;
  const std::string wanted = rtl::UpperCase(CleanAndTrim(Token->TokenAsString()));
  int32_t index = 0;
  for (First(); !Eof(); Next(), ++index) {
    TvqSQLTokenList* field = CurrentItem();
    if (!field) continue;
    const std::string name = rtl::UpperCase(CleanAndTrim(field->FieldName()));
    for (field->First(); !field->Eof(); field->Next()) {
      if (SameToken && field->CurrentItem() != Token) continue;
      if (name == wanted) return index;
    }
  }
  return -1;
}

TvqSQLTokenList* TvqListOfSQLTokenLists::getToken(TvqSQLTokenObj* Token, bool SameToken) {
  int32_t index = IndexOf(Token, SameToken);
  // Valid because IndexOf returns without moving on from the match; nothing may move the cursor
  // between the two calls.
  return index < 0 ? nullptr : CurrentItem();
}

void TvqListOfSQLTokenLists::Clear() {
  // Freed with their statement the lists depend on none of their neighbours: the last made go
  // first, while they are still in the cache, instead of after every older one has pushed them
  // out of it.
  if (FOwnsLists && IsDataOwner() && FHead && FTail && FTail->dllnPrev != FHead) {
    // The condition above ensures that a real node lies before the tail. Only the newest list's
    // statement is asked, and its answer decides the order for the whole list.
    auto* last = static_cast<const TvqSQLTokenList*>(FTail->dllnPrev->dllnData);
    if (last && last->OwnerStatement() && last->OwnerStatement()->RootTearingDown()) {
      ClearNodes(true);
      return;
    }
  }
  TvqSharedDoubleList::Clear();
}

void TvqListOfSQLTokenLists::ItemChanged(void* Item, int Operation) {
  if (Operation == dllOpClear && FOwnsLists && Item) {
    // A mirror leaves freeing to the data's owner when that one owns its lists; otherwise each
    // piece would be deleted once by every list that shows it.
    auto* owner = IsDataOwner() ? nullptr : dynamic_cast<TvqListOfSQLTokenLists*>(DataOwner());
    if (IsDataOwner() || !owner || !owner->OwnsLists()) {
      std::unique_ptr<TvqSQLTokenList> gone(static_cast<TvqSQLTokenList*>(Item));
      return;
    }
  }
  TvqSharedDoubleList::ItemChanged(Item, Operation);
}

// ---------------------------------------------------------------------------------------------

void TokenizeText(const std::string& AText, TvqSQLTokenHolderList* AHolderList) {
  AHolderList->Clear();
  auto parser = std::make_unique<TvqBasicSQLParser>();
  parser->SetText(AText);
  parser->Reset();
  while (parser->TokenType() != stEnd) {
    // The token joins the list before it is filled, and the loop stops at the end token without
    // adding it. If scanning throws, the tokens read so far remain in AHolderList.
    AHolderList->NewToken()->AssignTokenInfo(*parser);
    parser->NextToken();
  }
}

void TrimTokenList(TvqSQLTokenList* List, bool FreeTokens, const TvqSQLTokenSet& Kinds) {
  auto* holder = dynamic_cast<TvqSQLTokenHolderList*>(List->DataOwner());
  if (FreeTokens && holder && holder->OwnsAll())
    throw EAssertionFailed("TrimTokenList would free tokens that their list owns");
  auto trimCurrent = [&] {
    // Read before the deletion, since afterwards the cursor no longer stands on this token.
    TvqSQLTokenObj* token = List->CurrentItem();
    List->DeleteCurrent();
    if (FreeTokens) {
      std::unique_ptr<TvqSQLTokenObj> gone(token);
    }
  };
  // The front loop relies on DeleteCurrent leaving the cursor on the following token. The back
  // loop calls Last again after each deletion, as the cursor would otherwise not be on the new
  // last token. Blank, a, blank trimmed of blanks leaves a; blanks in the middle stay.
  List->First();
  while (!List->Eof() && Kinds.Has(List->CurrentItem()->TokenType())) trimCurrent();
  List->Last();
  while (!List->Bof() && Kinds.Has(List->CurrentItem()->TokenType())) {
    trimCurrent();
    List->Last();
  }
}

std::vector<std::unique_ptr<TvqSQLTokenObj>> TokenizeToObjects(const std::string& AText) {
  // The holder owns the tokens while the text is scanned, so a scanning error frees them.
  TvqSQLTokenHolderList holder(nullptr);
  holder.SetOwnsAll(true);
  TokenizeText(AText, &holder);
  TrimTokenList(&holder, false, {stEnd});
  std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens;
  // Ownership is given up before the pointers move into the vector, so the Clear below removes
  // just the nodes. Were the holder still the owner, it would free the objects the caller is about
  // to receive.
  holder.SetOwnsAll(false);
  for (holder.First(); !holder.Eof(); holder.Next()) tokens.emplace_back(holder.CurrentItem());
  holder.Clear();
  return tokens;
}
