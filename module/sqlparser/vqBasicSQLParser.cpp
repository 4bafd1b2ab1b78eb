#include "sqlparser/vqBasicSQLParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/exceptions.h"
#include "rtl/regex.h"
#include "rtl/strings.h"
#include "sqlparser/vqSQLTextScan.h"

namespace {

using vqtext::DecodeUtf8;
using vqtext::IsInvalidByte;
using vqtext::kKeptCapacity;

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

constexpr bool IsAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
constexpr bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Characters that continue a symbol; an invalid byte is taken as one, as a character of
// U+007F..U+00FF is.
constexpr bool IsSymbolChar(char32_t c) {
  return c == U'"' || c == U'$' || IsDigit(c) || IsAsciiLetter(c) || c == U'_' ||
         (c >= 127 && c <= 255) || IsInvalidByte(c);
}

// IsSymbolChar of the ASCII characters, by byte (false for every byte from 0x80 on).
constexpr auto kAsciiSymbolChar = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x80; ++c) t[c] = IsSymbolChar(static_cast<char32_t>(c));
  return t;
}();

// What a byte at a token's start tells the scanner, for the bytes below 0x80 (a byte from 0x80
// on starts a character that is decoded first).
enum ByteClass : unsigned char {
  bcEnd,      // #0
  bcBlank,    // #1..#32
  bcSymbol,   // a letter, "_", "$" or #127
  bcDigit,
  bcColon,
  bcLParen,
  bcRParen,
  bcComma,
  bcPeriod,
  bcEQ,
  bcMinus,
  bcSlash,
  bcBrace,    // "{"
  bcHash,     // "#": a quote if the quote table says so, else a symbol
  bcRest,     // any other character: a quote if the quote table says so, else stOther
  bcWide,     // a byte from 0x80 on
};

constexpr auto kByteClass = [] {
  std::array<ByteClass, 256> t{};
  for (int c = 0; c < 256; ++c) {
    ByteClass k = bcRest;
    if (c == 0)
      k = bcEnd;
    else if (c <= 32)
      k = bcBlank;
    else if (c >= 0x80)
      k = bcWide;
    else if (IsAsciiLetter(static_cast<char32_t>(c)) || c == '_' || c == '$' || c == 127)
      k = bcSymbol;
    else if (IsDigit(static_cast<char32_t>(c)))
      k = bcDigit;
    else if (c == ':')
      k = bcColon;
    else if (c == '(')
      k = bcLParen;
    else if (c == ')')
      k = bcRParen;
    else if (c == ',')
      k = bcComma;
    else if (c == '.')
      k = bcPeriod;
    else if (c == '=')
      k = bcEQ;
    else if (c == '-')
      k = bcMinus;
    else if (c == '/')
      k = bcSlash;
    else if (c == '{')
      k = bcBrace;
    else if (c == '#')
      k = bcHash;
    t[c] = k;
  }
  return t;
}();

// The kind of a token of one character for the classes bcLParen..bcEQ; stEnd for the others.
constexpr auto kSingleKind = [] {
  std::array<TvqSQLToken, 16> t{};
  t.fill(stEnd);
  t[bcLParen] = stLParen;
  t[bcRParen] = stRParen;
  t[bcComma] = stComma;
  t[bcPeriod] = stPeriod;
  t[bcEQ] = stEQ;
  return t;
}();

// The token at byte `start` of s when it is a run of blanks, a symbol of ASCII characters or one
// of the single characters "(", ")", ",", "." and "=": its kind, and in `end` where it ends.
// False for any other token (and at the end of the text).
inline bool ScanPlain(std::string_view s, size_t start, size_t& end, TvqSQLToken& kind) {
  const size_t n = s.size();
  if (start >= n) return false;
  const char* d = s.data();
  size_t p = start + 1;
  const ByteClass bc = kByteClass[static_cast<unsigned char>(d[start])];
  if (bc == bcSymbol) {
    while (p < n && kAsciiSymbolChar[static_cast<unsigned char>(d[p])]) ++p;
    if (p < n && static_cast<unsigned char>(d[p]) >= 0x80) return false;
    kind = stSymbol;
  } else if (bc == bcBlank) {
    while (p < n && static_cast<unsigned char>(d[p]) - 1u < 32u) ++p;
    kind = stDelimitier;
  } else {
    kind = kSingleKind[bc];
    if (kind == stEnd) return false;
  }
  end = p;
  return true;
}

// Where the next byte from p on of the n bytes at d is one that may start a token holding a
// blank or a quote with the default quotes: a quote, "-" or "/" (comments), "{" (dialect markers),
// or #0 (the end); n if there is none.
size_t NextQuoteOrCommentByte(const char* d, size_t p, size_t n) {
#if defined(__SSE2__)
  for (; p + 16 <= n; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
    auto is = [&](char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
    const __m128i m = _mm_or_si128(_mm_or_si128(_mm_or_si128(is('\''), is('"')),
                                                _mm_or_si128(is('-'), is('/'))),
                                   _mm_or_si128(is('{'), is('\0')));
    if (const uint32_t z = static_cast<uint32_t>(_mm_movemask_epi8(m)))
      return p + static_cast<size_t>(std::countr_zero(z));
  }
#endif
  for (; p < n; ++p) {
    const char c = d[p];
    if (c == '\'' || c == '"' || c == '-' || c == '/' || c == '{' || c == '\0') return p;
  }
  return n;
}

bool IsNumberChar(char32_t c) {
  return c == U'+' || c == U'-' || c == U'.' || IsDigit(c) || c == U'E' || c == U'e';
}

std::string Utf8(char32_t c) { return rtl::CodePointToUtf8(c); }

}  // namespace

const char* TokenKindName(TvqSQLToken kind) {
  int k = static_cast<int>(kind);
  if (k < 0 || k > static_cast<int>(stFiredacConditionEnd)) return "stUnknown";
  return kTokenKindNames[k];
}

// ---------------------------------------------------------------------------------------------
// Quote table

TvqSQLQuoteInfoItem& TvqSQLQuoteInfoCollection::Add() {
  Settle();
  items_.push_back(std::make_unique<TvqSQLQuoteInfoItem>());
  return *items_.back();
}

TvqSQLQuoteInfoItem& TvqSQLQuoteInfoCollection::Insert(int Index) {
  Settle();
  if (Index < 0 || Index > Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(Index) + ")");
  auto it = items_.insert(items_.begin() + Index, std::make_unique<TvqSQLQuoteInfoItem>());
  return **it;
}

void TvqSQLQuoteInfoCollection::Delete(int Index) {
  Settle();
  if (Index < 0 || Index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(Index) + ")");
  items_.erase(items_.begin() + Index);
}

TvqSQLQuoteInfoItem& TvqSQLQuoteInfoCollection::Items(int Index) const {
  Settle();
  if (Index < 0 || Index >= Count())
    throw rtl::EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return *items_[Index];
}

void TvqSQLQuoteInfoCollection::SetItems(int Index, const TvqSQLQuoteInfoItem& Value) {
  Items(Index) = Value;
}

void TvqSQLQuoteInfoCollection::Assign(const TvqSQLQuoteInfoCollection& Source) {
  if (&Source == this) return;
  Source.Settle();
  defaults_ = false;
  std::vector<std::unique_ptr<TvqSQLQuoteInfoItem>> copy;
  copy.reserve(Source.items_.size());
  for (const auto& item : Source.items_)
    copy.push_back(std::make_unique<TvqSQLQuoteInfoItem>(*item));
  items_ = std::move(copy);
}

const TvqSQLQuoteInfoItem* TvqSQLQuoteInfoCollection::FindStart(char32_t c) const {
  Settle();
  for (const auto& item : items_)
    if (item->StartDelimitier == c) return item.get();
  return nullptr;
}

namespace {

// The default quotes, in the order of a new parser's table.
const TvqSQLQuoteInfoItem kDefaultQuotes[] = {{U'"', U'"', qtSymbol}, {U'\'', U'\'', qtString}};

}  // namespace

void TvqSQLQuoteInfoCollection::SetDefaults() {
  items_.clear();
  defaults_ = true;
}

void TvqSQLQuoteInfoCollection::MakeDefaults() const {
  defaults_ = false;
  items_.clear();
  for (const TvqSQLQuoteInfoItem& q : kDefaultQuotes)
    items_.push_back(std::make_unique<TvqSQLQuoteInfoItem>(q));
}

const TvqSQLQuoteInfoItem* TvqSQLQuoteInfoCollection::FindQuote(char32_t c) const {
  if (!defaults_) return FindStart(c);
  for (const TvqSQLQuoteInfoItem& q : kDefaultQuotes)
    if (q.StartDelimitier == c) return &q;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

TvqBasicSQLParser::TvqBasicSQLParser(void* AOwner)
    : owner_(AOwner),
      sqlText_(std::make_unique<rtl::TStringList>()),
      symbolQuotes_(std::make_unique<TvqSQLQuoteInfoCollection>(this)) {
  sqlText_->OnChange = SQLTextHandler{this};
  symbolQuotes_->SetDefaults();
}

TvqBasicSQLParser::~TvqBasicSQLParser() { sqlText_->OnChange = nullptr; }

std::string& TvqBasicSQLParser::WritableText() {
  // A scan still reading the string keeps it; Text gets a string of its own.
  if (text_.use_count() > 1) text_ = std::make_shared<std::string>();
  return *text_;
}

void TvqBasicSQLParser::SetText(const std::string& Value) {
  // A parser that has never scanned takes even its own (empty) text as new: the scan must start.
  if (Value == *text_ && scanned_) return;
  std::string fixed = FixSQLtext(Value);
  WritableText() = std::move(fixed);
  rtl::TStringList& list = *sqlText_;
  if (!HandlesSQLText() || list.Sorted() || list.Updating()) {
    // Whatever handles the list's change runs, when it runs.
    list.SetText(*text_);
  } else if (NormalisedAsLines(*text_)) {
    // The handler would keep Text: the list takes the lines of Text when they are read.
    list.SetTextShared(text_);
  } else {
    // The handler would make Text again from the lines; it runs without its proof, known to fail.
    auto handler = std::move(list.OnChange);
    list.OnChange = nullptr;
    try {
      list.SetText(*text_);
    } catch (...) {
      list.OnChange = std::move(handler);
      throw;
    }
    list.OnChange = std::move(handler);
    TextFromLines(false);
  }
  Reset();
}

bool TvqBasicSQLParser::HandlesSQLText() const {
  const SQLTextHandler* h = sqlText_->OnChange.target<SQLTextHandler>();
  return h && h->parser == this;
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
  WritableText() = Value;
  Reset();
}

void TvqBasicSQLParser::SetSQLText(const rtl::TStringList& Value) {
  const std::string given = Value.Text();
  if (sqlText_->Text() == given && scanned_) return;
  // The caller's list stays as it is: the normalised text goes to a copy.
  rtl::TStringList normalised;
  normalised.SetText(FixSQLtext(given));
  WritableText() = normalised.Text();
  sqlText_->Assign(normalised);
  Reset();
}

void TvqBasicSQLParser::SQLTextChanged() { TextFromLines(true); }

void TvqBasicSQLParser::TextFromLines(bool mayKeep) {
  // The list's text (its items, each followed by CR LF), in memory the thread keeps for it, as the
  // normaliser keeps its own (see StepBuffers): on long texts, taking new memory for it on every
  // change cost more than building it.
  thread_local std::string lines;
  lines.clear();
  for (const std::string& line : sqlText_->Items()) {
    lines += line;
    lines += "\r\n";
  }
  // The list of a normalised text gives it back with a line break after it; a text the change
  // would give back as it is, is kept.
  const std::string& text = *text_;
  const bool same = lines.size() == text.size() + 2 &&
                    std::string_view(lines).substr(text.size()) == "\r\n" &&
                    std::string_view(lines).substr(0, text.size()) == text;
  if (lines != text && !(mayKeep && same && NormalisedAsLines(text)))
    FixSQLtextInto(lines, WritableText());
  if (lines.capacity() > kKeptCapacity) std::string().swap(lines);
}

void TvqBasicSQLParser::Reset() {
  // The scan holds on to the string it reads: a later change of Text goes to a new string (see
  // WritableText) and never leaves the scan on a stale buffer.
  scanText_ = text_;
  chars_ = *scanText_;
  scanned_ = true;
  SourcePtr = 0;
  token_ = stSymbol;
  tokenCount_ = 0;
  NextToken();
}

void TvqBasicSQLParser::DoTokenParsed() {
  ++tokenCount_;
  if (OnTokenParsed) OnTokenParsed(*this);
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
  // Blanks, ASCII symbols and the single characters straight away, as ScanNext reads them.
  size_t p;
  TvqSQLToken kind;
  if (token_ != stEnd && ScanPlain(chars_, SourcePtr, p, kind)) {
    const size_t start = SourcePtr;
    const char* d = chars_.data();
    tokenQuoted_ = false;
    undouble_ = false;
    startQuote_ = U' ';
    endQuote_ = U' ';
    TokenStart = start;
    CurrentPos = SourcePtr = TokenEnd = p;
    token_ = kind;
    tokenString_.assign(d + start, p - start);
    DoTokenParsed();
    return kind;
  }
  if (token_ != stEnd) tokenString_.clear();
  kind = ScanNext();
  if (!undouble_) {
    tokenString_.assign(chars_.data() + TokenStart, TokenEnd - TokenStart);
    DoTokenParsed();
    return kind;
  }
  // A doubled end quote reads as one.
  std::string_view piece(chars_.data() + TokenStart, TokenEnd - TokenStart);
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
  DoTokenParsed();
  return kind;
}


TvqSQLToken TvqBasicSQLParser::ScanNext() {
  if (token_ == stEnd) rtl::Abort();
  tokenQuoted_ = false;
  undouble_ = false;
  startQuote_ = U' ';
  endQuote_ = U' ';
  TokenStart = SourcePtr;
  {
    size_t end;
    TvqSQLToken plain;
    if (ScanPlain(chars_, SourcePtr, end, plain)) {
      CurrentPos = SourcePtr = TokenEnd = end;
      token_ = plain;
      return plain;
    }
  }
  CurrentPos = SourcePtr;
  TokenEnd = kNoPos;

  // The kinds by the first character: blanks, symbols and the single characters straight from
  // the byte, the others through their scanners.
  const ByteClass bc =
      CurrentPos < chars_.size() ? kByteClass[static_cast<unsigned char>(chars_[CurrentPos])] : bcEnd;
  TvqSQLToken kind;
  switch (bc) {
    case bcEnd:
      kind = stEnd;
      break;
    case bcBlank:
      kind = ScanBlanks();
      break;
    case bcSymbol:
      kind = ScanSymbol();
      break;
    case bcDigit:
      kind = ScanNumber();
      break;
    case bcColon:
      kind = At(CurrentPos + 1) == U':' ? ScanSymbol() : ScanParameter();
      break;
    case bcLParen:
      ++CurrentPos;
      kind = stLParen;
      break;
    case bcRParen:
      ++CurrentPos;
      kind = stRParen;
      break;
    case bcComma:
      ++CurrentPos;
      kind = stComma;
      break;
    case bcPeriod:
      ++CurrentPos;
      kind = stPeriod;
      break;
    case bcEQ:
      ++CurrentPos;
      kind = stEQ;
      break;
    case bcMinus:
      if (At(CurrentPos + 1) == U'-') {
        kind = ScanLineComment();
      } else {
        std::string next = PeekAlphanumerics(1);
        kind = (!next.empty() && IsDigit(static_cast<unsigned char>(next[0]))) ? ScanNumber()
                                                                               : ScanOther();
      }
      break;
    case bcSlash: {
      const char32_t n = At(CurrentPos + 1);
      kind = n == U'/' ? ScanLineComment() : n == U'*' ? ScanBlockComment() : ScanOther();
      break;
    }
    case bcBrace: {
      std::string pair = rtl::UpperCase(rtl::Trim(PeekAlphanumerics(2)));
      kind = (pair == "IF" || pair == "FI") ? ScanFiredacCondition(pair) : ScanOther();
      break;
    }
    case bcHash:
      kind = symbolQuotes_->FindQuote(U'#') ? ScanQuoted() : ScanSymbol();
      break;
    case bcRest:
      kind = symbolQuotes_->FindQuote(static_cast<unsigned char>(chars_[CurrentPos]))
                 ? ScanQuoted()
                 : ScanOther();
      break;
    case bcWide:
    default: {
      // U+007F..U+00FF and invalid bytes start a symbol; any other character is a quote if the
      // table says so, else a character of its own.
      const char32_t c = At(CurrentPos);
      if ((c >= 127 && c <= 255) || IsInvalidByte(c))
        kind = ScanSymbol();
      else if (symbolQuotes_->FindQuote(c))
        kind = ScanQuoted();
      else
        kind = ScanOther();
      break;
    }
  }

  SourcePtr = CurrentPos;
  if (TokenEnd == kNoPos) TokenEnd = CurrentPos;
  token_ = kind;
  return kind;
}

void TvqBasicSQLParser::ScanQuotedBounds(std::vector<std::pair<size_t, size_t>>& ranges,
                                         size_t lastQuote) {
  // The bytes before the next one NextQuoteOrCommentByte finds make symbols, numbers, runs of
  // blanks and single characters only (no quoted token or comment starts there), and no token
  // but a run of blanks holds a blank: they are passed over, and the scan goes on from the start
  // of the token that holds the byte found, which is the scan's position or the byte right after
  // the last blank before it.
  const char* d = chars_.data();
  const size_t n = chars_.size();
  size_t next = 0;  // the byte found last; the scan passes over the bytes up to it once beyond it
  bool found = false;
  for (;;) {
    if (!found || SourcePtr > next) {
      next = NextQuoteOrCommentByte(d, SourcePtr, n);
      if (next == n) return;
      found = true;
      size_t start = next;
      while (start > SourcePtr && static_cast<unsigned char>(d[start - 1]) > 32) --start;
      SourcePtr = start;
    }
    // A quoted token starts at a quote: past the last one there is none.
    if (SourcePtr > lastQuote) return;
    size_t end;
    TvqSQLToken kind;
    if (ScanPlain(chars_, SourcePtr, end, kind)) {
      SourcePtr = end;
      token_ = kind;
      continue;
    }
    if (ScanNext() == stEnd) return;
    if (tokenQuoted_ && TokenEnd > TokenStart) ranges.emplace_back(TokenStart, TokenEnd);
  }
}

TvqSQLToken TvqBasicSQLParser::ScanBlanks() {
  while (CurrentPos < chars_.size() && chars_[CurrentPos] >= 1 && chars_[CurrentPos] <= 32)
    ++CurrentPos;
  return stDelimitier;
}

TvqSQLToken TvqBasicSQLParser::ScanSymbol() {
  CurrentPos = After(CurrentPos);
  const size_t n = chars_.size();
  for (;;) {
    // Plain ASCII a byte at a time; other characters decoded.
    while (CurrentPos < n && kAsciiSymbolChar[static_cast<unsigned char>(chars_[CurrentPos])])
      ++CurrentPos;
    if (CurrentPos >= n || static_cast<unsigned char>(chars_[CurrentPos]) < 0x80) break;
    if (!IsSymbolChar(At(CurrentPos))) break;
    CurrentPos = After(CurrentPos);
  }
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
  const TvqSQLQuoteInfoItem* info = symbolQuotes_->FindQuote(c);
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
