/*
 * Parses field references such as schema.table.field, the items of GROUP BY and ORDER BY, and the
 * lists that hold them. Tokens come in one at a time through ExecuteTokenAdded: a list hands them
 * to its item, and the item to the field, constant or function it wraps. A field reference keeps
 * its prefix list and name bookmark either as made objects or as a debt noted with the root
 * statement, which has to be settled before the prefix list is used. The setters edit the
 * statement's tokens in place, so positions, bookmarks and the tokens themselves have to be kept
 * in step.
 */
#include "sqlparser/vqSQLFieldRefParsers.h"

#include "rtl/format.h"
#include "rtl/strings.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"

namespace {

bool IsBlankOrComment(const TvqSQLTokenObj* t) {
  return t->TokenType() == stDelimitier || t->TokenType() == stComment;
}

bool IsName(const TvqSQLTokenObj* t) {
  return t->TokenType() == stSymbol || t->TokenType() == stQuotedSymbol;
}

// The asterisk has no token type of its own here: it comes as stOther and is told apart by its
// text.
bool IsAsterisk(const TvqSQLTokenObj* t) {
  return t->TokenType() == stOther && t->TokenString() == "*";
}

// Moves the end of APart up to the current position of AList, so that the part's window covers
// AToken before the part is given it. Nothing is done when AToken is already the last item.
void StretchTo(TvqSharedDoubleList* APart, TvqDoubleList* AList, TvqSQLTokenObj* AToken) {
  if (APart->IsEmpty() || APart->LastItem() != AToken) APart->SetEndPos(AList, false);
}

// The tokens of Value without blanks around them; exactly one is required.
std::unique_ptr<TvqSQLTokenObj> SingleToken(const std::string& Value, const char* AWhat) {
  // Only blanks at the two ends are dropped. A blank between two words, or a comment, counts as a
  // token, so "a b" is refused, and so is an empty text with its count of 0.
  std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens = TokenizeToObjects(Value);
  while (!tokens.empty() && tokens.front()->TokenType() == stDelimitier)
    tokens.erase(tokens.begin());
  while (!tokens.empty() && tokens.back()->TokenType() == stDelimitier) tokens.pop_back();
  if (tokens.size() != 1)
    throw rtl::Exception(
        rtl::Format(vqconsts::SWrongTokenCount, {AWhat, 1, static_cast<int>(tokens.size())}));
  return std::move(tokens.front());
}

// Compares without regard to case. Copy counts from 1, and a Value shorter than the prefix gives a
// shorter copy, which does not match.
bool StartsWithText(const std::string& Value, const std::string& APrefix) {
  return rtl::SameText(rtl::Copy(Value, 1, rtl::Length(APrefix)), APrefix);
}

// The keyword is put in front unless the text is blank or already starts with it.
std::string WithPrefix(const std::string& Value, const std::string& APrefix) {
  // Value is trimmed only for the test; it is returned with its own blanks. With the prefix "group
  // by ", "a, b" becomes "group by a, b", while "GROUP BY a" stays as it is.
  if (rtl::Trim(Value).empty() || StartsWithText(Value, APrefix)) return Value;
  return APrefix + Value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Field reference

TvqSQLFieldReference::TvqSQLFieldReference(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLExpressionPart(AOwnerStatement) {
  // The flag means that a name or an asterisk is due. It starts as true, as if a period had just
  // been read, so the first token falls under the same rule as one after a period.
  SetOwnFlag(kLastWasPeriod, true);
}

TvqSQLFieldReference::~TvqSQLFieldReference() { ReleaseOwn(); }

void TvqSQLFieldReference::InitParse() {
  TvqSQLExpressionPart::InitParse();
  // A reference that is parsed again must expect a name first, whatever the last parse left in the
  // flag.
  SetOwnFlag(kLastWasPeriod, true);
}

bool TvqSQLFieldReference::StartsWith(const TvqSQLTokenObj* AToken) {
  return IsName(AToken) || IsAsterisk(AToken);
}

bool TvqSQLFieldReference::IsTokenValidAtStart(TvqSQLTokenObj* AToken) const {
  return StartsWith(AToken);
}

// Names and periods must alternate, with blanks and comments allowed anywhere between them. In
// "t.a" the t clears the flag, the period sets it and a clears it; a further name is then not
// valid, which is how the reference finds its end.
bool TvqSQLFieldReference::IsTokenValidInParse(TvqSQLTokenObj* AToken) const {
  if (IsBlankOrComment(AToken)) return true;
  if (OwnFlag(kLastWasPeriod)) return IsName(AToken) || IsAsterisk(AToken);
  return AToken->TokenType() == stPeriod;
}

std::string TvqSQLFieldReference::InvalidTokenMessage(TvqSQLTokenObj* /*AToken*/) const {
  // Picks the message from the same state that IsTokenValidInParse tests: nothing read yet, a name
  // due, or a period due.
  if (!ParseStarted()) return vqconsts::SFieldRefFirstToken;
  return OwnFlag(kLastWasPeriod) ? vqconsts::SFieldRefWaitingSymbol : vqconsts::SFieldRefWaitingPeriod;
}

void TvqSQLFieldReference::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLExpressionPart::ExecuteTokenAdded(Sender, AToken);
  if (IsName(AToken)) {
    // Asserts the alternation on the token itself, so a name directly after a name raises here
    // instead of silently replacing the field name.
    if (!OwnFlag(kLastWasPeriod)) throw EAssertionFailed(vqconsts::SFieldRefNameAfterName);
    SetOwnFlag(kLastWasPeriod, false);
  } else if (AToken->TokenType() == stPeriod) {
    if (OwnFlag(kLastWasPeriod)) throw EAssertionFailed(vqconsts::SFieldRefPeriodAfterPeriod);
    SetOwnFlag(kLastWasPeriod, true);
  } else if (IsBlankOrComment(AToken)) {
    // nothing
  } else if (IsAsterisk(AToken)) {
    // Nothing can follow an asterisk in a reference, so the parse is completed at once, without
    // waiting for a token that does not fit.
    SetOwnFlag(kLastWasPeriod, false);
    SetParseComplete(true);
  } else {
    SetIsInvalid(true);
  }
}

// Sets up the prefix list and registers the reference with its statement. The list is either owed,
// that is noted with the root statement and built by MakeOwedParts when needed, or made at once.
// The owed way saves building objects for references whose prefix is never asked for.
void TvqSQLFieldReference::DoParseStarted() {
  TvqSQLExpressionPart::DoParseStarted();
  // The prefix list would start strictly before the first token and end where this reference
  // ends, just after it (NewTokenListFromCursor made around the cursor): when the statement can
  // tell before its tokens change, the list is owed until it is needed.
  const TvqDoubleListCursor* cursor = CursorObj();
  // Without a valid cursor there is no node to note, so first stays null and the list is made at
  // once.
  const PdllNode first = cursor && cursor->IsValid() ? cursor->Cursor() : nullptr;
  TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
  // The list may be owed only when MakeOwedParts could later rebuild it from this reference's ends
  // alone: the first token has to be the single node between head and tail, and the end must not
  // be strict. The root statement has to agree as well.
  if (first && first != FHead && first != FTail && first->dllnNext == FTail && !FStrictEndPos &&
      first->dllnPrev == FHead && IsAtOrAfter(FHead, first) && IsAtOrAfter(first, FTail) &&
      root->CanOweParts(DataOwner()) && CheckMirrored(FOwnerStatement, this)) {
    // Until the name is known, the owed list ends at this reference's tail; DoParseComplete moves
    // that end to the name.
    FOwedIndex = root->OweParts(this, FTail);
    SetOwnFlag(kPrefixiesOwed, true);
    ExtendOwedBound(first);
  } else {
    MakeMade().List = NewTokenListFromCursor(FOwnerStatement, this);
  }
  FOwnerStatement->AddFieldReference(this);
  // Remembers that the statement holds this reference, so that ReleaseOwn takes it out once and
  // only if it was put in.
  SetOwnFlag(kRegistered, true);
}

// Builds the list, and the name bookmark if that is owed too, as they would stand had they been
// made during the parse. AChanging and AOperation describe a token change under way, whose effect
// on the nodes must be left out of the result.
void TvqSQLFieldReference::MakeOwedParts(PdllNode AChanging, int AOperation) const {
  if (!OwnFlag(kPrefixiesOwed)) return;
  TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
  // The end node is read before PayParts gives up the entry that holds it.
  const PdllNode end = root->OwedNode(FOwedIndex);
  root->PayParts(FOwedIndex);
  SetOwnFlag(kPrefixiesOwed, false);
  // The list starts where this reference starts (strictly before its first token: nothing moves
  // that start but a change that reaches the list, and the change just coming has not reached
  // the reference yet), its cursor is on the first token: the node after the start, unless the
  // node changing is a node inserted just after the start, or the first token itself leaving.
  const PdllNode head = FHead;
  // Example: the reference is "t.a" and a node x is being inserted just after the head. The head's
  // next is then x, so the first token is the node after x. If t itself is being deleted, the
  // head's next is no longer t, but t still points back to the head, and so t is taken as the
  // first.
  PdllNode first = head->dllnNext;
  if (AOperation == dllOpInsert && first == AChanging)
    first = AChanging->dllnNext;
  else if (AOperation == dllOpDelete && AChanging && AChanging != head &&
           AChanging->dllnPrev == head)
    first = AChanging;
  auto* self = const_cast<TvqSQLFieldReference*>(this);
  // The bookmark on the name, made as GetTokenBookmark would have made it there.
  if (OwnFlag(kNameOwed)) {
    // The bookmark has to be made before the list, because the list takes its end from NameMark()
    // below.
    SetOwnFlag(kNameOwed, false);
    MakeMade().Bookmark = std::make_unique<TvqSQLTokenListBookmark>(self, end);
  }
  // Completed at a name, the list ends strictly there (the bookmark is still on it).
  const TvqSQLTokenListBookmark* name = NameMark();
  // With a name the window ends strictly at it, so the name stays out of the prefix. Without one
  // the end is the tail noted at the start and is not strict.
  const Anchored window{head, name ? name->Cursor() : end, name != nullptr, first};
  MakeMade().List = std::make_unique<TvqSQLTokenList>(FOwnerStatement, self, window);
}

// Keeps the root's bound at the furthest node that an owed part depends on: it is set when there
// is none and otherwise only moves forward.
void TvqSQLFieldReference::ExtendOwedBound(PdllNode ANode) {
  TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
  const PdllNode bound = root->OwedBound();
  if (!bound || IsAtOrAfter(bound, ANode)) root->SetOwedBound(ANode);
}

TvqSQLTokenList* TvqSQLFieldReference::FieldPrefixies() const {
  // No change is under way here, so null and -1 keep both corrections for a changing node from
  // applying. Use this method instead of PrefixList() wherever the list may still be owed.
  MakeOwedParts(nullptr, -1);
  return PrefixList();
}

// Fixes the field name. Trailing blanks and comments are stepped over backwards, so for "s.t.a "
// the cursor goes from the blank to a, which becomes the name and leaves "s.t." as the prefix.
void TvqSQLFieldReference::DoParseComplete() {
  while (!Bof() && !Eof() && IsBlankOrComment(CurrentItem())) Previous();
  if (!Bof() && !Eof()) {
    TvqSQLTokenObj* token = CurrentItem();
    if (IsName(token) || IsAsterisk(token)) {
      if (OwnFlag(kPrefixiesOwed)) {
        // The owed list will end at the name, where the owed bookmark is.
        SetOwnFlag(kNameOwed, true);
        // Replaces the tail noted by DoParseStarted. From here on the one owed node serves as both
        // the place of the name and the end of the prefix.
        FOwnerStatement->RootStatement()->SetOwedNode(FOwedIndex, CursorNode());
        ExtendOwedBound(CursorNode());
      } else {
        MakeMade().Bookmark = GetTokenBookmark();
      }
      // The cursor goes back one token so that the prefix list ends just before the name, and then
      // returns to the name for the completion below.
      Previous();
      if (!OwnFlag(kPrefixiesOwed)) PrefixList()->SetEndPos(this, true);
      Next();
    } else if (token->TokenType() == stPeriod) {
      // The last token is a period, as in "t.", so the reference has no field name.
      SetIsInvalid(true);
    }
  }
  TvqSQLExpressionPart::DoParseComplete();
}

// Shared by the destructor and ReleaseParseState. Each flag is cleared once its part is gone, so a
// second call does nothing more.
void TvqSQLFieldReference::ReleaseOwn() {
  if (MadeParts* made = Made()) made->Bookmark.reset();
  // The debt names this object, so it must be withdrawn before the object goes, or the root could
  // later ask a freed reference for its parts.
  if (OwnFlag(kPrefixiesOwed)) FOwnerStatement->RootStatement()->PayParts(FOwedIndex);
  SetOwnFlag(kPrefixiesOwed, false);
  SetOwnFlag(kNameOwed, false);
  DropMade();
  if (OwnFlag(kRegistered) && FOwnerStatement) FOwnerStatement->RemoveFieldReference(this);
  SetOwnFlag(kRegistered, false);
}

void TvqSQLFieldReference::ReleaseParseState() {
  ReleaseOwn();
  TvqSQLExpressionPart::ReleaseParseState();
}

// Reads the name token without settling the debt, so asking for a name does not build the
// bookmark. Returns null when no name was found or its bookmark no longer stands on a token.
TvqSQLTokenObj* TvqSQLFieldReference::FieldNameToken() const {
  // An owed bookmark is on the name's node and valid: it is at neither end of the reference.
  if (OwnFlag(kNameOwed)) {
    const PdllNode name = FOwnerStatement->RootStatement()->OwedNode(FOwedIndex);
    return name == FHead || name == FTail ? nullptr : static_cast<TvqSQLTokenObj*>(name->dllnData);
  }
  const TvqSQLTokenListBookmark* name = NameMark();
  if (!name || !name->IsValid() || name->Bof() || name->Eof()) return nullptr;
  return name->TokenObj();
}

std::string TvqSQLFieldReference::FieldName() const {
  TvqSQLTokenObj* token = FieldNameToken();
  return token ? token->TokenAsString() : std::string();
}

// Returns the prefix with its last period, as in "s.t." for s.t.a. Asking for it settles an owed
// list.
std::string TvqSQLFieldReference::FieldPrefix() const {
  const TvqSQLTokenList* prefixies = FieldPrefixies();
  return prefixies ? prefixies->AsString() : std::string();
}

void TvqSQLFieldReference::SetFieldName(const std::string& Value) {
  if (Value == FieldName()) return;
  CheckOwnerStatement();
  // The new text is checked before anything is touched, so a Value that is not exactly one token
  // raises and leaves the statement as it was.
  std::unique_ptr<TvqSQLTokenObj> token = SingleToken(Value, vqconsts::SFieldNameArg);
  if (!FieldNameToken()) throw rtl::Exception(vqconsts::SFieldRefWaitingSymbol);
  // The statement's tokens free the old one. An owed bookmark would put it into its node so.
  if (OwnFlag(kNameOwed))
    SetNodeData(FOwnerStatement->RootStatement()->OwedNode(FOwedIndex), token.release());
  else
    NameMark()->SetTokenObj(token.release());
}

void TvqSQLFieldReference::SetFieldPrefix(const std::string& Value) {
  std::string prefix = rtl::Trim(Value);
  // The prefix is kept with its closing period, so "t" and "t." mean the same and both compare
  // correctly with FieldPrefix(). An empty Value removes the prefix.
  if (!prefix.empty() && prefix.back() != '.') prefix += '.';
  if (prefix == FieldPrefix()) return;
  CheckOwnerStatement();
  // FieldPrefixies() also settles an owed list, which is what allows PrefixList() to be used
  // directly below.
  if (!FieldPrefixies() || !FieldNameToken())
    throw rtl::Exception(vqconsts::SFieldRefWaitingSymbol);
  std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens = TokenizeToObjects(prefix);
  while (!tokens.empty() && tokens.front()->TokenType() == stDelimitier)
    tokens.erase(tokens.begin());
  while (!tokens.empty() && tokens.back()->TokenType() == stDelimitier) tokens.pop_back();
  // The old prefix tokens leave the statement; the new ones go before the name, unparsed.
  TvqSQLTokenList* prefixies = PrefixList();
  // Clear comes after tokenizing and after the checks, so a failure there leaves the old prefix in
  // place. Each new token is then released to the list one by one.
  prefixies->Clear();
  for (auto& token : tokens) prefixies->Add(token.release());
}

void TvqSQLFieldReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLFieldReference(this);
}

// ---------------------------------------------------------------------------------------------
// GROUP BY / ORDER BY items

TvqSecondaryFieldReference::TvqSecondaryFieldReference(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPart(AOwnerStatement) {}

TvqSecondaryFieldReference::~TvqSecondaryFieldReference() { FReference.reset(); }

void TvqSecondaryFieldReference::InitParse() {
  TvqSQLStatementPart::InitParse();
  FReferenceType = sfrUnknown;
}

// An item such as "UPPER(name)" looks like a field until its parenthesis comes. This drops the
// field reference, starts a function at the item's first token and replays the tokens read so far.
void TvqSecondaryFieldReference::SwitchToFunction(TvqSQLTokenObj* AToken) {
  First();
  // Freeing the field reference also takes it out of the statement's field references, so a
  // function name does not stay there as a field.
  FReference.reset();
  // The type has to be set before the replay: ExecuteTokenAdded would otherwise meet the
  // parenthesis again and switch again without end.
  FReferenceType = sfrFunction;
  FReference = std::make_unique<TvqSQLExpressionFunction>(FOwnerStatement);
  FReference->SetStartPos(this, true);
  // The item's tokens go again through the item, now to the function.
  std::unique_ptr<TvqSQLTokenListBookmark> walk = GetTokenBookmark();
  while (!walk->Eof()) {
    TvqSQLTokenObj* token = walk->TokenObj();
    ExecuteTokenAdded(this, token);
    // The replay ends with the parenthesis that caused the switch, as later tokens come by the
    // normal way.
    if (token == AToken) break;
    walk->Next();
  }
}

// The first token picks the kind of reference: a number makes a constant, as in ORDER BY 2, and
// anything else starts as a field. Later tokens go to that same object unless a parenthesis turns
// it into a function.
void TvqSecondaryFieldReference::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLStatementPart::ExecuteTokenAdded(Sender, AToken);
  if (AToken->TokenType() == stLParen && FReferenceType != sfrFunction) {
    SwitchToFunction(AToken);
    return;
  }
  if (!FReference) {
    if (AToken->TokenType() == stNumber) {
      FReferenceType = sfrFieldNumber;
      FReference = std::make_unique<TvqSQLExpressionConstant>(FOwnerStatement);
    } else {
      FReferenceType = sfrField;
      FReference = std::make_unique<TvqSQLFieldReference>(FOwnerStatement);
    }
    FReference->SetStartPos(this, true);
  }
  // The reference's window must reach the token before the reference handles it.
  StretchTo(FReference.get(), this, AToken);
  FReference->ExecuteTokenAdded(this, AToken);
}

// The item can end only where its reference can. A function answers false to CanParseEnd, so the
// item stays open until the function is complete.
bool TvqSecondaryFieldReference::GetCanParseEnd() const {
  if (!FReference) return false;
  if (FReference->ParseComplete()) return true;
  return FReference->CanParseEnd();
}

void TvqSecondaryFieldReference::DoParseComplete() {
  // The reference is completed first, so that its name and window are settled before the item
  // closes around it.
  if (FReference && !FReference->ParseComplete()) FReference->SetParseComplete(true);
  TvqSQLStatementPart::DoParseComplete();
}

void TvqSecondaryFieldReference::ReleaseParseState() {
  FReference.reset();
  TvqSQLStatementPart::ReleaseParseState();
}

void TvqSecondaryFieldReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSecondaryFieldReference(this);
}

void TvqSQLGroupByReference::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSecondaryFieldReference::ExecuteTokenAdded(Sender, AToken);
  // A group item has no words after its reference, so it ends together with it. The last test
  // keeps it from being completed twice.
  if (Reference() && Reference()->ParseComplete() && !ParseComplete()) SetParseComplete(true);
}

void TvqSQLGroupByReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLGroupByReference(this);
}

TvqSQLOrderByReference::TvqSQLOrderByReference(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSecondaryFieldReference(AOwnerStatement) {}

TvqSQLOrderByReference::~TvqSQLOrderByReference() { ReleaseOwn(); }

void TvqSQLOrderByReference::InitParse() {
  TvqSecondaryFieldReference::InitParse();
  FNullHandling = onhNotSpecified;
}

void TvqSQLOrderByReference::ReleaseOwn() {
  // Drops the bookmark and the list that stand on the item's tokens; ReleaseParseState calls this
  // before the base class releases the reference.
  FOrderDescriptor.reset();
  FNullHandlingTokens.reset();
}

void TvqSQLOrderByReference::ReleaseParseState() {
  ReleaseOwn();
  TvqSecondaryFieldReference::ReleaseParseState();
}

// Reads the words after the sorted value: ASC or DESC, then NULLS with FIRST or LAST. They are
// looked for only once the reference is complete or could end, and are kept from the base class,
// which would pass them to the reference.
void TvqSQLOrderByReference::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLStatementPart* reference = Reference();
  if (reference && (reference->ParseComplete() || reference->CanParseEnd())) {
    if (AToken->TokenSymbolIs("ASC") || AToken->TokenSymbolIs("DESC")) {
      Locate(AToken);
      FOrderDescriptor = GetTokenBookmark();
      if (!reference->ParseComplete()) {
        // The reference is stretched to the word and then completed at the token before it. In
        // "name DESC" it therefore closes without DESC.
        StretchTo(reference, this, AToken);
        reference->CompleteParseAtPreviousToken();
      }
      return;
    }
    if (!FNullHandlingTokens && AToken->TokenSymbolIs("NULLS")) {
      Locate(AToken);
      FNullHandlingTokens = NewTokenListFromCursor(FOwnerStatement, this);
      return;
    }
    // NULLS has been read but not its second word. Blanks and comments may stand between the two;
    // anything but FIRST or LAST raises.
    if (FNullHandlingTokens && FNullHandling == onhNotSpecified) {
      if (IsBlankOrComment(AToken)) return;
      if (AToken->TokenSymbolIs("FIRST"))
        FNullHandling = onhNullsFirst;
      else if (AToken->TokenSymbolIs("LAST"))
        FNullHandling = onhNullLast;
      else
        throw EvqSQLParserException(vqconsts::SNullsNotFollowed);
      Locate(AToken);
      FNullHandlingTokens->SetEndPos(this, true);
      return;
    }
  }
  // A complete reference takes no more tokens, so blanks after it are left out.
  if (IsBlankOrComment(AToken) && reference && reference->ParseComplete()) return;
  TvqSecondaryFieldReference::ExecuteTokenAdded(Sender, AToken);
}

void TvqSQLOrderByReference::DoParseComplete() {
  // Without NULLS in the text, a place holder token is put in at the end of the item and the list
  // is made on it. SetNullHandling then has a fixed place to write to, and SetOrderDescriptorStr a
  // mark to write before.
  if (!FNullHandlingTokens) {
    std::unique_ptr<TvqSQLTokenObj> holder = TvqSQLTokenObj::CreatePlaceHolder();
    InsertAfterCurrent(holder.release(), true);  // the statement's tokens hold it now
    FNullHandlingTokens = NewTokenListFromCursor(FOwnerStatement, this);
  }
  if (!FNullHandlingTokens->StrictEndPos()) FNullHandlingTokens->SetEndPos(this, true);
  TvqSecondaryFieldReference::DoParseComplete();
}

std::string TvqSQLOrderByReference::OrderDescriptorStr() const {
  if (!FOrderDescriptor || !FOrderDescriptor->IsValid() || FOrderDescriptor->Bof() ||
      FOrderDescriptor->Eof())
    return std::string();
  return FOrderDescriptor->TokenObj()->TokenAsString();
}

bool TvqSQLOrderByReference::OrderedAscending() const {
  // An item without a word gives an empty text and so counts as ascending, which is the SQL
  // default.
  return !rtl::SameText(OrderDescriptorStr(), "DESC");
}

// Replaces the existing word in its place, or adds one where there is none. An empty Value for an
// item that has a word raises in SingleToken, so this cannot be used to remove it.
void TvqSQLOrderByReference::SetOrderDescriptorStr(const std::string& Value) {
  if (Value == OrderDescriptorStr()) return;
  CheckOwnerStatement();
  std::unique_ptr<TvqSQLTokenObj> token = SingleToken(Value, vqconsts::SSortDescriptorArg);
  if (FOrderDescriptor && FOrderDescriptor->IsValid() && !FOrderDescriptor->Bof() &&
      !FOrderDescriptor->Eof()) {
    FOrderDescriptor->SetTokenObj(token.release());
    return;
  }
  // The new word goes after the sorted value, before NULLS FIRST / NULLS LAST (or the place
  // holder that stands for them), so the item stays valid SQL.
  TvqSQLTokenObj* added = token.get();
  TvqSQLTokenObj* before = FNullHandlingTokens && !FNullHandlingTokens->IsEmpty()
                               ? FNullHandlingTokens->FirstToken()
                               : nullptr;
  // Stepping back from the null handling tokens puts the cursor at the end of the sorted value.
  // The blank goes in first and then the word, so "name" becomes "name DESC" with the place holder
  // still after it.
  if (before && Locate(before)) {
    Previous();
    InsertAfterCurrent(TvqSQLTokenObj::CreateDelimitier().release(), true);
    InsertAfterCurrent(token.release(), true);
  } else {
    Add(TvqSQLTokenObj::CreateDelimitier().release());
    Add(token.release());
  }
  // The token now belongs to the statement, but its address is still good for finding it. The
  // bookmark makes the next call replace this word instead of adding another.
  Locate(added);
  FOrderDescriptor = GetTokenBookmark();
}

void TvqSQLOrderByReference::SetOrderedAscending(bool Value) {
  // Writes only when the direction changes: setting true on an item without a word adds no ASC.
  if (Value != OrderedAscending()) SetOrderDescriptorStr(Value ? "ASC" : "DESC");
}

void TvqSQLOrderByReference::SetNullHandling(TvqOrderByNullHandling Value) {
  if (Value == FNullHandling) return;
  CheckOwnerStatement();
  FNullHandling = Value;
  if (!FNullHandlingTokens) return;  // known once the item is complete
  TvqSQLTokenList* tokens = FNullHandlingTokens.get();
  tokens->First();
  // Items parsed with NULLS in the text have no place holder yet. One is put before their first
  // token, so the list keeps a token when the words are deleted.
  if (tokens->Eof() || tokens->CurrentItem()->TokenType() != stPlaceHolder) {
    tokens->First();
    tokens->Previous();
    tokens->InsertAfterCurrent(TvqSQLTokenObj::CreatePlaceHolder().release(), true);
  }
  tokens->First();
  // Steps past the place holder, so that the deletion removes only what comes after it.
  tokens->Next();
  while (!tokens->Eof()) tokens->DeleteCurrent();
  // For onhNotSpecified the place holder alone remains, ready for a later call.
  if (Value == onhNotSpecified) return;
  tokens->SetAsString(Value == onhNullsFirst ? " NULLS FIRST" : " NULLS LAST");
  // The text is normalised, which drops its leading blank: one goes back after the place holder,
  // or the words would run into the column before them.
  tokens->First();
  tokens->InsertAfterCurrent(TvqSQLTokenObj::CreateDelimitier().release(), false);
  tokens->Last();
  // The item's end is moved to the last of the new words, or they would lie outside its window.
  SetEndPos(tokens, true);
}

TvqSQLFieldReference* TvqSQLOrderByReference::OrderField() const {
  // Null for an item that sorts by a column number or a function.
  return ReferenceType() == sfrField ? dynamic_cast<TvqSQLFieldReference*>(Reference()) : nullptr;
}

void TvqSQLOrderByReference::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLOrderByReference(this);
}

// ---------------------------------------------------------------------------------------------
// Lists

TvqSQLFieldList::TvqSQLFieldList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPartList(AOwnerStatement,
                              TvqSQLStatementPartClass::Of<TvqSQLFieldReference>()) {}

TvqSQLFieldList::~TvqSQLFieldList() = default;

void TvqSQLFieldList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLFieldList(this);
}

TvqSQLKeywordList::TvqSQLKeywordList(TvqCustomSQLStatement* AOwnerStatement,
                                     TvqSQLStatementPartClass APartType, const char* AKeyword,
                                     const char* ANoKeywordMessage, const char* ANoByMessage,
                                     const char* APrefix)
    : TvqSQLStatementPartList(AOwnerStatement, APartType),
      FKeyword(AKeyword),
      FNoKeywordMessage(ANoKeywordMessage),
      FNoByMessage(ANoByMessage),
      FPrefix(APrefix) {}

TvqSQLKeywordList::~TvqSQLKeywordList() = default;

void TvqSQLKeywordList::ResetParseFlags() {
  TvqSQLStatementPartList::ResetParseFlags();
  // The next parse must meet the keyword and BY again before any token is taken as part of an
  // item.
  FInFieldList = false;
}

// Takes the opening keyword and BY itself and leaves the rest to the base class. For "order by a",
// ORDER starts the parse, the blank is skipped, BY opens the field list, and the tokens from the
// next blank on go to the items.
void TvqSQLKeywordList::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  if (!FInFieldList && !FParseComplete) {
    if (IsBlankOrComment(AToken)) return;
    if (!FParseStarted) {
      if (!AToken->TokenSymbolIs(FKeyword)) throw EvqSQLParserException(FNoKeywordMessage);
      StartParse(AToken);
      return;
    }
    if (!AToken->TokenSymbolIs("BY")) throw EvqSQLParserException(FNoByMessage);
    FInFieldList = true;
    FTokenList->ExecuteTokenAdded(this, AToken);
    return;
  }
  TvqSQLStatementPartList::ExecuteTokenAdded(Sender, AToken);
}

// Gives the items without the opening words, so "order by a, b" reads as "a, b". If the first
// token is not the keyword, the whole text is returned.
std::string TvqSQLKeywordList::AsString() const {
  std::string text;
  if (!FTokenList) return text;
  std::unique_ptr<TvqSQLTokenListBookmark> walk = FTokenList->GetTokenBookmark();
  walk->First();
  int stage = 0;  // 0 keyword expected, 1 after it, 2 after BY, 3 the items
  for (; !walk->Eof(); walk->Next()) {
    TvqSQLTokenObj* token = walk->TokenObj();
    if (stage == 0) {
      stage = 3;
      if (token->TokenSymbolIs(FKeyword)) {
        stage = 1;
        continue;
      }
    } else if (stage == 1 || stage == 2) {
      if (token->TokenType() == stDelimitier) continue;
      if (stage == 1 && token->TokenSymbolIs("BY")) {
        stage = 2;
        continue;
      }
      // The first token that is neither a blank nor the expected BY begins the items; from there
      // on blanks are kept as well.
      stage = 3;
    }
    text += token->TokenAsString();
  }
  return text;
}

void TvqSQLKeywordList::SetAsString(const std::string& Value) {
  TvqSQLStatementPartList::SetAsString(WithPrefix(Value, FPrefix));
  // The text is made to end in a blank, so "a" becomes "order by a " and what follows in the
  // statement cannot run into the last item.
  if (FTokenList->IsEmpty() || FTokenList->LastItem()->TokenType() != stDelimitier) {
    std::unique_ptr<TvqSQLTokenObj> blank = TvqSQLTokenObj::CreateDelimitier();
    TvqSQLTokenObj* token = blank.get();
    FTokenList->Add(blank.release());
    // The statement is placed on the new blank before the blank is passed through the parser, as
    // if it had been read in the normal course.
    FOwnerStatement->CurrentSQL()->Locate(token);
    ExecuteTokenAdded(this, token);
  }
}

TvqSQLOrderByList::TvqSQLOrderByList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLKeywordList(AOwnerStatement, TvqSQLStatementPartClass::Of<TvqSQLOrderByReference>(),
                        "ORDER", vqconsts::SOrderByFirst, vqconsts::SOrderByNoBy, "order by ") {}

TvqSQLOrderByReference* TvqSQLOrderByList::CurrentItem() const {
  // Gives the item in its own type, or null when the current item is none or of another type.
  return dynamic_cast<TvqSQLOrderByReference*>(TvqSQLKeywordList::CurrentItem());
}

void TvqSQLOrderByList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLOrderByList(this);
}

TvqSQLGroupByList::TvqSQLGroupByList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLKeywordList(AOwnerStatement, TvqSQLStatementPartClass::Of<TvqSQLGroupByReference>(),
                        "GROUP", vqconsts::SGroupByFirst, vqconsts::SGroupByNoBy, "group by ") {}

void TvqSQLGroupByList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLGroupByList(this);
}
