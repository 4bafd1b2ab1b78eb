#pragma once
// Parsing a text to its end with the statement parser, and small readers over the result.
#include <memory>
#include <string>
#include <vector>

#include "sqlparser/vqAdvancedSQLParser.h"
#include "sqlparser/vqSelectStm.h"

namespace seltest {

struct Parsed {
  std::unique_ptr<TvqAdvancedSQLParser> parser;
  int completions = 0;                        // OnStatementComplete
  std::vector<TSelectStatementState> states;  // of the top statement, one per change

  TvqSelectSQLStatement* Select() const {
    return dynamic_cast<TvqSelectSQLStatement*>(parser->CurrentStatement());
  }
};

// Scans Text to its end; an exception of the parser passes through, the parser is kept in *Out.
inline void ParseInto(const std::string& Text, Parsed& Out) {
  Out.parser = std::make_unique<TvqAdvancedSQLParser>();
  Parsed* out = &Out;
  Out.parser->OnStatementComplete = [out](TvqAdvancedSQLParser&) { ++out->completions; };
  Out.parser->OnTokenParsed = [out](TvqBasicSQLParser& p) {
    auto* stm = dynamic_cast<TvqSelectSQLStatement*>(
        static_cast<TvqAdvancedSQLParser&>(p).CurrentStatement());
    if (!stm) return;
    if (out->states.empty() || out->states.back() != stm->StatementState())
      out->states.push_back(stm->StatementState());
  };
  Out.parser->SetText(Text);
  while (Out.parser->TokenType() != stEnd) Out.parser->NextToken();
}

inline std::unique_ptr<Parsed> Parse(const std::string& Text) {
  auto p = std::make_unique<Parsed>();
  ParseInto(Text, *p);
  return p;
}

// The parts of a list of token lists, in order, as T.
template <class T>
std::vector<T*> Items(TvqListOfSQLTokenLists* AList) {
  std::vector<T*> out;
  if (!AList) return out;
  for (PdllNode n = AList->Head()->dllnNext; n && n != AList->Tail(); n = n->dllnNext)
    out.push_back(dynamic_cast<T*>(static_cast<TvqSQLTokenList*>(n->dllnData)));
  return out;
}

// The tokens of a token list, in order.
inline std::vector<TvqSQLTokenObj*> Tokens(const TvqSQLTokenList* AList) {
  std::vector<TvqSQLTokenObj*> out;
  for (PdllNode n = AList->Head()->dllnNext; n && n != AList->Tail(); n = n->dllnNext)
    out.push_back(static_cast<TvqSQLTokenObj*>(n->dllnData));
  return out;
}

// (name, alias) of every table of AList, read by the table list's readers.
inline std::vector<std::pair<std::string, std::string>> TablesRead(TvqListOfSQLTokenLists* AList) {
  std::vector<std::pair<std::string, std::string>> out;
  for (AList->First(); !AList->Eof(); AList->Next())
    out.emplace_back(TvqSQLTableList::TableNameOf(AList), TvqSQLTableList::TableAliasOf(AList));
  return out;
}

}  // namespace seltest
