// The default statement classes, registered in this order: SELECT, UPDATE, DELETE, INSERT.
// Each joins as soon as its unit is part of the parser.
#include "sqlparser/vqSQLStatementClasses.h"

#if __has_include("sqlparser/vqSelectStm.h")
#include "sqlparser/vqSelectStm.h"
#define VQ_HAS_SELECT_STM 1
#endif
#if __has_include("sqlparser/vqUpdateStm.h")
#include "sqlparser/vqUpdateStm.h"
#define VQ_HAS_UPDATE_STM 1
#endif
#if __has_include("sqlparser/vqDeleteStm.h")
#include "sqlparser/vqDeleteStm.h"
#define VQ_HAS_DELETE_STM 1
#endif
#if __has_include("sqlparser/vqInsertStm.h")
#include "sqlparser/vqInsertStm.h"
#define VQ_HAS_INSERT_STM 1
#endif

namespace vqregistry {

const std::vector<std::pair<std::string, TvqSQLSTatementClass>>& DefaultStatementClasses() {
  static const std::vector<std::pair<std::string, TvqSQLSTatementClass>> defaults = [] {
    std::vector<std::pair<std::string, TvqSQLSTatementClass>> d;
#ifdef VQ_HAS_SELECT_STM
    d.emplace_back("SELECT", StatementClassOf<TvqSelectSQLStatement>());
#endif
#ifdef VQ_HAS_UPDATE_STM
    d.emplace_back("UPDATE", StatementClassOf<TvqUpdateSQLStatement>());
#endif
#ifdef VQ_HAS_DELETE_STM
    d.emplace_back("DELETE", StatementClassOf<TvqDeleteSQLStatement>());
#endif
#ifdef VQ_HAS_INSERT_STM
    d.emplace_back("INSERT", StatementClassOf<TvqInsertSQLStatement>());
#endif
    return d;
  }();
  return defaults;
}

}  // namespace vqregistry
