/*
 * Turns SQL written in the MSSQL dialect into SQL that SQLite runs, and supplies the date and text
 * functions such SQL expects. TranslateSql first resolves the "{IF ...}" markers on the raw text,
 * then cuts it into tokens, rewrites them in several passes and joins them again. Each token
 * carries the blanks before it, so whatever no pass touches comes out as it was sent.
 * DeclareCodeColumns uses the same tokens on schema scripts to give text columns the code
 * collation. RegisterDialect must have run on a connection before translated text that calls
 * GETDATE, LEN, DATEADD and the like can run there.
 */
#include "appserver/dialect.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "rtl/strings.h"

namespace appserver {
namespace {

// ---- dialect markers ----------------------------------------------------------------------

// Reads a marker "{...}" at pos; returns its normalised content ("IF MSSQL", "FI") or "" when
// the brace does not open a marker. end receives the position after "}".
std::string ReadMarker(std::string_view text, size_t pos, size_t& end) {
  // The length limit keeps an ordinary brace from being paired with a "}" far away in the text.
  size_t close = text.find('}', pos);
  if (close == std::string_view::npos || close - pos > 40) return {};
  std::string words;
  bool space = false;
  for (size_t i = pos + 1; i < close; ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // A blank is only remembered here and written before the next word, so runs collapse to one
      // and blanks at either end vanish: "{ if   mssql }" becomes "IF MSSQL".
      space = !words.empty();
      continue;
    }
    if (space) words += ' ';
    space = false;
    words += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (words == "FI" || words.rfind("IF ", 0) == 0) {
    end = close + 1;
    return words;
  }
  return {};
}

}  // namespace

std::string ResolveDialectMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One flag, not a stack: markers do not nest. A new IF replaces the state of the one before it,
  // and any FI ends it.
  bool dropping = false;
  bool inString = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    // A doubled quote inside a literal flips this twice and so leaves it unchanged. Braces within
    // a literal are plain text.
    if (c == '\'') inString = !inString;
    if (c == '{' && !inString) {
      size_t end = 0;
      std::string marker = ReadMarker(text, i, end);
      if (!marker.empty()) {
        if (marker == "FI")
          dropping = false;
        else
          dropping = marker != "IF MSSQL";
        // Continues after the "}", so the marker itself never reaches the output. "a{IF
        // OTHER}b{FI}c" gives "ac", and "a{IF MSSQL}b{FI}c" gives "abc".
        i = end;
        continue;
      }
    }
    if (!dropping) out += c;
    ++i;
  }
  return out;
}

namespace {

// ---- tokens --------------------------------------------------------------------------------

struct Token {
  // String is a '...' literal; Ident is a name in double quotes or brackets, with its quotes kept
  // in text. Comment also serves for the blanks that end the text.
  enum Kind { Word, Number, String, Ident, Param, Punct, Comment };
  Kind kind;
  std::string text;
  std::string space;  // the blanks before the token, kept as sent
  // Quoted names never match, so a column written [TOP] is not taken for the keyword. The word
  // passed in must be upper case.
  bool Is(const char* word) const { return (kind == Word || kind == Punct) && rtl::UpperCase(text) == word; }
};

bool WordChar(unsigned char c) {
  // Bytes from 0x80 up belong to words, which keeps the multibyte letters of UTF-8 names in one
  // piece.
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '@' || c >= 0x80;
}

// Every byte of the input lands in some token's text or space, so Join(Tokenize(s)) gives s back.
// An unclosed literal, quoted name or block comment runs to the end of the text instead of
// failing.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  std::string space;
  size_t i = 0;
  auto push = [&](Token::Kind kind, size_t from, size_t to) {
    out.push_back({kind, std::string(s.substr(from, to - from)), std::move(space)});
    // A moved-from string has an unspecified value, so it is cleared before the next blanks are
    // collected.
    space.clear();
  };
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c <= ' ') {
      space += static_cast<char>(c);
      ++i;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      // The line feed stays outside the comment and becomes the space of the next token.
      size_t e = s.find('\n', i);
      e = e == std::string_view::npos ? s.size() : e;
      push(Token::Comment, i, e);
      i = e;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      e = e == std::string_view::npos ? s.size() : e + 2;
      push(Token::Comment, i, e);
      i = e;
    } else if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : static_cast<char>(c);
      size_t e = i + 1;
      while (e < s.size()) {
        if (s[e] == close) {
          // A doubled quote is part of the literal or name: 'it''s' is one token. For brackets the
          // first "]" closes.
          if (close != ']' && e + 1 < s.size() && s[e + 1] == close) {
            e += 2;
            continue;
          }
          break;
        }
        ++e;
      }
      e = e < s.size() ? e + 1 : s.size();
      push(c == '\'' ? Token::String : Token::Ident, i, e);
      // Literals, quoted names and comments are skipped whole, so parentheses, commas and keywords
      // inside them do not disturb the later passes.
      i = e;
    } else if (c == ':' && i + 1 < s.size() && WordChar(static_cast<unsigned char>(s[i + 1]))) {
      size_t e = i + 1;
      while (e < s.size() && WordChar(static_cast<unsigned char>(s[e]))) ++e;
      push(Token::Param, i, e);
      i = e;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() &&
                                   std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t e = i;
      while (e < s.size() && (std::isdigit(static_cast<unsigned char>(s[e])) || s[e] == '.')) ++e;
      if (e < s.size() && (s[e] == 'e' || s[e] == 'E')) {
        size_t f = e + 1;
        if (f < s.size() && (s[f] == '+' || s[f] == '-')) ++f;
        // The exponent counts only when a digit follows it: "1e5" is one number, while "1e" is the
        // number 1 and the word e.
        if (f < s.size() && std::isdigit(static_cast<unsigned char>(s[f]))) {
          e = f;
          while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
        }
      }
      push(Token::Number, i, e);
      i = e;
    } else if (WordChar(c)) {
      size_t e = i;
      while (e < s.size() && WordChar(static_cast<unsigned char>(s[e]))) ++e;
      push(Token::Word, i, e);
      i = e;
    } else {
      size_t len = 1;
      if (i + 1 < s.size()) {
        // Two-character operators stay whole, so that "<>" is seen as one comparison and "||" as
        // one concatenation.
        std::string_view two = s.substr(i, 2);
        if (two == "<>" || two == "<=" || two == ">=" || two == "!=" || two == "||") len = 2;
      }
      push(Token::Punct, i, i + len);
      i += len;
    }
  }
  // Blanks after the last token have nothing to precede, so an empty Comment token carries them.
  if (!space.empty()) out.push_back({Token::Comment, "", std::move(space)});
  return out;
}

std::string Join(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    out += t.space;
    out += t.text;
  }
  return out;
}

// Index of the ")" that closes the "(" at open, or tokens.size().
size_t MatchingParen(const std::vector<Token>& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i].kind != Token::Punct) continue;
    if (t[i].text == "(") ++depth;
    // Only Punct tokens count, so a ")" inside a literal does not close anything.
    if (t[i].text == ")" && --depth == 0) return i;
  }
  return t.size();
}

bool IsName(const Token& t) { return t.kind == Token::Word || t.kind == Token::Ident; }
bool IsPunct(const std::vector<Token>& t, size_t i, const char* p) {
  return i < t.size() && t[i].kind == Token::Punct && t[i].text == p;
}

// Declared ahead because RewriteConvert and Rewrite call each other: the expression inside a
// CONVERT may hold further calls to translate.
std::vector<Token> Rewrite(const std::vector<Token>& in);

bool IsLockHint(const std::string& word) {
  std::string hint = rtl::UpperCase(word);
  return hint == "NOLOCK" || hint == "ROWLOCK" || hint == "UPDLOCK" || hint == "READPAST";
}

// CONVERT(type, expr [, style]) as a CAST SQLite knows; false when the type is not mapped.
bool RewriteConvert(const std::vector<Token>& in, size_t& i, std::vector<Token>& out) {
  // The caller has checked that in[i + 1] is "(". On success one token is pushed and i is left on
  // the closing ")". On false neither i nor out has changed, so the caller can still copy the call
  // as it stands.
  size_t open = i + 1;
  size_t close = MatchingParen(in, open);
  if (close >= in.size()) return false;
  std::vector<size_t> commas;
  int depth = 0;
  for (size_t k = open + 1; k < close; ++k) {
    if (IsPunct(in, k, "(")) ++depth;
    if (IsPunct(in, k, ")")) --depth;
    // Only commas at the call's own level separate arguments. In CONVERT(DECIMAL(10,2),x) the
    // comma between 10 and 2 lies at depth 1 and is passed over.
    if (depth == 0 && IsPunct(in, k, ",")) commas.push_back(k);
  }
  if (commas.empty() || open + 1 >= commas[0]) return false;
  std::string type = rtl::UpperCase(in[open + 1].text);
  // The numbers in the type's parentheses: DECIMAL(10,2) yields 10 and 2, the second being the
  // scale. Only the decimal types use them.
  std::vector<int> numbers;
  for (size_t k = open + 2; k < commas[0]; ++k)
    if (in[k].kind == Token::Number) numbers.push_back(std::atoi(in[k].text.c_str()));
  size_t exprEnd = commas.size() > 1 ? commas[1] : close;
  std::vector<Token> expr(in.begin() + static_cast<long>(commas[0]) + 1,
                          in.begin() + static_cast<long>(exprEnd));
  // The expression is translated before it is wrapped, so an ISNULL or a nested CONVERT inside it
  // is handled as well.
  std::string body = Join(Rewrite(expr));
  std::string text;
  if (type == "DECIMAL" || type == "NUMERIC") {
    // A decimal rounds to its scale (half away from zero); the integer types below truncate.
    int scale = numbers.size() > 1 ? numbers[1] : 0;
    // CONVERT(DECIMAL(10,2),x) becomes ROUND(CAST(x AS REAL), 2). With scale 0 the outer cast
    // makes the result an integer, since ROUND in SQLite returns a real: 3 and not 3.0.
    text = scale == 0 ? "CAST(ROUND(CAST(" + body + " AS REAL)) AS INTEGER)"
                      : "ROUND(CAST(" + body + " AS REAL), " + std::to_string(scale) + ")";
  } else if (type == "INT" || type == "INTEGER" || type == "SMALLINT" || type == "BIGINT" ||
             type == "TINYINT") {
    text = "CAST(" + body + " AS INTEGER)";
  } else if (type == "MONEY") {
    text = "ROUND(CAST(" + body + " AS REAL), 4)";
  } else if (type == "FLOAT" || type == "REAL") {
    text = "CAST(" + body + " AS REAL)";
  } else if (type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR" || type == "NCHAR" ||
             type == "TEXT") {
    text = "CAST(" + body + " AS TEXT)";
  } else if (type == "DATETIME") {
    // Dates are stored as ISO texts, which already are what the server reads as a date; the
    // style only describes other text layouts and is dropped.
    text = "(" + body + ")";
  } else if (type == "DATE") {
    text = "date(" + body + ")";  // the time of day is cut
  } else {
    return false;
  }
  out.push_back({Token::Word, text, in[i].space});
  i = close;
  return true;
}

// One pass from left to right. Each rule pushes its replacement, moves i to the last input token
// it used and continues; a token no rule takes is copied at the bottom. Replacements take over the
// space of the first token they stand for, which keeps neighbouring words apart.
std::vector<Token> Rewrite(const std::vector<Token>& in) {
  std::vector<Token> out;
  out.reserve(in.size() + 4);
  for (size_t i = 0; i < in.size(); ++i) {
    const Token& t = in[i];
    if (t.kind == Token::Param) {
      // SQLite tells :id and :ID apart as two parameters; folding the names makes them one.
      out.push_back({Token::Param, rtl::UpperCase(t.text), t.space});
      continue;
    }
    if (IsName(t)) {
      // X.dbo.T, X..T and dbo.T name a table of this same database.
      if (IsPunct(in, i + 1, ".") && i + 4 < in.size() && IsName(in[i + 2]) &&
          rtl::UpperCase(in[i + 2].text) == "DBO" && IsPunct(in, i + 3, ".") && IsName(in[i + 4])) {
        out.push_back({in[i + 4].kind, in[i + 4].text, t.space});
        i += 4;
        continue;
      }
      if (IsPunct(in, i + 1, ".") && IsPunct(in, i + 2, ".") && i + 3 < in.size() &&
          IsName(in[i + 3])) {
        out.push_back({in[i + 3].kind, in[i + 3].text, t.space});
        i += 3;
        continue;
      }
      // The check for a preceding "." leaves dbo alone where it is itself the later part of a
      // qualified name. In dbo.T.C only the prefix goes, and ".C" is copied by the next rounds.
      if (rtl::UpperCase(t.text) == "DBO" && IsPunct(in, i + 1, ".") && i + 2 < in.size() &&
          IsName(in[i + 2]) && !(i > 0 && IsPunct(in, i - 1, "."))) {
        out.push_back({in[i + 2].kind, in[i + 2].text, t.space});
        i += 2;
        continue;
      }
    }
    if (t.kind == Token::Word) {
      std::string word = rtl::UpperCase(t.text);
      // Function names are replaced only when "(" follows, so a column that happens to be called
      // SUBSTRING stays as it is.
      bool call = IsPunct(in, i + 1, "(");
      // N'text' loses its prefix, since SQLite has no such literal. A blank between the two means
      // N is a name of its own.
      if (word == "N" && i + 1 < in.size() && in[i + 1].kind == Token::String &&
          in[i + 1].space.empty()) {
        out.push_back({Token::String, in[i + 1].text, t.space});
        ++i;
        continue;
      }
      // SQLite requires the FROM that this dialect lets a DELETE leave out. The table name itself
      // is copied in the next round.
      if (word == "DELETE" && i + 1 < in.size() && IsName(in[i + 1]) &&
          rtl::UpperCase(in[i + 1].text) != "FROM") {
        out.push_back(t);
        out.push_back({Token::Word, "FROM", " "});
        continue;
      }
      // When the type is not mapped, the call falls through to the rules below and is copied
      // unchanged.
      if (word == "CONVERT" && call && RewriteConvert(in, i, out)) continue;
      // Only the name is replaced here; the parenthesis and the arguments follow in later rounds
      // and are rewritten there like any other tokens.
      if (call && word == "ISNULL") {
        out.push_back({Token::Word, "IFNULL", t.space});
        continue;
      }
      if (call && word == "SUBSTRING") {
        out.push_back({Token::Word, "SUBSTR", t.space});
        continue;
      }
      // The date part is a bare word, which SQLite would read as a column. DATEADD(day, 1, f)
      // becomes DATEADD('DAY', 1, f), and the registered function receives the part as text.
      if (call && (word == "DATEADD" || word == "DATEDIFF") && i + 2 < in.size() &&
          in[i + 2].kind == Token::Word) {
        out.push_back(t);
        out.push_back(in[i + 1]);
        out.push_back({Token::String, "'" + rtl::UpperCase(in[i + 2].text) + "'", in[i + 2].space});
        i += 2;
        continue;
      }
      if (word == "COLLATE" && i + 1 < in.size() && IsName(in[i + 1])) {
        // A case-insensitive collation name carries "_CI", as in Latin1_General_CI_AS, and maps to
        // the code collation; any other name maps to BINARY.
        bool caseless = rtl::UpperCase(in[i + 1].text).find("_CI") != std::string::npos;
        out.push_back(t);
        out.push_back({Token::Word, caseless ? kCodeCollation : "BINARY", in[i + 1].space});
        ++i;
        continue;
      }
      if (word == "WITH" && IsPunct(in, i + 1, "(")) {
        // Table hints, alone or listed: WITH (NOLOCK), WITH (UPDLOCK, ROWLOCK). SQLite takes
        // its locks per transaction, so they have nothing to say there.
        size_t k = i + 2;
        // Stays false for a parenthesis that does not open with a lock hint; such text is then
        // copied untouched.
        bool hints = false;
        while (k < in.size() && in[k].kind == Token::Word && IsLockHint(in[k].text)) {
          hints = true;
          if (!IsPunct(in, k + 1, ",")) break;
          k += 2;
        }
        if (hints && IsPunct(in, k + 1, ")")) {
          // Skips the whole clause up to its ")", so no token of it is pushed.
          i = k + 1;
          continue;
        }
      }
    }
    out.push_back(t);
  }
  return out;
}

// ---- code comparison -------------------------------------------------------------------------

bool IsComparison(const Token& t) {
  return t.kind == Token::Punct && (t.text == "=" || t.text == "<>" || t.text == "!=" ||
                                    t.text == "<" || t.text == "<=" || t.text == ">" ||
                                    t.text == ">=");
}
// Takes a pointer because a literal at either end of the text has no neighbour; null counts as no
// concatenation.
bool IsConcatenation(const Token* t) {
  return t && t->kind == Token::Punct && (t->text == "||" || t->text == "+");
}
bool IsPunctText(const Token* t, const char* p) {
  return t && t->kind == Token::Punct && t->text == p;
}

// The literal without its trailing blanks.
void TrimLiteral(Token& t) {
  if (t.text.size() < 2 || t.text.back() != '\'') return;
  // Here end is the index of the closing quote, moved left over blanks but not past the opening
  // one. For 'A  ' it goes from 4 to 2 and two characters are erased, leaving 'A'. A literal of
  // blanks only becomes ''.
  size_t end = t.text.size() - 1;
  while (end > 1 && t.text[end - 1] == ' ') --end;
  t.text.erase(end, t.text.size() - 1 - end);
}

// Stored codes carry no trailing blanks (the server and the builder remove them), so a literal
// that is compared with a column loses its own: 'A  ' finds what 'A' finds. Literals compared
// (=, <>, <, ...), listed in IN (...) or inserted through VALUES (...) are trimmed; a literal
// joined to text (|| or +) or passed to a function keeps its blanks.
void TrimComparedLiterals(std::vector<Token>& t) {
  // Both helpers look past comments, so a comment between an operator and its literal changes
  // nothing.
  auto previous = [&](size_t i) -> const Token* {
    while (i-- > 0)
      if (t[i].kind != Token::Comment) return &t[i];
    return nullptr;
  };
  auto next = [&](size_t i) -> const Token* {
    while (++i < t.size())
      if (t[i].kind != Token::Comment) return &t[i];
    return nullptr;
  };
  enum List : char { None, In, Values };
  // A stack, because lists hold calls: in VALUES (LEN('A '), 'B ') the inner parenthesis pushes
  // None, so 'A ' keeps its blank while 'B ' is trimmed.
  std::vector<List> lists;    // per open parenthesis: the list of values it holds, if any
  bool closedValues = false;  // the last ")" closed a VALUES row: "(" after "," opens the next
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Token::Comment) continue;
    const Token* before = previous(i);
    if (IsPunctText(&t[i], "(")) {
      List list = None;
      if (before && before->Is("IN")) list = In;
      // In VALUES ('A '), ('B ') the second "(" follows a comma that came right after a closed
      // row, so it opens a row as well.
      if (before && (before->Is("VALUES") || (closedValues && IsPunctText(before, ","))))
        list = Values;
      lists.push_back(list);
      closedValues = false;
      continue;
    }
    if (IsPunctText(&t[i], ")")) {
      closedValues = !lists.empty() && lists.back() == Values;
      if (!lists.empty()) lists.pop_back();
      continue;
    }
    // Any token other than that comma ends the run of rows; a parenthesis further on is then no
    // longer taken for one.
    if (!(IsPunctText(&t[i], ",") && closedValues)) closedValues = false;
    if (t[i].kind != Token::String) continue;
    const Token* after = next(i);
    // The side away from the operator is checked for a concatenation: in C = 'A ' || D the blank
    // belongs to the joined text and stays.
    const bool compared = (before && IsComparison(*before) && !IsConcatenation(after)) ||
                          (after && IsComparison(*after) && !IsConcatenation(before));
    // The literal must be a list item by itself, with "(" or "," before it and "," or ")" after
    // it.
    const bool listed = !lists.empty() && lists.back() != None &&
                        (IsPunctText(before, "(") || IsPunctText(before, ",")) &&
                        (IsPunctText(after, ")") || IsPunctText(after, ","));
    if (compared || listed) TrimLiteral(t[i]);
  }
}

// Type words of a column definition end where its constraints begin.
bool EndsColumnType(const Token& t) {
  static const char* const kConstraints[] = {"CONSTRAINT", "PRIMARY", "NOT",   "NULL",
                                             "UNIQUE",     "CHECK",   "DEFAULT", "COLLATE",
                                             "REFERENCES", "GENERATED", "AS"};
  // Anything but a plain word ends the type, including the "(" of a length.
  if (t.kind != Token::Word) return true;
  for (const char* w : kConstraints)
    if (t.Is(w)) return true;
  return false;
}

// One column definition of a CREATE TABLE, tokens [from, to): a text column without a
// collation gets the code collation; the server's former collation name becomes it too.
void DeclareCodeColumn(std::vector<Token>& t, size_t from, size_t to,
                       std::vector<std::pair<size_t, Token>>& inserts) {
  while (from < to && t[from].kind == Token::Comment) ++from;
  if (from >= to || !IsName(t[from])) return;
  // These words open a table constraint, which stands in the same list as the columns but defines
  // none.
  for (const char* w : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
    if (t[from].kind == Token::Word && t[from].Is(w)) return;
  size_t k = from + 1;
  // The words of the type are gathered together, so a type of several words, such as CHARACTER
  // VARYING, is recognised too.
  std::string type;
  while (k < to && !EndsColumnType(t[k])) type += rtl::UpperCase(t[k++].text) + " ";
  if (type.empty()) return;
  // Steps over a length such as (10). The clamp keeps k within the definition even if the
  // parenthesis never closes.
  if (IsPunct(t, k, "(")) k = std::min(MatchingParen(t, k), to - 1) + 1;
  // Looked for anywhere in the type, so VARCHAR, NCHAR and NTEXT all count as text.
  const bool text = type.find("CHAR") != std::string::npos ||
                    type.find("CLOB") != std::string::npos ||
                    type.find("TEXT") != std::string::npos;
  if (!text) return;
  // A collation already declared is respected; only the former name CODIGO is replaced, in place.
  for (size_t c = k; c < to; ++c) {
    if (t[c].kind == Token::Word && t[c].Is("COLLATE")) {
      if (c + 1 < to && IsName(t[c + 1]) && rtl::UpperCase(t[c + 1].text) == "CODIGO")
        t[c + 1].text = kCodeCollation;
      return;
    }
  }
  // Only recorded here: inserting at once would shift the indexes the caller is still using. The
  // position lies after the type and its length, so C VARCHAR(10) NOT NULL gets its COLLATE before
  // NOT.
  inserts.push_back({k, Token{Token::Word, std::string("COLLATE ") + kCodeCollation, " "}});
}

// SELECT [DISTINCT|ALL] TOP n ... becomes SELECT ... LIMIT n, the LIMIT placed where that
// SELECT ends: before the ")" that closes its level, or at the end of the text.
std::vector<Token> RewriteTop(const std::vector<Token>& in) {
  std::vector<Token> out;
  struct Pending {
    int depth;
    std::string count;
  };
  // SELECTs whose LIMIT is still to be written, innermost last. Each remembers the parenthesis
  // depth at which it began.
  std::vector<Pending> pending;
  int depth = 0;
  auto flush = [&](int level) {
    while (!pending.empty() && pending.back().depth == level) {
      out.push_back({Token::Word, "LIMIT " + pending.back().count, " "});
      pending.pop_back();
    }
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const Token& t = in[i];
    if (t.kind == Token::Punct && t.text == "(") ++depth;
    if (t.kind == Token::Punct && t.text == ")") {
      // Flushed before the ")" is copied and before depth drops, so the LIMIT lands inside.
      // (SELECT TOP 1 C FROM T) becomes (SELECT C FROM T LIMIT 1).
      flush(depth);
      --depth;
    }
    // A semicolon ends the statement, so a LIMIT still waiting must come before it.
    if (t.kind == Token::Punct && t.text == ";" && depth == 0) flush(0);
    out.push_back(t);
    if (t.kind == Token::Word && t.Is("SELECT")) {
      size_t j = i + 1;
      if (j < in.size() && (in[j].Is("DISTINCT") || in[j].Is("ALL"))) {
        // DISTINCT or ALL is copied first, because TOP comes after it.
        out.push_back(in[j]);
        ++j;
      }
      if (j < in.size() && in[j].Is("TOP")) {
        if (j + 1 < in.size() && in[j + 1].kind == Token::Number) {
          pending.push_back({depth, in[j + 1].text});
          i = j + 1;
          continue;
        }
        // TOP (n) is taken over whole. Its parentheses are skipped together, so depth stays right.
        if (IsPunct(in, j + 1, "(") && j + 3 < in.size() && in[j + 2].kind == Token::Number &&
            IsPunct(in, j + 3, ")")) {
          pending.push_back({depth, in[j + 2].text});
          i = j + 3;
          continue;
        }
      }
      // No TOP with a literal number here: go on with the first token not yet copied, which the
      // loop reaches through its ++i.
      i = j - 1;
    }
  }
  // The text ended without a semicolon; what is left gets its LIMIT here.
  while (!pending.empty()) {
    out.push_back({Token::Word, "LIMIT " + pending.back().count, " "});
    pending.pop_back();
  }
  return out;
}

// ---- functions -----------------------------------------------------------------------------

size_t TrimmedLength(const char* s, size_t n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

using Clock = std::function<rtl::TDateTime()>;

void ResultDate(sqlite3_context* ctx, rtl::TDateTime dt) {
  std::string iso = rtl::DateTimeToIso(dt);
  // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because iso ends with this call.
  sqlite3_result_text(ctx, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

// Reads an argument as a date: a number is taken directly as a TDateTime day count, anything else
// but NULL as ISO text. False means NULL or unreadable text, and the callers then answer NULL
// instead of raising an error.
bool ArgDate(sqlite3_value* v, rtl::TDateTime& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return false;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      out = sqlite3_value_double(v);
      return true;
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return p && rtl::TryIsoToDateTime(p, out);
    }
  }
}

void FnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* clock = static_cast<Clock*>(sqlite3_user_data(ctx));
  // Falls back to the system time when the connection was given an empty clock.
  ResultDate(ctx, clock && *clock ? (*clock)() : rtl::SystemNow());
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  // The text is fetched before its byte count: sqlite3_value_text may convert the value, and the
  // count must be that of the converted text.
  size_t n = TrimmedLength(p, static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  int64_t chars = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are passed over. 'año  ' has
  // six bytes, four after trimming, and gives 3.
  for (size_t i = 0; i < n; ++i)
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) ++chars;
  sqlite3_result_int64(ctx, chars);
}

void FnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  rtl::TDateTime dt;
  if (!ArgDate(argv[0], dt)) return sqlite3_result_null(ctx);
  int y, m, d;
  rtl::DecodeDate(dt, y, m, d);
  // YEAR, MONTH and DAY share this function; the number stored as user data at registration, 0, 1
  // or 2, says which one was called.
  intptr_t which = reinterpret_cast<intptr_t>(sqlite3_user_data(ctx));
  sqlite3_result_int(ctx, which == 0 ? y : which == 1 ? m : d);
}

// The date part's letter (Y, M, D, H, N, S), or "" for a part this server does not know. As on
// the original server, "y" alone is the day of the year, not the year.
std::string Part(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  std::string part = rtl::UpperCase(p ? p : "");
  if (part == "YY" || part == "YYYY" || part == "YEAR") return "Y";
  // M alone is the month; minutes are MI or N.
  if (part == "MM" || part == "M" || part == "MONTH") return "M";
  if (part == "DD" || part == "D" || part == "DAY" || part == "DY" || part == "Y" ||
      part == "DAYOFYEAR")
    return "D";
  if (part == "HH" || part == "HOUR") return "H";
  if (part == "MI" || part == "N" || part == "MINUTE") return "N";
  if (part == "SS" || part == "S" || part == "SECOND") return "S";
  // An empty result makes UnitMs return 0, which takes DATEADD and DATEDIFF to their error branch.
  return {};
}

constexpr int64_t kMsPerDay = 86400000;

// Milliseconds of one unit of a time part (D, H, N, S); 0 for the others.
int64_t UnitMs(const std::string& part) {
  if (part == "D") return kMsPerDay;
  if (part == "H") return 3600000;
  if (part == "N") return 60000;
  if (part == "S") return 1000;
  // Years and months have no fixed length, so the callers handle them through the calendar before
  // asking here.
  return 0;
}

// A date as whole milliseconds since day 0, so that time arithmetic stays exact.
int64_t ToMs(rtl::TDateTime dt) { return std::llround(dt * static_cast<double>(kMsPerDay)); }

// Rounds down for negative values too, where C++ division rounds towards zero: FloorDiv(-1, 1000)
// is -1, not 0. Without it the units on both sides of day 0 would merge into one.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void FnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  rtl::TDateTime dt;
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL || !ArgDate(argv[2], dt))
    return sqlite3_result_null(ctx);
  // A fractional count loses its fraction: 1.7 adds 1.
  int64_t n = sqlite3_value_int64(argv[1]);
  // Years and months go through IncMonth, a year as 12 months. The other parts are added in whole
  // milliseconds and turned back into days, so an hour adds exactly 3600000.
  std::string part = Part(argv[0]);
  if (part == "Y")
    dt = rtl::IncMonth(dt, static_cast<int>(n * 12));
  else if (part == "M")
    dt = rtl::IncMonth(dt, static_cast<int>(n));
  else if (int64_t unit = UnitMs(part))
    dt = static_cast<double>(ToMs(dt) + n * unit) / static_cast<double>(kMsPerDay);
  else
    return sqlite3_result_error(ctx, "DATEADD: parte de fecha desconocida", -1);
  ResultDate(ctx, dt);
}

// Counts the boundaries of the part crossed between the two dates, as the original server does:
// from 10:59 to 11:01 is one hour, from 31 January to 1 February one month.
void FnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  rtl::TDateTime a, b;
  if (!ArgDate(argv[1], a) || !ArgDate(argv[2], b)) return sqlite3_result_null(ctx);
  std::string part = Part(argv[0]);
  int ya, ma, da, yb, mb, db;
  rtl::DecodeDate(a, ya, ma, da);
  rtl::DecodeDate(b, yb, mb, db);
  // Years and months compare calendar fields only: December 2023 to January 2024 is 24289 - 24288
  // = 1 month. The other parts compare the numbers of the units both moments fall in. The result
  // is negative when the second date is the earlier one.
  int64_t r;
  if (part == "Y")
    r = yb - ya;
  else if (part == "M")
    r = (yb * 12 + mb) - (ya * 12 + ma);
  else if (int64_t unit = UnitMs(part))
    r = FloorDiv(ToMs(b), unit) - FloorDiv(ToMs(a), unit);
  else
    return sqlite3_result_error(ctx, "DATEDIFF: parte de fecha desconocida", -1);
  sqlite3_result_int64(ctx, r);
}

void DeleteClock(void* p) { delete static_cast<Clock*>(p); }

}  // namespace

std::string TranslateSql(std::string_view text) {
  std::string resolved = ResolveDialectMarkers(text);
  // Rewrite comes before the trimming because it removes the N of N'A  '; left in place, that N
  // would stand between the operator and its literal, and the literal would not count as compared.
  std::vector<Token> tokens = RewriteTop(Rewrite(Tokenize(resolved)));
  TrimComparedLiterals(tokens);
  return Join(tokens);
}

// Scans the whole script, which may hold many statements, and changes only column definitions in
// CREATE TABLE and ALTER TABLE ... ADD; the rest is returned as it came.
std::string DeclareCodeColumns(std::string_view script) {
  std::vector<Token> t = Tokenize(script);
  std::vector<std::pair<size_t, Token>> inserts;
  auto skipComments = [&](size_t k) {
    while (k < t.size() && t[k].kind == Token::Comment) ++k;
    return k;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Token::Word && t[i].Is("ALTER")) {
      // ALTER TABLE name ADD [COLUMN] definition: the definition runs to the statement's end.
      size_t k = skipComments(i + 1);
      if (k >= t.size() || !t[k].Is("TABLE")) continue;
      while (k < t.size() && !t[k].Is("ADD") && !IsPunct(t, k, ";")) ++k;
      // An ALTER TABLE that reaches its semicolon without an ADD defines no column and is left
      // alone.
      if (k >= t.size() || !t[k].Is("ADD")) continue;
      k = skipComments(k + 1);
      if (k < t.size() && t[k].Is("COLUMN")) ++k;
      // A semicolon ends the definition only outside parentheses; otherwise the definition runs to
      // the end of the script.
      size_t end = k;
      int depth = 0;
      for (; end < t.size() && !(depth == 0 && IsPunct(t, end, ";")); ++end) {
        if (IsPunct(t, end, "(")) ++depth;
        if (IsPunct(t, end, ")")) --depth;
      }
      DeclareCodeColumn(t, k, end, inserts);
      // Continues after the semicolon, or ends the loop if the script ended first.
      i = end;
      continue;
    }
    if (!(t[i].kind == Token::Word && t[i].Is("CREATE"))) continue;
    size_t k = i + 1;
    while (k < t.size() && (t[k].kind == Token::Comment || t[k].Is("TEMP") ||
                            t[k].Is("TEMPORARY")))
      ++k;
    // Other CREATE statements, such as indexes and views, have no column types to complete.
    if (k >= t.size() || !t[k].Is("TABLE")) continue;
    // The column list: the first "(" of the statement, unless it is CREATE TABLE ... AS SELECT.
    while (k < t.size() && !IsPunct(t, k, "(") && !IsPunct(t, k, ";") && !t[k].Is("AS")) ++k;
    if (!IsPunct(t, k, "(")) continue;
    const size_t close = MatchingParen(t, k);
    size_t from = k + 1;
    int depth = 0;
    // Splits the list at its own commas: the one in DECIMAL(10,2) lies at depth 1 and does not end
    // a column. The closing ")" ends the last column, which has no comma after it, and is
    // therefore kept out of the depth count.
    for (size_t c = k + 1; c <= close && c < t.size(); ++c) {
      if (IsPunct(t, c, "(")) ++depth;
      if (IsPunct(t, c, ")") && c != close) --depth;
      if (c == close || (depth == 0 && IsPunct(t, c, ","))) {
        DeclareCodeColumn(t, from, c, inserts);
        from = c + 1;
      }
    }
    i = close;
  }
  // The positions were collected in ascending order; inserting from the last to the first leaves
  // those still to come valid.
  for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
    t.insert(t.begin() + static_cast<long>(it->first), it->second);
  return Join(t);
}

void RegisterDialect(sqlite3* db, std::function<rtl::TDateTime()> clock) {
  const int flags = SQLITE_UTF8;
  // SQLite may reuse the result of a deterministic function called with the same arguments.
  // GETDATE is registered without the flag because its result changes while its arguments do not.
  const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // The clock lives as long as the function; the connection frees it.
  auto holder = std::make_unique<Clock>(std::move(clock));
  // Ownership passes to SQLite with release(): it calls DeleteClock when the function is replaced
  // or the connection closes, and also if the registration itself fails.
  sqlite3_create_function_v2(db, "GETDATE", 0, flags, holder.release(), FnGetDate, nullptr, nullptr,
                             DeleteClock);
  sqlite3_create_function_v2(db, "LEN", 1, pure, nullptr, FnLen, nullptr, nullptr, nullptr);
  // The pointer only carries a small number and is never dereferenced, so no destructor is given.
  // The values must match the order FnDatePart tests: 0 year, 1 month, 2 day.
  sqlite3_create_function_v2(db, "YEAR", 1, pure, reinterpret_cast<void*>(intptr_t{0}), FnDatePart,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "MONTH", 1, pure, reinterpret_cast<void*>(intptr_t{1}), FnDatePart,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "DAY", 1, pure, reinterpret_cast<void*>(intptr_t{2}), FnDatePart,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "DATEADD", 3, pure, nullptr, FnDateAdd, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "DATEDIFF", 3, pure, nullptr, FnDateDiff, nullptr, nullptr,
                             nullptr);
}

}  // namespace appserver
