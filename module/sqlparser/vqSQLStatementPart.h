#pragma once
// A statement part: a small parser for one piece of a statement (a field reference, an
// expression, a table reference...) that is at the same time a token list whose window over the
// statement's CurrentSQL holds exactly the tokens of that piece. The statement feeds it tokens;
// the part takes them, completes, or refuses them.
//
// Lifecycle: created (window = the statement's current token), started on the first token it
// accepts (pushed on the statement's part stack), growing while on the stack, complete (window
// end fixed, popped), possibly restarted by a rewrite through SetAsString. An invalid part refuses
// every further token.
#include <cstdint>
#include <memory>
#include <string>

#include "sqlparser/vqSQLTokenList.h"

class TvqSQLStatementPart;

// A class reference of statement parts: part lists create their parts through it.
struct TvqSQLStatementPartClass {
  using Factory = std::unique_ptr<TvqSQLStatementPart> (*)(TvqCustomSQLStatement*);
  Factory Create = nullptr;

  template <class T>
  static TvqSQLStatementPartClass Of() {
    return {[](TvqCustomSQLStatement* AOwnerStatement) -> std::unique_ptr<TvqSQLStatementPart> {
      return std::make_unique<T>(AOwnerStatement);
    }};
  }
};

// A token list over AList's window from its current token on (its start strictly before that
// token), as TvqSQLTokenList(AOwnerStatement, AList) makes it: a part's prefixes, a part list's
// tokens.
std::unique_ptr<TvqSQLTokenList> NewTokenListFromCursor(TvqCustomSQLStatement* AOwnerStatement,
                                                        TvqSQLTokenList* AList);

class TvqSQLStatementPart : public TvqSQLTokenList {
 public:
  // A mirror of the statement's CurrentSQL anchored on its current token.
  explicit TvqSQLStatementPart(TvqCustomSQLStatement* AOwnerStatement);
  TvqSQLStatementPart(TvqCustomSQLStatement* AOwnerStatement, TvqSQLTokenList* AMirroredList);
  ~TvqSQLStatementPart() override;

  // Re-parses the part from Value; the tokens before and after it stay in place.
  void SetAsString(const std::string& Value) override;
  void AcceptParserVisitor(TvqParserVisitorBase* Visitor) override;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override;

  // Deletes the part's tokens from the statement and starts over (only once started).
  void RestartParse();
  void CheckTokenValid(TvqSQLTokenObj* AToken);

  bool IsInvalid() const { return FIsInvalid; }
  void SetIsInvalid(bool Value) { FIsInvalid = Value; }
  bool ParseComplete() const { return FParseComplete; }
  void SetParseComplete(bool Value);
  bool ParseStarted() const { return FParseStarted; }
  bool CanParseEnd() const { return GetCanParseEnd(); }
  bool StackedPartCanEnd() const override { return GetCanParseEnd(); }

  virtual void CheckOwnerStatement() const;
  virtual void ReleaseParseState();
  virtual void InitParse();
  virtual void DoParseComplete();
  virtual void DoParseStarted();
  // The refusal message for AToken, with one %s left for the token's text.
  virtual std::string InvalidTokenMessage(TvqSQLTokenObj* AToken) const;
  virtual bool IsTokenValidInParse(TvqSQLTokenObj* /*AToken*/) const { return true; }
  virtual bool IsTokenValidAtStart(TvqSQLTokenObj* /*AToken*/) const { return true; }
  // Completes the part without its last token (the one that ended it).
  virtual void CompleteParseAtPreviousToken();

  std::string ClassName() const override { return "TvqSQLStatementPart"; }

  // Makes what the part owes its root statement (TvqCustomSQLStatement::OweParts), in the state
  // it would have now, and pays. AChanging / AOperation: a node of the statement's tokens being
  // inserted or deleted just now (its neighbours already relinked), or none.
  virtual void MakeOwedParts(PdllNode /*AChanging*/, int /*AOperation*/) const {}

  // A bookmark and a list a part makes seldom (once they are needed, see MakeOwedParts) are kept
  // by its root statement, found by FOwedIndex, not in every part.
  struct MadeParts {
    TvqSQLStatementPart* Part = nullptr;
    std::unique_ptr<TvqSQLTokenListBookmark> Bookmark;
    std::unique_ptr<TvqSQLTokenList> List;
  };

 protected:
  virtual bool GetCanParseEnd() const { return true; }
  static TvqCustomSQLStatement* RequireOwner(TvqCustomSQLStatement* AOwnerStatement);
  static TvqSQLTokenList* CurrentSQLOf(TvqCustomSQLStatement* AOwnerStatement);
  // The window starts strictly at the node before the cursor, and SetStartPos(this, true) would
  // leave every boundary, flag and the cursor as they are.
  bool StartsStrictlyAtCursor() const;

  // The part's made bookmark and list, none until one is made.
  MadeParts* Made() const;
  MadeParts& MakeMade() const;
  // Frees the bookmark, then the list.
  void DropMade() const;

  // Where the root statement keeps what the part owes, while it owes something, and then what
  // it made.
  mutable uint32_t FOwedIndex = 0;
  // A part is made for every few tokens: its flags share a byte, and the subclasses' flags take
  // the room the layout leaves after it.
  bool FIsInvalid : 1 = false;
  bool FParseComplete : 1 = false;
  bool FParseStarted : 1 = false;
  // The part has bookmarks or lists kept for it by its root statement (MadeParts).
  mutable bool FHasMadeParts : 1 = false;
  // The subclasses' own flags (each its own bits), there too.
  bool OwnFlag(uint8_t AFlag) const { return (FOwnFlags & AFlag) != 0; }
  void SetOwnFlag(uint8_t AFlag, bool AValue) const {
    FOwnFlags = AValue ? FOwnFlags | AFlag : FOwnFlags & static_cast<uint8_t>(~AFlag);
  }
  mutable uint8_t FOwnFlags = 0;

 private:
  friend class TvqCustomSQLStatement;
};
