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

// Compiled patterns are kept per pattern text and options; the cache is bounded so a program that
// builds patterns from data cannot grow it without end.
class PatternCache {
 public:
  CodePtr Get(std::string_view pattern, unsigned options) {
    std::string key;
    key.reserve(pattern.size() + 2);
    key.push_back(static_cast<char>('0' + options));
    key.append(pattern);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options & roIgnoreCase) flags |= PCRE2_CASELESS;
    if (options & roMultiLine) flags |= PCRE2_MULTILINE;
    if (options & roSingleLine) flags |= PCRE2_DOTALL;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                      &errorOffset, nullptr);
    if (!code) {
      PCRE2_UCHAR buf[256];
      pcre2_get_error_message(error, buf, sizeof buf);
      throw Exception("Invalid regular expression at offset " + std::to_string(errorOffset) +
                      ": " + reinterpret_cast<const char*>(buf));
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    CodePtr ptr(code, CodeDeleter());
    if (cache_.size() >= 512) cache_.clear();
    cache_.emplace(std::move(key), ptr);
    return ptr;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, CodePtr> cache_;
};

PatternCache& Cache() {
  static PatternCache cache;
  return cache;
}

// Walks every match of code in subject, calling f(ovector, groupCount) for each.
template <typename F>
void ForEachMatch(const CodePtr& code, std::string_view subject, F f) {
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> md(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  PCRE2_SIZE start = 0;
  uint32_t optionBits = 0;
  const auto* subj = reinterpret_cast<PCRE2_SPTR>(subject.data());
  while (start <= subject.size()) {
    int rc = pcre2_match(code.get(), subj, subject.size(), start, optionBits, md.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) {
      if (optionBits == 0) break;
      // An empty match was found here before: step one character on and try again.
      optionBits = 0;
      if (start >= subject.size()) break;
      ++start;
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
    f(ov, static_cast<int>(std::min<uint32_t>(groups, static_cast<uint32_t>(rc == 0 ? groups : rc))),
      static_cast<int>(groups));
    start = ov[1];
    optionBits = (ov[0] == ov[1]) ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
  }
}

}  // namespace

bool RegexIsMatch(std::string_view subject, std::string_view pattern, unsigned options) {
  CodePtr code = Cache().Get(pattern, options);
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> md(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                       0, md.get(), nullptr);
  return rc >= 0;
}

std::vector<RegexMatchResult> RegexMatches(std::string_view subject, std::string_view pattern,
                                           unsigned options) {
  CodePtr code = Cache().Get(pattern, options);
  std::vector<RegexMatchResult> out;
  ForEachMatch(code, subject, [&](PCRE2_SIZE* ov, int matched, int total) {
    RegexMatchResult r;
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
  CodePtr code = Cache().Get(pattern, options);
  std::string out;
  out.reserve(subject.size());
  size_t last = 0;
  ForEachMatch(code, subject, [&](PCRE2_SIZE* ov, int matched, int total) {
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
      while (k < replacement.size() && replacement[k] >= '0' && replacement[k] <= '9' &&
             (braced || k - j < 2))
        ++k;
      if (k == j || (braced && (k >= replacement.size() || replacement[k] != '}'))) {
        out.push_back(c);
        continue;
      }
      int g = std::stoi(std::string(replacement.substr(j, k - j)));
      if (!braced && k - j == 2 && g >= total) {  // "$12" with one group is "$1" then "2"
        --k;
        g /= 10;
      }
      if (g < matched && ov[2 * g] != PCRE2_UNSET)
        out.append(subject.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
      i = braced ? k : k - 1;
    }
    last = ov[1];
  });
  out.append(subject.substr(last));
  return out;
}

}  // namespace rtl
