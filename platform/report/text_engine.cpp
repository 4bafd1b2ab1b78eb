#include "report/text_engine.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <tuple>

namespace report::detail {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// Metrics must not depend on the surface: no hinting, no rounding of glyph positions, and the
// user space in millimetres (a font's points turn into millimetres at 25.4 units per inch).
void PrepareContext(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 25.4);
  pango_context_set_round_glyph_positions(context, FALSE);
}

struct FontDeleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontPtr = std::unique_ptr<PangoFontDescription, FontDeleter>;

FontPtr Describe(const TFont& font) {
  FontPtr d(pango_font_description_new());
  pango_font_description_set_family(d.get(), font.Name.c_str());
  pango_font_description_set_weight(d.get(), font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_size(d.get(), static_cast<int>(font.Size * PANGO_SCALE + 0.5));
  return d;
}

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// The measuring context: a small image surface scaled as the PDF is. It holds the font map that
// every text of the process is set with, so that the font caches go when the process ends
// instead of staying behind in the library's default map.
class Measure {
 public:
  Measure() {
    fontMap_ = pango_cairo_font_map_new();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, kPointsPerMm, kPointsPerMm);
    context_ = NewContext(cr_);
  }
  ~Measure() {
    g_object_unref(context_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    g_object_unref(fontMap_);
  }
  PangoContext* NewContext(cairo_t* cr) {
    PangoContext* context = pango_font_map_create_context(fontMap_);
    pango_cairo_update_context(cr, context);
    PrepareContext(context);
    return context;
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  LayoutPtr Layout(const std::string& text, const TFont& font) {
    LayoutPtr layout(pango_layout_new(context_));
    FontPtr d = Describe(font);
    pango_layout_set_font_description(layout.get(), d.get());
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
  }

 private:
  PangoFontMap* fontMap_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
};

Measure& Measurer() {
  static Measure measure;
  return measure;
}

double ToMm(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

std::vector<std::string> SplitParagraphs(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  out.push_back(current);
  return out;
}

// pango refuses text that is not UTF-8; such bytes print as U+FFFD.
std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

}  // namespace

std::vector<std::string> BreakLines(const std::string& input, const TFont& font, double wrapWidth) {
  const std::string text = ValidUtf8(input);
  std::vector<std::string> lines;
  for (const std::string& paragraph : SplitParagraphs(text)) {
    if (wrapWidth <= 0 || paragraph.empty()) {
      lines.push_back(paragraph);
      while (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
      continue;
    }
    LayoutPtr layout = Measurer().Layout(paragraph, font);
    pango_layout_set_width(layout.get(), static_cast<int>(wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l != nullptr; l = l->next) {
      auto* line = static_cast<PangoLayoutLine*>(l->data);
      std::string piece = paragraph.substr(line->start_index, line->length);
      // The blank a line was broken at stays at its end; it is not drawn.
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      lines.push_back(std::move(piece));
    }
  }
  return lines;
}

double LineHeight(const TFont& font) {
  static std::map<std::tuple<std::string, double, bool>, double> cache;
  const auto key = std::make_tuple(font.Name, font.Size, font.Bold);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  LayoutPtr layout = Measurer().Layout("Ág", font);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  const double height = ToMm(logical.height);
  cache.emplace(key, height);
  return height;
}

double TextWidth(const std::string& line, const TFont& font) {
  LayoutPtr layout = Measurer().Layout(ValidUtf8(line), font);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return ToMm(logical.width);
}

TextPainter::TextPainter(cairo_t* cr) : cr_(cr), context_(Measurer().NewContext(cr)) {}

TextPainter::~TextPainter() { g_object_unref(context_); }

void TextPainter::Line(const std::string& line, const TFont& font, double x, double y) {
  pango_cairo_update_context(cr_, context_);
  LayoutPtr layout(pango_layout_new(context_));
  FontPtr d = Describe(font);
  pango_layout_set_font_description(layout.get(), d.get());
  const std::string text = ValidUtf8(line);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, ((font.Color >> 16) & 0xFF) / 255.0,
                       ((font.Color >> 8) & 0xFF) / 255.0, (font.Color & 0xFF) / 255.0);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

namespace {

struct PngReader {
  const std::string* bytes;
  size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->bytes->size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  reader->bytes->copy(reinterpret_cast<char*>(data), length, reader->at);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_surface_t* DecodePng(const std::string& bytes) {
  static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.compare(0, kSignature.size(), kSignature) != 0) return nullptr;
  PngReader reader{&bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

bool PngSize(const std::string& bytes, int& width, int& height) {
  cairo_surface_t* surface = DecodePng(bytes);
  if (surface == nullptr) return false;
  width = cairo_image_surface_get_width(surface);
  height = cairo_image_surface_get_height(surface);
  cairo_surface_destroy(surface);
  return width > 0 && height > 0;
}

}  // namespace report::detail

#if defined(__SANITIZE_ADDRESS__)
// The font library keeps the patterns of the fonts it matched for the rest of the process, out of
// the leak checker's sight (a fixed amount, whatever the number of reports). Programs built with
// the address sanitizer tell its leak checker so; leaks of this system's own code still show.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
