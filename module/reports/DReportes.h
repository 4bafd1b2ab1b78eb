#pragma once
// DReportes: the report data module of the contract list. It is created by the load function
// after the general service and freed before it. Its report reads the contract data module's
// datasets as the user's last search left them: the company, the contracts and the user's rights
// row; it opens nothing but the node-name query and, through the describer, the filter flag.
#include <string>

#include "data/dataset.h"
#include "report/export.h"
#include "report/print.h"
#include "report/report.h"
#include "rtl/variant.h"
#include "ui/forms.h"

class TDtmReportes : public ui::TDataModule {
 public:
  TDtmReportes();
  ~TDtmReportes() override;
  std::string ClassName() const override { return "TDtmReportes"; }

  // "P" shows the contract list in the preview (the last prepared report cleared first), "R"
  // and "B" prepare it and print it; any other letter does nothing.
  void GenerarReporte(const std::string& pStTipSalRpt);

  // The report's value handler: the variables the report asks for by name. Names it does not
  // know leave Value as it is.
  void RptNmContrGetValue(const std::string& VarName, rtl::Variant& Value);

  // The template's script before each contract row: the texts of the salary type, the payment
  // regime and the personnel expense, from the current contract row and the company row.
  void AntesDeContrato(const data::TDataSet& contrato, const data::TDataSet& empresa);

  // The report and its datasets, export filter and printer set-up (owned by the module).
  report::TReport* RptNmContr = nullptr;
  report::TReportDataSet* frxDtsGnEmpre = nullptr;
  report::TReportDataSet* frxDtsNmContr = nullptr;
  report::TReportDataSet* frxDtsNmPectr = nullptr;
  report::TPdfExport* frxPDFExport1 = nullptr;
  report::TPrinterSetupDialog* PrinterSetupDialog = nullptr;

  // Script variables of the template, as the last row left them. gStActividad is declared with
  // them but never assigned: the report shows the value handler's caption.
  std::string gStTipSala, gStActividad, gStTipPago, gStTipSalaMmo, gStTipoPagoMmo;
  // The personnel-expense text of the current row.
  std::string gStGastosPersonal;

 private:
  // The template of RptNmContr: page, bands, memos, variables and script (plantilla.cpp).
  void CrearPlantilla();
  // The report datasets over the contract data module's datasets as they are now.
  void EnlazarDatos();
  // The script's steps before each page, each contract row and the summary.
  void AntesDePagina();
  void AntesDeFila();
  void AntesDeResumen();
};

// The module's one instance (set before its creation handler runs, cleared when it is freed).
extern TDtmReportes* DtmReportes;
