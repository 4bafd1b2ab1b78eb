/*
 * Narrows a base visitor to TvqParserVisitor by dynamic_cast before a parse-tree class dispatches
 * on it; a null pointer fails the same way, named "nil".
 */
#include "sqlparser/vqParserVisitor.h"

#include "rtl/format.h"
#include "rtl/variant.h"
#include "sqlparser/vqLnkList.h"
#include "sqlparser/vqSQLParserConsts.h"

TvqParserVisitor& CheckParserVisitor(TvqParserVisitorBase* Visitor) {
  auto* visitor = dynamic_cast<TvqParserVisitor*>(Visitor);
  if (visitor == nullptr)
    throw EAssertionFailed(
        rtl::Format(vqconsts::SIncorrectVisitorClass,
                    {Visitor != nullptr ? Visitor->ClassName() : std::string("nil")}));
  return *visitor;
}
