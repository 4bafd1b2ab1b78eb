/*
 * Gives a dataset's columns their typed reads, writes and texts. The field object holds the
 * properties and events, while the values stay in the dataset: reads ask it for a variant or take
 * the packed row directly, and writes all end in WriteField. Texts are made along two paths, one
 * from a variant and one from the packed row, and both must give the same result for the same
 * value. Which path is taken depends on the place the dataset has given the field, so its store
 * column, store size and type have to agree with the store's layout.
 */
#include "data/field.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "data/dataset.h"
#include "data/row_store.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace data {

// The results are string literals, so the pointer stays valid for the whole run and must not be
// freed.
const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::SmallInt:
      return "SmallInt";
    case FieldType::Integer:
      return "Integer";
    case FieldType::LargeInt:
      return "LargeInt";
    case FieldType::Float:
      return "Float";
    case FieldType::FixedChar:
      return "FixedChar";
    case FieldType::String:
      return "String";
    case FieldType::DateTime:
      return "DateTime";
    case FieldType::Boolean:
      return "Boolean";
    case FieldType::Memo:
      return "Memo";
    case FieldType::Blob:
      return "Blob";
    default:
      return "Unknown";
  }
}

TField::TField(TDataSet& dataSet, FieldType type, std::string fieldName, int size, FieldKind kind)
    : dataSet_(&dataSet), type_(type), kind_(kind), fieldName_(std::move(fieldName)), size_(size) {
  // Uses the member, because the parameter has already been moved from. A dataset named "Orders"
  // and a field "ID" give "OrdersID".
  name_ = dataSet.Name() + fieldName_;
}

TField::~TField() = default;

// Puts a default field back to its first state so that a reopen can use the object again. The
// field name and the dataset are kept, so the column passed in has to be the one of the same name.
void TField::Renew(const FieldDef& column) {
  // The component name as the constructor makes it, without building it when it is the same.
  const std::string& owner = dataSet_->Name();
  // The length test comes first, so the two compares together cover the whole name. With owner
  // "Orders" and field "ID" the name must have 8 characters, the first 6 equal to the owner and
  // the last 2 to the field.
  if (name_.size() != owner.size() + fieldName_.size() || name_.compare(0, owner.size(), owner) != 0 ||
      name_.compare(owner.size(), fieldName_.size(), fieldName_) != 0) {
    name_ = owner + fieldName_;
  }
  type_ = column.type;
  kind_ = FieldKind::Data;
  displayLabel_.clear();
  displayWidth_ = 0;
  size_ = column.size;
  required_ = column.required;
  readOnly_ = false;
  visible_ = true;
  key_ = column.key;
  tag_ = 0;
  displayFormat_.clear();
  editFormat_.clear();
  lookupDataSet_ = nullptr;
  keyFields_.clear();
  lookupKeyFields_.clear();
  lookupResultField_.clear();
  // Empty handlers are part of what Untouched tests, so one left assigned would keep the field
  // from counting as a default one.
  OnValidate = nullptr;
  OnChange = nullptr;
  OnGetText = nullptr;
  OnSetText = nullptr;
  // Until the dataset places the field again it has no position. The store column of -1 also keeps
  // OwnTypeRow from reading a row through an old column number.
  index_ = -1;
  storeColumn_ = -1;
  calcSlot_ = -1;
  storeSize_ = 0;
  persistent_ = false;
  // The members are written directly here, not through the setters, so the flag has to be raised
  // explicitly.
  untouched_ = true;
}
// Renew sets every member again: a member added to TField must be added there too.
static_assert(sizeof(TField) == 448, "a new member of TField must be set again in TField::Renew");

int TField::Index() const { return index_; }

// A width set by code wins when it is above zero; zero or less means the default of the type. A
// text field of size 30 gives 30, and one without a size gives 20.
int TField::DisplayWidth() const {
  if (displayWidth_ > 0) return displayWidth_;
  switch (type_) {
    case FieldType::FixedChar:
    case FieldType::String:
      return size_ > 0 ? size_ : 20;
    case FieldType::SmallInt:
      return 6;
    case FieldType::Integer:
      return 11;
    case FieldType::LargeInt:
      return 15;
    case FieldType::Boolean:
      return 5;
    case FieldType::DateTime:
      return 18;
    case FieldType::Memo:
    case FieldType::Blob:
      return 10;
    default:
      return 10;
  }
}

// Both must agree: a writable field in a dataset that cannot be modified is still refused.
bool TField::CanModify() const { return !readOnly_ && dataSet_->CanModify(); }

// ---------------------------------------------------------------------------------------------
// Conversion to the field's type

namespace {

// Gives a value as a 64-bit integer for the field f, which is used just for the label in the
// messages. The range of the field's own type is not tested here; callers that need it call
// CheckRange afterwards.
int64_t IntegerOf(const TField& f, const rtl::Variant& v) {
  if (v.Type() == rtl::VarType::Text) {
    std::string t = rtl::Trim(v.AsString());
    int64_t out = 0;
    try {
      out = rtl::StrToInt64(t);
    } catch (const rtl::EConvertError&) {
      // Raised again to name the field, and with the text as it came in, blanks included.
      throw rtl::EConvertError("'" + v.AsString() + "' is not a valid integer value for field '" +
                               f.DisplayLabel() + "'");
    }
    return out;
  }
  if (v.Type() == rtl::VarType::Double || v.Type() == rtl::VarType::DateTime) {
    double d = v.AsDouble();
    // The largest int64_t is about 9.22e18, so this bound keeps llround within its range. NaN and
    // the infinities are caught by the first test.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) {
      throw rtl::ERangeError(rtl::FloatToStr(d) + " is not a valid value for field '" +
                             f.DisplayLabel() + "'");
    }
    // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(d);
  }
  return v.AsInt64();
}

// Both limits are themselves allowed: for a SmallInt 32767 passes and 32768 raises.
void CheckRange(const TField& f, int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) {
    throw rtl::ERangeError(std::to_string(value) + " is not a valid value for field '" +
                           f.DisplayLabel() + "'. The allowed range is " + std::to_string(low) +
                           " to " + std::to_string(high));
  }
}

}  // namespace

// Converts by the field's type, not by the type of the value. Null is settled first, so no
// conversion below sees one and a null passes for every type, whatever Required says.
rtl::Variant TField::Coerce(const rtl::Variant& value) const {
  if (value.IsNullOrEmpty()) return rtl::Variant::Null();
  switch (type_) {
    case FieldType::SmallInt: {
      int64_t i = IntegerOf(*this, value);
      CheckRange(*this, i, std::numeric_limits<int16_t>::min(),
                 std::numeric_limits<int16_t>::max());
      // The range has been checked, but the variant is still built from the 64-bit integer, as for
      // the other integer types.
      return rtl::Variant(i);
    }
    case FieldType::Integer: {
      int64_t i = IntegerOf(*this, value);
      CheckRange(*this, i, std::numeric_limits<int32_t>::min(),
                 std::numeric_limits<int32_t>::max());
      return rtl::Variant(i);
    }
    case FieldType::LargeInt:
      return rtl::Variant(IntegerOf(*this, value));
    case FieldType::Float:
      if (value.Type() == rtl::VarType::Text) {
        return rtl::Variant(rtl::StrToFloat(rtl::Trim(value.AsString())));
      }
      return rtl::Variant(value.AsDouble());
    case FieldType::DateTime:
      if (value.Type() == rtl::VarType::Text) {
        return rtl::Variant::FromDateTime(rtl::StrToDateTime(rtl::Trim(value.AsString())));
      }
      return rtl::Variant::FromDateTime(value.AsDateTime());
    case FieldType::Boolean:
      return rtl::Variant(value.AsBoolean());
    case FieldType::FixedChar:
    case FieldType::String: {
      // A Double takes the same FloatToStr as AsString uses for a Float field; other types use the
      // variant's own text.
      std::string s = value.Type() == rtl::VarType::Double ? rtl::FloatToStr(value.AsDouble())
                                                           : value.AsString();
      // A size of zero or less means no limit, so the text is neither checked nor padded.
      if (size_ > 0) {
        // A text no longer in bytes than the size is no longer in characters.
        if (s.size() > static_cast<size_t>(size_) && rtl::Length(s) > size_) {
          // Trailing blanks beyond the size are no loss.
          std::string trimmed = rtl::TrimRight(s);
          // Measured again without its trailing blanks, in characters: with size 5, "abcdef"
          // raises, while "abc" followed by four blanks passes.
          if (rtl::Length(trimmed) > size_) {
            throw rtl::EDatabaseError("Value too long for field '" + DisplayLabel() +
                                      "' (at most " + std::to_string(size_) + " characters)");
          }
          // All trailing blanks go, not just those beyond the size. With size 5, "abc" and four
          // blanks become "abc", which a FixedChar then pads to five characters again.
          s = trimmed;
        }
        if (type_ == FieldType::FixedChar) s = rtl::PadRight(s, size_);
      }
      return rtl::Variant(std::move(s));
    }
    default:
      return rtl::Variant(value.AsString());
  }
}

// ---------------------------------------------------------------------------------------------
// Reads

rtl::Variant TField::Value() const { return dataSet_->ReadField(*this); }

bool TField::IsNull() const { return dataSet_->FieldIsNull(*this); }

namespace {

// A stored text as the layout's Get gives it: a fixed text padded to the size of its column.
std::string StoredText(const RowLayout& layout, const PackedRow& row, int column, FieldType type,
                       int size) {
  std::string s(layout.GetText(row, column));
  if (type == FieldType::FixedChar) {
    // The gap is counted in characters, not bytes, so a text with multibyte characters is still
    // filled to the column's size. A text already that long gives zero or less and is left alone.
    const int missing = size - rtl::Length(s);
    if (missing > 0) s.append(static_cast<size_t>(missing), ' ');
  }
  return s;
}

}  // namespace

// Decides which of the two paths a read takes. With a row returned AValue is left as it was, so
// callers must look at the pointer first. The row belongs to the store; callers format from it at
// once and do not keep it.
const PackedRow* TField::OwnTypeRow(bool AIntegers, rtl::Variant& AValue) const {
  const TDataSet::FieldPlace place = dataSet_->PlaceOf(*this);
  const bool integer = type_ == FieldType::SmallInt || type_ == FieldType::Integer ||
                       type_ == FieldType::LargeInt;
  // A data field's store column has the field's type and size: the dataset makes or keeps the
  // store's layout so when it binds its fields, and neither changes until it binds them again.
  assert(storeColumn_ < 0 || (dataSet_->store_->Layout().Column(storeColumn_).type == type_ &&
                              dataSet_->store_->Layout().Column(storeColumn_).size == storeSize_));
  // A value given by the place goes before the stored one, such as the proposed value during
  // OnValidate, so the row may be used just when there is none. The column test keeps out fields
  // without a store column.
  if (place.value == nullptr && place.record >= 0 && storeColumn_ >= 0 && (AIntegers || !integer))
    return &dataSet_->store_->At(place.record).row;
  // With neither a value nor a record, as when there is no current row, the field reads as null.
  AValue = place.value         ? *place.value
           : place.record >= 0 ? dataSet_->StoredValue(place.record, *this)
                               : rtl::Variant::Null();
  return nullptr;
}

std::string TField::AsString() const {
  // As ReadField gives the value; a stored text, number or date of the field's own type is
  // written straight from the row.
  rtl::Variant v;
  // The empty format leaves DisplayFormat out of the result, and false for display makes a Blob
  // give its content instead of the placeholder.
  if (const PackedRow* row = OwnTypeRow(false, v))
    return FormatStored(dataSet_->store_->Layout(), *row, std::string(), false);
  if (v.IsNullOrEmpty()) return {};
  switch (type_) {
    case FieldType::Float:
      return rtl::FloatToStr(v.AsDouble());
    case FieldType::DateTime: {
      double d = v.AsDateTime();
      // A whole number of days has no time part, so the date is written alone: 45000.0 gives just
      // a date, 45000.5 a date with its time.
      return d == std::floor(d) ? rtl::DateToStr(d) : rtl::DateTimeToStr(d);
    }
    case FieldType::Boolean:
      return v.AsBoolean() ? "True" : "False";
    default:
      return std::move(v).AsString();
  }
}

int TField::AsInteger() const {
  rtl::Variant v = Value();
  if (v.IsNullOrEmpty()) return 0;
  int64_t i = IntegerOf(*this, v);
  // Checked before the cast below, so a LargeInt of 3000000000 raises ERangeError instead of being
  // cut to another number.
  CheckRange(*this, i, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return static_cast<int>(i);
}

int64_t TField::AsLargeInt() const {
  rtl::Variant v = Value();
  return v.IsNullOrEmpty() ? 0 : IntegerOf(*this, v);
}

// A text field is parsed after trimming; null gives 0.0, as in the other numeric reads.
double TField::AsFloat() const {
  rtl::Variant v = Value();
  if (v.IsNullOrEmpty()) return 0.0;
  if (v.Type() == rtl::VarType::Text) return rtl::StrToFloat(rtl::Trim(v.AsString()));
  return v.AsDouble();
}

// Null gives 0.0, which is also a valid date value, so callers that care have to ask IsNull.
rtl::TDateTime TField::AsDateTime() const {
  rtl::Variant v = Value();
  if (v.IsNullOrEmpty()) return 0.0;
  if (v.Type() == rtl::VarType::Text) return rtl::StrToDateTime(rtl::Trim(v.AsString()));
  return v.AsDateTime();
}

bool TField::AsBoolean() const {
  rtl::Variant v = Value();
  return v.IsNullOrEmpty() ? false : v.AsBoolean();
}

// Makes the text for showing (display) or for editing. The cases below have their twins in
// FormatStored, and a change to one belongs in the other too, or the same value would read
// differently depending on where it is held.
std::string TField::FormatValue(bool display) const {
  // As ReadField gives the value; a stored one of the field's own type is written straight from
  // the row, without making the value first.
  const std::string& format = display || editFormat_.empty() ? displayFormat_ : editFormat_;
  rtl::Variant v;
  if (const PackedRow* row = OwnTypeRow(true, v))
    return FormatStored(dataSet_->store_->Layout(), *row, format, display);
  if (v.IsNullOrEmpty()) return {};
  switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
      if (!format.empty()) return rtl::FormatFloat(format, static_cast<double>(v.AsInt64()));
      return rtl::IntToStr(v.AsInt64());
    case FieldType::Float:
      if (!format.empty()) return rtl::FormatFloat(format, v.AsDouble());
      return rtl::FloatToStr(v.AsDouble());
    case FieldType::DateTime: {
      double d = v.AsDateTime();
      // Dates take a format for display alone. The edit text ignores both formats and is written
      // by the default date functions.
      if (display && !displayFormat_.empty()) return rtl::FormatDateTime(displayFormat_, d);
      return d == std::floor(d) ? rtl::DateToStr(d) : rtl::DateTimeToStr(d);
    }
    case FieldType::Boolean:
      return v.AsBoolean() ? "True" : "False";
    case FieldType::Blob:
      // The placeholder stands for content of any kind, so a grid does not show raw data; the edit
      // text is the content itself.
      return display ? "(BLOB)" : std::move(v).AsString();
    default:
      return std::move(v).AsString();
  }
}

std::string TField::FormatStored(const RowLayout& layout, const PackedRow& row,
                                 const std::string& format, bool display) const {
  // The text FormatValue makes of the value the layout's Get would give.
  const int column = storeColumn_;
  // Must come before the typed getters, since a null column has no value to format. The column is
  // valid here because OwnTypeRow returns a row just for a store column of 0 or more.
  if (layout.IsNull(row, column)) return {};
  switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
      const int64_t i = layout.GetInt(row, column);
      if (!format.empty()) return rtl::FormatFloat(format, static_cast<double>(i));
      return rtl::IntToStr(i);
    }
    case FieldType::Float: {
      const double d = layout.GetDouble(row, column);
      if (!format.empty()) return rtl::FormatFloat(format, d);
      return rtl::FloatToStr(d);
    }
    case FieldType::DateTime: {
      const double d = layout.GetDouble(row, column);
      if (display && !displayFormat_.empty()) return rtl::FormatDateTime(displayFormat_, d);
      return d == std::floor(d) ? rtl::DateToStr(d) : rtl::DateTimeToStr(d);
    }
    case FieldType::Boolean:
      // The row keeps a boolean as an integer, and anything but 0 counts as true.
      return layout.GetInt(row, column) != 0 ? "True" : "False";
    case FieldType::Blob:
      if (display) return "(BLOB)";
      return StoredText(layout, row, column, type_, storeSize_);
    default:
      // Pads to storeSize_ and not size_: SetSize may have changed the latter since the fields
      // were bound, while the stored column keeps its own size.
      return StoredText(layout, row, column, type_, storeSize_);
  }
}

// An assigned handler replaces the default text altogether: the text starts empty and stays so if
// the handler does not fill it. A handler must not call Text or DisplayText of the same field
// without a condition, as that would call it again; AsString does not go through it.
std::string TField::Text() const {
  if (OnGetText) {
    // The cast below is needed because this read is const while handlers take a field they may
    // change.
    std::string text;
    OnGetText(const_cast<TField&>(*this), text, false);
    return text;
  }
  return FormatValue(false);
}

std::string TField::DisplayText() const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  return FormatValue(true);
}

rtl::Variant TField::OldValue() const { return dataSet_->ReadOldValue(*this); }
rtl::Variant TField::NewValue() const { return Value(); }

// ---------------------------------------------------------------------------------------------
// Writes

void TField::SetValue(const rtl::Variant& value) { dataSet_->WriteField(*this, value); }
void TField::SetAsString(const std::string& value) { SetValue(rtl::Variant(value)); }
void TField::SetAsInteger(int value) { SetValue(rtl::Variant(value)); }
void TField::SetAsLargeInt(int64_t value) { SetValue(rtl::Variant(value)); }
void TField::SetAsFloat(double value) { SetValue(rtl::Variant(value)); }
void TField::SetAsDateTime(rtl::TDateTime value) { SetValue(rtl::Variant::FromDateTime(value)); }
void TField::SetAsBoolean(bool value) { SetValue(rtl::Variant(value)); }
void TField::Clear() { SetValue(rtl::Variant::Null()); }

// With a handler assigned nothing is stored here: the handler has to write the value itself, for
// example with SetAsString. Calling SetText from it would lead straight back to it.
void TField::SetText(const std::string& text) {
  if (OnSetText) {
    OnSetText(*this, text);
    return;
  }
  DefaultSetText(text);
}

void TField::DefaultSetText(const std::string& text) {
  switch (type_) {
    case FieldType::FixedChar:
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
      // Texts go on as typed, blanks included, and an empty text is written as a text rather than
      // through Clear.
      SetAsString(text);
      return;
    default:
      break;
  }
  std::string t = rtl::Trim(text);
  // For numbers, dates and booleans a blank entry means null, so emptying an edit control clears
  // the field.
  if (t.empty()) {
    Clear();
    return;
  }
  if (type_ == FieldType::Boolean) {
    std::string u = rtl::UpperCase(t);
    // Case does not matter after UpperCase. Any other text, such as "ON", writes false without an
    // error.
    SetAsBoolean(u == "TRUE" || u == "T" || u == "S" || u == "Y" || u == "1");
    return;
  }
  SetAsString(t);  // converted (and checked) by the field's type
}

// The field knows no controls, so the request goes out through the dataset's sources with this
// field as its argument.
void TField::FocusControl() { dataSet_->DataEventToSources(DataEvent::FocusControl, this); }

}  // namespace data
