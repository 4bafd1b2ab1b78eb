// PDF and PNG output, read back with the poppler tools.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixture.h"
#include "report/export.h"
#include "tests/support/program_output.h"

namespace report::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::ContainsRegex;
using ::testing::Not;

// The standard output of a program, or a note that it failed.
std::string Output(std::vector<std::string> argv) {
  // The name is copied out first because argv is moved from in the next statement; an empty vector
  // has no argv[0] to read.
  const std::string name = argv.empty() ? "" : argv[0];
  return lorvane_testing::ProgramOutput(std::move(argv)).value_or("(" + name + " failed)");
}

TEST(ReportPdf, LetterPagesWithTheirTextsAsWritten) {
  std::vector<Row> data = {{52987654, "José Núñez <b>x</b>", 1500}};
  // Sixty-one rows of 6 mm, two group headers of 6 and a summary of 10 make 388 mm. A page has
  // 236.4 mm between header and footer, so two pages are needed.
  for (int i = 0; i < 60; ++i) data.push_back({1, "relleno", 1});
  SmallReport r(data);
  r.Prepare();
  ASSERT_EQ(r.report->PreparedPages().PageCount(), 2);
  const std::string file = TempPath("letter.pdf");
  std::ofstream(file) << "an older file that is replaced without asking";
  WritePdf(r.report->PreparedPages(), file, "Nómina - Reporte de Prueba");
  const std::string info = Output({"pdfinfo", file});
  // 215.9 mm / 25.4 * 72 is 612 points, and 279.4 mm gives 792.
  EXPECT_THAT(info, HasSubstr("612 x 792 pts"));
  EXPECT_THAT(info, ContainsRegex("Pages: +2\n"));
  EXPECT_THAT(info, HasSubstr("Nómina - Reporte de Prueba"));
  const std::string text = Output({"pdftotext", "-layout", file, "-"});
  EXPECT_THAT(text, HasSubstr("Nómina - Reporte de Prueba"));
  // The tags must come out as plain characters: a memo's text is not read as markup.
  EXPECT_THAT(text, HasSubstr("José Núñez <b>x</b>"));
  EXPECT_THAT(text, HasSubstr("Identificación: 52987654"));
  EXPECT_THAT(text, HasSubstr("Página: 2"));
  EXPECT_THAT(Output({"pdffonts", file}), HasSubstr("DejaVuSans"));
  // A page's texts are on its own page.
  const std::string second = Output({"pdftotext", "-f", "2", "-l", "2", "-layout", file, "-"});
  EXPECT_THAT(second, HasSubstr("Total Registros de Detalle :"));
  // The only row with this name is the first one, so it belongs to page 1.
  EXPECT_THAT(second, Not(HasSubstr("José")));
}

TEST(ReportPdf, APngPictureIsEmbeddedAndAnUnwritableFileIsAnError) {
  SmallReport r({{1, "a", 1}});
  r.header->AddPicture("ImgLogo", 0, 6, 20, 8).SetData(BlankPng(10, 10));
  r.Prepare();
  const std::string file = TempPath("image.pdf");
  WritePdf(r.report->PreparedPages(), file);
  // The listed size is the picture's own 10 x 10 pixels, not the 20 x 8 mm box it is drawn in.
  EXPECT_THAT(Output({"pdfimages", "-list", file}), ContainsRegex("image +10 +10 "));
  EXPECT_THROW(WritePdf(r.report->PreparedPages(), "/nonexistent/dir/x.pdf"), EReportError);
}

TEST(ReportPng, OnePageAsAnImageOfThePageSize) {
  SmallReport r({{1, "a", 1}});
  r.Prepare();
  const std::string file = TempPath("page.png");
  WritePng(r.report->PreparedPages().Pages[0], file);
  const std::string png = ReadFile(file);
  // The PNG signature takes 8 bytes and the IHDR chunk 25, so past this check the reads at offsets
  // 16 to 23 stay inside the string.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // PNG stores numbers with the high byte first. Each char goes through uint8_t so that a byte of
  // 0x80 or more is not sign-extended into the higher bits.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 816u);   // 215.9 mm at 96 dpi
  EXPECT_EQ(be32(20), 1056u);  // 279.4 mm
}

}  // namespace
}  // namespace report::testing
