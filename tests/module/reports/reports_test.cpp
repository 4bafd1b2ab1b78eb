// The contract list report's data: the values its variables take and the texts the template's
// script gives each contract row, over the demo contracts of the fixture database.
#include <gtest/gtest.h>

#include "tests/module/reports/reports_fixture.h"

namespace {

const base::QbeCriterion kMaria{"cod_empl", "=", "52987654", ""};

TEST_F(ReportTest, VariablesOfTheContractRowAndTheScreen) {
  Cargar("ADMIN", 1);
  Buscar({kMaria});
  data::TDataSet& c = *DtmLorvane->QryNmContr;
  ASSERT_EQ(c.RecordCount(), 2);
  EXPECT_EQ(Valor("gStCodUsua").AsString(), "ADMIN");
  EXPECT_EQ(Valor("gStNomProg").AsString(), "ZLorvane");
  EXPECT_EQ(Valor("gStSimMone").AsString(), "$");
  // The search in words, the company's own condition included.
  EXPECT_EQ(Valor("gStFiltQBE").AsString(),
            "Código Empresa Igual a 1 y Identificación Igual a 52987654");
  // Contract 1 is inactive: the screen's item caption.
  EXPECT_EQ(c.FieldByName("ind_acti").AsString(), "I");
  EXPECT_EQ(Valor("gStActividad").AsString(), "Inactivo");
  // The name of the contract's organisation node.
  EXPECT_FALSE(Valor("gStNomDepe").AsString().empty());
  EXPECT_EQ(Valor("gStNomDepe").AsString(),
            DtmLorvane->QryGnAnive->FieldByName("NOM_NIVE").AsString());
  // Names the handler does not supply keep their value, letter case counting.
  for (const char* name : {"gStDateFormat", "gSmCodEmpr", "gstcodusua", "Otra"})
    EXPECT_EQ(Valor(name).AsString(), "sin valor") << name;
  // The datasets stay as they were: the user's row, open.
  EXPECT_EQ(c.RecNo(), 1);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ReportTest, ChairClassificationAndActivityFromTheRow) {
  Cargar("ADMIN", 1);
  Sql("UPDATE NM_CONTR SET IND_ACTI = 'X', CLA_CATE = 'R' WHERE COD_EMPL = 52987654 AND "
      "NRO_CONT = '1'");
  Sql("UPDATE NM_CONTR SET CLA_CATE = 'Z' WHERE COD_EMPL = 52987654 AND NRO_CONT = '2'");
  Buscar({kMaria});
  data::TDataSet& c = *DtmLorvane->QryNmContr;
  // No item of the activity group carries "X": the letter itself.
  EXPECT_EQ(Valor("gStActividad").AsString(), "X");
  EXPECT_EQ(Valor("gStTipCate").AsString(), "Postgrado");
  c.Next();
  EXPECT_EQ(Valor("gStActividad").AsString(), "Activo");
  EXPECT_EQ(Valor("gStTipCate").AsString(), "");
}

TEST_F(ReportTest, NoFilterDescriptionForCompany107) {
  Cargar("ADMIN", 107);
  Buscar({});
  EXPECT_EQ(Valor("gStFiltQBE").AsString(), "");
}

// The script's texts for each row: the salary type, its caption, the payment regime by the
// company's kind of entity and the personnel expense. Each row starts from empty texts.
TEST(ReportScript, RowTexts) {
  struct Caso {
    const char* entidad;
    const char* salario;
    const char* cnfj;
    const char* regimen;
    const char* gastos;
    const char* tipSala;
    const char* tipSalaMmo;
    const char* tipoPagoMmo;
    const char* tipPago;
    const char* gastosTexto;
  } casos[] = {
      {"PRIVADA", "F", "S", "A", "P", "FIJO", "Honorarios", "Régimen Salarial", "ACOGIDO",
       "Permanente"},
      {"PRIVADA", "X", "H", "Z", "T", "", "Honorarios", "Régimen Salarial", "", "Transitorio"},
      {" publica", "V", "N", "N", "", "VARIABLE", "Sueldo Básico", "Régimen Salarial",
       "NO ACOGIDO", ""},
      {"RURAL", "I", "", "A", "X", "INTEGRAL", "Sueldo Básico", "Tipo de pago", "COMPLETO", ""},
      {"R", "F", "N", "N", "P", "FIJO", "Sueldo Básico", "Tipo de pago", "POR HORAS",
       "Permanente"},
      {"", "F", "N", "A", "P", "FIJO", "Sueldo Básico", "", "", "Permanente"},
      {"OTRA", "I", "N", "A", "P", "INTEGRAL", "Sueldo Básico", "", "", "Permanente"},
  };
  // The contract row and the company row, in memory.
  data::TClientDataSet c("QryNmContr"), empresa("QryGnEmpre");
  for (const char* f : {"tip_sala", "TIP_CNFJ", "REG_SALA", "GAS_PERS"})
    c.AddField(data::FieldType::String, f, 2);
  empresa.AddField(data::FieldType::String, "TIP_ENTI", 20);
  c.CreateDataSet();
  empresa.CreateDataSet();
  TDtmReportes reportes;
  // A previous row's texts must not stay.
  reportes.gStTipSala = reportes.gStTipPago = "ANTERIOR";
  reportes.gStTipoPagoMmo = reportes.gStTipSalaMmo = "ANTERIOR";
  for (const Caso& k : casos) {
    empresa.Append();
    empresa.FieldByName("TIP_ENTI").SetAsString(k.entidad);
    empresa.Post();
    c.Append();
    c.FieldByName("tip_sala").SetAsString(k.salario);
    c.FieldByName("TIP_CNFJ").SetAsString(k.cnfj);
    c.FieldByName("REG_SALA").SetAsString(k.regimen);
    c.FieldByName("GAS_PERS").SetAsString(k.gastos);
    c.Post();
    reportes.AntesDeContrato(c, empresa);
    EXPECT_EQ(reportes.gStTipSala, k.tipSala) << k.entidad << k.salario;
    EXPECT_EQ(reportes.gStTipSalaMmo, k.tipSalaMmo) << k.entidad << k.cnfj;
    EXPECT_EQ(reportes.gStTipoPagoMmo, k.tipoPagoMmo) << k.entidad;
    EXPECT_EQ(reportes.gStTipPago, k.tipPago) << k.entidad << k.regimen;
    EXPECT_EQ(reportes.gStGastosPersonal, k.gastosTexto) << k.gastos;
  }
}

}  // namespace
