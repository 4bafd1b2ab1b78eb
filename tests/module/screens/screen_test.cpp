// The contract screen on a real embedded server over the fixture database: start-up, field
// rights, staff-plant controls, the country front end, the company switch and the message dialog;
// and its pure helpers (the export SELECT, BuscarItemIndex, NumCol).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "appserver/embedded_server.h"
#include "base/globals.h"
#include "db/builder.h"
#include "rtl/exceptions.h"
#include "rtl/library.h"
#include "servicios.h"
#include "ui/forms.h"
#include "screen_fixture.h"
#include "zopdialogs.h"

namespace {

std::string Leer(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---------------------------------------------------------------------------------------------
// Pure helpers.

TEST(ExportSelect, MatchesTheReviewedTexts) {
  struct Caso {
    int pais;
    bool distribucion;
    const char* archivo;
  };
  for (const Caso& c : {Caso{1, false, "export_select_pais1.sql"},
                        Caso{1, true, "export_select_pais1_distribucion.sql"},
                        Caso{3, false, "export_select_pais3.sql"},
                        Caso{3, true, "export_select_pais3_distribucion.sql"}}) {
    const std::string sql =
        ComponerSQLExcel(c.pais, ColumnasDistribucionExcel(c.distribucion), false) + "\n";
    EXPECT_EQ(sql, Leer(fs::path(LORVANE_TEST_DATA) / "expected" / c.archivo)) << c.archivo;
  }
  // The billing-distribution column comes last, only when it is shown.
  const std::string conFact = ComponerSQLExcel(1, ColumnasDistribucionExcel(false), true);
  EXPECT_NE(conFact.find("C.GAS_PERS, C.COD_FACT FROM NM_CONTR C"), std::string::npos);
}

TEST(ExportSelect, CountryThreeLeavesOutShiftsPensionsAndRegimes) {
  const std::string sql = ComponerSQLExcel(3, ColumnasDistribucionExcel(false), false);
  for (const char* c : {"C.MAN_TURN", "C.TIP_PENS", "C.REG_SALA", "DTFNMBTURNO", "DTFNMBGRTUR"})
    EXPECT_EQ(sql.find(c), std::string::npos) << c;
  // The joins stay: the statement has no WHERE and no ORDER BY.
  EXPECT_NE(sql.find("LEFT JOIN NM_TURNO TUR"), std::string::npos);
  EXPECT_EQ(sql.find("WHERE C."), std::string::npos);
  EXPECT_EQ(sql.find("ORDER BY"), std::string::npos);
}

TEST(BuscarItemIndex, FindsByTrimmedCaptionIgnoringCase) {
  ui::TDBRadioGroup grupo;
  for (const char* i : {"Indefinido", "Aprendices", "Pensionado", "Aprendices "})
    grupo.Items().Add(i);
  struct Caso {
    const char* buscado;
    int indice;
  } casos[] = {
      {"  aprendices ", 3}, {"INDEFINIDO", 0}, {"Pensionado", 2}, {"Catedrático", -1}, {"", -1}};
  for (const Caso& c : casos) EXPECT_EQ(BuscarItemIndex(grupo, c.buscado), c.indice) << c.buscado;
}

// ---------------------------------------------------------------------------------------------
// The screen on the server.

TEST_F(ScreenTest, StartUpWithoutRightsRowShowsEverythingTheCompanyUses) {
  Cargar("ADMIN", 1);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(gStNombProg, "ZLorvane");
  EXPECT_EQ(frm_->CodiProg(), "ZLorvane");
  EXPECT_EQ(gStCampoLlave, "cod_empl");
  EXPECT_EQ(gStCodUsuario, "ADMIN");
  EXPECT_EQ(frm_->CodiUsua(), "ADMIN");
  EXPECT_EQ(frm_->GetDriver(), "MSSQL");
  // Company 1 uses its three fixed concepts.
  EXPECT_TRUE(frm_->gBoConFijo1 && frm_->gBoConFijo2 && frm_->gBoConFijo3);
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(frm_->PgCConceptos->Pages(p)->TabVisible()) << p;
  EXPECT_EQ(frm_->PgCConceptos->ActivePageIndex(), 0);
  EXPECT_EQ(frm_->TbsFijo2->Caption(), "Prima Técnica");
  for (const char* c : {"sue_basi", "con_fij1", "con_fij2", "con_fij3"})
    EXPECT_TRUE(Col(c).Visible());
  EXPECT_FALSE(frm_->SpdBttnPlanta->Enabled());
  // The record counter shows, read-only; the header and the record view are grey.
  EXPECT_TRUE(frm_->LblRegistro->Visible());
  EXPECT_FALSE(frm_->LblRegistro->Enabled());
  EXPECT_EQ(frm_->Get<ui::TPanel>("PnlEncabezado").Color(), ui::clLockedGrey);
  EXPECT_EQ(frm_->ScBFrm->Color(), ui::clLockedGrey);
  // Z0000017 is on for company 1: the field change log is attached.
  EXPECT_TRUE(frm_->ZLogCampo->Active());
  // Z0000185 is on: "Extralegales" once at position 3, in the group and in the pick list.
  const auto& items = frm_->Get<ui::TDBRadioGroup>("DBRG8").Items().Items();
  EXPECT_EQ(std::count(items.begin(), items.end(), "Extralegales"), 1);
  EXPECT_EQ(items.at(3), "Extralegales");
  const auto& picks = Col("ind_sind").PickList().Items();
  EXPECT_EQ(std::count(picks.begin(), picks.end(), "Extralegales"), 1);
  // The export SELECT of country 1 without distribution.
  EXPECT_EQ(frm_->SQLExcel(), ComponerSQLExcel(1, ColumnasDistribucionExcel(false), false));
  EXPECT_EQ(gSmPaisEmpresa, 1);
}

TEST_F(ScreenTest, StartUpWithoutTheSalaryRightHidesTheSalary) {
  Cargar("SINSUEL", 1);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  data::TDataSet& c = *DtmLorvane->QryNmContr;
  for (const char* f : {"sue_basi", "fec_suel", "sue_ante"}) {
    EXPECT_FALSE(c.FieldByName(f).Visible()) << f;
    EXPECT_FALSE(Col(f).Visible()) << f;
  }
  EXPECT_EQ(c.FieldByName("sue_basi").DisplayLabel(), "Consecutivo Libro");
  EXPECT_FALSE(frm_->PgCConceptos->Pages(0)->TabVisible());
  EXPECT_FALSE(frm_->TbSSueldos->Visible());
  // Concept 1 may be seen, concept 2 not; the last concept (3) decides the percentage.
  EXPECT_TRUE(frm_->TbSFijo1->TabVisible());
  EXPECT_FALSE(frm_->TbsFijo2->TabVisible());
  EXPECT_FALSE(Col("con_fij2").Visible());
  EXPECT_TRUE(c.FieldByName("DtfPorPrimAnti").Visible());
  // PER_VSFV "N": the expiry date is hidden.
  EXPECT_FALSE(frm_->DBEdtFecVenc->Visible());
  EXPECT_FALSE(frm_->SpdBttnPlanta->Enabled());
  EXPECT_EQ(frm_->PgCConceptos->ActivePage(), frm_->TbSCompensacion);
}

TEST_F(ScreenTest, StaffPlantControlsFollowTipPlanAndZ0000011) {
  Cargar("ADMIN", 1);
  struct Caso {
    const char* tipPlan;  // nullptr: no NM_PARAM row
    const char* z11;
    bool edit, boton;
  } casos[] = {{nullptr, "N", false, false},
               {"N", "N", false, true},
               {"G", "S", false, true},
               {"G", "N", true, false},
               {"X", "S", true, false}};
  for (const Caso& c : casos) {
    Sql("DELETE FROM NM_PARAM WHERE COD_EMPR = 1");
    if (c.tipPlan)
      Sql(std::string("INSERT INTO NM_PARAM (COD_EMPR, TIP_PLAN) VALUES (1, '") + c.tipPlan + "')");
    Sql(std::string("UPDATE GN_DIGIF SET VAL_VARI = '") + c.z11 + "' WHERE COD_VARI = 'Z0000011'");
    DtmGnLibre->ReConsultar(*DtmLorvane->QryNmParam, {rtl::Variant(1)});
    frm_->ControlesPlanta();
    const std::string caso = std::string(c.tipPlan ? c.tipPlan : "-") + "/" + c.z11;
    EXPECT_EQ(frm_->DBEdtRmtPlan->Visible(), c.edit) << caso;
    EXPECT_EQ(frm_->Label64->Visible(), c.edit) << caso;
    EXPECT_EQ(frm_->ZPFRmtPlan->Visible(), c.edit) << caso;
    EXPECT_EQ(frm_->SpdBttnPlanta->Visible(), c.boton) << caso;
  }
}

TEST_F(ScreenTest, CountryTwoColumnsAreAddedOnceAndHiddenElsewhere) {
  Cargar("ADMIN", 2);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_TRUE(gBoColumnasDecimo);
  EXPECT_TRUE(Col("cod_pens").Visible());
  EXPECT_EQ(DtmLorvane->QryNmContr->FieldByName("cod_pens").DisplayLabel(), "Decimo Tercero");
  ASSERT_TRUE(frm_->ElegirEmpresa(1));
  EXPECT_FALSE(gBoColumnasDecimo);
  EXPECT_FALSE(Col("cod_pens").Visible());
  EXPECT_FALSE(Col("tip_coti").Visible());
  ASSERT_TRUE(frm_->ElegirEmpresa(2));
  EXPECT_EQ(Columnas("cod_pens"), 1);
  EXPECT_EQ(Columnas("tip_coti"), 1);
  EXPECT_TRUE(Col("cod_pens").Visible() && Col("tip_coti").Visible());
  EXPECT_EQ(frm_->Label18->Caption(), "Cargo / Rango");
  EXPECT_EQ(frm_->PageControl3->ActivePage(), frm_->TabSheet2);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ScreenTest, CountryFourThenOneRestoresTheContractTypes) {
  Cargar("ADMIN", 4);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(frm_->DBRGtip_cont->Items().Items(),
            (std::vector<std::string>{"Indefinido", "Pensionado"}));
  EXPECT_EQ(frm_->DBRGtip_cont->Values().Items(), (std::vector<std::string>{"I", "P"}));
  EXPECT_EQ(Col("tip_cont").PickList().Items(),
            (std::vector<std::string>{"I-Indefinido", "F-Término Fijo", "P-Pensionado"}));
  EXPECT_EQ(frm_->LblTipRete->Caption(), "Impuesto Único");
  EXPECT_FALSE(frm_->LblTipRete->Visible());  // countries other than 1 and 2 hide it
  ASSERT_TRUE(frm_->ElegirEmpresa(1));
  EXPECT_EQ(frm_->DBRGtip_cont->Items().Items(),
            (std::vector<std::string>{"Indefinido", "Pensionado", "Catedrático"}));
  EXPECT_EQ(frm_->DBRGtip_cont->Values().Items(), (std::vector<std::string>{"I", "P", "C"}));
  EXPECT_EQ(frm_->TabSheet4->Caption(), "Seguridad Social");
  EXPECT_TRUE(frm_->LblTipRete->Visible());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ScreenTest, NumColMatchesTheFieldNameExactly) {
  Cargar("ADMIN", 1);
  EXPECT_EQ(frm_->NumCol("tip_cont"), 5);
  EXPECT_EQ(frm_->NumCol("fec_venc"), 17);
  EXPECT_EQ(frm_->NumCol("tip_pens"), 45);
  EXPECT_THROW(frm_->NumCol("TIP_CONT"), rtl::EListError);
}

TEST_F(ScreenTest, TheListOpensEmptyUntilASearch) {
  Cargar("ADMIN", 1);
  base::SClientDataSet& contratos = *DtmLorvane->QryNmContr;
  ASSERT_TRUE(contratos.Active());
  EXPECT_EQ(contratos.RecordCount(), 0);
  EXPECT_NE(frm_->ZSDBQbeFrm->SQLActual().find(" AND 1=0"), std::string::npos);
  frm_->ZSDBQbeFrm->Buscar({});
  EXPECT_GT(contratos.RecordCount(), 0);
  for (contratos.First(); !contratos.Eof(); contratos.Next())
    EXPECT_EQ(contratos.FieldByName("cod_empr").AsInteger(), 1);

  // Company 0 has no company condition: the always-false one starts the WHERE.
  Sql("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, PAI_EMPR, COD_DIFL) VALUES (0, 'Consolidado', 1, "
      "1)");
  Sql("INSERT INTO GN_USEMP (COD_USUA, COD_EMPR) VALUES ('ADMIN', 0)");
  frm_->CargarEmpresas();
  ASSERT_TRUE(frm_->ElegirEmpresa(0));
  EXPECT_TRUE(contratos.Active());
  EXPECT_EQ(contratos.RecordCount(), 0);
  EXPECT_NE(frm_->ZSDBQbeFrm->SQLActual().find(" WHERE 1=0"), std::string::npos);
  EXPECT_EQ(frm_->ZSDBQbeFrm->SQLActual().find(" AND 1=0"), std::string::npos);
}

TEST_F(ScreenTest, AFailedSwitchClosesThePreviousCompanysContracts) {
  Cargar("ADMIN", 1);
  frm_->ZSDBQbeFrm->Buscar({});
  ASSERT_GT(DtmLorvane->QryNmContr->RecordCount(), 0);
  DtmLorvane->QryNmVaria->SetProviderName("DtsPNoExiste");
  EXPECT_FALSE(frm_->ElegirEmpresa(2));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].rfind("Problemas Abriendo Consultas En Base de Datos!!.\r", 0), 0u)
      << errors_[0];
  EXPECT_FALSE(DtmLorvane->QryNmContr->Active());
  // The switch stopped there: the front end is still the previous company's.
  EXPECT_EQ(gSmPaisEmpresa, 1);
}

TEST_F(ScreenTest, AFailureLaterInTheSwitchCancelsTheEditAndClosesTheList) {
  Cargar("ADMIN", 1);
  base::SClientDataSet& contratos = *DtmLorvane->QryNmContr;
  frm_->ZSDBQbeFrm->Buscar({});
  ASSERT_TRUE(contratos.Locate("ind_acti", rtl::Variant("A")));
  const std::string clave =
      "COD_EMPR = 1 AND COD_EMPL = " + contratos.FieldByName("cod_empl").AsString() +
      " AND NRO_CONT = " + contratos.FieldByName("nro_cont").AsString();
  auto observacion = [&] {
    frm_->CdsTemporal->Close();
    frm_->CdsTemporal->SetCommandText("SELECT OBS_ERVA FROM NM_CONTR WHERE " + clave);
    frm_->CdsTemporal->Open();
    return frm_->CdsTemporal->FieldByName("OBS_ERVA").AsString();
  };
  const std::string guardada = observacion();
  // Company 2 reads a shift setting that is not a number, well after it has become current.
  Sql("UPDATE GN_DIGIF SET VAL_VARI = 'dos' WHERE COD_VARI = 'Z0000059' AND PAI_VARI = 0");
  int cancelaciones = 0;
  const auto alCancelar = contratos.AfterCancel;
  contratos.AfterCancel = [&](data::TDataSet& d) {
    ++cancelaciones;
    if (alCancelar) alCancelar(d);
  };
  dialogs_->QueueAnswer("Yes");  // no novelty date yet: today's is taken
  contratos.Edit();
  contratos.FieldByName("obs_erva").SetAsString("Cambio sin guardar");

  EXPECT_FALSE(frm_->ElegirEmpresa(2));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("'dos'"), std::string::npos) << errors_[0];
  EXPECT_EQ(CodigoEmpresa(), 2);
  EXPECT_EQ(cancelaciones, 1);
  EXPECT_FALSE(contratos.Active());
  EXPECT_EQ(observacion(), guardada);
}

TEST_F(ScreenTest, TheUnionChoicesOfTheCompanySurviveTheFrontEnd) {
  Cargar("ADMIN", 2);  // Z0000050 is on for company 2
  EXPECT_EQ(frm_->DBRG8->Caption(), "Vales de Alimentación");
  EXPECT_EQ(Col("ind_sind").PickList().Items().front(), "N. Médicos Sal.Fijo");
  ASSERT_TRUE(frm_->ElegirEmpresa(4));  // off for company 4; country 4 renames the third pick
  EXPECT_EQ(frm_->DBRG8->Caption(), "Sindicato");
  EXPECT_EQ(Col("ind_sind").PickList().Items(),
            (std::vector<std::string>{"N. Ninguno", "C. Convencionado", "Adherente",
                                      "P. Pacto Colectivo"}));
  EXPECT_EQ(frm_->DBRG8->Items().Items().at(1), "Adherente");
}

TEST_F(ScreenTest, MessageDialogGoesThroughTheLibraryOrAsksTheSameQuestion) {
  Cargar("ADMIN", 1);
  auto llamadas = reinterpret_cast<TZOpDialogsLlamadas>(
      rtl::GetProcAddress(rtl::LoadLibrary("ZOpDialogs.dll"), "ZOpDialogsLlamadas"));
  ASSERT_NE(llamadas, nullptr);
  const int antes = llamadas();
  const std::vector<std::u16string> botones = {u"Aceptar", u"Cancelar"};
  dialogs_->QueueAnswer("Cancelar");
  EXPECT_EQ(frm_->ZMessageDlg(u"¿Continuar?", ui::TMsgDlgType::mtConfirmation, botones), 1);
  dialogs_->QueueAnswer("Close");  // the library's dialog closed without a choice cancels too
  EXPECT_EQ(frm_->ZMessageDlg(u"¿Continuar?", ui::TMsgDlgType::mtConfirmation, botones), 1);
  EXPECT_EQ(llamadas(), antes + 2);

  // Without the library, or with one that lacks the dialog, the platform's dialog asks the same
  // question: still the user's answer.
  const fs::path vacia =
      fs::temp_directory_path() / ("lorvane-sin-dialogos-" + std::to_string(getpid()));
  fs::create_directories(vacia);
  struct Caso {
    std::string carpeta;
    bool conLibreria;
  };
  for (const Caso& c : {Caso{vacia.string(), false}, Caso{LORVANE_DIALOGOS_SIN_ENTRADA, true}}) {
    SCOPED_TRACE(c.carpeta);
    ASSERT_TRUE(rtl::SetLibraryDirectory(c.carpeta));
    rtl::LibraryHandle libreria = rtl::LoadLibrary("ZOpDialogs.dll");
    ASSERT_EQ(libreria != nullptr, c.conLibreria) << rtl::LastLibraryError();
    ASSERT_EQ(rtl::GetProcAddress(libreria, "ZMessageDlg"), nullptr);
    const size_t registros = ui::GetDialogService().Records().size();
    dialogs_->QueueAnswer("Aceptar");
    EXPECT_EQ(frm_->ZMessageDlg(u"¿Continuar?", ui::TMsgDlgType::mtConfirmation, botones), 0);
    EXPECT_EQ(llamadas(), antes + 2);
    ASSERT_EQ(ui::GetDialogService().Records().size(), registros + 1);
    const ui::DialogRecord& r = ui::GetDialogService().Records().back();
    EXPECT_EQ(r.text, "¿Continuar?");
    EXPECT_EQ(r.buttons, (std::vector<std::string>{"Aceptar", "Cancelar"}));
    // Closed without a choice: the answer that cancels, wherever it stands.
    const struct {
      std::vector<std::u16string> botones;
      uint16_t respuesta;
    } cerrados[] = {{botones, 1},
                    {{u"No", u"Sí"}, 0},
                    {{u"Continuar", u"Detener"}, 1},  // no cancelling caption: the last one
                    {{u"Aceptar"}, 0}};
    for (const auto& k : cerrados) {
      dialogs_->QueueAnswer("Close");
      EXPECT_EQ(frm_->ZMessageDlg(u"¿Continuar?", ui::TMsgDlgType::mtConfirmation, k.botones),
                k.respuesta);
      EXPECT_EQ(ui::GetDialogService().Records().back().answer, "Close");
    }
  }
  dialogs_->CheckAllUsed();
  fs::remove_all(vacia);
  rtl::SetLibraryDirectory(plugins_);
}

// The data module finds these controls on the screen by name and class and does nothing when one
// is missing, so a control renamed or retyped in the form description would silently switch a
// rule off. Each lookup, as the data module makes it, against the screen built from its
// description.
TEST_F(ScreenTest, EveryControlTheDataModuleLooksUpIsOnTheScreen) {
  Cargar("ADMIN", 1);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  const std::vector<std::pair<const char*, std::function<bool(const char*)>>> buscados = {
      {"rgDecTercero", [](const char* n) { return ControlPantalla<ui::TItemsControl>(n); }},
      {"rgDecCuarto", [](const char* n) { return ControlPantalla<ui::TItemsControl>(n); }},
      {"DBRGtip_cont", [](const char* n) { return ControlPantalla<ui::TDBRadioGroup>(n); }},
      {"VirtualStringTree1", [](const char* n) { return ControlPantalla<ui::TTreeView>(n); }},
      {"tbsDistFacturacion", [](const char* n) { return ControlPantalla<ui::TTabSheet>(n); }},
  };
  for (const auto& [nombre, encontrado] : buscados) EXPECT_TRUE(encontrado(nombre)) << nombre;
  // The lookup itself tells a missing control and one of another class apart from a found one.
  EXPECT_EQ(ControlPantalla<ui::TControl>("rgDecQuinto"), nullptr);
  EXPECT_EQ(ControlPantalla<ui::TTreeView>("rgDecTercero"), nullptr);
}

}  // namespace
