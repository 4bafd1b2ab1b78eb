/*
 * Turns prepared pages back into readable lines and searches them. Each laid-out line gets the
 * height at which it is drawn, and lines at nearly the same height are joined into one row of
 * text. The page search of the report works on these rows, while FindText looks at a text's full
 * content, including lines that were cut from its cell.
 */
#include "report/page_model.h"

#include <algorithm>
#include <cmath>

#include "rtl/strings.h"

namespace report {

namespace {

// The top of a text's line `index`, as the exporters draw it.
double LineTop(const TPageText& t, size_t index) {
  // A cell at top 10, 20 high, with two lines of 4 has a block of 8. Centred, the lines start at
  // 16 and 20; at the bottom with a padding of 0.5, the first is at 21.5.
  const double block = t.Lines.size() * t.LineHeight;
  double top = t.Bounds.Top + t.Padding;
  if (t.VAlign == TVAlign::Center) top = t.Bounds.Top + (t.Bounds.Height - block) / 2;
  if (t.VAlign == TVAlign::Bottom) top = t.Bounds.Bottom() - t.Padding - block;
  return top + index * t.LineHeight;
}

bool Contains(const std::string& text, const std::string& part) {
  return rtl::AnsiUpperCase(text).find(rtl::AnsiUpperCase(part)) != std::string::npos;
}

}  // namespace

std::vector<std::string> TPreparedPage::TextLines() const {
  struct Piece {
    double top, left;
    const std::string* text;
  };
  std::vector<Piece> pieces;
  for (const TPageText& t : Texts) {
    for (size_t i = 0; i < t.Lines.size(); ++i) {
      if (rtl::Trim(t.Lines[i]).empty()) continue;
      pieces.push_back({LineTop(t, i), t.Bounds.Left, &t.Lines[i]});
    }
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.top < b.top;
  });
  std::vector<std::string> lines;
  for (size_t i = 0; i < pieces.size();) {
    // Measured from the row's first piece, not from the previous one, so small steps cannot chain:
    // tops of 10, 10.4 and 10.8 make two rows.
    size_t end = i + 1;
    while (end < pieces.size() && pieces[end].top - pieces[i].top <= 0.5) ++end;
    std::stable_sort(pieces.begin() + i, pieces.begin() + end,
                     [](const Piece& a, const Piece& b) { return a.left < b.left; });
    std::string line;
    for (size_t k = i; k < end; ++k) line += (k == i ? "" : " | ") + *pieces[k].text;
    lines.push_back(std::move(line));
    i = end;
  }
  return lines;
}

std::vector<const TPageText*> TPreparedPage::TextsOf(const std::string& object) const {
  std::vector<const TPageText*> out;
  for (const TPageText& t : Texts)
    if (t.Object == object) out.push_back(&t);
  return out;
}

const TPageText* TPreparedPage::FindText(const std::string& part) const {
  for (const TPageText& t : Texts)
    if (Contains(t.Text, part)) return &t;
  return nullptr;
}

std::vector<std::string> TPreparedReport::TextLines() const {
  std::vector<std::string> out;
  for (const TPreparedPage& p : Pages) {
    out.push_back("page " + std::to_string(p.Number));
    for (std::string& line : p.TextLines()) out.push_back(std::move(line));
  }
  return out;
}

// Matches within one joined row, so a phrase broken over two lines of a cell is not found. A start
// past the last page gives 0, which lets a caller begin again from page 1.
int TPreparedReport::FindPage(const std::string& part, int fromPage) const {
  for (int i = std::max(fromPage, 1); i <= PageCount(); ++i) {
    for (const std::string& line : Pages[i - 1].TextLines())
      if (Contains(line, part)) return i;
  }
  return 0;
}

}  // namespace report
