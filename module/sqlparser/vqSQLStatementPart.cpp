#include "sqlparser/vqSQLStatementPart.h"

#include "rtl/format.h"
#include "rtl/variant.h"
#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"

namespace {

constexpr const char* SInvalidToken =
    "Statement part parser \"%s\" does not accept token \"%%s\" in it's current state";

}  // namespace

std::unique_ptr<TvqSQLTokenList> NewTokenListFromCursor(TvqCustomSQLStatement* AOwnerStatement,
                                                        TvqSQLTokenList* AList) {
  // With the cursor on AList's last token and an end that is not strict, the new list ends where
  // AList ends, just after the cursor, as a list made around the cursor ends: it is made so at
  // once instead of being copied from AList and anchored afterwards.
  const TvqDoubleListCursor* cursor = AList ? AList->CursorObj() : nullptr;
  const PdllNode node = cursor && cursor->IsValid() ? cursor->Cursor() : nullptr;
  if (node && node != AList->Head() && node != AList->Tail() && node->dllnNext == AList->Tail() &&
      !AList->StrictEndPos())
    return std::make_unique<TvqSQLTokenList>(AOwnerStatement, AList,
                                             TvqSharedDoubleList::AroundCursor{});
  return std::make_unique<TvqSQLTokenList>(AOwnerStatement, AList);
}

TvqCustomSQLStatement* TvqSQLStatementPart::RequireOwner(TvqCustomSQLStatement* AOwnerStatement) {
  if (!AOwnerStatement) throw rtl::Exception(vqconsts::SPartWithoutOwner);
  return AOwnerStatement;
}

TvqSQLTokenList* TvqSQLStatementPart::CurrentSQLOf(TvqCustomSQLStatement* AOwnerStatement) {
  return RequireOwner(AOwnerStatement)->CurrentSQL();
}

// The window is made around the statement's current token, as InitParse would anchor it.
TvqSQLStatementPart::TvqSQLStatementPart(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLTokenList(AOwnerStatement, CurrentSQLOf(AOwnerStatement), AroundCursor{}) {
  FIsInvalid = false;
  FParseComplete = false;
}

TvqSQLStatementPart::TvqSQLStatementPart(TvqCustomSQLStatement* AOwnerStatement,
                                         TvqSQLTokenList* AMirroredList)
    : TvqSQLTokenList(RequireOwner(AOwnerStatement), AMirroredList) {
  InitParse();
}

TvqSQLStatementPart::MadeParts* TvqSQLStatementPart::Made() const {
  return FHasMadeParts ? &FOwnerStatement->RootStatement()->MadePartsAt(FOwedIndex) : nullptr;
}

TvqSQLStatementPart::MadeParts& TvqSQLStatementPart::MakeMade() const {
  TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
  if (!FHasMadeParts) {
    FOwedIndex = root->AddMadeParts(const_cast<TvqSQLStatementPart*>(this));
    FHasMadeParts = true;
  }
  return root->MadePartsAt(FOwedIndex);
}

void TvqSQLStatementPart::DropMade() const {
  if (!FHasMadeParts) return;
  TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
  MadeParts& made = root->MadePartsAt(FOwedIndex);
  made.Bookmark.reset();
  made.List.reset();
  root->DropMadeParts(FOwedIndex);
  FHasMadeParts = false;
}

TvqSQLStatementPart::~TvqSQLStatementPart() {
  if (FParseStarted && !FParseComplete && FOwnerStatement)
    FOwnerStatement->ReleaseStatementPart(this);
  FinalizeList();
}

void TvqSQLStatementPart::CheckOwnerStatement() const {
  if (!FOwnerStatement) throw rtl::Exception(vqconsts::SPartOwnerNotSet);
}

void TvqSQLStatementPart::ReleaseParseState() {
  if (FParseStarted && !FParseComplete && FOwnerStatement)
    FOwnerStatement->ReleaseStatementPart(this);
}

void TvqSQLStatementPart::InitParse() {
  TvqSQLTokenHolderList* currentSQL = FOwnerStatement->CurrentSQL();
  SetStartPos(currentSQL, true);
  SetEndPos(currentSQL, false);
  FIsInvalid = false;
  FParseComplete = false;
}

void TvqSQLStatementPart::DoParseComplete() {
  if (!FParseStarted || FParseComplete) throw EAssertionFailed("Parse already completed");
  FParseComplete = true;
  SetEndPos(this, true);
  FOwnerStatement->PopStatementPart(this);
}

bool TvqSQLStatementPart::StartsStrictlyAtCursor() const {
  // What SetStartPos(this, true) reads and would set. A window of exactly the cursor's node
  // between its head and tail, neighbours on one chain, is sound and holds the cursor.
  const TvqDoubleListCursor* cursor = CursorObj();
  if (!cursor || !cursor->IsValid() || IsDataOwner() || !DataOwner()) return false;
  const PdllNode node = cursor->Cursor();
  if (!node || node == FHead || node->dllnPrev != FHead || node->dllnNext != FTail) return false;
  if (!FTail || !FStrictStartPos) return false;
  return !(FHeadRecord.Linked() && FHeadRecord.SkipInserts());
}

void TvqSQLStatementPart::DoParseStarted() {
  Last();
  // A part made around its first token already starts strictly before it: anchoring the start
  // there again would change nothing.
  if (!StartsStrictlyAtCursor()) SetStartPos(this, true);
  FOwnerStatement->PushStatementPart(this);
  FParseStarted = true;
}

std::string TvqSQLStatementPart::InvalidTokenMessage(TvqSQLTokenObj* /*AToken*/) const {
  return rtl::Format(SInvalidToken, {ClassName()});
}

void TvqSQLStatementPart::CompleteParseAtPreviousToken() {
  Last();
  Previous();
  SetParseComplete(true);
}

void TvqSQLStatementPart::SetParseComplete(bool Value) {
  if (!Value || FParseComplete) return;
  if (!FParseStarted) DoParseStarted();
  DoParseComplete();
}

void TvqSQLStatementPart::CheckTokenValid(TvqSQLTokenObj* AToken) {
  bool valid = FParseStarted ? IsTokenValidInParse(AToken) : IsTokenValidAtStart(AToken);
  if (!valid) throw EvqSQLInvalidTokenEncountered(this, AToken);
}

void TvqSQLStatementPart::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  if (FIsInvalid) throw EvqSQLInvalidParseState(rtl::Format(vqconsts::SPartInvalid, {ClassName()}));
  if (FParseComplete)
    throw EvqSQLInvalidParseState(rtl::Format(vqconsts::SPartParseFinished, {ClassName()}));
  CheckTokenValid(AToken);
  TvqSQLTokenList::ExecuteTokenAdded(Sender, AToken);
  if (!FParseStarted) DoParseStarted();
}

void TvqSQLStatementPart::RestartParse() {
  if (!FParseStarted) return;
  ReleaseParseState();
  // The statement's cursor goes to the token before the part (its window's head).
  FOwnerStatement->CurrentSQL()->CursorObj()->SetCursorNode(FHead);
  Clear();
  InitParse();
  FParseStarted = false;
}

void TvqSQLStatementPart::SetAsString(const std::string& Value) {
  CheckOwnerStatement();
  RestartParse();
  First();
  TvqSQLTokenList::SetAsString(Value);
}

void TvqSQLStatementPart::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLStatementPart(this);
}
