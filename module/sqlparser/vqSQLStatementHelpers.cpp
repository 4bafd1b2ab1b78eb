/*
 * Gives the statement state machines their current keyword token and lets them put an empty clause
 * before a keyword, by inserting a place holder and then returning the cursor to that keyword.
 */
#include "sqlparser/vqSQLStatementHelpers.h"

#include "rtl/strings.h"

namespace vqstm {

bool IsBlankOrComment(const TvqSQLTokenObj* AToken) {
  return AToken->TokenType() == stDelimitier || AToken->TokenType() == stComment;
}

bool TScannedToken::SymbolIs(std::string_view AWord) const {
  return Kind == stSymbol && rtl::SameText(Text, AWord);
}

TScannedToken ScannedToken(const TvqCustomSQLStatement* AStatement) {
  if (const TvqAdvancedSQLParser* parser = AStatement->OwnerParser())
    return {parser->TokenType(), parser->TokenString()};
  return {AStatement->CurrentToken()->TokenType(), AStatement->CurrentToken()->TokenString()};
}

void InsertPlaceHolderBefore(TvqCustomSQLStatement* AStatement, TvqSQLTokenObj* AKeyword) {
  TvqSQLTokenHolderList* sql = AStatement->CurrentSQL();
  if (sql->Bof() || sql->Eof() || sql->CurrentItem() != AKeyword) sql->Locate(AKeyword);
  // Insertion works after the cursor, so it steps back one token to land the holder directly
  // before AKeyword.
  sql->Previous();
  std::unique_ptr<TvqSQLTokenObj> holder = TvqSQLTokenObj::CreatePlaceHolder();
  sql->InsertAfterCurrent(holder.get(), true);
  holder.release();  // the statement's tokens hold it now
}

void StepForwardTo(TvqCustomSQLStatement* AStatement, TvqSQLTokenObj* AKeyword) {
  TvqSQLTokenHolderList* sql = AStatement->CurrentSQL();
  // From the place holder one step normally reaches AKeyword; Locate covers a cursor that stands
  // elsewhere.
  sql->Next();
  if (sql->Bof() || sql->Eof() || sql->CurrentItem() != AKeyword) sql->Locate(AKeyword);
}

}  // namespace vqstm
