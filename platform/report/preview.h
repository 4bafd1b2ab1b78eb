#pragma once
// The report preview: a modal form of the dialog service over a report's prepared pages.
//
// Buttons (captions): "Imprimir" (TReport::Print), "Exportar PDF" (the report's PDF export),
// "Acercar" and "Alejar" (zoom by 25 points, 25 % to 400 %), "Primera", "Anterior", "Siguiente",
// "Última" (moves between pages), "Cerrar". Answers besides the captions: "Buscar=<text>" finds
// the next page holding the text (from the current one on; the page does not move when none
// does), "Página=<n>" goes to a page, "Zoom=<percent>" sets the zoom. The form shows the
// current page's text lines (MemPagina), "Página <n> de <m>" (LblPagina) and the zoom
// (LblZoom, "100%"). Buttons the report's preview options leave out are not shown.
#include <string>

#include "report/report.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace report {

class TFrmReportPreview : public ui::TForm {
 public:
  explicit TFrmReportPreview(TReport& report);
  std::string ClassName() const override { return "TFrmReportPreview"; }
  bool ApplyModalAnswer(const std::string& answer) override;

  int PageNo() const { return page_; }  // from 1; 0 when there are no pages
  void SetPageNo(int page);
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  // Finds from the current page on; true when a page holds the text (the preview moves there).
  bool Find(const std::string& text);
  const std::string& FoundText() const { return found_; }

 private:
  void ShowPage();
  TReport& report_;
  int page_ = 0;
  double zoom_ = 1;
  std::string found_;
  ui::TLabel* lblPagina_ = nullptr;
  ui::TLabel* lblZoom_ = nullptr;
  ui::TMemo* memPagina_ = nullptr;
};

}  // namespace report
