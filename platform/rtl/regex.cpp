/*
 * Runs PCRE2 patterns over byte strings to test, list or replace matches. Each public function
 * takes a compiled pattern from a shared, mutex-guarded cache, then Choose picks the variant that
 * suits the subject's bytes. Listing and replacing share one walk, ForEachMatch, which hands every
 * match's offsets to a callback. Offsets are in bytes throughout, and match data is made per call,
 * so only the compiled code is shared between callers.
 */
#include "rtl/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "rtl/exceptions.h"

namespace rtl {
namespace {

struct CodeDeleter {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
using CodePtr = std::shared_ptr<pcre2_code>;

// One pattern compiled twice: for well-formed UTF-8 subjects (JIT-compiled, the common case) and,
// made on first need, for subjects holding malformed bytes. The JIT code is not given
// PCRE2_MATCH_INVALID_UTF: with that option this library's JIT stops matching \S, \D and \W
// against characters beyond ASCII, which the interpreter (and the pattern's meaning) does match.
struct Compiled {
  CodePtr strict;
  CodePtr tolerant;
  // Guards the one-time creation of tolerant, which happens outside the cache's mutex.
  std::once_flag tolerantOnce;
  std::string pattern;
  uint32_t flags = 0;
};
using CompiledPtr = std::shared_ptr<Compiled>;

// The caller owns the returned code and must free it; the error offset in the message counts code
// units, here bytes, from the pattern's start.
pcre2_code* CompileOrThrow(std::string_view pattern, uint32_t flags) {
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   flags, &error, &errorOffset, nullptr);
  if (!code) {
    PCRE2_UCHAR buf[256];
    pcre2_get_error_message(error, buf, sizeof buf);
    throw Exception("Invalid regular expression at offset " + std::to_string(errorOffset) + ": " +
                    reinterpret_cast<const char*>(buf));
  }
  return code;
}

// Compiled patterns are kept per pattern text and options; the cache is bounded so a program that
// builds patterns from data cannot grow it without end.
class PatternCache {
 public:
  CompiledPtr Get(std::string_view pattern, unsigned options) {
    std::string key;
    key.reserve(pattern.size() + 2);
    // The options become one leading character, so equal patterns with different options get
    // separate entries: roIgnoreCase with roSingleLine is 1 + 4 = 5 and gives the prefix '5'.
    key.push_back(static_cast<char>('0' + options));
    key.append(pattern);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    uint32_t flags = PCRE2_UTF;
    if (options & roIgnoreCase) flags |= PCRE2_CASELESS;
    if (options & roMultiLine) flags |= PCRE2_MULTILINE;
    if (options & roSingleLine) flags |= PCRE2_DOTALL;
    auto compiled = std::make_shared<Compiled>();
    // Throws before anything is stored, so an invalid pattern leaves no cache entry and is
    // compiled again on the next request.
    pcre2_code* code = CompileOrThrow(pattern, flags);
    // The result can be ignored because pcre2_match falls back to the interpreter when no JIT code
    // exists.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    compiled->strict = CodePtr(code, CodeDeleter());
    compiled->pattern.assign(pattern);
    compiled->flags = flags;
    // At 512 entries the whole cache is dropped rather than one victim chosen. Callers still
    // matching hold their own shared_ptr, so their compiled code outlives the clearing.
    if (cache_.size() >= 512) cache_.clear();
    cache_.emplace(std::move(key), compiled);
    return compiled;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, CompiledPtr> cache_;
};

PatternCache& Cache() {
  static PatternCache cache;
  return cache;
}

// True when s is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsWellFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    // The range allowed for the second byte; some lead bytes narrow it below, while later bytes
    // need only the 10xxxxxx form.
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      // After E0 a second byte below A0 would be overlong, and after ED one above 9F would encode
      // a surrogate.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
      // U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is malformed; checking here also keeps the reads
    // below in bounds.
    if (i + len > n) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// The code to run on subject, and the match options that go with it.
struct Chosen {
  CodePtr code;
  uint32_t options;
};

Chosen Choose(Compiled& c, std::string_view subject) {
  // The subject has just been checked, so PCRE2 is told not to repeat the UTF check.
  if (IsWellFormedUtf8(subject)) return {c.strict, PCRE2_NO_UTF_CHECK};
  // If the compilation throws, call_once leaves the flag unset and a later call tries again.
  std::call_once(c.tolerantOnce, [&] {
    c.tolerant = CodePtr(CompileOrThrow(c.pattern, c.flags | PCRE2_MATCH_INVALID_UTF),
                         CodeDeleter());
  });
  return {c.tolerant, 0};
}

// Walks every match of code in subject, calling f(ovector, groupCount) for each.
template <typename F>
void ForEachMatch(Compiled& compiled, std::string_view subject, F f) {
  const Chosen chosen = Choose(compiled, subject);
  const CodePtr& code = chosen.code;
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> md(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  PCRE2_SIZE start = 0;
  uint32_t optionBits = 0;
  const auto* subj = reinterpret_cast<PCRE2_SPTR>(subject.data());
  // The end position itself is included, so an empty subject, or the spot after the last
  // character, can still give an empty match.
  while (start <= subject.size()) {
    int rc = pcre2_match(code.get(), subj, subject.size(), start, optionBits | chosen.options,
                         md.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) {
      if (optionBits == 0) break;
      // An empty match was found here before: step one character on and try again.
      optionBits = 0;
      if (start >= subject.size()) break;
      ++start;
      // Skips UTF-8 continuation bytes so that the next attempt starts on a character boundary.
      while (start < subject.size() && (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80)
        ++start;
      continue;
    }
    if (rc < 0) {
      PCRE2_UCHAR buf[256];
      pcre2_get_error_message(rc, buf, sizeof buf);
      throw Exception(std::string("Regular expression error: ") +
                      reinterpret_cast<const char*>(buf));
    }
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    uint32_t groups = pcre2_get_ovector_count(md.get());
    // A positive rc is one more than the highest group that matched, so groups from rc upwards
    // took no part. The callback gets that bound and the pattern's full count, both including
    // group 0.
    f(ov, static_cast<int>(std::min<uint32_t>(groups, static_cast<uint32_t>(rc == 0 ? groups : rc))),
      static_cast<int>(groups));
    start = ov[1];
    // After an empty match the same position is tried once more for a non-empty one, otherwise the
    // walk would never advance. With "a*" on "ba" the matches are empty at 0, "a" at 1 and empty
    // at 2.
    optionBits = (ov[0] == ov[1]) ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
  }
}

}  // namespace

bool RegexIsMatch(std::string_view subject, std::string_view pattern, unsigned options) {
  CompiledPtr compiled = Cache().Get(pattern, options);
  const Chosen chosen = Choose(*compiled, subject);
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> md(
      pcre2_match_data_create_from_pattern(chosen.code.get(), nullptr));
  int rc = pcre2_match(chosen.code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                       subject.size(), 0, chosen.options, md.get(), nullptr);
  // Any negative result, a matching error as well as no match, gives false, whereas ForEachMatch
  // throws on errors.
  return rc >= 0;
}

std::vector<RegexMatchResult> RegexMatches(std::string_view subject, std::string_view pattern,
                                           unsigned options) {
  CompiledPtr compiled = Cache().Get(pattern, options);
  std::vector<RegexMatchResult> out;
  ForEachMatch(*compiled, subject, [&](PCRE2_SIZE* ov, int matched, int total) {
    RegexMatchResult r;
    // Sized to all groups of the pattern, so callers can index a group that did not take part and
    // find matched false.
    r.groups.resize(total);
    for (int g = 0; g < total; ++g) {
      if (g < matched && ov[2 * g] != PCRE2_UNSET) {
        r.groups[g].matched = true;
        r.groups[g].offset = ov[2 * g];
        r.groups[g].length = ov[2 * g + 1] - ov[2 * g];
        r.groups[g].value = std::string(subject.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
      }
    }
    out.push_back(std::move(r));
  });
  return out;
}

std::string RegexReplace(std::string_view subject, std::string_view pattern,
                         std::string_view replacement, unsigned options) {
  CompiledPtr compiled = Cache().Get(pattern, options);
  std::string out;
  out.reserve(subject.size());
  size_t last = 0;
  ForEachMatch(*compiled, subject, [&](PCRE2_SIZE* ov, int matched, int total) {
    // Copies the text between the previous match and this one unchanged.
    out.append(subject.substr(last, ov[0] - last));
    for (size_t i = 0; i < replacement.size(); ++i) {
      char c = replacement[i];
      if (c != '$' || i + 1 >= replacement.size()) {
        out.push_back(c);
        continue;
      }
      char n = replacement[i + 1];
      if (n == '$') {
        out.push_back('$');
        ++i;
        continue;
      }
      size_t j = i + 1;
      bool braced = false;
      if (n == '{') {
        braced = true;
        ++j;
      }
      size_t k = j;
      // Without braces at most two digits are read, so "$123" is group 12 followed by a literal
      // "3"; braces lift that limit.
      while (k < replacement.size() && replacement[k] >= '0' && replacement[k] <= '9' &&
             (braced || k - j < 2))
        ++k;
      // No digits, or a brace left unclosed, means this is not a group reference: the '$' is
      // copied and the rest follows as ordinary text.
      if (k == j || (braced && (k >= replacement.size() || replacement[k] != '}'))) {
        out.push_back(c);
        continue;
      }
      int g = std::stoi(std::string(replacement.substr(j, k - j)));
      if (!braced && k - j == 2 && g >= total) {  // "$12" with one group is "$1" then "2"
        --k;
        g /= 10;
      }
      // A group that does not exist or did not take part is replaced by nothing.
      if (g < matched && ov[2 * g] != PCRE2_UNSET)
        out.append(subject.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
      // Leaves i on the last character of the reference, the '}' or the last digit used, since the
      // loop's ++i moves past it.
      i = braced ? k : k - 1;
    }
    last = ov[1];
  });
  out.append(subject.substr(last));
  return out;
}

}  // namespace rtl
