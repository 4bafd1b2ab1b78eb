#pragma once
// Statement classes as values: a class reference carries the three constructors of a statement
// class, so the registry can make a statement for a first keyword without knowing its type.
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TvqCustomSQLStatement;
class TvqNoSQLStatement;
class TvqAdvancedSQLParser;

class TvqSQLStatementClassRef {
 public:
  virtual ~TvqSQLStatementClassRef() = default;
  // Create(AOwner): a statement of the parser.
  virtual std::unique_ptr<TvqCustomSQLStatement> Create(TvqAdvancedSQLParser* AOwner) const = 0;
  // CreateFromStatement(AOwner, AStatement): takes over the tokens AStatement has recorded.
  virtual std::unique_ptr<TvqCustomSQLStatement> CreateFromStatement(
      TvqAdvancedSQLParser* AOwner, TvqNoSQLStatement* AStatement) const = 0;
  // CreateOwned(AOwnerStatement): a sub-statement over the enclosing statement's tokens.
  virtual std::unique_ptr<TvqCustomSQLStatement> CreateOwned(
      TvqCustomSQLStatement* AOwnerStatement) const = 0;
};

// A statement class; class references live for the whole process and are compared by address.
using TvqSQLSTatementClass = const TvqSQLStatementClassRef*;

// The class reference of T. T derives from TvqCustomSQLStatement and has the constructors
// T(TvqAdvancedSQLParser*), T(TvqAdvancedSQLParser*, TvqNoSQLStatement*) and
// T(TvqCustomSQLStatement*) (the owned sub-statement).
template <class T>
TvqSQLSTatementClass StatementClassOf() {
  struct Ref final : TvqSQLStatementClassRef {
    std::unique_ptr<TvqCustomSQLStatement> Create(TvqAdvancedSQLParser* AOwner) const override {
      return std::make_unique<T>(AOwner);
    }
    std::unique_ptr<TvqCustomSQLStatement> CreateFromStatement(
        TvqAdvancedSQLParser* AOwner, TvqNoSQLStatement* AStatement) const override {
      return std::make_unique<T>(AOwner, AStatement);
    }
    std::unique_ptr<TvqCustomSQLStatement> CreateOwned(
        TvqCustomSQLStatement* AOwnerStatement) const override {
      return std::make_unique<T>(AOwnerStatement);
    }
  };
  static const Ref ref;
  return &ref;
}

// The registry of statement classes by first keyword: one per process, shared by every parser.
// The default classes (SELECT, UPDATE, DELETE, INSERT) are built once, on first use, and stay for
// the life of the process; callers' registrations come after them and win over them.
namespace vqregistry {

// The defaults in their order of registration (only the classes this build holds).
const std::vector<std::pair<std::string, TvqSQLSTatementClass>>& DefaultStatementClasses();

int AddStatementClass(const std::string& ATokenSymbol, TvqSQLSTatementClass AStatementClass);
// nullptr when no class is registered for the keyword.
TvqSQLSTatementClass FindStatementClass(const std::string& ATokenSymbol);
void RemoveStatementClass(const std::string& ATokenSymbol, TvqSQLSTatementClass AStatementClass);
// Entries as (keyword, class), defaults first; for inspection.
std::vector<std::pair<std::string, TvqSQLSTatementClass>> Entries();

}  // namespace vqregistry
