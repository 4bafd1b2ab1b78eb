/*
 * Turns a secret into its stored text and back, and reads the key this needs from the environment.
 * StoredValue seals the secret and packs the outcome; the way back is Unpack, removal of the
 * leading "1", then Open with the same key. Input that cannot be read gives an empty optional,
 * whereas a libsodium that will not start throws. The UTF conversions serve callers that exchange
 * UTF-16 text.
 */
#include "functionlib_core.h"

#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace functionlib {
namespace {

void EnsureSodium() {
  // sodium_init gives 1 when it has already run, so only a negative result is a failure and
  // repeated calls are harmless.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

// Blanks and control characters at both ends are dropped first, so a line break left over from a
// key file does not spoil the length test.
std::optional<Key> KeyFromHex(std::string_view hex) {
  while (!hex.empty() && static_cast<unsigned char>(hex.back()) <= 0x20) hex.remove_suffix(1);
  while (!hex.empty() && static_cast<unsigned char>(hex.front()) <= 0x20) hex.remove_prefix(1);
  if (hex.size() != 64) return std::nullopt;
  EnsureSodium();
  Key key{};
  size_t len = 0;
  // No characters are set to be ignored and no end pointer is given, so a single character that is
  // not a hexadecimal digit makes the whole conversion fail.
  if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, nullptr) != 0 ||
      len != key.size()) {
    // The digits before the bad one may already be decoded, so the partial key is wiped.
    sodium_memzero(key.data(), key.size());
    return std::nullopt;
  }
  return key;
}

std::optional<Key> KeyFromSettings() {
  // A variable that is set and not empty decides the outcome: if its text is no valid key, the
  // result is empty and the file is not tried.
  if (const char* hex = std::getenv("LORVANE_FUNCLIB_KEY"); hex != nullptr && *hex != '\0') {
    return KeyFromHex(hex);
  }
  if (const char* file = std::getenv("LORVANE_FUNCLIB_KEY_FILE"); file != nullptr && *file) {
    std::ifstream in(file);
    std::string line;
    if (in && std::getline(in, line)) {
      auto key = KeyFromHex(line);
      sodium_memzero(line.data(), line.size());
      return key;
    }
  }
  return std::nullopt;
}

Key NewKey() {
  EnsureSodium();
  Key key{};
  crypto_secretbox_keygen(key.data());
  return key;
}

std::string KeyToHex(const Key& key) {
  // sodium_bin2hex also writes a terminating zero, so a 32-byte key needs 65 characters; pop_back
  // then leaves the 64 digits.
  std::string hex(key.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
  hex.pop_back();
  return hex;
}

// The box holds the nonce (24 bytes), the authentication tag (16) and the encrypted secret, in
// that order. A 10-byte secret makes 50 bytes, which become 68 base64 characters.
std::string Seal(std::string_view secret, const Key& key) {
  EnsureSodium();
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                 secret.size());
  unsigned char* nonce = box.data();
  // A nonce must not repeat under one key. A new random one each time also means that sealing the
  // same secret twice gives different texts.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nonce,
                        key.data());
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_encoded_len(box.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), variant);
  // The encoded length counts the terminating zero, 69 in the example above, so the text is cut at
  // that zero.
  text.resize(text.find('\0'));
  return text;
}

std::optional<std::string> Open(std::string_view sealed, const Key& key) {
  EnsureSodium();
  // Base64 decodes to fewer bytes than it has characters, so the size of the text is room enough.
  std::vector<unsigned char> box(sealed.size());
  size_t len = 0;
  if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &len,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  // With fewer than 40 bytes the unsigned subtraction below would wrap round to a huge size.
  if (len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  std::string clear(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // The tag is checked as part of opening, so a wrong key or a changed byte gives no text at all.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                 box.data() + crypto_secretbox_NONCEBYTES,
                                 len - crypto_secretbox_NONCEBYTES, box.data(), key.data()) != 0) {
    return std::nullopt;
  }
  return clear;
}

std::string Pack(std::string_view unpacked) {
  EnsureSodium();
  std::string hex(unpacked.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(unpacked.data()),
                 unpacked.size());
  hex.pop_back();
  return hex;
}

std::optional<std::string> Unpack(std::string_view packed) {
  EnsureSodium();
  // Each byte takes two digits, so an odd length cannot be a packed value.
  if (packed.size() % 2 != 0) return std::nullopt;
  std::string bytes(packed.size() / 2, '\0');
  size_t len = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), packed.data(),
                     packed.size(), nullptr, &len, nullptr) != 0 ||
      len != bytes.size()) {
    return std::nullopt;
  }
  return bytes;
}

std::string StoredValue(std::string_view secret, const Key& key) {
  // The character "1" packs to 31, so every stored value starts with those digits. The
  // 68-character example from Seal becomes 69 characters, and so 138 digits.
  return Pack("1" + Seal(secret, key));
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte decides the length of the sequence: C3 A9 becomes U+00E9. A byte that starts
    // no sequence, or whose sequence is cut off by the end of the text, becomes U+FFFD and only
    // that byte is skipped.
    char32_t cp = 0xFFFD;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      n = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      n = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
           (s[i + 3] & 0x3F);
      n = 4;
    }
    i += n;
    if (cp >= 0x10000) {
      // Above U+FFFF two units are needed: U+1F600 leaves F600, whose upper bits give D83D and
      // whose lower ten bits give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A high surrogate followed by a low one forms a single code point: D83D DE00 becomes U+1F600.
    // The second unit is then skipped so that it is not encoded again.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // Six bits go into each following byte: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace functionlib
