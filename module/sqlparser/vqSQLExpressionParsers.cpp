/*
 * Cuts a SQL expression into a chain of sub-parts while its tokens arrive one at a time. The
 * multipart expression offers a token to its open sub-part first; if there is none, or it refuses,
 * the token's type or a scanner picks the class of the next part, and the scanned tokens are
 * replayed into that part. Sub-expressions, function calls and sub-selects pass tokens down to a
 * body, parameter list or statement of their own until the closing parenthesis. Parts are windows
 * on shared tokens, so a window is stretched to a token before its part is fed, and its end is
 * settled on completion.
 */
#include "sqlparser/vqSQLExpressionParsers.h"

#include <algorithm>

#include "rtl/format.h"
#include "rtl/strings.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLFieldRefParsers.h"
#include "sqlparser/vqSQLParserConsts.h"

namespace {

bool IsBlankOrComment(const TvqSQLTokenObj* t) {
  return t->TokenType() == stDelimitier || t->TokenType() == stComment;
}

// A part that has not begun is asked whether the token may open it, a begun one whether the token
// may continue it. FeedPartInParse turns a refusal into the end of the part.
bool AcceptsToken(TvqSQLStatementPart* part, TvqSQLTokenObj* t) {
  return part->ParseStarted() ? part->IsTokenValidInParse(t) : part->IsTokenValidAtStart(t);
}

// Lets APart's window reach AToken: its end follows AList's cursor (which is on AToken).
void StretchTo(TvqSharedDoubleList* APart, TvqDoubleList* AList, TvqSQLTokenObj* AToken) {
  // A window that already ends on the token stays as it is. Emptiness is tested first because an
  // empty window has no last item to compare.
  if (APart->IsEmpty() || APart->LastItem() != AToken) APart->SetEndPos(AList, false);
}

// Null gives an empty text, so an error message can be built without a token.
std::string TokenText(const TvqSQLTokenObj* t) { return t ? t->TokenAsString() : std::string(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bases

void TvqSQLExpressionBase::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  // The visitor gets this object alone. None of the accept methods here goes on to sub-parts, so a
  // visitor that wants the whole tree has to walk down itself.
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionBase(this);
}

void TvqSQLExpressionPart::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionPart(this);
}

// ---------------------------------------------------------------------------------------------
// Scanner

TvqSQLExpressionPartBuilder::TvqSQLExpressionPartBuilder(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLExpressionBase(AOwnerStatement) {
  // A virtual InitParse called during base construction would not reach this class, so its own
  // fields are set here.
  InitOwn();
}

void TvqSQLExpressionPartBuilder::InitOwn() {
  FDecision = ebdInsufficientInfo;
  FExpressionType = eptUnknown;
  FScanState = ebsNoTokensParsed;
}

void TvqSQLExpressionPartBuilder::InitParse() {
  TvqSQLExpressionBase::InitParse();
  InitOwn();
}

void TvqSQLExpressionPartBuilder::Renew() {
  // Renewing lets one scanner serve several sub-parts in turn. CreateExpressionPart has marked it
  // complete by then; the started flag is cleared before InitParse, and the caller then gives the
  // scanner a new window start.
  if (!ParseComplete()) throw EAssertionFailed("Only a completed scanner is renewed");
  FParseStarted = false;
  InitParse();
}

void TvqSQLExpressionPartBuilder::Decide(TvqSQLExpressionBuilderState AState,
                                         TvqSQLExpressionPartType AType,
                                         TvqSQLExpressionBuilderDecision ADecision) {
  // A suggestion keeps the scan going and stands if the text ends there; a final decision makes
  // the multipart expression build the part at once.
  FScanState = AState;
  FExpressionType = AType;
  FDecision = ADecision;
}

// The part type of a token that is a part by itself. Here eptUnknown is no error: it means that
// the token alone does not settle the type. A number gives eptConstant, while a symbol gives
// eptUnknown because it may begin a field reference or a function call.
TvqSQLExpressionPartType TvqSQLExpressionPartBuilder::SingleTokenPartType(
    const TvqCustomSQLStatement* AOwnerStatement, const TvqSQLTokenObj* AToken) {
  // The statement's operator test comes first, so a symbol that it counts as an operator becomes
  // one and is not scanned as a name.
  if (AOwnerStatement->IsTokenOperator(AToken)) return eptOperator;
  switch (AToken->TokenType()) {
    case stSymbol:
    case stQuotedSymbol:
    case stLParen:
    case stDelimitier:
    case stComment:
    case stEQ:
    case stPlaceHolder:
    case stEnd:
      return eptUnknown;
    case stString:
    case stParameter:
    case stNumber:
      return eptConstant;
    default:
      return eptUnrecognized;
  }
}

std::unique_ptr<TvqSQLExpressionPart> TvqSQLExpressionPartBuilder::NewExpressionPart(
    TvqSQLExpressionPartType AType, TvqCustomSQLStatement* AOwnerStatement) {
  // eptMultipart stands for a parenthesised sub-expression, not for the multipart base class.
  // Types without a case, eptUnknown among them, end as an unrecognised part.
  switch (AType) {
    case eptMultipart:
      return std::make_unique<TvqSQLSubExpression>(AOwnerStatement);
    case eptFieldRef:
      return std::make_unique<TvqSQLFieldReference>(AOwnerStatement);
    case eptConstant:
      return std::make_unique<TvqSQLExpressionConstant>(AOwnerStatement);
    case eptFunction:
      return std::make_unique<TvqSQLExpressionFunction>(AOwnerStatement);
    case eptOperator:
      return std::make_unique<TvqSQLExpressionOperator>(AOwnerStatement);
    case eptSubSelect:
      return std::make_unique<TvqSQLExpressionSubselect>(AOwnerStatement);
    default:
      return std::make_unique<TvqSQLUnrecognizedExpression>(AOwnerStatement);
  }
}

void TvqSQLExpressionPartBuilder::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // Leaving before the base call keeps the scanner unstarted while it has had nothing but blanks
  // and comments; GetCanParseEnd and DoParseComplete of the multipart expression depend on that.
  if (FScanState == ebsNoTokensParsed && IsBlankOrComment(AToken)) return;
  TvqSQLExpressionBase::ExecuteTokenAdded(Sender, AToken);
  const TvqSQLToken kind = AToken->TokenType();
  switch (FScanState) {
    case ebsNoTokensParsed: {
      const TvqSQLExpressionPartType single = SingleTokenPartType(FOwnerStatement, AToken);
      if (single != eptUnknown) {
        Decide(ebsScanDone, single, ebdFinaldecision);
        return;
      }
      switch (kind) {
        case stSymbol:
        case stQuotedSymbol:
          // A name alone is taken for a field reference until a later token says otherwise, so an
          // expression that ends right after it still gets its part.
          Decide(ebsSymbolParsed, eptFieldRef, ebdSuggestion);
          return;
        case stLParen:
          Decide(ebsLParenScanned, eptMultipart, ebdSuggestion);
          return;
        default:
          // What is left here is stEQ, stPlaceHolder or stEnd, in case the statement does not
          // count it as an operator.
          throw EAssertionFailed(
              rtl::Format(vqconsts::SScannerUnexpectedToken, {TokenText(AToken)}));
      }
    }
    case ebsSymbolParsed:
      if (AToken->TokenSymbolIs("SELECT")) {
        Decide(ebsScanDone, eptSubSelect, ebdFinaldecision);
      } else if (kind == stSymbol || kind == stQuotedSymbol || kind == stComment) {
        // no change
      } else if (kind == stDelimitier) {
        // The suggestion stays and just the state moves on, as a parenthesis may still follow the
        // blank. In "f (x)", f suggests a field reference, the blank leads here and "(" then
        // decides on a function.
        FScanState = ebsAfterSymbolSequence;
      } else if (kind == stPeriod) {
        Decide(ebsScanDone, eptFieldRef, ebdFinaldecision);
      } else if (kind == stLParen) {
        Decide(ebsScanDone, eptFunction, ebdFinaldecision);
      } else {
        // Another token ends the name, and the standing suggestion becomes final. In "a, b" the
        // comma settles a as a field reference; the comma is replayed as well and is judged by the
        // new part.
        Decide(ebsScanDone, FExpressionType, ebdFinaldecision);
      }
      return;
    case ebsLParenScanned:
      // Blanks and comments after "(" decide nothing. The next token does: SELECT makes "( select"
      // a sub-select, while "(a" stays a parenthesised sub-expression.
      if (IsBlankOrComment(AToken)) return;
      if (AToken->TokenSymbolIs("SELECT"))
        Decide(ebsScanDone, eptSubSelect, ebdFinaldecision);
      else
        Decide(ebsScanDone, FExpressionType, ebdFinaldecision);
      return;
    case ebsAfterSymbolSequence:
      // After a name and a blank, the first token that is neither blank nor comment settles
      // between a function call and the earlier suggestion.
      if (IsBlankOrComment(AToken)) return;
      if (kind == stLParen)
        Decide(ebsScanDone, eptFunction, ebdFinaldecision);
      else
        Decide(ebsScanDone, FExpressionType, ebdFinaldecision);
      return;
    case ebsScanDone:
      // The part has to be made as soon as the decision is final; feeding the scanner beyond that
      // is an error.
      throw EAssertionFailed(vqconsts::SExpressionScanDone);
  }
}

std::unique_ptr<TvqSQLExpressionPart> TvqSQLExpressionPartBuilder::CreateExpressionPart() {
  // Completing the scanner here is what later allows Renew. The new part gets the scanner's first
  // token as its window start but has been fed nothing yet: the caller replays the tokens into it.
  SetParseComplete(true);
  std::unique_ptr<TvqSQLExpressionPart> part = NewExpressionPart(FExpressionType, FOwnerStatement);
  First();
  part->SetStartPos(this, true);
  return part;
}

void TvqSQLExpressionPartBuilder::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionPartBuilder(this);
}

// ---------------------------------------------------------------------------------------------
// Multipart expression

TvqSQLMultipartExpression::TvqSQLMultipartExpression(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLExpressionPart(AOwnerStatement) {}

// A virtual call from the base destructor would no longer reach this class, so the sub-parts are
// freed here.
TvqSQLMultipartExpression::~TvqSQLMultipartExpression() { ReleaseOwn(); }

TvqSQLExpressionPart* TvqSQLMultipartExpression::FirstSubPart() const {
  // Just the last sub-part is stored, so the first is found by following the backward links.
  // Without sub-parts the result is null.
  TvqSQLExpressionPart* first = FLastSubPart;
  while (first && first->PreviousExpressionPart()) first = first->PreviousExpressionPart();
  return first;
}

std::vector<TvqSQLExpressionPart*> TvqSQLMultipartExpression::SubParts() const {
  std::vector<TvqSQLExpressionPart*> parts;
  // Collected from last to first and then reversed, so the result is in text order. The pointers
  // are borrowed: the chain keeps ownership, and they die with the parse state.
  for (TvqSQLExpressionPart* p = FLastSubPart; p; p = p->PreviousExpressionPart())
    parts.push_back(p);
  std::reverse(parts.begin(), parts.end());
  return parts;
}

void TvqSQLMultipartExpression::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // The guard lasts for the whole call, so the calls of nested expressions put theirs on top of
  // it.
  TvqCustomSQLStatement::NestingGuard guard(FOwnerStatement);
  TvqSQLExpressionPart::ExecuteTokenAdded(Sender, AToken);
  // Until in-part parsing is on, tokens are recorded by the base class and make no sub-part. In
  // "where a = 1" the word WHERE stops here.
  if (!OwnFlag(kInPartParse)) return;

  // The open sub-part has the first claim. False means that it refused the token and was closed,
  // so the same token goes on below and begins the next part.
  if (OwnFlag(kLastInParse) && FeedPartInParse(AToken)) return;

  // An enclosing sub-expression or function takes its closing parenthesis itself when this
  // expression can end. One that gets this far closes nothing here, so it marks the expression
  // invalid instead of starting a part.
  if (AToken->TokenType() == stRParen) {
    SetIsInvalid(true);
    return;
  }

  TvqSQLExpressionPartBuilder* scanner = ActiveScanner();
  if (!scanner) {
    // A blank or a comment starts no sub-part: the scanner starts at the next token, where it
    // would have started its window anyway.
    if (IsBlankOrComment(AToken)) return;
    // A token that is a sub-part by itself (an operator, a constant, an unrecognised token) needs
    // no scan: its part is made at once and takes it, one level deeper as it would from the
    // scanner's tokens.
    const TvqSQLExpressionPartType single =
        TvqSQLExpressionPartBuilder::SingleTokenPartType(FOwnerStatement, AToken);
    // In "1 2" no scanner is made: each number becomes a constant that is complete after its own
    // token, and the blank between them is passed over.
    if (single != eptUnknown) {
      AppendSubPart(TvqSQLExpressionPartBuilder::NewExpressionPart(single, FOwnerStatement));
      TvqCustomSQLStatement::NestingGuard deeper(FOwnerStatement);
      FeedPartInParse(AToken);
      return;
    }
    // A scanner kept from an earlier sub-part is renewed rather than made again. It may exist
    // without being in use, which is why kScannerActive is a flag of its own.
    scanner = Scanner();
    if (scanner) {
      scanner->Renew();
    } else {
      auto made = std::make_unique<TvqSQLExpressionPartBuilder>(FOwnerStatement);
      scanner = made.get();
      SetScanner(std::move(made));
    }
    SetOwnFlag(kScannerActive, true);
    // The scanner's window starts at this expression's cursor, on the current token. The start has
    // to be set before the end is stretched and the token fed.
    scanner->SetStartPos(this, true);
  }
  StretchTo(scanner, this, AToken);
  scanner->ExecuteTokenAdded(this, AToken);
  // A mere suggestion waits for further tokens, or for DoParseComplete if none come.
  if (scanner->Decision() == ebdFinaldecision) CreatePartFromScanner(AToken);
}

void TvqSQLMultipartExpression::CreatePartFromScanner(TvqSQLTokenObj* AUpTo) {
  // The scanner is taken out and its flag cleared before the replay, since the re-entered
  // ExecuteTokenAdded would otherwise feed the scanner again instead of the new part. On the early
  // returns below the local owner frees it.
  std::unique_ptr<TvqSQLExpressionPartBuilder> scanner = TakeScanner();
  SetOwnFlag(kScannerActive, false);
  if (scanner->IsEmpty()) return;
  scanner->First();
  TvqSQLTokenObj* first = scanner->CurrentItem();
  // An undecided scanner makes no part. Locate also puts the cursor on the first scanned token,
  // where the replay begins.
  if (scanner->Decision() < ebdSuggestion || !Locate(first)) return;

  AppendSubPart(scanner->CreateExpressionPart());
  // It goes back before the replay, because a replayed token that the new part refuses may need a
  // scanner at once and then renews this one.
  SetScanner(std::move(scanner));  // kept for the next sub-part

  // The tokens the scanner has seen go again through this expression, now to the new part. Only
  // up to the token being handled: later ones arrive in their turn. Feeding them adds and takes
  // away no token (no part that a scanner decides on inserts one before its closing token), so
  // the walk follows the nodes themselves, from the cursor on the first one to the window's end.
  for (PdllNode node = CursorNode(); node && node != FTail; node = node->dllnNext) {
    auto* token = static_cast<TvqSQLTokenObj*>(node->dllnData);
    // In "f(" the scanner has seen f and "(". Both pass through here: f starts the new function
    // part and "(" opens its parameters.
    ExecuteTokenAdded(this, token);
    if (token == AUpTo) break;
  }
}

void TvqSQLMultipartExpression::AppendSubPart(std::unique_ptr<TvqSQLExpressionPart> AOwned) {
  TvqSQLExpressionPart* part = AOwned.get();
  // Both links are set while FLastSubPart still names the old end of the chain; moving it first
  // would link the part to itself.
  part->SetPreviousExpressionPart(FLastSubPart);
  if (FLastSubPart) FLastSubPart->SetNextExpressionPart(part);
  FLastSubPart = part;
  AOwned.release();  // the chain owns it now
  SetOwnFlag(kLastInParse, true);
}

bool TvqSQLMultipartExpression::FeedPartInParse(TvqSQLTokenObj* AToken) {
  TvqSQLExpressionPart* part = FLastSubPart;
  // The window is stretched before the part is asked, so after a refusal it already includes the
  // foreign token. That is why a refusing part is completed at the previous token.
  StretchTo(part, this, AToken);
  if (AcceptsToken(part, AToken)) {
    part->ExecuteTokenAdded(this, AToken);
    // A part may complete on this very token, as a constant does or a function at its ")".
    // Clearing the flag makes the next token start a new part.
    if (part->ParseComplete()) SetOwnFlag(kLastInParse, false);
    return true;
  }
  if (!part->ParseStarted()) throw EvqSQLInvalidTokenEncountered(part, AToken);  // never expected
  part->CompleteParseAtPreviousToken();
  SetOwnFlag(kLastInParse, false);
  return false;
}

bool TvqSQLMultipartExpression::GetCanParseEnd() const {
  // The innermost open work answers first: the part in parse, then a started scanner. With
  // neither, the last finished part decides, and an expression without sub-parts may end, which is
  // what lets "()" close.
  if (TvqSQLExpressionPart* part = PartInParse()) return part->CanParseEnd();
  // A scanner that has had only blanks and comments has decided nothing: the expression ends as
  // if it were not there, so "a + " still cannot end.
  if (TvqSQLExpressionPartBuilder* scanner = ActiveScanner(); scanner && scanner->ParseStarted())
    return scanner->CanParseEnd();
  // An operator part is complete after its one token, so "a +" arrives here with no part open and
  // is still held back from ending.
  if (FLastSubPart && FLastSubPart->ExpressionType() == eptOperator) return false;
  return true;
}

void TvqSQLMultipartExpression::DoParseComplete() {
  // The end is settled first, because the loop below takes LastItem as the last token to replay.
  SetEndPos(this, true);
  // The scanner's tokens become a part; one that part refuses starts a scanner of its own again
  // («a#b»: a, then #b), which makes the next part, as tokens arriving later would.
  while (OwnFlag(kScannerActive)) {
    // Each round takes the scanner out of use; a refused token in the replay can put it back. The
    // loop gets on because a new part has to accept its first token, or FeedPartInParse throws.
    if (Scanner()->ParseStarted() && !IsEmpty())
      CreatePartFromScanner(LastItem());
    else
      DropScanner();
  }
  if (OwnFlag(kLastInParse)) {
    TvqSQLExpressionPart* part = FLastSubPart;
    // The flag is cleared before the part completes, so that this expression no longer counts the
    // part as open.
    SetOwnFlag(kLastInParse, false);
    if (!part->ParseComplete()) {
      Last();
      // A started part gets its window end here and its cursor on its last token before it
      // completes. One that has had no token has no end to settle and is just marked complete.
      if (part->ParseStarted()) {
        part->SetEndPos(this, true);
        part->Last();
      }
      part->SetParseComplete(true);
    }
  }
  // No sub-part follows: the scanner kept for the next one goes (a long list of expressions kept
  // one each).
  DropScanner();
  TvqSQLExpressionPart::DoParseComplete();
}

void TvqSQLMultipartExpression::InitParse() {
  TvqSQLExpressionPart::InitParse();
  // Sub-parts are off after a reset. TvqSQLExpression switches them on again at once, while a
  // keyword clause waits for the first real token after its keyword.
  SetOwnFlag(kInPartParse, false);
}

void TvqSQLMultipartExpression::ReleaseOwn() {
  SetOwnFlag(kLastInParse, false);
  DropScanner();
  TvqSQLExpressionPart* part = FLastSubPart;
  // The field is emptied before the first delete, so it cannot lead to a part that is gone. Both
  // the destructor and ReleaseParseState come here, and a second call finds an empty chain.
  FLastSubPart = nullptr;
  while (part) {  // the last first
    // The link has to be read before the part that holds it is deleted.
    TvqSQLExpressionPart* previous = part->PreviousExpressionPart();
    delete part;
    part = previous;
  }
}

void TvqSQLMultipartExpression::ReleaseParseState() {
  ReleaseOwn();
  TvqSQLExpressionPart::ReleaseParseState();
}

void TvqSQLMultipartExpression::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLMultipartExpression(this);
}

// ---------------------------------------------------------------------------------------------
// Expression and the keyword clauses

TvqSQLExpression::TvqSQLExpression(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLMultipartExpression(AOwnerStatement) {
  SetInPartParse(true);
}

void TvqSQLExpression::InitParse() {
  TvqSQLMultipartExpression::InitParse();
  // A plain expression has no keyword to wait for, so its first token may already start a
  // sub-part. The base InitParse has just cleared the flag, hence the order.
  SetInPartParse(true);
}

void TvqSQLExpression::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpression(this);
}

// The keyword is what the first real token is compared with. The prefix is the text that
// SetAsString puts in front, so it holds the keyword with its blank, such as "WHERE" and "where ".
TvqSQLKeywordExpression::TvqSQLKeywordExpression(TvqCustomSQLStatement* AOwnerStatement,
                                                 const char* AKeyword,
                                                 const char* AMissingKeywordMessage,
                                                 const char* APrefix)
    : TvqSQLMultipartExpression(AOwnerStatement),
      FKeyword(AKeyword),
      FMissingKeywordMessage(AMissingKeywordMessage),
      FPrefix(APrefix) {}

void TvqSQLKeywordExpression::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // Leading blanks and comments are not recorded, and the first other token has to be the keyword.
  // At the keyword the in-part flag is still off, so the base class records it without making a
  // sub-part.
  if (!ParseStarted()) {
    if (IsBlankOrComment(AToken)) return;
    if (!AToken->TokenSymbolIs(FKeyword)) throw EvqSQLParserException(FMissingKeywordMessage);
  } else if (!InPartParse() && !IsBlankOrComment(AToken)) {
    // Set before the base call, so that the first real token after the keyword itself becomes part
    // of a sub-part.
    SetInPartParse(true);
  }
  TvqSQLMultipartExpression::ExecuteTokenAdded(Sender, AToken);
}

// Gives the text without the keyword and the blanks right after it: "where a = 1" gives "a = 1".
// The walk uses a bookmark rather than the clause's own cursor.
std::string TvqSQLKeywordExpression::AsString() const {
  std::string text;
  std::unique_ptr<TvqSQLTokenListBookmark> walk =
      const_cast<TvqSQLKeywordExpression*>(this)->GetTokenBookmark();
  walk->First();
  bool atStart = true;
  bool afterKeyword = false;
  for (; !walk->Eof(); walk->Next()) {
    TvqSQLTokenObj* token = walk->TokenObj();
    if (atStart) {
      atStart = false;
      if (token->TokenSymbolIs(FKeyword)) {
        afterKeyword = true;
        continue;
      }
    }
    // The skipping ends at the first token that is not a blank, a comment included; later blanks
    // are kept.
    if (afterKeyword && token->TokenType() == stDelimitier) continue;
    afterKeyword = false;
    text += token->TokenAsString();
  }
  return text;
}

void TvqSQLKeywordExpression::SetAsString(const std::string& Value) {
  const std::string prefix = FPrefix;
  std::string text = Value;
  // The keyword may be given or left out: "a = 1" becomes "where a = 1", and "WHERE a = 1" stays,
  // since the comparison ignores case. A blank value gets no prefix, so it can clear the clause.
  if (!rtl::Trim(Value).empty() && !rtl::SameText(rtl::Copy(Value, 1, rtl::Length(prefix)), prefix))
    text = prefix + Value;
  TvqSQLMultipartExpression::SetAsString(text);
  // The clause is made to end in a blank, so that its last token does not run into the text that
  // follows it in the statement.
  if (IsEmpty() || LastItem()->TokenType() != stDelimitier) {
    std::unique_ptr<TvqSQLTokenObj> blank = TvqSQLTokenObj::CreateDelimitier();
    TvqSQLTokenObj* token = blank.get();
    if (!IsEmpty()) Last();
    InsertAfterCurrent(blank.release(), true);  // the statement's tokens hold it now
    // The statement's cursor is put on the new blank before the blank is fed like any parsed
    // token.
    FOwnerStatement->CurrentSQL()->Locate(token);
    ExecuteTokenAdded(this, token);
  }
}

TvqSQLWhereExpression::TvqSQLWhereExpression(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLKeywordExpression(AOwnerStatement, "WHERE", vqconsts::SWhereKeyword, "where ") {}

void TvqSQLWhereExpression::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLWhereExpression(this);
}

TvqJoinOnPredicate::TvqJoinOnPredicate(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLKeywordExpression(AOwnerStatement, "ON", vqconsts::SJoinOnKeyword, "on ") {}

void TvqJoinOnPredicate::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqJoinOnPredicate(this);
}

TvqHavingClause::TvqHavingClause(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLKeywordExpression(AOwnerStatement, "HAVING", vqconsts::SHavingKeyword, "having ") {}

void TvqHavingClause::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqHavingClause(this);
}

// ---------------------------------------------------------------------------------------------
// One-token parts

void TvqSQLSingleTokenPart::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // The check is skipped for a part that is already complete or invalid.
  if (!ParseComplete() && !IsInvalid()) CheckToken(AToken);
  TvqSQLExpressionPart::ExecuteTokenAdded(Sender, AToken);
  // One token is the whole part, so it completes itself and the multipart expression can begin the
  // next part with the following token.
  SetParseComplete(true);
}

// These are the token types that SingleTokenPartType maps to eptConstant. The two lists have to
// agree, or a part made for a constant would refuse its own token.
void TvqSQLExpressionConstant::CheckToken(const TvqSQLTokenObj* AToken) const {
  switch (AToken->TokenType()) {
    case stString:
    case stParameter:
    case stNumber:
      return;
    default:
      throw EAssertionFailed(rtl::Format(vqconsts::SConstantToken, {TokenText(AToken)}));
  }
}

void TvqSQLExpressionConstant::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionConstant(this);
}

// Names just the kinds that cannot be an operator. Which tokens are operators is for the statement
// to say, and that may include words, so other kinds pass.
void TvqSQLExpressionOperator::CheckToken(const TvqSQLTokenObj* AToken) const {
  switch (AToken->TokenType()) {
    case stDelimitier:
    case stComment:
    case stPlaceHolder:
    case stSubStatementEnd:
      throw EAssertionFailed(rtl::Format(vqconsts::SOperatorToken, {TokenText(AToken)}));
    default:
      return;
  }
}

void TvqSQLExpressionOperator::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionOperator(this);
}

void TvqSQLUnrecognizedExpression::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLUnrecognizedExpression(this);
}

// ---------------------------------------------------------------------------------------------
// Parenthesised sub-expression

TvqSQLSubExpression::TvqSQLSubExpression(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLExpressionPart(AOwnerStatement) {
  InitOwn();
}

TvqSQLSubExpression::~TvqSQLSubExpression() { FExpressionBody.reset(); }

void TvqSQLSubExpression::InitOwn() {
  // A new body replaces an earlier one, which the assignment frees.
  FExpressionBody = std::make_unique<TvqSQLExpression>(FOwnerStatement);
}

void TvqSQLSubExpression::InitParse() {
  TvqSQLExpressionPart::InitParse();
  InitOwn();
}

void TvqSQLSubExpression::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  if (!ParseStarted()) {
    if (AToken->TokenType() != stLParen) throw rtl::Exception(vqconsts::SSubexpressionStart);
    TvqSQLExpressionPart::ExecuteTokenAdded(Sender, AToken);
    // The body starts after the "(".
    Next();
    FExpressionBody->SetStartPos(this, true);
    // Next moved the cursor to give the body its start. It goes back because feeding counts on the
    // cursor being on the token in hand.
    Locate(AToken);
    return;
  }
  TvqSQLExpressionPart::ExecuteTokenAdded(Sender, AToken);
  StretchTo(FExpressionBody.get(), this, AToken);
  // The ")" closes this part only if the body can end. In "((a))" the first ")" goes down to the
  // inner sub-expression, which is still open, and the second one closes the outer.
  if (AToken->TokenType() == stRParen && FExpressionBody->CanParseEnd()) {
    // The body's window already reaches the ")", so the body is completed one token earlier. In
    // "()" it has not started and there is nothing to complete.
    if (FExpressionBody->ParseStarted()) FExpressionBody->CompleteParseAtPreviousToken();
    SetParseComplete(true);
    return;
  }
  FExpressionBody->ExecuteTokenAdded(this, AToken);
}

void TvqSQLSubExpression::DoParseComplete() {
  // Ended from outside (the end of the text before the ")"): the open body ends first.
  if (FExpressionBody && FExpressionBody->ParseStarted() && !FExpressionBody->ParseComplete()) {
    // The cursor goes to the last token so that the body's end can be taken from it, and the
    // body's own cursor follows before it completes.
    Last();
    FExpressionBody->SetEndPos(this, true);
    FExpressionBody->Last();
    FExpressionBody->SetParseComplete(true);
  }
  TvqSQLExpressionPart::DoParseComplete();
}

void TvqSQLSubExpression::ReleaseParseState() {
  FExpressionBody.reset();
  TvqSQLExpressionPart::ReleaseParseState();
}

void TvqSQLSubExpression::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLSubExpression(this);
}

// ---------------------------------------------------------------------------------------------
// Function call

TvqSQLExpressionFunction::TvqSQLExpressionFunction(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLExpressionPart(AOwnerStatement) {
  InitOwn();
}

TvqSQLExpressionFunction::~TvqSQLExpressionFunction() { ReleaseOwn(); }

void TvqSQLExpressionFunction::InitOwn() {
  SetOwnFlag(kParameterParseStarted, false);
  // The parameter list exists before the first token, because the name token already sets whether
  // it allows an asterisk.
  FFunctionParameters = std::make_unique<TvqSQLFunctionParamsList>(FOwnerStatement);
}

void TvqSQLExpressionFunction::ReleaseOwn() {
  DropMade();
  // A debt still open is settled with the root statement, which was given this object's pointer;
  // left there, it would outlive the function.
  if (OwnFlag(kNameOwed)) FOwnerStatement->RootStatement()->PayParts(FOwedIndex);
  SetOwnFlag(kNameOwed, false);
  FFunctionParameters.reset();
}

void TvqSQLExpressionFunction::MakeOwedParts(PdllNode /*AChanging*/, int /*AOperation*/) const {
  if (!OwnFlag(kNameOwed)) return;
  TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
  // The node is read before the debt is paid, since it is looked up through the debt's index.
  // After that a real bookmark on the same node takes over.
  const PdllNode name = root->OwedNode(FOwedIndex);
  root->PayParts(FOwedIndex);
  SetOwnFlag(kNameOwed, false);
  auto* self = const_cast<TvqSQLExpressionFunction*>(this);
  MakeMade().Bookmark = std::make_unique<TvqSQLTokenListBookmark>(self, name);
}

// The name's node comes from the root statement while the bookmark is owed, and from the bookmark
// afterwards. It is null before the name has been parsed.
PdllNode TvqSQLExpressionFunction::NameNode() const {
  if (OwnFlag(kNameOwed)) return FOwnerStatement->RootStatement()->OwedNode(FOwedIndex);
  const TvqSQLTokenListBookmark* mark = NameMark();
  return mark ? mark->Cursor() : nullptr;
}

void TvqSQLExpressionFunction::InitParse() {
  TvqSQLExpressionPart::InitParse();
  InitOwn();
}

void TvqSQLExpressionFunction::ReleaseParseState() {
  ReleaseOwn();
  TvqSQLExpressionPart::ReleaseParseState();
}

void TvqSQLExpressionFunction::DoParseComplete() {
  // Ended from outside (the end of the text before the ")"): the open parameter ends first.
  if (FFunctionParameters && FFunctionParameters->ParseStarted() &&
      !FFunctionParameters->ParseComplete()) {
    // The list's cursor is put on its last token before completion, so that the open parameter
    // ends there.
    FFunctionParameters->TokenList()->Last();
    FFunctionParameters->SetParseComplete(true);
  }
  TvqSQLExpressionPart::DoParseComplete();
  // An owed bookmark may stay owed only on a node inside the window, where no insertion moves a
  // bookmark.
  if (OwnFlag(kNameOwed)) {
    const PdllNode name = NameNode();
    if (name == FHead || name == FTail) MakeOwedParts(nullptr, -1);
  }
}

void TvqSQLExpressionFunction::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // Read before the base call, which records the token and so starts the part. The tokens then
  // pass through three phases: the name, the wait for "(", and the parameters.
  const bool started = ParseStarted();
  TvqSQLExpressionPart::ExecuteTokenAdded(Sender, AToken);
  if (!started) {
    if (AToken->TokenType() != stSymbol && AToken->TokenType() != stQuotedSymbol)
      throw EAssertionFailed(rtl::Format(vqconsts::SFunctionNameToken, {TokenText(AToken)}));
    TvqCustomSQLStatement* root = FOwnerStatement->RootStatement();
    const PdllNode name = CursorNode();
    // The bookmark is owed just for a name strictly inside the window and when the root statement
    // agrees. Otherwise it is made right away.
    if (name && name != FHead && name != FTail && root->CanOweParts(DataOwner())) {
      FOwedIndex = root->OweParts(this, name);
      SetOwnFlag(kNameOwed, true);
    } else {
      MakeMade().Bookmark = GetTokenBookmark();
    }
    // Set before any parameter exists, since CreatePart reads it: "count(*)" may take the asterisk
    // as a parameter.
    FFunctionParameters->SetAllowAsterixParam(AToken->TokenSymbolIs("COUNT"));
    return;
  }
  if (!OwnFlag(kParameterParseStarted)) {
    if (IsBlankOrComment(AToken)) return;
    // The first token after the name that is neither blank nor comment ends the wait, even if it
    // is not "(". In that case the function is marked invalid.
    SetOwnFlag(kParameterParseStarted, true);
    if (AToken->TokenType() != stLParen) SetIsInvalid(true);
    return;
  }
  TvqSQLTokenList* tokens = FFunctionParameters->TokenList();
  StretchTo(tokens, this, AToken);
  // A ")" that the current parameter still needs, as in "f((a))", goes down to it; the one that
  // finds the list ready to end closes the call.
  if (AToken->TokenType() == stRParen && FFunctionParameters->CanParseEnd()) {
    FFunctionParameters->CompleteParseAtPreviousToken();
    SetParseComplete(true);
    return;
  }
  FFunctionParameters->ExecuteTokenAdded(this, AToken);
}

std::string TvqSQLExpressionFunction::FunctionName() const {
  // An owed bookmark is valid and on the name's node.
  if (OwnFlag(kNameOwed)) {
    const PdllNode name = NameNode();
    // The head and tail nodes are the bounds of the window and stand for no name, so they give an
    // empty string.
    return name == FHead || name == FTail
               ? std::string()
               : TokenText(static_cast<const TvqSQLTokenObj*>(name->dllnData));
  }
  const TvqSQLTokenListBookmark* mark = NameMark();
  return mark && mark->IsValid() && !mark->Bof() && !mark->Eof() ? TokenText(mark->TokenObj())
                                                                 : std::string();
}

void TvqSQLExpressionFunction::SetFunctionName(const std::string& Value) {
  // An unchanged name leaves the tokens untouched.
  if (Value == FunctionName()) return;
  CheckOwnerStatement();
  std::vector<std::unique_ptr<TvqSQLTokenObj>> tokens = TokenizeToObjects(Value);
  while (!tokens.empty() && tokens.front()->TokenType() == stDelimitier)
    tokens.erase(tokens.begin());
  while (!tokens.empty() && tokens.back()->TokenType() == stDelimitier) tokens.pop_back();
  // Outer blanks are trimmed, and exactly one token has to remain: " upper " is accepted, while "a
  // b" has three tokens and throws. A function that has not parsed a name yet throws as well.
  if (tokens.size() != 1 || (!NameMark() && !OwnFlag(kNameOwed)))
    throw rtl::Exception(
        rtl::Format(vqconsts::SWrongTokenCount,
                    {vqconsts::SFunctionNameArg, 1, static_cast<int>(tokens.size())}));
  // The statement frees the old one. An owed bookmark would put it into its node so.
  if (OwnFlag(kNameOwed))
    SetNodeData(NameNode(), tokens.front().release());
  else
    NameMark()->SetTokenObj(tokens.front().release());
}

void TvqSQLExpressionFunction::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionFunction(this);
}

// ---------------------------------------------------------------------------------------------
// Sub-select

TvqSQLExpressionSubselect::TvqSQLExpressionSubselect(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLExpressionPart(AOwnerStatement) {}

TvqSQLExpressionSubselect::~TvqSQLExpressionSubselect() { FSelectStm.reset(); }

void TvqSQLExpressionSubselect::InitParse() {
  TvqSQLExpressionPart::InitParse();
  // The next token has to be the opening parenthesis again.
  FFirstToken = true;
}

void TvqSQLExpressionSubselect::ReleaseParseState() {
  FSelectStm.reset();
  TvqSQLExpressionPart::ReleaseParseState();
}

void TvqSQLExpressionSubselect::ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqSQLExpressionPart::ExecuteTokenAdded(Sender, AToken);
  if (FFirstToken) {
    // The first token has to be the "(", which belongs to this part and is not passed to the inner
    // statement.
    if (AToken->TokenType() != stLParen) throw EAssertionFailed(vqconsts::SSubselectStart);
    FFirstToken = false;
    return;
  }
  if (!FSelectStm) {
    if (!AToken->TokenSymbolIs("SELECT")) return;  // blanks and comments before SELECT
    // Made at SELECT and through the class registered for it. SELECT itself then goes on to the
    // new statement at the end of this method.
    FSelectStm =
        TvqAdvancedSQLParser::GetStatementClassForToken("SELECT")->CreateOwned(FOwnerStatement);
    // Its tokens start at SELECT, wherever the enclosing statement's cursor is.
    FSelectStm->CurrentSQL()->SetStartPos(this, true);
    FSelectStm->OriginalSQL()->SetStartPos(this, true);
  } else if (AToken->TokenType() == stRParen && FSelectStm->CanParseEnd()) {
    // A ")" comes here when the inner statement can end; otherwise it is the statement's own, as
    // in a nested call, and is fed to it.
    FinishSelect(AToken);
    SetParseComplete(true);
    return;
  }
  FSelectStm->DoTokenAdded(Sender, AToken);
}

void TvqSQLExpressionSubselect::FinishSelect(TvqSQLTokenObj* AClosingParen) {
  TvqSQLTokenHolderList* tokens = FSelectStm->CurrentSQL();
  // The statement's cursor is set on the token before the ")", so that it finishes there and its
  // end token goes in front of the parenthesis.
  tokens->Locate(AClosingParen);
  tokens->Previous();
  FSelectStm->FinishSubStatement();
  // The sub-statement's tokens end with its end token: freeing it later takes its own tokens
  // away, not the ")" and what follows.
  TvqSQLTokenObj* end = FSelectStm->CurrentToken();
  tokens->SetEndPos(tokens, true);
  TvqSQLTokenHolderList* original = FSelectStm->OriginalSQL();
  // The original token list gets the same end, provided that it holds the end token.
  if (original->Locate(end)) original->SetEndPos(original, true);
  // The cursor returns to the ")", which is still the token in hand for the enclosing parts.
  Locate(AClosingParen);
}

void TvqSQLExpressionSubselect::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionSubselect(this);
}

// ---------------------------------------------------------------------------------------------
// Lists

TvqSQLExpressionList::TvqSQLExpressionList(TvqCustomSQLStatement* AOwnerStatement)
    : TvqSQLStatementPartList(AOwnerStatement, TvqSQLStatementPartClass::Of<TvqSQLExpression>()) {}

TvqSQLExpressionList::~TvqSQLExpressionList() = default;

void TvqSQLExpressionList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLExpressionList(this);
}

std::unique_ptr<TvqSQLStatementPart> TvqSQLFunctionParamsList::CreatePart(TvqSQLTokenObj* AToken) {
  // The part is chosen by its first token: where an asterisk is allowed, "*" becomes a field
  // reference. Elsewhere, or without a token, the parameter is an ordinary expression.
  if (FAllowAsterisk && AToken && AToken->TokenAsStringIs("*"))
    return std::make_unique<TvqSQLFieldReference>(FOwnerStatement);
  return std::make_unique<TvqSQLExpression>(FOwnerStatement);
}

void TvqSQLFunctionParamsList::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqSQLFunctionParamsList(this);
}
