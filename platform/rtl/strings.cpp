/*
 * Trims, folds, compares, measures, cuts, replaces, quotes and transcodes UTF-8 text, keeping no
 * state between calls. Character work reads through DecodeAt, and text built from code points is
 * written through AppendUtf8. Length, Utf8Offset, Pos and Copy share one rule, that a malformed
 * byte counts as one character, so a position from one can be used in another. SameText and
 * TextHash both fold through Word and AsciiUpper, so texts equal by the first have equal hashes; a
 * change to the folding must reach both.
 */
#include "rtl/strings.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace rtl {
namespace {

// Takes blanks and control characters, NUL included. The parameter is unsigned because a negative
// char would pass the test, and bytes of accented letters would be trimmed.
bool IsTrimmed(unsigned char c) { return c <= 0x20; }

// Decodes one code point at s[i], advancing i. Invalid sequences give U+FFFD and one byte.
char32_t DecodeAt(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  char32_t cp = 0;
  // The lead byte's top bits give the length and its low bits start the value; each later byte
  // adds six bits. For ñ, bytes C3 B1: C3 & 1F is 3, and 3 << 6 | 31 (hex) is F1.
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end of the text uses up its lead byte only; the bytes after it are
  // decoded on their own.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // Stepping over one byte, not k, keeps the characters that follow a broken lead: E2 41 42
    // gives U+FFFD, then A and B.
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

// Splits the value into groups of six bits from the low end, the lead byte taking what is left:
// U+00F1 gives C0 | 3 and 80 | 31, the bytes C3 B1.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Latin-1 supplement letters fold by 0x20 (but for × and ÷); ÿ has no capital in Latin-1.
char32_t UpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}
// Mirrors UpperCp. The range stops at 0xDE because 0xDF is ß, and 0x20 above it stands ÿ, which is
// not its small letter.
char32_t LowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  return c;
}

// Bytes UTF-8 takes for c.
size_t Utf8Size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// AnsiUpperCase for searching: the result has the bytes of s at the same offsets, so a match found
// in it is a match in s. Only well-formed letters are folded; invalid bytes and over-long forms are
// copied as they are, so an invalid byte matches only the same byte.
std::string UpperCaseInPlace(std::string_view s) {
  std::string out(s);
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    const char32_t c = DecodeAt(s, i);
    const char32_t u = UpperCp(c);
    // The size test catches over-long forms: C1 A1 decodes to 'a' from two bytes, and writing the
    // one byte 'A' there would leave a stray A1 behind.
    if (u == c || Utf8Size(c) != i - start) continue;
    std::string folded;
    AppendUtf8(folded, u);  // a folded letter keeps its byte count
    out.replace(start, folded.size(), folded);
  }
  return out;
}

// Unlike UpperCaseInPlace, the result may be longer than s, since an invalid byte comes out as the
// three bytes of U+FFFD. Offsets in it must not be used in s.
template <typename F>
std::string MapCodePoints(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) AppendUtf8(out, f(DecodeAt(s, i)));
  return out;
}

}  // namespace

// The second loop stops at b, so a text of blanks only gives an empty result.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && IsTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}
std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmed(static_cast<unsigned char>(s[b]))) ++b;
  return std::string(s.substr(b));
}
std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(0, e));
}

// Works byte by byte without decoding: every byte of a multi-byte character is 0x80 or above,
// outside the range tested.
std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}
std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}
std::string AnsiUpperCase(std::string_view s) { return MapCodePoints(s, UpperCp); }
std::string AnsiLowerCase(std::string_view s) { return MapCodePoints(s, LowerCp); }

namespace {

// Eight bytes of a text from p (n of them, 1 to 8; the rest zero), in memory order.
inline uint64_t Word(const char* p, size_t n) {
  uint64_t w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Whole pieces of four, two and one bytes: no byte-wise copy read back as one word.
    if (n >= 8) {
      std::memcpy(&w, p, 8);
      return w;
    }
    size_t at = 0;
    // The bits of n choose the pieces, and at counts the bytes already placed. For n = 7, four
    // bytes go to bits 0-31, two to bits 32-47 and the last to bits 48-55.
    if (n & 4) {
      uint32_t four;
      std::memcpy(&four, p, 4);
      w = four;
      at = 4;
    }
    if (n & 2) {
      uint16_t two;
      std::memcpy(&two, p + at, 2);
      w |= static_cast<uint64_t>(two) << (8 * at);
      at += 2;
    }
    if (n & 1) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[at])) << (8 * at);
  } else {
    std::memcpy(&w, p, n);
  }
  return w;
}

// The word with its ASCII lower-case letters in upper case (other bytes as they are).
inline uint64_t AsciiUpper(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low7 = w & ~kHigh;
  // With the high bits cleared no sum carries into the next byte, as 7F + 1F is only 9E. 'a' gives
  // 61 + 1F = 80, which sets the high bit; below, 'z' gives 7F and the next character 80.
  const uint64_t fromA = low7 + kOnes * (0x80 - 'a');      // high bit: byte >= 'a'
  const uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);  // high bit: byte > 'z'
  // Without ~w, a byte such as E1, whose low seven bits are those of 'a', would be changed too.
  const uint64_t letters = fromA & ~pastZ & ~w & kHigh;    // ASCII bytes from 'a' to 'z'
  return w - (letters >> 2);                               // 0x80 >> 2: the case bit
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char* pa = a.data();
  const char* pb = b.data();
  size_t n = a.size();
  for (; n >= 8; n -= 8, pa += 8, pb += 8) {
    const uint64_t wa = Word(pa, 8), wb = Word(pb, 8);
    // Equal words need no folding, so it is done only where the raw bytes differ.
    if (wa != wb && AsciiUpper(wa) != AsciiUpper(wb)) return false;
  }
  if (n == 0) return true;
  // Both tails have the same length here, so their zero padding matches and cannot affect the
  // result.
  const uint64_t wa = Word(pa, n), wb = Word(pb, n);
  return wa == wb || AsciiUpper(wa) == AsciiUpper(wb);
}

size_t TextHash(std::string_view text) {
  // Eight bytes at a time in ASCII upper case, mixed by multiplication, the length last.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = 0x243F6A8885A308D3ull;
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= 8; n -= 8, p += 8) h = (h ^ AsciiUpper(Word(p, 8))) * kMul;
  if (n > 0) h = (h ^ AsciiUpper(Word(p, n))) * kMul;
  // The length tells apart texts whose padded last words are the same, such as "a" and "a"
  // followed by a NUL byte.
  h ^= text.size();
  // Multiplication carries differences upwards only, while TextIndex picks a slot by the low bits;
  // the shifts bring the high bits down to them.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}
bool AnsiSameText(std::string_view a, std::string_view b) {
  return AnsiUpperCase(a) == AnsiUpperCase(b);
}
// Orders by bytes with ASCII letters in upper case, so '_' comes after the letters and non-ASCII
// characters after all ASCII. When one text begins the other, the shorter is first: "ab" against
// "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'a' && ca <= 'z') ca -= 32;
    if (cb >= 'a' && cb <= 'z') cb -= 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int Length(std::string_view s) {
  int n = 0;
  size_t i = 0;
  while (i < s.size()) {
    // ASCII bytes, one character each, eight at a time.
    while (i + 8 <= s.size() && (Word(s.data() + i, 8) & 0x8080808080808080ull) == 0) {
      i += 8;
      n += 8;
    }
    // The fast loop can end exactly at the end of the text, where s[i] must not be read.
    if (i >= s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else {
      DecodeAt(s, i);  // an invalid byte counts as one, as Copy and Utf8Offset count it
    }
    ++n;
  }
  return n;
}

// Walks from the start, so the cost grows with the index. In "año", index 1 gives byte 1 and index
// 2 gives byte 3, as ñ takes two bytes.
size_t Utf8Offset(std::string_view s, int codePointIndex) {
  if (codePointIndex <= 0) return 0;
  size_t i = 0;
  int k = 0;
  while (i < s.size() && k < codePointIndex) {
    DecodeAt(s, i);
    ++k;
  }
  return i;
}

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  if (p == std::string_view::npos) return 0;
  // Turns the byte offset into a character position: "o" in "año" is at byte 3, two characters
  // precede it, and the result is 3.
  return Length(s.substr(0, p)) + 1;
}

std::string Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0) return {};
  size_t b = Utf8Offset(s, index - 1);
  if (b >= s.size()) return {};
  // The second walk starts at b, so its offset is relative to b. Copy("año", 2, 1) has b = 1 and e
  // = 1 + 2, which gives "ñ"; a count past the end stops at the end.
  size_t e = b + Utf8Offset(s.substr(b), count);
  return std::string(s.substr(b, e - b));
}

std::string LeftStr(std::string_view s, int count) { return Copy(s, 1, count); }
// For "abcd" and 2 the start is 4 - 2 + 1 = 3, giving "cd". A count of zero or less gets an empty
// text from Copy.
std::string RightStr(std::string_view s, int count) {
  int n = Length(s);
  if (count >= n) return std::string(s);
  return Copy(s, n - count + 1, count);
}

std::string StringOfChar(char32_t c, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) AppendUtf8(out, c);
  return out;
}

std::string PadRight(std::string_view s, int n, char32_t pad) {
  int len = Length(s);
  if (len >= n) return Copy(s, 1, n);
  return std::string(s) + StringOfChar(pad, n - len);
}
// A text that is too long loses its end, not its beginning, just as in PadRight: "abcd" at width 2
// gives "ab".
std::string PadLeft(std::string_view s, int n, char32_t pad) {
  int len = Length(s);
  if (len >= n) return Copy(s, 1, n);
  return StringOfChar(pad, n - len) + std::string(s);
}

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, unsigned flags) {
  if (oldPattern.empty()) return std::string(s);
  const bool ignoreCase = flags & rfIgnoreCase;
  // The search runs on the folded copies, but the kept pieces are taken from s by the same
  // offsets, so their letter case survives.
  const std::string hay = ignoreCase ? UpperCaseInPlace(s) : std::string(s);
  const std::string needle = ignoreCase ? UpperCaseInPlace(oldPattern) : std::string(oldPattern);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t f = hay.find(needle, pos);
    if (f == std::string::npos) break;
    out.append(s.substr(pos, f - pos));
    out.append(newPattern);
    // The search resumes after the match, so inserted text is never searched and matches do not
    // overlap: replacing all "aa" in "aaa" with "b" gives "ba".
    pos = f + needle.size();
    if (!(flags & rfReplaceAll)) break;
  }
  out.append(s.substr(pos));
  return out;
}

// Doubles each quote inside the text, so that DequotedStr can restore it: it's becomes 'it''s'.
std::string QuotedStr(std::string_view s, char quote) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back(quote);
  for (char c : s) {
    out.push_back(c);
    if (c == quote) out.push_back(quote);
  }
  out.push_back(quote);
  return out;
}

std::string DequotedStr(std::string_view s, char quote) {
  if (s.size() < 2 || s.front() != quote || s.back() != quote) return std::string(s);
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    out.push_back(s[i]);
    // A doubled quote is written once and its twin skipped. The bound keeps the closing quote from
    // serving as a twin: 'a'' gives a'.
    if (s[i] == quote && i + 2 < s.size() && s[i + 1] == quote) ++i;
  }
  return out;
}

std::string EscapeText(std::string_view s, bool quoteMarks) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      // Doubling the backslash keeps a backslash followed by r in the text distinct from an
      // escaped CR.
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += quoteMarks ? "\\\"" : "\"";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) out.push_back(DecodeAt(s, i));
  return out;
}
std::string Utf32ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}
std::string CodePointToUtf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t c = DecodeAt(s, i);
    // Above U+FFFF the value less 0x10000 is split into two halves of ten bits: U+1F600 leaves
    // F600, giving D83D and DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A high surrogate counts only with a low one right after it, and the pair is consumed
    // together. A surrogate on its own becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Gives one item more than there are separators, empty ones included: "a,,b" split at ',' gives
// "a", "" and "b", and an empty text gives one empty item.
std::vector<std::string> SplitString(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t b = 0;
  while (true) {
    size_t e = s.find(sep, b);
    if (e == std::string_view::npos) {
      out.emplace_back(s.substr(b));
      break;
    }
    out.emplace_back(s.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

}  // namespace rtl
