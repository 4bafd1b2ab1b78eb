#pragma once
// Reading and extending the statement of a searched dataset: where a condition goes, whether the
// statement already has a WHERE, and how the statement qualifies a column. Quoted texts, quoted
// names, comments and parenthesised sub-selects are skipped; keywords are found in any letter case.
#include <string>
#include <string_view>

namespace base {

// True when the statement has a WHERE of its own (outside parentheses).
bool SqlHasWhere(std::string_view sql);

// Inserts condition where a WHERE condition of the outer statement ends: before a trailing
// GROUP BY, HAVING or ORDER BY of the outer statement, else at the end (trailing blanks and ';'
// stay after it).
std::string SqlInsertCondition(std::string_view sql, std::string_view condition);

// The qualifier the select list gives the column ("C." for "C.COD_EMPL"), else the alias (or name)
// of the first table after FROM followed by ".", else "". Only plain names are returned.
std::string SqlColumnQualifier(std::string_view sql, std::string_view column);

}  // namespace base
