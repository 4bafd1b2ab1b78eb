#pragma once
// Generic property values: what the form descriptions set and what the host prints for any control
// property (`screen`, `control`). Values print as the host's transcript writes them: a text in
// double quotes (escaped), a list as [ "a", "b" ], a boolean as true/false, a number in decimal
// with a point, nothing as null.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace rtl {
class TStringList;
}

namespace ui {

using StringVector = std::vector<std::string>;
using PropertyValue =
    std::variant<std::monostate, bool, int64_t, double, std::string, StringVector>;

// A text in double quotes with \r \n \t \" \\ escaped.
std::string QuoteText(const std::string& text);
std::string FormatNumber(double value);
std::string FormatPropertyValue(const PropertyValue& value);

// Conversions used when a description or the host sets a property; they raise rtl::EConvertError
// when the value does not fit ("true"/"false" texts and whole-number doubles are accepted).
bool PropertyAsBool(const PropertyValue& value, const std::string& property);
int64_t PropertyAsInt(const PropertyValue& value, const std::string& property);
std::string PropertyAsString(const PropertyValue& value, const std::string& property);
StringVector PropertyAsStrings(const PropertyValue& value, const std::string& property);

// Property names compare without regard to ASCII case.
bool IsProperty(const std::string& name, const char* wanted);
// A string list property: its items as a value, and a value as its items (replaced in one change,
// so OnChange runs once).
StringVector ToVector(const rtl::TStringList& list);
void FromVector(rtl::TStringList& list, const StringVector& items);

}  // namespace ui
