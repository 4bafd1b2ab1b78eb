#pragma once
// DReportes: the report data module of the contract list. It is created by the load function
// after the general service and freed before it. Its report reads the contract data module's
// datasets as the user's last search left them: the company, the contracts and the user's rights
// row.
#include <string>

#include "data/dataset.h"
#include "rtl/variant.h"
#include "ui/forms.h"

class TDtmReportes : public ui::TDataModule {
 public:
  ~TDtmReportes() override;
  std::string ClassName() const override { return "TDtmReportes"; }

  // "P" shows the contract list in the preview, "R" and "B" print it; any other letter does
  // nothing.
  void GenerarReporte(const std::string& pStTipSalRpt);

  // The report's value handler: the variables the report asks for by name. Names it does not
  // know leave Value as it is.
  void RptNmContrGetValue(const std::string& VarName, rtl::Variant& Value);

  // The template's script before each contract row: the texts of the salary type, the payment
  // regime and the personnel expense, from the current contract row and the company row.
  void AntesDeContrato(const data::TDataSet& contrato, const data::TDataSet& empresa);

  // Script variables of the template, as the last row left them.
  std::string gStTipSala, gStActividad, gStTipPago, gStTipSalaMmo, gStTipoPagoMmo;
  // The personnel-expense text of the current row.
  std::string gStGastosPersonal;
};

// The module's one instance (set before its creation handler runs, cleared when it is freed).
extern TDtmReportes* DtmReportes;
