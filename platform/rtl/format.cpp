/*
 * Turns numbers, dates and times into text and back, following one process-wide FormatSettings
 * that is first filled from an environment variable. The Try functions return false on unusable
 * text, and their plain counterparts throw EConvertError instead. FormatFloat splits a pattern
 * into sections, rounds through FixedDigitsTo and puts literals, sign and separators around the
 * digits; FormatDateTime walks its pattern once. Both write into a stack buffer when a computed
 * upper bound says the text fits, and into a string otherwise. Format handles printf-like patterns
 * and hands its numbers to FormatFloat and FloatToStr.
 */
#include "rtl/format.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "rtl/variant.h"

namespace rtl {
namespace {

// A short date format: day, month and year once each (d or dd, m or mm, yy or yyyy), joined by
// one separator that is neither a letter nor a digit.
bool ReadDateFormat(const std::string& value, FormatSettings& fs) {
  // Letters already met, so that a repeated part such as "dd.mm.dd" is refused.
  std::string seen;
  char separator = 0;
  size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      if (i >= value.size()) return false;
      const char c = value[i++];
      // The first separator sets the character and the second must equal it: "dd.mm.yyyy" is
      // accepted, "dd.mm/yyyy" is not.
      if (std::isalnum(static_cast<unsigned char>(c)) || (separator && c != separator))
        return false;
      separator = c;
    }
    const size_t from = i;
    while (i < value.size() && value[i] == value[from]) ++i;
    // A value that ends too early gives letter 0, which matches no part and is refused below.
    const char letter = from < value.size() ? value[from] : 0;
    const size_t n = i - from;
    const bool ok = (letter == 'd' && n <= 2) || (letter == 'm' && n <= 2) ||
                    (letter == 'y' && (n == 2 || n == 4));
    if (!ok || seen.find(letter) != std::string::npos) return false;
    seen += letter;
  }
  if (i != value.size()) return false;
  // The settings are changed after the whole value has been accepted, so a refused format leaves
  // fs as it was.
  fs.ShortDateFormat = value;
  fs.DateSeparator = separator;
  return true;
}

bool ReadSeparator(const std::string& value, char& out) {
  // The length is counted in bytes, so a separator that takes several bytes in UTF-8 is refused.
  if (value.size() != 1 || std::isalnum(static_cast<unsigned char>(value[0]))) return false;
  out = value[0];
  return true;
}

FormatSettings LoadSettings() {
  FormatSettings fs;
  std::string error;
  // ParseFormatSettings writes fs on success alone, so an unusable text leaves the defaults and
  // its error is dropped. Nothing called from here may use GetFormatSettings, whose static is
  // still being initialised by this very call.
  if (const char* env = std::getenv("LORVANE_FORMAT")) ParseFormatSettings(env, fs, error);
  return fs;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Powers of ten a double holds exactly, as std::pow gives them.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Writes the decimal digits of |value| rounded half away from zero to `decimals` places into
// buf (at least 512 bytes) and gives their length.
size_t FixedDigitsTo(char* buf, double value, int decimals) {
  // Nudge by a relative epsilon so 2.675 (stored as 2.67499999...) rounds as written.
  double a = std::fabs(value);
  double scale = decimals >= 0 && decimals < static_cast<int>(std::size(kPowersOfTen))
                     ? kPowersOfTen[decimals]
                     : std::pow(10.0, decimals);
  // For 2.675 and two decimals the scaled value lies at or just under 267.5; the nudge lifts it
  // over, and adding 0.5 and flooring gives 268 units.
  const double units = std::floor(a * scale * (1 + 4 * 2.220446049250313e-16) + 0.5);
  double r = units / scale;
  if (units < 1e15 && decimals < static_cast<int>(std::size(kPowersOfTen))) {
    // r is within a fraction of its last place of units / 10^decimals, far closer than half of
    // the last decimal written: its digits are those of units, with the point put in.
    char digits[24];
    uint64_t u = static_cast<uint64_t>(units);
    size_t n = 0;
    do {
      // The digits are gathered last first and read back from the end below. With decimals at most
      // 22, the padding needs no more than 23 of the 24 places.
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    const size_t d = static_cast<size_t>(decimals);
    while (n < d + 1) digits[n++] = '0';
    size_t length = 0;
    while (n > d) buf[length++] = digits[--n];
    if (d > 0) {
      buf[length++] = '.';
      while (n > 0) buf[length++] = digits[--n];
    }
    return length;
  }
  // As printf's "%.*f" writes it (to_chars is defined so), without its format parsing.
  auto [end, error] = std::to_chars(buf, buf + 512, r, std::chars_format::fixed, decimals);
  if (error == std::errc()) return static_cast<size_t>(end - buf);
  // Reached when to_chars finds 512 bytes too few; snprintf then cuts the text to 511 characters
  // and terminates it.
  std::snprintf(buf, 512, "%.*f", decimals, r);
  return std::strlen(buf);
}

// A text known to fit N bytes, written on the stack piece by piece before it is made a text once.
template <size_t N>
struct StackText {
  // Nothing here checks the room left, so the caller must have bounded the text by N beforehand.
  // The end pointer points into the object itself, so a copy would still write into the original;
  // build it where it is used.
  char text[N];
  char* end = text;
  void push_back(char c) { *end++ = c; }
  void append(const char* p, size_t n) {
    std::memcpy(end, p, n);
    end += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
};

// Where FormatFloat writes a number whose text it knows to fit.
using FloatBuffer = StackText<160>;

// Appends the pattern text s without its quotes (out: a std::string or a FloatBuffer).
template <class Out>
void AppendLiteral(Out& out, std::string_view s) {
  // Holds the open quote character, or 0 outside quotes. The other kind of quote is plain text
  // inside, so "it's" in double quotes gives it's, and an unclosed quote runs to the end of the
  // text.
  char q = 0;
  for (char ch : s) {
    if (q) {
      if (ch == q)
        q = 0;
      else
        out.push_back(ch);
    } else if (ch == '"' || ch == '\'') {
      q = ch;
    } else {
      out.push_back(ch);
    }
  }
}

// Writes v as printf's "%0<width>d" writes it (width 0: "%d") at out, which has room for the
// sign, the width and eleven digits; gives the end of what it wrote.
char* WriteNumber(char* out, int v, size_t width) {
  char digits[12];
  size_t n = 0;
  // Negating as unsigned also works for the lowest int, whose magnitude an int cannot hold.
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  const size_t sign = v < 0 ? 1 : 0;
  if (sign) *out++ = '-';
  // The width includes the sign: -5 with width 4 gets two zeros and becomes "-005".
  for (size_t k = n + sign; k < width; ++k) *out++ = '0';
  while (n > 0) *out++ = digits[--n];
  return out;
}

// Appends v as printf's "%0<width>d" writes it (width 0: "%d").
void AppendNumber(std::string& out, int v, size_t width) {
  char text[32];
  // Widths above 20 could overrun the local buffer, so the number is written there without padding
  // and the zeros go straight into the string, between the sign and the digits.
  if (width + 12 > sizeof text) {
    const size_t length = static_cast<size_t>(WriteNumber(text, v, 0) - text);
    const size_t sign = v < 0 ? 1 : 0;
    if (sign) out.push_back('-');
    if (width > length) out.append(width - length, '0');
    out.append(text + sign, length - sign);
    return;
  }
  out.append(text, static_cast<size_t>(WriteNumber(text, v, width) - text));
}

}  // namespace

bool ParseFormatSettings(const std::string& text, FormatSettings& out, std::string& error) {
  // Parsing starts from default settings, not from what out holds: a setting the text doesn't name
  // returns to its default, and out is untouched when anything fails.
  FormatSettings fs;
  for (const std::string& raw : SplitString(text, ';')) {
    const std::string item = Trim(raw);
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    const std::string key = eq == std::string::npos ? item : Trim(item.substr(0, eq));
    // The value keeps any blanks right after the equals sign, so "decimal= ," has two characters
    // and is refused by ReadSeparator.
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    bool ok = eq != std::string::npos;
    // An item without an equals sign skips the key tests and reaches the "unusable setting" error
    // below, whatever its key.
    if (!ok) {
    } else if (key == "date") {
      ok = ReadDateFormat(value, fs);
    } else if (key == "decimal") {
      ok = ReadSeparator(value, fs.DecimalSeparator);
    } else if (key == "thousands") {
      ok = ReadSeparator(value, fs.ThousandSeparator);
    } else if (key == "currency") {
      ok = !value.empty();
      fs.CurrencyString = value;
    } else {
      error = "unknown setting \"" + key + "\" (date, decimal, thousands, currency)";
      return false;
    }
    if (!ok) {
      error = "unusable setting \"" + item + "\"";
      return false;
    }
  }
  // Compared after all items are read, because one item may clash with the default of a separator
  // that was not named.
  if (fs.DecimalSeparator == fs.ThousandSeparator) {
    error = "the decimal and thousands separators are the same";
    return false;
  }
  out = fs;
  return true;
}

FormatSettings& GetFormatSettings() {
  // Loaded on the first call, so a later change of the environment variable has no effect.
  static FormatSettings fs = LoadSettings();
  return fs;
}

// Replaces the settings for the whole process. The assignment takes no lock, so it must not
// overlap with formatting or parsing on another thread.
void SetFormatSettings(const FormatSettings& fs) { GetFormatSettings() = fs; }

std::string IntToStr(int64_t value) { return std::to_string(value); }

namespace {

// Reads an integer: leading blanks, one optional sign, then at least one digit and nothing else.
// With allowHex, "$1F" and "0x1F" (after the sign) are read in base 16. Fails on overflow.
bool ParseInteger(const std::string& text, bool allowHex, int64_t& out) {
  const std::string t = TrimLeft(text);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  int base = 10;
  if (allowHex && i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (allowHex && i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses an empty text, a lone sign and a bare "$" or "0x".
  if (i == t.size()) return false;
  // The magnitude is gathered as unsigned so that the lowest value can be read too.
  const uint64_t limit = neg ? uint64_t{1} << 63 : uint64_t{INT64_MAX};
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    // Tests for overflow before multiplying, by turning v * base + digit <= limit around. After
    // 922337203685477580, a digit 8 passes for a negative number, where (2^63 - 8) / 10 equals v,
    // and fails for a positive one, where the quotient is one less.
    if (v > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

}  // namespace

bool TryStrToInt(const std::string& text, int& out) {
  int64_t v;
  // Hexadecimal is read as a magnitude, not as a bit pattern: "$FFFFFFFF" is 4294967295 and is
  // refused as too large.
  if (!ParseInteger(text, true, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& text) {
  int v;
  if (!TryStrToInt(text, v)) throw EConvertError(Quote(text) + " is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& text, int def) {
  int v;
  return TryStrToInt(text, v) ? v : def;
}

int64_t StrToInt64(const std::string& text) {
  int64_t v;
  // Unlike StrToInt, this takes decimal digits alone, so "$1F" throws.
  if (!ParseInteger(text, false, v))
    throw EConvertError(Quote(text) + " is not a valid integer value");
  return v;
}

bool TryStrToFloat(const std::string& text, double& out, char decimalSeparator) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  std::string c;
  c.reserve(t.size());
  bool seenDigit = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char ch = t[i];
    // The text is rebuilt with a point for strtod. Other characters are refused, so a thousands
    // separator fails, and so do the "inf", "nan" and "0x" forms that strtod would accept.
    if (ch == decimalSeparator) {
      c.push_back('.');
    } else if ((ch >= '0' && ch <= '9')) {
      seenDigit = true;
      c.push_back(ch);
    } else if (ch == '+' || ch == '-' || ch == 'e' || ch == 'E') {
      c.push_back(ch);
    } else {
      return false;
    }
  }
  if (!seenDigit) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(c.c_str(), &end);
  // ERANGE covers results too small as well as too large, and a leftover character such as a
  // second decimal separator stops strtod before the end.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool TryStrToFloat(const std::string& text, double& out) {
  return TryStrToFloat(text, out, GetFormatSettings().DecimalSeparator);
}

double StrToFloat(const std::string& text) {
  double v;
  if (!TryStrToFloat(text, v))
    throw EConvertError(Quote(text) + " is not a valid floating point value");
  return v;
}

double StrToFloatDef(const std::string& text, double def) {
  double v;
  return TryStrToFloat(text, v) ? v : def;
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  // printf's "%.15g" (to_chars is defined so); its exponent is written as "%G"'s letter and the
  // exponent's value without sign or leading zeros.
  auto [end, error] = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::general, 15);
  size_t length;
  if (error == std::errc()) {
    length = static_cast<size_t>(end - buf);
    // The atoi call below needs this terminator, which to_chars does not write; one byte of buf
    // was kept back for it.
    buf[length] = '\0';
  } else {
    std::snprintf(buf, sizeof buf, "%.15G", value);
    length = std::strlen(buf);
  }
  const std::string_view s(buf, length);
  const size_t e = s.find_first_of("eE");
  // Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0.3".
  std::string out(s.substr(0, e));
  const char separator = GetFormatSettings().DecimalSeparator;
  for (char& ch : out)
    if (ch == '.') ch = separator;
  if (e != std::string_view::npos) {
    out.push_back('E');
    // Going through an integer drops the plus sign and leading zeros: "e+20" becomes "E20" and
    // "e-07" becomes "E-7".
    out += std::to_string(std::atoi(buf + e + 1));
  }
  return out;
}

std::string FormatFloat(const std::string& fullPattern, double value) {
  // Sections: positive;negative;zero (views of the pattern; only the first three count).
  std::string_view sections[3];
  size_t sectionCount = 0;
  {
    const std::string_view all(fullPattern);
    size_t from = 0;
    char q = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      const char ch = all[i];
      // A semicolon inside quotes is text and does not end a section.
      if (q) {
        if (ch == q) q = 0;
      } else if (ch == '"' || ch == '\'') {
        q = ch;
      } else if (ch == ';') {
        if (sectionCount < 3) sections[sectionCount] = all.substr(from, i - from);
        ++sectionCount;
        from = i + 1;
      }
    }
    if (sectionCount < 3) sections[sectionCount] = all.substr(from);
    ++sectionCount;
  }
  std::string_view pattern = sections[0];
  bool useOwnSign = false;
  // An empty second section falls back to the first, which then gets an automatic minus. A section
  // made for negatives must hold its own sign, hence useOwnSign.
  if (value < 0 && sectionCount >= 2 && !sections[1].empty()) {
    pattern = sections[1];
    useOwnSign = true;
  }
  // This tests the value before rounding, so 0.001 with "0.00" as first section does not take the
  // zero section.
  if (value == 0 && sectionCount >= 3 && !sections[2].empty()) pattern = sections[2];

  const FormatSettings& fs = GetFormatSettings();
  // Locate the digit placeholders.
  size_t first = std::string::npos, last = std::string::npos, point = std::string::npos;
  bool thousands = false;
  {
    char q = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
      char ch = pattern[i];
      if (q) {
        if (ch == q) q = 0;
        continue;
      }
      if (ch == '"' || ch == '\'') {
        q = ch;
        continue;
      }
      // First and last mark the span of the number in the pattern; what lies before and after it
      // is written as literal text.
      if (ch == '0' || ch == '#') {
        if (first == std::string::npos) first = i;
        last = i;
      } else if (ch == '.' && point == std::string::npos) {
        point = i;
        if (first == std::string::npos) first = i;
        last = std::max(last == std::string::npos ? i : last, i);
      } else if (ch == ',') {
        thousands = true;
      }
    }
  }
  std::string out;
  // A section without placeholders is pure text, and the value does not appear in it.
  if (first == std::string::npos) {
    AppendLiteral(out, pattern);
    return out;
  }
  // The body is used to count placeholders and is not copied to the result, so an unquoted literal
  // between two placeholders is not written.
  const std::string_view body = pattern.substr(first, last - first + 1);
  int minInt = 0, minDec = 0, maxDec = 0;
  {
    // The point's position is made relative to the body. For "0.0#" it is 1, the '0' at 2 sets
    // minDec and maxDec to 1, and the '#' at 3 raises maxDec to 2.
    size_t pt = point == std::string::npos ? std::string::npos : point - first;
    for (size_t i = 0; i < body.size(); ++i) {
      if (pt == std::string::npos || i < pt) {
        if (body[i] == '0') ++minInt;
      } else if (i > pt) {
        if (body[i] == '0') {
          ++minDec;
          maxDec = static_cast<int>(i - pt);
        } else if (body[i] == '#') {
          maxDec = static_cast<int>(i - pt);
        }
      }
    }
  }
  char buf[512];
  const std::string_view digits(buf, FixedDigitsTo(buf, value, maxDec));
  std::string_view intPart = digits, decPart;
  const size_t dot = digits.find('.');
  if (dot != std::string_view::npos) {
    intPart = digits.substr(0, dot);
    decPart = digits.substr(dot + 1);
  }
  // Optional decimals lose their trailing zeros: 2.5 with "0.0#" has the digits "2.50" and ends as
  // "2.5".
  while (static_cast<int>(decPart.size()) > minDec && !decPart.empty() && decPart.back() == '0')
    decPart.remove_suffix(1);
  // With no '0' before the point a lone zero is dropped, so 0.5 with "#.##" starts at the decimal
  // separator.
  if (intPart == "0" && minInt == 0) intPart = {};
  // Judged on the rounded digits, so that -0.001 with "0.00" gives "0.00" and not "-0.00".
  bool isZero = true;
  for (char ch : digits)
    if (ch >= '1' && ch <= '9') isZero = false;

  // The integer digits, padded to the placeholders' zeros and grouped by thousands.
  const size_t pad = static_cast<size_t>(minInt) > intPart.size() ? minInt - intPart.size() : 0;
  const size_t n = intPart.size() + pad;
  const bool group = thousands && n > 3;
  auto write = [&](auto& to) {
    AppendLiteral(to, pattern.substr(0, first));
    if (value < 0 && !useOwnSign && !isZero) to.push_back('-');
    for (size_t i = 0; i < n; ++i) {
      // A separator goes where the digits still to come are a multiple of three: for 1234567, n is
      // 7 and it falls before i = 1 and i = 4. Padding zeros count as digits, so 5 with "0,000" is
      // grouped too.
      if (group && i > 0 && (n - i) % 3 == 0) to.push_back(fs.ThousandSeparator);
      to.push_back(i < pad ? '0' : intPart[i - pad]);
    }
    if (!decPart.empty()) {
      to.push_back(fs.DecimalSeparator);
      to.append(decPart);
    }
    AppendLiteral(to, pattern.substr(last + 1));
  };
  // The literals, the sign, the digits with their separators and the decimal separator.
  const size_t most = pattern.size() + 1 + n + n / 3 + 1 + decPart.size();
  if (most <= sizeof(FloatBuffer::text)) {
    FloatBuffer buffer;
    write(buffer);
    return std::string(buffer.text, buffer.end);
  }
  out.reserve(most);
  write(out);
  return out;
}

namespace {

// Writes dt as the pattern asks, piece by piece, into out (a std::string, or a Buffer that has
// room enough).
template <class Out>
void WriteDateTime(Out& out, const std::string& pattern, TDateTime dt) {
  const FormatSettings& fs = GetFormatSettings();
  // The date and the time of day are read when the pattern first asks for a part of them.
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  bool date = false, time = false;
  size_t i = 0;
  const char* p = pattern.data();
  const size_t size = pattern.size();
  while (i < size) {
    char c = p[i];
    // Only a letter's upper or lower case gives its lower case with the 0x20 bit set.
    const char lc = static_cast<char>(c | 0x20);
    if (c == '"' || c == '\'') {
      size_t e = pattern.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as text.
      if (e == std::string::npos) e = size;
      out.append(p + i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    if (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's' || lc == 'z') {
      // A run of one letter, in either case, forms a single field.
      size_t k = i + 1;
      while (k < size && static_cast<char>(p[k] | 0x20) == lc) ++k;
      const size_t len = k - i;
      if (lc == 'd' || lc == 'm' || lc == 'y') {
        // Decoding once per call is enough, since dt does not change.
        if (!date) DecodeDate(dt, y, m, d);
        date = true;
      } else if (!time) {
        DecodeTime(dt, h, n, s, ms);
        time = true;
      }
      int v = 0;
      switch (lc) {
        case 'd': v = d; break;
        // The letter m is the month even next to hours; minutes are written with n, as in "hh:nn".
        case 'm': v = m; break;
        case 'h': v = h; break;
        case 'n': v = n; break;
        case 's': v = s; break;
        case 'z': v = ms; break;
        case 'y': v = y; break;
      }
      if (lc == 'y') {
        // One or two letters give the last two digits, three or more the full year: 2024 is "24"
        // for "yy" and "2024" for "yyyy".
        if (len <= 2)
          out.number(y % 100, 2);
        else
          out.number(y, 4);
      } else if (lc == 'z') {
        // A single z writes 7 ms as "7", while "zzz" writes "007".
        out.number(v, len >= 3 ? 3 : 0);
      } else {
        out.number(v, len >= 2 ? 2 : 0);
      }
      i += len;
      continue;
    }
    if (c == '/') {
      out.push_back(fs.DateSeparator);
    } else if (c == ':') {
      out.push_back(fs.TimeSeparator);
    } else {
      out.push_back(c);
    }
    ++i;
  }
}

// Gives a string the same three operations as BufferOut, so that WriteDateTime serves both. It
// holds a reference, and the string must outlive it.
struct TextOut {
  std::string& text;
  void push_back(char c) { text.push_back(c); }
  void append(const char* p, size_t n) { text.append(p, n); }
  void number(int v, size_t width) { AppendNumber(text, v, width); }
};

// A pattern of at most kShortPattern bytes writes at most four bytes for each of its bytes: a
// single 'z' up to three digits, a year of three letters or more up to eleven characters.
constexpr size_t kShortPattern = 64;
// Numbers are written straight at end, which then moves past them, so they and the single
// characters follow one another without gaps.
struct BufferOut : StackText<4 * kShortPattern> {
  void number(int v, size_t width) { end = WriteNumber(end, v, width); }
};

}  // namespace

std::string FormatDateTime(const std::string& pattern, TDateTime dt) {
  // The limit is what makes the unchecked buffer large enough; raising kShortPattern enlarges the
  // buffer along with it.
  if (pattern.size() <= kShortPattern) {
    BufferOut out;
    WriteDateTime(out, pattern, dt);
    return std::string(out.text, out.end);
  }
  std::string text;
  text.reserve(pattern.size() + 4);
  TextOut out{text};
  WriteDateTime(out, pattern, dt);
  return text;
}

std::string DateToStr(TDateTime dt) { return FormatDateTime(GetFormatSettings().ShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(GetFormatSettings().LongTimeFormat, dt); }
std::string DateTimeToStr(TDateTime dt) {
  int h, n, s, ms;
  DecodeTime(dt, h, n, s, ms);
  // Midnight exactly is shown as a date alone; a few milliseconds past it are enough to bring the
  // time back.
  if (h == 0 && n == 0 && s == 0 && ms == 0) return DateToStr(dt);
  return DateToStr(dt) + " " + TimeToStr(dt);
}

bool TryStrToDate(const std::string& text, TDateTime& out) {
  const FormatSettings& fs = GetFormatSettings();
  // Order of the day, month and year from the short format.
  std::string order;
  // The first appearance of each letter sets the order: "mm/dd/yyyy" gives "mdy". A format lacking
  // one of the three falls back to day, month, year.
  for (char c : fs.ShortDateFormat) {
    char lc = (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if ((lc == 'd' || lc == 'm' || lc == 'y') && order.find(lc) == std::string::npos)
      order.push_back(lc);
  }
  if (order.size() != 3) order = "dmy";
  std::string t = Trim(text);
  int parts[3] = {0, 0, 0};
  int digitsOf[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  while (i < t.size() && count < 3) {
    if (t[i] < '0' || t[i] > '9') return false;
    int v = 0, nd = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      v = v * 10 + (t[i] - '0');
      // At most four digits a part, which also keeps v far from overflow.
      if (++nd > 4) return false;
      ++i;
    }
    parts[count] = v;
    digitsOf[count] = nd;
    ++count;
    if (i < t.size()) {
      // Leaving here with text remaining makes the length check after the loop refuse it, as in
      // "1.2.2024x".
      if (count == 3) break;
      // Slash, dash and point are accepted beside the configured separator, so "5.3.2024" can be
      // read under a format with slashes.
      if (t[i] != fs.DateSeparator && t[i] != '/' && t[i] != '-' && t[i] != '.') return false;
      ++i;
    }
  }
  if (i != t.size()) return false;
  int d = 0, m = 0, y = 0;
  if (count == 2) {
    // Day and month of the current year.
    int k = 0;
    // With the year skipped, the two numbers keep the order of the format: "3/5" is 5 March under
    // "mdy" and 3 May under "dmy".
    for (char c : order) {
      if (c == 'y') continue;
      (c == 'd' ? d : m) = parts[k++];
    }
    // The year comes from the injectable clock through Date, so a test that fixes the clock fixes
    // this as well.
    y = YearOf(Date());
  } else if (count == 3) {
    for (int k = 0; k < 3; ++k) {
      if (order[k] == 'd') d = parts[k];
      if (order[k] == 'm') m = parts[k];
      if (order[k] == 'y') {
        y = parts[k];
        // A year typed with one or two digits gets a century: 49 becomes 2049 and 50 becomes 1950.
        // The digit count decides, not the value, so "0049" stays the year 49.
        if (digitsOf[k] <= 2) y += y < 50 ? 2000 : 1900;
      }
    }
  } else {
    return false;
  }
  // The ranges of day and month are tested here, so 31 February fails although each of its parts
  // was read.
  return TryEncodeDate(y, m, d, out);
}

TDateTime StrToDate(const std::string& text) {
  TDateTime dt;
  if (!TryStrToDate(text, dt)) throw EConvertError(Quote(text) + " is not a valid date");
  return dt;
}

bool TryStrToDateTime(const std::string& text, TDateTime& out) {
  std::string t = Trim(text);
  // The first blank parts the date from the time, so the date itself cannot contain one.
  size_t sp = t.find(' ');
  std::string datePart = sp == std::string::npos ? t : t.substr(0, sp);
  TDateTime date;
  if (!TryStrToDate(datePart, date)) return false;
  if (sp == std::string::npos) {
    out = date;
    return true;
  }
  std::string timePart = Trim(t.substr(sp + 1));
  int h = 0, n = 0, s = 0;
  char extra = 0;
  int got = std::sscanf(timePart.c_str(), "%d:%d:%d%c", &h, &n, &s, &extra);
  // Two conversions mean hours and minutes, with s left at 0; a fourth means that %c caught a
  // character after the seconds.
  if (got < 2 || got > 3 || h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59) return false;
  out = date + EncodeTime(h, n, s, 0);
  return true;
}

TDateTime StrToDateTime(const std::string& text) {
  TDateTime dt;
  if (!TryStrToDateTime(text, dt)) throw EConvertError(Quote(text) + " is not a valid date and time");
  return dt;
}

std::string Format(const std::string& pattern, const std::vector<Variant>& args) {
  std::string out;
  size_t argIndex = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool left = false;
    if (j < pattern.size() && pattern[j] == '-') {
      // A minus after the percent sign puts the padding on the right, as in "%-10s".
      left = true;
      ++j;
    }
    int width = 0;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
      width = width * 10 + (pattern[j++] - '0');
    // -1 means that no precision was given, which differs from "%.0f".
    int prec = -1;
    if (j < pattern.size() && pattern[j] == '.') {
      prec = 0;
      ++j;
      while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
        prec = prec * 10 + (pattern[j++] - '0');
    }
    if (j >= pattern.size()) throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
    char type = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[j])));
    // A placeholder without an argument throws, while surplus arguments are ignored.
    if (argIndex >= args.size())
      throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
    const Variant& a = args[argIndex++];
    std::string piece;
    switch (type) {
      case 's':
        piece = VarToStr(a);
        if (prec >= 0) piece = Copy(piece, 1, prec);
        break;
      case 'd':
        if (a.Type() != VarType::Integer && a.Type() != VarType::Boolean)
          throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
        piece = std::to_string(a.AsInt64());
        if (prec > 0 && static_cast<int>(piece.size()) < prec)
          piece.insert(piece.begin(), prec - piece.size(), '0');
        break;
      case 'f':
      case 'n': {
        if (!a.IsNumeric()) throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
        // Two decimals unless a precision is given; "%n" then builds the pattern "#,##0.00", and
        // "%.3f" builds "0.000".
        int p = prec < 0 ? 2 : prec;
        piece = FormatFloat(type == 'n' ? "#,##0." + std::string(p, '0') : "0." + std::string(p, '0'),
                            a.AsDouble());
        if (p == 0) piece = FormatFloat(type == 'n' ? "#,##0" : "0", a.AsDouble());
        break;
      }
      case 'g':
        if (!a.IsNumeric()) throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
        piece = FloatToStr(a.AsDouble());
        break;
      case 'x': {
        char buf[32];
        // The cast shows a negative number as its 64-bit two's complement, so -1 gives sixteen F
        // digits.
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(a.AsInt64()));
        piece = buf;
        break;
      }
      default:
        throw EConvertError("Format '" + pattern + "' invalid or incompatible with argument");
    }
    int len = Length(piece);
    if (len < width) {
      // Width is a minimum: a longer piece is never cut by it.
      std::string pad(width - len, ' ');
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
    // Moves to the type letter, which the loop's own increment then steps over.
    i = j;
  }
  return out;
}

}  // namespace rtl
