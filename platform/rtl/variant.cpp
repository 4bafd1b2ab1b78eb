/*
 * Makes variants, converts them to text, numbers, booleans and dates, and compares and prints
 * them. Each conversion switches on Type() and reads the matching alternative of v_; a pair that
 * has no conversion ends in CannotConvert, which throws EConvertError. Unassigned and Null convert
 * to an empty text, zero or false instead of throwing. Equality builds on these conversions, so a
 * change to one of them can change which values are equal.
 */
#include "rtl/variant.h"

#include <cmath>

#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace rtl {
namespace {

// These words go into the conversion error messages, and some differ from the enumerators: Text
// reads as String and DateTime as Date.
const char* TypeName(VarType t) {
  switch (t) {
    case VarType::Unassigned: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Boolean: return "Boolean";
    case VarType::Integer: return "Integer";
    case VarType::Double: return "Double";
    case VarType::Text: return "String";
    case VarType::DateTime: return "Date";
    case VarType::Array: return "Array";
  }
  return "Unknown";
}

// Being noreturn, it may end a switch case with no return or break after it.
[[noreturn]] void CannotConvert(VarType from, const char* to) {
  throw EConvertError(std::string("Could not convert variant of type (") + TypeName(from) +
                      ") into type (" + to + ")");
}

// In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double d) { return static_cast<int64_t>(std::nearbyint(d)); }

}  // namespace

Variant Variant::Null() {
  Variant v;
  v.v_ = NullTag{};
  return v;
}

Variant Variant::FromDateTime(TDateTime dt) {
  Variant v;
  // The tag keeps a date apart from a plain Double, although both hold a number.
  v.v_ = DateTag{dt};
  return v;
}

bool Variant::IsNumeric() const {
  VarType t = Type();
  return t == VarType::Integer || t == VarType::Double;
}

// Chosen for an expiring variant: its text is moved out instead of copied. Other types go to the
// const overload.
std::string Variant::AsString() && {
  if (Type() == VarType::Text) return std::move(std::get<std::string>(v_));
  return static_cast<const Variant&>(*this).AsString();
}

std::string Variant::AsString() const& {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null: return {};
    case VarType::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case VarType::Integer: return IntToStr(std::get<int64_t>(v_));
    case VarType::Double: return FloatToStr(std::get<double>(v_));
    case VarType::Text: return std::get<std::string>(v_);
    case VarType::DateTime: return DateTimeToStr(std::get<DateTag>(v_).value);
    case VarType::Array: CannotConvert(VarType::Array, "String");
  }
  return {};
}

int64_t Variant::AsInt64() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null: return 0;
    // True is -1 as a number, here and in AsDouble, so it equals an Integer -1 and not 1.
    case VarType::Boolean: return std::get<bool>(v_) ? -1 : 0;
    case VarType::Integer: return std::get<int64_t>(v_);
    case VarType::Double: return RoundHalfEven(std::get<double>(v_));
    case VarType::DateTime: return RoundHalfEven(std::get<DateTag>(v_).value);
    case VarType::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      int i;
      // Readings go from narrow to wide: int, then 64 bits, then a floating number rounded as a
      // Double is. The exception from StrToInt64 only means that the next reading is tried.
      if (TryStrToInt(t, i)) return i;
      try {
        return StrToInt64(t);
      } catch (const EConvertError&) {
      }
      double d;
      if (TryStrToFloat(t, d)) return RoundHalfEven(d);
      CannotConvert(VarType::Text, "Integer");
    }
    case VarType::Array: CannotConvert(VarType::Array, "Integer");
  }
  return 0;
}

// A value outside the range of int comes back as its low 32 bits: 4294967297 gives 1.
int Variant::AsInteger() const { return static_cast<int>(AsInt64()); }

double Variant::AsDouble() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null: return 0;
    case VarType::Boolean: return std::get<bool>(v_) ? -1 : 0;
    case VarType::Integer: return static_cast<double>(std::get<int64_t>(v_));
    case VarType::Double: return std::get<double>(v_);
    case VarType::DateTime: return std::get<DateTag>(v_).value;
    case VarType::Text: {
      double d;
      if (TryStrToFloat(Trim(std::get<std::string>(v_)), d)) return d;
      CannotConvert(VarType::Text, "Double");
    }
    case VarType::Array: CannotConvert(VarType::Array, "Double");
  }
  return 0;
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null: return false;
    case VarType::Boolean: return std::get<bool>(v_);
    case VarType::Integer: return std::get<int64_t>(v_) != 0;
    case VarType::Double: return std::get<double>(v_) != 0;
    case VarType::DateTime: return std::get<DateTag>(v_).value != 0;
    case VarType::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      // The two words are tried before the number, in any letter case; a numeric text is true
      // unless it is zero.
      if (SameText(t, "True")) return true;
      if (SameText(t, "False")) return false;
      double d;
      if (TryStrToFloat(t, d)) return d != 0;
      CannotConvert(VarType::Text, "Boolean");
    }
    case VarType::Array: CannotConvert(VarType::Array, "Boolean");
  }
  return false;
}

TDateTime Variant::AsDateTime() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null: return 0;
    case VarType::DateTime: return std::get<DateTag>(v_).value;
    case VarType::Integer:
    case VarType::Double:
    // Numbers are taken directly as the date value, so True gives -1.
    case VarType::Boolean: return AsDouble();
    case VarType::Text: {
      const std::string t = Trim(std::get<std::string>(v_));
      TDateTime dt;
      // The ISO form is tried only when the first reading fails, so a text both accept keeps the
      // first meaning.
      if (TryStrToDateTime(t, dt) || TryIsoToDateTime(t, dt)) return dt;
      CannotConvert(VarType::Text, "Date");
    }
    case VarType::Array: CannotConvert(VarType::Array, "Date");
  }
  return 0;
}

const VariantArray& Variant::Array() const {
  if (Type() != VarType::Array) throw EVariantError("Variant is not an array");
  return *std::get<std::shared_ptr<VariantArray>>(v_);
}

VariantArray& Variant::Array() {
  if (Type() != VarType::Array) throw EVariantError("Variant is not an array");
  auto& p = std::get<std::shared_ptr<VariantArray>>(v_);
  // A shared array is copied before a writable reference is handed out, so that writes do not show
  // in the other holders. Reading through the const overload makes no copy.
  if (p.use_count() > 1) p = std::make_shared<VariantArray>(*p);  // copy on write
  return *p;
}

bool Variant::operator==(const Variant& o) const {
  VarType a = Type(), b = o.Type();
  // Null equals only Null and Unassigned only Unassigned; neither equals zero or an empty text,
  // although they convert to those.
  if (a == VarType::Unassigned || b == VarType::Unassigned || a == VarType::Null ||
      b == VarType::Null)
    return a == b;
  if (a == VarType::Array || b == VarType::Array) {
    // Settled before any conversion, since AsDouble and AsString throw for an array.
    if (a != b) return false;
    return Array() == o.Array();
  }
  if (a == VarType::Text && b == VarType::Text)
    return std::get<std::string>(v_) == std::get<std::string>(o.v_);
  if (a == VarType::Text || b == VarType::Text) {
    // A text compared with a number or date: compare as numbers when the text reads as one.
    const Variant& text = a == VarType::Text ? *this : o;
    const Variant& other = a == VarType::Text ? o : *this;
    double d;
    // A text that is no number is compared exactly with the other value's text, so "True" equals a
    // Boolean true but "true" does not.
    if (!TryStrToFloat(Trim(text.AsString()), d)) return text.AsString() == other.AsString();
    return d == other.AsDouble();
  }
  // Two integers are not compared as doubles, which cannot tell 9007199254740992 from
  // 9007199254740993.
  if (a == VarType::Integer && b == VarType::Integer)
    return std::get<int64_t>(v_) == std::get<int64_t>(o.v_);
  // The remaining mixed pairs meet as doubles: Integer 2 equals Double 2.0, and a date equals the
  // number it holds.
  return AsDouble() == o.AsDouble();
}

std::string Variant::DebugString() const {
  switch (Type()) {
    case VarType::Unassigned: return "Unassigned";
    case VarType::Null: return "Null";
    case VarType::Text: return "\"" + std::get<std::string>(v_) + "\"";
    case VarType::Array: {
      std::string s = "[";
      // This method is const, so the const Array() is used and printing never copies a shared
      // array. Nested arrays are printed by recursion.
      const auto& arr = Array();
      for (size_t i = 0; i < arr.size(); ++i) {
        if (i) s += ", ";
        s += arr[i].DebugString();
      }
      return s + "]";
    }
    default: return AsString();
  }
}

Variant VarArrayOf(VariantArray items) { return Variant(std::move(items)); }

// Values that pass the test go to AsString, which throws for an array.
std::string VarToStr(const Variant& v) {
  if (v.IsNullOrEmpty()) return {};
  return v.AsString();
}

}  // namespace rtl
