#pragma once
// Exports of prepared pages: PDF (cairo's PDF surface, texts by pango in DejaVu Sans, so that the
// PDF carries real text) and PNG, one file a page. Files are written without asking whether to
// overwrite them. Failures raise EReportError with the file's name.
#include <string>

#include "report/page_model.h"
#include "report/report.h"
#include "ui/component.h"

namespace report {

void WritePdf(const TPreparedReport& pages, const std::string& path,
              const std::string& title = {});
// The PDF document's bytes (what WritePdf writes).
std::string RenderPdf(const TPreparedReport& pages, const std::string& title = {});
// `dpi` pixels per inch (96: a Letter page is 816 x 1056 pixels).
void WritePng(const TPreparedPage& page, const std::string& path, double dpi = 96);

// The PDF export filter a report's preview offers (a component of the data module that holds the
// report). Execute asks for the file name through a save dialog (offering FileName) when
// ShowDialog is on or no file name is set, then writes the file; false when the user cancelled.
class TPdfExport : public ui::TComponent {
 public:
  std::string ClassName() const override { return "TPdfExport"; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  bool ShowDialog() const { return showDialog_; }
  void SetShowDialog(bool show) { showDialog_ = show; }
  // Settings kept as the component has them: JPEG quality of photographs (PNG pictures are
  // embedded losslessly whatever it says), whether markup in memos is read (texts print as
  // written), and whether to ask before overwriting (never: a file is replaced).
  int ImageQuality() const { return imageQuality_; }
  void SetImageQuality(int quality) { imageQuality_ = quality; }
  bool HtmlTags() const { return htmlTags_; }
  void SetHtmlTags(bool on) { htmlTags_ = on; }
  bool OverwritePrompt() const { return false; }

  bool Execute(const TPreparedReport& pages, const std::string& title = {});

 private:
  std::string fileName_;
  bool showDialog_ = true;
  int imageQuality_ = 95;
  bool htmlTags_ = true;
};

}  // namespace report
