#pragma once
// Variant: the platform's loosely typed value. Null reads as empty text or 0; a conversion that
// cannot be made raises EConvertError (or EVariantError for an unassigned/array value).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "rtl/datetime.h"

namespace rtl {

enum class VarType { Unassigned, Null, Boolean, Integer, Double, Text, DateTime, Array };

class Variant;
using VariantArray = std::vector<Variant>;

class Variant {
 public:
  Variant() = default;  // unassigned
  Variant(bool b) : v_(b) {}
  Variant(int i) : v_(static_cast<int64_t>(i)) {}
  Variant(int64_t i) : v_(i) {}
  Variant(double d) : v_(d) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(VariantArray a) : v_(std::make_shared<VariantArray>(std::move(a))) {}
  static Variant Null();
  static Variant FromDateTime(TDateTime dt);

  // The kinds are in the order of the storage's alternatives (the last, an array, also for a
  // storage left without a value).
  VarType Type() const {
    const size_t i = v_.index();
    return i < 7 ? static_cast<VarType>(i) : VarType::Array;
  }
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsEmpty() const { return Type() == VarType::Unassigned; }
  bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }
  bool IsArray() const { return Type() == VarType::Array; }
  bool IsNumeric() const;

  std::string AsString() const&;
  std::string AsString() &&;  // a text leaves the variant instead of being copied
  int64_t AsInt64() const;
  int AsInteger() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  // Arrays (one dimension, low bound 0).
  const VariantArray& Array() const;
  VariantArray& Array();
  int ArrayHighBound() const { return static_cast<int>(Array().size()) - 1; }
  const Variant& operator[](size_t i) const { return Array().at(i); }
  Variant& operator[](size_t i) { return Array().at(i); }

  // Equal as the platform compares variants: same kind or comparable numbers/texts.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }
  // For debugging and dumps.
  std::string DebugString() const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const { return true; }
  };
  struct DateTag {
    TDateTime value;
  };
  using Storage = std::variant<std::monostate, NullTag, bool, int64_t, double, std::string, DateTag,
                               std::shared_ptr<VariantArray>>;
  Storage v_;
  // Type reads the kind from the storage's index.
  static_assert(
      std::variant_size_v<Storage> == 8 && static_cast<int>(VarType::Array) == 7 &&
      std::is_same_v<std::variant_alternative_t<static_cast<int>(VarType::Unassigned), Storage>,
                     std::monostate> &&
      std::is_same_v<std::variant_alternative_t<static_cast<int>(VarType::Null), Storage>,
                     NullTag> &&
      std::is_same_v<std::variant_alternative_t<static_cast<int>(VarType::Boolean), Storage>,
                     bool> &&
      std::is_same_v<std::variant_alternative_t<static_cast<int>(VarType::Integer), Storage>,
                     int64_t> &&
      std::is_same_v<std::variant_alternative_t<static_cast<int>(VarType::Double), Storage>,
                     double> &&
      std::is_same_v<std::variant_alternative_t<static_cast<int>(VarType::Text), Storage>,
                     std::string> &&
      std::is_same_v<std::variant_alternative_t<static_cast<int>(VarType::DateTime), Storage>,
                     DateTag>);
};

Variant VarArrayOf(VariantArray items);
std::string VarToStr(const Variant& v);  // null and unassigned give ""

}  // namespace rtl
