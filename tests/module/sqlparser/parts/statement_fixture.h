#pragma once
// A statement that records tokens as the parser component does and hands each to a callback, and
// a small part that takes names and keeps track of its parentheses.
#include <functional>
#include <string>
#include <vector>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSQLParserHelperClasses.h"

class TestStatement : public TvqCustomSQLStatement {
 public:
  TestStatement() : TvqCustomSQLStatement(static_cast<TvqAdvancedSQLParser*>(nullptr)) {}
  TSQLStatementType StatementType() const override { return sstUnknown; }
  void TokenAdded(void* /*Sender*/, TvqSQLTokenObj* AToken) override {
    if (feed) feed(AToken);
  }

  // Scans AText as it stands (no normalising) and records every token, end token excepted.
  void Append(const std::string& AText) {
    TvqBasicSQLParser scanner;
    scanner.SetRawText(AText);
    while (scanner.TokenType() != stEnd) {
      OriginalSQL()->NewToken()->AssignTokenInfo(scanner);
      TvqSQLTokenObj* token = CurrentSQL()->NewToken();
      token->AssignTokenInfo(scanner);
      DoTokenAdded(this, token);
      scanner.NextToken();
    }
  }

  std::function<void(TvqSQLTokenObj*)> feed;
};

// Takes any token but a number at its start; cannot end inside parentheses.
class NamePart : public TvqSQLStatementPart {
 public:
  using TvqSQLStatementPart::TvqSQLStatementPart;
  void ExecuteTokenAdded(void* Sender, TvqSQLTokenObj* AToken) override {
    TvqSQLStatementPart::ExecuteTokenAdded(Sender, AToken);
    if (AToken->TokenType() == stLParen) ++depth_;
    if (AToken->TokenType() == stRParen) --depth_;
  }
  bool IsTokenValidAtStart(TvqSQLTokenObj* AToken) const override {
    return AToken->TokenType() != stNumber;
  }
  std::string ClassName() const override { return "TNamePart"; }

 protected:
  bool GetCanParseEnd() const override { return depth_ == 0; }

 private:
  int depth_ = 0;
};

class NameList : public TvqSQLStatementPartList {
 public:
  explicit NameList(TvqCustomSQLStatement* AOwner)
      : TvqSQLStatementPartList(AOwner, TvqSQLStatementPartClass::Of<NamePart>()) {}
  std::string ClassName() const override { return "TNameList"; }
};

inline std::vector<std::string> TokenTexts(const TvqSQLTokenList& list) {
  std::vector<std::string> out;
  for (PdllNode n = list.Head()->dllnNext; n && n != list.Tail(); n = n->dllnNext)
    out.push_back(static_cast<TvqSQLTokenObj*>(n->dllnData)->TokenAsString());
  return out;
}

inline std::vector<std::string> PartTexts(const TvqListOfSQLTokenLists& list) {
  std::vector<std::string> out;
  for (PdllNode n = list.Head()->dllnNext; n && n != list.Tail(); n = n->dllnNext)
    out.push_back(static_cast<TvqSQLTokenList*>(n->dllnData)->AsString());
  return out;
}
