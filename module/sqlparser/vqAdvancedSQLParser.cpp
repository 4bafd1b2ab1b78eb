#include "sqlparser/vqAdvancedSQLParser.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "rtl/format.h"
#include "rtl/variant.h"
#include "sqlparser/vqParserVisitor.h"
#include "sqlparser/vqSQLParserConsts.h"
#include "sqlparser/vqSQLParserHelperClasses.h"
#include "sqlparser/vqSQLStatementHelpers.h"

namespace {

// The tokens of a statement that is no sub-statement. Before a change of them could reach a list
// or bookmark one of the statement's parts owes, everything owed is made, as it would be at that
// moment: the change then reaches it as it would have.
class TvqStatementTokens final : public TvqSQLTokenHolderList {
 public:
  using TvqSQLTokenHolderList::TvqSQLTokenHolderList;
  void NotifyNodeChange(PdllNode Node, int Operation) override {
    if (FOwnerStatement && FOwnerStatement->OwesParts() && !ReachesNoOwedList(Node, Operation))
      FOwnerStatement->MakeOwedParts(Node, Operation);
    TvqSQLTokenHolderList::NotifyNodeChange(Node, Operation);
  }

 private:
  // An inserted node concerns a prefix list only when it lies just before the list's first token
  // or, once the list ends at a name, just before the name; a token appended at the end, or
  // before a node past the bound, concerns none.
  bool ReachesNoOwedList(PdllNode ANode, int AOperation) const {
    if (AOperation != dllOpInsert || !ANode) return false;
    const PdllNode next = ANode->dllnNext;
    const PdllNode bound = FOwnerStatement->OwedBound();
    return next == FTail || (bound && next != bound && IsAtOrAfter(bound, next));
  }
};

}  // namespace

std::unique_ptr<TvqListOfSQLTokenLists> TvqCustomSQLStatement::NewReferenceList() {
  auto list = std::make_unique<TvqListOfSQLTokenLists>();
  list->SetOwnsLists(false);
  list->SetItemsDistinct();
  return list;
}

TvqCustomSQLStatement::TvqCustomSQLStatement(TvqAdvancedSQLParser* AOwner)
    : FAllFieldReferences(NewReferenceList()),
      FAllFields(NewReferenceList()),
      FAllTables(NewReferenceList()),
      FCurrentSQL(std::make_unique<TvqStatementTokens>(this)),
      FOriginalSQL(std::make_unique<TvqSQLTokenHolderList>(this)),
      FOwnerParser(AOwner),
      FRootStm(this),
      FTellsTokenChanges(true) {
  FCurrentSQL->SetOwnsAll(true);
  FOriginalSQL->SetOwnsAll(true);
}

TvqCustomSQLStatement::TvqCustomSQLStatement(TvqCustomSQLStatement* AOwnerStatement)
    : FAllFieldReferences(NewReferenceList()),
      FAllFields(NewReferenceList()),
      FAllTables(NewReferenceList()),
      FOwnerStm(AOwnerStatement),
      FRootStm(AOwnerStatement ? AOwnerStatement->FRootStm : this) {
  if (!FOwnerStm) throw EAssertionFailed(vqconsts::SNoOwnerStatement);
  FOwnerParser = FOwnerStm->FOwnerParser;
  FCurrentSQL = std::make_unique<TvqSQLTokenHolderList>(this, FOwnerStm->CurrentSQL());
  FOriginalSQL = std::make_unique<TvqSQLTokenHolderList>(this, FOwnerStm->CurrentSQL());
}

TvqCustomSQLStatement::TvqCustomSQLStatement(TvqAdvancedSQLParser* AOwner,
                                             TvqNoSQLStatement* AStatement)
    : FOwnerParser(AOwner), FRootStm(this) {
  TvqCustomSQLStatement* from = AStatement;
  FCurrentToken = from->FCurrentToken;
  FAllFieldReferences = std::move(from->FAllFieldReferences);
  FAllFields = std::move(from->FAllFields);
  FAllTables = std::move(from->FAllTables);
  FCurrentSQL = std::move(from->FCurrentSQL);
  FOriginalSQL = std::move(from->FOriginalSQL);
  FTellsTokenChanges = from->FTellsTokenChanges && from->FOwedParts.empty();
  from->FTellsTokenChanges = false;
  from->ReleaseOwnedItems();
  if (FCurrentSQL) FCurrentSQL->SetOwner(this);
  if (FOriginalSQL) FOriginalSQL->SetOwner(this);
}

TvqCustomSQLStatement::~TvqCustomSQLStatement() {
  // A sub-statement of a statement being freed takes its tokens out of the enclosing statement
  // one by one for nothing: the enclosing statement frees them all.
  if (!FLeaveTokens && (!FOwnerStm || !RootTearingDown())) Clear();
  FStatementPartStack.clear();
}

std::string TvqCustomSQLStatement::AsString() const {
  return FCurrentSQL ? FCurrentSQL->AsString() : std::string();
}

bool TvqCustomSQLStatement::IsStatementEnd(const TvqSQLTokenObj* AToken) const {
  if (!AToken) return false;
  switch (AToken->TokenType()) {
    case stOther:
      return AToken->TokenString() == ";";
    case stSubStatementEnd:
    case stEnd:
      return true;
    default:
      return false;
  }
}

void TvqCustomSQLStatement::DoStatementComplete() {
  if (FOwnerParser) FOwnerParser->DoStatementComplete();
}

void TvqCustomSQLStatement::DumpPartStack(const TvqSharedDoubleList* ARemovedPart) const {
  // Only a program on a terminal gets the dump; it goes to standard output before the error.
  if (!isatty(STDOUT_FILENO)) return;
  auto text = [](const TvqSharedDoubleList* list) -> std::string {
    if (!list) return std::string();
    if (auto* tokens = dynamic_cast<const TvqSQLTokenList*>(list)) return tokens->AsString();
    if (auto* lists = dynamic_cast<const TvqListOfSQLTokenLists*>(list)) return lists->AsString();
    return std::string();
  };
  std::printf("RemovedPart\n%s: %s\nStmStackList\n",
              ARemovedPart ? ARemovedPart->ClassName().c_str() : "nil", text(ARemovedPart).c_str());
  for (size_t i = 0; i < FStatementPartStack.size(); ++i)
    std::printf("%zu -> %s: %s\n", i, FStatementPartStack[i]->ClassName().c_str(),
                text(FStatementPartStack[i]).c_str());
  std::printf("%s\n", OriginalSQL() ? OriginalSQL()->AsString().c_str() : "");
  std::fflush(stdout);
}

void TvqCustomSQLStatement::PopStatementPart(TvqSharedDoubleList* APart) {
  if (FStatementPartStack.empty() || FStatementPartStack.back() != APart) {
    DumpPartStack(APart);
    throw EAssertionFailed(vqconsts::SPartNotOnTop);
  }
  FStatementPartStack.pop_back();
}

void TvqCustomSQLStatement::PushStatementPart(TvqSharedDoubleList* APart) {
  if (!FStatementPartStack.empty() && FStatementPartStack.back() == APart)
    throw EAssertionFailed("Statement part is already on top of the part stack");
  FStatementPartStack.push_back(APart);
}

void TvqCustomSQLStatement::ReleaseStatementPart(const TvqSharedDoubleList* APart) noexcept {
  auto it = std::find(FStatementPartStack.rbegin(), FStatementPartStack.rend(), APart);
  if (it != FStatementPartStack.rend()) FStatementPartStack.erase(std::next(it).base());
}

void TvqCustomSQLStatement::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqCustomSQLStatement(this);
}

bool TvqCustomSQLStatement::CanParseEnd() const {
  for (auto it = FStatementPartStack.rbegin(); it != FStatementPartStack.rend(); ++it)
    if (!(*it)->StackedPartCanEnd()) return false;
  return true;
}

void TvqCustomSQLStatement::Clear() {
  if (FCurrentSQL) FCurrentSQL->ClearWithParsedCopy();
  if (FOriginalSQL) FOriginalSQL->Clear();
  if (FAllTables) FAllTables->Clear();
  if (FAllFields) FAllFields->Clear();
  if (FAllFieldReferences) FAllFieldReferences->Clear();
}

namespace {

// Whether AList owns its tokens and its cursor is on AToken's node. A token list holds each
// token once, so Locate would find that very node and leave the cursor where it is.
bool CursorIsOn(const TvqSQLTokenList* AList, const TvqSQLTokenObj* AToken) {
  const TdllNode* cursor = AList->CursorNode();
  return AList->IsDataOwner() && cursor && cursor != AList->Head() && cursor != AList->Tail() &&
         cursor->dllnData == AToken;
}

}  // namespace

void TvqCustomSQLStatement::DoTokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  // A token just parsed was appended with the cursor on it.
  if (!AToken || (!CursorIsOn(FCurrentSQL.get(), AToken) && !FCurrentSQL->Locate(AToken)))
    throw rtl::Exception(vqconsts::STokenNotInCurrentSQL);
  FCurrentToken = AToken;
  if (FStatusCode != 0) {
    TokenAddedInError(Sender, AToken);
  } else if (FOwnerStm) {
    NestingGuard guard(this);  // a sub-statement is one level deeper
    TokenAdded(Sender, AToken);
  } else {
    TokenAdded(Sender, AToken);
  }
}

void TvqCustomSQLStatement::DoTokenParsed() {
  if (!FOwnerParser || !FCurrentSQL || !FOriginalSQL) return;
  TvqSQLTokenObj* current;
  if (FOriginalSQL->CanShareTokensWith(FCurrentSQL.get())) {
    // One object for both: OriginalSQL keeps it as parsed (a copy if it is changed later).
    current = FCurrentSQL->NewToken();
    current->AssignTokenInfo(*FOwnerParser);
    FOriginalSQL->AddParsedToken(current, FCurrentSQL.get());
  } else {
    FOriginalSQL->LinkParsedTokens();  // the tokens kept so far come first
    FOriginalSQL->NewToken()->AssignTokenInfo(*FOwnerParser);
    current = FCurrentSQL->NewToken();
    current->AssignTokenInfo(*FOwnerParser);
  }
  FCurrentToken = current;
  DoTokenAdded(this, current);
}

void TvqCustomSQLStatement::FinishSubStatement() {
  if (!FOwnerStm) throw EAssertionFailed(vqconsts::SNoOwnerStatement);
  std::unique_ptr<TvqSQLTokenObj> end = TvqSQLTokenObj::CreateSubStatementEnd();
  TvqSQLTokenObj* token = end.get();
  FCurrentSQL->InsertAfterCurrent(end.release(), true);  // the enclosing statement owns it now
  FCurrentToken = token;
  DoTokenAdded(this, token);
}

void TvqCustomSQLStatement::ReleaseOwnedItems() {
  (void)FAllFieldReferences.release();
  (void)FAllFields.release();
  (void)FAllTables.release();
  (void)FCurrentSQL.release();
  (void)FOriginalSQL.release();
  FCurrentToken = nullptr;
}

bool TvqCustomSQLStatement::IsTokenOperator(const TvqSQLTokenObj* AToken) const {
  return FOwnerParser && FOwnerParser->IsTokenOperator(AToken);
}

TvqCustomSQLStatement* TvqCustomSQLStatement::RootStatement() { return FRootStm; }

uint32_t TvqCustomSQLStatement::OweParts(TvqSQLStatementPart* APart, PdllNode ANode) {
  FOwedParts.push_back(OwedPart{APart, ANode});
  return static_cast<uint32_t>(FOwedParts.size() - 1);
}

void TvqCustomSQLStatement::PayParts(uint32_t AIndex) {
  // The last one takes the place left.
  if (AIndex + 1 != FOwedParts.size()) {
    FOwedParts[AIndex] = FOwedParts.back();
    FOwedParts[AIndex].Part->FOwedIndex = AIndex;
  }
  FOwedParts.pop_back();
  if (FOwedParts.empty()) FOwedBound = nullptr;
}

uint32_t TvqCustomSQLStatement::AddMadeParts(TvqSQLStatementPart* APart) {
  FMadeParts.emplace_back();
  FMadeParts.back().Part = APart;
  return static_cast<uint32_t>(FMadeParts.size() - 1);
}

void TvqCustomSQLStatement::DropMadeParts(uint32_t AIndex) {
  // The last one takes the place left.
  if (AIndex + 1 != FMadeParts.size()) {
    FMadeParts[AIndex] = std::move(FMadeParts.back());
    FMadeParts[AIndex].Part->FOwedIndex = AIndex;
  }
  FMadeParts.pop_back();
}

void TvqCustomSQLStatement::MakeEveryOwedPart(PdllNode AChanging, int AOperation) {
  // Each part that has made what it owed is paid, the last one first.
  while (!FOwedParts.empty()) FOwedParts.back().Part->MakeOwedParts(AChanging, AOperation);
}

bool TvqCustomSQLStatement::RootTearingDown() const { return FRootStm->FTearingDown; }

TvqCustomSQLStatement::NestingGuard::NestingGuard(TvqCustomSQLStatement* AStatement)
    : FRoot(AStatement->RootStatement()), FUnionLink(AStatement->IsUnionPart()) {
  if (FUnionLink) {
    if (FRoot->FUnionLinks >= vqMaxUnionParts - 1) {
      FRoot->FStatusCode = vqStatusNestedTooDeep;
      throw EvqSQLParserException(rtl::Format(vqconsts::STooManyUnions, {vqMaxUnionParts}));
    }
    ++FRoot->FUnionLinks;
    return;
  }
  if (FRoot->FNestingDepth >= vqMaxNestingDepth) {
    FRoot->FStatusCode = vqStatusNestedTooDeep;
    throw EvqSQLParserException(rtl::Format(vqconsts::STooDeep, {vqMaxNestingDepth}));
  }
  ++FRoot->FNestingDepth;
}

TvqCustomSQLStatement::NestingGuard::~NestingGuard() {
  if (FUnionLink)
    --FRoot->FUnionLinks;
  else
    --FRoot->FNestingDepth;
}

namespace {

void AddUp(TvqCustomSQLStatement* stm, TvqSQLTokenList* list,
           TvqListOfSQLTokenLists* (TvqCustomSQLStatement::*which)() const) {
  for (; stm; stm = stm->OwnerStm()) (stm->*which)()->Add(list);
}

void RemoveUp(TvqCustomSQLStatement* stm, TvqSQLTokenList* list,
              TvqListOfSQLTokenLists* (TvqCustomSQLStatement::*which)() const) {
  if (stm->RootTearingDown()) return;  // the lists are cleared as a whole
  for (; stm; stm = stm->OwnerStm()) (stm->*which)()->Remove(list);
}

}  // namespace

void TvqCustomSQLStatement::AddField(TvqSQLTokenList* AList) {
  AddUp(this, AList, &TvqCustomSQLStatement::AllFields);
}
void TvqCustomSQLStatement::AddFieldReference(TvqSQLTokenList* AList) {
  AddUp(this, AList, &TvqCustomSQLStatement::AllFieldReferences);
}
void TvqCustomSQLStatement::AddTable(TvqSQLTokenList* AList) {
  AddUp(this, AList, &TvqCustomSQLStatement::AllTables);
}
void TvqCustomSQLStatement::RemoveField(TvqSQLTokenList* AList) {
  RemoveUp(this, AList, &TvqCustomSQLStatement::AllFields);
}
void TvqCustomSQLStatement::RemoveFieldReference(TvqSQLTokenList* AList) {
  RemoveUp(this, AList, &TvqCustomSQLStatement::AllFieldReferences);
}
void TvqCustomSQLStatement::RemoveTable(TvqSQLTokenList* AList) {
  RemoveUp(this, AList, &TvqCustomSQLStatement::AllTables);
}

// ---------------------------------------------------------------------------------------------
// The NoSQL and the unknown statement

void TvqNoSQLStatement::TokenAdded(void* Sender, TvqSQLTokenObj* AToken) {
  TvqAdvancedSQLParser* parser = FOwnerParser;
  if (!parser) return;
  TvqSQLSTatementClass cls = parser->GetStatementClass();
  if (cls == StatementClassOf<TvqNoSQLStatement>()) return;
  std::unique_ptr<TvqCustomSQLStatement> next = cls->CreateFromStatement(parser, this);
  TvqCustomSQLStatement* stm = next.get();
  parser->ReplaceCurrentStatement(std::move(next));  // this statement goes once the token is done
  stm->TokenAdded(Sender, AToken);
}

void TvqNoSQLStatement::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqNoSQLStatement(this);
}

void TvqUnkownSQLStatement::AcceptParserVisitor(TvqParserVisitorBase* Visitor) {
  CheckParserVisitor(Visitor).VisitTvqUnkownSQLStatement(this);
}

// ---------------------------------------------------------------------------------------------
// The parser component

namespace {

// The operator words and symbols, compared on every token an expression scans.
constexpr std::string_view kOperatorSymbols[] = {
    "ALL", "AND", "ANY", "BETWEEN", "EXISTS", "IN", "LIKE", "NOT", "OR", "SOME",
    "+",   "-",   "*",   "/",       "=",      ">",  "<",    ">=",  "<=", "<>"};

// The operators ordered by their length, each as its bytes in one word (the first byte lowest):
// those of length n are packed[first[n]] up to packed[first[n + 1]].
struct OperatorsBySize {
  uint64_t packed[std::size(kOperatorSymbols)];
  int first[10];
};

constexpr OperatorsBySize SortBySize() {
  OperatorsBySize out{};
  int k = 0;
  for (size_t n = 0; n < std::size(out.first); ++n) {
    out.first[n] = k;
    for (std::string_view op : kOperatorSymbols)
      if (op.size() == n) out.packed[k++] = vqstm::PackBytes(op.data(), op.size());
  }
  return out;
}
static_assert(SortBySize().first[9] == static_cast<int>(std::size(kOperatorSymbols)),
              "every operator is shorter than nine characters");

// Whether the text, of ASCII characters only, is one of the operators without regard to case; -1
// when the text holds another character (its case is then the list's business).
int AsciiOperator(std::string_view text) {
  constexpr uint64_t kHigh = vqstm::kPackedHighBits;
  static constexpr OperatorsBySize kBySize = SortBySize();
  const char* p = text.data();
  const size_t n = text.size();
  if (n > 8) {
    // Longer than any operator: only whether it is plain ASCII is asked, eight bytes at a time.
    for (size_t k = 0; k < n; k += 8) {
      uint64_t w;
      if (n - k >= 8)
        std::memcpy(&w, p + k, 8);
      else
        w = vqstm::PackBytes(p + k, n - k);
      if (w & kHigh) return -1;
    }
    return 0;
  }
  const uint64_t w = vqstm::PackBytes(p, n);
  if (w & kHigh) return -1;
  // Only the operators of the word's length are compared (most names are of a length that no
  // operator has).
  const uint64_t word = vqstm::UpperAscii(w);
  for (int k = kBySize.first[n]; k < kBySize.first[n + 1]; ++k)
    if (word == kBySize.packed[k]) return 1;
  return 0;
}

}  // namespace

TvqAdvancedSQLParser::TvqAdvancedSQLParser(void* AOwner) : TvqBasicSQLParser(AOwner) {}

const rtl::TStringList& TvqAdvancedSQLParser::OperatorSymbolList() const {
  if (!FOperatorListBuilt) {
    FOperatorSymbolList.SetCaseSensitive(false);
    FOperatorSymbolList.SetSorted(true);
    for (std::string_view op : kOperatorSymbols) FOperatorSymbolList.Add(std::string(op));
    FOperatorListBuilt = true;
  }
  return FOperatorSymbolList;
}

TvqAdvancedSQLParser::~TvqAdvancedSQLParser() {
  // The registry belongs to the process: a parser going away leaves it as it is.
  FRetiredStatement.reset();
  FCurrentStatement.reset();
}

TvqCustomSQLStatement* TvqAdvancedSQLParser::CurrentStatement() {
  if (!FCurrentStatement) FCurrentStatement = GetStatementClass()->Create(this);
  return FCurrentStatement.get();
}


bool TvqAdvancedSQLParser::IsTokenOperator(const TvqSQLTokenObj* AToken) const {
  if (!AToken) return false;
  switch (AToken->TokenType()) {
    case stSymbol:
    case stEQ:
    case stOther: {
      // Most tokens are plain ASCII, compared here; any other goes to the list and its caseless
      // comparison.
      const int ascii = AsciiOperator(AToken->TokenString());
      if (ascii >= 0) return ascii == 1;
      return OperatorSymbolList().IndexOf(std::string(AToken->TokenString())) >= 0;
    }
    default:
      return false;
  }
}

void TvqAdvancedSQLParser::Reset() {
  FRetiredStatement.reset();
  FCurrentStatement.reset();
  TvqBasicSQLParser::Reset();
}

void TvqAdvancedSQLParser::DoStatementComplete() {
  if (OnStatementComplete) OnStatementComplete(*this);
}

void TvqAdvancedSQLParser::DoTokenParsed() {
  try {
    CurrentStatement()->DoTokenParsed();
  } catch (...) {
    FRetiredStatement.reset();
    throw;
  }
  FRetiredStatement.reset();
  TvqBasicSQLParser::DoTokenParsed();
}

void TvqAdvancedSQLParser::ReplaceCurrentStatement(
    std::unique_ptr<TvqCustomSQLStatement> AStatement) {
  FRetiredStatement = std::move(FCurrentStatement);
  FCurrentStatement = std::move(AStatement);
}

TvqSQLSTatementClass TvqAdvancedSQLParser::GetStatementClass() const {
  if (TokenType() != stSymbol) return StatementClassOf<TvqNoSQLStatement>();
  return GetStatementClassForToken(TokenString());
}

int TvqAdvancedSQLParser::AddStatementClass(const std::string& ATokenSymbol,
                                            TvqSQLSTatementClass AStatementClass) {
  return vqregistry::AddStatementClass(ATokenSymbol, AStatementClass);
}

TvqSQLSTatementClass TvqAdvancedSQLParser::GetStatementClassForToken(
    const std::string& ATokenSymbol) {
  TvqSQLSTatementClass cls = vqregistry::FindStatementClass(ATokenSymbol);
  return cls ? cls : StatementClassOf<TvqUnkownSQLStatement>();
}

void TvqAdvancedSQLParser::RemoveStatementClass(const std::string& ATokenSymbol,
                                                TvqSQLSTatementClass AStatementClass) {
  vqregistry::RemoveStatementClass(ATokenSymbol, AStatementClass);
}
