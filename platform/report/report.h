#pragma once
// The report engine: a banded report over datasets, laid out in one pass into prepared pages
// (report/page_model.h), exported to PDF or PNG (report/export.h), shown in a preview
// (report/preview.h) and printed (report/print.h).
//
// A report has a page setup and bands, each band its objects (memos and pictures) placed in
// millimetres from the band's top left corner. Bands print in this order:
//   page header   at the top of every page
//   group header  before the first row and whenever its condition field changes value
//   master data   once for each row of its report dataset
//   summary       once, after the last row
//   page footer   at the bottom of every page
// A band that does not fit above the page footer starts a new page.
//
// Memo texts hold expressions in brackets, replaced when the band prints:
//   [Dataset."FIELD"]  a field of the current row of a report dataset (by its user name); the
//                      field's display text, or the number through the memo's DisplayFormat
//   [PAGE#]            the page number
//   [DATE] [TIME]      today's date and the time, by the format settings and the clock
//   [COUNT(Band)]      the rows a master data band printed so far
//   [name]             a report variable (its declared value, offered to OnGetValue, which may
//                      change it), else a script variable; a name neither declares goes to
//                      OnGetValue alone and is an error when it gives no value
// Replaced values are not read again: text from the data prints as it stands, brackets and
// markup included. A "[" without its "]" prints as written.
//
// The datasets are read as they stand: nothing is opened or closed; an inactive dataset has no
// rows. The master dataset's cursor goes back to its row when the pass ends, and its controls
// are not told of the moves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "report/page_model.h"
#include "rtl/exceptions.h"
#include "rtl/variant.h"
#include "ui/component.h"

namespace report {

LORVANE_EXCEPTION_CLASS(EReportError, rtl::Exception);

class TReport;
class TBand;
class TPrinterSetupDialog;
class TPdfExport;

// A dataset as the report knows it: a user name for expressions ("QryNmContr") over a dataset.
// With a field list, only those fields are offered (others are an error in an expression).
class TReportDataSet : public ui::TComponent {
 public:
  std::string ClassName() const override { return "TReportDataSet"; }
  const std::string& UserName() const { return userName_; }
  void SetUserName(std::string name) { userName_ = std::move(name); }
  data::TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(data::TDataSet* dataSet) { dataSet_ = dataSet; }
  const std::vector<std::string>& Fields() const { return fields_; }
  void SetFields(std::vector<std::string> names) { fields_ = std::move(names); }
  // Whether the report closes the dataset when it ends (kept for the component's settings; the
  // engine never closes a dataset, so false is the only value it honours).
  bool CloseDataSource() const { return closeDataSource_; }
  void SetCloseDataSource(bool close) { closeDataSource_ = close; }
  // The field for an expression; raises EReportError when the dataset is missing, the field is
  // not offered or the dataset has no such field.
  data::TField& Field(const std::string& name) const;

 private:
  std::string userName_;
  data::TDataSet* dataSet_ = nullptr;
  std::vector<std::string> fields_;
  bool closeDataSource_ = false;
};

enum class TStretchMode {
  None,     // keeps its height; text that does not fit is cut at the cell
  Stretch,  // grows to its text; the stretching cells of one row (same top and height) grow
            // together, and what lies below them in the band moves down as far
};

class TReportObject {
 public:
  virtual ~TReportObject() = default;
  const std::string& Name() const { return name_; }
  TBand& Band() const { return *band_; }
  // Millimetres from the band's top left corner.
  double Left() const { return bounds_.Left; }
  double Top() const { return bounds_.Top; }
  double Width() const { return bounds_.Width; }
  double Height() const { return bounds_.Height; }
  const TRect& Bounds() const { return bounds_; }
  void SetBounds(double left, double top, double width, double height) {
    bounds_ = {left, top, width, height};
  }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  const TFrame& Frame() const { return frame_; }
  void SetFrame(const TFrame& frame) { frame_ = frame; }

 protected:
  friend class TBand;
  std::string name_;
  TBand* band_ = nullptr;
  TRect bounds_;
  bool visible_ = true;
  TFrame frame_;
};

// A text cell.
class TMemo : public TReportObject {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  THAlign HAlign() const { return hAlign_; }
  void SetHAlign(THAlign align) { hAlign_ = align; }
  TVAlign VAlign() const { return vAlign_; }
  void SetVAlign(TVAlign align) { vAlign_ = align; }
  // Background; none is transparent.
  std::optional<uint32_t> Color() const { return color_; }
  void SetColor(std::optional<uint32_t> color) { color_ = color; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap) { wordWrap_ = wrap; }
  TStretchMode StretchMode() const { return stretch_; }
  void SetStretchMode(TStretchMode mode) { stretch_ = mode; }
  // A number pattern (" #,##0.00", by the format settings' separators) for the numeric values of
  // the memo's expressions; texts are not touched. Empty: numbers print as the field shows them.
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string pattern) { displayFormat_ = std::move(pattern); }

  // Binds the memo to a field: its text becomes [UserName."field"] and the binding is kept.
  void BindField(TReportDataSet& dataSet, const std::string& field);
  // Unbinds it: no dataset, no field, an empty text.
  void Unbind();
  TReportDataSet* DataSet() const { return dataSet_; }
  const std::string& DataField() const { return dataField_; }

 private:
  std::string text_;
  TFont font_;
  THAlign hAlign_ = THAlign::Left;
  TVAlign vAlign_ = TVAlign::Top;
  std::optional<uint32_t> color_;
  bool wordWrap_ = true;
  TStretchMode stretch_ = TStretchMode::None;
  std::string displayFormat_;
  TReportDataSet* dataSet_ = nullptr;
  std::string dataField_;
};

// A picture: the PNG in a blob field of a report dataset (or given data). Data that is not a PNG
// image, or none, prints as the empty frame of the cell (framed on every side).
class TPicture : public TReportObject {
 public:
  void BindField(TReportDataSet& dataSet, const std::string& field) {
    dataSet_ = &dataSet;
    dataField_ = field;
  }
  void Unbind() {
    dataSet_ = nullptr;
    dataField_.clear();
  }
  TReportDataSet* DataSet() const { return dataSet_; }
  const std::string& DataField() const { return dataField_; }
  // Fixed data, used when no field is bound.
  void SetData(std::string bytes) { data_ = std::move(bytes); }
  const std::string& Data() const { return data_; }

 private:
  TReportDataSet* dataSet_ = nullptr;
  std::string dataField_;
  std::string data_;
};

enum class TBandKind { PageHeader, PageFooter, GroupHeader, MasterData, Summary };

class TBand {
 public:
  TBand(TReport& report, TBandKind kind, std::string name, double height);
  TBand(const TBand&) = delete;
  TBand& operator=(const TBand&) = delete;

  TReport& Report() const { return *report_; }
  TBandKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  double Height() const { return height_; }
  void SetHeight(double height) { height_ = height; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // Objects, in the order they are drawn. Names are unique in the report (raises EReportError).
  TMemo& AddMemo(const std::string& name, double left, double top, double width, double height,
                 const std::string& text = {});
  TPicture& AddPicture(const std::string& name, double left, double top, double width,
                       double height);
  const std::vector<std::unique_ptr<TReportObject>>& Objects() const { return objects_; }

  // Master data: the dataset whose rows it prints, and the rows printed so far in this pass.
  TReportDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TReportDataSet* dataSet) { dataSet_ = dataSet; }
  int RowCount() const { return rowCount_; }
  // Group header: a new group whenever this field of the dataset changes value.
  void SetCondition(TReportDataSet& dataSet, const std::string& field) {
    dataSet_ = &dataSet;
    conditionField_ = field;
  }
  const std::string& ConditionField() const { return conditionField_; }

  // Runs each time the band is about to print, before its expressions are read; may change
  // objects (texts, bindings, visibility) and the band's visibility.
  std::function<void(TBand&)> OnBeforePrint;

 private:
  friend class TReport;
  friend class LayoutPass;
  TReport* report_;
  TBandKind kind_;
  std::string name_;
  double height_;
  bool visible_ = true;
  std::vector<std::unique_ptr<TReportObject>> objects_;
  TReportDataSet* dataSet_ = nullptr;
  std::string conditionField_;
  int rowCount_ = 0;
};

struct TPageSetup {
  double Width = 215.9, Height = 279.4;  // Letter
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
};

// What the preview offers (the engine's preview has no editor).
struct TPreviewOptions {
  bool Print = true;
  bool Export = true;
  bool Zoom = true;
  bool Find = true;
  bool Navigator = true;
  double ZoomFactor = 1;
};

struct TReportVariable {
  std::string Category;  // " Globales", " Reporte", ...
  std::string Name;
  rtl::Variant Value;
};

class TReport : public ui::TComponent {
 public:
  TReport();
  ~TReport() override;
  std::string ClassName() const override { return "TReport"; }

  TPageSetup& Page() { return page_; }
  const TPageSetup& Page() const { return page_; }
  TPreviewOptions& PreviewOptions() { return previewOptions_; }

  // Bands print by kind (see the top of this file); several group headers nest in the order
  // they were added, outer first. One master data band.
  TBand& AddBand(TBandKind kind, const std::string& name, double height);
  TBand* FindBand(const std::string& name) const;
  const std::vector<std::unique_ptr<TBand>>& Bands() const { return bands_; }
  // An object of any band by name; ObjectAs raises EReportError when there is none of that type.
  TReportObject* FindObject(const std::string& name) const;
  template <class T>
  T& ObjectAs(const std::string& name) const {
    T* found = dynamic_cast<T*>(FindObject(name));
    if (!found) ThrowNoObject(name);
    return *found;
  }

  // The report datasets expressions may name.
  void AddDataSet(TReportDataSet& dataSet);
  TReportDataSet* FindDataSet(const std::string& userName) const;  // letter case ignored

  // Report variables, declared with a value ("" by default) in a category. Names compare
  // exactly.
  void AddVariable(const std::string& category, const std::string& name,
                   const rtl::Variant& value = std::string());
  const std::vector<TReportVariable>& Variables() const { return variables_; }
  // Script variables: set by the report's callbacks while it runs; unset ones read as "".
  void SetScriptVariable(const std::string& name, const rtl::Variant& value);
  rtl::Variant ScriptVariable(const std::string& name) const;
  void DeclareScriptVariable(const std::string& name);

  // The value handler: called for every report variable (and undeclared name) an expression
  // reads, with the declared value in `value`; it may replace it or leave it.
  std::function<void(const std::string& name, rtl::Variant& value)> OnGetValue;
  // Runs at the start of every page, before the page header prints; `page` counts from 1.
  std::function<void(TReport&, int page)> OnBeforePage;

  // The layout pass. Clears the prepared pages first unless `append`. Exceptions of callbacks,
  // datasets and expressions leave the pass (the prepared pages are then empty) after the master
  // dataset's cursor went back to its row.
  void PrepareReport(bool append = false);
  const TPreparedReport& PreparedPages() const { return prepared_; }
  void ClearPreparedPages() { prepared_.Clear(); }
  // While the pass runs: the page being filled, from 1 (0 outside the pass).
  int CurrentPage() const { return currentPage_; }
  // Evaluates a memo-style text now, as a band printing at this moment would (for callbacks
  // that test a variable: Calc("[gStFiltQBE]")).
  std::string Calc(const std::string& text, const TMemo* memo = nullptr);

  // Prepares (clearing the last prepared report when `clearLast`) and shows the preview as a
  // modal form of the dialog service (report/preview.h).
  void ShowReport(bool clearLast = true);
  // Shows the pages prepared already.
  void ShowPreparedReport();
  // Prints the prepared pages (preparing them when there are none): the printer set-up dialog
  // first (the one given, or one of the report's own); when it is accepted, the job goes to the
  // print sink (report/print.h). False when the dialog was cancelled.
  bool Print();
  void SetPrinterSetupDialog(TPrinterSetupDialog* dialog);
  TPrinterSetupDialog* PrinterSetupDialog() const { return printerSetup_; }
  // The PDF export the preview's export button runs (one of the report's own when none is given).
  void SetPdfExport(TPdfExport* pdfExport);
  TPdfExport* PdfExport() const { return pdfExport_; }
  // Exports the prepared pages through `filter` (preparing when there are none); ExportPdf
  // through the report's PDF export (the given one, else one of its own). False when the file
  // dialog was cancelled.
  bool Export(TPdfExport& filter);
  bool ExportPdf() { return Export(PdfFilter()); }

  // The title the preview and the print job carry.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  friend class LayoutPass;
  [[noreturn]] void ThrowNoObject(const std::string& name) const;
  TPrinterSetupDialog& PrinterSetup();
  TPdfExport& PdfFilter();

  TPageSetup page_;
  TPreviewOptions previewOptions_;
  std::vector<std::unique_ptr<TBand>> bands_;
  std::vector<TReportDataSet*> dataSets_;
  std::vector<TReportVariable> variables_;
  std::vector<std::pair<std::string, rtl::Variant>> scriptVariables_;
  TPreparedReport prepared_;
  int currentPage_ = 0;
  std::string title_;
  TPrinterSetupDialog* printerSetup_ = nullptr;
  TPdfExport* pdfExport_ = nullptr;
  std::unique_ptr<TPrinterSetupDialog> ownPrinterSetup_;
  std::unique_ptr<TPdfExport> ownPdfExport_;
  class Evaluator;
  friend class Evaluator;
};

}  // namespace report
