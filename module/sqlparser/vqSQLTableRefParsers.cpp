/*
 * Parses one table of a FROM list token by token. A table first assumes a plain name reference;
 * when that reference refuses a "(", the table swaps it for a stored procedure or sub-select
 * reference and replays its tokens into it. Once the reference is complete, the next name or
 * string becomes the alias. Names, prefixes and aliases are kept as bookmarks and windows on the
 * statement's own tokens, so the setters edit the statement itself. A table registers with its
 * statement when its parse starts and leaves it on release.
 */
#include "sqlparser/vqSQLTableRefParsers.h"

#include "rtl/format.h"
#include "rtl/strings.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLExpressionParsers.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "sqlparser/vqSQLStatementClasses.h"

namespace {

constexpr const char* SAliasNotAllowed = "Alias not allowed for table reference";
constexpr const char* SNotTableRefName = "Not table refernce - can't change table name";
constexpr const char* SNotTableRefPrefix = "Not table refernce - can't change table prefixies";
constexpr const char* STableNameArg = "Table name";
constexpr const char* SStoredProcNameArg = "Stored procedure name";
constexpr const char* STableAliasArg = "Table alias";

// Strings are left out on purpose of the grammar here: IsAliasToken takes one as an alias, but it
// cannot name a table or a procedure.
bool IsName(const TvqSQLTokenObj* t) {
  return t->TokenType() == stSymbol || t->TokenType() == stQuotedSymbol;
}

// Exactly one token of Value, or the count error naming AWhat.
std::unique_ptr<TvqSQLTokenObj> OneToken(const std::string& Value, const char* AWhat) {
  auto tokens = vqtableref::TrimmedTokens(Value);
  if (tokens.size() != 1)
    throw rtl::Exception(
        rtl::Format(vqconsts::SWrongTokenCount, {AWhat, 1, static_cast<int>(tokens.size())}));
  return std::move(tokens.front());
}

// Puts ANew in place of the token under ABookmark; the statement's tokens free the old one.
void ReplaceToken(TvqSQLTokenListBookmark* ABookmark, std::unique_ptr<TvqSQLTokenObj> ANew) {
  // ANew is released only after the call returns, so if SetTokenObj throws, the token still has an
  // owner here.
  ABookmark->SetTokenObj(ANew.get());
  ANew.release();
}

}  // namespace

namespace vqtableref {

// Drops blanks and end tokens at both ends only. Those in between stay, as do comments anywhere,
// so a value such as "a b" still counts as more than one token and is refused where exactly one is
// wanted.
std::vector<std::unique_ptr<TvqSQLTokenObj>> TrimmedTokens(const std::string& Value) {
  std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens = TokenizeToObjects(Value);
  auto trimmed = [](const std::unique_ptr<TvqSQLTokenObj>& t) {
    return t->TokenType() == stDelimitier || t->TokenType() == stEnd;
  };
  while (!tokens.empty() && trimmed(tokens.back())) tokens.pop_back();
  size_t first = 0;
  while (first < tokens.size() && trimmed(tokens[first])) ++first;
  tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(first));
  return tokens;
}

// The two rules differ: a table reference refuses a blank as its first token but accepts one once
// it has started.
bool IsTokenValid(const TvqSQLStatementPart* APart, TvqSQLTokenObj* AToken) {
  return APart->ParseStarted() ? APart->IsTokenValidInParse(AToken)
                               : APart->IsTokenValidAtStart(AToken);
}

bool IsAliasToken(const TvqSQLTokenObj* AToken) {
  switch (AToken->TokenType()) {
    case stSymbol:
    case stQuotedSymbol:
    case stString:
      return true;
    default:
      return false;
  }
}

bool IsBlankOrComment(const TvqSQLTokenObj* AToken) {
  return AToken->TokenType() == stDelimitier || AToken->TokenType() == stComment;
}

// The head and tail nodes are the window's outer boundaries and are not part of the result. The
// walk goes over the nodes directly, so the list's cursor stays where it is, and the caller gets a
// separate vector of pointers that it can loop over while the list's cursor or window moves. The
// tokens themselves are still owned elsewhere.
std::vector<TvqSQLTokenObj*> TokensOf(TvqSQLTokenList* AList) {
  std::vector<TvqSQLTokenObj*> tokens;
  PdllNode head = AList->Head();
  PdllNode tail = AList->Tail();
  if (!head) return tokens;
  for (PdllNode node = head->dllnNext; node && node != tail; node = node->dllnNext)
    tokens.push_back(static_cast<TvqSQLTokenObj*>(node->dllnData));
  return tokens;
}

}  // namespace vqtableref

using vqtableref::IsAliasToken;
using vqtableref::IsBlankOrComment;

// ---------------------------------------------------------------------------------------------
// Data reference

void TvqSQLDataReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  // Each part class calls the visitor method for its own type, so the visitor learns the concrete
  // class without a cast. A new part class needs its own override, or it is visited as its base
  // class.
  CheckParserVisitor(Visitor).VisitTvqSQLDataReference(this);
}

// ---------------------------------------------------------------------------------------------
// Table reference

TvqSQLTableReference::TvqSQLTableReference(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLDataReference(AOwnerStatement) {}

TvqSQLTableReference::TvqSQLTableReference(TvqCustomSQLStatement* AOwnerStatement,
                                           TvqSQLTokenList* AMirroredList)
    : TvqSQLDataReference(AOwnerStatement, AMirroredList) {}

TvqSQLTableReference::~TvqSQLTableReference() { Release(); }

void TvqSQLTableReference::Release() {
  FTablePrefixies.reset();
  FTableName.reset();
}

void TvqSQLTableReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLTableReference(this);
}

bool TvqSQLTableReference::IsTokenValidAtStart(TvqSQLTokenObj* AToken) const {
  return IsName(AToken);
}

// "(" is missing from this set, and from the start rule too. That refusal is what makes
// TvqSQLTable switch to a stored procedure or sub-select reference.
bool TvqSQLTableReference::IsTokenValidInParse(TvqSQLTokenObj* AToken) const {
  return IsName(AToken) || IsBlankOrComment(AToken) || AToken->TokenType() == stPeriod;
}

void TvqSQLTableReference::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLDataReference::ExecuteTokenAdded(Sender, AToken);
  if (AToken->TokenType() == stPeriod) {
    FLastWasPeriod = true;
  } else if (IsName(AToken)) {
    FLastWasPeriod = false;
    // Each name overwrites the one before, so for db.dbo.t this ends up on t, the token
    // DoParseComplete looks for as the table name.
    FLastName = AToken;
  }
}

void TvqSQLTableReference::DoParseStarted() {
  TvqSQLDataReference::DoParseStarted();
  // The cursor stands on the first token: the prefixes start there and follow the reference.
  FTablePrefixies = NewTokenListFromCursor(FOwnerStatement, this);
}

void TvqSQLTableReference::DoParseComplete() {
  // Back to the last name the reference took. Tokens the statement keeps out of the FROM list
  // (WITH, NOLOCK, parentheses) may lie in the window after it; they name nothing here.
  while (!Bof() && !Eof()) {
    TvqSQLTokenObj* t = CurrentItem();
    // When no name was recorded, the nearest name token going backwards is accepted instead.
    if (IsName(t) && (!FLastName || t == FLastName)) break;
    Previous();
  }
  // If the walk ran off the start, no name is bookmarked and TableNameToken returns null.
  if (!Bof() && !Eof()) {
    FTableName = GetTokenBookmark();
    if (FTablePrefixies) {
      // The prefixes end with the token before the name, so db.dbo.t leaves "db.dbo." in them, the
      // last period included. The cursor steps back for this and then forward again, because it
      // must stand on the name when the base class completes the part.
      Previous();
      FTablePrefixies->SetEndPos(this, true);
      Next();
    }
  }
  TvqSQLDataReference::DoParseComplete();
}

void TvqSQLTableReference::ReleaseParseState() {
  TvqSQLDataReference::ReleaseParseState();
  Release();
}

// Null when no name has been bookmarked yet or the bookmark stands on no token; the getter and
// both setters depend on that test instead of reading the bookmark directly.
TvqSQLTokenObj* TvqSQLTableReference::TableNameToken() const {
  return FTableName && FTableName->IsValid() && !FTableName->Bof() && !FTableName->Eof()
             ? FTableName->TokenObj()
             : nullptr;
}

std::string TvqSQLTableReference::TableName() const {
  TvqSQLTokenObj* t = TableNameToken();
  return t ? t->TokenAsString() : std::string();
}

// Value must come down to exactly one token. A prefixed name has more than one and raises the
// count error, so the prefix has to go through SetTablePrefix. The new token is made before the
// old one is touched, so a refused value leaves the statement as it was.
void TvqSQLTableReference::SetTableName(const std::string& Value) {
  if (Value == TableName()) return;
  CheckOwnerStatement();
  std::unique_ptr<TvqSQLTokenObj> token = OneToken(Value, STableNameArg);
  if (!TableNameToken()) throw EAssertionFailed("Table reference without name token");
  ReplaceToken(FTableName.get(), std::move(token));
}

std::string TvqSQLTableReference::TablePrefix() const {
  return FTablePrefixies ? FTablePrefixies->AsString() : std::string();
}

void TvqSQLTableReference::SetTablePrefix(const std::string& Value) {
  std::string prefix = Value;
  // The prefix window includes the period before the name, so a missing one is added first: "dbo"
  // becomes "dbo." and compares equal to the prefix of dbo.t, which makes the call a no-op. An
  // empty value gets no period.
  if (!prefix.empty() && prefix.back() != '.') prefix += '.';
  if (prefix == TablePrefix()) return;
  CheckOwnerStatement();
  if (!FTablePrefixies || !TableNameToken())
    throw EAssertionFailed("Table reference without name token");
  auto tokens = vqtableref::TrimmedTokens(prefix);
  // The new tokens go in through a list that does not own them; from there the statement's
  // tokens hold them.
  TvqSQLTokenHolderList temp(nullptr);
  for (auto& t : tokens) temp.AddToken(t.get());
  for (auto& t : tokens) t.release();
  FTablePrefixies->CopyListContest(&temp);
  temp.Clear();
}

// ---------------------------------------------------------------------------------------------
// Stored procedure reference

TvqSQLStoredProcReference::TvqSQLStoredProcReference(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLDataReference(AOwnerStatement) {
  // Called here because a virtual call from the base constructor would not reach this override,
  // and the parameter list must exist before tokens arrive.
  InitParse();
}

TvqSQLStoredProcReference::~TvqSQLStoredProcReference() { Release(); }

void TvqSQLStoredProcReference::Release() {
  FStoredProcedureNameToken.reset();
  FStoredProcedureParameters.reset();
}

void TvqSQLStoredProcReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLStoredProcReference(this);
}

void TvqSQLStoredProcReference::InitParse() {
  TvqSQLDataReference::InitParse();
  FParameterParseStarted = false;
  FStoredProcedureParameters = std::make_unique<TvqSQLExpressionList>(FOwnerStatement);
}

// This also frees the parameter list, so InitParse has to run again before the reference can take
// parameters.
void TvqSQLStoredProcReference::ReleaseParseState() {
  TvqSQLDataReference::ReleaseParseState();
  Release();
}

// Moves through three stages: the first token must be the name, then blanks and comments are
// passed over up to the "(", then the tokens go to the parameter list. In p(1, 2) the list gets
// everything after the "(", and the ")" closes the reference. A ")" arriving while the list cannot
// end yet is handed to the list like any other token.
void TvqSQLStoredProcReference::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLDataReference::ExecuteTokenAdded(Sender, AToken);
  if (!FStoredProcedureNameToken) {
    if (!IsName(AToken))
      throw EAssertionFailed("Stored procedure reference must start with its name");
    FStoredProcedureNameToken = GetTokenBookmark();
    return;
  }
  if (!FParameterParseStarted) {
    if (IsBlankOrComment(AToken)) return;
    FParameterParseStarted = true;
    // Only "(" may follow the name. An invalid part refuses further tokens, so the stage flag set
    // just before does no harm.
    if (AToken->TokenType() != stLParen) SetIsInvalid(true);
    return;
  }
  TvqSQLStatementPartList* params = FStoredProcedureParameters.get();
  TvqSQLTokenList* window = params->TokenList();
  // The list has a window of its own. It is stretched to this reference's end unless the new token
  // is already its last item, so the list holds the token by the time it is told about it.
  if (window->IsEmpty() || window->LastItem() != AToken) window->SetEndPos(this, false);
  if (AToken->TokenType() == stRParen && params->CanParseEnd()) {
    // The ")" belongs to the reference and not to the last parameter, so the list completes one
    // token earlier.
    params->CompleteParseAtPreviousToken();
    SetParseComplete(true);
    return;
  }
  params->ExecuteTokenAdded(this, AToken);
}

std::string TvqSQLStoredProcReference::StoredProcedureName() const {
  if (!FStoredProcedureNameToken || FStoredProcedureNameToken->Bof() ||
      FStoredProcedureNameToken->Eof())
    return std::string();
  return FStoredProcedureNameToken->TokenObj()->TokenAsString();
}

void TvqSQLStoredProcReference::SetStoredProcedureName(const std::string& Value) {
  // Setting the present name is a no-op, checked before the owner statement and the token count.
  if (Value == StoredProcedureName()) return;
  CheckOwnerStatement();
  std::unique_ptr<TvqSQLTokenObj> token = OneToken(Value, SStoredProcNameArg);
  if (!FStoredProcedureNameToken)
    throw EAssertionFailed("Stored procedure reference without name token");
  ReplaceToken(FStoredProcedureNameToken.get(), std::move(token));
}

// ---------------------------------------------------------------------------------------------
// Sub-select reference

TvqSQLSelectReference::TvqSQLSelectReference(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLDataReference(AOwnerStatement) {
  // Sets the stage flags to "nothing taken yet"; the sub-statement itself is made only when SELECT
  // arrives.
  InitParse();
}

TvqSQLSelectReference::~TvqSQLSelectReference() { Release(); }

void TvqSQLSelectReference::Release() { FSelectStm.reset(); }

void TvqSQLSelectReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLSelectReference(this);
}

void TvqSQLSelectReference::InitParse() {
  TvqSQLDataReference::InitParse();
  FFirstToken = true;
  FSubStatementEnded = false;
}

void TvqSQLSelectReference::DoParseComplete() {
  // Completed from outside before its ")" (a keyword of the enclosing statement ended the table):
  // the sub-select is abandoned. It goes at once, with its registrations on the enclosing
  // statement's tokens, which every later token would otherwise notify.
  if (FSelectStm && !FSubStatementEnded) {
    // Must come before Release, which frees the sub-statement.
    FSelectStm->LeaveTokensWhenFreed();
    Release();
  }
  TvqSQLDataReference::DoParseComplete();
}

void TvqSQLSelectReference::ReleaseParseState() {
  TvqSQLDataReference::ReleaseParseState();
  Release();
}

// Takes the "(", passes over blanks and comments, and creates the sub-statement on SELECT. That
// SELECT token then falls through to DoTokenAdded, so it is also the sub-statement's first token.
// Later tokens go the same way until a ")" arrives at which the sub-select can end; a ")" before
// that is passed on to it.
void TvqSQLSelectReference::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLDataReference::ExecuteTokenAdded(Sender, AToken);
  if (FFirstToken) {
    if (AToken->TokenType() != stLParen)
      throw EAssertionFailed("Sub-select reference must start with \"(\"");
    FFirstToken = false;
    return;
  }
  if (!FSelectStm) {
    if (AToken->TokenSymbolIs("SELECT")) {
      // The class comes from the registry, so a registration added for SELECT applies to
      // sub-selects as well.
      TvqSQLSTatementClass cls = vqregistry::FindStatementClass("SELECT");
      if (!cls) throw EAssertionFailed("No statement class for SELECT");
      FSelectStm = cls->CreateOwned(FOwnerStatement);
    } else if (IsBlankOrComment(AToken)) {
      return;
    } else {
      throw EAssertionFailed("Sub-select reference expects SELECT after \"(\"");
    }
  }
  if (AToken->TokenType() == stRParen && FSelectStm->CanParseEnd()) {
    TvqSQLTokenHolderList* sub = FSelectStm->CurrentSQL();
    // The sub-statement ends on the token before the ")". Its cursor has to be there before
    // FinishSubStatement runs, and its current and original lists are both cut afterwards at the
    // position the cursor then has.
    sub->Locate(AToken);
    sub->Previous();
    FSelectStm->FinishSubStatement();
    FSubStatementEnded = true;
    // The sub-statement's tokens end with its end token: freeing it later takes only its own.
    sub->SetEndPos(sub, true);
    FSelectStm->OriginalSQL()->SetEndPos(sub, true);
    // The ")" is the reference's last token.
    Locate(AToken);
    SetParseComplete(true);
    return;
  }
  FSelectStm->DoTokenAdded(Sender, AToken);
}

// ---------------------------------------------------------------------------------------------
// Table

TvqSQLTable::TvqSQLTable(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPart(AOwnerStatement) {
  FIsAliasAllowed = true;
}

TvqSQLTable::~TvqSQLTable() { Release(); }

// Runs from the destructor and from ReleaseParseState. The table leaves its statement before the
// alias and the reference are freed, so the statement no longer lists a table whose parts are
// gone. DoParseStarted adds it again when a new parse begins.
void TvqSQLTable::Release() {
  if (FOwnerStatement) FOwnerStatement->RemoveTable(this);
  FTableAlias.reset();
  FDataReference.reset();
}

void TvqSQLTable::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLTable(this);
}

void TvqSQLTable::DoParseStarted() {
  TvqSQLStatementPart::DoParseStarted();
  FLastWasDelmitier = false;
  // Every table starts as a plain reference mirroring this table's window, even one that begins
  // with "("; SwitchDataReference replaces it when that proves wrong.
  FDataReference = std::make_unique<TvqSQLTableReference>(FOwnerStatement, this);
  FOwnerStatement->AddTable(this);
}

void TvqSQLTable::ReleaseParseState() {
  Release();
  // A rewrite starts outside any dialect section, whatever the old text ended in.
  FIgnoreToken = false;
  TvqSQLStatementPart::ReleaseParseState();
}

// Null for a stored procedure, a sub-select or a table not yet started. The name and prefix
// accessors and the switch in ExecuteTokenAdded tell the kinds apart by this.
TvqSQLTableReference* TvqSQLTable::TableReference() const {
  return dynamic_cast<TvqSQLTableReference*>(FDataReference.get());
}

bool TvqSQLTable::GetCanParseEnd() const {
  // Before the first real token there is no reference, so nothing holds the end back; after that
  // the reference decides.
  if (!FDataReference) return true;
  return FDataReference->ParseComplete() || FDataReference->CanParseEnd();
}

void TvqSQLTable::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // 1. Dialect sections and what comes before the first real token take no part.
  const TvqSQLToken kind = AToken->TokenType();
  // Both section markers and all that lies between them are dropped, even in the middle of a
  // table. FLastWasDelmitier keeps its value across the section, so a blank before it still
  // separates the reference from an alias after it.
  if (FIgnoreToken || (!FParseStarted && IsBlankOrComment(AToken)) ||
      kind == stFiredacConditionStart || kind == stFiredacConditionEnd) {
    if (kind == stFiredacConditionStart) FIgnoreToken = true;
    if (kind == stFiredacConditionEnd) FIgnoreToken = false;
    return;
  }
  // 2. The part's own handling: the first such token starts the parse.
  TvqSQLStatementPart::ExecuteTokenAdded(Sender, AToken);
  // 3. A name after a blank ends the reference.
  if (FLastWasDelmitier && FDataReference->CanParseEnd() && IsAliasToken(AToken))
    FDataReference->CompleteParseAtPreviousToken();
  // 4.
  FLastWasDelmitier = IsBlankOrComment(AToken);
  // 5. The alias.
  if (FDataReference->ParseComplete()) {
    if (!FIsAliasAllowed) throw EvqSQLParserException(SAliasNotAllowed);
    // For "t AS a", the word AS has already ended the reference in step 3, since it is a name
    // after a blank. It is passed over here and a becomes the alias; for "t a" the alias is taken
    // at once.
    if (IsBlankOrComment(AToken) || AToken->TokenSymbolIs("AS")) return;
    if (IsAliasToken(AToken)) {
      // The cursor stands on the token just added. The bookmark must be set before completion,
      // because DoParseComplete moves the cursor to it.
      FTableAlias = GetTokenBookmark();
      SetParseComplete(true);
    } else {
      // After a complete reference only blanks, comments, AS and an alias fit.
      SetIsInvalid(true);
    }
    return;
  }
  // 6. The reference.
  if (TableReference() && !vqtableref::IsTokenValid(FDataReference.get(), AToken)) {
    // The replay inside this call already feeds the refused token to the new reference, so it must
    // not be passed on a second time.
    SwitchDataReference();
    return;
  }
  // As with the parameter list, the reference's window is stretched first so that it holds the
  // token it is about to handle.
  if (FDataReference->IsEmpty() || FDataReference->LastItem() != AToken)
    FDataReference->SetEndPos(this, false);
  FDataReference->ExecuteTokenAdded(this, AToken);
}

// The table's first token decides the new kind: with a name, as in p(1), it is a stored procedure;
// with the "(" itself, as in (SELECT ...), a sub-select. A refused token other than "(" raises an
// error.
void TvqSQLTable::SwitchDataReference() {
  TvqSQLTokenObj* refused = CurrentItem();
  if (refused->TokenType() != stLParen) throw EvqSQLInvalidTokenEncountered(this, refused);
  FDataReference.reset();
  First();
  TvqSQLTokenObj* first = CurrentItem();
  if (IsName(first)) {
    FDataReference = std::make_unique<TvqSQLStoredProcReference>(FOwnerStatement);
  } else if (first->TokenType() == stLParen) {
    FDataReference = std::make_unique<TvqSQLSelectReference>(FOwnerStatement);
  } else {
    throw EvqSQLInvalidTokenEncountered(this, first);
  }
  // A new part is anchored on the statement's current token, but this reference has to begin at
  // the table's first token, where First() has put the cursor.
  FDataReference->SetStartPos(this, true);
  // Feeds the table's tokens again from the first, the refused "(" included, so the new reference
  // goes through its stages in order. The loop uses a copy of the pointers because handling a
  // token can move the cursor. TableReference() is null by now, so the replay cannot end up in
  // this method again.
  for (TvqSQLTokenObj* t : vqtableref::TokensOf(this)) ExecuteTokenAdded(this, t);
}

void TvqSQLTable::DoParseComplete() {
  if (FDataReference) {
    // An open reference means the table was ended without an alias. The reference is placed on the
    // table's current token and completed there, and the table's cursor then follows to the
    // reference's last token. If the reference was complete already, the cursor goes to the alias
    // when there is one and otherwise stays. This must happen before the base class completes the
    // table.
    if (!FDataReference->ParseComplete()) {
      if (!Bof() && !Eof()) {
        TvqSQLTokenObj* current = CurrentItem();
        FDataReference->Locate(current);
      }
      FDataReference->SetParseComplete(true);
      if (!FDataReference->IsEmpty()) Locate(FDataReference->LastItem());
    } else if (FTableAlias && !FTableAlias->Bof() && !FTableAlias->Eof()) {
      Locate(FTableAlias->TokenObj());
    }
  }
  TvqSQLStatementPart::DoParseComplete();
}

std::string TvqSQLTable::TableAlias() const {
  TvqSQLTokenObj* t = TableAliasToken();
  return t ? t->TokenAsString() : std::string();
}

TvqSQLTokenObj* TvqSQLTable::TableAliasToken() const {
  return FTableAlias && FTableAlias->IsValid() && !FTableAlias->Bof() && !FTableAlias->Eof()
             ? FTableAlias->TokenObj()
             : nullptr;
}

std::string TvqSQLTable::TableName() const {
  TvqSQLTableReference* ref = TableReference();
  // An empty name is also the answer for a stored procedure or a sub-select, so it does not show
  // that the table is unparsed.
  return ref ? ref->TableName() : std::string();
}

std::string TvqSQLTable::TablePrefix() const {
  TvqSQLTableReference* ref = TableReference();
  return ref ? ref->TablePrefix() : std::string();
}

void TvqSQLTable::SetTableName(const std::string& Value) {
  TvqSQLTableReference* ref = TableReference();
  // Raises for the other reference kinds even when Value is empty and so equals what TableName()
  // returns.
  if (!ref) throw rtl::Exception(SNotTableRefName);
  ref->SetTableName(Value);
}

void TvqSQLTable::SetTablePrefix(const std::string& Value) {
  TvqSQLTableReference* ref = TableReference();
  if (!ref) throw rtl::Exception(SNotTableRefPrefix);
  ref->SetTablePrefix(Value);
}

// An existing alias token is replaced where it stands. Without one, a blank and the alias are
// inserted after the reference, so "t" becomes "t a", with no AS. More than one token raises the
// count error before anything in the statement changes.
void TvqSQLTable::SetTableAlias(const std::string& Value) {
  if (Value == TableAlias()) return;
  CheckOwnerStatement();
  if (!FIsAliasAllowed && !Value.empty()) throw rtl::Exception(vqconsts::STableAliasNotAllowed);
  auto tokens = vqtableref::TrimmedTokens(Value);
  if (tokens.size() > 1)
    throw rtl::Exception(rtl::Format(vqconsts::SWrongTokenCount,
                                     {STableAliasArg, 1, static_cast<int>(tokens.size())}));
  // A text without a token names no alias: there is nothing to put in.
  if (tokens.empty()) return;
  if (TableAliasToken()) {
    ReplaceToken(FTableAlias.get(), std::move(tokens.front()));
    return;
  }
  if (!FDataReference || FDataReference->IsEmpty())
    throw EAssertionFailed("Table without data reference");
  // The insertions start from the reference's last token. The second insertion and the bookmark
  // both count on the cursor standing on the token just inserted; otherwise the blank and the
  // alias would be out of order or the bookmark would miss the alias.
  Locate(FDataReference->LastItem());
  std::unique_ptr<TvqSQLTokenObj> blank = TvqSQLTokenObj::CreateDelimitier();
  InsertAfterCurrent(blank.get(), true);
  blank.release();
  InsertAfterCurrent(tokens.front().get(), true);
  tokens.front().release();
  FTableAlias = GetTokenBookmark();
}

// ---------------------------------------------------------------------------------------------
// Table list

TvqSQLTableList::TvqSQLTableList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPartList(AOwnerStatement, TvqSQLStatementPartClass::Of<TvqSQLTable>()) {}

TvqSQLTableList::~TvqSQLTableList() = default;

void TvqSQLTableList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLTableList(this);
}

// The flag goes up before the base class handles the opening marker and down after it has handled
// the closing one, so it covers the whole section. Only a section that opens between tables raises
// it; inside a table, TvqSQLTable skips the section itself.
void TvqSQLTableList::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  const TvqSQLToken kind = AToken->TokenType();
  if (!FCurrentPart && kind == stFiredacConditionStart) FInDialectSection = true;
  TvqSQLStatementPartList::ExecuteTokenAdded(Sender, AToken);
  if (kind == stFiredacConditionEnd) FInDialectSection = false;
}

bool TvqSQLTableList::IsTokenIgnorable(const TvqSQLTokenObj* AToken) const {
  if (TvqSQLStatementPartList::IsTokenIgnorable(AToken)) return true;
  const TvqSQLToken kind = AToken->TokenType();
  // Once a table is being parsed, its tokens are not ignorable on account of the section.
  return kind == stFiredacConditionStart || kind == stFiredacConditionEnd ||
         (FInDialectSection && !FCurrentPart);
}

std::string TvqSQLTableList::TableNameOf(const TvqListOfSQLTokenLists* AList) {
  // A cursor before the first or after the last table gives an empty name instead of reading an
  // item that is not there.
  if (AList->Bof() || AList->Eof()) return std::string();
  return TableNameOfTable(AList->CurrentItem());
}

std::string TvqSQLTableList::TableAliasOf(const TvqListOfSQLTokenLists* AList) {
  if (AList->Bof() || AList->Eof()) return std::string();
  return TableAliasOfTable(AList->CurrentItem());
}

// Works on a plain token list, without needing a TvqSQLTable, and so looks at token types alone.
std::string TvqSQLTableList::TableNameOfTable(TvqSQLTokenList* ATable) {
  std::string result;
  for (TvqSQLTokenObj* t : vqtableref::TokensOf(ATable)) {
    if (t->TokenType() == stSymbol) {
      result = t->TokenAsString();
      break;
    }
  }
  return TvqListOfSQLTokenLists::CleanAndTrim(result);
}

std::string TvqSQLTableList::TableAliasOfTable(TvqSQLTokenList* ATable) {
  std::string result;
  const std::vector<TvqSQLTokenObj*> tokens = vqtableref::TokensOf(ATable);
  if (!tokens.empty() && tokens.front()->TokenType() == stLParen) {
    // A sub-select: the token where the table's parse left its cursor (the alias, if any).
    if (!ATable->Bof() && !ATable->Eof()) result = ATable->CurrentItem()->TokenAsString();
    return TvqListOfSQLTokenLists::CleanAndTrim(result);
  }
  int symbols = 0;
  for (TvqSQLTokenObj* t : tokens) {
    if (t->TokenType() != stSymbol) continue;
    if (++symbols == 2) {
      // In "t a" the second symbol is a, the alias. In "t WITH (NOLOCK)" it is WITH, which opens a
      // table hint, so the result stays empty. The search ends at the second symbol either way, so
      // words further on are not taken for an alias.
      const std::string word = rtl::UpperCase(rtl::Trim(t->TokenAsString()));
      if (word != "WITH" && word != "NOLOCK") result = t->TokenAsString();
      break;
    }
  }
  return TvqListOfSQLTokenLists::CleanAndTrim(result);
}
