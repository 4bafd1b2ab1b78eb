#pragma once
// Text measuring and drawing, shared by the layout pass and the exporters so that both break
// lines alike. Units are millimetres; font sizes are points.
#include <string>
#include <vector>

#include "report/page_model.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;

namespace report::detail {

// The text broken into lines: at line feeds (LF, CR LF, CR), and, when `wrapWidth` > 0, where a
// line would be wider than it (between words, or inside a word too long for the width).
std::vector<std::string> BreakLines(const std::string& text, const TFont& font, double wrapWidth);
// The height of one line of the font.
double LineHeight(const TFont& font);
// The width of one line of text.
double TextWidth(const std::string& line, const TFont& font);

// Draws lines on a context whose user space is in millimetres (one pango context for them all).
class TextPainter {
 public:
  explicit TextPainter(cairo_t* cr);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;
  // One line with its left edge at x and its top at y.
  void Line(const std::string& line, const TFont& font, double x, double y);

 private:
  cairo_t* cr_;
  PangoContext* context_;
};

// A PNG image from its bytes, or nullptr when they are not one (the caller destroys it).
cairo_surface_t* DecodePng(const std::string& bytes);
// The pixel size of a PNG image; false when the bytes are not one.
bool PngSize(const std::string& bytes, int& width, int& height);

}  // namespace report::detail
