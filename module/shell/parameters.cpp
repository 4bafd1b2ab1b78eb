#include <string_view>
#include <vector>

#include "CLorvane.h"
#include "rtl/strings.h"

namespace {

bool IsTrimmable(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool BeginsWithAnd(std::string_view s) {
  return s.size() >= 3 && rtl::UpperCase(s.substr(0, 3)) == "AND";
}

}  // namespace

void AnalizarParametros(std::string& pStParHpv, rtl::TStringList& pSlParams) {
  // The scan walks the text by index: cutting each token off the front of the text would make a
  // long parameter string quadratic.
  const std::string text = pStParHpv;
  std::vector<std::string> tokens;
  size_t pos = 0;
  size_t end = text.size();
  while (end > 0 && IsTrimmable(text[end - 1])) --end;
  while (true) {
    while (pos < end && IsTrimmable(text[pos])) ++pos;
    if (pos >= end) break;
    size_t tokenStart;
    size_t tokenEnd;
    if (text[pos] == '"') {
      tokenStart = pos + 1;
      const size_t close = text.find('"', tokenStart);
      if (close == std::string::npos || close >= end) {
        // An opening quote without a closing one takes the rest of the text.
        tokenEnd = end;
        pos = end;
      } else {
        tokenEnd = close;
        pos = close + 1;
      }
    } else {
      tokenStart = pos;
      const size_t blank = text.find(' ', pos);
      tokenEnd = (blank == std::string::npos || blank > end) ? end : blank;
      pos = tokenEnd;
    }
    tokens.push_back(rtl::Trim(std::string_view(text).substr(tokenStart, tokenEnd - tokenStart)));
  }

  // The list keeps the plain tokens; of those beginning with AND the first in text order is kept
  // in pStParHpv (the original walks the list backwards assigning each, so the first one wins).
  pSlParams.BeginUpdate();
  pSlParams.Clear();
  std::string firstAnd;
  bool haveAnd = false;
  for (auto& token : tokens) {
    if (BeginsWithAnd(token)) {
      if (!haveAnd) {
        firstAnd = token;
        haveAnd = true;
      }
    } else {
      pSlParams.Add(token);
    }
  }
  pSlParams.EndUpdate();
  pStParHpv = haveAnd ? firstAnd : std::string();
}

bool AnalizarParametrosSiHay(std::string& pStParHpv, rtl::TStringList& pSlParams) {
  if (rtl::Trim(pStParHpv).empty()) return false;
  AnalizarParametros(pStParHpv, pSlParams);
  return true;
}

void SepararVersionFecha(const std::string& pStVersionFecha, std::string& pStVersion,
                         std::string& pStFecha) {
  const size_t semicolon = pStVersionFecha.find(';');
  if (semicolon == std::string::npos) {
    pStVersion = pStVersionFecha;
    pStFecha.clear();
  } else {
    pStVersion = pStVersionFecha.substr(0, semicolon);
    pStFecha = pStVersionFecha.substr(semicolon + 1);
  }
}
