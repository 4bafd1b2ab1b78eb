#pragma once
// Generic property values: what the form descriptions set and what the host prints for any control
// property (`screen`, `control`). Values print as the host's transcript writes them: a text in
// double quotes (escaped), a list as [ "a", "b" ], a boolean as true/false, a number in decimal
// with a point, nothing as null.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace rtl {
class TStringList;
}

namespace ui {

class TComponent;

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

// ---------------------------------------------------------------------------------------------
// Property tables. Each class with properties of its own has one table, one row a property, built
// on its base class's table; reading, writing and listing by name all go through it.

enum class PropertyType {
  Boolean,
  Integer,
  Text,
  TextList,
  Reference,  // another component, by name (null when none)
  Choice,     // one of a fixed set of names ("cbChecked", "csDropDownList", "clWindow" ...)
};

template <class Object>
struct BasicPropertyRow {
  const char* name;
  PropertyType type;
  std::function<PropertyValue(const Object&)> get;
  std::function<void(Object&, const PropertyValue&)> set;  // empty: read-only
  bool listed = true;  // false: readable by name, but left out of the property list

  BasicPropertyRow Unlisted() && {
    listed = false;
    return std::move(*this);
  }
};

template <class Object>
class BasicPropertyTable {
 public:
  using Row = BasicPropertyRow<Object>;
  explicit BasicPropertyTable(std::vector<Row> rows) : rows_(std::move(rows)) {}
  BasicPropertyTable(const BasicPropertyTable& base, std::vector<Row> rows)
      : base_(&base), rows_(std::move(rows)) {}

  // The row of that name (letter case ignored), a class's own rows before its base's, so a class
  // can take a property of its base over; nullptr when there is none.
  const Row* Find(const std::string& name) const {
    for (const BasicPropertyTable* t = this; t; t = t->base_) {
      for (const Row& row : t->rows_) {
        if (IsProperty(name, row.name)) return &row;
      }
    }
    return nullptr;
  }
  // The listed names, base class first; a name taken over keeps its base's place.
  void AppendNames(std::vector<std::string>& names) const {
    if (base_) base_->AppendNames(names);
    for (const Row& row : rows_) {
      if (!row.listed) continue;
      bool seen = false;
      for (const std::string& n : names) seen = seen || IsProperty(n, row.name);
      if (!seen) names.push_back(row.name);
    }
  }

 private:
  const BasicPropertyTable* base_ = nullptr;
  std::vector<Row> rows_;
};

using PropertyRow = BasicPropertyRow<TComponent>;
using PropertyTable = BasicPropertyTable<TComponent>;

template <class Row>
std::vector<Row> JoinRows(std::initializer_list<std::vector<Row>> groups) {
  std::vector<Row> out;
  for (const auto& g : groups) out.insert(out.end(), g.begin(), g.end());
  return out;
}

// Rows for the properties of class C. A getter is a member function, a data member or a callable
// taking `const C&`; a setter is a member function or a callable taking `(C&, value)`. A row
// given a data member and no setter reads and writes that member; a row given a member function
// or callable and no setter is read-only. Values are converted by the row's type (PropertyAs...).
template <class C, class Object = TComponent>
struct PropertyRows {
  using Row = BasicPropertyRow<Object>;

  template <class Get, class Set = std::nullptr_t>
  static Row Bool(const char* name, Get get, Set set = nullptr) {
    return Make(
        name, PropertyType::Boolean, get, set,
        [](const auto& v) { return PropertyValue(static_cast<bool>(v)); },
        [](const PropertyValue& v, const std::string& n) { return PropertyAsBool(v, n); });
  }
  template <class Get, class Set = std::nullptr_t>
  static Row Int(const char* name, Get get, Set set = nullptr) {
    return Make(
        name, PropertyType::Integer, get, set,
        [](const auto& v) { return PropertyValue(static_cast<int64_t>(v)); },
        [](const PropertyValue& v, const std::string& n) { return PropertyAsInt(v, n); });
  }
  template <class Get, class Set = std::nullptr_t>
  static Row Text(const char* name, Get get, Set set = nullptr) {
    return Make(
        name, PropertyType::Text, get, set,
        [](const auto& v) { return PropertyValue(std::string(v)); },
        [](const PropertyValue& v, const std::string& n) { return PropertyAsString(v, n); });
  }
  // A computed list of texts (read-only unless a setter taking the texts is given).
  template <class Get, class Set = std::nullptr_t>
  static Row Texts(const char* name, Get get, Set set = nullptr) {
    return Make(
        name, PropertyType::TextList, get, set,
        [](const auto& v) { return PropertyValue(StringVector(v)); },
        [](const PropertyValue& v, const std::string& n) { return PropertyAsStrings(v, n); });
  }
  // A string list held by the object: `list` returns it (a data member or a callable taking
  // `auto&`). Written in one change, so its OnChange runs once.
  template <class List>
  static Row Lines(const char* name, List list) {
    Row row{name, PropertyType::TextList, nullptr, nullptr};
    row.get = [list](const Object& o) { return PropertyValue(ToVector(Access(list, Self(o)))); };
    row.set = [list, name](Object& o, const PropertyValue& v) {
      FromVector(Access(list, Self(o)), PropertyAsStrings(v, name));
    };
    return row;
  }
  // A property whose getter returns the PropertyValue itself and whose setter takes it as given
  // (references by name, named choices, values with a conversion of their own).
  template <class Get, class Set = std::nullptr_t>
  static Row Value(const char* name, PropertyType type, Get get, Set set = nullptr) {
    Row row{name, type, nullptr, nullptr};
    row.get = [get](const Object& o) { return PropertyValue(std::invoke(get, Self(o))); };
    if constexpr (!std::is_null_pointer_v<Set>) {
      row.set = [set](Object& o, const PropertyValue& v) { std::invoke(set, Self(o), v); };
    }
    return row;
  }

 private:
  static const C& Self(const Object& o) { return static_cast<const C&>(o); }
  static C& Self(Object& o) { return static_cast<C&>(o); }
  template <class List, class T>
  static auto& Access(List list, T& self) {
    if constexpr (std::is_member_object_pointer_v<List>) {
      return self.*list;
    } else {
      return list(self);
    }
  }

  template <class Get, class Set, class Out, class In>
  static Row Make(const char* name, PropertyType type, Get get, Set set, Out out, In in) {
    Row row{name, type, nullptr, nullptr};
    row.get = [get, out](const Object& o) { return out(std::invoke(get, Self(o))); };
    if constexpr (!std::is_null_pointer_v<Set>) {
      row.set = [set, in, name](Object& o, const PropertyValue& v) {
        std::invoke(set, Self(o), in(v, name));
      };
    } else if constexpr (std::is_member_object_pointer_v<Get>) {
      row.set = [get, in, name](Object& o, const PropertyValue& v) {
        auto& member = Self(o).*get;
        member = static_cast<std::remove_reference_t<decltype(member)>>(in(v, name));
      };
    }
    return row;
  }
};

}  // namespace ui
