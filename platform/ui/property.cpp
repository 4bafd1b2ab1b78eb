/*
 * Converts property values in both directions: to the text shown for them, and to the C++ type a
 * property setter needs. The PropertyAs functions try the alternatives they accept one after
 * another and end in Mismatch, which raises, so a value that does not fit never yields a default.
 */
#include "ui/property.h"

#include <cmath>
#include <cstdio>

#include "rtl/exceptions.h"
#include "rtl/stringlist.h"
#include "rtl/strings.h"

namespace ui {

std::string QuoteText(const std::string& text) { return "\"" + rtl::EscapeText(text, true) + "\""; }

std::string FormatNumber(double value) {
  // Below 1e15 a whole double converts to int64_t exactly, so 3.0 prints as "3". From 1e15 on, the
  // loop below formats it, and 1e15 itself gives "1e+15".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char buf[64];
  // Takes the fewest significant digits that read back as the same double: 0.25 fails as "0.2" at
  // precision 1 and stops at "0.25". Seventeen digits suffice for any finite double; NaN equals
  // nothing, so it runs through all the rounds.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

std::string FormatPropertyValue(const PropertyValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return FormatNumber(d); }
    std::string operator()(const std::string& s) const { return QuoteText(s); }
    std::string operator()(const StringVector& items) const {
      std::string out = "[";
      for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += QuoteText(items[i]);
      }
      return out + "]";
    }
  };
  return std::visit(Visitor{}, value);
}

namespace {

// Being noreturn, it lets the conversions end with this call and no return value.
[[noreturn]] void Mismatch(const std::string& property, const char* wanted) {
  throw rtl::EConvertError("Property " + property + " needs " + wanted);
}

}  // namespace

bool PropertyAsBool(const PropertyValue& value, const std::string& property) {
  if (auto b = std::get_if<bool>(&value)) return *b;
  if (auto s = std::get_if<std::string>(&value)) {
    if (rtl::SameText(*s, "true")) return true;
    if (rtl::SameText(*s, "false")) return false;
  }
  Mismatch(property, "a boolean");
}

int64_t PropertyAsInt(const PropertyValue& value, const std::string& property) {
  if (auto i = std::get_if<int64_t>(&value)) return *i;
  if (auto d = std::get_if<double>(&value)) {
    if (*d == std::floor(*d)) return static_cast<int64_t>(*d);
  }
  if (auto s = std::get_if<std::string>(&value)) {
    try {
      size_t used = 0;
      int64_t v = std::stoll(*s, &used);
      // The whole text must be consumed: "12px" stops after 2 of 4 characters and is refused.
      // Empty or out-of-range text makes stoll throw; the catch swallows that, so the caller gets
      // the EConvertError from Mismatch instead.
      if (used == s->size()) return v;
    } catch (const std::exception&) {
    }
  }
  Mismatch(property, "a whole number");
}

std::string PropertyAsString(const PropertyValue& value, const std::string& property) {
  if (auto s = std::get_if<std::string>(&value)) return *s;
  if (auto i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&value)) return FormatNumber(*d);
  if (auto b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  // Null reads as an empty text, which leaves a list as the only alternative that is refused.
  if (std::holds_alternative<std::monostate>(value)) return "";
  Mismatch(property, "a text");
}

StringVector PropertyAsStrings(const PropertyValue& value, const std::string& property) {
  if (auto v = std::get_if<StringVector>(&value)) return *v;
  // Null gives an empty list, but a single text is not wrapped into a list of one; it raises.
  if (std::holds_alternative<std::monostate>(value)) return {};
  Mismatch(property, "a list of texts");
}

bool IsProperty(const std::string& name, const char* wanted) { return rtl::SameText(name, wanted); }

StringVector ToVector(const rtl::TStringList& list) { return list.Items(); }

// The items must not be the list's own storage, since Clear runs before they are copied.
void FromVector(rtl::TStringList& list, const StringVector& items) {
  list.BeginUpdate();
  list.Clear();
  for (const auto& s : items) list.Add(s);
  list.EndUpdate();
}

}  // namespace ui
