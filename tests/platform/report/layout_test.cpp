// The layout pass: expressions, band order, groups, page breaks, stretching, visibility and the
// cursor of the master dataset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.h"
#include "rtl/format.h"

namespace report::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ReportExpressions, ReplaceFieldsVariablesAndBuiltIns) {
  // Needed for the case with [DATE] and [TIME], whose expected text is a fixed moment.
  FixedClock clock;
  // The name holds a bracketed expression and tags on purpose, to show that text coming from the
  // data is inserted as it is. No pages are prepared: Calc reads the dataset's current row.
  SmallReport r({{52987654, "Ana [PAGE#] <b>x</b>", 1234567.5}});
  r.report->AddVariable(" Globales", "gStCodUsua");
  r.report->AddVariable(" Reporte", "gStFijo", std::string("declarado"));
  r.report->AddVariable(" Reporte", "gStNumero", 1234.5);
  r.report->DeclareScriptVariable("gStTipSala");
  r.report->SetScriptVariable("gStTipSala", std::string("FIJO"));
  std::vector<std::string> asked;
  // The handler records each name it is asked for and assigns only two of them. A name it leaves
  // alone keeps its declared value, as gStFijo does.
  r.report->OnGetValue = [&](const std::string& name, rtl::Variant& value) {
    asked.push_back(name);
    if (name == "gStCodUsua") value = std::string("ADMIN");
    if (name == "gSoloHandler") value = std::string("del manejador");
  };
  TMemo& money = r.master->AddMemo("MemDinero", 100, 0, 40, 5);
  // The leading space is part of the format and shows up in the results. The comma and point are
  // placeholders, so 1234567.5 is printed as " 1.234.567,50".
  money.SetDisplayFormat(" #,##0.00");
  struct Case {
    const char* text;
    const char* shown;
    bool formatted;  // read for the memo with the number format
  };
  const Case cases[] = {
      {"Id: [QryNmContr.\"cod_empl\"]", "Id: 52987654", false},
      {"[ qrynmcontr.\"NOMBRE\" ]", "Ana [PAGE#] <b>x</b>", true},  // data is not read again
      {"Usuario: [gStCodUsua]", "Usuario: ADMIN", true},
      {"[gStFijo]", "declarado", true},            // the handler left it
      {"[gStTipSala]", "FIJO", true},              // a script variable
      {"[gSoloHandler]", "del manejador", true},   // undeclared, the handler answers
      {"Fecha: [DATE] Hora: [TIME]", "Fecha: 28/12/2026 Hora: 14:05:09", false},
      {"sin cierre [abc", "sin cierre [abc", true},
      {"[QryNmContr.\"sue_basi\"]", " 1.234.567,50", true},
      {"[QryNmContr.\"sue_basi\"]", "1234567,5", false},  // as the dataset shows it
      {"[gStNumero]", " 1.234,50", true},
      {"[gStFijo]-[gStTipSala]", "declarado-FIJO", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without a memo there is no number format, which is why the same salary is expected as
    // 1234567,5 in one case and with separators in another.
    EXPECT_EQ(r.report->Calc(c.text, c.formatted ? &money : nullptr), c.shown);
  }
  // A null number is empty.
  r.rows->Edit();
  r.rows->FieldByName("sue_basi").Clear();
  r.rows->Post();
  // The memo with the number format is passed again, so this shows that a null does not turn into
  // a formatted zero.
  EXPECT_EQ(r.report->Calc("[QryNmContr.\"sue_basi\"]", &money), "");
  // The cases above evaluate this variable twice, and neither time may the handler be asked for
  // it.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "gStTipSala"), 0);  // script variables only
}

// Each text fails for its own reason: an undeclared name with no handler, an unknown dataset, a
// field outside the list, a field that does not exist, arithmetic, and a count over an unknown
// band.
TEST(ReportExpressions, RefuseWhatTheyCannotRead) {
  SmallReport r({{1, "a", 1}});
  // Leaves sue_basi out of the report dataset although the rows have it, so the limit is the list
  // and not the data.
  r.set->SetFields({"cod_empl", "nombre"});
  for (const char* text : {"[gNadie]", "[Otra.\"cod_empl\"]", "[QryNmContr.\"sue_basi\"]",
                           "[QryNmContr.\"no_hay\"]", "[1 + 2]", "[COUNT(NoBand)]"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(r.report->Calc(text), EReportError);
  }
}

TEST(ReportLayout, EmptyListGivesHeaderFooterAndACountOfZero) {
  SmallReport r({});
  const TPreparedReport& pages = r.Prepare();
  ASSERT_EQ(pages.PageCount(), 1);
  const TPreparedPage& p = pages.Pages[0];
  EXPECT_DOUBLE_EQ(p.Width, 215.9);
  EXPECT_DOUBLE_EQ(p.Height, 279.4);
  // Cells that share a line are joined with " | ", so the summary's label and its count make one
  // entry.
  EXPECT_THAT(p.TextLines(), ElementsAre("Nómina - Reporte de Prueba", "Página: 1",
                                         "Total Registros de Detalle : | 0", "Pie de página"));
  // The header at the top margin, the summary right below it, the footer on the bottom margin.
  EXPECT_DOUBLE_EQ(p.TextsOf("MemTitulo")[0]->Bounds.Top, 10);
  EXPECT_DOUBLE_EQ(p.TextsOf("MemTitulo")[0]->Bounds.Left, 10);
  // Top margin 10 plus page header 15 gives 25; with no rows and no group header nothing comes in
  // between.
  EXPECT_DOUBLE_EQ(p.TextsOf("MemTotal")[0]->Bounds.Top, 25);
  EXPECT_DOUBLE_EQ(p.TextsOf("MemPie")[0]->Bounds.Top, 279.4 - 10 - 8);
  EXPECT_TRUE(r.TextsOf("MemGrupo").empty());
}

// A key is compared with the row before it only. The keys 7, 7, 8, 7 give three headers, because
// the last 7 starts a new run; rows are neither sorted nor merged.
TEST(ReportLayout, GroupHeaderOnEveryRunOfEqualKeys) {
  SmallReport r({{7, "a", 1}, {7, "b", 2}, {8, "c", 3}, {7, "d", 4}});
  r.Prepare();
  EXPECT_THAT(r.TextsOf("MemGrupo"), ElementsAre("Identificación: 7", "Identificación: 8",
                                                 "Identificación: 7"));
  // The count runs over the whole report and does not start again with each group.
  EXPECT_THAT(r.TextsOf("MemTotal"), ElementsAre("4"));
  const TPreparedPage& p = r.report->PreparedPages().Pages[0];
  // Rows follow their group header in order, each band below the one before.
  std::vector<std::string> order;
  // Tops are measured from the page's upper edge and the first row lies below the page header, so
  // zero is lower than any of them. This comparison works because all rows fit on one page.
  double last = 0;
  for (const std::string& line : p.TextLines()) order.push_back(line);
  EXPECT_THAT(order, ElementsAre("Nómina - Reporte de Prueba", "Página: 1", "Identificación: 7",
                                 "a | 1", "b | 2", "Identificación: 8", "c | 3",
                                 "Identificación: 7", "d | 4", "Total Registros de Detalle : | 4",
                                 "Pie de página"));
  for (const TPageText& t : p.Texts) {
    if (t.Object != "MemNombre") continue;
    EXPECT_GT(t.Bounds.Top, last);
    last = t.Bounds.Top;
  }
  // A grey, framed cell is a box under its text.
  bool grey = false, framed = false;
  // Fills and frames are kept in a list apart from the texts; the object name is what ties a box
  // to its memo.
  for (const TPageBox& b : p.Boxes) {
    grey = grey || (b.Object == "MemGrupo" && b.Fill == kGrey);
    framed = framed || (b.Object == "MemNombre" && b.Frame.Left && b.Frame.Bottom);
  }
  EXPECT_TRUE(grey);
  EXPECT_TRUE(framed);
}

TEST(ReportLayout, PagesBreakAboveTheFooterAndEachGetsHeaderFooterAndBinding) {
  std::vector<Row> data;
  // Integer division makes the keys 0 for rows 1 to 9, 1 for rows 10 to 19 and so on up to 10 for
  // row 100: eleven groups. Rows, group headers and summary take 500 + 66 + 10 = 576 mm, more than
  // two pages' room of 236.4 mm each.
  for (int i = 1; i <= 100; ++i) data.push_back({i / 10, "fila " + std::to_string(i), i * 1.0});
  SmallReport r(data, 5);
  std::vector<int> pagesStarted;
  // Changes made here affect the rows of the page about to start, so pages 1, 2 and 3 bind, unbind
  // and bind again.
  r.report->OnBeforePage = [&](TReport& report, int page) {
    pagesStarted.push_back(page);
    // Bound on odd pages only: the binding holds for the page it was made on.
    TMemo& m = report.ObjectAs<TMemo>("MemSueldo");
    if (page % 2) {
      m.BindField(*r.set, "sue_basi");
      m.SetDisplayFormat("0.0");
    } else {
      // Unbinding does not bring back the expression the memo was created with: the even pages are
      // expected to show empty cells.
      m.Unbind();
    }
  };
  const TPreparedReport& pages = r.Prepare();
  ASSERT_GE(pages.PageCount(), 3);
  EXPECT_EQ(static_cast<int>(pagesStarted.size()), pages.PageCount());
  int rows = 0;
  for (const TPreparedPage& p : pages.Pages) {
    SCOPED_TRACE(p.Number);
    ASSERT_EQ(p.TextsOf("MemPagina").size(), 1u);
    EXPECT_EQ(p.TextsOf("MemPagina")[0]->Text, "Página: " + std::to_string(p.Number));
    ASSERT_EQ(p.TextsOf("MemPie").size(), 1u);
    const double footerTop = p.TextsOf("MemPie")[0]->Bounds.Top;
    for (const TPageText* t : p.TextsOf("MemNombre")) {
      // Top + 5 is the lower edge of the cell. The small tolerance absorbs the rounding of a
      // position built up from many additions.
      EXPECT_LE(t->Bounds.Top + 5, footerTop + 1e-9);
      ++rows;
    }
    for (const TPageText* t : p.TextsOf("MemSueldo")) {
      // Salaries are whole numbers, so the format 0.0 ends each of them in ",0"; 12 becomes 12,0.
      if (p.Number % 2)
        EXPECT_THAT(t->Text, HasSubstr(",0"));
      else
        EXPECT_EQ(t->Text, "");
    }
  }
  // A row lost or printed twice at a page break would change this total.
  EXPECT_EQ(rows, 100);
  EXPECT_THAT(r.TextsOf("MemTotal"), ElementsAre("100"));
  EXPECT_EQ(pages.Pages.back().TextsOf("MemTotal").size(), 1u);
}

TEST(ReportLayout, ABandTallerThanThePageTakesAPageOfItsOwn) {
  // A band of 300 mm cannot fit even an empty page with its 236.4 mm of room, so starting new
  // pages until it fits would never end. Both rows have key 1, which gives a single group header.
  SmallReport r({{1, "a", 1}, {1, "b", 2}}, 300);
  const TPreparedReport& pages = r.Prepare();
  // The group header on the first page, then each row on a page of its own (running over the
  // footer's room), then the summary.
  ASSERT_EQ(pages.PageCount(), 4);
  EXPECT_EQ(pages.Pages[0].TextsOf("MemGrupo").size(), 1u);
  EXPECT_THAT(r.TextsOf("MemNombre"), ElementsAre("a", "b"));
  EXPECT_EQ(pages.Pages[1].TextsOf("MemNombre").size(), 1u);
  EXPECT_EQ(pages.Pages[3].TextsOf("MemTotal").size(), 1u);
}

TEST(ReportLayout, StretchingCellsGrowTogetherAndPushWhatLiesBelow) {
  // The long name has no space among its 300 letters, so it must be broken inside a word. The
  // closing " fin" marks the end of the text and shows that no line was dropped.
  SmallReport r({{1, std::string(300, 'x') + " fin", 10}, {2, "corto", 20}}, 12);
  TMemo& nombre = r.report->ObjectAs<TMemo>("MemNombre");
  nombre.SetStretchMode(TStretchMode::Stretch);
  r.report->ObjectAs<TMemo>("MemSueldo").SetStretchMode(TStretchMode::Stretch);
  // Lies under MemNombre and MemSueldo, which cover 0 to 100 mm across, so their growth must push
  // it down.
  r.master->AddMemo("MemDebajo", 0, 6, 100, 5, "debajo").SetFrame(TFrame::All());
  // Starts at 120 mm across, beyond both stretching cells, so nothing above it grows.
  r.master->AddMemo("MemAlLado", 120, 6, 30, 5, "al lado");
  r.master->AddMemo("MemFijo", 150, 0, 20, 5, std::string(80, 'y') + " fin");
  r.Prepare();
  const TPreparedPage& p = r.report->PreparedPages().Pages[0];
  // These point into the prepared page and hold only until the report is prepared again.
  const TPageText* longName = p.TextsOf("MemNombre")[0];
  const TPageText* shortName = p.TextsOf("MemNombre")[1];
  ASSERT_GT(longName->Lines.size(), 3u);
  EXPECT_THAT(longName->Lines.back(), ::testing::EndsWith(" fin"));
  // The height is the sum of the lines plus 1 mm: six lines of 4 mm would make 25.
  EXPECT_NEAR(longName->Bounds.Height, longName->Lines.size() * longName->LineHeight + 1, 1e-6);
  // The cell beside it grows as far; a cell below moves down by the growth; one not below a
  // grown cell stays.
  const double growth = longName->Bounds.Height - 5;
  EXPECT_DOUBLE_EQ(p.TextsOf("MemSueldo")[0]->Bounds.Height, longName->Bounds.Height);
  EXPECT_NEAR(p.TextsOf("MemDebajo")[0]->Bounds.Top, longName->Bounds.Top + 6 + growth, 1e-6);
  EXPECT_NEAR(p.TextsOf("MemAlLado")[0]->Bounds.Top, longName->Bounds.Top + 6, 1e-6);
  // The next row starts below the grown band and its group header.
  EXPECT_NEAR(shortName->Bounds.Top, longName->Bounds.Top + 12 + growth + 6, 1e-6);
  EXPECT_DOUBLE_EQ(shortName->Bounds.Height, 5);
  // A cell that keeps its height shows the lines that fit.
  EXPECT_EQ(p.TextsOf("MemFijo")[0]->Lines.size(), 1u);
  EXPECT_DOUBLE_EQ(p.TextsOf("MemFijo")[0]->Bounds.Height, 5);
}

TEST(ReportLayout, HiddenObjectsAndBandsDoNotPrintNorCount) {
  SmallReport r({{1, "a", 1}, {2, "b", 2}, {3, "c", 3}});
  // Both flags are set on each row, to true as well as to false, so no row depends on what the row
  // before it left behind.
  r.master->OnBeforePrint = [&](TBand& band) {
    band.SetVisible(r.rows->FieldByName("cod_empl").AsInteger() != 2);
    band.Report().ObjectAs<TMemo>("MemSueldo").SetVisible(
        r.rows->FieldByName("cod_empl").AsInteger() != 3);
  };
  r.summary->OnBeforePrint = [&](TBand& band) {
    band.Report().ObjectAs<TMemo>("MemTotalLbl").SetVisible(false);
  };
  r.Prepare();
  EXPECT_THAT(r.TextsOf("MemNombre"), ElementsAre("a", "c"));
  EXPECT_THAT(r.TextsOf("MemSueldo"), ElementsAre("1"));
  // Row 2 is left out because its band was hidden. Row 3 still counts: only one of its cells was.
  EXPECT_THAT(r.TextsOf("MemTotal"), ElementsAre("2"));
  EXPECT_TRUE(r.TextsOf("MemTotalLbl").empty());
  EXPECT_EQ(r.TextsOf("MemGrupo").size(), 3u);  // the group header is a band of its own
}

TEST(ReportLayout, TheMasterCursorGoesBackToItsRowAlsoAfterAFailure) {
  SmallReport r({{1, "a", 1}, {2, "b", 2}, {3, "c", 3}});
  // The middle row is neither where a pass over the rows starts nor where it ends, so being there
  // afterwards proves that the cursor was put back.
  r.rows->SetRecNo(2);
  int scrolls = 0;
  r.rows->AfterScroll = [&](data::TDataSet&) { ++scrolls; };
  r.Prepare();
  EXPECT_EQ(r.rows->RecNo(), 2);
  EXPECT_FALSE(r.rows->ControlsDisabled());
  // The dataset's own scroll event keeps firing while the rows are laid out, so handlers that
  // follow the cursor still run.
  EXPECT_GT(scrolls, 0);

  // Fails on the last row, when two rows are already laid out. Neither those nor the pages of the
  // successful run before may remain.
  r.master->OnBeforePrint = [&](TBand&) {
    if (r.rows->RecNo() == 3) throw EReportError("fallo del manejador");
  };
  EXPECT_THROW(r.report->PrepareReport(), EReportError);
  EXPECT_TRUE(r.report->PreparedPages().Empty());
  EXPECT_EQ(r.rows->RecNo(), 2);
  EXPECT_FALSE(r.rows->ControlsDisabled());
  // Zero means that no page is being laid out.
  EXPECT_EQ(r.report->CurrentPage(), 0);
}

TEST(ReportLayout, AnInactiveDatasetPrintsNoRowsAndIsNotOpened) {
  SmallReport r({{1, "a", 1}});
  // The report has to treat a closed dataset as one without rows, leaving the decision to open it
  // to the caller.
  r.rows->Close();
  r.Prepare();
  EXPECT_FALSE(r.rows->Active());
  EXPECT_THAT(r.TextsOf("MemTotal"), ElementsAre("0"));
}


TEST(ReportLayout, APictureShowsAPngBlobAndAFrameForOtherData) {
  const std::string png = BlankPng(10, 20);

  SmallReport r({{1, "con logo", 1}, {2, "sin logo", 2}, {3, "otro dato", 3}});
  // Row 1 gets a real PNG and row 3 other data, while row 2 keeps its blob unassigned, so the
  // three cases meet in one report.
  r.rows->First();
  r.rows->Edit();
  r.rows->FieldByName("logo").SetAsString(png);
  r.rows->Post();
  r.rows->Last();
  r.rows->Edit();
  r.rows->FieldByName("logo").SetAsString("GIF89a no es png");
  r.rows->Post();
  r.master->AddPicture("ImgLogo", 150, 0, 30, 5).BindField(*r.set, "logo");
  r.Prepare();
  const TPreparedPage& p = r.report->PreparedPages().Pages[0];
  ASSERT_EQ(p.Images.size(), 1u);
  EXPECT_EQ(p.Images[0].PixelWidth, 10);
  EXPECT_EQ(p.Images[0].PixelHeight, 20);
  // The blob's bytes are passed on unchanged, not encoded again.
  EXPECT_EQ(p.Images[0].Png, png);
  int frames = 0;
  for (const TPageBox& b : p.Boxes) {
    // The framed memos of each row add boxes of their own, so only those of the picture are
    // counted.
    if (b.Object != "ImgLogo") continue;
    ++frames;
    EXPECT_TRUE(b.Frame.Left && b.Frame.Top && b.Frame.Right && b.Frame.Bottom);
    EXPECT_FALSE(b.Fill);
  }
  EXPECT_EQ(frames, 2);  // the empty blob and the data that is no image
}

TEST(ReportLayout, AReportDatasetFreedFirstIsForgotten) {
  SmallReport r({{1, "a", 1}});
  r.report->ObjectAs<TMemo>("MemSueldo").BindField(*r.set, "sue_basi");
  // The dataset is known in three places: the report's list, the master band and the bound memo.
  // Each must let go of it, or a later lookup would use freed memory.
  r.set.reset();
  EXPECT_EQ(r.report->FindDataSet("QryNmContr"), nullptr);
  EXPECT_EQ(r.master->DataSet(), nullptr);
  EXPECT_EQ(r.report->ObjectAs<TMemo>("MemSueldo").DataSet(), nullptr);
  EXPECT_THROW(r.report->Calc("[QryNmContr.\"nombre\"]"), EReportError);
}

}  // namespace
}  // namespace report::testing
