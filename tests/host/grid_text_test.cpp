// A data grid as the host prints it: every row for `table`, a window around the current row for a
// modal form on the terminal.
#include "grid_text.h"

#include <gtest/gtest.h>

#include "data/dataset.h"
#include "platform/ui/fixture.h"
#include "ui/forms.h"

namespace host {
namespace {

// Fill, which each test calls with its own row count, builds an in-memory dataset and links it to
// a grid through a data source. The unique_ptr owns the dataset; this class does not delete form,
// source and grid.
class GridTextTest : public ui::testing::UiTest {
 protected:
  void Fill(int count) {
    rows = std::make_unique<data::TClientDataSet>("CdsTmp");
    rows->FieldDefs() = {{"cod_ccos", data::FieldType::Integer, 0},
                         {"nom_ccos", data::FieldType::String, 20}};
    rows->CreateDataSet();
    for (int i = 1; i <= count; ++i) {
      rows->Append();
      // Row 7 gets code 700 and the name "Centro 7" followed by three blanks, which the printed
      // lines must not show.
      rows->FieldByName("cod_ccos").SetAsInteger(i * 100);
      rows->FieldByName("nom_ccos").SetAsString("Centro " + std::to_string(i) + "   ");
      rows->Post();
    }
    rows->First();
    form = Create<ui::TForm>(ui::Application(), "Captura");
    source = Create<ui::TDataSourceComponent>(form, "DtsTmp");
    source->Source().SetDataSet(rows.get());
    grid = Create<ui::TDBGrid>(form, "DBGrid1");
    grid->SetParent(form);
    grid->SetDataSource(&source->Source());
  }
  void TearDown() override {
    UiTest::TearDown();  // the form goes before its dataset
    rows.reset();
  }

  std::unique_ptr<data::TClientDataSet> rows;
  ui::TForm* form = nullptr;
  ui::TDataSourceComponent* source = nullptr;
  ui::TDBGrid* grid = nullptr;
};

TEST_F(GridTextTest, TableListsEveryRowAndStaysOnItsRow) {
  Fill(12);
  rows->SetRecNo(7);
  const auto lines = GridLines(*grid, {});
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "cod_ccos | nom_ccos");
  EXPECT_EQ(lines[1], "100 | Centro 1");  // trailing blanks dropped
  EXPECT_EQ(lines[12], "1200 | Centro 12");
  EXPECT_EQ(GridLines(*grid, {"nom_ccos"})[3], "Centro 3");
  EXPECT_EQ(rows->RecNo(), 7);
}

// The window keeps the current row in sight, within the rows, and says what it leaves out.
TEST_F(GridTextTest, ModalWindowAroundTheCurrentRow) {
  struct Case {
    int count, current, first, last;
    std::string more;
  };
  // With room for ten rows, row 13 of 25 has three rows above it and six below; at row 25 the
  // window ends on the last row and starts at 16, so it stays full. Up to ten rows all fit, and no
  // closing line is expected.
  const std::vector<Case> cases = {
      {5, 3, 1, 5, ""},
      {10, 10, 1, 10, ""},
      {25, 1, 1, 10, "rows 1-10 of 25"},
      {25, 13, 10, 19, "rows 10-19 of 25"},
      {25, 25, 16, 25, "rows 16-25 of 25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " rows at " + std::to_string(c.current));
    // Fill replaces the dataset, so the form of the case before has to go first, or its grid would
    // still refer to a destroyed one.
    TearDown();
    SetUp();
    Fill(c.count);
    rows->SetRecNo(c.current);
    const auto lines = GridWindowLines(*grid, 10);
    const size_t shown = static_cast<size_t>(c.last - c.first + 1);
    ASSERT_EQ(lines.size(), 1 + shown + (c.more.empty() ? 0 : 1));
    EXPECT_EQ(lines[0].substr(lines[0].find('#')), "# | cod_ccos | nom_ccos");
    const size_t bar = lines[0].find(" | ");  // the numbers line up under the header's "#"
    for (size_t i = 0; i < shown; ++i) {
      const std::string n = std::to_string(c.first + static_cast<int>(i));
      // The padding follows from the header: with the bar at 4, row 9 gets one blank after the
      // two-character marker and row 10 gets none. The code is the row number with 00 appended,
      // 900 for row 9.
      const std::string want = (c.first + static_cast<int>(i) == c.current ? "> " : "  ") +
                               std::string(bar - 2 - n.size(), ' ') + n + " | " + n +
                               "00 | Centro " + n;
      EXPECT_EQ(lines[1 + i], want);
    }
    if (!c.more.empty()) EXPECT_EQ(lines.back(), c.more);
    EXPECT_EQ(rows->RecNo(), c.current);
  }
}

TEST_F(GridTextTest, EmptyAndClosedGrids) {
  Fill(0);
  EXPECT_EQ(GridWindowLines(*grid, 10), std::vector<std::string>{"  # | cod_ccos | nom_ccos"});
  EXPECT_EQ(GridLines(*grid, {}), std::vector<std::string>{"cod_ccos | nom_ccos"});
  // Open without rows, both still gave the header; closed, the window has no lines while the full
  // listing throws.
  rows->Close();
  EXPECT_TRUE(GridWindowLines(*grid, 10).empty());
  EXPECT_THROW(GridLines(*grid, {}), rtl::Exception);
}

}  // namespace
}  // namespace host
