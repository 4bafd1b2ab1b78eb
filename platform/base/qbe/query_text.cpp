/*
 * Finds places in a SELECT without parsing it in full. Tokenize cuts the statement into tokens
 * that carry their offset and parenthesis depth, and the three public functions search that list
 * for keywords at depth 0, so subqueries do not mislead them. Edits and results are cut from the
 * original text by offset, which keeps its spelling and layout. A caller can ask SqlHasWhere how
 * its condition should begin, since SqlInsertCondition puts the condition in exactly as given.
 */
#include "base/qbe/query_text.h"

#include <vector>

#include "rtl/strings.h"

namespace base {

namespace {

// Offset and length point into the statement that was scanned. Quoted pieces leave upper empty, so
// they never match a keyword or a symbol.
struct Token {
  size_t offset = 0;
  size_t length = 0;
  int depth = 0;      // parenthesis depth at the token
  bool word = false;  // a name or keyword
  std::string upper;  // upper-cased text of words and symbols
};

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c == '@' || static_cast<unsigned char>(c) >= 0x80;
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  int depth = 0;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      // An unclosed comment runs to the end of the statement, so the scan still ends.
      i = end == std::string_view::npos ? n : end + 2;
    } else if (c == '\'' || c == '"' || c == '[' || c == '{') {
      // texts, quoted names and dialect markers are skipped whole
      const char close = c == '[' ? ']' : c == '{' ? '}' : c;
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == close) {
          // A doubled quote is part of the text: 'O''Neil' is one token. Brackets and braces end
          // at their first closing mark.
          if (close == c && c != '{' && j + 1 < n && sql[j + 1] == close) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      tokens.push_back({i, std::min(j + 1, n) - i, depth, false, ""});
      i = std::min(j + 1, n);
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < n && IsWordChar(sql[j])) ++j;
      tokens.push_back({i, j - i, depth, true, rtl::UpperCase(sql.substr(i, j - i))});
      i = j;
    } else {
      // Lowering the depth before storing ")" and raising it after storing "(" gives both marks of
      // a pair the depth outside them; only what lies between is deeper.
      if (c == ')') --depth;
      tokens.push_back({i, 1, depth, false, std::string(1, c)});
      if (c == '(') ++depth;
      ++i;
    }
  }
  return tokens;
}

// Lists words that can follow a table name without being its alias.
bool IsClauseWord(const std::string& w) {
  static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INNER",
                                      "LEFT",  "RIGHT", "FULL",  "CROSS",  "JOIN",  "ON",
                                      "OUTER", "AS",    "WITH",  "FOR",    "LIMIT", "OFFSET"};
  for (const char* k : words) {
    if (w == k) return true;
  }
  return false;
}

}  // namespace

bool SqlHasWhere(std::string_view sql) {
  for (const Token& t : Tokenize(sql)) {
    // A WHERE inside a subquery has a depth of at least 1 and does not count.
    if (t.depth == 0 && t.word && t.upper == "WHERE") return true;
  }
  return false;
}

std::string SqlInsertCondition(std::string_view sql, std::string_view condition) {
  const std::vector<Token> tokens = Tokenize(sql);
  size_t at = std::string_view::npos;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.depth != 0 || !t.word) continue;
    // GROUP and ORDER count only with BY after them, so another use of either word does not stop
    // the search.
    const bool by = k + 1 < tokens.size() && tokens[k + 1].upper == "BY";
    if (((t.upper == "GROUP" || t.upper == "ORDER") && by) || t.upper == "HAVING") {
      at = t.offset;
      break;
    }
    if (t.upper == "UNION") break;  // a condition after a union belongs to its last part
  }
  std::string out(sql);
  if (at == std::string_view::npos) {
    size_t end = out.size();
    // The condition goes before closing blanks and semicolons, as text after a semicolon would
    // fall outside the statement.
    while (end > 0 && (out[end - 1] == ' ' || out[end - 1] == '\r' || out[end - 1] == '\n' ||
                       out[end - 1] == '\t' || out[end - 1] == ';')) {
      --end;
    }
    out.insert(end, condition);
    return out;
  }
  size_t end = at;
  while (end > 0 && (out[end - 1] == ' ' || out[end - 1] == '\r' || out[end - 1] == '\n' ||
                     out[end - 1] == '\t')) {
    --end;
  }
  // The blanks before the clause are replaced by the condition and one space, so the condition
  // must bring its own leading blank. " WHERE B=1" put into "SELECT * FROM T ORDER BY A" gives
  // "SELECT * FROM T WHERE B=1 ORDER BY A".
  std::string piece(condition);
  piece += ' ';
  out.replace(end, at - end, piece);
  return out;
}

std::string SqlColumnQualifier(std::string_view sql, std::string_view column) {
  const std::vector<Token> tokens = Tokenize(sql);
  const std::string wanted = rtl::UpperCase(column);
  // Without a FROM at depth 0, the whole statement is searched as the select list and the table
  // step is skipped.
  size_t from = tokens.size();
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].depth == 0 && tokens[k].word && tokens[k].upper == "FROM") {
      from = k;
      break;
    }
  }
  // the select list: qualifier "." column
  for (size_t k = 2; k < from; ++k) {
    // For "SELECT C.COD_CCOS FROM CCOS C" the match on COD_CCOS finds "." before it and C before
    // that, and returns "C.".
    if (tokens[k].depth == 0 && tokens[k].word && tokens[k].upper == wanted &&
        tokens[k - 1].upper == "." && tokens[k - 2].word) {
      return std::string(sql.substr(tokens[k - 2].offset, tokens[k - 2].length)) + ".";
    }
  }
  // named without a qualifier: keep it so
  for (size_t k = 1; k < from; ++k) {
    if (tokens[k].depth == 0 && tokens[k].word && tokens[k].upper == wanted &&
        tokens[k - 1].upper != ".") {
      return {};
    }
  }
  // the first table: FROM name [AS] [alias]
  if (from + 1 < tokens.size() && tokens[from + 1].word && tokens[from + 1].depth == 0) {
    // Steps over leading qualifiers to the table's own name: with "FROM dbo.CCOS" k ends on CCOS,
    // and the result is "CCOS." unless an alias follows.
    size_t k = from + 1;
    while (k + 2 < tokens.size() && tokens[k + 1].upper == "." && tokens[k + 2].word) k += 2;
    size_t alias = k + 1;
    if (alias < tokens.size() && tokens[alias].upper == "AS") ++alias;
    if (alias < tokens.size() && tokens[alias].word && !IsClauseWord(tokens[alias].upper)) {
      return std::string(sql.substr(tokens[alias].offset, tokens[alias].length)) + ".";
    }
    return std::string(sql.substr(tokens[k].offset, tokens[k].length)) + ".";
  }
  // Reached when the first table is a subquery or a quoted name, or when there is no FROM; the
  // column then stays unqualified.
  return {};
}

}  // namespace base
