// The save rule chain: the order of its rules, how each stops, what it sets and what it hands
// over to the post-save work.
#include <algorithm>

#include "fixture.h"
#include "rtl/format.h"

namespace reglas {
namespace {

using rtl::EncodeDate;

class CadenaTest : public ReglasTest {
 protected:
  void SetUp() override {
    ReglasTest::SetUp();
    // The chain is what these cases watch: the boss history of the post-save work, which needs
    // the server's methods, stays out of their saves.
    Ejecutar("UPDATE GN_DIGIF SET VAL_VARI = 'N' WHERE COD_VARI = 'Z0000017'");
    Configurar(1);
  }
  void TearDown() override {
    gStManejaPlanta.clear();
    gStValLicNoRemu.clear();
    ReglasTest::TearDown();
  }
  // The company's configuration as the screen's company switch leaves it.
  void Configurar(int company) {
    Empresa(company);
    gStValLicNoRemu = company == 1 || company == 109 ? "S" : "N";
    gStManejaPlanta = company == 402 || company == 109 ? "S" : "N";
    dtm_->gStDigifQTN = company == 109 ? "S" : "N";
  }
  void EditarEn(int company, double employee, const std::string& contract) {
    Configurar(company);
    Editar(company, employee, contract);
  }
  std::string Guardar() {
    return Mensaje([&] { dtm_->QryNmContr->Post(); });
  }
  // A stored edit asks whether the internal résumé follows; these tests decline.
  std::string GuardarEdicion() {
    Dialogos().QueueAnswer("No", "Hoja de Vida Interna");
    return Guardar();
  }
  // A new contract of company 1 with what a person types for it.
  void NuevoContrato(double employee, const char* number) {
    Configurar(1);
    Nuevo(1);
    Poner("cod_empl", employee);
    Poner("nro_cont", number);
    Poner("cod_carg", "ANA030");
    Poner("cod_ccos", 100);
    Poner("sue_basi", 3500000);
    Poner("cod_gpro", 1);
    Poner("rmt_nive", 4);
  }
  std::string Guardado(const std::string& columnas, double employee, const char* number) {
    return Consultar("SELECT " + columnas +
                     " FROM NM_CONTR WHERE COD_EMPR = " + std::to_string(CodigoEmpresa()) +
                     " AND COD_EMPL = " + std::to_string(static_cast<long long>(employee)) +
                     " AND NRO_CONT = '" + number + "'");
  }
  std::vector<std::string> Textos() {
    std::vector<std::string> textos;
    for (const auto& r : Registros()) textos.push_back(r.text);
    return textos;
  }
};

TEST_F(CadenaTest, NumberThenCostCentreStopTheSaveWithTheStampInPlace) {
  NuevoContrato(83000002, "  ");
  dtm_->QryNmContr->FieldByName("cod_ccos").Clear();
  dtm_->QryNmContr->FieldByName("sue_basi").Clear();
  EXPECT_EQ(Guardar(), "El Número de Contrato No es válido.");
  Poner("nro_cont", "5");
  EXPECT_EQ(Guardar(), "No Existe Centro de Costo En Esta Transacción!!!");
  EXPECT_TRUE(Registros().empty());  // nothing asked about the salary
  EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Insert);
  EXPECT_EQ(Campo("ACT_ESTA"), "A");
  EXPECT_EQ(Campo("ACT_USUA"), "ADMIN");
  EXPECT_EQ(Campo("COD_EMPR"), "1");
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL = 83000002"), "1");
}

TEST_F(CadenaTest, UserMayNotSaveHisOwnContract) {
  dtm_->gBoPerMous = true;
  dtm_->gDbCodEmplUsua = 79123456;
  EditarEn(1, 79123456, "1");
  Poner("OBS_ERV2", "propio");
  EXPECT_EQ(Guardar(), "Usuario no tiene permiso para realizar este movimiento");
  EXPECT_EQ(Guardado("COALESCE(OBS_ERV2, '')", 79123456, "1"), "Gerente desde la fundación");
}

TEST_F(CadenaTest, OtherActiveContractsWarnWhereTheSingleContractRuleIsOff) {
  EditarEn(2, 40112233, "1");
  Dialogos().QueueAnswer("Cancelar");
  EXPECT_EQ(Guardar(), "<abort>");
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].text, "El Empleado posee 1 Contrato(s) activo(s)\r\n¿Desea continuar? ");
  EXPECT_EQ(Registros()[0].buttons, (std::vector<std::string>{"Aceptar", "Cancelar"}));
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Custom);
  EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Edit);
  dtm_->QryNmContr->Cancel();
  // Company 1 keeps the single-contract rule on: no warning, the novelty date comes first.
  EditarEn(1, 79123456, "1");
  Dialogos().QueueAnswer("No");
  Guardar();
  EXPECT_EQ(Registros().back().text, "Desea Cambiar la Fecha de Novedad por la Fecha Actual?");
}

TEST_F(CadenaTest, NoveltyDateIsAskedOncePerEdit) {
  EditarEn(1, 83000002, "1");
  dtm_->QryNmContr->FieldByName("sue_basi").Clear();
  Dialogos().QueueAnswer("Yes", "Fecha de Novedad");
  Dialogos().QueueAnswer("No", "Sueldo");
  EXPECT_EQ(Guardar(), "<abort>");
  EXPECT_DOUBLE_EQ(dtm_->QryNmContr->FieldByName("fec_deja").AsDateTime(), kHoy);
  // The second post of the same edit does not ask again.
  Dialogos().QueueAnswer("Yes", "Sueldo");
  Dialogos().QueueAnswer("Yes", "periodo de prueba");
  EXPECT_EQ(GuardarEdicion(), "");
  // (then the post-save work asks about the résumé)
  const std::vector<std::string> textos = Textos();
  ASSERT_GE(textos.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(textos.begin(), textos.begin() + 3),
            (std::vector<std::string>{"Desea Cambiar la Fecha de Novedad por la Fecha Actual?",
                                      "El Campo Sueldo Básico no tiene valor, Desea Continuar?",
                                      "El Campo Sueldo Básico no tiene valor, Desea Continuar?"}));
  EXPECT_EQ(Guardado("FEC_DEJA || ' ' || SUE_BASI", 83000002, "1"), "2026-03-16 0.0");
}

TEST_F(CadenaTest, NoveltyDateIsTheSavedRowsOwn) {
  // After an edit of a contract with a novelty date, one without it is not saved on a No.
  EditarEn(1, 83000002, "1");
  dtm_->QryNmContr->Cancel();
  EditarEn(1, 52987654, "2");
  Dialogos().QueueAnswer("No");
  EXPECT_EQ(Guardar(), "No existe Fecha de Novedad de Transacción!!!");
  EXPECT_EQ(pantalla_->Get<ui::TPageControl>("PageControl1").ActivePage(),
            &pantalla_->Get<ui::TTabSheet>("TbSFechas"));
  dtm_->QryNmContr->Cancel();
  // A date typed in the first edit is the novelty date the save sees.
  EditarEn(1, 52987654, "2");
  EXPECT_DOUBLE_EQ(pantalla_->fecNove, 0);
  Poner("fec_deja", EncodeDate(2025, 1, 1));
  EXPECT_DOUBLE_EQ(pantalla_->fecNove, EncodeDate(2025, 1, 1));
  EXPECT_EQ(GuardarEdicion(), "");
  EXPECT_EQ(Guardado("FEC_DEJA", 52987654, "2"), "2025-01-01");
}

TEST_F(CadenaTest, ContractTypeAndExpiry) {
  // A sub-type "G" or "X" makes the contract open-ended, so no expiry is asked for.
  for (const char* subtipo : {"G", "X"}) {
    EditarEn(1, 83000004, "1");
    Poner("TIP_CNFJ", subtipo);
    Dialogos().QueueAnswer("No", "Fecha de Novedad");
    EXPECT_EQ(GuardarEdicion(), "") << subtipo;
    EXPECT_EQ(Guardado("TIP_CONT", 83000004, "1"), "I");
    Ejecutar("UPDATE NM_CONTR SET TIP_CONT = 'F', TIP_CNFJ = 'F' WHERE COD_EMPL = 83000004");
  }
  for (const auto& texto : Textos()) EXPECT_EQ(texto.find("vencimiento"), std::string::npos);
  // With the single-contract rule a fixed-term contract without expiry is refused ...
  EditarEn(1, 83000004, "1");
  Dialogos().QueueAnswer("No", "Fecha de Novedad");
  EXPECT_EQ(Guardar(), "Contrato Fijo Requiere Fecha de vencimiento.");
  dtm_->QryNmContr->Cancel();
  // ... without it the user chooses.
  for (const char* respuesta : {"Cancel", "Ignore"}) {
    EditarEn(2, 83100001, "1");
    ui::GetDialogService().ClearRecords();
    Dialogos().QueueAnswer("Aceptar");
    Dialogos().QueueAnswer("No", "Fecha de Novedad");
    Dialogos().QueueAnswer(respuesta, "Contrato Fijo");
    EXPECT_EQ(std::string(respuesta) == "Cancel" ? Guardar() : GuardarEdicion(),
              std::string(respuesta) == "Cancel" ? "<abort>" : "");
    const auto pregunta =
        std::find_if(Registros().begin(), Registros().end(), [](const ui::DialogRecord& r) {
          return r.text == "Contrato Fijo Requiere Fecha de vencimiento.\rQue Acción Desea Tomar?";
        });
    ASSERT_NE(pregunta, Registros().end());
    EXPECT_EQ(pregunta->buttons, (std::vector<std::string>{"Cancel", "Ignore"}));
    EXPECT_EQ(pregunta->kind, ui::DialogKind::Information);
    if (dtm_->QryNmContr->State() != data::DataSetState::Browse) dtm_->QryNmContr->Cancel();
  }
  EXPECT_EQ(Consultar("SELECT ACT_ESTA FROM NM_CONTR WHERE COD_EMPL = 83100001"), "M");
}

TEST_F(CadenaTest, DebarmentAtEntryAndTheHandOverOfANewContract) {
  NuevoContrato(83000001, " 3 ");
  Dialogos().QueueAnswer("Yes", "Inhabilidad");
  EXPECT_EQ(Guardar(), "<abort>");
  EXPECT_EQ(Registros().back().kind, ui::DialogKind::MessageBox);
  EXPECT_EQ(Registros().back().text,
            "La Persona que Desea Ingresar, posee un registro de Inhabilidad o Incompatibilidad "
            "Vigente a la Fecha de Ingreso. ");
  Dialogos().QueueAnswer("No", "Inhabilidad");
  Dialogos().QueueAnswer("Yes", "periodo de prueba");
  EXPECT_EQ(Guardar(), "");
  EXPECT_EQ(
      Guardado("CAS_CONT || '|' || RTRIM(NRO_CONT) || '|' || CAST(COD_FREP AS INTEGER) || '|' || "
               "ACT_ESTA",
               83000001, "3"),
      "0|3|79123456|A");
  EXPECT_EQ(rtl::Trim(dtm_->gStNroCont), "3");  // the number stored, not the one typed
  EXPECT_DOUBLE_EQ(dtm_->gExCodEmpl, 83000001);
  EXPECT_DOUBLE_EQ(dtm_->gDtFecIngr.AsDateTime(), kHoy);
  EXPECT_TRUE(dtm_->gBoInsercion);
}

TEST_F(CadenaTest, ClassificationMustBeAnActiveNode) {
  EditarEn(1, 83000002, "1");
  Dialogos().QueueAnswer("No", "Fecha de Novedad");
  dtm_->QryNmContr->FieldByName("rmt_nive").Clear();
  EXPECT_EQ(Guardar(), "Debe seleccionar una Clasificación Válida.");
  EXPECT_EQ(pantalla_->Get<ui::TPageControl>("PageControl1").ActivePage(),
            &pantalla_->Get<ui::TTabSheet>("TbSNiveles"));
  Poner("rmt_nive", 7);
  EXPECT_EQ(Guardar(),
            "El nivel de la clasificación seleccionado se encuentra inactivo, verifique...");
  // Node 5 with the analyst's position takes its work centre.
  Poner("rmt_nive", 5);
  EXPECT_EQ(GuardarEdicion(), "");
  EXPECT_EQ(Guardado("COD_CENP", 83000002, "1"), "3");
}

class RetencionTest : public CadenaTest {
 protected:
  bool ConMetodos() const override { return true; }
  void Opciones(appserver::ServerOptions& o) const override {
    o.clock = [] { return EncodeDate(2031, 5, 2) + rtl::EncodeTime(9, 0, 0); };
  }
};

TEST_F(RetencionTest, RetentionTypeIsFixedForTheServersYear) {
  struct Case {
    int company;
    double employee;
    const char* etiqueta;
  } cases[] = {{1, 83000003, "Tipo de Retención"}, {4, 83400001, "Impuesto Único"}};
  for (const auto& c : cases) {
    pantalla_->Get<ui::TLabel>("LblTipRete").SetCaption(c.etiqueta);
    EditarEn(c.company, c.employee, "1");
    Poner("tip_rete", "2");
    if (c.company != 1) Dialogos().QueueAnswer("Aceptar");
    Dialogos().QueueAnswer("No", "Fecha de Novedad");
    EXPECT_EQ(Guardar(),
              std::string("No es posible cambiar el ") + c.etiqueta + " para el año 2031.");
    dtm_->QryNmContr->Cancel();
  }
  // Without such distributions the change is saved.
  EditarEn(1, 83000002, "1");
  Poner("tip_rete", "2");
  Dialogos().QueueAnswer("No", "Fecha de Novedad");
  EXPECT_EQ(GuardarEdicion(), "");
}

TEST_F(CadenaTest, BossWhoReportsToTheEmployee) {
  EditarEn(1, 52987654, "2");
  Poner("fec_deja", EncodeDate(2025, 1, 1));
  Poner("cod_frep", 1020304050);
  Dialogos().QueueAnswer("No", "subalterno");
  EXPECT_EQ(Guardar(), "<abort>");
  EXPECT_EQ(Registros().back().text,
            "El Jefe Inmediato es subalterno del Empleado\r\n¿Desea Continuar ?");
  EXPECT_TRUE(dtm_->gBoValidaJefe);
  Dialogos().QueueAnswer("Yes", "subalterno");
  EXPECT_EQ(GuardarEdicion(), "");
}

TEST_F(CadenaTest, BossMovesStayWhenALaterRuleStops) {
  // 82000001 (specially protected) retires: his staff goes to his own boss, then the protection
  // question stops the save.
  EditarEn(1, 82000001, "1");
  Poner("ind_acti", "R");
  Dialogos().QueueAnswer("No", "Fecha de Novedad");
  Dialogos().QueueAnswer("OK", "Se actualizó");
  Dialogos().QueueAnswer("No", "protección especial");
  EXPECT_EQ(Guardar(), "<abort>");
  EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Edit);
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_FREP = 79123456 "
                      "AND COD_EMPL IN (82000011, 82000012)"),
            "2");
  EXPECT_EQ(Consultar("SELECT GROUP_CONCAT(IND_ACTI) FROM NM_DJEFE WHERE COD_EMPL = 82000001"),
            "I");
  EXPECT_EQ(Guardado("IND_ACTI", 82000001, "1"), "A");
  // Their résumé rows wait for the post-save work, or for the cancel.
  EXPECT_EQ(dtm_->QryBiHvint->ChangeCount(), 2);
  dtm_->QryNmContr->Cancel();
  EXPECT_EQ(dtm_->QryBiHvint->ChangeCount(), 0);
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_FREP = 79123456 "
                      "AND COD_EMPL IN (82000011, 82000012)"),
            "2");
}

}  // namespace
}  // namespace reglas
