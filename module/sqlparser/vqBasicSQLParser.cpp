#include "sqlparser/vqBasicSQLParser.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "rtl/exceptions.h"
#include "rtl/regex.h"
#include "rtl/strings.h"

namespace {

const char* const kTokenKindNames[] = {
    "stSymbol",
    "stQuotedSymbol",
    "stString",
    "stDelimitier",
    "stParameter",
    "stNumber",
    "stComment",
    "stComma",
    "stPeriod",
    "stEQ",
    "stLParen",
    "stRParen",
    "stOther",
    "stPlaceHolder",
    "stSubStatementEnd",
    "stEnd",
    "stFiredacConditionStart",
    "stFiredacConditionEnd",
};

bool IsAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Characters that continue a symbol.
bool IsSymbolChar(char32_t c) {
  return c == U'"' || c == U'$' || IsDigit(c) || IsAsciiLetter(c) || c == U'_' ||
         (c >= 127 && c <= 255);
}

bool IsNumberChar(char32_t c) {
  return c == U'+' || c == U'-' || c == U'.' || IsDigit(c) || c == U'E' || c == U'e';
}

std::string Utf8(char32_t c) { return rtl::CodePointToUtf8(c); }

// Horizontal white space as the regular expressions' "\h" reads it.
bool IsHSpace(char32_t c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Letter case folded as the regular expressions' caseless matching does for the keywords.
char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c == 0x017F) return U's';  // long s
  if (c == 0x212A) return U'k';  // Kelvin sign
  return c;
}

// The code point that starts at byte i of s, and its length in bytes (a broken sequence reads as
// one byte).
char32_t DecodeUtf8(std::string_view s, size_t i, size_t& len) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    len = 1;
    return c;
  }
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (n == 1 || i + n > s.size()) {
    len = 1;
    return c;
  }
  char32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      len = 1;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  len = n;
  return cp;
}

// Length in bytes of the keyword t matched caselessly at byte pos of s (before end); 0 if none.
size_t TokenAt(std::string_view s, size_t pos, size_t end, std::string_view t) {
  if (t.empty()) return 0;
  size_t p = pos;
  for (size_t k = 0; k < t.size();) {
    if (p >= end) return 0;
    size_t ls = 0, lt = 0;
    const char32_t a = DecodeUtf8(s, p, ls);
    const char32_t b = DecodeUtf8(t, k, lt);
    if (FoldCase(a) != FoldCase(b) || p + ls > end) return 0;
    p += ls;
    k += lt;
  }
  return p - pos;
}

bool HSpaceAt(std::string_view s, size_t pos, size_t end, size_t& len) {
  if (pos >= end) return false;
  return IsHSpace(DecodeUtf8(s, pos, len)) && pos + len <= end;
}

// Breaks one line [ls, le) (no line feed in it) before the keyword, as AgregarSaltoLineaEnToken
// says, appending the result to out.
void BreakLine(std::string_view v, size_t ls, size_t le, std::string_view t, std::string& out) {
  // The match runs from the line's first character to the last keyword that has horizontal
  // white space right before it and at least one character before that white space.
  size_t last = std::string_view::npos, lastLen = 0, lastH = 0;
  // On a line of plain ASCII with a keyword of ASCII letters other than s and k, every byte is a
  // character and only the keyword's own letters match it: the last match is searched from the
  // end.
  bool plain = true;
  for (size_t k = ls; k < le && plain; ++k) plain = static_cast<unsigned char>(v[k]) < 0x80;
  for (char c : t) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (u | 0x20) == 's' || (u | 0x20) == 'k') plain = false;
  }
  if (plain && !t.empty()) {
    for (size_t p = le >= t.size() ? le - t.size() + 1 : ls; p-- > ls + 1;) {
      if ((v[p - 1] == ' ' || v[p - 1] == '\t') && p - 1 > ls) {
        if (size_t tl = TokenAt(v, p, le, t)) {
          last = p;
          lastLen = tl;
          lastH = p - 1;
          break;
        }
      }
    }
  }
  bool prevH = false;
  size_t prevStart = ls;
  for (size_t p = plain ? le : ls; p < le;) {
    size_t len = 0;
    const char32_t c = DecodeUtf8(v, p, len);
    if (prevH && prevStart > ls) {
      if (size_t tl = TokenAt(v, p, le, t)) {
        last = p;
        lastLen = tl;
        lastH = prevStart;
      }
    }
    prevH = IsHSpace(c);
    prevStart = p;
    p += len;
  }
  if (last == std::string_view::npos) {
    out.append(v, ls, le - ls);
    return;
  }
  const size_t mEnd = last + lastLen;
  // A line that holds two hyphens before the white space of its last keyword stays whole.
  if (v.substr(ls, lastH - ls).find("--") != std::string_view::npos) {
    out.append(v, ls, le - ls);
    return;
  }
  // "([^\n])\h+(T)" -> "$1", CRLF, "$2" over the match, left to right, without overlaps.
  size_t copied = ls;
  size_t p = ls;
  while (p < mEnd) {
    size_t len = 0;
    DecodeUtf8(v, p, len);
    size_t q = p + len, hl = 0;
    if (HSpaceAt(v, q, mEnd, hl)) {
      while (HSpaceAt(v, q, mEnd, hl)) q += hl;
      if (size_t tl = TokenAt(v, q, mEnd, t)) {
        out.append(v, copied, p + len - copied);
        out += "\r\n";
        out.append(v, q, tl);
        copied = q + tl;
        p = copied;
        continue;
      }
      p = q;
      continue;
    }
    p += len;
  }
  out.append(v, copied, le - copied);
}

// Whether BreakLine could find the keyword t in [ls, le) at all. Only a keyword of plain ASCII
// without the letters that fold from other characters (s, k) is looked for directly, caselessly;
// any other keyword is assumed to be there.
bool MayHoldKeyword(std::string_view v, size_t ls, size_t le, std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (u | 0x20) == 's' || (u | 0x20) == 'k') return true;
  }
  auto same = [](unsigned char a, unsigned char b) {
    const unsigned char lb = b | 0x20;
    return (lb >= 'a' && lb <= 'z') ? (a | 0x20) == lb : a == b;
  };
  if (le - ls < t.size()) return false;
  for (size_t p = ls; p + t.size() <= le; ++p) {
    size_t k = 0;
    while (k < t.size() &&
           same(static_cast<unsigned char>(v[p + k]), static_cast<unsigned char>(t[k])))
      ++k;
    if (k == t.size()) return true;
  }
  return false;
}

// Runs AgregarSaltoLineaEnToken for each keyword in turn. A pass only ever changes a line within
// itself, so each line of the text goes through all the keywords before the next one is read:
// one walk over the text instead of one per keyword, on a line buffer that stays in the cache.
std::string BreakBeforeKeywords(std::string_view Value,
                                std::initializer_list<std::string_view> keywords) {
  std::string out;
  out.reserve(Value.size() + 64);
  std::string cur, next;
  // The keywords that MayHoldKeyword looks for directly, in lower case, are looked for in a lower
  // case copy of the line: the same test, by one fold of the line and a plain search.
  std::vector<std::string> folded;
  for (std::string_view kw : keywords) {
    std::string f;
    for (char c : kw) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x80 || (u | 0x20) == 's' || (u | 0x20) == 'k') {
        f.clear();
        break;
      }
      f.push_back(u >= 'A' && u <= 'Z' ? static_cast<char>(u | 0x20) : c);
    }
    folded.push_back(std::move(f));
  }
  std::string lower;
  auto fold = [&lower](std::string_view line) {
    lower.assign(line);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  };
  size_t ls = 0;
  for (;;) {
    size_t le = Value.find('\n', ls);
    if (le == std::string_view::npos) le = Value.size();
    std::string_view line = Value.substr(ls, le - ls);
    fold(line);
    size_t k = 0;
    for (std::string_view kw : keywords) {
      const std::string& f = folded[k++];
      if (kw.empty()) continue;
      if (!f.empty() && lower.find(f) == std::string::npos) continue;
      next.clear();
      for (size_t ps = 0;;) {
        size_t pe = line.find('\n', ps);
        if (pe == std::string_view::npos) pe = line.size();
        if (pe > ps) BreakLine(line, ps, pe, kw, next);
        if (pe == line.size()) break;
        next.push_back('\n');
        ps = pe + 1;
      }
      cur.swap(next);
      line = cur;
      fold(line);
    }
    out.append(line);
    if (le == Value.size()) break;
    out.push_back('\n');
    ls = le + 1;
  }
  return out;
}

// String literals and quoted names are taken out of the text before it is normalised and put
// back afterwards, so a search value keeps its blanks, letters and case. Each one's inside is
// replaced by a marker that no rule of the normaliser touches.
struct ProtectedText {
  std::string text;
  std::string marker;  // a private-use character that does not occur in the input
  std::vector<std::string> saved;
};

}  // namespace

const char* TokenKindName(TvqSQLToken kind) {
  int k = static_cast<int>(kind);
  if (k < 0 || k > static_cast<int>(stFiredacConditionEnd)) return "stUnknown";
  return kTokenKindNames[k];
}

// ---------------------------------------------------------------------------------------------
// Quote table

TvqSQLQuoteInfoItem& TvqSQLQuoteInfoCollection::Add() {
  items_.push_back(std::make_unique<TvqSQLQuoteInfoItem>());
  return *items_.back();
}

TvqSQLQuoteInfoItem& TvqSQLQuoteInfoCollection::Insert(int Index) {
  if (Index < 0 || Index > Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(Index) + ")");
  auto it = items_.insert(items_.begin() + Index, std::make_unique<TvqSQLQuoteInfoItem>());
  return **it;
}

void TvqSQLQuoteInfoCollection::Delete(int Index) {
  if (Index < 0 || Index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(Index) + ")");
  items_.erase(items_.begin() + Index);
}

TvqSQLQuoteInfoItem& TvqSQLQuoteInfoCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return *items_[Index];
}

void TvqSQLQuoteInfoCollection::SetItems(int Index, const TvqSQLQuoteInfoItem& Value) {
  Items(Index) = Value;
}

void TvqSQLQuoteInfoCollection::Assign(const TvqSQLQuoteInfoCollection& Source) {
  if (&Source == this) return;
  std::vector<std::unique_ptr<TvqSQLQuoteInfoItem>> copy;
  copy.reserve(Source.items_.size());
  for (const auto& item : Source.items_)
    copy.push_back(std::make_unique<TvqSQLQuoteInfoItem>(*item));
  items_ = std::move(copy);
}

const TvqSQLQuoteInfoItem* TvqSQLQuoteInfoCollection::FindStart(char32_t c) const {
  for (const auto& item : items_)
    if (item->StartDelimitier == c) return item.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

TvqBasicSQLParser::TvqBasicSQLParser(void* AOwner)
    : owner_(AOwner),
      sqlText_(std::make_unique<rtl::TStringList>()),
      symbolQuotes_(std::make_unique<TvqSQLQuoteInfoCollection>(this)) {
  sqlText_->OnChange = [this](rtl::TStringList&) { SQLTextChanged(); };
  symbolQuotes_->Add() = TvqSQLQuoteInfoItem(U'"', U'"', qtSymbol);
  symbolQuotes_->Add() = TvqSQLQuoteInfoItem(U'\'', U'\'', qtString);
}

TvqBasicSQLParser::~TvqBasicSQLParser() { sqlText_->OnChange = nullptr; }

void TvqBasicSQLParser::SetText(const std::string& Value) {
  if (Value == text_) return;
  text_ = FixSQLtext(Value);
  sqlText_->SetText(text_);
  Reset();
}

void TvqBasicSQLParser::SetRawText(const std::string& Value) {
  auto handler = std::move(sqlText_->OnChange);
  sqlText_->OnChange = nullptr;
  try {
    sqlText_->SetText(Value);
  } catch (...) {
    sqlText_->OnChange = std::move(handler);
    throw;
  }
  sqlText_->OnChange = std::move(handler);
  text_ = Value;
  Reset();
}

void TvqBasicSQLParser::SetSQLText(const rtl::TStringList& Value) {
  const std::string given = Value.Text();
  if (sqlText_->Text() == given) return;
  // The caller's list stays as it is: the normalised text goes to a copy.
  rtl::TStringList normalised;
  normalised.SetText(FixSQLtext(given));
  text_ = normalised.Text();
  sqlText_->Assign(normalised);
  Reset();
}

void TvqBasicSQLParser::SQLTextChanged() {
  const std::string lines = sqlText_->Text();
  if (text_ != lines) text_ = FixSQLtext(lines);
}

void TvqBasicSQLParser::Reset() {
  // The scan works on its own copy, so a later change of Text never leaves it on a stale buffer.
  chars_ = text_;
  SourcePtr = 0;
  token_ = stSymbol;
  tokenCount_ = 0;
  NextToken();
}

void TvqBasicSQLParser::DoTokenParsed() {
  ++tokenCount_;
  if (OnTokenParsed) OnTokenParsed(*this);
}

char32_t TvqBasicSQLParser::At(size_t pos) const {
  if (pos >= chars_.size()) return U'\0';
  size_t len = 0;
  return DecodeUtf8(chars_, pos, len);
}

size_t TvqBasicSQLParser::After(size_t pos) const {
  if (pos >= chars_.size()) return pos;
  size_t len = 0;
  DecodeUtf8(chars_, pos, len);
  return pos + len;
}

std::string TvqBasicSQLParser::PeekAlphanumerics(int N) const {
  std::string out;
  for (size_t p = After(CurrentPos); p < chars_.size() && chars_[p] != '\0'; p = After(p)) {
    char32_t c = At(p);
    if (IsAsciiLetter(c) || IsDigit(c)) {
      out.push_back(static_cast<char>(c));
      if (static_cast<int>(out.size()) >= N) break;
    }
  }
  return out;
}

TvqSQLToken TvqBasicSQLParser::NextToken() {
  if (token_ == stEnd) rtl::Abort();
  tokenString_.clear();
  tokenQuoted_ = false;
  undouble_ = false;
  startQuote_ = U' ';
  endQuote_ = U' ';
  CurrentPos = SourcePtr;
  TokenStart = SourcePtr;
  TokenEnd = kNoPos;

  const char32_t c = At(CurrentPos);
  TvqSQLToken kind;
  if (c == U'\0') {
    kind = stEnd;
  } else if (c <= 32) {
    kind = ScanBlanks();
  } else if (IsAsciiLetter(c) || c == U'_' || c == U'$' || (c >= 127 && c <= 255)) {
    kind = ScanSymbol();
  } else if (IsDigit(c)) {
    kind = ScanNumber();
  } else if (c == U':') {
    kind = At(After(CurrentPos)) == U':' ? ScanSymbol() : ScanParameter();
  } else if (c == U'(' || c == U')' || c == U',' || c == U'.' || c == U'=') {
    kind = ScanSpecialChar();
  } else if (c == U'-') {
    if (At(After(CurrentPos)) == U'-') {
      kind = ScanLineComment();
    } else {
      std::string next = PeekAlphanumerics(1);
      kind = (!next.empty() && IsDigit(static_cast<unsigned char>(next[0]))) ? ScanNumber()
                                                                             : ScanOther();
    }
  } else if (c == U'/') {
    char32_t n = At(After(CurrentPos));
    kind = n == U'/' ? ScanLineComment() : n == U'*' ? ScanBlockComment() : ScanOther();
  } else if (c == U'{') {
    std::string pair = rtl::UpperCase(rtl::Trim(PeekAlphanumerics(2)));
    kind = (pair == "IF" || pair == "FI") ? ScanFiredacCondition(pair) : ScanOther();
  } else if (symbolQuotes_->FindStart(c)) {
    kind = ScanQuoted();
  } else if (c == U'#') {
    kind = ScanSymbol();
  } else {
    kind = ScanOther();
  }

  SourcePtr = CurrentPos;
  if (TokenEnd == kNoPos) TokenEnd = CurrentPos;
  std::string_view piece(chars_.data() + TokenStart, TokenEnd - TokenStart);
  if (undouble_) {
    const std::string quote = Utf8(endQuote_);
    std::string single;
    for (size_t k = 0; k < piece.size();) {
      if (piece.compare(k, quote.size(), quote) == 0) {
        single += quote;
        k += quote.size();
        if (piece.compare(k, quote.size(), quote) == 0) k += quote.size();
        continue;
      }
      single.push_back(piece[k++]);
    }
    tokenString_ = std::move(single);
  } else {
    tokenString_.assign(piece);
  }
  token_ = kind;
  DoTokenParsed();
  return kind;
}

TvqSQLToken TvqBasicSQLParser::ScanBlanks() {
  while (CurrentPos < chars_.size() && chars_[CurrentPos] >= 1 && chars_[CurrentPos] <= 32)
    ++CurrentPos;
  return stDelimitier;
}

TvqSQLToken TvqBasicSQLParser::ScanSymbol() {
  CurrentPos = After(CurrentPos);
  while (IsSymbolChar(At(CurrentPos))) CurrentPos = After(CurrentPos);
  return stSymbol;
}

TvqSQLToken TvqBasicSQLParser::ScanNumber() {
  CurrentPos = After(CurrentPos);
  while (IsNumberChar(At(CurrentPos))) ++CurrentPos;
  return stNumber;
}

TvqSQLToken TvqBasicSQLParser::ScanLineComment() {
  CurrentPos += 2;
  for (char32_t c = At(CurrentPos); c != U'\0' && c != U'\r' && c != U'\n'; c = At(CurrentPos))
    CurrentPos = After(CurrentPos);
  return stComment;
}

TvqSQLToken TvqBasicSQLParser::ScanBlockComment() {
  CurrentPos += 2;
  while (At(CurrentPos) != U'\0') {
    CurrentPos = After(CurrentPos);
    // Both characters are plain ASCII, so the two bytes before the position are enough.
    if (chars_[CurrentPos - 2] == '*' && chars_[CurrentPos - 1] == '/') break;
  }
  return stComment;
}

TvqSQLToken TvqBasicSQLParser::ScanOther() {
  CurrentPos = After(CurrentPos);
  return stOther;
}

TvqSQLToken TvqBasicSQLParser::ScanParameter() {
  ++CurrentPos;
  TokenStart = CurrentPos;
  const char32_t c = At(CurrentPos);
  if (c <= 32 || c == U',') {
    TokenEnd = CurrentPos;
  } else if (c == U'"' || c == U'\'') {
    ScanQuoted();
  } else {
    ScanSymbol();
  }
  return stParameter;
}

TvqSQLToken TvqBasicSQLParser::ScanSpecialChar() {
  const char32_t c = At(CurrentPos);
  TvqSQLToken kind;
  switch (c) {
    case U'(':
      kind = stLParen;
      break;
    case U')':
      kind = stRParen;
      break;
    case U',':
      kind = stComma;
      break;
    case U'.':
      kind = stPeriod;
      break;
    case U'=':
      kind = stEQ;
      break;
    default:
      throw rtl::Exception("Char \"" + Utf8(c) +
                           "\" is treated as speacial char but it's type is unknown");
  }
  ++CurrentPos;
  return kind;
}

TvqSQLToken TvqBasicSQLParser::ScanQuoted() {
  const char32_t c = At(CurrentPos);
  const TvqSQLQuoteInfoItem* info = symbolQuotes_->FindStart(c);
  if (!info) throw rtl::Exception("Quote " + Utf8(c) + " is not defined in the quote table");
  if (info->QuotedIdentifierType == qtUnknown)
    throw rtl::Exception("The type of quote " + Utf8(info->StartDelimitier) + "<text>" +
                         Utf8(info->EndDelimitier) + " is unknown");
  const char32_t endQuote = info->EndDelimitier;
  size_t p = After(CurrentPos);
  const size_t start = p;
  bool doubled = false;
  for (;;) {
    char32_t k = At(p);
    if (k == U'\0')
      throw rtl::Exception("No end quote (" + Utf8(endQuote) +
                           ") found in SQL text for start quote (" + Utf8(info->StartDelimitier) +
                           ")");
    if (k == endQuote) {
      // A doubled end quote belongs to the text.
      if (At(After(p)) == endQuote) {
        doubled = true;
        p = After(After(p));
        continue;
      }
      break;
    }
    p = After(p);
  }
  // Only now that the token is sure is the scan state changed.
  startQuote_ = c;
  endQuote_ = endQuote;
  TokenStart = start;
  TokenEnd = p;
  CurrentPos = After(p);
  tokenQuoted_ = true;
  undouble_ = doubled;
  return info->QuotedIdentifierType == qtSymbol ? stQuotedSymbol : stString;
}

TvqSQLToken TvqBasicSQLParser::ScanFiredacCondition(const std::string& pair) {
  TvqSQLToken kind = pair == "IF" ? stFiredacConditionStart : stFiredacConditionEnd;
  for (int k = 0; k < 3 && At(CurrentPos) != U'\0'; ++k) CurrentPos = After(CurrentPos);
  while (At(CurrentPos) != U'\0') {
    CurrentPos = After(CurrentPos);
    if (chars_[CurrentPos - 1] == '}') break;
  }
  return kind;
}

// ---------------------------------------------------------------------------------------------
// Normaliser

bool TvqBasicSQLParser::regexMatch(std::string_view Value, std::string_view Pattern) {
  return rtl::RegexIsMatch(Value, Pattern, rtl::roIgnoreCase | rtl::roMultiLine);
}

std::string TvqBasicSQLParser::regexReplace(std::string_view Value, std::string_view Pattern,
                                            std::string_view Replacement) {
  return rtl::RegexReplace(Value, Pattern, Replacement,
                           rtl::roIgnoreCase | rtl::roMultiLine | rtl::roSingleLine);
}

std::string TvqBasicSQLParser::regexUpperCase(std::string_view Value, std::string_view Ident) {
  const std::string ident = rtl::Trim(Ident);
  return regexReplace(Value, "\\b" + rtl::LowerCase(ident) + "\\b", rtl::UpperCase(ident));
}

std::string TvqBasicSQLParser::AgregarSaltoLineaEnToken(std::string_view Value,
                                                        std::string_view TokenString) {
  // Line by line rather than by a pattern over the whole text: the pattern's search is quadratic
  // on long lines. Each line is broken at its own place.
  std::string out;
  out.reserve(Value.size() + 64);
  size_t ls = 0;
  for (;;) {
    size_t le = Value.find('\n', ls);
    if (le == std::string_view::npos) le = Value.size();
    if (le > ls) {
      if (MayHoldKeyword(Value, ls, le, TokenString))
        BreakLine(Value, ls, le, TokenString, out);
      else
        out.append(Value, ls, le - ls);
    }
    if (le == Value.size()) break;
    out.push_back('\n');
    ls = le + 1;
  }
  return out;
}

std::string TvqBasicSQLParser::LimpiarSaltosDeLineaContinuos(std::string_view Value) {
  std::string result = rtl::Trim(Value);
  while (regexMatch(result, "(\\n\\s*\\n|\\r\\s*\\r|\\r\\n\\s*\\r\\n|\\n\\r\\s*\\n\\r)")) {
    result = regexReplace(result, "\\r\\n\\s*\\r\\n", "\r\n");
    result = regexReplace(result, "\\r\\s*\\r", "\r");
    result = regexReplace(result, "\\n\\s*\\n", "\n");
  }
  return result;
}

std::string TvqBasicSQLParser::LimpiarSaltoDeLineaInicioFinal(std::string_view Value) {
  std::string result = rtl::Trim(Value);
  result = regexReplace(result, "^(\\n|\\r|\\r\\n|\\n\\r)", "");
  result = regexReplace(result, "(\\n|\\r|\\r\\n|\\n\\r)\\z", "");
  return result;
}

namespace {

const char* const kUpperWords[] = {"SELECT",  "DISTINCT", "AS",   "COALESCE", "SUM",     "MAX",
                                   "COUNT",   "CASE",     "FROM", "INNER",    "LEFT",    "RIGHT",
                                   "OUTER",   "JOIN",     "ON",   "WHERE",    "AND",     "OR",
                                   "BETWEEN", "ORDER BY", "ASC",  "DESC",     "GROUP BY"};

// A character of "\w" as the patterns read it (no Unicode properties: ASCII only).
bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool SameWord(std::string_view s, std::string_view upper) {
  if (s.size() != upper.size()) return false;
  for (size_t k = 0; k < s.size(); ++k)
    if ((s[k] & ~0x20) != upper[k]) return false;
  return true;
}

}  // namespace

std::string TvqBasicSQLParser::IdentificadoresEnMayusculas(std::string_view Value) {
  // The caseless patterns also take the long s and the Kelvin sign for "s" and "k"; a text that
  // holds either goes through the patterns one by one.
  if (Value.find("\xC5\xBF") != std::string_view::npos ||
      Value.find("\xE2\x84\xAA") != std::string_view::npos) {
    std::string result(Value);
    for (const char* w : kUpperWords) result = regexUpperCase(result, w);
    return result;
  }
  // Otherwise in one walk: every whole word that is one of the words (or "ORDER"/"GROUP", one
  // blank and "BY") is written in upper case. The words never overlap, so the order of the
  // patterns does not matter.
  std::string out(Value);
  const size_t n = out.size();
  for (size_t i = 0; i < n;) {
    if (!IsWordByte(out[i])) {
      ++i;
      continue;
    }
    const size_t b = i;
    while (i < n && IsWordByte(out[i])) ++i;
    const std::string_view word(out.data() + b, i - b);
    // The words are two to eight letters long.
    if (word.size() < 2 || word.size() > 8) continue;
    const char first = static_cast<char>(word[0] & ~0x20);
    bool upper = false;
    for (const char* w : kUpperWords) {
      if (w[0] != first) continue;
      std::string_view kw(w);
      if (kw.find(' ') != std::string_view::npos) {
        // "ORDER BY": the first word, one blank, then "BY" as a whole word.
        const size_t sp = kw.find(' ');
        if (SameWord(word, kw.substr(0, sp)) && i + 3 <= n && out[i] == ' ' &&
            SameWord(std::string_view(out.data() + i + 1, 2), kw.substr(sp + 1)) &&
            (i + 3 == n || !IsWordByte(out[i + 3]))) {
          for (size_t k = b; k < i + 3; ++k)
            if (out[k] >= 'a' && out[k] <= 'z') out[k] = static_cast<char>(out[k] - 32);
          i += 3;
          upper = false;
          break;
        }
      } else if (SameWord(word, kw)) {
        upper = true;
        break;
      }
    }
    if (upper)
      for (size_t k = b; k < i; ++k)
        if (out[k] >= 'a' && out[k] <= 'z') out[k] = static_cast<char>(out[k] - 32);
  }
  return out;
}

namespace {

ProtectedText ProtectLiterals(std::string_view text,
                              const std::vector<std::pair<size_t, size_t>>& ranges) {
  ProtectedText p;
  char32_t marker = 0xE000;
  p.marker = rtl::CodePointToUtf8(marker);
  while (marker < 0xF8FF && text.find(p.marker) != std::string_view::npos)
    p.marker = rtl::CodePointToUtf8(++marker);
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (const auto& [b, e] : ranges) {
    out.append(text, copied, b - copied);
    out += p.marker + std::to_string(p.saved.size()) + p.marker;
    p.saved.emplace_back(text.substr(b, e - b));
    copied = e;
  }
  out.append(text, copied, std::string_view::npos);
  p.text = std::move(out);
  return p;
}

std::string RestoreLiterals(const std::string& text, const ProtectedText& p) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t a = text.find(p.marker, pos);
    if (a == std::string::npos) break;
    size_t d = a + p.marker.size();
    size_t b = text.find(p.marker, d);
    if (b == std::string::npos) break;
    size_t index = 0;
    bool digits = b > d;
    for (size_t k = d; k < b; ++k) {
      if (text[k] < '0' || text[k] > '9') {
        digits = false;
        break;
      }
      index = index * 10 + static_cast<size_t>(text[k] - '0');
    }
    if (!digits || index >= p.saved.size()) {
      out.append(text, pos, d - pos);
      pos = d;
      continue;
    }
    out.append(text, pos, a - pos);
    out += p.saved[index];
    pos = b + p.marker.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace

namespace {

// As the pattern engine reads the spacing patterns, "\s", "\S" and "\w" take ASCII characters
// only: a character beyond ASCII is matched by none of them. "\h" also takes a few non-ASCII
// spaces. On a text that is valid UTF-8 and holds none of those spaces, the walks below give what
// the patterns give; any other text goes through the patterns.
bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool WalkableText(std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    if (cp == 0xA0 || cp == 0x1680 || cp == 0x180E || (cp >= 0x2000 && cp <= 0x200A) ||
        cp == 0x202F || cp == 0x205F || cp == 0x3000)
      return false;
    i += len;
  }
  return true;
}

size_t BlankRunEnd(std::string_view s, size_t i) {
  while (i < s.size() && IsBlankByte(s[i])) ++i;
  return i;
}

bool IsNonBlankByte(char c) { return static_cast<unsigned char>(c) < 0x80 && !IsBlankByte(c); }

// Each walk finds the character its pattern is built around and looks at its neighbours; the
// text between matches is copied as it stands. A match never starts inside the one before.

// "(key)(\S)" by "$1 $2".
std::string BlankAfter(std::string_view s, std::string_view key) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  size_t copied = 0;
  for (size_t p = s.find(key); p != std::string_view::npos; p = s.find(key, p)) {
    const size_t q = p + key.size();
    if (q < s.size() && IsNonBlankByte(s[q])) {
      out.append(s, copied, q - copied);
      out.push_back(' ');
      copied = q;
      p = q + 1;
    } else {
      ++p;
    }
  }
  out.append(s, copied, std::string_view::npos);
  return out;
}

// "(\S)(key)" by "$1 $2".
std::string BlankBefore(std::string_view s, std::string_view key) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  size_t copied = 0;
  size_t matchEnd = 0;
  for (size_t p = s.find(key); p != std::string_view::npos; p = s.find(key, p)) {
    if (p > matchEnd && IsNonBlankByte(s[p - 1])) {
      out.append(s, copied, p - copied);
      out.push_back(' ');
      copied = p;
      matchEnd = p + key.size();
      p = matchEnd;
    } else {
      ++p;
    }
  }
  out.append(s, copied, std::string_view::npos);
  return out;
}

// "(\s+)(\,)" by "$2".
std::string NoBlanksBeforeCommas(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t copied = 0;
  for (size_t p = s.find(','); p != std::string_view::npos; p = s.find(',', p + 1)) {
    size_t b = p;
    while (b > copied && IsBlankByte(s[b - 1])) --b;
    if (b < p) {
      out.append(s, copied, b - copied);
      copied = p;
    }
  }
  out.append(s, copied, std::string_view::npos);
  return out;
}

// "(\,)\h{2,}(\S)" by "$1 $2".
std::string OneBlankAfterCommas(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t copied = 0;
  const size_t n = s.size();
  for (size_t p = s.find(','); p != std::string_view::npos; p = s.find(',', p)) {
    size_t j = p + 1;
    while (j < n && (s[j] == ' ' || s[j] == '\t')) ++j;
    if (j - p - 1 >= 2 && j < n && IsNonBlankByte(s[j])) {
      out.append(s, copied, p + 1 - copied);
      out.push_back(' ');
      copied = j;
      p = j + 1;
    } else {
      ++p;
    }
  }
  out.append(s, copied, std::string_view::npos);
  return out;
}

// "(\()\s" by "$1".
std::string NoBlankAfterOpening(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t copied = 0;
  for (size_t p = s.find('('); p != std::string_view::npos; p = s.find('(', p + 1)) {
    if (p + 1 < s.size() && IsBlankByte(s[p + 1])) {
      out.append(s, copied, p + 1 - copied);
      copied = p + 2;
      ++p;
    }
  }
  out.append(s, copied, std::string_view::npos);
  return out;
}

// "\s(\))" by "$1".
std::string NoBlankBeforeClosing(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t copied = 0;
  for (size_t p = s.find(')'); p != std::string_view::npos; p = s.find(')', p + 1)) {
    if (p > copied && IsBlankByte(s[p - 1])) {
      out.append(s, copied, p - 1 - copied);
      copied = p;
    }
  }
  out.append(s, copied, std::string_view::npos);
  return out;
}

// "(\w+)\s*(\.)\s*(\w+)" by "$1$2$3".
std::string JoinQualifiedNames(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t copied = 0;
  const size_t n = s.size();
  for (size_t p = s.find('.'); p != std::string_view::npos; p = s.find('.', p)) {
    size_t k = p;
    while (k > copied && IsBlankByte(s[k - 1])) --k;
    const size_t m = BlankRunEnd(s, p + 1);
    if (k > copied && IsWordByte(s[k - 1]) && m < n && IsWordByte(s[m])) {
      size_t e = m;
      while (e < n && IsWordByte(s[e])) ++e;
      out.append(s, copied, k - copied);
      out.push_back('.');
      out.append(s, m, e - m);
      copied = e;
      p = e;
    } else {
      ++p;
    }
  }
  out.append(s, copied, std::string_view::npos);
  return out;
}

}  // namespace

std::string TvqBasicSQLParser::BreakBeforeLongBlanks(std::string_view Value) {
  if (!WalkableText(Value))
    return rtl::RegexReplace(Value, "(\\S)(\\s{3,})", "$1\r\n$2",
                             rtl::roIgnoreCase | rtl::roMultiLine);
  // "(\S)(\s{3,})" by "$1\r\n$2".
  static constexpr std::string_view kBlanks = " \t\n\v\f\r";
  std::string out;
  out.reserve(Value.size() + 16);
  size_t copied = 0;
  for (size_t p = Value.find_first_of(kBlanks); p != std::string_view::npos;) {
    const size_t j = BlankRunEnd(Value, p);
    if (j - p >= 3 && p > 0 && IsNonBlankByte(Value[p - 1])) {
      out.append(Value, copied, p - copied);
      out += "\r\n";
      copied = p;
    }
    p = Value.find_first_of(kBlanks, j);
  }
  out.append(Value, copied, std::string_view::npos);
  return out;
}

std::string TvqBasicSQLParser::FixSpacing(std::string_view Value) {
  // Each step with the text that every match of its pattern holds: a text without it is left as
  // it is, without a walk over it.
  struct Step {
    const char* pattern;
    const char* replacement;
    const char* needs;
  };
  static const Step kSteps[] = {
      {"(\\s+)(\\,)", "$2", ","},
      {"(\\,)\\h{2,}(\\S)", "$1 $2", ","},
      {"(\\,)(\\S)", "$1 $2", ","},
      {"(\\=)(\\S)", "$1 $2", "="},
      {"(\\S)(\\=)", "$1 $2", "="},
      {"(\\<\\>)(\\S)", "$1 $2", "<>"},
      {"(\\S)(\\<\\>)", "$1 $2", "<>"},
      {"(\\S)(\\{)", "$1 $2", "{"},
      {"(\\})(\\S)", "$1 $2", "}"},
      {"(\\()\\s", "$1", "("},
      {"\\s(\\))", "$1", ")"},
      {"(\\))(\\S)", "$1 $2", ")"},
      {"(\\w+)\\s*(\\.)\\s*(\\w+)", "$1$2$3", "."},
  };
  std::string r(Value);
  // No step brings in a character the walks cannot take, so the check holds for all of them.
  const bool walk = WalkableText(r);
  for (size_t k = 0; k < std::size(kSteps); ++k) {
    const Step& step = kSteps[k];
    if (r.find(step.needs) == std::string::npos) continue;
    if (!walk) {
      r = rtl::RegexReplace(r, step.pattern, step.replacement,
                            rtl::roIgnoreCase | rtl::roMultiLine);
      continue;
    }
    switch (k) {
      case 0:
        r = NoBlanksBeforeCommas(r);
        break;
      case 1:
        r = OneBlankAfterCommas(r);
        break;
      case 2:
        r = BlankAfter(r, ",");
        break;
      case 3:
        r = BlankAfter(r, "=");
        break;
      case 4:
        r = BlankBefore(r, "=");
        break;
      case 5:
        r = BlankAfter(r, "<>");
        break;
      case 6:
        r = BlankBefore(r, "<>");
        break;
      case 7:
        r = BlankBefore(r, "{");
        break;
      case 8:
        r = BlankAfter(r, "}");
        break;
      case 9:
        r = NoBlankAfterOpening(r);
        break;
      case 10:
        r = NoBlankBeforeClosing(r);
        break;
      case 11:
        r = BlankAfter(r, ")");
        break;
      default:
        r = JoinQualifiedNames(r);
        break;
    }
  }
  return r;
}

std::string TvqBasicSQLParser::FixSQLtext(std::string_view Value) {
  // The insides of literals and quoted names, as the tokenizer reads them with the default quotes.
  // An unclosed quote ends the search: the rest is normalised as it stands.
  ProtectedText prot;
  if (Value.find_first_of("'\"") != std::string_view::npos) {
    TvqBasicSQLParser scanner;
    scanner.chars_ = std::string(Value);
    scanner.SourcePtr = 0;
    scanner.token_ = stSymbol;
    std::vector<std::pair<size_t, size_t>> ranges;
    try {
      for (TvqSQLToken k = scanner.NextToken(); k != stEnd; k = scanner.NextToken()) {
        if (scanner.tokenQuoted_ && scanner.TokenEnd > scanner.TokenStart)
          ranges.emplace_back(scanner.TokenStart, scanner.TokenEnd);
      }
    } catch (const rtl::Exception&) {
    }
    if (!ranges.empty()) prot = ProtectLiterals(Value, ranges);
  }
  if (prot.saved.empty()) prot.text = std::string(Value);

  std::string r = BreakBeforeLongBlanks(prot.text);
  r = BreakBeforeKeywords(r,
                          {"FROM", "INNER", "LEFT", "RIGHT", "WHERE", "ORDER", "GROUP", "HAVING"});
  r = LimpiarSaltosDeLineaContinuos(r);
  r = FixSpacing(r);
  r = LimpiarSaltosDeLineaContinuos(r);
  r = LimpiarSaltoDeLineaInicioFinal(r);
  r = IdentificadoresEnMayusculas(r);
  return prot.saved.empty() ? r : RestoreLiterals(r, prot);
}
