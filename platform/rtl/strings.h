#pragma once
// Texts are UTF-8; where the platform counts characters these functions count code points.
// Positions are 1-based, as the platform's are.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

std::string Trim(std::string_view s);  // removes characters up to U+0020 at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only
std::string LowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);  // also accented and Spanish letters
std::string AnsiLowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive
// A hash of the text that texts equal by SameText share (for indexes by name).
size_t TextHash(std::string_view text);
bool AnsiSameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

int Length(std::string_view s);  // code points
// Position of sub in s (code points, 1-based), 0 when absent.
int Pos(std::string_view sub, std::string_view s);
// Copy(s, index, count): code points from index (1-based); out-of-range parts are cut as the
// platform does (index < 1 reads as 1).
std::string Copy(std::string_view s, int index, int count);
std::string LeftStr(std::string_view s, int count);
std::string RightStr(std::string_view s, int count);
// Pads with blanks (right) or cuts to exactly n code points.
std::string PadRight(std::string_view s, int n, char32_t pad = U' ');
std::string PadLeft(std::string_view s, int n, char32_t pad = U' ');
std::string StringOfChar(char32_t c, int count);

enum ReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, unsigned flags);
std::string QuotedStr(std::string_view s, char quote = '\'');
std::string DequotedStr(std::string_view s, char quote = '\'');
// Writes CR, LF, tab and backslash as \r, \n, \t and \\ (and '"' as \" when quoteMarks), so that
// a text stands on one line of output; the result has no surrounding quotes.
std::string EscapeText(std::string_view s, bool quoteMarks);

// UTF-8 helpers. Invalid bytes decode as U+FFFD.
std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);
std::string CodePointToUtf8(char32_t c);
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Byte offset of the code point with the given 0-based index (s.size() past the end).
size_t Utf8Offset(std::string_view s, int codePointIndex);

std::vector<std::string> SplitString(std::string_view s, char sep);

}  // namespace rtl
