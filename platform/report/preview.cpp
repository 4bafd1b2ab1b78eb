/*
 * Shows a report's prepared pages as text in a modal form and turns typed answers into actions.
 * Buttons and typed answers both lead to SetPageNo, SetZoom or the report's own printing and
 * export. The two setters keep their values within range and then call ShowPage, which rewrites
 * the labels and the page memo from page_ and zoom_. The form keeps a reference to the report,
 * which must outlive it.
 */
#include "report/preview.h"

#include <algorithm>
#include <cmath>

#include "rtl/format.h"
#include "rtl/strings.h"

namespace report {

namespace {

constexpr double kZoomStep = 0.25, kZoomMin = 0.25, kZoomMax = 4;

// Leaves rest untouched when the prefix does not match, so tests can follow one another with the
// same variable.
bool StartsWithText(const std::string& s, const std::string& prefix, std::string& rest) {
  if (s.size() < prefix.size() || !rtl::SameText(s.substr(0, prefix.size()), prefix)) return false;
  rest = s.substr(prefix.size());
  return true;
}

}  // namespace

TFrmReportPreview::TFrmReportPreview(TReport& report) : report_(report) {
  SetCaption(report.Title().empty() ? "Vista previa" : report.Title());
  const TPreviewOptions& options = report.PreviewOptions();
  lblPagina_ = ui::Create<ui::TLabel>(this, "LblPagina");
  lblPagina_->SetParent(this);
  lblZoom_ = ui::Create<ui::TLabel>(this, "LblZoom");
  lblZoom_->SetParent(this);
  lblZoom_->SetVisible(options.Zoom);
  memPagina_ = ui::Create<ui::TMemo>(this, "MemPagina");
  memPagina_->SetParent(this);
  memPagina_->SetReadOnly(true);

  struct Button {
    const char* name;
    const char* caption;
    bool shown;
    std::function<void()> action;
  };
  // Each button's visibility comes from the options as they are now. A hidden button is still
  // created, and ApplyModalAnswer passes over it.
  const std::vector<Button> buttons = {
      {"BtnImprimir", "Imprimir", options.Print, [this] { report_.Print(); }},
      {"BtnExportar", "Exportar PDF", options.Export,
       [this] { report_.ExportPdf(); }},
      {"BtnAcercar", "Acercar", options.Zoom, [this] { SetZoom(zoom_ + kZoomStep); }},
      {"BtnAlejar", "Alejar", options.Zoom, [this] { SetZoom(zoom_ - kZoomStep); }},
      {"BtnPrimera", "Primera", options.Navigator, [this] { SetPageNo(1); }},
      {"BtnAnterior", "Anterior", options.Navigator, [this] { SetPageNo(page_ - 1); }},
      {"BtnSiguiente", "Siguiente", options.Navigator, [this] { SetPageNo(page_ + 1); }},
      {"BtnUltima", "Última", options.Navigator,
       [this] { SetPageNo(report_.PreparedPages().PageCount()); }},
  };
  for (const Button& b : buttons) {
    auto* button = ui::Create<ui::TButton>(this, b.name);
    button->SetParent(this);
    button->SetCaption(b.caption);
    button->SetVisible(b.shown);
    // The handler keeps its own copy of the action, because the list of buttons ends with the
    // constructor.
    button->OnClick = [action = b.action](ui::TComponent*) { action(); };
  }
  auto* close = ui::Create<ui::TButton>(this, "BtnCerrar");
  close->SetParent(this);
  close->SetCaption("Cerrar");
  close->SetModalResult(ui::mrClose);
  close->SetCancel(true);

  zoom_ = std::clamp(options.ZoomFactor, kZoomMin, kZoomMax);
  page_ = report.PreparedPages().Empty() ? 0 : 1;
  // Needs the labels and the memo, so it comes after they are created.
  ShowPage();
}

// Clamping makes "Anterior" on page 1 and "Siguiente" on the last page stay where they are. With
// no pages, page_ stays 0.
void TFrmReportPreview::SetPageNo(int page) {
  const int count = report_.PreparedPages().PageCount();
  if (count == 0) return;
  page_ = std::clamp(page, 1, count);
  ShowPage();
}

void TFrmReportPreview::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, kZoomMin, kZoomMax);
  ShowPage();
}

// On page 3 of 5, a repeated search starts at page 4 and then wraps to page 1, so it can come back
// to page 3 and still return true. found_ changes only on success: after a failed search, the
// earlier text still counts as the repeated one.
bool TFrmReportPreview::Find(const std::string& text) {
  if (rtl::Trim(text).empty()) return false;
  // A new search starts on the current page; the same one again goes on after it.
  const int from = rtl::AnsiSameText(text, found_) ? page_ + 1 : std::max(page_, 1);
  int page = report_.PreparedPages().FindPage(text, from);
  if (page == 0) page = report_.PreparedPages().FindPage(text, 1);
  if (page == 0) return false;
  found_ = text;
  SetPageNo(page);
  return true;
}

void TFrmReportPreview::ShowPage() {
  const int count = report_.PreparedPages().PageCount();
  lblPagina_->SetCaption("Página " + std::to_string(page_) + " de " + std::to_string(count));
  // Rounded, not cut off: 0.29 * 100 falls just below 29 as a double and would show as 28%.
  lblZoom_->SetCaption(std::to_string(static_cast<int>(std::lround(zoom_ * 100))) + "%");
  memPagina_->Lines().Clear();
  if (page_ >= 1 && page_ <= count)
    for (const std::string& line : report_.PreparedPages().Pages[page_ - 1].TextLines())
      memPagina_->Lines().Add(line);
}

// Returns whether the answer was accepted, not whether it had an effect: a search without a hit
// still gives true. An answer whose option is switched off gives false, as does a number that
// cannot be read.
bool TFrmReportPreview::ApplyModalAnswer(const std::string& answer) {
  const std::string a = rtl::Trim(answer);
  const TPreviewOptions& options = report_.PreviewOptions();
  std::string rest;
  if (StartsWithText(a, "Buscar=", rest)) {
    if (!options.Find) return false;
    Find(rest);
    return true;
  }
  if (StartsWithText(a, "Página=", rest) || StartsWithText(a, "Pagina=", rest)) {
    int page = 0;
    if (!options.Navigator || !rtl::TryStrToInt(rtl::Trim(rest), page)) return false;
    SetPageNo(page);
    return true;
  }
  if (StartsWithText(a, "Zoom=", rest)) {
    int percent = 0;
    std::string number = rtl::Trim(rest);
    if (!number.empty() && number.back() == '%') number.pop_back();
    if (!options.Zoom || !rtl::TryStrToInt(number, percent)) return false;
    // "150%" and "150" both give 1.5. A value out of range is accepted and clamped, so 10 becomes
    // 25 %.
    SetZoom(percent / 100.0);
    return true;
  }
  // Only the form's buttons answer otherwise: the page memo takes no picks.
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* b = dynamic_cast<ui::TButton*>(Components(i));
    if (b != nullptr && b->Visible() && ui::SameCaption(b->Caption(), a)) {
      b->UserClick();
      return true;
    }
  }
  return false;
}

}  // namespace report
