#pragma once
// The contract screen and the report data module on a real embedded server over the fixture
// database, created as the load function creates them.
#include "DReportes.h"
#include "tests/module/screens/screen_fixture.h"

class ReportTest : public ScreenTest {
 protected:
  void TearDown() override {
    ScreenTest::TearDown();
    DtmReportes = nullptr;
  }
  // The report module, then the data modules and the screen, for this user and company.
  void Cargar(const std::string& usuario, int empresa) {
    DtmReportes = ui::Create<TDtmReportes>(ui::Application(), "DtmReportes");
    ScreenTest::Cargar(usuario, empresa);
    ASSERT_TRUE(errors_.empty()) << errors_.front();
  }
  void Buscar(const std::vector<base::QbeCriterion>& rows) { frm_->ZSDBQbeFrm->Buscar(rows); }
  rtl::Variant Valor(const std::string& name, rtl::Variant start = rtl::Variant("sin valor")) {
    DtmReportes->RptNmContrGetValue(name, start);
    return start;
  }
};
