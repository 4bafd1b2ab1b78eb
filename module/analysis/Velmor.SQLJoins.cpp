// The join list of the statement analyser: joined tables with their conditions, written as FROM
// entries, JOIN clauses or WHERE text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Velmor.SQLParser.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace {

// Names and expressions are compared in this form, while the stored text keeps its case for the
// statement.
std::string Key(const std::string& AText) { return rtl::AnsiUpperCase(rtl::Trim(AText)); }

// Lines joined by CR LF, as a string list's text gives them (each line ended), then trimmed by
// the callers.
std::string LinesText(const std::vector<std::string>& ALines) {
  std::string out;
  for (const std::string& line : ALines) out += line + "\r\n";
  return out;
}

// An alias or template with exactly one integer conversion (%d, with flags and width), "%%"
// standing for "%". Anything else is the platform's format error.
std::string FormatAlias(const std::string& APattern, int AValue) {
  // With the value 7, "T%d" gives "T7", "T%03d" gives "T007" and "T%-3d" gives "T7" followed by
  // two blanks.
  std::string out;
  int conversions = 0;
  auto refuse = [&]() -> void {
    throw rtl::EConvertError("Format '" + APattern + "' invalid or incompatible with argument");
  };
  for (size_t i = 0; i < APattern.size(); ++i) {
    if (APattern[i] != '%') {
      out += APattern[i];
      continue;
    }
    if (i + 1 < APattern.size() && APattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool left = false;
    if (j < APattern.size() && APattern[j] == '-') {
      left = true;
      ++j;
    }
    bool zero = false;
    // The zero is only noted, not skipped: the loop below reads it as a leading digit of the
    // width, which changes nothing in the number.
    if (j < APattern.size() && APattern[j] == '0') zero = true;
    int width = 0;
    // Reading stops once the width has reached 100, which keeps it from overflowing. In "%1000d"
    // the last 0 is then found where the d should be, and the pattern is refused.
    while (j < APattern.size() && APattern[j] >= '0' && APattern[j] <= '9' && width < 100)
      width = width * 10 + (APattern[j++] - '0');
    // Also refuses a "%" at the end of the pattern and a second conversion. The count goes up only
    // when the letter is right, because the tests before it end the condition.
    if (j >= APattern.size() || (APattern[j] != 'd' && APattern[j] != 'D') || ++conversions > 1)
      refuse();
    std::string digits = std::to_string(AValue);
    if (static_cast<int>(digits.size()) < width) {
      // Zeros pad on the left only; with "-" the filling is blanks, since zeros after the digits
      // would change the number.
      const std::string pad(static_cast<size_t>(width) - digits.size(), zero && !left ? '0' : ' ');
      digits = left ? digits + pad : pad + digits;
    }
    out += digits;
    // The loop's own step then moves past the conversion letter.
    i = j;
  }
  // A pattern with only "%%" gets here with no conversion and is refused too.
  if (conversions != 1) refuse();
  return out;
}

// A number as SQL writes it: a point for decimals, whatever the format settings.
std::string SqlNumber(double AValue) {
  // Whole numbers are written without a decimal part or exponent: 3.0 gives "3". Below 1e15 a
  // double holds each whole number exactly, and it fits the 64-bit integer.
  if (std::isfinite(AValue) && AValue == std::floor(AValue) && std::fabs(AValue) < 1e15)
    return std::to_string(static_cast<int64_t>(AValue));
  char buffer[64];
  // This conversion takes no notice of the locale and writes the shortest digits that read back as
  // the same value, so 2.5 gives "2.5".
  auto r = std::to_chars(buffer, buffer + sizeof buffer, AValue);
  return std::string(buffer, r.ptr);
}

std::string SqlDate(rtl::TDateTime AValue) {
  const bool timed = AValue != std::floor(AValue);
  std::string iso = rtl::DateTimeToIso(timed ? AValue : std::floor(AValue));
  return rtl::QuotedStr(iso);
}

}  // namespace

// Gives only the words before JOIN; SQLStringJoin adds the keyword itself.
std::string JoinTypeToSQL(EZspJoinTypes JoinType) {
  switch (JoinType) {
    case zspJTInner:
      return "INNER";
    case zspJTLeftOuter:
      return "LEFT OUTER";
    case zspJTRightOuter:
      return "RIGHT OUTER";
    case zspJTFullOuter:
      return "FULL OUTER";
  }
  return "";
}

std::string OperatorConditionToSQL(EZspOperatorCondition Operator) {
  switch (Operator) {
    case zspOCOr:
      return "OR";
    case zspOCAnd:
      return "AND";
    case zspOCNone:
      return "";
  }
  return "";
}

// Every value other than zspOFEDiferent is written as equality.
std::string OperatorFieldEvalToSQL(EZspOperatorFieldEval Operator) {
  return Operator == zspOFEDiferent ? "<>" : "=";
}

// ---------------------------------------------------------------------------------------------
// Groups

int TZSQLParserJoinItemPartGroupList::Add(int32_t AGroupId,
                                          EZspOperatorCondition AOperatorCondition,
                                          int32_t ASubGroupId) {
  // The operator is taken only when the group is new. Adding group 1 with OR and subgroup 1, then
  // group 1 with AND and subgroup 2, leaves one OR group with subgroups 1 and 2.
  int index = IndexOf(AGroupId);
  if (index < 0) {
    auto group = std::make_unique<TZSQLParserJoinItemPartGroup>();
    group->GroupId = AGroupId;
    group->OperatorCondition = AOperatorCondition;
    FItems.push_back(std::move(group));
    index = Count() - 1;
  }
  std::vector<int32_t>& subGroups = FItems[static_cast<size_t>(index)]->SubGroups;
  // A negative subgroup creates the group but is not listed in it; a listed one is not repeated.
  if (ASubGroupId >= 0 &&
      std::find(subGroups.begin(), subGroups.end(), ASubGroupId) == subGroups.end())
    subGroups.push_back(ASubGroupId);
  return index;
}

int TZSQLParserJoinItemPartGroupList::IndexOf(int32_t GroupId) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->GroupId == GroupId) return static_cast<int>(i);
  return -1;
}

// Despite its name it takes nothing out: the list still owns the group, and the pointer is good
// only until Clear or the list's end.
TZSQLParserJoinItemPartGroup* TZSQLParserJoinItemPartGroupList::Extract(int32_t GroupId) const {
  const int index = IndexOf(GroupId);
  return index < 0 ? nullptr : FItems[static_cast<size_t>(index)].get();
}

void TZSQLParserJoinItemPartGroupList::Clear() {
  for (auto& g : FItems) g->SubGroups.clear();
  FItems.clear();
}

// The total over all groups. SQLStringWhere skips its group pass when it is zero.
int TZSQLParserJoinItemPartGroupList::SubGroupsCount() const {
  int count = 0;
  for (const auto& g : FItems) count += static_cast<int>(g->SubGroups.size());
  return count;
}

// ---------------------------------------------------------------------------------------------
// Parts

TZSQLParserJoinItemPartList::TZSQLParserJoinItemPartList()
    : FGroups(std::make_unique<TZSQLParserJoinItemPartGroupList>()) {}

TZSQLParserJoinItemPartList::~TZSQLParserJoinItemPartList() = default;

// Groups and parts are emptied together, because the groups only index the ids the parts carry.
void TZSQLParserJoinItemPartList::Clear() {
  FGroups->Clear();
  FItems.clear();
}

// Returns the part's position. An expression that differs only in case or outer blanks from one
// already there returns the earlier position and adds nothing.
int TZSQLParserJoinItemPartList::Add(const std::string& SQLExpression) {
  auto part = std::make_unique<TZSQLParserJoinItemPartItem>();
  part->PartType = zspJFTExpresion;
  part->SQLExpresion = rtl::Trim(SQLExpression);
  return AddPart(std::move(part));
}

// The pair is directed: the origin column belongs to the table named when the text is written, the
// join column to this item. The same two names swapped make another part.
int TZSQLParserJoinItemPartList::Add(const std::string& FieldNameOrigin,
                                     const std::string& FieldNameJoin) {
  auto part = std::make_unique<TZSQLParserJoinItemPartItem>();
  part->PartType = zspJFTColumns;
  part->FieldNameOrigin = rtl::Trim(FieldNameOrigin);
  part->FieldNameJoin = rtl::Trim(FieldNameJoin);
  return AddPart(std::move(part));
}

int TZSQLParserJoinItemPartList::Add(const std::string& FieldNameJoin, data::FieldType ParamType,
                                     const rtl::Variant& ParamValue, int32_t GroupId,
                                     int32_t SubGroupId,
                                     EZspOperatorCondition OperatorGroupCondition,
                                     EZspOperatorFieldEval OperatorFieldEval) {
  auto part = std::make_unique<TZSQLParserJoinItemPartItem>();
  part->PartType = zspJFTParam;
  part->FieldNameJoin = rtl::Trim(FieldNameJoin);
  part->ParamType = ParamType;
  part->ParamValue = ParamValue;
  part->GroupId = GroupId;
  part->SubGroupId = SubGroupId;
  part->OperatorGroupCondition = OperatorGroupCondition;
  part->OperatorFieldEval = OperatorFieldEval;
  // The group is registered before the search for an equal part, so its ids are listed even when
  // the value is merged into a part already there.
  FGroups->Add(GroupId, OperatorGroupCondition, SubGroupId);
  const int found = FindPart(*part);
  if (found >= 0) {
    // Another value for the same column and subgroup: one OR list.
    rtl::Variant& value = FItems[static_cast<size_t>(found)]->ParamValue;
    // Adding COD_CARG with 1 and then 2 in the same subgroup leaves one part holding [1, 2], and a
    // third value is appended. The part keeps the type, operators and group it was first given;
    // those of the later call are not stored.
    if (value.IsArray())
      value.Array().push_back(ParamValue);
    else
      value = rtl::VarArrayOf({value, ParamValue});
    return found;
  }
  FItems.push_back(std::move(part));
  return Count() - 1;
}

// Serves expressions and column pairs, where an equal part adds nothing; the new one is destroyed
// on return. Parameters do their own search because there an equal part takes in the new value.
int TZSQLParserJoinItemPartList::AddPart(std::unique_ptr<TZSQLParserJoinItemPartItem> APart) {
  const int found = FindPart(*APart);
  if (found >= 0) return found;
  FItems.push_back(std::move(APart));
  return Count() - 1;
}

// What makes two parts equal depends on their type. For a parameter the column and the subgroup
// decide, and the value and the operator play no part, which lets further values of a column
// gather in one part.
int TZSQLParserJoinItemPartList::FindPart(const TZSQLParserJoinItemPartItem& ANew) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TZSQLParserJoinItemPartItem& p = *FItems[i];
    if (p.PartType != ANew.PartType) continue;
    bool same = false;
    switch (ANew.PartType) {
      case zspJFTExpresion:
        same = Key(p.SQLExpresion) == Key(ANew.SQLExpresion);
        break;
      case zspJFTColumns:
        same = Key(p.FieldNameOrigin) == Key(ANew.FieldNameOrigin) &&
               Key(p.FieldNameJoin) == Key(ANew.FieldNameJoin);
        break;
      case zspJFTParam:
        same = Key(p.FieldNameJoin) == Key(ANew.FieldNameJoin) && p.SubGroupId == ANew.SubGroupId;
        break;
      // A part without a type equals no other, so it would be added each time.
      case zspJFTNone:
        break;
    }
    if (same) return static_cast<int>(i);
  }
  return -1;
}

// Builds the groups again from the ids the parts hold, for use after those were changed directly.
// The parts are read in order, so the first part of a group gives its operator. The old group list
// is destroyed, and pointers into it with it.
void TZSQLParserJoinItemPartList::RecreateGroups() {
  FGroups = std::make_unique<TZSQLParserJoinItemPartGroupList>();
  for (const auto& p : FItems) FGroups->Add(p->GroupId, p->OperatorGroupCondition, p->SubGroupId);
}

// ---------------------------------------------------------------------------------------------
// Join item

TZSQLParserJoinItem::TZSQLParserJoinItem()
    : FParts(std::make_unique<TZSQLParserJoinItemPartList>()) {}

TZSQLParserJoinItem::~TZSQLParserJoinItem() = default;

void TZSQLParserJoinItem::SetTableName(const std::string& Value) { FTableName = rtl::Trim(Value); }

void TZSQLParserJoinItem::SetTableAlias(const std::string& Value) {
  FTableAlias = rtl::Trim(Value);
}

// The name the joined table goes by in the statement: it prefixes the columns in SQLStringParts
// and is what the join list compares to find an item.
std::string TZSQLParserJoinItem::Name() const {
  return rtl::Trim(FTableAlias).empty() ? FTableName : FTableAlias;
}

// Table GN_EMPRE with alias E gives "GN_EMPRE E"; without an alias, the table name alone.
std::string TZSQLParserJoinItem::SQLStringFrom() const {
  return rtl::Trim(FTableAlias).empty() ? FTableName : FTableName + " " + FTableAlias;
}

std::string TZSQLParserJoinItem::ParamValueToSQL(const rtl::Variant& Value,
                                                 data::FieldType ParamType) {
  // The declared type is looked at before the value's own, so the number 5 declared as a string is
  // written '5' in quotes. For other types the kind of value decides.
  if (ParamType == data::FieldType::String) return rtl::Trim(rtl::QuotedStr(rtl::VarToStr(Value)));
  switch (Value.Type()) {
    case rtl::VarType::Null:
    case rtl::VarType::Unassigned:
      return "NULL";
    case rtl::VarType::Boolean:
      // Booleans are written as the numbers 1 and 0, not as keywords.
      return Value.AsBoolean() ? "1" : "0";
    case rtl::VarType::Integer:
      return std::to_string(Value.AsInt64());
    case rtl::VarType::Double:
      return SqlNumber(Value.AsDouble());
    case rtl::VarType::DateTime:
      return SqlDate(Value.AsDateTime());
    default:
      break;
  }
  // A text may not stand in the statement as it is: only a string type quotes it.
  throw rtl::EConvertError("'" + rtl::VarToStr(Value) + "' is not a valid value of its type");
}

// Writes the conditions of one group and subgroup joined by AND; a negative id means no filter on
// that level. Subgroup 0 gives one line per condition, a positive one a single line in
// parentheses, a negative one a single line without them. For alias T, subgroup 1 with A = 1 and B
// = 2 gives "(T.A = 1 AND T.B = 2)".
std::string TZSQLParserJoinItem::SQLStringParts(const std::string& TableNameOrigin, int32_t GroupId,
                                                int32_t SubGroupId) const {
  const std::string name = rtl::Trim(Name());
  const std::string origin = rtl::Trim(TableNameOrigin);
  std::vector<std::string> lines;
  for (int i = 0; i < FParts->Count(); ++i) {
    const TZSQLParserJoinItemPartItem& p = (*FParts)[i];
    if (GroupId >= 0 && p.GroupId != GroupId) continue;
    if (SubGroupId >= 0 && p.SubGroupId != SubGroupId) continue;
    std::string s;
    switch (p.PartType) {
      case zspJFTColumns:
        // Without an origin table the origin field is written as it was given, so it may bring its
        // own qualifier.
        s = origin.empty()
                ? rtl::Trim(p.FieldNameOrigin) + " = " + name + "." + rtl::Trim(p.FieldNameJoin)
                : origin + "." + rtl::Trim(p.FieldNameOrigin) + " = " + name + "." +
                      rtl::Trim(p.FieldNameJoin);
        break;
      case zspJFTParam: {
        const std::string op = OperatorFieldEvalToSQL(p.OperatorFieldEval);
        const std::string column = name + "." + rtl::Trim(p.FieldNameJoin);
        if (p.ParamValue.IsArray()) {
          std::string text;
          // Values 1 and 2 for COD_CARG with equality give "(T.COD_CARG = 1 OR T.COD_CARG = 2)".
          // The parentheses are needed because AND, which joins the conditions around it, binds
          // tighter than OR.
          for (const rtl::Variant& v : p.ParamValue.Array())
            text += (text.empty() ? "" : " OR ") + column + " " + op + " " +
                    ParamValueToSQL(v, p.ParamType);
          // An empty list of values leaves no text, and the condition is skipped below.
          if (!p.ParamValue.Array().empty()) s = "(" + rtl::Trim(text) + ")";
        } else {
          s = column + " " + op + " " + ParamValueToSQL(p.ParamValue, p.ParamType);
        }
        break;
      }
      case zspJFTExpresion:
        s = rtl::Trim(p.SQLExpresion);
        break;
      case zspJFTNone:
        break;
    }
    // Skipped before any AND is added, so an empty condition leaves no dangling operator.
    if (rtl::Trim(s).empty()) continue;
    // Opened at the first condition that has text, not at the first part, and closed after the
    // loop under the matching test.
    if (SubGroupId > 0 && lines.empty()) s = "(" + s;
    s = lines.empty() ? "  " + s : "  AND " + s;
    if (SubGroupId == 0 || lines.empty())
      lines.push_back(SubGroupId == 0 ? s : rtl::Trim(s));
    else
      lines = {rtl::Trim(LinesText(lines)) + " " + rtl::Trim(s)};
  }
  // A subgroup that selects nothing writes nothing, not a lone ")".
  if (SubGroupId > 0 && !lines.empty()) lines = {rtl::Trim(LinesText(lines)) + ")"};
  return rtl::Trim(LinesText(lines));
}

// Writes the conditions of group 0 and subgroup 0, then each group as an OR of its subgroups, the
// group's operator before it. T.A = 1 followed by an AND group with subgroups T.B = 2 and T.C = 3
// reads "T.A = 1 AND ((T.B = 2) OR (T.C = 3))", spread over three lines.
std::string TZSQLParserJoinItem::SQLStringWhere(const std::string& TableNameOrigin) const {
  std::vector<std::string> lines = {SQLStringParts(TableNameOrigin, 0, 0)};
  // Without ungrouped conditions the first group written stands first: no operator before it.
  bool first = rtl::Trim(lines.front()).empty();
  if (FParts->Groups().SubGroupsCount() > 0) {
    for (int g = 0; g < FParts->Groups().Count(); ++g) {
      const TZSQLParserJoinItemPartGroup& group = FParts->Groups()[g];
      bool written = false;
      for (size_t j = 0; j < group.SubGroups.size(); ++j) {
        const std::string s = SQLStringParts(TableNameOrigin, group.GroupId, group.SubGroups[j]);
        // A listed subgroup may have no text, for example when its only part holds an empty list
        // of values.
        if (rtl::Trim(s).empty()) continue;
        // The group opens at its first subgroup that has text.
        if (!written)
          lines.push_back(
              first ? "(" + s : "  " + OperatorConditionToSQL(group.OperatorCondition) + " (" + s);
        else
          lines.push_back("       OR " + s);
        written = true;
        // Cleared only when text was written, so an empty group does not cause an operator in
        // front of the first real one.
        first = false;
      }
      // Folding the lines first trims the final line break, so the parenthesis closes right behind
      // the last subgroup.
      if (written) lines = {rtl::Trim(LinesText(lines)) + ")"};
    }
  }
  return rtl::Trim(LinesText(lines));
}

// The join type appears only in this form. The alias follows the table name, and the conditions
// after ON refer to the table by that alias.
std::string TZSQLParserJoinItem::SQLStringJoin(const std::string& TableNameOrigin) const {
  return rtl::Trim(JoinTypeToSQL(FJoinType) + " JOIN " + rtl::Trim(FTableName) + " " +
                   rtl::Trim(FTableAlias) + "\r\n" + "  ON  " + SQLStringWhere(TableNameOrigin));
}

// ---------------------------------------------------------------------------------------------
// Join list

int TZSQLParserJoinList::Add(const std::string& TableName, const std::string& TableAlias,
                             EZspJoinTypes JoinType) {
  auto item = std::make_unique<TZSQLParserJoinItem>();
  item->SetTableName(TableName);
  item->SetJoinType(JoinType);
  // The number counts from 1 and includes the join being added. For the third join, alias "E"
  // stays "E", alias or template "J%d" gives "J3", template "J" gives "J3", and neither gives
  // "ZSPJOIN03". An alias passed in wins over the template.
  const int n = Count() + 1;
  const std::string a = rtl::Trim(TableAlias);
  const std::string t = rtl::Trim(AliasTemplate);
  std::string alias;
  if (!a.empty() && a.find('%') != std::string::npos)
    alias = FormatAlias(a, n);
  else if (!a.empty())
    alias = a;
  else if (!t.empty() && t.find('%') != std::string::npos)
    alias = FormatAlias(t, n);
  else if (!t.empty())
    alias = t + std::to_string(n);
  else
    alias = (n < 10 ? "ZSPJOIN0" : "ZSPJOIN") + std::to_string(n);
  item->SetTableAlias(alias);
  const std::string name = Key(item->Name());
  // Names must be unique in the list, since columns are qualified by them. When the name is taken,
  // the position of the existing join is returned and the new table name and join type are
  // dropped; the same table can be joined twice under different aliases.
  for (int i = Count() - 1; i >= 0; --i)
    if (Key(FItems[static_cast<size_t>(i)]->Name()) == name) return i;
  FItems.push_back(std::move(item));
  return Count() - 1;
}

// Looks up by alias, or by table name where there is no alias, without regard to case. Searched
// from the end, so the latest wins if an alias was changed to one already in use. Returns null
// when absent; the list keeps ownership.
TZSQLParserJoinItem* TZSQLParserJoinList::GetItemByName(const std::string& Name) const {
  const std::string name = Key(Name);
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (Key((*it)->Name()) == name) return it->get();
  return nullptr;
}

// The comma form: "GN_EMPRE E, GN_DIGIF D". It carries no conditions, so it has to be used
// together with SQLStringWhere.
std::string TZSQLParserJoinList::SQLStringFrom() const {
  std::string out;
  for (const auto& item : FItems) out += (out.empty() ? "" : ", ") + item->SQLStringFrom();
  return out;
}

// Each join is written against the same origin table, in the order added; a join that hangs on
// another joined table needs a different origin or an expression part.
std::string TZSQLParserJoinList::SQLStringJoin(const std::string& TableNameOrigin) const {
  std::string out;
  for (size_t i = 0; i < FItems.size(); ++i)
    out += (i ? "\r\n" : "") + FItems[i]->SQLStringJoin(TableNameOrigin);
  return out;
}

// Companion of SQLStringFrom: the conditions of the joins are linked by AND. The join type is not
// written here, so an outer join in this form reads like an inner one.
std::string TZSQLParserJoinList::SQLStringWhere(const std::string& TableNameOrigin) const {
  std::string out;
  for (size_t i = 0; i < FItems.size(); ++i)
    out += (i ? "\r\n  AND " : "") + FItems[i]->SQLStringWhere(TableNameOrigin);
  return out;
}
