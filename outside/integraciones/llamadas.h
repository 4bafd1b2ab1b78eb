#pragma once
// What the integration stand-ins share: the record of their calls and the texts they exchange.
//
// Each call is appended as one line to the file named by the setting LORVANE_OUTSIDE_LOG (no
// record when it is not set): the library's file name, the entry point and each argument in
// order, separated by tabs (a tab, line break or backslash inside a text written as \t, \n, \r,
// \\). Secrets are written as *** whatever they hold.
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace outside {

std::string Utf8(const char16_t* text);  // null gives an empty text
std::string Numero(double value);        // an integral value gives just its digits
inline const char* const kSecreto = "***";

void Registrar(const char* library, const char* entryPoint, const std::vector<std::string>& args);

// Writes the text into the caller's buffer, cut to its capacity (the terminator included);
// returns the length of the whole text in UTF-16 code units.
int32_t Entregar(const std::string& text, char16_t* out, int32_t capacity);

// The error of the calling thread's latest call of a library: set by a failing call, cleared by
// every call.
void FijarError(std::string text);
int32_t EntregarError(char16_t* out, int32_t capacity);

}  // namespace outside
