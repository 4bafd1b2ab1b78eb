#pragma once
// Regular expressions with PCRE syntax (PCRE2, UTF-8 subjects). Compiled patterns are cached.
// Options: caseless, multi-line (^ and $ at line feeds), dot-all (. matches line breaks).
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

enum RegexOptions : unsigned {
  roNone = 0,
  roIgnoreCase = 1,
  roMultiLine = 2,
  roSingleLine = 4,  // dot-all
};

struct RegexGroup {
  bool matched = false;
  size_t offset = 0;  // byte offset in the subject
  size_t length = 0;  // bytes
  std::string value;
};

struct RegexMatchResult {
  std::vector<RegexGroup> groups;  // groups[0] is the whole match
  const std::string& Value() const { return groups[0].value; }
  size_t Offset() const { return groups[0].offset; }
  size_t Length() const { return groups[0].length; }
};

// Raises rtl::Exception with PCRE2's message when the pattern does not compile.
bool RegexIsMatch(std::string_view subject, std::string_view pattern, unsigned options = roNone);
// Every match, left to right.
std::vector<RegexMatchResult> RegexMatches(std::string_view subject, std::string_view pattern,
                                           unsigned options = roNone);
// Replaces every match; "$n" (and "${n}") in the replacement stand for group n, "$$" for "$".
std::string RegexReplace(std::string_view subject, std::string_view pattern,
                         std::string_view replacement, unsigned options = roNone);

}  // namespace rtl
