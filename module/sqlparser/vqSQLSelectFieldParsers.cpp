/*
 * Parses one select-list item token by token into a value and an optional alias, and lets callers
 * read or change both afterwards. The first token decides whether the value is tried as a column
 * reference or as an expression; a reference that meets a token it cannot take is replaced by an
 * expression and the field's tokens are replayed into it. Once the value is complete, an alias
 * name ends the field. The alias position is held either as a node owed by the root statement or
 * as a bookmark, and the alias reader and setter handle both forms.
 */
#include "sqlparser/vqSQLSelectFieldParsers.h"

#include "rtl/format.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "sqlparser/vqSQLTableRefParsers.h"

namespace {

constexpr const char* SFieldAliasArg = "Field alias";

}  // namespace

using vqtableref::IsAliasToken;
using vqtableref::IsBlankOrComment;

void TvqSQLSelectExpression::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLSelectExpression(this);
}

// ---------------------------------------------------------------------------------------------
// Select field

TvqSQLSelectField::TvqSQLSelectField(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPart(AOwnerStatement) {}

TvqSQLSelectField::~TvqSQLSelectField() { Release(); }

// Shared by the destructor and ReleaseParseState. An unfinished value releases itself from the
// statement in its own destructor, so it has to go while the owner statement is still reachable.
void TvqSQLSelectField::Release() {
  if (FOwnerStatement) FOwnerStatement->RemoveField(this);
  FValueIsRef = false;
  FValueExpression.reset();
  DropMade();
  if (FAliasOwed) FOwnerStatement->RootStatement()->PayParts(FOwedIndex);
  FAliasOwed = false;
}

void TvqSQLSelectField::MakeOwedParts(PdllNode /*AChanging*/, int /*AOperation*/) const {
  if (!FAliasOwed) return;
  TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
  // The node is read before the debt is paid, and both happen before MakeMade, which stores the
  // index of the made parts in the same FOwedIndex.
  const PdllNode alias = root->OwedNode(FOwedIndex);
  root->PayParts(FOwedIndex);
  FAliasOwed = false;
  auto* self = const_cast<TvqSQLSelectField*>(this);
  MakeMade().Bookmark = std::make_unique<TvqSQLTokenListBookmark>(self, alias);
}

void TvqSQLSelectField::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLSelectField(this);
}

void TvqSQLSelectField::DoParseStarted() {
  TvqSQLStatementPart::DoParseStarted();
  // FStartsAsExpression must be settled by now: ExecuteTokenAdded sets it before the base call
  // that leads here.
  FValueIsRef = !FStartsAsExpression;
  if (FStartsAsExpression)
    FValueExpression = std::make_unique<TvqSQLSelectExpression>(FOwnerStatement);
  else
    FValueExpression = std::make_unique<TvqSQLFieldReference>(FOwnerStatement);
  FOwnerStatement->AddField(this);
  FLastWasDelmitier = false;
}

bool TvqSQLSelectField::GetCanParseEnd() const {
  // There is no value before the first token, and such a field may end.
  if (!FValueExpression) return true;
  return FValueExpression->ParseComplete() || FValueExpression->CanParseEnd();
}

void TvqSQLSelectField::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // 1. The first token starts the parse and makes the value a column reference, or an expression
  // when no column reference starts with it.
  if (!FParseStarted) FStartsAsExpression = !TvqSQLFieldReference::StartsWith(AToken);
  TvqSQLStatementPart::ExecuteTokenAdded(Sender, AToken);
  // 2. A name after a blank ends the value.
  if (FLastWasDelmitier && FValueExpression->CanParseEnd() && IsAliasToken(AToken))
    FValueExpression->CompleteParseAtPreviousToken();
  // 3.
  FLastWasDelmitier = IsBlankOrComment(AToken);
  // A value closed in step 2 counts as complete here, so the same token goes on to the alias test.
  // In "price total" the blank sets FLastWasDelmitier, then "total" closes the value at the blank
  // and becomes the alias.
  if (FValueExpression->ParseComplete()) {
    // 4. The alias; AS and everything else is passed over.
    if (IsAliasToken(AToken) && !AToken->TokenSymbolIs("AS")) {
      if (AliasMark() || FAliasOwed) throw EAssertionFailed("Select field has an alias already");
      TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
      const PdllNode alias = CursorNode();
      // Only a node strictly between head and tail can be owed; otherwise the bookmark is made at
      // once.
      if (alias && alias != FHead && alias != FTail && root->CanOweParts(DataOwner())) {
        FOwedIndex = root->OweParts(this, alias);
        FAliasOwed = true;
      } else {
        MakeMade().Bookmark = GetTokenBookmark();
      }
      // Completing anchors the window's end again, so the owed node is compared with head and tail
      // once more afterwards.
      SetParseComplete(true);
      // An owed bookmark may stay owed only on a node inside the window, where no insertion
      // moves a bookmark.
      if (FAliasOwed && (alias == FHead || alias == FTail)) MakeOwedParts(nullptr, -1);
      return;
    }
  } else {
    // 5. The value.
    TvqSQLFieldReference* ref = FieldRef();
    if (ref && !vqtableref::IsTokenValid(ref, AToken)) {
      // The base call has already put AToken into the field's window, so the replay delivers it
      // too; it must not be passed on a second time.
      SwitchToExpression();
    } else {
      FValueExpression->ExecuteTokenAdded(this, AToken);
      // "*" and «t.*» take no alias.
      if (ref && ref->ParseComplete() && AToken->TokenAsStringIs("*")) {
        SetParseComplete(true);
        return;
      }
    }
  }
  // 6.
  if (AToken->TokenType() == stComma && !FParseComplete &&
      (FValueExpression->ParseComplete() || FValueExpression->CanParseEnd()))
    CompleteParseAtPreviousToken();
}

void TvqSQLSelectField::SwitchToExpression() {
  // Copied first, because the replay below moves the field's cursor.
  const std::vector<TvqSQLTokenObj*> tokens = vqtableref::TokensOf(this);
  FValueIsRef = false;
  // The unfinished reference leaves the statement's open parts before the expression enters them.
  FValueExpression.reset();
  auto expression = std::make_unique<TvqSQLSelectExpression>(FOwnerStatement);
  First();
  // A new part is made around the statement's current token, so its start is moved back to the
  // field's first token.
  expression->SetStartPos(this, true);
  FValueExpression = std::move(expression);
  for (TvqSQLTokenObj* t : tokens) {
    Locate(t);
    // The window grows by one token per step, so the expression sees each token as its last, as in
    // a live parse.
    FValueExpression->SetEndPos(this, false);
    FValueExpression->ExecuteTokenAdded(this, t);
  }
}

void TvqSQLSelectField::DoParseComplete() {
  // The value was pushed after the field, so it is completed and popped first. This does nothing
  // if it is already complete.
  if (FValueExpression) FValueExpression->SetParseComplete(true);
  TvqSQLStatementPart::DoParseComplete();
}

void TvqSQLSelectField::ReleaseParseState() {
  Release();
  TvqSQLStatementPart::ReleaseParseState();
}

TvqSQLTokenObj* TvqSQLSelectField::FieldAliasToken() const {
  // An owed bookmark is valid and on the alias's node.
  if (FAliasOwed) {
    const PdllNode alias = FOwnerStatement->RootStatement()->OwedNode(FOwedIndex);
    return alias == FHead || alias == FTail ? nullptr
                                            : static_cast<TvqSQLTokenObj*>(alias->dllnData);
  }
  const TvqSQLTokenListBookmark* mark = AliasMark();
  // An invalid bookmark, or one standing before the first or after the last token, means no alias.
  return mark && mark->IsValid() && !mark->Bof() && !mark->Eof() ? mark->TokenObj() : nullptr;
}

std::string TvqSQLSelectField::FieldAlias() const {
  TvqSQLTokenObj* t = FieldAliasToken();
  return t ? t->TokenAsString() : std::string();
}

std::string TvqSQLSelectField::FieldName() const {
  TvqSQLFieldReference* ref = FieldRef();
  return ref ? ref->FieldName() : std::string();
}

std::string TvqSQLSelectField::FieldPrefix() const {
  TvqSQLFieldReference* ref = FieldRef();
  return ref ? ref->FieldPrefix() : std::string();
}

// Accepts a single token. An existing alias is replaced in its place; otherwise a blank and the
// alias are appended, so "price" with "total" becomes "price total", without AS. An empty text
// returns without changing anything.
void TvqSQLSelectField::SetFieldAlias(const std::string& Value) {
  if (Value == FieldAlias()) return;
  CheckOwnerStatement();
  auto tokens = vqtableref::TrimmedTokens(Value);
  if (tokens.size() > 1)
    throw rtl::Exception(rtl::Format(vqconsts::SWrongTokenCount,
                                     {SFieldAliasArg, 1, static_cast<int>(tokens.size())}));
  // A text without a token names no alias: there is nothing to put in.
  if (tokens.empty()) return;
  if (FieldAliasToken()) {
    // An owed bookmark would put it into its node so.
    if (FAliasOwed)
      SetNodeData(FOwnerStatement->RootStatement()->OwedNode(FOwedIndex), tokens.front().get());
    else
      AliasMark()->SetTokenObj(tokens.front().get());
    // Ownership is given up only after the call has returned, so the token is still freed if the
    // call throws.
    tokens.front().release();
    return;
  }
  if (IsEmpty()) throw EAssertionFailed("Select field without tokens");
  Last();
  std::unique_ptr<TvqSQLTokenObj> blank = TvqSQLTokenObj::CreateDelimitier();
  InsertAfterCurrent(blank.get(), true);
  blank.release();
  InsertAfterCurrent(tokens.front().get(), true);
  tokens.front().release();
  // An owed bookmark (off the window) is made first and replaced as a made one would be.
  if (FAliasOwed) MakeOwedParts(nullptr, -1);
  // The cursor stands on the alias just inserted, and the bookmark is taken there.
  MakeMade().Bookmark = GetTokenBookmark();
}

void TvqSQLSelectField::SetFieldName(const std::string& Value) {
  // An expression reports an empty name, so setting an empty name on it passes quietly while any
  // other name throws.
  if (Value == FieldName()) return;
  TvqSQLFieldReference* ref = FieldRef();
  if (!ref) throw rtl::Exception(vqconsts::SCantChangeFieldAttributes);
  ref->SetFieldName(Value);
}

void TvqSQLSelectField::SetFieldPrefix(const std::string& Value) {
  std::string prefix = Value;
  // The dot is added for the comparison only: "t" and "t." count as the same prefix, and the
  // reference receives Value as given.
  if (!prefix.empty() && prefix.back() != '.') prefix += '.';
  if (prefix == FieldPrefix()) return;
  TvqSQLFieldReference* ref = FieldRef();
  if (!ref) throw rtl::Exception(vqconsts::SCantChangeFieldAttributes);
  ref->SetFieldPrefix(Value);
}

// ---------------------------------------------------------------------------------------------
// Select field list

TvqSQLSelectFieldList::TvqSQLSelectFieldList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPartList(AOwnerStatement, TvqSQLStatementPartClass::Of<TvqSQLSelectField>()) {}

TvqSQLSelectFieldList::~TvqSQLSelectFieldList() = default;

void TvqSQLSelectFieldList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLSelectFieldList(this);
}

bool TvqSQLSelectFieldList::IsTokenIgnorable(const TvqSQLTokenObj* AToken) const {
  return AToken->TokenType() == stComma || TvqSQLStatementPartList::IsTokenIgnorable(AToken);
}

TvqSQLSelectField* TvqSQLSelectFieldList::GetCurrentSelectField() const {
  if (Bof() || Eof()) return nullptr;
  // The cast relies on the constructor naming TvqSQLSelectField as the list's part type.
  return static_cast<TvqSQLSelectField*>(TvqListOfSQLTokenLists::CurrentItem());
}
