#pragma once
// DReportes: the report data module of the contract list. It is created by the load function
// after the general service and freed before it; its report and datasets come with the report.
#include <string>

#include "ui/forms.h"

class TDtmReportes : public ui::TDataModule {
 public:
  ~TDtmReportes() override;
  std::string ClassName() const override { return "TDtmReportes"; }
};

// The module's one instance (set before its creation handler runs, cleared when it is freed).
extern TDtmReportes* DtmReportes;
