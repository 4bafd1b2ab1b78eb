/*
 * Builds and edits the report model (bands, their objects, datasets, variables) and sends finished
 * pages to the preview, printer or PDF export. Bands belong to the report and objects to their
 * band, while datasets and dialogs handed in are borrowed pointers that Notification clears when
 * their component is destroyed. Callers first add bands, then objects and bindings, and then show,
 * print or export. Print and Export reuse the pages in prepared_ and run the layout pass only when
 * there are none.
 */
#include "report/report.h"

#include <algorithm>

#include "report/export.h"
#include "report/preview.h"
#include "report/print.h"
#include "rtl/strings.h"

namespace report {

// ---------------------------------------------------------------------------------------------
// Report datasets and objects

data::TField& TReportDataSet::Field(const std::string& name) const {
  if (dataSet_ == nullptr) throw EReportError("Report dataset '" + userName_ + "' has no dataset");
  // An empty field list offers every field. Otherwise the name must be on the list, letter case
  // ignored, before the dataset itself is asked.
  if (!fields_.empty() && std::none_of(fields_.begin(), fields_.end(), [&](const std::string& f) {
        return rtl::SameText(f, name);
      })) {
    throw EReportError("Field '" + name + "' is not offered by '" + userName_ + "'");
  }
  data::TField* field = dataSet_->FindField(name);
  if (field == nullptr) throw EReportError("Field '" + userName_ + "." + name + "' not found");
  return *field;
}

// Replaces any text the memo had. The user name is copied in as it is now, so set it first: user
// name "QryNmContr" and field "TOTAL" give [QryNmContr."TOTAL"].
void TMemo::BindField(TReportDataSet& dataSet, const std::string& field) {
  dataSet_ = &dataSet;
  dataField_ = field;
  text_ = "[" + dataSet.UserName() + ".\"" + field + "\"]";
}

void TMemo::Unbind() {
  dataSet_ = nullptr;
  dataField_.clear();
  text_.clear();
}

TBand::TBand(TReport& report, TBandKind kind, std::string name, double height)
    : report_(&report), kind_(kind), name_(std::move(name)), height_(height) {}

namespace {

// The name is checked against the whole report, not just this band. Only TBand is a friend of the
// objects, so the caller must fill in name_ and band_ afterwards; until then FindObject cannot
// find the new object by its name.
template <class T>
T& AddObject(TBand& band, std::vector<std::unique_ptr<TReportObject>>& objects,
             const std::string& name, TRect bounds) {
  if (name.empty() || band.Report().FindObject(name) != nullptr)
    throw EReportError("Report object name '" + name + "' is empty or taken");
  auto object = std::make_unique<T>();
  // Taken before the move empties `object`. It stays valid as the vector grows, since the vector
  // holds pointers.
  T& raw = *object;
  objects.push_back(std::move(object));
  raw.SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
  return raw;
}

}  // namespace

TMemo& TBand::AddMemo(const std::string& name, double left, double top, double width,
                      double height, const std::string& text) {
  TMemo& memo = AddObject<TMemo>(*this, objects_, name, {left, top, width, height});
  memo.name_ = name;
  memo.band_ = this;
  memo.SetText(text);
  return memo;
}

TPicture& TBand::AddPicture(const std::string& name, double left, double top, double width,
                            double height) {
  TPicture& picture = AddObject<TPicture>(*this, objects_, name, {left, top, width, height});
  picture.name_ = name;
  picture.band_ = this;
  return picture;
}

// ---------------------------------------------------------------------------------------------
// The report

TReport::TReport() = default;
// Defined here, where print.h and export.h make the dialog and export types complete; the header
// only declares them, and the unique_ptr members need the full types to delete them.
TReport::~TReport() = default;

TBand& TReport::AddBand(TBandKind kind, const std::string& name, double height) {
  if (name.empty() || FindBand(name) != nullptr)
    throw EReportError("Band name '" + name + "' is empty or taken");
  // Group headers may repeat because they nest; a second band of another kind is refused even
  // under a new name.
  if (kind != TBandKind::GroupHeader &&
      std::any_of(bands_.begin(), bands_.end(), [&](const auto& b) { return b->Kind() == kind; }))
    throw EReportError("The report has a band of that kind already: '" + name + "'");
  bands_.push_back(std::make_unique<TBand>(*this, kind, name, height));
  return *bands_.back();
}

TBand* TReport::FindBand(const std::string& name) const {
  for (const auto& b : bands_)
    if (rtl::SameText(b->Name(), name)) return b.get();
  return nullptr;
}

TReportObject* TReport::FindObject(const std::string& name) const {
  for (const auto& b : bands_)
    for (const auto& o : b->Objects())
      if (rtl::SameText(o->Name(), name)) return o.get();
  return nullptr;
}

void TReport::ThrowNoObject(const std::string& name) const {
  throw EReportError("Report object '" + name + "' not found");
}

void TReport::AddDataSet(TReportDataSet& dataSet) {
  // Adding the same dataset twice changes nothing. Two datasets sharing a user name are both kept,
  // and FindDataSet returns the one added first.
  if (std::find(dataSets_.begin(), dataSets_.end(), &dataSet) != dataSets_.end()) return;
  dataSets_.push_back(&dataSet);
  dataSet.FreeNotification(this);
}

TReportDataSet* TReport::FindDataSet(const std::string& userName) const {
  for (TReportDataSet* d : dataSets_)
    if (rtl::SameText(d->UserName(), userName)) return d;
  return nullptr;
}

void TReport::AddVariable(const std::string& category, const std::string& name,
                          const rtl::Variant& value) {
  for (TReportVariable& v : variables_) {
    // A known name is updated in place, so it keeps its position and appears once.
    if (v.Name == name) {
      v.Category = category;
      v.Value = value;
      return;
    }
  }
  variables_.push_back({category, name, value});
}

// Unlike SetScriptVariable, leaves an existing value alone, so declaring after setting loses
// nothing.
void TReport::DeclareScriptVariable(const std::string& name) {
  for (const auto& [n, v] : scriptVariables_)
    if (n == name) return;
  scriptVariables_.emplace_back(name, std::string());
}

void TReport::SetScriptVariable(const std::string& name, const rtl::Variant& value) {
  for (auto& [n, v] : scriptVariables_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  scriptVariables_.emplace_back(name, value);
}

rtl::Variant TReport::ScriptVariable(const std::string& name) const {
  for (const auto& [n, v] : scriptVariables_)
    if (n == name) return v;
  return std::string();
}

void TReport::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TComponent::Notification(component, operation);
  if (operation != ui::TOperation::Remove) return;
  // Told from the component's base destructor: compared by address, its own type is gone.
  if (component == printerSetup_) printerSetup_ = nullptr;
  if (component == pdfExport_) pdfExport_ = nullptr;
  auto same = [component](const TReportDataSet* d) {
    // The cast goes up from the stored pointer to the base, so both sides are base addresses and
    // the dying object is never read.
    return d != nullptr && static_cast<const ui::TComponent*>(d) == component;
  };
  dataSets_.erase(std::remove_if(dataSets_.begin(), dataSets_.end(), same), dataSets_.end());
  // Bands, memos and pictures hold their own dataset pointers, so removing the entry from
  // dataSets_ is not enough. An unbound memo also loses its text, which named the dataset.
  for (auto& band : bands_) {
    if (same(band->dataSet_)) band->dataSet_ = nullptr;
    for (auto& object : band->objects_) {
      if (auto* memo = dynamic_cast<TMemo*>(object.get()); memo && same(memo->DataSet()))
        memo->Unbind();
      if (auto* picture = dynamic_cast<TPicture*>(object.get()); picture && same(picture->DataSet()))
        picture->Unbind();
    }
  }
}

TPrinterSetupDialog& TReport::PrinterSetup() {
  if (printerSetup_ != nullptr) return *printerSetup_;
  // Created on first use and then kept, so the chosen printer and copies carry over to the next
  // print. A dialog given later takes precedence without destroying this one.
  if (!ownPrinterSetup_) ownPrinterSetup_ = ui::CreateUnowned<TPrinterSetupDialog>("");
  return *ownPrinterSetup_;
}

TPdfExport& TReport::PdfFilter() {
  if (pdfExport_ != nullptr) return *pdfExport_;
  if (!ownPdfExport_) ownPdfExport_ = ui::CreateUnowned<TPdfExport>("");
  return *ownPdfExport_;
}

void TReport::SetPrinterSetupDialog(TPrinterSetupDialog* dialog) {
  // The caller keeps ownership; nullptr goes back to the report's own dialog.
  printerSetup_ = dialog;
  if (dialog != nullptr) dialog->FreeNotification(this);
}

void TReport::SetPdfExport(TPdfExport* pdfExport) {
  pdfExport_ = pdfExport;
  if (pdfExport != nullptr) pdfExport->FreeNotification(this);
}

void TReport::ShowReport(bool clearLast) {
  if (clearLast) ClearPreparedPages();
  // With clearLast false this appends: two pages already prepared stay, and the new ones follow
  // them.
  PrepareReport(!clearLast);
  ShowPreparedReport();
}

void TReport::ShowPreparedReport() {
  auto form = ui::CreateUnowned<TFrmReportPreview>("FrmReportPreview", *this);
  // The form refers to this report and is destroyed when the modal call has returned.
  form->ShowModal();
}

bool TReport::Print() {
  // Pages prepared earlier print as they are, so later changes to data or layout need a new
  // PrepareReport. Preparing comes before the dialog, so cancelling still leaves the pages ready.
  if (prepared_.Empty()) PrepareReport();
  TPrinterSetupDialog& setup = PrinterSetup();
  if (!setup.Execute()) return false;
  TPrintJob job;
  job.Title = title_;
  job.Printer = setup.Printer();
  job.Copies = setup.Copies();
  // An EReportError from the sink passes to the caller; true means only that the job was handed
  // over.
  GetPrintSink().Print(prepared_, job);
  return true;
}

bool TReport::Export(TPdfExport& filter) {
  // Follows the same reuse rule as Print, so exporting after a preview writes the pages that were
  // shown.
  if (prepared_.Empty()) PrepareReport();
  return filter.Execute(prepared_, title_);
}

}  // namespace report
