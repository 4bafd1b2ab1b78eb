// The contract list report laid out on the demo contracts: its bands, cells and the rights and
// company rules of its script, read from the prepared pages; the letters of GenerarReporte; the
// PDF as a reader sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "report/print.h"
#include "rtl/strings.h"
#include "tests/module/reports/reports_fixture.h"
#include "tests/support/program_output.h"

namespace {

const base::QbeCriterion kMaria{"cod_empl", "=", "52987654", ""};

// The report prepared as the preview shows it.
class ContractReportTest : public ReportTest {
 protected:
  const report::TPreparedReport& Preparar() {
    dialogs_->QueuePick("Cerrar");
    DtmReportes->GenerarReporte("P");
    return DtmReportes->RptNmContr->PreparedPages();
  }
  static std::string Lineas(const report::TPreparedReport& pages) {
    std::string out;
    for (const auto& l : pages.TextLines()) out += l + "\n";
    return out;
  }
  // The texts of a memo on all pages, in order.
  static std::vector<std::string> Textos(const report::TPreparedReport& pages,
                                         const std::string& memo) {
    std::vector<std::string> out;
    for (const auto& p : pages.Pages)
      for (const report::TPageText* t : p.TextsOf(memo)) out.push_back(t->Text);
    return out;
  }
};

TEST_F(ContractReportTest, OneEmployeesContractsUnderOneHeading) {
  Cargar("ADMIN", 1);
  Buscar({kMaria});
  DtmLorvane->QryNmContr->Next();
  const report::TPreparedReport& pages = Preparar();
  ASSERT_EQ(pages.PageCount(), 1) << Lineas(pages);
  const std::string text = Lineas(pages);
  // The letterhead, the heading of the employee once, both contracts and the end.
  EXPECT_NE(text.find("Industrias Andinas S.A."), std::string::npos) << text;
  EXPECT_NE(text.find("Nómina - Reporte de Contratos"), std::string::npos);
  EXPECT_NE(text.find("Página: 1"), std::string::npos);
  EXPECT_NE(text.find("Velmor: ZLorvane"), std::string::npos);
  EXPECT_NE(text.find("Usuario: ADMIN"), std::string::npos);
  EXPECT_NE(text.find("Velmor by Castrel"), std::string::npos);
  EXPECT_EQ(Textos(pages, "MemEmpleado"),
            std::vector<std::string>{"Identificación: 52987654 MARÍA FERNANDA LÓPEZ RUIZ"});
  const std::vector<std::string> contratos = Textos(pages, "MemNroCont");
  ASSERT_EQ(contratos.size(), 2u);
  EXPECT_EQ(rtl::Trim(contratos[0]), "1");
  EXPECT_EQ(rtl::Trim(contratos[1]), "2");
  EXPECT_EQ(Textos(pages, "MemTotal"), std::vector<std::string>{"2"});
  EXPECT_EQ(Textos(pages, "MemFiltros"),
            std::vector<std::string>{"Código Empresa Igual a 1 y Identificación Igual a 52987654"});
  // No rights row: the salary with the company's currency, the expiry date where there is one.
  EXPECT_EQ(Textos(pages, "MemSueBasi"),
            (std::vector<std::string>{"$ 3.200.000,00", "$ 9.000.000,00"}));
  EXPECT_EQ(Textos(pages, "MemFecVenc"), (std::vector<std::string>{"29/02/2020", ""}));
  EXPECT_EQ(Textos(pages, "MemActividad"), (std::vector<std::string>{"Inactivo", "Activo"}));
  // Country 1: the chair classification, not the retirement notice.
  EXPECT_EQ(Textos(pages, "LblClaCate").size(), 2u);
  EXPECT_TRUE(Textos(pages, "LblFecNotr").empty());
  // The list stands on the user's row again.
  EXPECT_EQ(DtmLorvane->QryNmContr->RecNo(), 2);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContractReportTest, AnEmptyListPrintsHeaderFooterAndTheCountZero) {
  Cargar("ADMIN", 107);
  ASSERT_EQ(DtmLorvane->QryNmContr->RecordCount(), 0);
  const report::TPreparedReport& pages = Preparar();
  ASSERT_EQ(pages.PageCount(), 1);
  EXPECT_TRUE(Textos(pages, "MemEmpleado").empty());
  EXPECT_TRUE(Textos(pages, "MemNroCont").empty());
  EXPECT_EQ(Textos(pages, "MemTotal"), std::vector<std::string>{"0"});
  EXPECT_EQ(Textos(pages, "LblTotal"), std::vector<std::string>{"Total Registros de Detalle :"});
  // Company 107 describes no search: the filter's label and text are left out.
  EXPECT_TRUE(Textos(pages, "LblFiltros").empty());
  EXPECT_TRUE(Textos(pages, "MemFiltros").empty());
  EXPECT_EQ(Textos(pages, "MemNomEmpr"), std::vector<std::string>{"Transportes La Sabana Ltda."});
}

// The search in words depends on the company's flag; a statement the analyser refuses is still
// described, with its qualifiers, and the report prints.
TEST_F(ContractReportTest, TheFilterDescriptionAtTheEnd) {
  Cargar("ADMIN", 1);
  Buscar({kMaria});
  data::TClientDataSet& c = *DtmLorvane->QryNmContr;
  const std::string consulta = c.CommandText();
  c.SetCommandText(consulta + " HAVING C.COD_EMPL > 1");
  const report::TPreparedReport& refused = Preparar();
  const std::vector<std::string> texto = Textos(refused, "MemFiltros");
  ASSERT_EQ(texto.size(), 1u);
  EXPECT_NE(texto[0].find("Identificación Igual a 52987654"), std::string::npos) << texto[0];
  EXPECT_NE(texto[0].find("C.Identificación Mayor a 1"), std::string::npos) << texto[0];
  EXPECT_EQ(Textos(refused, "MemTotal"), std::vector<std::string>{"2"});

  // Without any Z0000241 row nothing is described: only the count.
  c.SetCommandText(consulta);
  Sql("DELETE FROM GN_DIGIF WHERE COD_VARI = 'Z0000241'");
  const report::TPreparedReport& pages = Preparar();
  EXPECT_TRUE(Textos(pages, "LblFiltros").empty());
  EXPECT_TRUE(Textos(pages, "MemFiltros").empty());
  EXPECT_EQ(Textos(pages, "MemTotal"), std::vector<std::string>{"2"});
}

TEST_F(ContractReportTest, AGroupForEachRunOfOneEmployee) {
  Cargar("ADMIN", 1);
  Buscar({});
  data::TDataSet& c = *DtmLorvane->QryNmContr;
  std::vector<std::string> esperados;
  std::string anterior;
  int filas = 0;
  for (c.First(); !c.Eof(); c.Next(), ++filas) {
    const std::string empleado = c.FieldByName("cod_empl").DisplayText();
    if (empleado != anterior) esperados.push_back(empleado);
    anterior = empleado;
  }
  ASSERT_GT(filas, static_cast<int>(esperados.size()));
  c.First();
  const report::TPreparedReport& pages = Preparar();
  const std::vector<std::string> grupos = Textos(pages, "MemEmpleado");
  ASSERT_EQ(grupos.size(), esperados.size());
  for (size_t i = 0; i < grupos.size(); ++i)
    EXPECT_EQ(grupos[i].rfind("Identificación: " + esperados[i] + " ", 0), 0u) << grupos[i];
  EXPECT_EQ(Textos(pages, "MemTotal"), std::vector<std::string>{std::to_string(filas)});
}

TEST_F(ContractReportTest, WithoutTheRightsTheAmountsAndTheExpiryAreEmpty) {
  Cargar("SINVALOR", 1);
  Sql("UPDATE NM_CONTR SET CON_FIJ2 = 1500 WHERE COD_EMPL = 52987654");
  Buscar({kMaria});
  const report::TPreparedReport& pages = Preparar();
  const std::vector<std::string> vacios{"", ""};
  EXPECT_EQ(Textos(pages, "MemSueBasi"), vacios);
  EXPECT_EQ(Textos(pages, "MemConFij1"), vacios);
  EXPECT_EQ(Textos(pages, "MemConFij3"), vacios);
  EXPECT_EQ(Textos(pages, "MemFecVenc"), vacios);
  // PER_VIE2 "S": the second concept keeps its amount.
  EXPECT_EQ(Textos(pages, "MemConFij2"), (std::vector<std::string>{"$ 1.500,00", "$ 1.500,00"}));
}

TEST_F(ContractReportTest, RowTextsOfTheScriptAndTheCountry) {
  Cargar("ADMIN", 1);
  // Contract 1 a fixed salary of a company of country 11, contract 2 an unknown salary type and
  // activity, and data that looks like markup.
  Sql("UPDATE NM_CONTR SET TIP_SALA = 'X', IND_ACTI = 'Q', GAS_PERS = 'T' WHERE COD_EMPL = "
      "52987654 AND NRO_CONT = '2'");
  Sql("UPDATE NM_CONTR SET TIP_SALA = 'F', GAS_PERS = 'P', FEC_NOTR = '2020-01-15' WHERE "
      "COD_EMPL = 52987654 AND NRO_CONT = '1'");
  Sql("UPDATE GN_EMPRE SET PAI_EMPR = 11 WHERE COD_EMPR = 1");
  Sql("UPDATE BI_EMPLE SET NOM_EMPL = '<b>x</b>' WHERE COD_EMPL = 52987654");
  DtmLorvane->QryGnEmpre->Close();
  DtmLorvane->QryGnEmpre->Open();
  Buscar({kMaria});
  const report::TPreparedReport& pages = Preparar();
  EXPECT_EQ(Textos(pages, "MemTipSala"), (std::vector<std::string>{"FIJO", ""}));
  EXPECT_EQ(Textos(pages, "MemActividad"), (std::vector<std::string>{"Inactivo", "Q"}));
  EXPECT_EQ(Textos(pages, "MemGasPers"), (std::vector<std::string>{"Permanente", "Transitorio"}));
  // PRIVADA: the salary regime.
  EXPECT_EQ(Textos(pages, "LblTipPago"),
            (std::vector<std::string>{"Régimen Salarial", "Régimen Salarial"}));
  // Country 11: the retirement notice, no chair classification.
  EXPECT_EQ(Textos(pages, "MemFecNotr"), (std::vector<std::string>{"15/01/2020", ""}));
  EXPECT_TRUE(Textos(pages, "LblClaCate").empty());
  EXPECT_EQ(Textos(pages, "MemEmpleado"),
            std::vector<std::string>{"Identificación: 52987654 <b>x</b> LÓPEZ RUIZ"});
}

// The report's buttons: "P" shows the preview, "R" and "B" ask for the printer and print; other
// letters, lower case too, do nothing.
TEST_F(ContractReportTest, TheLettersOfGenerarReporte) {
  Cargar("ADMIN", 1);
  Buscar({kMaria});
  const std::string pdf = db_.string() + ".print.pdf";
  auto* sink = dynamic_cast<report::PdfFilePrintSink*>(
      &report::SetPrintSink(std::make_unique<report::PdfFilePrintSink>(pdf)));
  struct Caso {
    const char* letra;
    const char* respuesta;
    const char* forma;
    int trabajos;
  } casos[] = {{"P", "Cerrar", "TFrmReportPreview", 0}, {"R", "Aceptar", "TFrmPrinterSetup", 1},
               {"B", "Aceptar", "TFrmPrinterSetup", 2}, {"B", "Cancelar", "TFrmPrinterSetup", 2},
               {"p", nullptr, nullptr, 2},              {"", nullptr, nullptr, 2},
               {"X", nullptr, nullptr, 2}};
  for (const Caso& k : casos) {
    dialogs_->ClearRecords();
    if (k.respuesta) dialogs_->QueuePick(k.respuesta);
    DtmReportes->GenerarReporte(k.letra);
    ASSERT_EQ(dialogs_->Records().size(), k.forma ? 1u : 0u) << k.letra;
    if (k.forma) EXPECT_EQ(dialogs_->Records()[0].formClass, k.forma) << k.letra;
    EXPECT_EQ(sink->Jobs(), k.trabajos) << k.letra;
  }
  EXPECT_EQ(sink->LastJob().Title, "Nómina - Reporte de Contratos");
  report::SetPrintSink(nullptr);
  std::remove(pdf.c_str());
  EXPECT_TRUE(errors_.empty());
}

// The screen's report buttons and menu entries: the preview controls preview, the print
// controls print; another sender does nothing.
TEST_F(ContractReportTest, TheScreensReportControls) {
  Cargar("ADMIN", 1);
  Buscar({kMaria});
  const std::string pdf = db_.string() + ".controls.pdf";
  auto* sink = dynamic_cast<report::PdfFilePrintSink*>(
      &report::SetPrintSink(std::make_unique<report::PdfFilePrintSink>(pdf)));
  struct Caso {
    ui::TControl* control;
    const char* respuesta;
    const char* forma;
  } casos[] = {{frm_->spbPreview, "Cerrar", "TFrmReportPreview"},
               {frm_->PrepararPgina1, "Cerrar", "TFrmReportPreview"},
               {frm_->spbReporte, "Aceptar", "TFrmPrinterSetup"},
               {frm_->Imprimir1, "Aceptar", "TFrmPrinterSetup"},
               {frm_->Imprimir3, "Aceptar", "TFrmPrinterSetup"}};
  int trabajos = 0;
  for (const Caso& k : casos) {
    dialogs_->ClearRecords();
    dialogs_->QueuePick(k.respuesta);
    EXPECT_TRUE(k.control->UserClick()) << k.control->Name();
    ASSERT_EQ(dialogs_->Records().size(), 1u) << k.control->Name();
    EXPECT_EQ(dialogs_->Records()[0].formClass, k.forma) << k.control->Name();
    if (std::string(k.forma) == "TFrmPrinterSetup") ++trabajos;
    EXPECT_EQ(sink->Jobs(), trabajos) << k.control->Name();
  }
  dialogs_->ClearRecords();
  frm_->spbPreviewClick(frm_->SpBExcel);
  EXPECT_TRUE(dialogs_->Records().empty());
  report::SetPrintSink(nullptr);
  std::remove(pdf.c_str());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContractReportTest, ThePdfOfThePreviewReadsAsTheReport) {
  Cargar("ADMIN", 1);
  // Data that looks like markup prints as written.
  Sql("UPDATE BI_EMPLE SET APE_EMPL = 'LÓPEZ <b>x</b>' WHERE COD_EMPL = 52987654");
  Buscar({kMaria});
  const std::string pdf = db_.string() + ".pdf";
  // The preview's export asks for the file, writes it and the preview is closed.
  dialogs_->QueuePick("Exportar PDF");
  dialogs_->QueuePick(pdf);
  dialogs_->QueuePick("Cerrar");
  DtmReportes->GenerarReporte("P");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  const std::string info = lorvane_testing::ProgramOutput({"pdfinfo", pdf}).value_or("");
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  const std::string text =
      lorvane_testing::ProgramOutput({"pdftotext", "-layout", pdf, "-"}).value_or("");
  for (const char* part : {"Nómina - Reporte de Contratos", "Identificación: 52987654",
                           "MARÍA FERNANDA LÓPEZ <b>x</b>", "Total Registros de Detalle :",
                           "Código Empresa Igual a 1 y Identificación Igual a 52987654"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  std::remove(pdf.c_str());
}

}  // namespace
