/*
 * Maps a statement's token symbol to the class that parses it, using a default list plus
 * registrations added at run time. Lookups upper-case the symbol and search the added entries,
 * newest first, before the defaults, so a later registration overrides both an earlier one and a
 * default. One mutex guards the added entries; the default list is read outside it.
 */
#include <mutex>

#include "rtl/strings.h"
#include "sqlparser/vqSQLStatementClasses.h"

namespace vqregistry {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<std::pair<std::string, TvqSQLSTatementClass>> added;  // callers' registrations
};

Registry& TheRegistry() {
  static Registry registry;  // built once, thread-safe; never torn down by a parser
  return registry;
}

}  // namespace

int AddStatementClass(const std::string& ATokenSymbol, TvqSQLSTatementClass AStatementClass) {
  const auto& defaults = DefaultStatementClasses();
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.added.emplace_back(rtl::UpperCase(ATokenSymbol), AStatementClass);
  // The result is the new entry's position in Entries() at this moment: with 10 defaults, the
  // first registration gets 10. Removing an earlier entry shifts the later ones, so it is no
  // lasting handle.
  return static_cast<int>(defaults.size() + r.added.size() - 1);
}

TvqSQLSTatementClass FindStatementClass(const std::string& ATokenSymbol) {
  const std::string key = rtl::UpperCase(ATokenSymbol);
  const auto& defaults = DefaultStatementClasses();
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (auto it = r.added.rbegin(); it != r.added.rend(); ++it)
      if (it->first == key) return it->second;
  }
  for (auto it = defaults.rbegin(); it != defaults.rend(); ++it)
    if (it->first == key) return it->second;
  return nullptr;
}

void RemoveStatementClass(const std::string& ATokenSymbol, TvqSQLSTatementClass AStatementClass) {
  const std::string key = rtl::UpperCase(ATokenSymbol);
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (auto it = r.added.rbegin(); it != r.added.rend(); ++it) {
    if (it->first == key && it->second == AStatementClass) {
      // base() of a reverse iterator points one past its element, hence the step on before
      // erasing.
      r.added.erase(std::next(it).base());
      return;
    }
  }
}

std::vector<std::pair<std::string, TvqSQLSTatementClass>> Entries() {
  std::vector<std::pair<std::string, TvqSQLSTatementClass>> all = DefaultStatementClasses();
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  all.insert(all.end(), r.added.begin(), r.added.end());
  return all;
}

}  // namespace vqregistry
