#pragma once
// Parameters of a command text: named (":NAME"), typed, found by name ignoring letter case.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/provider.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"

namespace data {

class TParam {
 public:
  TParam(std::string name, FieldType type = FieldType::Unknown)
      : name_(std::move(name)), type_(type) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return type_; }
  void SetDataType(FieldType type) { type_ = type; }

  const rtl::Variant& Value() const { return value_; }
  bool IsNull() const { return value_.IsNullOrEmpty(); }
  std::string AsString() const { return rtl::VarToStr(value_); }
  int AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
  double AsFloat() const { return IsNull() ? 0.0 : value_.AsDouble(); }
  rtl::TDateTime AsDateTime() const { return IsNull() ? 0.0 : value_.AsDateTime(); }

  // A typed write sets the type as well; SetValue keeps a type already given.
  void SetValue(const rtl::Variant& value);
  void SetAsSmallInt(int value);
  void SetAsInteger(int value);
  void SetAsFloat(double value);
  void SetAsString(const std::string& value);
  void SetAsDateTime(rtl::TDateTime value);
  void Clear() { value_ = rtl::Variant::Null(); }

 private:
  std::string name_;
  FieldType type_;
  rtl::Variant value_;
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams& other);
  TParams& operator=(const TParams& other);

  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int index) { return Items(index); }
  TParam& Items(int index);                    // raises EListError out of range
  TParam& ParamByName(std::string_view name);  // raises EDatabaseError "Parameter 'X' not found"
  TParam* FindParam(std::string_view name);
  TParam& CreateParam(FieldType type, const std::string& name);
  void Clear() { items_.clear(); }

  // Replaces the parameters by those of a command text, in order of first appearance; a name
  // repeated is one parameter. Values of parameters that keep their name are kept.
  void ParseSQL(std::string_view sql);
  // The names of a command text, in order of first appearance (quoted texts and "::" skipped).
  static std::vector<std::string> NamesIn(std::string_view sql);

  ParamList ToList() const;
  // The same list written into `list`, whose entries and texts are reused.
  void CopyTo(ParamList& list) const;

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

}  // namespace data
