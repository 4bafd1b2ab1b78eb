/*
 * Parses a run of similar statement parts, such as comma-separated items, one token at a time.
 * ExecuteTokenAdded drives it: StartParse handles the opening, CreatePart makes a part when an
 * item begins, and later tokens go to that part until it completes. FCurrentPart only points at
 * the open part, which the list itself holds, so it must be cleared whenever the parts go.
 * SetAsString replaces the content by feeding new tokens through the same path.
 */
#include "sqlparser/vqSQLParserHelperClasses.h"

#include "rtl/format.h"
#include "rtl/variant.h"
#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"

namespace {

constexpr const char* SEnclosedListStart =
    "Parenthes enclosed statement part list must start with \"(\"";

// Runs while the constructor's arguments are evaluated, so a null owner throws before
// NewTokenListFromCursor is called.
TvqSQLTokenHolderList* CurrentSQLOf(TvqCustomSQLStatement* AOwnerStatement) {
  if (!AOwnerStatement) throw rtl::Exception(vqconsts::SPartWithoutOwner);
  return AOwnerStatement->CurrentSQL();
}

}  // namespace

TvqSQLStatementPartList::TvqSQLStatementPartList(TvqCustomSQLStatement* AOwnerStatement,
                                                 TvqSQLStatementPartClass AStatementPartType)
    : FOwnerStatement(AOwnerStatement),
      FStatementPartType(AStatementPartType),
      FTokenList(NewTokenListFromCursor(AOwnerStatement, CurrentSQLOf(AOwnerStatement))) {}

TvqSQLStatementPartList::~TvqSQLStatementPartList() {
  FCurrentPart = nullptr;
  FTokenList.reset();
  FinalizeList();
}

void TvqSQLStatementPartList::Clear() {
  FCurrentPart = nullptr;
  TvqListOfSQLTokenLists::Clear();
  // FTokenList is null once the destructor has reset it, hence the test.
  if (FTokenList) FTokenList->Clear();
}

std::string TvqSQLStatementPartList::AsString() const {
  return FTokenList ? FTokenList->AsString() : std::string();
}

std::unique_ptr<TvqSQLStatementPart> TvqSQLStatementPartList::CreatePart(
    TvqSQLTokenObj* /*AToken*/) {
  if (!FStatementPartType.Create) throw EAssertionFailed("Statement part list without part class");
  return FStatementPartType.Create(FOwnerStatement);
}

void TvqSQLStatementPartList::ClearParts() { Clear(); }

bool TvqSQLStatementPartList::GetCanParseEnd() const {
  // With no open part the list may close, so "()" is accepted as an empty list.
  return !FCurrentPart || FCurrentPart->CanParseEnd();
}

void TvqSQLStatementPartList::ResetParseFlags() {
  FParseComplete = false;
  FParseStarted = false;
}

void TvqSQLStatementPartList::DoParseComplete() {
  if (FCurrentPart && !FCurrentPart->ParseComplete()) {
    // CurrentItem is read only when the cursor stands on a token; the part is moved there before
    // it is marked complete.
    if (!FTokenList->Bof() && !FTokenList->Eof()) FCurrentPart->Locate(FTokenList->CurrentItem());
    FCurrentPart->SetParseComplete(true);
  }
  FCurrentPart = nullptr;
  FParseComplete = true;
  FTokenList->SetEndPos(FTokenList.get(), true);
}

bool TvqSQLStatementPartList::IsItemSeparator(const TvqSQLTokenObj* AToken) const {
  return AToken->TokenType() == stComma;
}

bool TvqSQLStatementPartList::IsTokenIgnorable(const TvqSQLTokenObj* AToken) const {
  switch (AToken->TokenType()) {
    case stDelimitier:
    case stComment:
    case stPlaceHolder:
      return true;
    default:
      return false;
  }
}

// For a list whose end shows only when a token that is not its own arrives: stepping back from the
// last token leaves that one outside.
void TvqSQLStatementPartList::CompleteParseAtPreviousToken() {
  FTokenList->Last();
  FTokenList->Previous();
  SetParseComplete(true);
}

// Returns true when the list has used up the token itself, as with the opening parenthesis or
// ignorable tokens before it. Those leave FParseStarted false, so the next token comes here again.
// Without enclosing parentheses the first token starts the parse and returns false, so it can also
// open a part.
bool TvqSQLStatementPartList::StartParse(TvqSQLTokenObj* AToken) {
  bool listOwnsToken = false;
  if (!FParenEnclosedList || AToken->TokenType() == stLParen) {
    FParseStarted = true;
    listOwnsToken = FParenEnclosedList;
  } else if (IsTokenIgnorable(AToken)) {
    listOwnsToken = true;
  } else {
    throw EvqSQLInvalidParseState(SEnclosedListStart);
  }
  FTokenList->ExecuteTokenAdded(this, AToken);
  FTokenList->SetStartPos(FTokenList.get(), true);
  return listOwnsToken;
}

void TvqSQLStatementPartList::ExecuteTokenAdded(void* /*Sender*/, TvqSQLTokenObj* AToken) {
  if (FParseComplete)
    throw EvqSQLInvalidParseState(rtl::Format(vqconsts::SPartParseFinished, {ClassName()}));
  if (!FParseStarted && StartParse(AToken)) return;

  // A ")" closes the list only if the open part can end. In "(f(a), b)" the first ")" goes to the
  // part while it is still inside its own parentheses.
  if (FParenEnclosedList && AToken->TokenType() == stRParen && GetCanParseEnd()) {
    if (FCurrentPart) FCurrentPart->CompleteParseAtPreviousToken();
    // Cleared before the list completes, so DoParseComplete does not move the finished part onto
    // the ")".
    FCurrentPart = nullptr;
    FTokenList->ExecuteTokenAdded(this, AToken);
    SetParseComplete(true);
    return;
  }

  if (!FCurrentPart && !IsTokenIgnorable(AToken) && !IsItemSeparator(AToken)) {
    std::unique_ptr<TvqSQLStatementPart> part = CreatePart(AToken);
    FCurrentPart = part.get();
    Add(part.release());
  }

  if (FCurrentPart) {
    // A comma ends the part only where the part allows it, and is then not passed to it;
    // otherwise, as between function arguments, it belongs to the part.
    if (AToken->TokenType() == stComma && FCurrentPart->CanParseEnd())
      FCurrentPart->CompleteParseAtPreviousToken();
    else
      FCurrentPart->ExecuteTokenAdded(this, AToken);
    if (FCurrentPart->ParseComplete()) FCurrentPart = nullptr;
  }

  FTokenList->ExecuteTokenAdded(this, AToken);
}

void TvqSQLStatementPartList::RestartParse() {
  ClearParts();
  Clear();
  // Without this reset, a list that had completed would reject the next token with
  // SPartParseFinished.
  ResetParseFlags();
}

void TvqSQLStatementPartList::SetAsString(const std::string& Value) {
  // Tokenizing comes before RestartParse, so if it throws the old content is still there. Empty
  // input becomes one placeholder, and other input gets a closing delimiter unless it has one:
  // "a,b" gains a fourth token. An enclosed list still needs its "(" in Value.
  std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens = TokenizeToObjects(Value);
  if (tokens.empty())
    tokens.push_back(TvqSQLTokenObj::CreatePlaceHolder());
  else if (tokens.back()->TokenType() != stDelimitier)
    tokens.push_back(TvqSQLTokenObj::CreateDelimitier());
  RestartParse();
  TvqSQLTokenHolderList* currentSQL = FOwnerStatement->CurrentSQL();
  for (auto& owned : tokens) {
    TvqSQLTokenObj* token = owned.get();
    FTokenList->Add(token);
    owned.release();  // the statement's tokens hold it now
    // The statement's cursor must stand on the token before it is parsed, since new lists take
    // their position from that cursor.
    currentSQL->Locate(token);
    ExecuteTokenAdded(this, token);
  }
}

void TvqSQLStatementPartList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLStatementPartList(this);
}
