/*
 * Draws prepared pages with cairo and writes them as a PDF or a PNG. Page measures are in
 * millimetres, and each exporter scales the context once so that DrawPage and its helpers work in
 * those units for both formats. Output is gathered in a string through Append and reaches the disk
 * through WriteFile only after cairo has reported success, so a failed drawing leaves an existing
 * file untouched. TPdfExport settles the file name and then takes the same path as WritePdf.
 */
#include "report/export.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <fstream>

#include "report/text_engine.h"
#include "ui/stdctrls.h"

namespace report {

namespace {

// A PDF point is 1/72 inch: 215.9 mm times 72 / 25.4 gives 612 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Takes the colour as 0xRRGGBB and scales each byte to 0..1, so 0xFF8000 becomes 1.0, 0.502, 0.
void SetColor(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void DrawBox(cairo_t* cr, const TPageBox& box) {
  const TRect& r = box.Bounds;
  if (box.Fill) {
    SetColor(cr, *box.Fill);
    cairo_rectangle(cr, r.Left, r.Top, r.Width, r.Height);
    cairo_fill(cr);
  }
  if (!box.Frame.Any()) return;
  SetColor(cr, kBlack);
  cairo_set_line_width(cr, box.Frame.Width);
  // Square caps run half the line width past each end, which fills the corner where two sides
  // meet; butt caps would leave a notch there.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  auto line = [&](double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  };
  if (box.Frame.Top) line(r.Left, r.Top, r.Right(), r.Top);
  if (box.Frame.Bottom) line(r.Left, r.Bottom(), r.Right(), r.Bottom());
  if (box.Frame.Left) line(r.Left, r.Top, r.Left, r.Bottom());
  if (box.Frame.Right) line(r.Right(), r.Top, r.Right(), r.Bottom());
  cairo_stroke(cr);
}

void DrawImage(cairo_t* cr, const TPageImage& image) {
  cairo_surface_t* png = detail::DecodePng(image.Png);
  if (png == nullptr) return;
  const TRect& r = image.Bounds;
  const double pw = cairo_image_surface_get_width(png), ph = cairo_image_surface_get_height(png);
  // The smaller ratio fits the whole picture in its bounds with its proportions kept, and the
  // space left over is split evenly. A 100 x 100 picture in a 40 x 20 box gets scale 0.2, is drawn
  // 20 wide and starts 10 from the left.
  const double scale = std::min(r.Width / pw, r.Height / ph);
  cairo_save(cr);
  cairo_translate(cr, r.Left + (r.Width - pw * scale) / 2, r.Top + (r.Height - ph * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(png);
}

void DrawText(cairo_t* cr, detail::TextPainter& painter, const TPageText& text) {
  if (text.Lines.empty()) return;
  const TRect& r = text.Bounds;
  cairo_save(cr);
  cairo_rectangle(cr, r.Left, r.Top, r.Width, r.Height);
  // Lines too wide or too many for the box are cut at its edges; the restore at the end lifts the
  // clip for the next text.
  cairo_clip(cr);
  const double block = text.Lines.size() * text.LineHeight;
  double y = r.Top + text.Padding;
  // Centring uses the full height without the padding: three lines of 5 in a box 25 high start 5
  // below its top.
  if (text.VAlign == TVAlign::Center) y = r.Top + (r.Height - block) / 2;
  if (text.VAlign == TVAlign::Bottom) y = r.Bottom() - text.Padding - block;
  for (const std::string& line : text.Lines) {
    double x = r.Left + text.Padding;
    if (text.HAlign != THAlign::Left) {
      // Free space is what the line leaves between the two paddings. It is negative for a line
      // that is too wide, which then starts further left and is clipped.
      const double free = r.Width - 2 * text.Padding - detail::TextWidth(line, text.Font);
      x += text.HAlign == THAlign::Center ? free / 2 : free;
    }
    painter.Line(line, text.Font, x, y);
    y += text.LineHeight;
  }
  cairo_restore(cr);
}

// Later drawing covers earlier, so the order is fixed: boxes behind, then pictures, then texts.
void DrawPage(cairo_t* cr, const TPreparedPage& page) {
  for (const TPageBox& b : page.Boxes) DrawBox(cr, b);
  for (const TPageImage& i : page.Images) DrawImage(cr, i);
  detail::TextPainter painter(cr);
  for (const TPageText& t : page.Texts) DrawText(cr, painter, t);
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the one check after it catches a failed open, write or flush.
  out.close();
  if (!out) throw EReportError("Cannot write the file " + path);
}

}  // namespace

std::string RenderPdf(const TPreparedReport& pages, const std::string& title) {
  std::string bytes;
  double w = 215.9, h = 279.4;
  if (!pages.Empty()) w = pages.Pages[0].Width, h = pages.Pages[0].Height;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(Append, &bytes, w * kPointsPerMm, h * kPointsPerMm);
  if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  for (const TPreparedPage& page : pages.Pages) {
    // The size must be set before anything is drawn on the page; pages of one report may differ in
    // size.
    cairo_pdf_surface_set_size(surface, page.Width * kPointsPerMm, page.Height * kPointsPerMm);
    // Without the save and restore, the scale would multiply from page to page.
    cairo_save(cr);
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    DrawPage(cr, page);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  // A report without pages is still a document: one empty page.
  if (pages.Empty()) cairo_show_page(cr);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the document through Append, so the surface's status is read
  // after it and before the surface is destroyed. The string has to outlive the surface.
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
    throw EReportError(std::string("The PDF could not be made: ") +
                       cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished));
  return bytes;
}

void WritePdf(const TPreparedReport& pages, const std::string& path, const std::string& title) {
  WriteFile(path, RenderPdf(pages, title));
}

void WritePng(const TPreparedPage& page, const std::string& path, double dpi) {
  const double scale = dpi / 25.4;
  const int width = static_cast<int>(std::lround(page.Width * scale));
  const int height = static_cast<int>(std::lround(page.Height * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // A new RGB24 image starts out black, so the paper is painted first, before the scale is set.
  SetColor(cr, kWhite);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  DrawPage(cr, page);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  std::string bytes;
  const cairo_status_t written =
      drawn == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png_stream(surface, Append, &bytes)
                                    : drawn;
  cairo_surface_destroy(surface);
  if (written != CAIRO_STATUS_SUCCESS)
    throw EReportError(std::string("The PNG could not be made: ") +
                       cairo_status_to_string(written));
  WriteFile(path, bytes);
}

bool TPdfExport::Execute(const TPreparedReport& pages, const std::string& title) {
  // A cancelled dialog leaves the stored name as it was and writes nothing. A chosen name is kept,
  // so the next call offers it, or uses it directly when the dialog is off.
  if (showDialog_ || fileName_.empty()) {
    ui::TSaveDialog dialog;
    dialog.SetTitle("Exportar a PDF");
    dialog.SetDefaultExt("pdf");
    dialog.SetFilter("Archivo PDF (*.pdf)|*.pdf");
    dialog.SetFileName(fileName_);
    if (!dialog.Execute()) return false;
    fileName_ = dialog.FileName();
  }
  WritePdf(pages, fileName_, title);
  return true;
}

}  // namespace report
