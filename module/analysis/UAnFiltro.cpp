/*
 * Turns the condition of a query into a Spanish description. AnalizarFiltro reads a configuration
 * flag from the server, cuts the condition out of the dataset's SQL text and removes the table
 * qualifiers the statement analyser finds. The remaining text then passes through
 * TranslateOperators, the dataset's own field labels and ReplaceFieldCaptions, in that order. The
 * flag dataset and the analyser are kept between calls and loaded afresh in each, so one object
 * must not run two descriptions at once.
 */
#include "UAnFiltro.h"

#include "rtl/regex.h"
#include "rtl/strings.h"
#include "sqlparser/vqSQLTableRefParsers.h"

namespace {

// The flag's rows for the company: its country's and its flag group's rows come before the
// general ones.
constexpr const char* kFlagQuery =
    "SELECT VAL_VARI, TIP_DATO FROM GN_DIGIF WHERE COD_VARI = :PCODVARI AND (PAI_VARI = "
    ":PCODPAIS OR PAI_VARI = 0) AND (EMP_VARI = (SELECT COD_DIFL FROM GN_EMPRE WHERE COD_EMPR = "
    ":PCODEMPR) OR EMP_VARI = 0) ORDER BY PAI_VARI DESC, EMP_VARI DESC";

// Bytes from 0x80 up count as part of a name, so a letter written in several bytes beside a name
// is no boundary.
bool IsIdentifierByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c >= 0x80;
}

// The rows are applied from first to last, each on the result of the one before, so a longer
// operator must stand above the shorter one it contains. With "<" ahead of "<=", "A <= 5" would
// become "A Menor a = 5"; with NOT ahead of IS NOT NULL, the longer pattern would find nothing.
struct OperatorWord {
  const char* pattern;
  const char* words;
};

// Symbols are translated whatever stands beside them (a quote, a parenthesis); words only whole.
const OperatorWord kOperators[] = {
    {"\\b\\s*AND\\s*\\b", " y "},
    {"\\b\\s*OR\\s*\\b", " o "},
    {"\\b\\s*BETWEEN\\s*\\b", " Entre "},
    {"\\s*<>\\s*", " Diferente a "},
    {"\\s*<=\\s*", " Menor o Igual a "},
    {"\\s*>=\\s*", " Mayor o Igual a "},
    {"\\s*<\\s*", " Menor a "},
    {"\\s*>\\s*", " Mayor a "},
    {"\\s*=\\s*", " Igual a "},
    {"\\b\\s*IN\\s*\\b", " Está en "},
    {"\\b\\s*LIKE\\s*\\b", " Que contenga "},
    {"\\b\\s*IS NULL\\s*\\b", " Es Nulo "},
    {"\\b\\s*IS NOT NULL\\s*\\b", " No Es Nulo "},
    {"\\b\\s*NOT\\s*\\b", " No "},
    {"\\b\\s*UPPER\\s*\\b", " "},
    {"\\b\\s*RTRIM\\s*\\b", " "},
    {"\\b\\s*LTRIM\\s*\\b", " "},
};

struct Caption {
  const char* column;
  const char* caption;
};

// These serve the columns still under their own name after the dataset's labels were put in. Whole
// names are matched, so the order of the rows does not matter.
const Caption kCaptions[] = {
    {"COD_CARG", "Cargo"},
    {"COD_CCOS", "Centro de Costo"},
    {"COD_CENP", "Centro de Trabajo"},
    {"COD_AREA", "Area de Riesgo"},
    {"COD_GPRO", "Grupo de Prototipos"},
    {"COD_TNOM", "Clase de Nómina"},
    {"TIP_CONT", "Tipo de Contrato"},
    {"TIP_SALA", "Tipo de Salario"},
    {"FOR_PAGO", "Forma de Pago"},
    {"COD_ARBO", "Arbol"},
    {"IDE_ARBO", "Identificador de Arbol"},
    {"COD_NIV1", "Código Nivel 1"},
    {"COD_NIV2", "Código Nivel 2"},
    {"COD_NIV3", "Código Nivel 3"},
    {"COD_NIV4", "Código Nivel 4"},
    {"COD_NIV5", "Código Nivel 5"},
    {"COD_NIV6", "Código Nivel 6"},
    {"COD_NIV7", "Código Nivel 7"},
    {"RMT_NIVE", "Dependencia"},
    {"FEC_INGR", "Fecha de Contrato"},
    {"NOM_EMPL", "Nombres"},
    {"APE_EMPL", "Apellidos"},
    {"TIP_DOCU", "Tipo de Documento"},
    {"COD_INTE", "Código Interno"},
    {"SEX_EMPL", "Sexo"},
    {"NAC_IONA", "Nacionalidad"},
    {"FEC_NACI", "Fecha de Nacimiento"},
    {"EST_CIVI", "Estado Civil"},
    {"IND_ACTI", "Indicador de Actividad"},
};

}  // namespace

TZAnFiltro::TZAnFiltro()
    : FQryGnDigif(std::make_unique<base::SClientDataSet>("FQryGnDigif")),
      FZSQLParser(std::make_unique<TZSQLParser>()) {
  // The provider and the query are set once; the connection and the parameters are set by each
  // call of AnalizarFiltro.
  FQryGnDigif->SetProviderName("DtsPTemporal");
  FQryGnDigif->SetCommandText(kFlagQuery);
}

TZAnFiltro::~TZAnFiltro() = default;

std::string TZAnFiltro::RegexReplaceIgnoreCase(const std::string& AText,
                                               const std::string& APattern,
                                               const std::string& AReplacement) {
  if (!rtl::RegexIsMatch(AText, APattern, rtl::roIgnoreCase)) return AText;
  return rtl::RegexReplace(AText, APattern, AReplacement, rtl::roIgnoreCase);
}

std::string TZAnFiltro::ReplaceIdentifier(const std::string& AText, const std::string& AName,
                                          const std::string& AReplacement) {
  // An empty name would match at each position without moving on, and the loop would not end.
  if (AName.empty()) return AText;
  const bool qualifier = AName.back() == '.';
  std::string out;
  bool inString = false;
  size_t i = 0;
  while (i < AText.size()) {
    const char c = AText[i];
    // A doubled quote inside a literal flips the state twice, so the text after it still counts as
    // inside the literal.
    if (c == '\'') {
      inString = !inString;
      out += c;
      ++i;
      continue;
    }
    // The boundaries are tested on the input, not on the text built so far, so a replacement is
    // not searched again. Removing "E." from "E.COD = 'E.1' AND DE.X" gives "COD = 'E.1' AND
    // DE.X": the second is in a literal, and the third has a letter before it.
    if (!inString && AText.size() - i >= AName.size() &&
        rtl::SameText(std::string_view(AText).substr(i, AName.size()), AName) &&
        (i == 0 || !IsIdentifierByte(static_cast<unsigned char>(AText[i - 1]))) &&
        (qualifier || i + AName.size() == AText.size() ||
         !IsIdentifierByte(static_cast<unsigned char>(AText[i + AName.size()])))) {
      out += AReplacement;
      i += AName.size();
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// "COD_CARG >= 5 AND SEX_EMPL = 'F'" becomes "COD_CARG Mayor o Igual a 5 y SEX_EMPL Igual a 'F'".
// The column names stay for the later steps.
std::string TZAnFiltro::TranslateOperators(const std::string& AText) {
  std::string f = AText;
  for (const OperatorWord& op : kOperators) f = RegexReplaceIgnoreCase(f, op.pattern, op.words);
  for (const char* gone : {"%", "(", ")"}) f = rtl::StringReplace(f, gone, "", rtl::rfReplaceAll);
  return f;
}

std::string TZAnFiltro::ReplaceFieldCaptions(const std::string& AText) {
  std::string f = AText;
  for (const Caption& c : kCaptions) f = ReplaceIdentifier(f, c.column, c.caption);
  // Line breaks are removed without a blank in their place, which makes the description a single
  // line.
  for (const char* gone : {"\r", "\n"}) f = rtl::StringReplace(f, gone, "", rtl::rfReplaceAll);
  return f;
}

std::string TZAnFiltro::AnalizarFiltro(base::SDCOMConnection* pCSRemoteServer,
                                       data::TClientDataSet* pCdsQry, int16_t pSmCodEmpr,
                                       int16_t pSmPaiEmpr, const std::string& pStWhere) {
  // Reset before the early returns, so AnalyserFailed speaks of this call only.
  FAnalyserFailed = false;
  // 1. The company's flag.
  FQryGnDigif->Close();
  FQryGnDigif->SetRemoteServer(pCSRemoteServer);
  FQryGnDigif->ParamByName("PCODVARI").SetAsString("Z0000241");
  FQryGnDigif->ParamByName("PCODPAIS").SetAsSmallInt(pSmPaiEmpr);
  FQryGnDigif->ParamByName("PCODEMPR").SetAsSmallInt(pSmCodEmpr);
  FQryGnDigif->Open();
  // The query sorts the most specific row first, so only the first row is read. No row at all
  // switches the description off, as "N" does; the empty test must come first because there would
  // be no field value to read.
  const bool off =
      FQryGnDigif->IsEmpty() || rtl::Trim(FQryGnDigif->FieldByName("VAL_VARI").AsString()) == "N";
  FQryGnDigif->Close();
  if (off) return {};

  // 2, 3. The condition after the keyword, up to ORDER BY; no keyword, no condition.
  const std::string sql = pCdsQry->CommandText();
  const std::string q = rtl::AnsiUpperCase(rtl::Trim(sql));
  // The search and the cut both work on the trimmed upper-case text, so the positions agree. In
  // "SELECT X FROM T WHERE A = 1 ORDER BY X" with "where", p is 17 and s is 22; ORDER BY stands at
  // 8 of the rest, so 7 characters are copied and trimmed to "A = 1".
  const int p = rtl::Pos(rtl::AnsiUpperCase(pStWhere), q);
  if (pStWhere.empty() || p == 0) return {};
  const int s = p + rtl::Length(pStWhere);
  const int order = rtl::Pos("ORDER BY", rtl::Copy(q, s, INT32_MAX));
  std::string f = order > 0 ? rtl::Copy(q, s, order - 1) : rtl::Copy(q, s, INT32_MAX);
  f = rtl::Trim(f);
  if (rtl::UpperCase(f).rfind("AND", 0) == 0) f = rtl::Copy(f, 4, INT32_MAX);
  f = rtl::Trim(f);

  // 4, 5. The qualifiers of every table the statement reads.
  try {
    // The analyser gets the statement as the dataset holds it, not the upper-case copy.
    FZSQLParser->SetText(sql);
    FZSQLParser->DoTotalParse();
    TvqListOfSQLTokenLists* tables = FZSQLParser->CurrentStatement()->AllTables();
    // The walk starts after the head node and stops before the tail node, so neither is read as a
    // table.
    for (PdllNode n = tables->Head()->dllnNext; n && n != tables->Tail(); n = n->dllnNext) {
      auto* table = static_cast<TvqSQLTokenList*>(n->dllnData);
      const std::string alias = rtl::Trim(TvqSQLTableList::TableAliasOfTable(table));
      const std::string name = rtl::Trim(TvqSQLTableList::TableNameOfTable(table));
      if (!alias.empty())
        f = ReplaceIdentifier(rtl::AnsiUpperCase(rtl::Trim(f)), rtl::AnsiUpperCase(alias) + ".",
                              "");
      if (!name.empty())
        f = ReplaceIdentifier(rtl::AnsiUpperCase(rtl::Trim(f)), rtl::AnsiUpperCase(name) + ".", "");
    }
  } catch (const std::exception&) {
    // Qualifiers removed before the error stay removed; the steps below go on with the text as it
    // is.
    FAnalyserFailed = true;  // described with its qualifiers
  }

  // 6 to 8.
  f = TranslateOperators(f);
  // Labels go in after the operators are translated, so an operator word or a parenthesis inside a
  // label is kept as written.
  for (data::TField* field : pCdsQry->FieldList())
    f = ReplaceIdentifier(f, rtl::AnsiUpperCase(field->FieldName()), field->DisplayLabel());
  return ReplaceFieldCaptions(f);
}
