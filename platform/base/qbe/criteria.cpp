/*
 * Turns a search row typed by the user into the text of an SQL condition. QbeCondition leads: it
 * checks the column name, finds the operator in the name table and hands the typed values to
 * QbeLiteral, which picks a converter by field type. Numbers, dates and booleans are parsed and
 * printed anew, while texts are quoted. A refusal at any step goes through Refuse and throws, so
 * the caller gets a whole condition or none. Only the list of dialog names is kept between calls,
 * built on first use.
 */
#include "base/qbe/criteria.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "rtl/datetime.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace base {

namespace {

// Pairs one accepted spelling with its operator. Several rows may share an operator, and the order
// of the table matters: the rows before "=" are the ones the dialog offers.
struct OperatorName {
  const char* text;
  QbeOperator op;
};

// The first name of each operator is the one the dialog shows.
const OperatorName kOperatorNames[] = {
    {"Igual a", QbeOperator::Equal},
    {"Diferente a", QbeOperator::NotEqual},
    {"Menor a", QbeOperator::Less},
    {"Menor o Igual a", QbeOperator::LessEqual},
    {"Mayor a", QbeOperator::Greater},
    {"Mayor o Igual a", QbeOperator::GreaterEqual},
    {"Contiene", QbeOperator::Like},
    {"Entre", QbeOperator::Between},
    {"Está en", QbeOperator::In},
    {"Es Nulo", QbeOperator::IsNull},
    {"No Es Nulo", QbeOperator::IsNotNull},
    {"=", QbeOperator::Equal},
    {"<>", QbeOperator::NotEqual},
    {"!=", QbeOperator::NotEqual},
    {"<", QbeOperator::Less},
    {"<=", QbeOperator::LessEqual},
    {">", QbeOperator::Greater},
    {">=", QbeOperator::GreaterEqual},
    {"LIKE", QbeOperator::Like},
    {"Que contenga", QbeOperator::Like},
    {"BETWEEN", QbeOperator::Between},
    {"IN", QbeOperator::In},
    {"IS NULL", QbeOperator::IsNull},
    {"IS NOT NULL", QbeOperator::IsNotNull},
};

const char* SqlOperator(QbeOperator op) {
  switch (op) {
    case QbeOperator::Equal:
      return "=";
    case QbeOperator::NotEqual:
      return "<>";
    case QbeOperator::Less:
      return "<";
    case QbeOperator::LessEqual:
      return "<=";
    case QbeOperator::Greater:
      return ">";
    case QbeOperator::GreaterEqual:
      return ">=";
    case QbeOperator::Like:
      return "LIKE";
    case QbeOperator::Between:
      return "BETWEEN";
    case QbeOperator::In:
      return "IN";
    case QbeOperator::IsNull:
      return "IS NULL";
    case QbeOperator::IsNotNull:
      return "IS NOT NULL";
  }
  return "=";
}

// Being noreturn, it may end a function that returns a value, as in ParseQbeOperator and
// BooleanLiteral.
[[noreturn]] void Refuse(const std::string& message) { throw EQbeError(message); }

// Unknown counts as text, so a field whose type is not known gets a quoted literal and is never
// parsed as a number.
bool IsTextType(data::FieldType type) {
  switch (type) {
    case data::FieldType::FixedChar:
    case data::FieldType::String:
    case data::FieldType::Memo:
    case data::FieldType::Unknown:
      return true;
    default:
      return false;
  }
}

bool IsIntegerType(data::FieldType type) {
  return type == data::FieldType::SmallInt || type == data::FieldType::Integer ||
         type == data::FieldType::LargeInt;
}

std::string Quote(std::string_view text) { return rtl::QuotedStr(text, '\''); }

void CheckCharacters(std::string_view value, std::string_view label) {
  // The unsigned type matters: the bytes of accented UTF-8 letters are 0x80 or more and would
  // compare as negative, and so be refused, where char is signed.
  for (unsigned char c : value) {
    if (c < 0x20 && c != '\t') {
      Refuse("El valor del campo " + std::string(label) + " contiene caracteres no permitidos.");
    }
  }
}

std::string IntegerLiteral(data::FieldType type, const std::string& text, std::string_view label) {
  std::string_view digits = text;
  // std::from_chars accepts a minus sign but not a plus sign, so a leading plus is taken off
  // first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for 64 bits is let through here, because from_chars still consumes its
  // digits; the range check below then refuses it with its own message. Left-over characters, as
  // in "12a", are refused here.
  if (digits.empty() || ec == std::errc::invalid_argument || end != digits.data() + digits.size()) {
    Refuse("El valor \"" + text + "\" no es un número entero válido para el campo " +
           std::string(label) + ".");
  }
  // LargeInt keeps the full 64-bit range and the narrower types tighten it: 40000 passes for
  // Integer but is refused for SmallInt, whose upper limit is 32767.
  int64_t low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
  if (type == data::FieldType::SmallInt) low = INT16_MIN, high = INT16_MAX;
  if (type == data::FieldType::Integer) low = INT32_MIN, high = INT32_MAX;
  if (ec == std::errc::result_out_of_range || value < low || value > high) {
    Refuse("El valor \"" + text + "\" está fuera del rango del campo " + std::string(label) + ".");
  }
  // Printing the parsed number drops leading zeros and the plus sign, so "+007" becomes 7.
  return std::to_string(value);
}

std::string FloatLiteral(const std::string& text, std::string_view label) {
  // Digits with at most one decimal mark ("." or the configured separator) and an optional sign;
  // no thousands marks and no exponent: what a user types.
  const char decimal = rtl::GetFormatSettings().DecimalSeparator;
  // The text is rebuilt with "." as its decimal mark, whatever the user's setting, because
  // from_chars reads only that one. With "," configured, "1,5" becomes 1.5, while "1.234,5" is
  // refused at its second mark.
  std::string normal;
  bool digit = false, mark = false, bad = false;
  for (size_t i = 0; i < text.size() && !bad; ++i) {
    const char c = text[i];
    if ((c == '-' || c == '+') && i == 0) {
      if (c == '-') normal += c;
    } else if (c >= '0' && c <= '9') {
      normal += c;
      digit = true;
    } else if ((c == '.' || c == decimal) && !mark) {
      normal += '.';
      mark = true;
    } else {
      bad = true;
    }
  }
  double value = 0;
  // The digit flag keeps a lone sign or mark such as "-" or "." from reaching the parser.
  if (!bad && digit) {
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    bad = ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value);
  }
  if (bad || !digit) {
    Refuse("El valor \"" + text + "\" no es un número válido para el campo " + std::string(label) +
           ".");
  }
  // Without a format argument, to_chars writes the shortest text that reads back as the same
  // double, so 100000 comes out as 1e+05.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The order of day, month and year in a date format such as "dd/mm/yyyy" or "MM-dd-yy".
std::string DateOrder(std::string_view format) {
  std::string order;
  for (char c : format) {
    // Setting bit 0x20 lowers an ASCII letter, so "MM" and "mm" count alike.
    char k = static_cast<char>(c | 0x20);
    if ((k == 'd' || k == 'm' || k == 'y') && order.find(k) == std::string::npos) order += k;
  }
  // A format that lacks one of the three letters falls back to day, month, year, so callers can
  // index three positions.
  return order.size() == 3 ? order : "dmy";
}

// Splits the text into three digit groups, assigns them by the format's order and writes a quoted
// year-month-day date. With "dd/mm/yyyy", "5/3/24" gives day 5, month 3 and year 2024, hence
// '2024-03-05'.
std::string DateLiteral(const std::string& text, std::string_view label, std::string_view format) {
  auto refuse = [&]() {
    Refuse("El valor \"" + text + "\" no es una fecha válida para el campo " + std::string(label) +
           ".");
  };
  // Starting with one empty group means parts.back() is valid from the first character on. A
  // separator opens a new group only after a digit, so leading and doubled separators are refused.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      parts.back() += c;
    } else if ((c == '/' || c == '-' || c == '.') && !parts.back().empty() && parts.size() < 3) {
      parts.emplace_back();
    } else {
      refuse();
    }
  }
  if (parts.size() != 3 || parts[2].empty()) refuse();
  for (const auto& p : parts) {
    // At most four digits also keeps std::stoi below from overflowing.
    if (p.size() > 4) refuse();
  }
  std::string order = DateOrder(format);
  if (parts[0].size() == 4) order = "ymd";  // ISO form typed in any setting
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    const int n = std::stoi(parts[i]);
    if (order[i] == 'd') day = n;
    if (order[i] == 'm') month = n;
    if (order[i] == 'y') {
      if (parts[i].size() != 2 && parts[i].size() != 4) refuse();
      // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
      year = parts[i].size() == 2 ? (n < 50 ? 2000 + n : 1900 + n) : n;
    }
  }
  // The calendar check comes last because it needs all three parts; it refuses 30 February, for
  // example.
  if (year < 1 || !rtl::IsValidDate(year, month, day)) refuse();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return Quote(buffer);
}

std::string BooleanLiteral(const std::string& text, std::string_view label) {
  const std::string v = rtl::UpperCase(text);
  if (v == "S" || v == "SI" || v == "SÍ" || v == "1" || v == "TRUE" || v == "VERDADERO") return "1";
  if (v == "N" || v == "NO" || v == "0" || v == "FALSE" || v == "FALSO") return "0";
  Refuse("El valor \"" + text + "\" no es válido para el campo " + std::string(label) +
         " (use S o N).");
}

}  // namespace

const std::vector<std::string>& QbeOperatorNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& n : kOperatorNames) {
      // The first symbol spelling ends the dialog's part of the table, so a new dialog name must
      // be placed above that row.
      if (n.text[0] == '=') break;
      v.emplace_back(n.text);
    }
    return v;
  }();
  return names;
}

QbeOperator ParseQbeOperator(std::string_view text) {
  const std::string t = rtl::Trim(text);
  for (const auto& n : kOperatorNames) {
    if (rtl::AnsiSameText(t, n.text)) return n.op;
  }
  Refuse("El operador \"" + t + "\" no es válido.");
}

bool QbeOperatorNeedsValue(QbeOperator op) {
  return op != QbeOperator::IsNull && op != QbeOperator::IsNotNull;
}

// While start is true, the next character must open a name. It is still true at the end for an
// empty text or a trailing dot, and both are refused. "C.COD_CCOS" passes; "1A", "A..B" and
// "A.B.C" do not.
bool IsPlainColumnName(std::string_view column) {
  // name or qualifier.name, each a letter or '_' followed by letters, digits or '_'
  bool start = true;
  int dots = 0;
  for (char c : column) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      if (start || ++dots > 1) return false;
      start = true;
    } else if (letter || (digit && !start)) {
      start = false;
    } else {
      return false;
    }
  }
  return !start;
}

std::string QbeLiteral(data::FieldType type, std::string_view value, std::string_view fieldLabel,
                       const QbeLiteralOptions& options) {
  std::string text(value);
  // Control characters are checked before the type is looked at, so the rule holds for texts too,
  // which are otherwise only quoted.
  CheckCharacters(text, fieldLabel);
  if (type == data::FieldType::Blob) {
    Refuse("El campo " + std::string(fieldLabel) + " no admite búsquedas.");
  }
  if (IsTextType(type)) {
    // Texts are neither trimmed nor refused when empty: blanks may be meant, and an empty value
    // gives ''.
    return Quote(options.caseInsensitive ? rtl::AnsiUpperCase(text) : text);
  }
  text = rtl::Trim(text);
  if (text.empty()) Refuse("Falta el valor del campo " + std::string(fieldLabel) + ".");
  if (IsIntegerType(type)) return IntegerLiteral(type, text, fieldLabel);
  if (type == data::FieldType::Float) return FloatLiteral(text, fieldLabel);
  if (type == data::FieldType::DateTime) return DateLiteral(text, fieldLabel, options.dateFormat);
  // Types not handled above end here and are read as yes or no, so a new field type needs its own
  // branch before this line.
  return BooleanLiteral(text, fieldLabel);
}

std::string QbeCondition(std::string_view column, data::FieldType type, std::string_view fieldLabel,
                         const QbeCriterion& criterion, const QbeLiteralOptions& options) {
  // The column goes into the statement unquoted, so this check is what keeps anything but a name
  // out of it.
  if (!IsPlainColumnName(column)) {
    Refuse("El campo \"" + std::string(criterion.field) + "\" no es válido para la consulta.");
  }
  const QbeOperator op = ParseQbeOperator(criterion.op);
  const bool text = IsTextType(type);
  std::string lhs(column);
  // The column is raised to upper case here and the value in QbeLiteral, both under the same
  // option; changing one side alone would make the comparison miss rows.
  if (text && options.caseInsensitive) lhs = "UPPER(" + lhs + ")";
  std::string condition = lhs + " " + SqlOperator(op);
  switch (op) {
    case QbeOperator::IsNull:
    case QbeOperator::IsNotNull:
      return condition;
    case QbeOperator::Like: {
      if (!text) {
        Refuse("El operador \"" + rtl::Trim(criterion.op) +
               "\" solo se aplica a campos de texto (" + std::string(fieldLabel) + ").");
      }
      std::string pattern = criterion.value;
      // "ana" becomes '%ana%', while "ana%" stays as typed and matches only at the start. The
      // pattern is completed before quoting, so the wildcards fall inside the quotes.
      if (pattern.find_first_of("%_") == std::string::npos) pattern = "%" + pattern + "%";
      return condition + " " + QbeLiteral(type, pattern, fieldLabel, options);
    }
    case QbeOperator::Between:
      // Both bounds are converted by the field's type, but their order is not compared.
      return condition + " " + QbeLiteral(type, criterion.value, fieldLabel, options) + " AND " +
             QbeLiteral(type, criterion.value2, fieldLabel, options);
    case QbeOperator::In: {
      std::string list;
      for (const std::string& item : rtl::SplitString(criterion.value, ',')) {
        // Text items are trimmed here because QbeLiteral keeps their blanks: "A, B" gives ('A',
        // 'B'). The other types are trimmed there, and an empty item among them, as in "1,,2", is
        // refused.
        const std::string v = text ? rtl::Trim(item) : item;
        if (!list.empty()) list += ", ";
        list += QbeLiteral(type, v, fieldLabel, options);
      }
      return condition + " (" + list + ")";
    }
    default:
      return condition + " " + QbeLiteral(type, criterion.value, fieldLabel, options);
  }
}

}  // namespace base
