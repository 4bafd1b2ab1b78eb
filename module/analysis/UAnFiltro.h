#pragma once
// The search-filter describer: the condition of the contract query, as the search component left
// it, in plain Spanish. Table and alias qualifiers found by the statement analyser are removed,
// SQL operators become words and column names captions. Whether a description is made at all is
// the company's configuration flag Z0000241.
#include <cstdint>
#include <memory>
#include <string>

#include "Velmor.SQLParser.h"
#include "base/data/sclientdataset.h"
#include "data/clientdataset.h"

class TZAnFiltro {
 public:
  TZAnFiltro();
  ~TZAnFiltro();
  TZAnFiltro(const TZAnFiltro&) = delete;
  TZAnFiltro& operator=(const TZAnFiltro&) = delete;

  // The description of pCdsQry's condition (after pStWhere), or an empty text. Errors of the
  // server while reading the flag pass to the caller; an error of the analyser leaves the
  // qualifiers in place (AnalyserFailed tells).
  std::string AnalizarFiltro(base::SDCOMConnection* pCSRemoteServer, data::TClientDataSet* pCdsQry,
                             int16_t pSmCodEmpr, int16_t pSmPaiEmpr, const std::string& pStWhere);
  // The analyser refused the statement in the last call.
  bool AnalyserFailed() const { return FAnalyserFailed; }

  static std::string TranslateOperators(const std::string& AText);
  static std::string ReplaceFieldCaptions(const std::string& AText);
  // Every match replaced, without regard to case, when there is one.
  static std::string RegexReplaceIgnoreCase(const std::string& AText, const std::string& APattern,
                                            const std::string& AReplacement);
  // Every whole occurrence of AName (no letter, digit or "_" beside it) outside string literals,
  // without regard to case. A name ending in "." (a qualifier) needs no boundary after it.
  static std::string ReplaceIdentifier(const std::string& AText, const std::string& AName,
                                       const std::string& AReplacement);

 private:
  std::unique_ptr<base::SClientDataSet> FQryGnDigif;
  std::unique_ptr<TZSQLParser> FZSQLParser;
  bool FAnalyserFailed = false;
};
