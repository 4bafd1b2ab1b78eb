#pragma once
// The prepared pages of a report: what the layout pass placed where, in millimetres from the
// page's top left corner. The exporters draw from this and nothing else, the preview shows it
// and tests read it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace report {

enum class THAlign { Left, Center, Right };
enum class TVAlign { Top, Center, Bottom };

// Colours as 0xRRGGBB.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xD3D3D3;

struct TRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
};

// The sides of a cell that carry a line, and the line's width in millimetres.
struct TFrame {
  bool Left = false, Top = false, Right = false, Bottom = false;
  double Width = 0.2;
  static TFrame All() { return TFrame{true, true, true, true}; }
  bool Any() const { return Left || Top || Right || Bottom; }
};

struct TFont {
  std::string Name = "DejaVu Sans";
  double Size = 8;  // points
  bool Bold = false;
  uint32_t Color = kBlack;
};

// A laid-out text. Lines are the text as it was broken to the cell's width (word wrap and line
// feeds), drawn from Bounds.Top + Padding down, LineHeight apart, aligned inside the padding.
struct TPageText {
  std::string Object;  // the memo's name
  TRect Bounds;
  std::string Text;  // the text after its expressions were replaced
  std::vector<std::string> Lines;
  TFont Font;
  THAlign HAlign = THAlign::Left;
  TVAlign VAlign = TVAlign::Top;
  double Padding = 0.5;
  double LineHeight = 0;  // millimetres
};

// A filled and/or framed rectangle: a memo's background and frame, or the frame of a picture
// whose data is no image.
struct TPageBox {
  std::string Object;
  TRect Bounds;
  std::optional<uint32_t> Fill;
  TFrame Frame;
};

// A PNG image drawn into Bounds, scaled to fit with its proportions kept, centred.
struct TPageImage {
  std::string Object;
  TRect Bounds;
  std::string Png;  // the PNG file's bytes
  int PixelWidth = 0, PixelHeight = 0;
};

struct TPreparedPage {
  int Number = 0;  // from 1
  double Width = 0, Height = 0;
  std::vector<TPageBox> Boxes;  // drawn first
  std::vector<TPageImage> Images;
  std::vector<TPageText> Texts;  // drawn last

  // The page as text, top to bottom: the laid-out lines of the texts whose tops lie on one
  // height (within half a millimetre) make one line, left to right, joined by " | ". Empty texts
  // are left out.
  std::vector<std::string> TextLines() const;
  // The texts of an object (a memo may print on several bands of the page).
  std::vector<const TPageText*> TextsOf(const std::string& object) const;
  // The first text whose Text contains `part` (letter case ignored, accented letters too), or
  // nullptr.
  const TPageText* FindText(const std::string& part) const;
};

struct TPreparedReport {
  std::vector<TPreparedPage> Pages;
  int PageCount() const { return static_cast<int>(Pages.size()); }
  bool Empty() const { return Pages.empty(); }
  void Clear() { Pages.clear(); }
  // "page <n>" then the page's TextLines, for every page: the form the host prints.
  std::vector<std::string> TextLines() const;
  // The first page (from `fromPage`, counting from 1) whose lines contain `part`, letter case
  // ignored (accented letters too); 0 when none does.
  int FindPage(const std::string& part, int fromPage = 1) const;
};

}  // namespace report
