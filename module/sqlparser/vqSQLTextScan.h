#pragma once
// What the tokenizer and the normaliser share about the text they read.
#include <cstddef>
#include <string_view>

namespace vqtext {

// The code point that starts at byte i of s, and its length in bytes (a broken sequence reads as
// one byte).
inline char32_t DecodeUtf8(std::string_view s, size_t i, size_t& len) {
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

// Scratch memory a thread keeps grows to this at most; a larger buffer is given back after use.
inline constexpr size_t kKeptCapacity = size_t{4} << 20;

}  // namespace vqtext
