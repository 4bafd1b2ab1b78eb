// Parameters parsed from command texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/params.h"
#include "rtl/exceptions.h"

namespace data {
namespace {

TEST(Params, NamesFromCommandTexts) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
  };
  // A colon inside single or double quotes starts no parameter, nor does the double colon of a
  // cast. A comment after two dashes ends with its line, so :D on the next line still counts.
  // Names keep the spelling of their first appearance.
  std::vector<Case> cases = {
      {"SELECT * FROM T WHERE A = :PSM_COD_EMPR AND B = :pst_nro_cont",
       {"PSM_COD_EMPR", "pst_nro_cont"}},
      {"WHERE A = :P1 OR B = :p1 OR C = :P2", {"P1", "P2"}},  // a repeated name is one parameter
      {"WHERE A = ':NOPE' AND B = \":NOPE2\" AND C = :YES", {"YES"}},
      {"SELECT CAST(X AS INT)::TEXT, '10:30' FROM T -- :COMMENT\r\nWHERE D=:D", {"D"}},
      {"SELECT 1 FROM T WHERE 1 = 0", {}},
  };
  for (auto& c : cases) EXPECT_EQ(TParams::NamesIn(c.sql), c.names) << c.sql;
}

TEST(Params, ByNameAndIndexKeepingValuesAcrossTexts) {
  TParams params;
  params.ParseSQL("WHERE A = :PCODEMPR AND B = :PCODEMPL");
  // The name is found whatever its case, and index 1 is PCODEMPL, the second name in the text.
  params.ParamByName("pcodempr").SetAsSmallInt(3);
  params[1].SetAsFloat(1234);
  EXPECT_EQ(params.Items(0).AsInteger(), 3);
  EXPECT_THROW(params.ParamByName("OTRO"), rtl::EDatabaseError);
  EXPECT_THROW(params.Items(2), rtl::EListError);
  // PCODEMPL moves from index 1 to 0 and takes its value and type along, so values are matched by
  // name and not by position. PCODEMPR is dropped, and the new PFECHA starts null.
  params.ParseSQL("WHERE B = :PCODEMPL AND C = :PFECHA");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0].AsFloat(), 1234);
  EXPECT_EQ(params[0].DataType(), FieldType::Float);
  EXPECT_TRUE(params[1].IsNull());
  params[1].SetAsDateTime(45000);
  params[0].Clear();
  ParamList list = params.ToList();
  EXPECT_EQ(list[1].type, FieldType::DateTime);
  EXPECT_TRUE(list[0].value.IsNull());
}

}  // namespace
}  // namespace data
