// The layout pass: bands in their order over the master dataset's rows, into prepared pages.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "report/report.h"
#include "report/text_engine.h"
#include "rtl/datetime.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace report {

// ---------------------------------------------------------------------------------------------
// Expressions

class TReport::Evaluator {
 public:
  // Copies the literal text and puts the result of Value in place of each bracketed expression.
  // Scanning goes on after the closing bracket in the source text, so brackets inside a replaced
  // value are not evaluated again. A "[" without its "]" ends the loop, and the rest goes out
  // unchanged.
  static std::string Text(TReport& report, const std::string& text, const TMemo* memo) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
      const size_t open = text.find('[', i);
      if (open == std::string::npos) break;
      const size_t close = CloseOf(text, open);
      if (close == std::string::npos) break;
      out.append(text, i, open - i);
      out += Value(report, rtl::Trim(text.substr(open + 1, close - open - 1)), memo);
      i = close + 1;
    }
    out.append(text, i, std::string::npos);
    return out;
  }

 private:
  // The "]" that closes the expression at `open`; a quoted field name may hold one.
  static size_t CloseOf(const std::string& text, size_t open) {
    bool quoted = false;
    for (size_t i = open + 1; i < text.size(); ++i) {
      if (text[i] == '"') quoted = !quoted;
      if (text[i] == ']' && !quoted) return i;
    }
    return std::string::npos;
  }

  static bool IsIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
  }

  static bool IsNumericField(const data::TField& field) {
    switch (field.DataType()) {
      case data::FieldType::SmallInt:
      case data::FieldType::Integer:
      case data::FieldType::LargeInt:
      case data::FieldType::Float:
        return true;
      default:
        return false;
    }
  }

  // Null or empty gives an empty text. The memo's format applies to numbers only. A date value
  // without a time part prints as a date alone: 45000.0 gives the date, 45000.5 the date and time.
  static std::string Shown(const rtl::Variant& value, const TMemo* memo) {
    if (value.IsNullOrEmpty()) return {};
    if (memo != nullptr && !memo->DisplayFormat().empty() && value.IsNumeric())
      return rtl::FormatFloat(memo->DisplayFormat(), value.AsDouble());
    if (value.Type() == rtl::VarType::DateTime) {
      const double d = value.AsDateTime();
      return d == std::floor(d) ? rtl::DateToStr(d) : rtl::DateTimeToStr(d);
    }
    return value.AsString();
  }

  // The order of the tests decides what a name means: PAGE#, DATE and TIME come first, in any
  // letter case, so a variable with such a name cannot be reached. COUNT and dataset fields
  // follow, and what is left must be an identifier.
  static std::string Value(TReport& report, const std::string& expr, const TMemo* memo) {
    const std::string upper = rtl::UpperCase(expr);
    if (upper == "PAGE#") return rtl::IntToStr(report.currentPage_);
    if (upper == "DATE") return rtl::DateToStr(std::floor(rtl::Now()));
    if (upper == "TIME") return rtl::TimeToStr(rtl::Now());
    if (upper.rfind("COUNT(", 0) == 0 && upper.back() == ')') {
      // Cut from expr, not from the upper-case copy, so the band's name keeps its letter case.
      // "COUNT(Band1)" has 12 characters, and substr(6, 5) gives "Band1".
      const std::string name = rtl::Trim(expr.substr(6, expr.size() - 7));
      TBand* band = report.FindBand(name);
      if (band == nullptr) throw EReportError("Unknown band in [" + expr + "]");
      return rtl::IntToStr(band->RowCount());
    }
    const size_t dot = expr.find('.');
    // The length test makes sure the closing quote is not the opening one: A." is refused here,
    // while A."x" passes and yields the field name x.
    if (dot != std::string::npos && expr.size() > dot + 2 && expr[dot + 1] == '"' &&
        expr.back() == '"') {
      const std::string setName = rtl::Trim(expr.substr(0, dot));
      const std::string fieldName = expr.substr(dot + 2, expr.size() - dot - 3);
      TReportDataSet* set = report.FindDataSet(setName);
      if (set == nullptr) throw EReportError("Unknown report dataset in [" + expr + "]");
      data::TField& field = set->Field(fieldName);
      // Tested before the format, so a null number prints as nothing and not as a formatted zero.
      if (field.IsNull()) return {};
      if (memo != nullptr && !memo->DisplayFormat().empty() && IsNumericField(field))
        return rtl::FormatFloat(memo->DisplayFormat(), field.AsFloat());
      return field.DisplayText();
    }
    if (!IsIdentifier(expr)) throw EReportError("Expression not understood: [" + expr + "]");
    return Shown(Variable(report, expr), memo);
  }

  // Looks among the report's variables first, then the script's, and last asks OnGetValue. For a
  // report variable the handler gets the stored value and may replace it; a script variable is
  // returned without asking. Only a name unknown to both lists raises an error when the handler
  // leaves it empty. Names are compared with their letter case.
  static rtl::Variant Variable(TReport& report, const std::string& name) {
    for (const TReportVariable& v : report.variables_) {
      if (v.Name != name) continue;
      rtl::Variant value = v.Value;
      if (report.OnGetValue) report.OnGetValue(name, value);
      return value;
    }
    for (const auto& [n, v] : report.scriptVariables_)
      if (n == name) return v;
    rtl::Variant value;
    if (report.OnGetValue) report.OnGetValue(name, value);
    if (value.IsEmpty()) throw EReportError("Undeclared identifier: '" + name + "'");
    return value;
  }
};

std::string TReport::Calc(const std::string& text, const TMemo* memo) {
  return Evaluator::Text(*this, text, memo);
}

// ---------------------------------------------------------------------------------------------
// The pass

class LayoutPass {
 public:
  // Gives the bands their roles. Where several bands share a kind other than GroupHeader, the last
  // one takes the role. Group headers are all kept, and their order in bands_ is the nesting
  // order, outermost first. The row counts start again from zero for each pass.
  explicit LayoutPass(TReport& report) : r_(report) {
    for (const auto& b : r_.bands_) {
      switch (b->Kind()) {
        case TBandKind::PageHeader:
          header_ = b.get();
          break;
        case TBandKind::PageFooter:
          footer_ = b.get();
          break;
        case TBandKind::GroupHeader:
          groups_.push_back(b.get());
          break;
        case TBandKind::MasterData:
          master_ = b.get();
          break;
        case TBandKind::Summary:
          summary_ = b.get();
          break;
      }
      b->rowCount_ = 0;
    }
  }

  void Run();

 private:
  // A band laid out but not yet on a page. Its coordinates count from the band's top and from the
  // left margin until Place moves them.
  struct Placed {
    std::vector<TPageBox> boxes;
    std::vector<TPageImage> images;
    std::vector<TPageText> texts;
    double height = 0;
  };

  Placed LayoutBand(TBand& band);
  void PrintBand(TBand* band, bool mayBreak = true);
  void StartPage();
  void FinishPage();
  void Place(Placed& placed, double top);
  // A group without a dataset has a constant key, so its header prints on the first row and
  // afterwards only when a group outside it changes.
  std::string KeyOf(const TBand& group) const {
    return group.DataSet() ? group.DataSet()->Field(group.ConditionField()).AsString() : "";
  }

  TReport& r_;
  TBand* header_ = nullptr;
  TBand* footer_ = nullptr;
  TBand* master_ = nullptr;
  TBand* summary_ = nullptr;
  std::vector<TBand*> groups_;
  TPreparedPage page_;
  // Where the next band's top goes, from the page's top edge.
  double y_ = 0;
  double footerTop_ = 0;
  // True once a band other than the page header was placed. PrintBand breaks only then.
  bool pageHasBody_ = false;
  int pageNo_ = 0;
};

// Walks the master rows once, printing the headers of changed groups and then the master band,
// with the summary after the last row. Without an active dataset the pass still makes a page, with
// header, summary and footer.
void LayoutPass::Run() {
  // Pages kept from earlier reports. Numbering goes on from here (with 3 pages present the first
  // new one is number 4), and a failed pass cuts the list back to this size.
  const size_t firstNew = r_.prepared_.Pages.size();
  pageNo_ = static_cast<int>(firstNew);
  data::TDataSet* rows =
      master_ && master_->DataSet() ? master_->DataSet()->DataSet() : nullptr;
  const bool moving = rows != nullptr && rows->Active();
  data::TBookmark mark;
  if (moving) {
    rows->DisableControls();
    if (!rows->IsEmpty()) mark = rows->GetBookmark();
  }
  // Used on success and on failure: every DisableControls needs its EnableControls, and the
  // dataset goes back to the row it stood on, if that row can still be found.
  auto restore = [&] {
    r_.currentPage_ = 0;
    if (!moving) return;
    if (!mark.IsEmpty() && rows->BookmarkValid(mark)) rows->GotoBookmark(mark);
    rows->EnableControls();
  };
  try {
    StartPage();
    if (moving) {
      std::vector<std::string> previous;
      for (rows->First(); !rows->Eof(); rows->Next()) {
        std::vector<std::string> keys;
        for (TBand* g : groups_) keys.push_back(KeyOf(*g));
        // The outermost group whose key changed; its header and those inside it print. With keys
        // {A, 1} then {A, 2} this is 1, so only the inner header prints. With {A, 1} then {B, 1}
        // it is 0 and both print, though the inner key is the same. The first row starts at 0, so
        // all headers print.
        size_t changedFrom = previous.empty() ? 0 : groups_.size();
        for (size_t i = 0; i < keys.size() && !previous.empty(); ++i) {
          if (keys[i] != previous[i]) {
            changedFrom = i;
            break;
          }
        }
        for (size_t i = changedFrom; i < groups_.size(); ++i) PrintBand(groups_[i]);
        previous = std::move(keys);
        if (previous.empty()) previous.push_back({});  // no groups: remember the first row
        PrintBand(master_);
      }
    }
    PrintBand(summary_);
    FinishPage();
  } catch (...) {
    r_.prepared_.Pages.resize(firstNew);
    restore();
    throw;
  }
  restore();
}

// Opens a page and prints its header. The page's size and number are set before OnBeforePage; the
// margins and the footer's visibility are read after it, so what the handler changes there counts
// for this page.
void LayoutPass::StartPage() {
  page_ = {};
  page_.Number = ++pageNo_;
  page_.Width = r_.page_.Width;
  page_.Height = r_.page_.Height;
  r_.currentPage_ = pageNo_;
  if (r_.OnBeforePage) r_.OnBeforePage(r_, pageNo_);
  y_ = r_.page_.TopMargin;
  // The limit for the body. With a page height of 297, a bottom margin of 10 and a footer of 8 it
  // is 279. A hidden footer takes no room.
  footerTop_ = r_.page_.Height - r_.page_.BottomMargin -
               (footer_ != nullptr && footer_->Visible() ? footer_->Height() : 0);
  pageHasBody_ = false;
  PrintBand(header_, false);
}

// Lays the footer out last, when the page's other bands are placed. It is set from the bottom
// margin up by its laid-out height, so a footer that grew extends upwards. The page then joins the
// prepared ones.
void LayoutPass::FinishPage() {
  if (footer_ != nullptr) {
    if (footer_->OnBeforePrint) footer_->OnBeforePrint(*footer_);
    if (footer_->Visible()) {
      Placed placed = LayoutBand(*footer_);
      Place(placed, r_.page_.Height - r_.page_.BottomMargin - placed.height);
    }
  }
  r_.prepared_.Pages.push_back(std::move(page_));
  page_ = {};
}

// Accepts a null band, so callers need not test for missing ones. OnBeforePrint runs before the
// visibility test and can therefore hide or show the band. It runs once per call, even when the
// band moves to a new page.
void LayoutPass::PrintBand(TBand* band, bool mayBreak) {
  if (band == nullptr) return;
  if (band->OnBeforePrint) band->OnBeforePrint(*band);
  if (!band->Visible()) return;
  // Counted before the layout, so a COUNT expression inside the band includes the row being
  // printed. Hidden rows are not counted.
  if (band->Kind() == TBandKind::MasterData) ++band->rowCount_;
  Placed placed = LayoutBand(*band);
  // With y_ at 270, a height of 12 and the limit at 279, the band moves on, as 282 is past it. A
  // band too tall for any page is placed on a page without body rather than starting pages
  // forever. The small tolerance absorbs rounding in the summed heights.
  if (mayBreak && pageHasBody_ && y_ + placed.height > footerTop_ + 1e-6) {
    FinishPage();
    StartPage();
    placed = LayoutBand(*band);  // [PAGE#] and the page's bindings as they now stand
  }
  Place(placed, y_);
  y_ += placed.height;
  if (band != header_) pageHasBody_ = true;
}

// Moves the pieces from band to page coordinates and hands them to the page. The lists are spent
// afterwards; only the height may still be read.
void LayoutPass::Place(Placed& placed, double top) {
  const double left = r_.page_.LeftMargin;
  for (TPageBox& b : placed.boxes) {
    b.Bounds.Left += left;
    b.Bounds.Top += top;
    page_.Boxes.push_back(std::move(b));
  }
  for (TPageImage& i : placed.images) {
    i.Bounds.Left += left;
    i.Bounds.Top += top;
    page_.Images.push_back(std::move(i));
  }
  for (TPageText& t : placed.texts) {
    t.Bounds.Left += left;
    t.Bounds.Top += top;
    page_.Texts.push_back(std::move(t));
  }
}

// Works in steps that depend on each other: evaluate and break the texts, settle the heights, move
// down what lies below grown cells, then emit the pieces. It changes neither the page nor y_, so
// PrintBand can lay a band out again after a break.
LayoutPass::Placed LayoutPass::LayoutBand(TBand& band) {
  constexpr double kPadding = 0.5;
  struct Item {
    TReportObject* object;
    TMemo* memo;
    std::string text;
    std::vector<std::string> lines;
    double lineHeight = 0;
    double height = 0;  // as laid out
    double shift = 0;   // moved down by the cells above that grew
  };
  std::vector<Item> items;
  for (const auto& o : band.Objects()) {
    if (!o->Visible()) continue;
    Item item{o.get(), dynamic_cast<TMemo*>(o.get()), {}, {}, 0, o->Height(), 0};
    if (item.memo != nullptr) {
      TMemo& m = *item.memo;
      item.text = r_.Calc(m.Text(), &m);
      item.lineHeight = detail::LineHeight(m.Font());
      if (!item.text.empty()) {
        // Zero stands for no word wrap here, so a memo narrower than its padding gets 0.1 instead.
        const double wrap = m.WordWrap() ? std::max(m.Width() - 2 * kPadding, 0.1) : 0;
        item.lines = detail::BreakLines(item.text, m.Font(), wrap);
      }
    }
    items.push_back(std::move(item));
  }

  // Stretching cells of one row grow together to the tallest text among them.
  std::map<std::pair<long, long>, double> rowHeight;
  // Hundredths of a millimetre as whole numbers, so that tops of 10 and 10.001 meet in one row
  // (both 1000). Cells with the same top but different heights belong to different rows.
  auto rowOf = [](const TReportObject& o) {
    return std::make_pair(std::lround(o.Top() * 100), std::lround(o.Height() * 100));
  };
  for (Item& item : items) {
    if (item.memo == nullptr || item.memo->StretchMode() != TStretchMode::Stretch) continue;
    // Three lines of 3.5 need 11.5 with the padding. The row's entry starts from the designed
    // height, so a short text does not shrink the cell.
    const double need = item.lines.size() * item.lineHeight + 2 * kPadding;
    double& h = rowHeight.try_emplace(rowOf(*item.object), item.object->Height()).first->second;
    h = std::max(h, need);
  }
  for (Item& item : items) {
    if (item.memo == nullptr) continue;
    if (item.memo->StretchMode() == TStretchMode::Stretch) {
      item.height = rowHeight[rowOf(*item.object)];
    } else if (!item.lines.empty()) {
      // A cell that keeps its height shows the lines that fit (at least one).
      const double room = (item.object->Height() - 2 * kPadding) / item.lineHeight;
      const size_t fit = std::max<size_t>(1, static_cast<size_t>(std::floor(room + 1e-6)));
      if (item.lines.size() > fit) item.lines.resize(fit);
    }
  }

  // What lies below a grown cell, and overlaps it across, moves down by its growth.
  std::vector<Item*> byTop;
  for (Item& item : items) byTop.push_back(&item);
  // Top to bottom, so that the shift of each cell above is final when it is read. Sorting pointers
  // leaves items in the band's own order, in which the pieces are emitted.
  std::stable_sort(byTop.begin(), byTop.end(),
                   [](const Item* a, const Item* b) { return a->object->Top() < b->object->Top(); });
  double nominalBottom = 0, finalBottom = 0;
  for (size_t i = 0; i < byTop.size(); ++i) {
    Item& it = *byTop[i];
    const TRect& r = it.object->Bounds();
    for (size_t j = 0; j < i; ++j) {
      const Item& above = *byTop[j];
      const TRect& a = above.object->Bounds();
      const bool below = a.Bottom() <= r.Top + 1e-6;
      const bool across = a.Left < r.Right() - 1e-6 && r.Left < a.Right() - 1e-6;
      // A cell above that grew from 5 to 11.5 pushes this one down by 6.5, plus its own shift. The
      // largest push counts, not the sum: neighbours growing by 6.5 and 2 move it by 6.5.
      if (below && across) it.shift = std::max(it.shift, above.shift + above.height - a.Height);
    }
    nominalBottom = std::max(nominalBottom, r.Bottom());
    finalBottom = std::max(finalBottom, r.Top + it.shift + it.height);
  }

  Placed placed;
  // The band grows by as much as its lowest edge moved, keeping the space below it. If the edge
  // goes from 20 to 26.5, a band of 22 becomes 28.5. Growth that stays above the lowest edge adds
  // nothing.
  placed.height = band.Height() + std::max(0.0, finalBottom - nominalBottom);
  for (Item& it : items) {
    const TReportObject& o = *it.object;
    const TRect bounds{o.Left(), o.Top() + it.shift, o.Width(), it.height};
    if (it.memo != nullptr) {
      const TMemo& m = *it.memo;
      if (m.Color() || m.Frame().Any()) placed.boxes.push_back({m.Name(), bounds, m.Color(), m.Frame()});
      TPageText text;
      text.Object = m.Name();
      text.Bounds = bounds;
      text.Text = std::move(it.text);
      text.Lines = std::move(it.lines);
      text.Font = m.Font();
      text.HAlign = m.HAlign();
      text.VAlign = m.VAlign();
      text.Padding = kPadding;
      text.LineHeight = it.lineHeight;
      placed.texts.push_back(std::move(text));
      continue;
    }
    // What is no memo is taken for a picture without a check, so another kind of report object
    // needs its own branch before this cast.
    const auto& picture = static_cast<const TPicture&>(o);
    std::string bytes = picture.DataSet() != nullptr && !picture.DataField().empty()
                            ? picture.DataSet()->Field(picture.DataField()).AsString()
                            : picture.Data();
    TPageImage image;
    // Both the test for a usable image and the source of its pixel size. Otherwise a box framed on
    // all sides, with the object's own line width, marks the place.
    if (detail::PngSize(bytes, image.PixelWidth, image.PixelHeight)) {
      image.Object = o.Name();
      image.Bounds = bounds;
      image.Png = std::move(bytes);
      placed.images.push_back(std::move(image));
      if (o.Frame().Any()) placed.boxes.push_back({o.Name(), bounds, std::nullopt, o.Frame()});
    } else {
      TFrame frame = TFrame::All();
      frame.Width = o.Frame().Width;
      placed.boxes.push_back({o.Name(), bounds, std::nullopt, frame});
    }
  }
  return placed;
}

// Without append the old pages are gone before the pass starts, so a failure leaves none. With
// append a failure leaves the earlier pages as they were.
void TReport::PrepareReport(bool append) {
  if (!append) prepared_.Clear();
  LayoutPass(*this).Run();
}

}  // namespace report
