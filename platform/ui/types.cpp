/*
 * Turns colours and modal results into names and back by searching two constant tables. Both
 * directions read the same table, so one new row serves both, and names are matched without regard
 * to letter case. Values without a name are written as numbers. On the way back an unknown colour
 * raises, while an unknown result gives mrNone.
 */
#include "ui/types.h"

#include <cstdio>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace ui {

namespace {

struct NamedColor {
  const char* name;
  TColor color;
};

constexpr NamedColor kColors[] = {
    {"clBlack", clBlack},         {"clWhite", clWhite},     {"clRed", clRed},
    {"clNavy", clNavy},           {"clSilver", clSilver},   {"clNone", clNone},
    {"clDefault", clDefault},     {"clWindow", clWindow},   {"clWindowText", clWindowText},
    {"clHighlight", clHighlight}, {"clBtnFace", clBtnFace}, {"clInfoBk", clInfoBk},
};

struct NamedResult {
  const char* name;
  TModalResult result;
};

constexpr NamedResult kResults[] = {
    {"None", mrNone},         {"OK", mrOk},         {"Cancel", mrCancel}, {"Abort", mrAbort},
    {"Retry", mrRetry},       {"Ignore", mrIgnore}, {"Yes", mrYes},       {"No", mrNo},
    {"Close", mrClose},       {"Help", mrHelp},     {"All", mrAll},       {"NoToAll", mrNoToAll},
    {"YesToAll", mrYesToAll},
};

}  // namespace

std::string ColorToString(TColor color) {
  for (const auto& c : kColors) {
    if (c.color == color) return c.name;
  }
  // Plain RGB values print as the platform writes them in its form files.
  char buf[32];
  // Padded to six digits, more when the value needs them: clLockedGrey, which has no row, gives
  // "$E9E9E9", and 0xFF00 gives "$00FF00".
  std::snprintf(buf, sizeof buf, "$%06llX", static_cast<unsigned long long>(color & 0xFFFFFFFF));
  return buf;
}

TColor StringToColor(const std::string& text) {
  std::string t = rtl::Trim(text);
  for (const auto& c : kColors) {
    if (rtl::SameText(t, c.name)) return c.color;
  }
  // std::stoll throws on text without digits and on overflow; both are swallowed here so that bad
  // input ends in the one EConvertError below.
  try {
    size_t used = 0;
    TColor value = 0;
    if (!t.empty() && t[0] == '$') {
      value = std::stoll(t.substr(1), &used, 16);
      // The count starts after the prefix, so the prefix is added back before the comparison with
      // the full length. For "$FFz" it is 2 + 1 = 3 against 4, and the text is refused.
      ++used;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
      value = std::stoll(t.substr(2), &used, 16);
      used += 2;
    } else {
      value = std::stoll(t, &used, 10);
    }
    if (used == t.size()) return value;
  } catch (const std::exception&) {
  }
  throw rtl::EConvertError("'" + text + "' is not a valid colour");
}

std::string ModalResultName(TModalResult result) {
  for (const auto& r : kResults) {
    if (r.result == result) return r.name;
  }
  return std::to_string(result);
}

TModalResult ModalResultFromName(const std::string& name) {
  for (const auto& r : kResults) {
    if (rtl::SameText(name, r.name)) return r.result;
  }
  // The name "None" gives the same answer, so a caller cannot tell it from an unknown name.
  return mrNone;
}

}  // namespace ui
