// The normaliser: brings every SQL text into one layout before it is scanned (class methods of
// the tokenizer; no state of their own beyond the scratch buffers a thread keeps).
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/exceptions.h"
#include "rtl/regex.h"
#include "rtl/strings.h"
#include "sqlparser/vqBasicSQLParser.h"
#include "sqlparser/vqSQLTextScan.h"

namespace {

using vqtext::DecodeUtf8;
using vqtext::kKeptCapacity;

// A walk's output: the text as it stands up to the first change, then with its changes. A walk
// that changes nothing writes nothing (its text stays where it is).
class WalkOut {
 public:
  WalkOut(std::string_view s, std::string& out) : s_(s), out_(out) { out_.clear(); }
  // Where the text was last changed (the start of the text until then).
  size_t Flushed() const { return flushed_; }
  // The text from `from` to `to` is replaced by `with`.
  void Replace(size_t from, size_t to, std::string_view with) {
    out_.append(s_, flushed_, from - flushed_);
    out_.append(with);
    flushed_ = to;
    changed_ = true;
  }
  // Whether the walk changed the text; if so, out holds the new text.
  bool Finish() {
    if (changed_) out_.append(s_, flushed_, std::string_view::npos);
    return changed_;
  }

 private:
  std::string_view s_;
  std::string& out_;
  size_t flushed_ = 0;
  bool changed_ = false;
};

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

bool IsPlainHSpace(char c) { return c == ' ' || c == '\t'; }

// Where the bytes from k on that are all below 0x80 end, looked at 32 at a time (k itself, or a
// point before le from which fewer than 32 are left, when that is sooner).
size_t AsciiRunEnd(const char* d, size_t k, size_t le) {
#if defined(__SSE2__)
  for (; k + 32 <= le; k += 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k + 16));
    if (_mm_movemask_epi8(_mm_or_si128(a, b))) break;
  }
#endif
  return k;
}

// Whether [ls, le) holds a horizontal blank beyond ASCII (U+00A0, U+1680, U+180E, U+2000..U+200A,
// U+202F, U+205F, U+3000: their first bytes are C2, E1, E2 or E3).
bool HoldsWideHSpace(std::string_view v, size_t ls, size_t le) {
  for (size_t k = ls; k < le; ++k) {
    k = AsciiRunEnd(v.data(), k, le);
    while (k + 8 <= le) {  // eight ASCII bytes at a time
      uint64_t eight;
      std::memcpy(&eight, v.data() + k, 8);
      if (eight & 0x8080808080808080u) break;
      k += 8;
    }
    if (k >= le) break;
    const unsigned char u = static_cast<unsigned char>(v[k]);
    if (u != 0xC2 && (u < 0xE1 || u > 0xE3)) continue;
    size_t len = 0;
    if (IsHSpace(DecodeUtf8(v, k, len)) && k + len <= le) return true;
  }
  return false;
}

// Which of the sixteen bytes at p are a space or a tab (bit k for byte k).
uint32_t BlankMask16(const char* p) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i m = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')),
                                 _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
  return static_cast<uint32_t>(_mm_movemask_epi8(m));
#else
  uint32_t m = 0;
  for (int k = 0; k < 16; ++k)
    if (p[k] == ' ' || p[k] == '\t') m |= uint32_t{1} << k;
  return m;
#endif
}

constexpr auto kLowerByte = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
  return t;
}();

// Whether a keyword may be looked for byte by byte (BreakLineBeforeKeywords): ASCII letters
// other than s and k.
bool IsPlainKeyword(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    const unsigned char u = static_cast<unsigned char>(c) | 0x20;
    if (u < 'a' || u > 'z' || u == 's' || u == 'k') return false;
  }
  return true;
}

// For each byte, the keywords (the first 32) that start with it in either case, and those whose
// second character it is in either case (every keyword of one character too).
struct KeywordStarts {
  std::array<uint32_t, 256> mask{};
  std::array<uint32_t, 256> second{};
  explicit KeywordStarts(std::initializer_list<std::string_view> keywords) {
    uint32_t bit = 1;
    auto set = [&](std::array<uint32_t, 256>& m, unsigned char c) {
      m[c] |= bit;
      m[kLowerByte[c]] |= bit;
      if (c >= 'a' && c <= 'z') m[c & ~0x20] |= bit;
    };
    for (std::string_view kw : keywords) {
      if (bit == 0) break;
      set(mask, static_cast<unsigned char>(kw[0]));
      if (kw.size() >= 2) {
        set(second, static_cast<unsigned char>(kw[1]));
      } else {
        for (uint32_t& m : second) m |= bit;
      }
      bit <<= 1;
    }
  }
};

// The keywords FixSQLtext puts a line break before.
const std::initializer_list<std::string_view> kBreakKeywords = {
    "FROM", "INNER", "LEFT", "RIGHT", "WHERE", "ORDER", "GROUP", "HAVING"};

// Their first letters, in their order.
constexpr std::string_view kBreakKeywordFirsts = "FILRWOGH";

const KeywordStarts& BreakKeywordStarts() {
  static const KeywordStarts starts = [] {
    [[maybe_unused]] size_t k = 0;
    for ([[maybe_unused]] std::string_view kw : kBreakKeywords) {
      assert(k < kBreakKeywordFirsts.size() && kw[0] == kBreakKeywordFirsts[k]);
      ++k;
    }
    assert(k == kBreakKeywordFirsts.size());
    return KeywordStarts(kBreakKeywords);
  }();
  return starts;
}

// A keyword of the list right after a blank (space or tab) at byte i of v: the keywords (bits in
// list order) that are there, caselessly.
uint32_t KeywordsAfterBlank(std::string_view v, size_t i,
                            std::initializer_list<std::string_view> keywords,
                            const KeywordStarts& starts) {
  const size_t n = v.size();
  uint32_t m = starts.mask[static_cast<unsigned char>(v[i + 1])];
  // A keyword of two characters or more fits only with a second one there.
  if (i + 2 < n) m &= starts.second[static_cast<unsigned char>(v[i + 2])];
  uint32_t found = 0, bit = 1;
  for (std::string_view kw : keywords) {
    if (!m) break;
    const bool candidate = m & 1;
    m >>= 1;
    if (candidate && n - i - 1 >= kw.size()) {
      size_t k = 0;
      while (k < kw.size() && kLowerByte[static_cast<unsigned char>(v[i + 1 + k])] ==
                                  kLowerByte[static_cast<unsigned char>(kw[k])])
        ++k;
      if (k == kw.size()) found |= bit;
    }
    bit <<= 1;
  }
  return found;
}

// A keyword of a list right after a blank that is not a line's first character.
struct KeywordAfterBlank {
  size_t pos;      // where the keyword starts
  uint32_t which;  // the keywords there (bits in list order)
};

// Appends to found every keyword of the list (the first 32) right after a space or tab of v that
// is not a line's first character, in order.
void FindKeywordsAfterBlanks(std::string_view v, std::initializer_list<std::string_view> keywords,
                             const KeywordStarts& starts, std::vector<KeywordAfterBlank>& found) {
  const size_t n = v.size();
  const char* d = v.data();
  auto look = [&](size_t i) {
    if (!starts.mask[static_cast<unsigned char>(d[i + 1])] || d[i - 1] == '\n') return;
    if (const uint32_t m = KeywordsAfterBlank(v, i, keywords, starts)) found.push_back({i + 1, m});
  };
  size_t i = 1;
  for (; i + 17 <= n; i += 16)
    for (uint32_t z = BlankMask16(d + i); z; z &= z - 1)
      look(i + static_cast<size_t>(std::countr_zero(z)));
  for (; i + 1 < n; ++i)
    if (IsPlainHSpace(d[i])) look(i);
}

// A line break of BreakLineBeforeKeywords: the blanks [from, to) of the line are taken out for a
// CR LF; a keyword starts at `to`.
struct LineBreak {
  size_t from, to;
};

// Appends the line with its breaks to out.
void AppendWithBreaks(std::string_view line, const std::vector<LineBreak>& breaks,
                      std::string& out) {
  size_t copied = 0;
  for (const LineBreak& br : breaks) {
    out.append(line, copied, br.from - copied);
    out += "\r\n";
    copied = br.to;
  }
  out.append(line, copied, std::string_view::npos);
}

// BreakLine for each keyword in turn on one line (no line feed in it) without blanks beyond
// ASCII, each keyword on every piece of the line that the keywords before it left (the line
// feeds they put in part the pieces), with keywords of ASCII letters other than s and k
// (IsPlainKeyword): the only horizontal blanks are the space and the tab, only a keyword's own
// letters match it, and any other byte (of a character beyond ASCII, or an invalid one) is a
// character or a piece of one that neither blanks nor matches, so the line goes byte by byte.
// Only the occurrences right after a blank count, and a keyword of letters never starts inside
// a blank, so they are found from the blanks, once: a break takes out only the blanks before an
// occurrence of its own keyword and puts a line break there, so the others stay where they were,
// with the same blank before them, and none is made.
//
// So the breaks are kept as the blanks of the line they take out, and the line is written once,
// after the last keyword. A piece runs from the line's start or the keyword of a break to the
// blanks of the next break, which end it with the CR of their CR LF: a keyword ends within the
// piece exactly when it ends before those blanks (its last letter is no blank), and the piece's
// text up to any of its keywords is the line's own. Gives the line's breaks, in order (none: the
// line stays as it is); they last until the next call.
//
// `found`: the keywords after blanks of the line (FindKeywordsAfterBlanks), at their places in a
// text where the line starts at `base`.
const std::vector<LineBreak>& BreakLineBeforeKeywords(
    std::string_view line, std::initializer_list<std::string_view> keywords,
    std::span<const KeywordAfterBlank> found, size_t base) {
  thread_local std::vector<LineBreak> breaks, merged;
  breaks.clear();
  const size_t n = line.size();
  uint32_t all = 0;
  for (const KeywordAfterBlank& f : found) all |= f.which;
  auto posOf = [&](size_t k) { return found[k].pos - base; };

  uint32_t bit = 1;
  for (std::string_view t : keywords) {
    const uint32_t b = bit;
    bit <<= 1;
    if (!(all & b)) continue;
    const size_t tl = t.size();
    merged.clear();
    size_t fi = 0, bi = 0;
    for (size_t ps = 0;;) {
      // The piece [ps, pe), up to the next break of the keywords before.
      const size_t pe = bi < breaks.size() ? breaks[bi].from : n;
      // Its keywords right after a blank that has a character before it.
      auto counts = [&](size_t k) {
        return (found[k].which & b) && posOf(k) >= ps + 2 && posOf(k) + tl <= pe;
      };
      while (fi < found.size() && posOf(fi) < ps) ++fi;
      size_t fe = fi;
      while (fe < found.size() && posOf(fe) < pe) ++fe;
      size_t last = std::string_view::npos;
      for (size_t k = fi; k < fe; ++k)
        if (counts(k)) last = posOf(k);
      if (last != std::string_view::npos &&
          line.substr(ps, last - 1 - ps).find("--") == std::string_view::npos) {
        // "([^\n])\h+(T)" -> "$1", CRLF, "$2" up to the last keyword, left to right, without
        // overlaps: a run of blanks right before a keyword, with a character before the run that
        // no earlier replacement took (a run at the start of what is left keeps its first blank
        // as that character).
        size_t copied = ps;
        for (size_t k = fi; k < fe; ++k) {
          if (!counts(k)) continue;
          const size_t q = posOf(k);
          if (q < copied) continue;
          size_t a = q;
          while (a > copied && IsPlainHSpace(line[a - 1])) --a;
          if (a == q) continue;
          size_t keep;  // where the text before the line break ends
          if (a > copied)
            keep = a;
          else if (q - a >= 2)
            keep = a + 1;
          else
            continue;
          merged.push_back({keep, q});
          copied = q + tl;
        }
      }
      fi = fe;
      if (bi == breaks.size()) break;
      merged.push_back(breaks[bi]);
      ps = breaks[bi].to;
      ++bi;
    }
    breaks.swap(merged);
  }
  return breaks;
}

// Breaks one line [ls, le) (no line feed in it) before the keyword, as AgregarSaltoLineaEnToken
// says, appending the result to out.
void BreakLine(std::string_view v, size_t ls, size_t le, std::string_view t, std::string& out) {
  // The match runs from the line's first character to the last keyword that has horizontal
  // white space right before it and at least one character before that white space.
  size_t last = std::string_view::npos, lastLen = 0, lastH = 0;
  // With a keyword of ASCII letters other than s and k, no character beyond ASCII (nor an
  // invalid byte) matches a letter of it: on a line without blanks beyond ASCII, the line goes
  // byte by byte.
  if (IsPlainKeyword(t) && !HoldsWideHSpace(v, ls, le)) {
    const std::string_view line = v.substr(ls, le - ls);
    const KeywordStarts starts({t});
    std::vector<KeywordAfterBlank> found;
    FindKeywordsAfterBlanks(line, {t}, starts, found);
    AppendWithBreaks(line, BreakLineBeforeKeywords(line, {t}, found, 0), out);
    return;
  }
  bool prevH = false;
  size_t prevStart = ls;
  for (size_t p = ls; p < le;) {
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

// BreakBeforeKeywords on a text without blanks beyond ASCII, with plain keywords only: each line
// that may be broken goes through the keywords found in it in turn; the other lines stay as they
// are. Returns whether the text changed (out holds the new text only then).
bool BreakBeforePlainKeywords(std::string_view Value,
                              std::initializer_list<std::string_view> keywords,
                              const KeywordStarts& starts, std::string& out) {
  out.clear();
  // The keywords after blanks of the whole text, found in one walk; each line that holds one
  // goes through the keywords.
  thread_local std::vector<KeywordAfterBlank> found;
  found.clear();
  FindKeywordsAfterBlanks(Value, keywords, starts, found);
  size_t flushed = 0;  // Value is in out up to here
  bool changed = false;
  for (size_t fi = 0; fi < found.size();) {
    // The line of the next keyword found, and its keywords.
    const size_t at = found[fi].pos;
    const void* lf = memrchr(Value.data(), '\n', at);
    const size_t ls = lf ? static_cast<size_t>(static_cast<const char*>(lf) - Value.data()) + 1 : 0;
    size_t le = Value.find('\n', at);
    if (le == std::string_view::npos) le = Value.size();
    size_t fe = fi;
    while (fe < found.size() && found[fe].pos < le) ++fe;
    const std::string_view line = Value.substr(ls, le - ls);
    const std::vector<LineBreak>& breaks =
        BreakLineBeforeKeywords(line, keywords, std::span(found).subspan(fi, fe - fi), ls);
    if (!breaks.empty()) {
      out.append(Value, flushed, ls - flushed);
      AppendWithBreaks(line, breaks, out);
      flushed = le;
      changed = true;
    }
    fi = fe;
  }
  if (changed) out.append(Value, flushed, std::string_view::npos);
  return changed;
}

// Returns whether out holds a new text (when not, the text stays as it was).
// `plainText`: Value is known to hold no horizontal blank beyond ASCII.
// `starts`: those of the keywords.
bool BreakBeforeKeywords(std::string_view Value, std::initializer_list<std::string_view> keywords,
                         const KeywordStarts& starts, std::string& out, bool plainText = false) {
  bool plain = plainText || !HoldsWideHSpace(Value, 0, Value.size());
  for (std::string_view kw : keywords) plain = plain && IsPlainKeyword(kw);
  if (plain) return BreakBeforePlainKeywords(Value, keywords, starts, out);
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
  return true;
}

// Whether s is valid UTF-8 (the patterns read a text that is not in a mode of their own, where
// the line starts of "^" are not those of a valid text).
bool IsValidUtf8(std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    i = AsciiRunEnd(s.data(), i, n);
    if (i >= n) break;
    if (i + 8 <= n) {  // eight ASCII bytes at a time
      uint64_t eight;
      std::memcpy(&eight, s.data() + i, 8);
      if ((eight & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    if (vqtext::IsInvalidByte(DecodeUtf8(s, i, len))) return false;
    i += len;
  }
  return true;
}

// String literals and quoted names are taken out of the text before it is normalised and put
// back afterwards, so a search value keeps its blanks, letters and case. Each one's inside is
// replaced by a marker that no rule of the normaliser touches.
struct ProtectedText {
  std::string text;
  std::string marker;  // a private-use character that does not occur in the input
  std::vector<std::string_view> saved;  // the insides, in the text given (which outlives this)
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
  // Whether the text is valid UTF-8, read once: no step makes a text valid or invalid (each puts
  // in or takes out ASCII characters only, and keeps an ASCII character where it takes any out).
  bool Valid() {
    if (valid_ < 0) valid_ = IsValidUtf8(text_) ? 1 : 0;
    return valid_ == 1;
  }
  // Whether the walks take the text: valid UTF-8 without a horizontal blank beyond ASCII. Read
  // once: on such a text the steps put in and take out ASCII blanks only, and on another one the
  // steps' patterns and walks agree wherever the walks may be taken.
  bool Walkable() {
    if (walkable_ < 0) walkable_ = Valid() && !HoldsWideHSpace(text_, 0, text_.size()) ? 1 : 0;
    return walkable_ == 1;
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
  int valid_ = -1;     // Valid(): -1 not read yet
  int walkable_ = -1;  // Walkable(): -1 not read yet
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


// A byte of the patterns' "\s": the six ASCII blanks.
bool IsPatternBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The blank-line patterns on one run of blanks, as they act on it in turn until neither a second
// line feed nor a second carriage return is left in it: each pattern's match runs from the
// run's first line break of its kind to its last ("\s*" takes every blank between, and the
// match cannot leave the run).
void CollapseRun(std::string& r) {
  for (;;) {
    const size_t firstCr = r.find('\r'), firstLf = r.find('\n');
    if ((firstCr == std::string::npos || firstCr == r.rfind('\r')) &&
        (firstLf == std::string::npos || firstLf == r.rfind('\n')))
      return;
    // "\r\n\s*\r\n" by "\r\n", then "\r\s*\r" by "\r", then "\n\s*\n" by "\n".
    size_t a = r.find("\r\n"), b = r.rfind("\r\n");
    if (a != std::string::npos && b != a) r.replace(a, b + 2 - a, "\r\n");
    a = r.find('\r');
    b = r.rfind('\r');
    if (a != std::string::npos && b != a) r.replace(a, b + 1 - a, "\r");
    a = r.find('\n');
    b = r.rfind('\n');
    if (a != std::string::npos && b != a) r.replace(a, b + 1 - a, "\n");
  }
}

// The blank-line patterns on a valid text: each run of blanks that holds two line feeds or two
// carriage returns on its own (a match never leaves its run, and a run that holds neither is
// one no pattern matches). Returns whether the text changed (out holds the new text only then).
bool CollapseRuns(std::string_view s, std::string& out) {
  WalkOut w(s, out);
  const size_t n = s.size();
  std::string run;
  size_t done = 0;  // the runs before this are looked at
  auto look = [&](size_t i) {
    if (i < done) return;
    size_t b = i, e = i;
    while (b > 0 && IsPatternBlank(static_cast<unsigned char>(s[b - 1]))) --b;
    int lf = 0, cr = 0;
    for (; e < n && IsPatternBlank(static_cast<unsigned char>(s[e])); ++e) {
      if (s[e] == '\n') ++lf;
      if (s[e] == '\r') ++cr;
    }
    if (lf >= 2 || cr >= 2) {
      run.assign(s, b, e - b);
      CollapseRun(run);
      w.Replace(b, e, run);
    }
    done = e;
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the line feeds and carriage returns among them.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    for (uint32_t z = static_cast<uint32_t>(_mm_movemask_epi8(
             _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr))));
         z; z &= z - 1)
      look(i + static_cast<size_t>(std::countr_zero(z)));
  }
#endif
  for (; i < n; ++i)
    if (s[i] == '\n' || s[i] == '\r') look(i);
  return w.Finish();
}

// LimpiarSaltosDeLineaContinuos on the text of s.
void CollapseLineBreaks(StepBuffers& s) {
  s.Trim();
  if (s.Valid()) {
    if (CollapseRuns(s.Text(), s.Out())) s.Wrote();
    return;
  }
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

// Whether t holds LF LF, LF CR or CR CR (a line break where a line starts).
bool HoldsLineBreakAfterLineBreak(std::string_view t) {
  const size_t n = t.size();
  const char* d = t.data();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 17 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
    const __m128i crY = _mm_cmpeq_epi8(y, cr);
    const __m128i m =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(x, lf), _mm_or_si128(_mm_cmpeq_epi8(y, lf), crY)),
                     _mm_and_si128(_mm_cmpeq_epi8(x, cr), crY));
    if (_mm_movemask_epi8(m)) return true;
  }
#endif
  for (; i + 1 < n; ++i)
    if ((d[i] == '\n' && (d[i + 1] == '\n' || d[i + 1] == '\r')) || (d[i] == '\r' && d[i + 1] == '\r'))
      return true;
  return false;
}

// LimpiarSaltoDeLineaInicioFinal on the text of s.
void DropEdgeLineBreaks(StepBuffers& s) {
  s.Trim();
  // The replacement runs only where the pattern matches (without the dot-all option: the pattern
  // has no dot).
  static constexpr std::string_view kLineStart = "^(\\n|\\r|\\r\\n|\\n\\r)";
  // A line starts at the text's start or after a line break (a line feed, or a carriage return
  // where that ends a line): only a line break there can match.
  const std::string_view t = s.Text();
  const bool mayMatch = !s.Valid() || (!t.empty() && (t[0] == '\n' || t[0] == '\r')) ||
                        HoldsLineBreakAfterLineBreak(t);
  if (mayMatch && TvqBasicSQLParser::regexMatch(s.Text(), kLineStart)) {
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
constexpr bool IsWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
constexpr auto kWordByte = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = IsWordChar(static_cast<unsigned char>(c));
  return t;
}();
bool IsWordByte(char c) { return kWordByte[static_cast<unsigned char>(c)]; }

// A word of up to eight bytes with its letters in upper case (bit 5 of every byte cleared, which
// leaves digits and "_" apart from every letter), packed in one number.
uint64_t FoldedWord(const char* p, size_t n) {
  uint64_t w = 0;
  for (size_t k = 0; k < n; ++k) w |= uint64_t(static_cast<unsigned char>(p[k]) & ~0x20) << (8 * k);
  return w;
}

// kUpperWords by length: each word packed as FoldedWord packs it, with whether " BY" must follow
// ("ORDER BY", "GROUP BY": only that pair is written in upper case).
struct UpperWord {
  uint64_t folded;
  bool pair;
};
struct UpperWordTable {
  // The words by their packed form (which tells their length too: every byte of a word is not
  // 0 once packed), in open addressing; an empty slot holds 0.
  static constexpr size_t kSlots = 64;
  std::array<UpperWord, kSlots> slots{};
  // The bytes a word of the table starts with, in either case.
  std::array<bool, 256> starts{};
  static size_t Slot(uint64_t folded) {
    return static_cast<size_t>((folded * 0x9E3779B97F4A7C15u) >> 58);
  }
  // The entry of a packed word, nullptr if it is none of the words.
  const UpperWord* Find(uint64_t folded) const {
    for (size_t h = Slot(folded);; h = (h + 1) % kSlots) {
      if (slots[h].folded == folded) return &slots[h];
      if (slots[h].folded == 0) return nullptr;
    }
  }
  UpperWordTable() {
    for (const char* w : kUpperWords) {
      const std::string_view kw(w);
      const size_t sp = kw.find(' ');
      const std::string_view first = sp == std::string_view::npos ? kw : kw.substr(0, sp);
      starts[static_cast<unsigned char>(first[0])] = true;
      starts[static_cast<unsigned char>(first[0]) | 0x20] = true;
      const uint64_t folded = FoldedWord(first.data(), first.size());
      size_t h = Slot(folded);
      while (slots[h].folded != 0) h = (h + 1) % kSlots;
      slots[h] = UpperWord{folded, sp != std::string_view::npos};
    }
  }
};
const UpperWordTable& UpperWords() {
  static const UpperWordTable table;
  return table;
}

void UpperCaseRange(std::string& out, size_t b, size_t e) {
  for (size_t k = b; k < e; ++k)
    if (out[k] >= 'a' && out[k] <= 'z') out[k] = static_cast<char>(out[k] - 32);
}

// The ranges of s, a text without the long s and the Kelvin sign, that the upper-casing writes
// and that hold a lower case letter, in order: a word of the table, or "ORDER"/"GROUP" with one
// blank and "BY" (from the first word, or the "BY" alone when only it holds one). The ranges
// written are those every whole word of the table, or such a pair, covers, and writing a range
// in upper case changes only its lower case letters, so only the words that hold one are looked
// at. Gives each range [b, e) to f, which may write it in upper case (the words stay where they
// are and read the same), and which returns whether to stop; returns whether it stopped.
template <typename F>
bool ForEachWordToWrite(std::string_view s, F&& f) {
  const UpperWordTable& table = UpperWords();
  const uint64_t by = FoldedWord("BY", 2);
  const size_t n = s.size();
  const char* d = s.data();
  // The entry of the word [b, e), nullptr if it is none of the table's.
  auto entry = [&](size_t b, size_t e) -> const UpperWord* {
    const size_t len = e - b;
    if (len < 2 || len > 8 || !table.starts[static_cast<unsigned char>(d[b])]) return nullptr;
    return table.Find(FoldedWord(d + b, len));
  };
  auto isBy = [&](size_t b, size_t e) { return e - b == 2 && FoldedWord(d + b, 2) == by; };
  // The range written for the word [b, e), empty when it is none.
  auto written = [&](size_t b, size_t e) -> std::pair<size_t, size_t> {
    if (const UpperWord* uw = entry(b, e)) {
      if (!uw->pair) return {b, e};
      // "ORDER"/"GROUP" is written with the "BY" after it.
      if (e + 3 <= n && d[e] == ' ' && isBy(e + 1, e + 3) && (e + 3 == n || !IsWordByte(d[e + 3])))
        return {b, e + 3};
    }
    // "BY" is written after "ORDER"/"GROUP" and one blank (a word of the table is never taken as
    // the "BY" of a pair, so every pair is written).
    if (isBy(b, e) && b >= 3 && d[b - 1] == ' ') {
      size_t pb = b - 1;
      while (pb > 0 && IsWordByte(d[pb - 1])) --pb;
      const UpperWord* uw = pb < b - 1 ? entry(pb, b - 1) : nullptr;
      if (uw && uw->pair) return {b, e};
    }
    return {b, b};
  };
  // The word that holds the lower case letter at i: npos when f stops, else where the word ends.
  auto word = [&](size_t i) {
    size_t b = i, e = i + 1;
    while (b > 0 && IsWordByte(d[b - 1])) --b;
    while (e < n && IsWordByte(d[e])) ++e;
    const auto [wb, we] = written(b, e);
    return wb < we && f(wb, we) ? std::string_view::npos : e;
  };
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    uint32_t z = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(x, _mm_set1_epi8('a' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), x))));
    while (z) {
      const size_t e = word(i + static_cast<size_t>(std::countr_zero(z)));
      if (e == std::string_view::npos) return true;
      // The letters of the same word are looked at no more.
      z = e - i >= 16 ? 0 : z & (~uint32_t{0} << (e - i));
      if (e - i > 16) i = e - 16;  // the next block starts where the word ends
    }
  }
#endif
  while (i < n) {
    if (d[i] >= 'a' && d[i] <= 'z') {
      const size_t e = word(i);
      if (e == std::string_view::npos) return true;
      i = e;
    } else {
      ++i;
    }
  }
  return false;
}

// IdentificadoresEnMayusculas on out itself.
void UpperCaseKeywords(std::string& out) {
  // The caseless patterns also take the long s and the Kelvin sign for "s" and "k"; a text that
  // holds either goes through the patterns one by one.
  if (out.find("\xC5\xBF") != std::string::npos || out.find("\xE2\x84\xAA") != std::string::npos) {
    for (const char* w : kUpperWords) out = TvqBasicSQLParser::regexUpperCase(out, w);
    return;
  }
  // Otherwise in one walk over the words that hold a lower case letter. The words never overlap,
  // so the order of the patterns does not matter.
  ForEachWordToWrite(out, [&](size_t b, size_t e) {
    UpperCaseRange(out, b, e);
    return false;
  });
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
  // A literal of a character or two comes out longer (two markers and its number).
  out.reserve(text.size() + ranges.size() * (2 * p.marker.size() + 4));
  p.saved.reserve(ranges.size());
  size_t copied = 0;
  for (const auto& [b, e] : ranges) {
    out.append(text, copied, b - copied);
    // The marker, the literal's number and the marker again.
    char number[24];
    const char* numberEnd = std::to_chars(number, number + sizeof number, p.saved.size()).ptr;
    out += p.marker;
    out.append(number, static_cast<size_t>(numberEnd - number));
    out += p.marker;
    p.saved.push_back(text.substr(b, e - b));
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
constexpr auto kBlankByte = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) t[c] = true;
  return t;
}();
bool IsBlankByte(char c) { return kBlankByte[static_cast<unsigned char>(c)]; }

bool WalkableText(std::string_view s) {
  return IsValidUtf8(s) && !HoldsWideHSpace(s, 0, s.size());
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
// Each returns whether it changed the text (out holds the new text only then).

// Where key occurs in s from pos on (npos: nowhere); a key of one byte is looked for as a byte.
size_t FindKey(std::string_view s, std::string_view key, size_t pos) {
  return key.size() == 1 ? s.find(key[0], pos) : s.find(key, pos);
}

// "(key)(\S)" by "$1 $2".
bool BlankAfter(std::string_view s, std::string_view key, std::string& out) {
  WalkOut w(s, out);
  for (size_t p = FindKey(s, key, 0); p != std::string_view::npos; p = FindKey(s, key, p)) {
    const size_t q = p + key.size();
    if (q < s.size() && IsNonBlankByte(s[q])) {
      w.Replace(q, q, " ");
      p = q + 1;
    } else {
      ++p;
    }
  }
  return w.Finish();
}

// "(\S)(key)" by "$1 $2".
bool BlankBefore(std::string_view s, std::string_view key, std::string& out) {
  WalkOut w(s, out);
  size_t matchEnd = 0;
  for (size_t p = FindKey(s, key, 0); p != std::string_view::npos; p = FindKey(s, key, p)) {
    if (p > matchEnd && IsNonBlankByte(s[p - 1])) {
      w.Replace(p, p, " ");
      matchEnd = p + key.size();
      p = matchEnd;
    } else {
      ++p;
    }
  }
  return w.Finish();
}

// "(\s+)(\,)" by "$2".
bool NoBlanksBeforeCommas(std::string_view s, std::string_view, std::string& out) {
  WalkOut w(s, out);
  for (size_t p = s.find(','); p != std::string_view::npos; p = s.find(',', p + 1)) {
    size_t b = p;
    while (b > w.Flushed() && IsBlankByte(s[b - 1])) --b;
    if (b < p) w.Replace(b, p, {});
  }
  return w.Finish();
}

// "(\,)\h{2,}(\S)" by "$1 $2".
bool OneBlankAfterCommas(std::string_view s, std::string_view, std::string& out) {
  WalkOut w(s, out);
  const size_t n = s.size();
  for (size_t p = s.find(','); p != std::string_view::npos; p = s.find(',', p)) {
    size_t j = p + 1;
    while (j < n && (s[j] == ' ' || s[j] == '\t')) ++j;
    if (j - p - 1 >= 2 && j < n && IsNonBlankByte(s[j])) {
      w.Replace(p + 1, j, " ");
      p = j + 1;
    } else {
      ++p;
    }
  }
  return w.Finish();
}

// "(\()\s" by "$1".
bool NoBlankAfterOpening(std::string_view s, std::string_view, std::string& out) {
  WalkOut w(s, out);
  for (size_t p = s.find('('); p != std::string_view::npos; p = s.find('(', p + 1)) {
    if (p + 1 < s.size() && IsBlankByte(s[p + 1])) {
      w.Replace(p + 1, p + 2, {});
      ++p;
    }
  }
  return w.Finish();
}

// "\s(\))" by "$1".
bool NoBlankBeforeClosing(std::string_view s, std::string_view, std::string& out) {
  WalkOut w(s, out);
  for (size_t p = s.find(')'); p != std::string_view::npos; p = s.find(')', p + 1)) {
    if (p > w.Flushed() && IsBlankByte(s[p - 1])) w.Replace(p - 1, p, {});
  }
  return w.Finish();
}

// "(\w+)\s*(\.)\s*(\w+)" by "$1$2$3". A match without blanks around its period leaves the
// text as it is, but still ends where the name after the period ends.
bool JoinQualifiedNames(std::string_view s, std::string_view, std::string& out) {
  WalkOut w(s, out);
  size_t matchEnd = 0;
  const size_t n = s.size();
  for (size_t p = s.find('.'); p != std::string_view::npos; p = s.find('.', p)) {
    size_t k = p;
    while (k > matchEnd && IsBlankByte(s[k - 1])) --k;
    const size_t m = BlankRunEnd(s, p + 1);
    if (k > matchEnd && IsWordByte(s[k - 1]) && m < n && IsWordByte(s[m])) {
      size_t e = m;
      while (e < n && IsWordByte(s[e])) ++e;
      if (k < p || m > p + 1) w.Replace(k, m, ".");
      matchEnd = e;
      p = e;
    } else {
      ++p;
    }
  }
  return w.Finish();
}

}  // namespace

namespace {

// BreakBeforeLongBlanks of v, into out; whether it changed the text (out holds the new text only
// then).
bool LongBlankBreaks(std::string_view v, std::string& out, bool walkable) {
  if (!walkable) {
    out = rtl::RegexReplace(v, "(\\S)(\\s{3,})", "$1\r\n$2", rtl::roIgnoreCase | rtl::roMultiLine);
    return true;
  }
  // "(\S)(\s{3,})" by "$1\r\n$2".
  WalkOut w(v, out);
  const size_t n = v.size();
  size_t p = 0;
  // A run of blanks that holds byte i: a line break before it when it is three blanks or more
  // with a character before it. Gives where the run ends.
  auto run = [&](size_t i) {
    size_t b = i;
    while (b > 0 && IsBlankByte(v[b - 1])) --b;
    const size_t j = BlankRunEnd(v, i);
    if (j - b >= 3 && b > 0 && IsNonBlankByte(v[b - 1])) w.Replace(b, b, "\r\n");
    return j;
  };
#if defined(__SSE2__)
  // Sixteen places at a time: where three blanks in a row start.
  auto blanks = [](const char* q) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i m = _mm_or_si128(
        _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')),
        _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('\t' - 1)),
                      _mm_cmpgt_epi8(_mm_set1_epi8('\r' + 1), x)));
    return static_cast<uint32_t>(_mm_movemask_epi8(m));
  };
  while (p + 18 <= n) {
    uint32_t three = blanks(v.data() + p) & blanks(v.data() + p + 1) & blanks(v.data() + p + 2);
    if (!three) {
      p += 16;
      continue;
    }
    p = run(p + static_cast<size_t>(std::countr_zero(three)));
  }
#endif
  // A run of three blanks or more holds a byte at every third position, so only those are
  // looked at until a blank is found.
  for (p += 2; p < n;) {
    if (!IsBlankByte(v[p])) {
      p += 3;
      continue;
    }
    p = run(p) + 3;
  }
  return w.Finish();
}

// One spacing step: its pattern and replacement; the text every match of the pattern holds, a
// text without it being left as it is without a walk over it; and the walk that does what the
// pattern does, on a text the walks can take, around that text.
struct SpacingStep {
  const char* pattern;
  const char* replacement;
  const char* key;
  bool (*walk)(std::string_view in, std::string_view key, std::string& out);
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
// The bytes the spacing steps are built around.
constexpr auto kSpacingKey = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {',', '=', '<', '{', '}', '(', ')', '.'}) t[c] = true;
  return t;
}();

// The spacing steps (bits in kSpacingSteps order) that may change s at byte p, one of the
// characters they are built around (none for another byte).
inline uint32_t SpacingCandidatesAt(std::string_view s, size_t p) {
  const size_t n = s.size();
  const char* d = s.data();
  uint32_t maybe = 0;
  auto blank = [&](size_t i) { return IsBlankByte(d[i]); };
  const bool before = p > 0, after = p + 1 < n;
  switch (d[p]) {
    case ',':
      if (before && blank(p - 1)) maybe |= 1u << 0;  // "(\s+)(\,)"
      if (p + 3 < n && (d[p + 1] == ' ' || d[p + 1] == '\t') &&
          (d[p + 2] == ' ' || d[p + 2] == '\t'))
        maybe |= 1u << 1;  // "(\,)\h{2,}(\S)"
      if (after && !blank(p + 1)) maybe |= 1u << 2;  // "(\,)(\S)"
      break;
    case '=':
      if (after && !blank(p + 1)) maybe |= 1u << 3;    // "(\=)(\S)"
      if (before && !blank(p - 1)) maybe |= 1u << 4;  // "(\S)(\=)"
      break;
    case '<':
      if (!after || d[p + 1] != '>') break;
      if (p + 2 < n && !blank(p + 2)) maybe |= 1u << 5;  // "(\<\>)(\S)"
      if (before && !blank(p - 1)) maybe |= 1u << 6;     // "(\S)(\<\>)"
      break;
    case '{':
      if (before && !blank(p - 1)) maybe |= 1u << 7;  // "(\S)(\{)"
      break;
    case '}':
      if (after && !blank(p + 1)) maybe |= 1u << 8;  // "(\})(\S)"
      break;
    case '(':
      if (after && blank(p + 1)) maybe |= 1u << 9;  // "(\()\s"
      break;
    case ')':
      if (before && blank(p - 1)) maybe |= 1u << 10;  // "\s(\))"
      if (after && !blank(p + 1)) maybe |= 1u << 11;  // "(\))(\S)"
      break;
    case '.':
      // "(\w+)\s*(\.)\s*(\w+)" changes the text only where a blank is next to the period.
      if ((before && blank(p - 1)) || (after && blank(p + 1))) maybe |= 1u << 12;
      break;
    default:
      break;
  }
  return maybe;
}

// Which of the spacing steps (bits in kSpacingSteps order) may change s, looked at around every
// character they are built around: a step's walk changes the text only at such a character with
// the neighbour its pattern asks for, so a step without one leaves the text as it is. (A match
// the walk skips, as one inside the match before, only ever makes fewer changes.)
uint32_t SpacingCandidates(std::string_view s) {
  const size_t n = s.size();
  const char* d = s.data();
  uint32_t maybe = 0;
  auto look = [&](size_t p) { maybe |= SpacingCandidatesAt(s, p); };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(','), eq = _mm_set1_epi8('='), lt = _mm_set1_epi8('<'),
                lbrace = _mm_set1_epi8('{'), rbrace = _mm_set1_epi8('}'),
                lparen = _mm_set1_epi8('('), rparen = _mm_set1_epi8(')'),
                period = _mm_set1_epi8('.');
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i m = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, comma), _mm_cmpeq_epi8(x, eq)),
                     _mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, lbrace))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, rbrace), _mm_cmpeq_epi8(x, lparen)),
                     _mm_or_si128(_mm_cmpeq_epi8(x, rparen), _mm_cmpeq_epi8(x, period))));
    for (uint32_t z = static_cast<uint32_t>(_mm_movemask_epi8(m)); z; z &= z - 1)
      look(i + static_cast<size_t>(std::countr_zero(z)));
  }
#endif
  for (; i < n; ++i)
    if (kSpacingKey[static_cast<unsigned char>(d[i])]) look(i);
  return maybe;
}

// Whether a period of s has a blank next to it: where alone "(\w+)\s*(\.)\s*(\w+)" changes the
// text (the candidate of that step, as SpacingCandidates reads it).
bool PeriodNextToBlank(std::string_view s) {
  const size_t n = s.size();
  const char* d = s.data();
  auto at = [&](size_t p) {
    return (p > 0 && IsBlankByte(d[p - 1])) || (p + 1 < n && IsBlankByte(d[p + 1]));
  };
  size_t i = 0;
  if (n > 0 && d[0] == '.' && at(0)) return true;
  i = 1;
#if defined(__SSE2__)
  // Sixteen periods at a time, each with the bytes before and after it.
  auto blanks = [](const char* q) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')),
                        _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('\t' - 1)),
                                      _mm_cmpgt_epi8(_mm_set1_epi8('\r' + 1), x)));
  };
  for (; i + 17 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i m = _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')),
                                    _mm_or_si128(blanks(d + i - 1), blanks(d + i + 1)));
    if (_mm_movemask_epi8(m)) return true;
  }
#endif
  for (; i < n; ++i)
    if (d[i] == '.' && at(i)) return true;
  return false;
}

void SpacingSteps(StepBuffers& s) {
  // No step brings in a character the walks cannot take, so the check holds for all of them.
  const bool walk = s.Walkable();
  // On a text the walks take, only the steps that may change it are run, until one changes it;
  // every later step runs then.
  uint32_t maybe = walk ? SpacingCandidates(s.Text()) : ~uint32_t{0};
  uint32_t bit = 1;
  for (const SpacingStep& step : kSpacingSteps) {
    bool run = maybe & bit;
    // The qualified names, the last step and the longest walk, are looked at again on the text
    // the steps before it changed.
    if (run && walk && step.walk == JoinQualifiedNames && maybe == ~uint32_t{0})
      run = PeriodNextToBlank(s.Text());
    bit <<= 1;
    if (!run) continue;
    const std::string_view in = s.Text();
    if (walk) {
      // A walk that finds nothing to change writes nothing.
      if (step.walk(in, step.key, s.Out())) {
        s.Wrote();
        maybe = ~uint32_t{0};
      }
    } else if (FindKey(in, step.key, 0) != std::string_view::npos) {
      s.Out() = rtl::RegexReplace(in, step.pattern, step.replacement,
                                  rtl::roIgnoreCase | rtl::roMultiLine);
      s.Wrote();
    }
  }
}

// Whether UpperCaseKeywords would change s, a text without the long s and the Kelvin sign (the
// upper-casing takes it in its walk).
bool UpperCaseChanges(std::string_view s) {
  return ForEachWordToWrite(s, [](size_t, size_t) { return true; });
}

}  // namespace

#if defined(__SSE2__)
// NormalisedAsLines a block of bytes at a time: its checks on each byte of a block, with the two
// bytes before the block and the three after it, written with the compiler's vector types so that
// it is built for AVX2 as well as for plain SSE2 (the program takes the one the processor has).
constexpr size_t kProofBlock = 32;
using ProofVector = signed char __attribute__((vector_size(kProofBlock)));

// What a block showed (bit k for the block's byte k).
struct ProofBlock {
  bool found = false;  // the block has something below
  bool high = false;   // a byte from 0x80 on, in this block or one passed over before it
  bool lower = false;  // a lower case letter, likewise
  uint32_t bad = 0;    // a byte the proof fails at
  uint32_t runs = 0;   // a third space or tab in a row
  uint32_t keys = 0;   // a space or tab after no LF, before a first letter of a line break keyword
};

// Bit k: byte k of v has its top bit set. (By reference: a vector of 32 bytes is passed by value
// one way with AVX and another without.)
inline uint32_t ProofMask(const ProofVector& v) {
  __m128i half[2];
  std::memcpy(half, &v, sizeof half);
  return static_cast<uint32_t>(_mm_movemask_epi8(half[0])) |
         static_cast<uint32_t>(_mm_movemask_epi8(half[1])) << 16;
}

// Looks at the blocks from byte i (i >= 2) while one ends three bytes or more before n; stops at
// the first block with something to look at (block.found; gives its start), else gives where the
// blocks end.
__attribute__((target_clones("avx2", "default"))) size_t ScanProofBlocks(const char* d, size_t i,
                                                                         size_t n,
                                                                         ProofBlock& block) {
  block = ProofBlock{};
  ProofVector high{}, lowers{};
  for (; i + kProofBlock + 3 <= n; i += kProofBlock) {
    ProofVector x, p1, p2, q1, q2;
    std::memcpy(&x, d + i, sizeof x);
    std::memcpy(&p1, d + i - 1, sizeof x);
    std::memcpy(&p2, d + i - 2, sizeof x);
    std::memcpy(&q1, d + i + 1, sizeof x);
    std::memcpy(&q2, d + i + 2, sizeof x);
    // Spaces and tabs; the six blanks of "\s" (IsBlankByte).
    const ProofVector hx = (x == ' ') | (x == '\t'), hp1 = (p1 == ' ') | (p1 == '\t'),
                      hp2 = (p2 == ' ') | (p2 == '\t'), hq1 = (q1 == ' ') | (q1 == '\t'),
                      hq2 = (q2 == ' ') | (q2 == '\t');
    const ProofVector bP = (p1 == ' ') | ((p1 >= '\t') & (p1 <= '\r')),
                      bQ = (q1 == ' ') | ((q1 >= '\t') & (q1 <= '\r')),
                      bQ2 = (q2 == ' ') | ((q2 >= '\t') & (q2 <= '\r'));
    const ProofVector cr = x == '\r', lf = x == '\n', h = x < 0;
    high |= h;
    lowers |= (x >= 'a') & (x <= 'z');
    // A control character other than the tab, CR and LF; a CR after a blank (a \v or \f there
    // fails as a control character) or before no LF; an LF after no CR.
    ProofVector bad = (x < ' ') & ~((x == '\t') | cr | lf | h);
    bad |= cr & (bP | ~(q1 == '\n'));
    bad |= lf & ~(p1 == '\r');
    // The spacing candidates, as SpacingCandidatesAt reads them (every neighbour is there).
    const ProofVector comma = x == ',', ltgt = (x == '<') & (q1 == '>');
    bad |= bP & (comma | (x == ')') | (x == '.'));
    bad |= ~bP & ((x == '=') | ltgt | (x == '{'));
    bad |= ~bQ & (comma | (x == '=') | (x == '}') | (x == ')'));
    bad |= bQ & ((x == '(') | (x == '.'));
    bad |= comma & hq1 & hq2;
    bad |= ltgt & ~bQ2;
    // A third space or tab in a row; a space or tab after no LF before a keyword's first letter
    // (tested with bit 5 set, which takes both cases of a letter and only them).
    const ProofVector folded = q1 | 0x20;
    ProofVector first{};
    for (const char f : kBreakKeywordFirsts) first |= folded == (f | 0x20);
    const uint32_t badMask = ProofMask(bad);
    const uint32_t runs = ProofMask(hx & hp1 & hp2);
    const uint32_t keys = ProofMask(hx & first & ~(p1 == '\n'));
    if (badMask | runs | keys) {
      block.found = true;
      block.bad = badMask;
      block.runs = runs;
      block.keys = keys;
      break;
    }
  }
  block.high = ProofMask(high) != 0;
  block.lower = ProofMask(lowers) != 0;
  return i;
}
#endif

namespace {

// NormalisedAsLines of T (see there), or of the text the steps see in place of the text `given`
// (T: given with the literals' insides as markers; the marker is U+E000 when given holds none).
bool ProvedAsLines(std::string_view T, std::string_view given) {
  const size_t n = T.size();
  if (n == 0 || static_cast<unsigned char>(T[0]) <= 0x20 ||
      static_cast<unsigned char>(T[n - 1]) <= 0x20)
    return false;
  const char* d = T.data();
  auto hblank = [&](size_t k) { return d[k] == ' ' || d[k] == '\t'; };
  auto blank = [&](size_t k) { return hblank(k) || d[k] == '\r' || d[k] == '\n'; };
  // All the checks are made in one walk over T, sixteen bytes at a time where that can be done,
  // byte by byte at its ends; the bytes the blocks cannot settle alone (a third space or tab in a
  // row, a space or tab before a keyword's first letter) are looked at one by one.
  //
  // A CR, LF or a third space or tab in a row at k (k >= 1): whether it is as said above. A run of
  // spaces and tabs is looked at from its first one.
  size_t runEnd = 0;  // the spaces and tabs before this were looked at
  // Bytes from 0x80 on (at k >= 1): read once, at the end, when there is one.
  bool wide = false;
  auto wideOk = [&] {
    return IsValidUtf8(T) && !HoldsWideHSpace(T, 0, n) &&
           given.find("\xEE\x80\x80") == std::string_view::npos &&  // U+E000, the marker
           T.find("\xC5\xBF") == std::string_view::npos &&       // the long s and the
           T.find("\xE2\x84\xAA") == std::string_view::npos;     // Kelvin sign
  };
  auto ok = [&](size_t k) {
    const unsigned char c = static_cast<unsigned char>(d[k]);
    if (c == '\r') return !blank(k - 1) && d[k + 1] == '\n';
    if (c == '\n') return d[k - 1] == '\r';
    if (c >= 0x80) {
      wide = true;
      return true;
    }
    if (c != ' ' && c != '\t') return false;  // another control character
    if (k < runEnd) return true;
    size_t b = k;
    while (hblank(b - 1)) --b;
    runEnd = k;
    while (runEnd < n && hblank(runEnd)) ++runEnd;
    return runEnd - b < 3 || d[b - 1] == '\n';
  };
  auto suspect = [&](size_t k) {
    const unsigned char c = static_cast<unsigned char>(d[k]);
    return c < 0x20 || c >= 0x80 || (k >= 2 && hblank(k) && hblank(k - 1) && hblank(k - 2));
  };
  // A space or tab at k (1 <= k < n - 1) that is no line's first character: whether a keyword of
  // the line breaks follows it.
  const KeywordStarts& starts = BreakKeywordStarts();
  auto breaks = [&](size_t k) {
    return starts.mask[static_cast<unsigned char>(d[k + 1])] && d[k - 1] != '\n' &&
           KeywordsAfterBlank(T, k, kBreakKeywords, starts) != 0;
  };
  bool lower = false;  // T holds a lower case letter: the upper-casing is looked at
  // Every check at byte k, one byte alone.
  auto byteOk = [&](size_t k) {
    if (k >= 1 && suspect(k) && !ok(k)) return false;
    if (k >= 1 && k + 1 < n && hblank(k) && breaks(k)) return false;
    if (SpacingCandidatesAt(T, k)) return false;
    lower = lower || (d[k] >= 'a' && d[k] <= 'z');
    return true;
  };
  size_t i = 0;
  for (; i < 2 && i < n; ++i)
    if (!byteOk(i)) return false;
#if defined(__SSE2__)
  for (ProofBlock block; i + kProofBlock + 3 <= n; i += kProofBlock) {
    i = ScanProofBlocks(d, i, n, block);
    wide = wide || block.high;
    lower = lower || block.lower;
    if (block.bad) return false;
    for (uint32_t z = block.runs; z; z &= z - 1)
      if (!ok(i + static_cast<size_t>(std::countr_zero(z)))) return false;
    for (uint32_t z = block.keys; z; z &= z - 1)
      if (KeywordsAfterBlank(T, i + static_cast<size_t>(std::countr_zero(z)), kBreakKeywords,
                             starts))
        return false;
    if (!block.found) break;
  }
#endif
  for (; i < n; ++i)
    if (!byteOk(i)) return false;
  return !(wide && !wideOk()) && !(lower && UpperCaseChanges(T));
}

}  // namespace

bool TvqBasicSQLParser::NormalisedAsLines(std::string_view T) {
  // FixSQLtext of T followed by CR LF, step by step, on a text that passes the checks below; the
  // literals' insides, replaced by markers in the steps, only take blanks, key characters and
  // words away, and a quote stands at each end of them, so every check made on T holds for the
  // text the steps see.
  // - T is not empty, starts and ends with a character above #32, holds no control character
  //   other than the tab, CR and LF, and is valid UTF-8 without a horizontal blank beyond ASCII:
  //   the text is walkable. It holds neither U+E000, so that is the marker, found again exactly
  //   when the literals are put back, nor the long s or the Kelvin sign (the upper-casing walks).
  // - Every CR is preceded by a character that is no blank and followed by an LF, and every LF
  //   follows a CR; a run of three spaces or tabs or more follows an LF. So each run of blanks is
  //   one or two spaces or tabs, or CR LF and spaces or tabs. Long blank runs then puts a CR LF
  //   before every run of three blanks or more only, which gives a run with two CR LFs that the
  //   blank-line collapse takes back to the run as it was; the collapse finds no other run with
  //   two line feeds or carriage returns, and its trimming takes only the final CR LF. The edge
  //   line breaks find no line break at a line start (no LF LF, LF CR or CR CR).
  // - No space or tab that is not a line's first character is followed by a keyword of the line
  //   breaks: the keyword breaks change no line (a line without such a keyword goes through them
  //   all unchanged: a break only ever puts a line break in place of blanks), and the empty
  //   lines the long blank runs put in have no keyword.
  // - The spacing finds no candidate (SpacingCandidates), and the upper-casing no word to write.
  // So FixSQLtext gives T back.
  if (ProvedAsLines(T, T)) return true;
  // The steps see the insides of the literals as markers: the checks may hold on that text where
  // they fail on T (a literal with commas, or three blanks in a row). The marker is U+E000 when T
  // holds none, and the literals of T followed by CR LF are those of T (the CR LF comes after
  // every quote); the text with them protected is given back by the steps exactly when the checks
  // hold on it, and the literals are put back in place of the markers.
  // The lines of T are T's own only when every line break of it is a CR LF, those in the literals
  // too (a lone CR or LF in a literal becomes a CR LF in the lines).
  if (T.find("\xEE\x80\x80") != std::string_view::npos) return false;
  for (size_t k = T.find('\r'); k != std::string_view::npos; k = T.find('\r', k + 1))
    if (k + 1 == T.size() || T[k + 1] != '\n') return false;
  for (size_t k = T.find('\n'); k != std::string_view::npos; k = T.find('\n', k + 1))
    if (k == 0 || T[k - 1] != '\r') return false;
  const std::vector<std::pair<size_t, size_t>>& ranges = LiteralRanges(T);
  if (ranges.empty()) return false;
  const ProtectedText prot = ProtectLiterals(T, ranges);
  return ProvedAsLines(prot.text, T);
}

std::string TvqBasicSQLParser::BreakBeforeLongBlanks(std::string_view Value) {
  std::string out;
  if (!LongBlankBreaks(Value, out, WalkableText(Value))) out.assign(Value);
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

const std::vector<std::pair<size_t, size_t>>& TvqBasicSQLParser::LiteralRanges(
    std::string_view Value) {
  thread_local std::vector<std::pair<size_t, size_t>> ranges;
  ranges.clear();
  // Where each quote is last (one search per quote, from the end): no quoted token starts after
  // the last one, so the scan stops there.
  auto last = [&](char q) {
    const void* at = Value.empty() ? nullptr : memrchr(Value.data(), q, Value.size());
    return at ? static_cast<size_t>(static_cast<const char*>(at) - Value.data())
              : std::string_view::npos;
  };
  const size_t lastSingle = last('\''), lastDouble = last('"');
  if (lastSingle == std::string_view::npos && lastDouble == std::string_view::npos) return ranges;
  // The thread's own scanner with the default quotes (only its scan state is used), made once.
  thread_local TvqBasicSQLParser scanner;
  scanner.chars_ = Value;
  scanner.SourcePtr = 0;
  scanner.token_ = stSymbol;
  try {
    // Only the bounds are needed: no token text is made.
    scanner.ScanQuotedBounds(ranges, std::max(lastSingle + 1, lastDouble + 1) - 1);
  } catch (const rtl::Exception&) {
  }
  scanner.chars_ = {};
  return ranges;
}

void TvqBasicSQLParser::FixSQLtextInto(std::string_view Value, std::string& Result) {
  // The insides of literals and quoted names, as the tokenizer reads them with the default quotes.
  // An unclosed quote ends the search: the rest is normalised as it stands.
  ProtectedText prot;
  if (const auto& ranges = LiteralRanges(Value); !ranges.empty())
    prot = ProtectLiterals(Value, ranges);
  StepBuffers s(prot.saved.empty() ? Value : std::string_view(prot.text));
  if (LongBlankBreaks(s.Text(), s.Out(), s.Walkable())) s.Wrote();
  if (BreakBeforeKeywords(s.Text(), kBreakKeywords, BreakKeywordStarts(), s.Out(), s.Walkable()))
    s.Wrote();
  CollapseLineBreaks(s);
  SpacingSteps(s);
  // On a text the spacing walks take, the spacing leaves nothing for a second collapse: the text
  // is trimmed and no run of blanks holds two line feeds or two carriage returns, and the walks
  // only take blanks out of a run or put a single blank between two other characters, so no run
  // grows and the ends stay as they are. Other texts go through it.
  if (!s.Walkable()) CollapseLineBreaks(s);
  DropEdgeLineBreaks(s);
  Result.assign(s.Text());
  UpperCaseKeywords(Result);
  if (!prot.saved.empty()) Result = RestoreLiterals(Result, prot);
}
