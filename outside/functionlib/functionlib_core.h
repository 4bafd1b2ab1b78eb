#pragma once
// The workings of the function library, also used to prepare stored values (seed data, tests).
//
// A stored value is the hexadecimal form of "1" followed by the sealed secret; the sealed secret
// is the base64 form of a random nonce followed by the secret encrypted and authenticated with
// XSalsa20-Poly1305 (libsodium's secretbox).
//
// The key (32 bytes, written as 64 hexadecimal digits) comes from a setting, never from the
// program: the environment variable LORVANE_FUNCLIB_KEY, or else the first line of the file named
// by LORVANE_FUNCLIB_KEY_FILE.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace functionlib {

using Key = std::array<unsigned char, 32>;

std::optional<Key> KeyFromHex(std::string_view hex);
std::optional<Key> KeyFromSettings();
Key NewKey();
std::string KeyToHex(const Key& key);

std::string Seal(std::string_view secret, const Key& key);
std::optional<std::string> Open(std::string_view sealed, const Key& key);

std::string Pack(std::string_view unpacked);  // to hexadecimal digits
std::optional<std::string> Unpack(std::string_view packed);

// The stored value for a secret: Pack("1" + Seal(secret)).
std::string StoredValue(std::string_view secret, const Key& key);

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace functionlib
