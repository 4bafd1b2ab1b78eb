#pragma once
// Passwords are kept only as salted hashes (libsodium's password hashing); the clear text is
// never logged, shown or stored.
#include <string>
#include <string_view>

namespace appserver {

std::string HashPassword(std::string_view password);
bool VerifyPassword(const std::string& hash, std::string_view password);

}  // namespace appserver
