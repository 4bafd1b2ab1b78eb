/*
 * Holds the named, typed parameters of a command text and finds their names by scanning that text.
 * ParseSQL takes the names from NamesIn and rebuilds the list around the parameters still in use;
 * CopyTo then flattens the list into the plain Param entries a fetch takes. Each parameter is a
 * heap object of its own, so a reference to one survives the list growing, but not its removal by
 * Clear, an assignment or ParseSQL.
 */
#include "data/params.h"

#include <cctype>

#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {

// The first value of a known kind settles an Unknown type and later ones leave it alone: a
// parameter set to 5 becomes Integer and stays so when given a text. A null leaves the type
// Unknown.
void TParam::SetValue(const rtl::Variant& value) {
  value_ = value;
  if (type_ != FieldType::Unknown) return;
  switch (value.Type()) {
    case rtl::VarType::Integer:
      type_ = FieldType::Integer;
      break;
    case rtl::VarType::Double:
      type_ = FieldType::Float;
      break;
    case rtl::VarType::Text:
      type_ = FieldType::String;
      break;
    case rtl::VarType::DateTime:
      type_ = FieldType::DateTime;
      break;
    case rtl::VarType::Boolean:
      type_ = FieldType::Boolean;
      break;
    default:
      break;
  }
}

void TParam::SetAsSmallInt(int value) {
  type_ = FieldType::SmallInt;
  value_ = rtl::Variant(value);
}
void TParam::SetAsInteger(int value) {
  type_ = FieldType::Integer;
  value_ = rtl::Variant(value);
}
void TParam::SetAsFloat(double value) {
  type_ = FieldType::Float;
  value_ = rtl::Variant(value);
}
void TParam::SetAsString(const std::string& value) {
  type_ = FieldType::String;
  value_ = rtl::Variant(value);
}
void TParam::SetAsDateTime(rtl::TDateTime value) {
  type_ = FieldType::DateTime;
  value_ = rtl::Variant::FromDateTime(value);
}

TParams::TParams(const TParams& other) { *this = other; }

TParams& TParams::operator=(const TParams& other) {
  // Without this test a self-assignment would clear the list it is about to copy.
  if (this == &other) return *this;
  items_.clear();
  for (auto& p : other.items_) items_.push_back(std::make_unique<TParam>(*p));
  return *this;
}

TParam& TParams::Items(int index) {
  if (index < 0 || index >= Count()) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return *items_[index];
}

TParam* TParams::FindParam(std::string_view name) {
  for (auto& p : items_) {
    if (rtl::SameText(p->Name(), name)) return p.get();
  }
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
  TParam* p = FindParam(name);
  if (!p) throw rtl::EDatabaseError("Parameter '" + std::string(name) + "' not found");
  return *p;
}

// The name is not checked for duplicates; of two equal names FindParam returns the earlier.
TParam& TParams::CreateParam(FieldType type, const std::string& name) {
  items_.push_back(std::make_unique<TParam>(name, type));
  return *items_.back();
}

std::vector<std::string> TParams::NamesIn(std::string_view sql) {
  std::vector<std::string> names;
  size_t i = 0;
  auto isNameChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      // Quoted texts and names hold no parameters.
      size_t end = sql.find(c, i + 1);
      // A doubled quote needs no case of its own: 'it''s' reads as two quoted texts side by side.
      // An unclosed quote ends the scan.
      i = end == std::string_view::npos ? sql.size() : end + 1;
      continue;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
      continue;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
      continue;
    }
    if (c == ':') {
      if (i + 1 < sql.size() && sql[i + 1] == ':') {
        // Both colons are passed at once; otherwise the second one in x::int would start a
        // parameter named int.
        i += 2;
        continue;
      }
      // A colon after a name character is part of a time or a label, not a parameter.
      if (i > 0 && isNameChar(sql[i - 1])) {
        ++i;
        continue;
      }
      size_t start = i + 1;
      size_t end = start;
      while (end < sql.size() && isNameChar(sql[end])) ++end;
      if (end > start) {
        std::string name(sql.substr(start, end - start));
        bool seen = false;
        for (auto& n : names) seen = seen || rtl::SameText(n, name);
        if (!seen) names.push_back(name);
      }
      // After a lone colon end equals start, which is already past the colon, so the scan still
      // advances.
      i = end;
      continue;
    }
    ++i;
  }
  return names;
}

void TParams::ParseSQL(std::string_view sql) {
  std::vector<std::unique_ptr<TParam>> old = std::move(items_);
  items_.clear();
  for (auto& name : NamesIn(sql)) {
    std::unique_ptr<TParam> kept;
    for (auto& p : old) {
      // Entries already moved out are null. A kept parameter also keeps its type and its old
      // spelling of the name.
      if (p && rtl::SameText(p->Name(), name)) {
        kept = std::move(p);
        break;
      }
    }
    items_.push_back(kept ? std::move(kept) : std::make_unique<TParam>(name));
  }
}

ParamList TParams::ToList() const {
  ParamList list;
  CopyTo(list);
  return list;
}

void TParams::CopyTo(ParamList& list) const {
  list.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    list[i].name = items_[i]->Name();
    list[i].type = items_[i]->DataType();
    list[i].value = items_[i]->Value();
  }
}

}  // namespace data
