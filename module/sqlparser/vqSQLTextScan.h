#pragma once
// What the tokenizer and the normaliser share about the text they read.
#include <cstddef>
#include <string_view>

namespace vqtext {

// A byte that starts no character of valid UTF-8 (a stray continuation byte, a lead byte without
// its continuation, or a sequence that is not the shortest form of its code point, a surrogate or
// beyond U+10FFFF) reads as a code point of its own: U+DC00 plus the byte. No rule of the
// tokenizer or the normaliser takes it for a blank, a quote, a comment mark or the end, so an
// overlong form never acts as the character it imitates.
inline constexpr char32_t kInvalidByteBase = 0xDC00;
inline constexpr bool IsInvalidByte(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// The code point that starts at byte i of s, and its length in bytes (1 for an invalid byte).
inline char32_t DecodeUtf8(std::string_view s, size_t i, size_t& len) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  len = 1;
  if (c < 0x80) return c;
  const char32_t invalid = kInvalidByteBase | c;
  size_t n;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return invalid;
  }
  if (i + n > s.size()) return invalid;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return invalid;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return invalid;
  len = n;
  return cp;
}

// Scratch memory a thread keeps grows to this at most; a larger buffer is given back after use.
// Half a megabyte holds a statement of several thousand columns; a larger text is rare enough
// that its scratch is not worth keeping for the rest of the thread's life.
inline constexpr size_t kKeptCapacity = size_t{512} << 10;

}  // namespace vqtext
