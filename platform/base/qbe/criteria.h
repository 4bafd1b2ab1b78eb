#pragma once
// Query-by-example criteria: one (field, operator, value) row of the user becomes one condition
// of the search. The value is checked against the field's type and written as a typed literal
// (texts quoted with inner quotes doubled, numbers and dates parsed and written anew), so that no
// value can change what the statement does. A value that does not fit is refused with a Spanish
// message (EQbeError) and nothing is built.
#include <string>
#include <string_view>
#include <vector>

#include "data/provider.h"
#include "rtl/exceptions.h"

namespace base {

class EQbeError : public rtl::Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EQbeError"; }
};

enum class QbeOperator {
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Like,     // contains (the value is wrapped in % unless it holds a wildcard)
  Between,  // value and value2
  In,       // comma-separated values
  IsNull,
  IsNotNull,
};

// The operators the criteria dialog offers, as the user picks them.
const std::vector<std::string>& QbeOperatorNames();
// Accepts the SQL spelling ("=", "<>", "LIKE", "BETWEEN", "IN", "IS NULL", ...) and the Spanish
// names of the dialog ("Igual a", "Contiene", "Entre", ...), in any letter case. Raises EQbeError.
QbeOperator ParseQbeOperator(std::string_view text);
bool QbeOperatorNeedsValue(QbeOperator op);

struct QbeCriterion {
  std::string field;   // the dataset's field name
  std::string op;      // operator as the user picked it
  std::string value;   // as typed
  std::string value2;  // BETWEEN's upper bound
};

struct QbeLiteralOptions {
  std::string dateFormat = "dd/mm/yyyy";  // how the user types dates (d, m and y order)
  bool caseInsensitive = false;           // texts compared in upper case on both sides
};

// One value of a field of the given type as a literal of the statement. Raises EQbeError.
std::string QbeLiteral(data::FieldType type, std::string_view value, std::string_view fieldLabel,
                       const QbeLiteralOptions& options);

// The condition for one row: column is the field's column as the statement names it (with its
// qualifier, such as "C.COD_CCOS"), checked to be a plain (qualified) name. Raises EQbeError.
std::string QbeCondition(std::string_view column, data::FieldType type, std::string_view fieldLabel,
                         const QbeCriterion& criterion, const QbeLiteralOptions& options);

bool IsPlainColumnName(std::string_view column);

}  // namespace base
