// The join list: aliases given or made, conditions merged and grouped, and the three texts.
#include <gtest/gtest.h>

#include "Velmor.SQLParser.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"

namespace {

TEST(JoinList, ColumnPairAndValueListOfOneJoin) {
  TZSQLParserJoinList joins;
  EXPECT_EQ(joins.Add("BI_CARGO", "", zspJTLeftOuter), 0);
  TZSQLParserJoinItem& cargo = joins[0];
  EXPECT_EQ(cargo.Parts().Add(" COD_CARG ", "COD_CARG"), 0);
  EXPECT_EQ(joins.SQLStringFrom(), "BI_CARGO ZSPJOIN01");
  EXPECT_EQ(joins.SQLStringJoin("NM_CONTR"),
            "LEFT OUTER JOIN BI_CARGO ZSPJOIN01\r\n  ON  NM_CONTR.COD_CARG = ZSPJOIN01.COD_CARG");
  EXPECT_EQ(joins.SQLStringWhere(""), "COD_CARG = ZSPJOIN01.COD_CARG");

  // Two values of one column in one subgroup: one part, an OR list.
  EXPECT_EQ(cargo.Parts().Add("COD_EMPR", data::FieldType::Integer, rtl::Variant(1), 1, 1, zspOCAnd,
                              zspOFEEqual),
            1);
  EXPECT_EQ(cargo.Parts().Add("cod_empr ", data::FieldType::Integer, rtl::Variant(2), 1, 1,
                              zspOCAnd, zspOFEEqual),
            1);
  EXPECT_EQ(cargo.Parts().Count(), 2);
  ASSERT_TRUE(cargo.Parts()[1].ParamValue.IsArray());
  EXPECT_EQ(cargo.Parts()[1].ParamValue.Array().size(), 2u);
  EXPECT_EQ(joins.SQLStringWhere("NM_CONTR"),
            "NM_CONTR.COD_CARG = ZSPJOIN01.COD_CARG\r\n"
            "  AND (((ZSPJOIN01.COD_EMPR = 1 OR ZSPJOIN01.COD_EMPR = 2)))");
  // A third value grows the list.
  cargo.Parts().Add("COD_EMPR", data::FieldType::Integer, rtl::Variant(3), 1, 1, zspOCAnd,
                    zspOFEEqual);
  EXPECT_EQ(cargo.Parts()[1].ParamValue.Array().size(), 3u);
  // A value comparison never merges into a column pair of the same column.
  EXPECT_EQ(cargo.Parts().Add("COD_CARG", data::FieldType::String, rtl::Variant("X"), 0, 0, zspOCOr,
                              zspOFEDiferent),
            2);
}

TEST(JoinList, GroupsAndSubgroups) {
  TZSQLParserJoinList joins;
  joins.Add("BI_CARGO", "B", zspJTInner);
  TZSQLParserJoinItemPartList& parts = joins[0].Parts();
  parts.Add("COD_CARG", "COD_CARG");
  parts.Add("X", data::FieldType::Integer, rtl::Variant(1), 2, 1, zspOCOr, zspOFEEqual);
  parts.Add("Y", data::FieldType::Integer, rtl::Variant(2), 2, 1, zspOCOr, zspOFEEqual);
  parts.Add("Z", data::FieldType::Integer, rtl::Variant(3), 2, 2, zspOCOr, zspOFEEqual);
  EXPECT_EQ(joins.SQLStringWhere("C"),
            "C.COD_CARG = B.COD_CARG\r\n"
            "  OR ((B.X = 1 AND B.Y = 2)\r\n"
            "       OR (B.Z = 3))");
  EXPECT_EQ(parts.Groups().Count(), 1);
  EXPECT_EQ(parts.Groups().SubGroupsCount(), 2);
  EXPECT_EQ(parts.Groups().Extract(2)->SubGroups, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(parts.Groups().Extract(7), nullptr);
  EXPECT_EQ(joins.SQLStringJoin("C"),
            "INNER JOIN BI_CARGO B\r\n  ON  C.COD_CARG = B.COD_CARG\r\n"
            "  OR ((B.X = 1 AND B.Y = 2)\r\n"
            "       OR (B.Z = 3))");

  // Rebuilt from the parts after a direct change: the group's operator follows the parts.
  parts[1].OperatorGroupCondition = zspOCAnd;
  parts.Groups().Clear();
  EXPECT_EQ(parts.Groups().Count(), 0);
  parts.RecreateGroups();
  EXPECT_EQ(parts.Groups().Count(), 2);  // group 0 of the column pair, and group 2
  EXPECT_EQ(parts.Groups()[1].OperatorCondition, zspOCAnd);

  // A group registered with a subgroup that has no part opens at the next one with text.
  TZSQLParserJoinList other;
  other.Add("T", "T", zspJTInner);
  TZSQLParserJoinItemPartList& p = other[0].Parts();
  p.Add("A", "A");
  p.Groups().Add(3, zspOCAnd, 1);
  p.Add("B", data::FieldType::Integer, rtl::Variant(5), 3, 2, zspOCAnd, zspOFEEqual);
  EXPECT_EQ(other.SQLStringWhere(""), "A = T.A\r\n  AND ((T.B = 5))");

  // A join without ungrouped conditions starts with its first group, without an operator.
  TZSQLParserJoinList grouped;
  grouped.Add("T", "T", zspJTInner);
  grouped[0].Parts().Add("B", data::FieldType::Integer, rtl::Variant(5), 1, 1, zspOCAnd,
                         zspOFEEqual);
  EXPECT_EQ(grouped.SQLStringWhere(""), "((T.B = 5))");
}

TEST(JoinList, AliasesGivenOrMade) {
  TZSQLParserJoinList joins;
  joins.AliasTemplate = " J ";
  EXPECT_EQ(joins.Add(" BI_CARGO ", "", zspJTInner), 0);
  EXPECT_EQ(joins.Add("GN_CCOST", "  ", zspJTInner), 1);
  EXPECT_EQ(joins.Add("NM_GPROT", "X%d", zspJTInner), 2);
  EXPECT_EQ(joins[0].TableName(), "BI_CARGO");
  EXPECT_EQ(joins[0].Name(), "J1");
  EXPECT_EQ(joins[1].Name(), "J2");
  EXPECT_EQ(joins[2].Name(), "X3");
  // An alias another join has, in any case: that join's position, nothing added.
  EXPECT_EQ(joins.Add("SO_AREAS", "x3", zspJTInner), 2);
  EXPECT_EQ(joins.Count(), 3);
  EXPECT_EQ(joins.GetItemByName(" j2 "), &joins[1]);
  EXPECT_EQ(joins.GetItemByName("J9"), nullptr);

  joins.AliasTemplate = "T%03d";
  EXPECT_EQ(joins.Add("A", "", zspJTInner), 3);
  EXPECT_EQ(joins[3].Name(), "T004");
  // Templates and aliases take exactly one integer conversion.
  for (const char* pattern : {"X%s%d", "X%s", "X%d%d", "X%f", "X%", "X%5.2d"}) {
    TZSQLParserJoinList list;
    list.AliasTemplate = pattern;
    EXPECT_THROW(list.Add("A", "", zspJTInner), rtl::EConvertError) << pattern;
    EXPECT_THROW(list.Add("A", pattern, zspJTInner), rtl::EConvertError) << pattern;
    EXPECT_EQ(list.Count(), 0) << pattern;
  }
  TZSQLParserJoinList plain;
  for (int i = 0; i < 10; ++i) plain.Add("T", "", zspJTInner);
  EXPECT_EQ(plain[0].Name(), "ZSPJOIN01");
  EXPECT_EQ(plain[9].Name(), "ZSPJOIN10");

  TZSQLParserJoinList empty;
  EXPECT_EQ(empty.SQLStringFrom(), "");
  EXPECT_EQ(empty.SQLStringJoin("C"), "");
  EXPECT_EQ(empty.SQLStringWhere("C"), "");
}

TEST(JoinList, ValuesAsSqlLiterals) {
  rtl::FormatSettings settings = rtl::GetFormatSettings();
  rtl::FormatSettings comma = settings;
  comma.DecimalSeparator = ',';
  rtl::SetFormatSettings(comma);
  struct Case {
    rtl::Variant value;
    data::FieldType type;
    const char* expected;
  } cases[] = {
      {rtl::Variant("A'B"), data::FieldType::String, "'A''B'"},
      {rtl::Variant(42), data::FieldType::Integer, "42"},
      {rtl::Variant(2.5), data::FieldType::Float, "2.5"},
      {rtl::Variant(-0.125), data::FieldType::Float, "-0.125"},
      {rtl::Variant(3.0), data::FieldType::Float, "3"},
      {rtl::Variant::FromDateTime(45000), data::FieldType::DateTime, "'2023-03-15'"},
      {rtl::Variant::FromDateTime(45000.5), data::FieldType::DateTime, "'2023-03-15 12:00:00'"},
      {rtl::Variant::Null(), data::FieldType::Integer, "NULL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TZSQLParserJoinItem::ParamValueToSQL(c.value, c.type), c.expected) << c.expected;
  // A text given a type that is not a text could change the statement: refused.
  EXPECT_THROW(
      TZSQLParserJoinItem::ParamValueToSQL(rtl::Variant("1 OR 1 = 1"), data::FieldType::Integer),
      rtl::EConvertError);
  EXPECT_THROW(TZSQLParserJoinItem::ParamValueToSQL(rtl::Variant("x"), data::FieldType::Unknown),
               rtl::EConvertError);
  rtl::SetFormatSettings(settings);
}

TEST(JoinList, KindHelpers) {
  EXPECT_EQ(JoinTypeToSQL(zspJTInner), "INNER");
  EXPECT_EQ(JoinTypeToSQL(zspJTFullOuter), "FULL OUTER");
  EXPECT_EQ(JoinTypeToSQL(zspJTRightOuter), "RIGHT OUTER");
  EXPECT_EQ(OperatorConditionToSQL(zspOCNone), "");
  EXPECT_EQ(OperatorFieldEvalToSQL(zspOFEDiferent), "<>");
  TZSQLParserJoinItemPartList parts;
  EXPECT_EQ(parts.Add(" a = 1 "), 0);
  EXPECT_EQ(parts.Add("A = 1"), 0);
  EXPECT_EQ(parts[0].SQLExpresion, "a = 1");
  parts.Clear();
  EXPECT_EQ(parts.Count(), 0);
}

}  // namespace
