#pragma once
// Pieces the clause-keyword state machines of the statements share: the empty clause behind a
// place holder, and the rule by which a state machine moves.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLTableRefParsers.h"

namespace vqstm {

inline constexpr int32_t kStatusStateOutOfOrder = 257;

// Keywords and operators compared as one machine word: the bytes of a text of at most eight, the
// first byte lowest (the rest zero).
constexpr uint64_t PackBytes(const char* p, size_t n) {
  uint64_t w = 0;
  for (size_t k = 0; k < n; ++k) w |= uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
  return w;
}
inline constexpr uint64_t kPackedHighBits = 0x8080808080808080ull;
// The packed word's ASCII letters in upper case, for a word of ASCII bytes only: no byte carries
// into the next, and a byte from 'a' to 'z' reaches 0x80 by 0x1F added and not by 0x05 added.
constexpr uint64_t UpperAscii(uint64_t w) {
  const uint64_t lower =
      (w + 0x1F1F1F1F1F1F1F1Full) & ~(w + 0x0505050505050505ull) & kPackedHighBits;
  return w - (lower >> 2);
}
static_assert(UpperAscii(PackBytes("az{`@AZ<", 8)) == PackBytes("AZ{`@AZ<", 8));

bool IsBlankOrComment(const TvqSQLTokenObj* AToken);

// The token the writing statements read their keywords from: the tokenizer's current token, or
// the statement's own current token when it has no parser.
struct TScannedToken {
  TvqSQLToken Kind;
  std::string_view Text;
  bool SymbolIs(std::string_view AWord) const;
};
TScannedToken ScannedToken(const TvqCustomSQLStatement* AStatement);

// Puts a place holder into AStatement's CurrentSQL just before AKeyword and leaves the cursor on
// it, so a part made now starts there.
void InsertPlaceHolderBefore(TvqCustomSQLStatement* AStatement, TvqSQLTokenObj* AKeyword);
// Moves the cursor of AStatement's CurrentSQL forward to AKeyword again.
void StepForwardTo(TvqCustomSQLStatement* AStatement, TvqSQLTokenObj* AKeyword);

// An empty, completed clause behind a place holder just before AKeyword.
template <class TClause>
void MakeEmptyClause(TvqCustomSQLStatement* AStatement, TvqSQLTokenObj* AKeyword,
                     std::unique_ptr<TClause>& AClause) {
  InsertPlaceHolderBefore(AStatement, AKeyword);
  AClause = std::make_unique<TClause>(AStatement);
  AClause->SetParseComplete(true);
  StepForwardTo(AStatement, AKeyword);
}

// What the writing statements (INSERT, UPDATE, DELETE) share: a state machine that moves by the
// rule of every statement (a move the table allows runs StatementStateChanging, sets the state
// and runs StatementStateChanged while the status is 0; a move it does not allow sets the status
// to 257 and the state stays; the complete state is always entered), and one table that takes no
// alias.
template <class TState, TState AComplete>
class TvqWritingSQLStatement : public TvqCustomSQLStatement {
 public:
  explicit TvqWritingSQLStatement(TvqAdvancedSQLParser* AOwner) : TvqCustomSQLStatement(AOwner) {
    InitTable();
  }
  TvqWritingSQLStatement(TvqAdvancedSQLParser* AOwner, TvqNoSQLStatement* AStatement)
      : TvqCustomSQLStatement(AOwner, AStatement) {
    InitTable();
  }
  explicit TvqWritingSQLStatement(TvqCustomSQLStatement* AOwnerStatement)
      : TvqCustomSQLStatement(AOwnerStatement) {
    InitTable();
  }

  TvqSQLTable* StatementTable() const { return FStatementTable.get(); }
  TState StatementState() const { return FStatementState; }
  void SetStatementState(TState NewState) {
    if (NewState == FStatementState) return;
    const bool allowed = TransitionAllowed(FStatementState, NewState);
    if (FStatusCode == 0 && allowed)
      Move(NewState);
    else if (!allowed)
      FStatusCode = vqstm::kStatusStateOutOfOrder;
    if (NewState == AComplete && FStatementState != AComplete) Move(NewState);
  }
  // After an error the tokens are only recorded, but the statement still reaches its end.
  void TokenAddedInError(void* /*Sender*/, TvqSQLTokenObj* AToken) override {
    if (IsStatementEnd(AToken)) SetStatementState(AComplete);
  }

 protected:
  virtual bool TransitionAllowed(TState AFrom, TState ATo) const = 0;
  // The table ends at the token before the keyword that ends its clause.
  void CompleteTableAtPreviousToken() {
    if (FStatementTable->ParseStarted() && !FStatementTable->ParseComplete())
      FStatementTable->CompleteParseAtPreviousToken();
  }

  TState FStatementState{};
  std::unique_ptr<TvqSQLTable> FStatementTable;

 private:
  void InitTable() {
    FStatementTable = std::make_unique<TvqSQLTable>(this);
    FStatementTable->SetIsAliasAllowed(false);
  }
  void Move(TState ANew) {
    StatementStateChanging();
    FStatementState = ANew;
    FInternalStatementState = 0;
    StatementStateChanged();
  }
};

}  // namespace vqstm
