// The normaliser: brings every SQL text into one layout before it is scanned (class methods of
// the tokenizer; no state of their own beyond the scratch buffers a thread keeps).
#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "rtl/exceptions.h"
#include "rtl/regex.h"
#include "rtl/strings.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "sqlparser/vqSQLTextScan.h"

namespace {

using vqtext::DecodeUtf8;
using vqtext::kKeptCapacity;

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
void BreakBeforeKeywords(std::string_view Value, std::initializer_list<std::string_view> keywords,
                         std::string& out) {
  out.clear();
  std::string cur, next;
  // The keywords that MayHoldKeyword looks for directly (in lower case, and only the first 64)
  // are looked for in a lower case copy of the line, all in one walk over it: the same test. A
  // break puts a line break in place of blanks, so it neither makes nor takes an occurrence of a
  // keyword, and the line as read answers for all the keywords.
  std::vector<std::string> folded;
  uint64_t lookedFor = 0;
  uint64_t startsWith[256] = {};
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
    const size_t k = folded.size();
    if (!f.empty() && k < 64) {
      lookedFor |= uint64_t{1} << k;
      startsWith[static_cast<unsigned char>(f[0])] |= uint64_t{1} << k;
    }
    folded.push_back(std::move(f));
  }
  std::string lower;
  size_t ls = 0;
  for (;;) {
    size_t le = Value.find('\n', ls);
    if (le == std::string_view::npos) le = Value.size();
    std::string_view line = Value.substr(ls, le - ls);
    lower.assign(line);
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    uint64_t found = 0;
    for (size_t p = 0; p < lower.size(); ++p) {
      for (uint64_t m = startsWith[static_cast<unsigned char>(lower[p])] & ~found; m; m &= m - 1) {
        const int k = std::countr_zero(m);
        if (lower.compare(p, folded[k].size(), folded[k]) == 0) found |= uint64_t{1} << k;
      }
    }
    size_t k = 0;
    for (std::string_view kw : keywords) {
      const uint64_t bit = k < 64 ? uint64_t{1} << k : 0;
      ++k;
      if (kw.empty() || ((lookedFor & bit) && !(found & bit))) continue;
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
    }
    out.append(line);
    if (le == Value.size()) break;
    out.push_back('\n');
    ls = le + 1;
  }
}

// String literals and quoted names are taken out of the text before it is normalised and put
// back afterwards, so a search value keeps its blanks, letters and case. Each one's inside is
// replaced by a marker that no rule of the normaliser touches.
struct ProtectedText {
  std::string text;
  std::string marker;  // a private-use character that does not occur in the input
  std::vector<std::string> saved;
};

// The text between the normaliser's steps. Each step reads the text the step before left and
// writes its own into the other of two buffers, which keep their memory from step to step.
//
// The two buffers are the thread's own and outlast the call: a new large string is new memory
// from the system each time (the allocator hands freed large blocks back), and on long texts
// taking and touching that memory once a step grew the normaliser's time faster than the text.
// A run nested in another on the same thread, and a buffer grown past kKeptCapacity, use and
// give back memory of their own.
class StepBuffers {
 public:
  explicit StepBuffers(std::string_view input) : text_(input) {
    Scratch& scratch = ThreadScratch();
    if (!scratch.busy) {
      scratch.busy = true;
      shared_ = &scratch;
      buffers_ = scratch.buffers;
    } else {
      buffers_ = own_;
    }
  }
  ~StepBuffers() {
    if (!shared_) return;
    for (int k = 0; k < 2; ++k)
      if (buffers_[k].capacity() > kKeptCapacity) std::string().swap(buffers_[k]);
    shared_->busy = false;
  }
  StepBuffers(const StepBuffers&) = delete;
  StepBuffers& operator=(const StepBuffers&) = delete;

  std::string_view Text() const { return text_; }
  // The buffer for the next step's text, emptied: never the one that holds Text().
  std::string& Out() {
    std::string& out = buffers_[holder_ == 0 ? 1 : 0];
    out.clear();
    out.reserve(text_.size() + text_.size() / 8 + 64);
    return out;
  }
  // The next step's text is in the buffer Out() gave.
  void Wrote() {
    holder_ = holder_ == 0 ? 1 : 0;
    text_ = buffers_[holder_];
  }
  // Removes every character up to #32 at both ends, as rtl::Trim does.
  void Trim() {
    size_t b = 0, e = text_.size();
    while (b < e && static_cast<unsigned char>(text_[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(text_[e - 1]) <= 0x20) --e;
    text_ = text_.substr(b, e - b);
  }

 private:
  struct Scratch {
    std::string buffers[2];
    bool busy = false;
  };
  static Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
  }

  Scratch* shared_ = nullptr;
  std::string own_[2];
  std::string* buffers_;
  int holder_ = -1;  // the buffer that holds text_; -1: the input
  std::string_view text_;
};

}  // namespace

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

namespace {

// LimpiarSaltosDeLineaContinuos on the text of s.
void CollapseLineBreaks(StepBuffers& s) {
  s.Trim();
  while (TvqBasicSQLParser::regexMatch(
      s.Text(), "(\\n\\s*\\n|\\r\\s*\\r|\\r\\n\\s*\\r\\n|\\n\\r\\s*\\n\\r)")) {
    s.Out() = TvqBasicSQLParser::regexReplace(s.Text(), "\\r\\n\\s*\\r\\n", "\r\n");
    s.Wrote();
    s.Out() = TvqBasicSQLParser::regexReplace(s.Text(), "\\r\\s*\\r", "\r");
    s.Wrote();
    s.Out() = TvqBasicSQLParser::regexReplace(s.Text(), "\\n\\s*\\n", "\n");
    s.Wrote();
  }
}

// LimpiarSaltoDeLineaInicioFinal on the text of s.
void DropEdgeLineBreaks(StepBuffers& s) {
  s.Trim();
  // The replacement runs only where the pattern matches (without the dot-all option: the pattern
  // has no dot).
  static constexpr std::string_view kLineStart = "^(\\n|\\r|\\r\\n|\\n\\r)";
  if (TvqBasicSQLParser::regexMatch(s.Text(), kLineStart)) {
    s.Out() = TvqBasicSQLParser::regexReplace(s.Text(), kLineStart, "");
    s.Wrote();
  }
  // "(\n|\r|\r\n|\n\r)\z" never matches here: the trimmed text ends with a character above #32,
  // and the replacement above only takes line breaks.
}

}  // namespace

std::string TvqBasicSQLParser::LimpiarSaltosDeLineaContinuos(std::string_view Value) {
  StepBuffers s(Value);
  CollapseLineBreaks(s);
  return std::string(s.Text());
}

std::string TvqBasicSQLParser::LimpiarSaltoDeLineaInicioFinal(std::string_view Value) {
  StepBuffers s(Value);
  DropEdgeLineBreaks(s);
  return std::string(s.Text());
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

// kUpperWords split at their blank ("ORDER BY": "ORDER" and "BY"; the others have no second).
struct UpperWord {
  std::string_view first, second;
};

const std::vector<UpperWord>& UpperWordTable() {
  static const std::vector<UpperWord> table = [] {
    std::vector<UpperWord> t;
    for (const char* w : kUpperWords) {
      const std::string_view kw(w);
      const size_t sp = kw.find(' ');
      t.push_back(sp == std::string_view::npos ? UpperWord{kw, {}}
                                               : UpperWord{kw.substr(0, sp), kw.substr(sp + 1)});
    }
    return t;
  }();
  return table;
}

bool SameWord(std::string_view s, std::string_view upper) {
  if (s.size() != upper.size()) return false;
  for (size_t k = 0; k < s.size(); ++k)
    if ((s[k] & ~0x20) != upper[k]) return false;
  return true;
}

// IdentificadoresEnMayusculas on out itself.
void UpperCaseKeywords(std::string& out) {
  // The caseless patterns also take the long s and the Kelvin sign for "s" and "k"; a text that
  // holds either goes through the patterns one by one.
  if (out.find("\xC5\xBF") != std::string::npos || out.find("\xE2\x84\xAA") != std::string::npos) {
    for (const char* w : kUpperWords) out = TvqBasicSQLParser::regexUpperCase(out, w);
    return;
  }
  // Otherwise in one walk: every whole word that is one of the words (or "ORDER"/"GROUP", one
  // blank and "BY") is written in upper case. The words never overlap, so the order of the
  // patterns does not matter.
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
    for (const UpperWord& w : UpperWordTable()) {
      if (w.first[0] != first || w.first.size() != word.size()) continue;
      if (!w.second.empty()) {
        // "ORDER BY": the first word, one blank, then "BY" as a whole word.
        if (SameWord(word, w.first) && i + 3 <= n && out[i] == ' ' &&
            SameWord(std::string_view(out.data() + i + 1, 2), w.second) &&
            (i + 3 == n || !IsWordByte(out[i + 3]))) {
          for (size_t k = b; k < i + 3; ++k)
            if (out[k] >= 'a' && out[k] <= 'z') out[k] = static_cast<char>(out[k] - 32);
          i += 3;
          upper = false;
          break;
        }
      } else if (SameWord(word, w.first)) {
        upper = true;
        break;
      }
    }
    if (upper)
      for (size_t k = b; k < i; ++k)
        if (out[k] >= 'a' && out[k] <= 'z') out[k] = static_cast<char>(out[k] - 32);
  }
}

}  // namespace

std::string TvqBasicSQLParser::IdentificadoresEnMayusculas(std::string_view Value) {
  std::string out(Value);
  UpperCaseKeywords(out);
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

// In the spacing patterns "\s" is the six ASCII blanks and "\w" an ASCII letter, digit or "_";
// "\S" is every other character, letters beyond ASCII and the other non-ASCII characters
// included. "\h" also takes a few non-ASCII spaces. On a text that is valid UTF-8 and holds none
// of those spaces, the walks below give what the patterns give; any other text goes through the
// patterns (where a broken sequence is no character and matches nothing).
bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool WalkableText(std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    if (i + 8 <= n) {  // eight ASCII bytes at a time
      uint64_t eight;
      std::memcpy(&eight, s.data() + i, 8);
      if ((eight & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    const char32_t cp = DecodeUtf8(s, i, len);
    if (vqtext::IsInvalidByte(cp)) return false;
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

// Whether the character that holds byte c is one of "\S". In valid UTF-8 every byte of a character
// beyond ASCII is one; the walks look at the byte right after an ASCII character or right before
// one, that is at a character's first or last byte.
bool IsNonBlankByte(char c) { return !IsBlankByte(c); }

// Each walk finds the character its pattern is built around and looks at its neighbours; the
// text between matches is copied as it stands. A match never starts inside the one before. Every
// walk is given the text of its step (the key); those written for one character know it already.

// "(key)(\S)" by "$1 $2".
void BlankAfter(std::string_view s, std::string_view key, std::string& out) {
  out.clear();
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
}

// "(\S)(key)" by "$1 $2".
void BlankBefore(std::string_view s, std::string_view key, std::string& out) {
  out.clear();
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
}

// "(\s+)(\,)" by "$2".
void NoBlanksBeforeCommas(std::string_view s, std::string_view, std::string& out) {
  out.clear();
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
}

// "(\,)\h{2,}(\S)" by "$1 $2".
void OneBlankAfterCommas(std::string_view s, std::string_view, std::string& out) {
  out.clear();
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
}

// "(\()\s" by "$1".
void NoBlankAfterOpening(std::string_view s, std::string_view, std::string& out) {
  out.clear();
  size_t copied = 0;
  for (size_t p = s.find('('); p != std::string_view::npos; p = s.find('(', p + 1)) {
    if (p + 1 < s.size() && IsBlankByte(s[p + 1])) {
      out.append(s, copied, p + 1 - copied);
      copied = p + 2;
      ++p;
    }
  }
  out.append(s, copied, std::string_view::npos);
}

// "\s(\))" by "$1".
void NoBlankBeforeClosing(std::string_view s, std::string_view, std::string& out) {
  out.clear();
  size_t copied = 0;
  for (size_t p = s.find(')'); p != std::string_view::npos; p = s.find(')', p + 1)) {
    if (p > copied && IsBlankByte(s[p - 1])) {
      out.append(s, copied, p - 1 - copied);
      copied = p;
    }
  }
  out.append(s, copied, std::string_view::npos);
}

// "(\w+)\s*(\.)\s*(\w+)" by "$1$2$3".
void JoinQualifiedNames(std::string_view s, std::string_view, std::string& out) {
  out.clear();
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
}

}  // namespace

namespace {

// BreakBeforeLongBlanks of v, into out.
void LongBlankBreaks(std::string_view v, std::string& out) {
  if (!WalkableText(v)) {
    out = rtl::RegexReplace(v, "(\\S)(\\s{3,})", "$1\r\n$2", rtl::roIgnoreCase | rtl::roMultiLine);
    return;
  }
  // "(\S)(\s{3,})" by "$1\r\n$2".
  out.clear();
  const size_t n = v.size();
  size_t copied = 0;
  for (size_t p = 0; p < n;) {
    if (!IsBlankByte(v[p])) {
      ++p;
      continue;
    }
    const size_t j = BlankRunEnd(v, p);
    if (j - p >= 3 && p > 0 && IsNonBlankByte(v[p - 1])) {
      out.append(v, copied, p - copied);
      out += "\r\n";
      copied = p;
    }
    p = j;
  }
  out.append(v, copied, std::string_view::npos);
}

// One spacing step: its pattern and replacement; the text every match of the pattern holds, a
// text without it being left as it is without a walk over it; and the walk that does what the
// pattern does, on a text the walks can take, around that text.
struct SpacingStep {
  const char* pattern;
  const char* replacement;
  const char* key;
  void (*walk)(std::string_view in, std::string_view key, std::string& out);
};

const SpacingStep kSpacingSteps[] = {
    {"(\\s+)(\\,)", "$2", ",", NoBlanksBeforeCommas},
    {"(\\,)\\h{2,}(\\S)", "$1 $2", ",", OneBlankAfterCommas},
    {"(\\,)(\\S)", "$1 $2", ",", BlankAfter},
    {"(\\=)(\\S)", "$1 $2", "=", BlankAfter},
    {"(\\S)(\\=)", "$1 $2", "=", BlankBefore},
    {"(\\<\\>)(\\S)", "$1 $2", "<>", BlankAfter},
    {"(\\S)(\\<\\>)", "$1 $2", "<>", BlankBefore},
    {"(\\S)(\\{)", "$1 $2", "{", BlankBefore},
    {"(\\})(\\S)", "$1 $2", "}", BlankAfter},
    {"(\\()\\s", "$1", "(", NoBlankAfterOpening},
    {"\\s(\\))", "$1", ")", NoBlankBeforeClosing},
    {"(\\))(\\S)", "$1 $2", ")", BlankAfter},
    {"(\\w+)\\s*(\\.)\\s*(\\w+)", "$1$2$3", ".", JoinQualifiedNames},
};

// FixSpacing on the text of s.
void SpacingSteps(StepBuffers& s) {
  // No step brings in a character the walks cannot take, so the check holds for all of them.
  const bool walk = WalkableText(s.Text());
  for (const SpacingStep& step : kSpacingSteps) {
    const std::string_view in = s.Text();
    if (in.find(step.key) == std::string_view::npos) continue;
    std::string& out = s.Out();
    if (walk)
      step.walk(in, step.key, out);
    else
      out = rtl::RegexReplace(in, step.pattern, step.replacement,
                              rtl::roIgnoreCase | rtl::roMultiLine);
    s.Wrote();
  }
}

}  // namespace

std::string TvqBasicSQLParser::BreakBeforeLongBlanks(std::string_view Value) {
  std::string out;
  LongBlankBreaks(Value, out);
  return out;
}

std::string TvqBasicSQLParser::FixSpacing(std::string_view Value) {
  StepBuffers s(Value);
  SpacingSteps(s);
  return std::string(s.Text());
}

std::string TvqBasicSQLParser::FixSQLtext(std::string_view Value) {
  std::string result;
  FixSQLtextInto(Value, result);
  return result;
}

void TvqBasicSQLParser::FixSQLtextInto(std::string_view Value, std::string& Result) {
  // The insides of literals and quoted names, as the tokenizer reads them with the default quotes.
  // An unclosed quote ends the search: the rest is normalised as it stands.
  ProtectedText prot;
  // One search per quote (a search for a set of characters looks the set up at every character).
  if (Value.find('\'') != std::string_view::npos || Value.find('"') != std::string_view::npos) {
    TvqBasicSQLParser scanner;
    scanner.chars_ = Value;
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

  StepBuffers s(prot.saved.empty() ? Value : std::string_view(prot.text));
  LongBlankBreaks(s.Text(), s.Out());
  s.Wrote();
  BreakBeforeKeywords(
      s.Text(), {"FROM", "INNER", "LEFT", "RIGHT", "WHERE", "ORDER", "GROUP", "HAVING"}, s.Out());
  s.Wrote();
  CollapseLineBreaks(s);
  SpacingSteps(s);
  CollapseLineBreaks(s);
  DropEdgeLineBreaks(s);
  Result.assign(s.Text());
  UpperCaseKeywords(Result);
  if (!prot.saved.empty()) Result = RestoreLiterals(Result, prot);
}
