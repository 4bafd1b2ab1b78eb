// The helpers of the save rules: calendars and the probation period, the staff-plant slot, the
// tree and related-position checks, the work centre, the cost-centre bosses and the customer
// edition's unpaid-leave rule.
#include "fixture.h"
#include "rtl/format.h"

namespace reglas {
namespace {

using rtl::EncodeDate;

// ---------------------------------------------------------------------------------------------
// Calendars.

TEST_F(ReglasTest, SumarDiasFechaCountsThirtyDayMonthsOrActualDays) {
  struct Case {
    rtl::TDateTime fecha;
    int dias;
    const char* tipo;
    rtl::TDateTime esperada;
  } cases[] = {
      // 45 days: one month, then 15 days; 20 days: no month, then 20 days.
      {EncodeDate(2025, 1, 10), 45, "C", EncodeDate(2025, 2, 24)},
      {EncodeDate(2025, 1, 10), 20, "C", EncodeDate(2025, 1, 29)},
      // 1 March of a common year: the day before is 28 February, two days short of a 30th.
      {EncodeDate(2025, 3, 1), 30, "C", EncodeDate(2025, 3, 30)},
      // In a leap year the 29th is one day short.
      {EncodeDate(2024, 3, 1), 30, "C", EncodeDate(2024, 3, 30)},
      // A 31st counts as the 30th.
      {EncodeDate(2025, 1, 31), 30, "C", EncodeDate(2025, 2, 28)},
      // A 1st with no days left over ends on the last day of the month reached.
      {EncodeDate(2025, 4, 1), 60, "C", EncodeDate(2025, 5, 31)},
      // The remaining days pass over a 31st that does not count.
      {EncodeDate(2024, 12, 20), 45, "C", EncodeDate(2025, 2, 4)},
      {EncodeDate(2025, 1, 10), 45, "A", EncodeDate(2025, 2, 23)},
      {EncodeDate(2025, 1, 10), 45, "", EncodeDate(2025, 1, 10)},
      {EncodeDate(2025, 1, 10), 45, "X", EncodeDate(2025, 1, 10)},
  };
  for (const auto& c : cases) {
    rtl::TDateTime fecha = c.fecha;
    dtm_->SumarDiasFecha(fecha, static_cast<int16_t>(c.dias), c.tipo);
    EXPECT_EQ(rtl::DateToStr(fecha), rtl::DateToStr(c.esperada))
        << rtl::DateToStr(c.fecha) << " + " << c.dias << " " << c.tipo;
  }
}

TEST_F(ReglasTest, TipoCalendarioReadsThePayrollGroup) {
  Empresa(109);
  EXPECT_EQ(dtm_->TipoCalendario(1), "C");
  EXPECT_EQ(dtm_->TipoCalendario(3), "A");
  EXPECT_EQ(dtm_->TipoCalendario(0), "");
}

// ---------------------------------------------------------------------------------------------
// Probation period of a new contract.

class PeriodoPruebaTest : public ReglasTest {
 protected:
  // A new fixed-term contract of payroll group 1 (30-day months) entered on 10 January 2025.
  void NuevoFijo(int diasContrato, rtl::TDateTime prueba) {
    Nuevo(1);
    Poner("tip_cont", "F");
    Poner("TIP_CNFJ", "F");
    Poner("DIA_CONF", diasContrato);
    Poner("cod_gpro", 1);
    Poner("fec_ingr", EncodeDate(2025, 1, 10));
    if (prueba > 0) {
      Poner("FEC_PPRU", prueba);
    } else {
      dtm_->QryNmContr->FieldByName("FEC_PPRU").Clear();
    }
  }
};

TEST_F(PeriodoPruebaTest, LimitIsAFifthOfTheContractAtMostSixtyDays) {
  // 44 days give 8: the limit is 17 January.
  NuevoFijo(44, EncodeDate(2025, 1, 18));
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }),
            "El periodo de prueba no puede ser mayor de 8 día(s) ");
  Poner("FEC_PPRU", EncodeDate(2025, 1, 17));
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }), "");
  dtm_->QryNmContr->Cancel();
  // 400 days give 80, kept at 60: the limit is 9 March.
  NuevoFijo(400, EncodeDate(2025, 3, 10));
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }),
            "El periodo de prueba no puede ser mayor de 60 día(s) ");
  EXPECT_TRUE(Registros().empty());
}

TEST_F(PeriodoPruebaTest, ShorterPeriodAsksAndNoStopsSilently) {
  NuevoFijo(44, EncodeDate(2025, 1, 16));
  Dialogos().QueueAnswer("No");
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }), "<abort>");
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::MessageBox);
  EXPECT_EQ(Registros()[0].caption, "Definición de Contratos");
  EXPECT_EQ(Registros()[0].icon, "question");
  EXPECT_EQ(Registros()[0].text,
            "El tiempo para el periodo de prueba es menor a 8 día(s) \rque es la quinta parte del "
            "tiempo del contrato,\rDesea continuar de todas maneras?");
  EXPECT_EQ(Registros()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  // An empty probation date counts as the empty date, so it is asked about too; Yes goes on.
  dtm_->QryNmContr->FieldByName("FEC_PPRU").Clear();
  Dialogos().QueueAnswer("Yes");
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }), "");
  EXPECT_EQ(Registros().size(), 2u);
}

TEST_F(PeriodoPruebaTest, OnlyNewRowsOfTheseTypesAreChecked) {
  // An edited contract is not checked.
  Editar(1, 52987654, "2");
  Poner("FEC_PPRU", EncodeDate(2099, 1, 1));
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }), "");
  dtm_->QryNmContr->Cancel();
  // A new apprenticeship ("S", not fixed) is not checked either.
  Nuevo(1);
  Poner("tip_cont", "S");
  Poner("TIP_CNFJ", "N");
  Poner("FEC_PPRU", EncodeDate(2099, 1, 1));
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }), "");
  // An open-ended one is limited to 60 days of its group's calendar.
  Poner("tip_cont", "I");
  Poner("cod_gpro", 3);  // actual days
  Poner("fec_ingr", EncodeDate(2025, 1, 10));
  Poner("FEC_PPRU", EncodeDate(2025, 3, 11));  // the limit is 10 March
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarPeriodoPrueba(); }),
            "El periodo de prueba no puede ser mayor de 60 día(s) ");
  EXPECT_TRUE(Registros().empty());
}

// ---------------------------------------------------------------------------------------------
// Staff-plant slot.

TEST_F(ReglasTest, AsignarIdPlantaPicksTheSlotOrLeavesTheChoiceToTheUser) {
  struct Case {
    int company;
    double employee;
    const char* edition;
    const char* raised;
    const char* notice;
    bool choose;
    int plan;          // the contract's slot afterwards
    const char* esca;  // and its state
  } cases[] = {
      {402, 80000001, "N", "El Empleado '80000001' no se encuentra creado en la Planta. ", "",
       false, 0, "ACTIV"},
      // Two own slots: the one whose state is known wins, the higher number looked at first.
      {402, 80000002, "N", "", "", false, 4101, "ACTIV"},
      {402, 80000003, "N", "",
       "El Empleado tiene más de un registro en planta, DEBE seleccionar un Id de Planta para este "
       "contrato.",
       true, 4105, "ACTIV"},
      // No own slot of a known state and two replacements: the highest replacement, with a notice.
      {402, 80000004, "N", "",
       "El Empleado tiene más de un registro en planta como Reemplazo, DEBE seleccionar un Id de "
       "Planta para este contrato.",
       true, 4108, "LICEN"},
      // The edition: a slot he only replaces gives the slot but not its state.
      {109, 81000001, "S", "", "", false, 7101, "ACTIV"},
      {109, 81000005, "S", "",
       "El Empleado tiene mas de un registro en planta, DEBE seleccionar un Id de Planta para este "
       "contrato.",
       true, 7106, "ACTIV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.employee);
    Editar(c.company, c.employee, "1");
    dtm_->gStDigifQTN = c.edition;
    dtm_->gBoIdPlan = false;
    ui::GetDialogService().ClearRecords();
    EXPECT_EQ(Mensaje([&] { dtm_->AsignarIdPlanta(c.employee); }), c.raised);
    EXPECT_EQ(dtm_->gBoIdPlan, c.choose);
    if (*c.notice) {
      ASSERT_EQ(Registros().size(), 1u);
      EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Message);
      EXPECT_EQ(Registros()[0].text, c.notice);
    } else {
      EXPECT_TRUE(Registros().empty());
    }
    EXPECT_EQ(dtm_->QryNmContr->FieldByName("RMT_PLAN").AsInteger(), c.plan);
    EXPECT_EQ(Campo("cod_esca"), c.esca);
    dtm_->QryNmContr->Cancel();
  }
}

// ---------------------------------------------------------------------------------------------
// Tree, related position and work centre.

TEST_F(ReglasTest, ValidarArbolActivoWantsAKnownTreeInUse) {
  Ejecutar(
      "INSERT OR REPLACE INTO GN_ARBOL (COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI, "
      "NUM_NIVE) VALUES (1, 2, 'BI', 'Estructura anterior', 'N', 'N', 3)");
  AbrirContrato(1, 79123456, "1");
  EXPECT_TRUE(dtm_->ValidarArbolActivo(1));
  EXPECT_FALSE(dtm_->ValidarArbolActivo(2));
  EXPECT_FALSE(dtm_->ValidarArbolActivo(99));
  EXPECT_FALSE(dtm_->ValidarArbolActivo(rtl::Variant::Null()));
}

TEST_F(ReglasTest, ValidarCargoRelacionadoRefusesAnInactiveOrUnknownPosition) {
  Editar(1, 79123456, "1");
  Poner("COD_CARE", "  ");
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarCargoRelacionado(); }), "");
  Poner("COD_CARE", "JEF-ADM");
  EXPECT_EQ(Mensaje([&] { dtm_->ValidarCargoRelacionado(); }), "");
  auto& paginas = pantalla_->Get<ui::TPageControl>("PageControl1");
  EXPECT_NE(paginas.ActivePage(), &pantalla_->Get<ui::TTabSheet>("TbSCondiciones"));
  for (const char* codigo : {"JEF-OLD", "NO-EXISTE"}) {
    Poner("COD_CARE", codigo);
    EXPECT_EQ(Mensaje([&] { dtm_->ValidarCargoRelacionado(); }),
              std::string("El Cargo relacionado \"") + codigo +
                  "\" no es válido o no se encuentra activo.\r\nValide por favor.");
    EXPECT_EQ(paginas.ActivePage(), &pantalla_->Get<ui::TTabSheet>("TbSCondiciones"));
    EXPECT_TRUE(pantalla_->Get<ui::TControl>("DBEdtCodCare").Focused());
  }
}

TEST_F(ReglasTest, CambiarCentrodePagoFollowsANewPosition) {
  // The position as read: nothing changes, even though DIR010 has its own work centre.
  Editar(1, 52987654, "2");
  EXPECT_EQ(Campo("cod_carg"), "DIR010");
  dtm_->CambiarCentrodePago();
  EXPECT_EQ(Campo("cod_cenp"), "1");
  dtm_->QryNmContr->Cancel();
  // A new position with a work centre gives it; one without leaves the centre.
  Editar(1, 79123456, "1");
  Poner("cod_carg", "ANA030");
  dtm_->CambiarCentrodePago();
  EXPECT_EQ(Campo("cod_cenp"), "1");
  Poner("cod_carg", "DIR010");
  dtm_->CambiarCentrodePago();
  EXPECT_EQ(Campo("cod_cenp"), "2");
  dtm_->QryNmContr->Cancel();
  // For a new row any position counts as new.
  Nuevo(1);
  Poner("cod_carg", "DIR010");
  dtm_->CambiarCentrodePago();
  EXPECT_EQ(Campo("cod_cenp"), "2");
}

// ---------------------------------------------------------------------------------------------
// Cost-centre bosses.

TEST_F(ReglasTest, ModeOneTakesTheCentresBossOrAsks) {
  Editar(1, 52987654, "2");  // cost centre 200
  EXPECT_TRUE(dtm_->ManejaJefeCentroCosto(1));
  EXPECT_EQ(Campo("cod_frep"), "82000001");
  EXPECT_DOUBLE_EQ(dtm_->lStCodjefe, 82000001);
  EXPECT_EQ(dtm_->lstjefe, "N");
  dtm_->QryNmContr->Cancel();

  Editar(1, 1020304050, "1");  // cost centre 300: its only boss record is inactive
  std::vector<std::string> marcas;
  ui::GetDialogService().OnRecord = [&](const ui::DialogRecord&) {
    marcas.push_back(dtm_->lstjefe);
  };
  Dialogos().QueueAnswer("Yes");
  EXPECT_FALSE(dtm_->ManejaJefeCentroCosto(1));
  EXPECT_EQ(Campo("cod_frep"), "52987654");  // the boss the user had chosen stays
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::MessageBox);
  EXPECT_EQ(Registros()[0].icon, "question");
  EXPECT_EQ(Registros()[0].text,
            "No esta definido jefe para el centro de costo 300.\rDesea asignar un jefe?");
  Dialogos().QueueAnswer("No");
  EXPECT_EQ(Mensaje([&] { dtm_->ManejaJefeCentroCosto(1); }),
            "Seleccione un jefe para el empleado.");
  EXPECT_TRUE(pantalla_->Get<ui::TControl>("DBEcod_frep").Focused());
  EXPECT_EQ(marcas, (std::vector<std::string>{"S", "S"}));
  EXPECT_EQ(dtm_->lstjefe, "N");
  ui::GetDialogService().OnRecord = nullptr;
}

TEST_F(ReglasTest, ModeTwoMovesEachSubordinateToTheBossOfHisOwnCentre) {
  // One subordinate in a centre with a boss (100), one in a centre without an active boss (300).
  Ejecutar(
      "UPDATE NM_CONTR SET COD_CCOS = 100 WHERE COD_EMPR = 1 AND COD_EMPL = 82000011;"
      "UPDATE NM_CONTR SET COD_CCOS = 300 WHERE COD_EMPR = 1 AND COD_EMPL = 82000012;");
  Editar(1, 82000001, "1");
  EXPECT_TRUE(dtm_->ManejaJefeCentroCosto(2));
  EXPECT_TRUE(Registros().empty());
  const char* sql =
      "SELECT CAST(COD_FREP AS INTEGER) || ' ' || COALESCE(OBS_ERV2, '') FROM NM_CONTR WHERE "
      "COD_EMPR = 1 AND NRO_CONT = '1' AND COD_EMPL = ";
  EXPECT_EQ(Consultar(std::string(sql) + "82000011"), "79123456 MODIFICA CAMBIO JEFE");
  EXPECT_EQ(Consultar(std::string(sql) + "82000012"), "82000001 ");
  EXPECT_DOUBLE_EQ(dtm_->lStCodjefe, 79123456);
  EXPECT_EQ(dtm_->lstjefe, "N");
  // A retiring boss without staff moves nobody.
  dtm_->QryNmContr->Cancel();
  Editar(1, 82000012, "1");
  EXPECT_FALSE(dtm_->ManejaJefeCentroCosto(2));
}

TEST_F(ReglasTest, ModeThreeGivesTheStaffToTheRetiringBossesOwnBoss) {
  Editar(1, 82000001, "1");  // his boss is 79123456
  dtm_->gBoInsercion = false;
  Dialogos().QueueAnswer("OK");
  EXPECT_TRUE(dtm_->ManejaJefeCentroCosto(3));
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::MessageBox);
  EXPECT_EQ(Registros()[0].icon, "information");
  EXPECT_EQ(Registros()[0].buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(Registros()[0].text, "Se actualizó el jefe a 2Empleados.");
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_FREP = 79123456 "
                      "AND OBS_ERV2 = 'MODIFICA CAMBIO JEFE'"),
            "2");
  // One résumé row per moved subordinate, written because gBoInsercion was set around the write
  // (nothing else asked for one), with the new boss; gBoInsercion is given back afterwards.
  EXPECT_FALSE(dtm_->gBoInsercion);
  base::SClientDataSet& hojas = *dtm_->QryBiHvint;
  EXPECT_EQ(hojas.ChangeCount(), 2);
  for (hojas.First(); !hojas.Eof(); hojas.Next()) {
    EXPECT_DOUBLE_EQ(hojas.FieldByName("COD_FREP").AsFloat(), 79123456);
  }
}

TEST_F(ReglasTest, ModeFourReinstatedBossTakesBackTheCentresLeftWithoutBoss) {
  Editar(1, 82000002, "1");  // headed 300 (nobody active there) and 200 (82000001 is active)
  Dialogos().QueueAnswer("OK");
  EXPECT_TRUE(dtm_->ManejaJefeCentroCosto(4));
  EXPECT_EQ(Registros().at(0).text, "Se actualizó el jefe a 1Empleados.");
  // Centre 300's active contract has him as boss, without a note; centre 200 keeps its boss.
  EXPECT_EQ(Consultar("SELECT CAST(COD_FREP AS INTEGER) || ' ' || COALESCE(OBS_ERV2, '') FROM "
                      "NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 1020304050"),
            "82000002 Contrato de aprendizaje");
  EXPECT_EQ(Consultar("SELECT CAST(COD_FREP AS INTEGER) FROM NM_CONTR WHERE COD_EMPR = 1 AND "
                      "COD_EMPL = 82000011"),
            "82000001");
  EXPECT_EQ(Consultar("SELECT GROUP_CONCAT(COD_CCOS || IND_ACTI, ',') FROM (SELECT * FROM "
                      "NM_DJEFE WHERE COD_EMPL = 82000002 ORDER BY COD_CCOS)"),
            "200I,300A");
  EXPECT_DOUBLE_EQ(dtm_->lStCodjefe, 82000002);
  ASSERT_EQ(dtm_->QryBiHvint->ChangeCount(), 1);
  dtm_->QryBiHvint->First();
  EXPECT_EQ(dtm_->QryBiHvint->FieldByName("cod_empl").AsString(), "1020304050");
  EXPECT_DOUBLE_EQ(dtm_->QryBiHvint->FieldByName("COD_FREP").AsFloat(), 82000002);
}

TEST_F(ReglasTest, BossQueriesTakeContractNumbersAsWritten) {
  // Records of "7A" and "7" (both inactive) in centre 400, which has bosses.
  for (const auto& [numero, esJefe] :
       std::vector<std::pair<std::string, bool>>{{"7A", true}, {"7", true}, {"007", false}}) {
    AbrirContrato(1, 82000021, numero);
    EXPECT_EQ(dtm_->EsJefeCentroCosto(82000021, 0), esJefe) << numero;
    EXPECT_FALSE(dtm_->EsJefeCentroCosto(82000021, 1)) << numero;
  }
  // A code beyond 32 bits is no overflow.
  AbrirContrato(1, 82000021, "7A");
  EXPECT_FALSE(dtm_->EsJefeCentroCosto(8200002100.0, 0));
}

TEST_F(ReglasTest, RetiredBossOfTwoCentresIsInactiveInBoth) {
  Ejecutar(
      "UPDATE NM_DJEFE SET IND_ACTI = 'A' WHERE COD_EMPL = 82000021;"
      "INSERT INTO NM_DJEFE VALUES (1, 23, 82000021, '7A', 300, 'A');");
  AbrirContrato(1, 82000021, "7A");
  dtm_->ActualizarEstadoJefeCC("I", 0);
  EXPECT_EQ(Consultar("SELECT GROUP_CONCAT(NRO_CONT || ':' || COD_CCOS || IND_ACTI, ',') FROM "
                      "(SELECT * FROM NM_DJEFE WHERE COD_EMPL = 82000021 ORDER BY RMT_JEFE)"),
            "7A:400I,7:400A,7A:300I");
  // With a centre, that centre's record only.
  dtm_->ActualizarEstadoJefeCC("A", 300);
  EXPECT_EQ(Consultar("SELECT GROUP_CONCAT(COD_CCOS || IND_ACTI, ',') FROM (SELECT * FROM "
                      "NM_DJEFE WHERE COD_EMPL = 82000021 AND NRO_CONT = '7A' ORDER BY RMT_JEFE)"),
            "400I,300A");
}

TEST_F(ReglasTest, ValidarJefeTellsABossWhoReportsToTheEmployee) {
  Empresa(1);
  EXPECT_TRUE(dtm_->ValidarJefe(82000011, 82000001));
  EXPECT_FALSE(dtm_->ValidarJefe(82000001, 82000011));
  EXPECT_TRUE(dtm_->ValidarJefe(52987654, 79123456));
  EXPECT_FALSE(dtm_->ValidarJefe(79123456, 52987654));
  // 52987654 reported to 79123456 also on her inactive contract; 1020304050 reports to her.
  EXPECT_TRUE(dtm_->ValidarJefe(1020304050, 52987654));
  Ejecutar("UPDATE NM_CONTR SET IND_ACTI = 'I' WHERE COD_EMPL = 1020304050");
  EXPECT_FALSE(dtm_->ValidarJefe(1020304050, 52987654));
}

// ---------------------------------------------------------------------------------------------
// Unpaid leave and concurrent contracts (company 109, the customer edition).

class LicenciaTest : public ReglasTest {
 protected:
  void SetUp() override {
    ReglasTest::SetUp();
    dtm_->gStDigifQTN = "S";
  }
  // A new contract of the employee with that entry date.
  void NuevoDe(double employee, rtl::TDateTime ingreso) {
    Nuevo(109);
    Poner("cod_empl", employee);
    Poner("nro_cont", "9");
    Poner("tip_cont", "F");
    Poner("fec_ingr", ingreso);
    Poner("fec_deja", ingreso);
  }
  std::string Validar(bool pValIngr) {
    const rtl::TDateTime fecha = dtm_->QryNmContr->FieldByName("fec_ingr").AsDateTime();
    return Mensaje([&] { dtm_->ValidarLicenciaNoRemuQtn(fecha, pValIngr); });
  }
};

TEST_F(LicenciaTest, ContractsTheRuleDoesNotLookAt) {
  // A first contract in the company; the only active one; an open-ended one.
  NuevoDe(81000099, EncodeDate(2025, 1, 1));
  EXPECT_EQ(Validar(true), "");
  dtm_->QryNmContr->Cancel();
  Editar(109, 81000001, "1");
  EXPECT_EQ(Validar(false), "");
  dtm_->QryNmContr->Cancel();
  Editar(109, 81000002, "2");
  EXPECT_EQ(Validar(false), "");
  EXPECT_TRUE(Registros().empty());
}

TEST_F(LicenciaTest, NoveltyDateOutsideTheContractsUnpaidLeave) {
  // 81000002/1: unpaid leave in March 2025; its novelty date (15 January) lies in a sick leave.
  Editar(109, 81000002, "1");
  const std::string mensaje = Validar(false);
  EXPECT_EQ(mensaje.rfind("El Empleado 81000002 con número de contrato 1", 0), 0u) << mensaje;
  const std::string fin = " fecha desde01/03/2025 fecha hasta 31/03/2025";
  ASSERT_GE(mensaje.size(), fin.size());
  EXPECT_EQ(mensaje.substr(mensaje.size() - fin.size()), fin);
  EXPECT_NE(mensaje.find("no se encuentra dentro del rango de ausentismos: "), std::string::npos);
  // Inside the leave the contract passes this step.
  Poner("fec_deja", EncodeDate(2025, 3, 31));
  EXPECT_EQ(Validar(false).find("rango de ausentismos"), std::string::npos);
}

TEST_F(LicenciaTest, NewContractBesideOthersWithoutLeave) {
  NuevoDe(81000004, EncodeDate(2025, 6, 1));
  EXPECT_EQ(Validar(true),
            "El Empleado 81000004 Tiene 2 Contrato(s) Activo(s) Sin Ausentismos que Interrumpa "
            "Contrato ");
}

TEST_F(LicenciaTest, QuestionNamesTheLeaveOnlyWhenItBeganBefore) {
  struct Case {
    rtl::TDateTime ingreso;
    const char* texto;
  } cases[] = {
      {EncodeDate(2024, 3, 15),
       "El Empleado  81000003 posee Contrato(s) activo(s) Con Ausentismos que Interrumpen "
       "contrato, desde 01/02/2024 hasta 30/06/2024\r\n¿Desea continuar? "},
      {EncodeDate(2024, 2, 1),
       "El Empleado  81000003 posee Contrato(s) activo(s)\r\n¿Desea continuar? "},
  };
  for (const auto& c : cases) {
    NuevoDe(81000003, c.ingreso);
    ui::GetDialogService().ClearRecords();
    Dialogos().QueueAnswer("OK", "posee Contrato");
    // Then the single open-ended contract check runs (only for a checked new date).
    Dialogos().QueueAnswer("OK", "Termino Indefinido");
    EXPECT_EQ(Validar(true), "");
    ASSERT_EQ(Registros().size(), 2u);
    EXPECT_EQ(Registros()[1].text,
              "El Empleado 81000003 Ya Tiene un contrato a Termino Indefinido, se debe Crear a "
              "Termino Fijo");
    EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Confirmation);
    EXPECT_EQ(Registros()[0].text, c.texto);
    EXPECT_EQ(Registros()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_DOUBLE_EQ(dtm_->gDtFecInDes, EncodeDate(2024, 2, 1));
    EXPECT_DOUBLE_EQ(dtm_->gDtFecInHas, EncodeDate(2024, 6, 30));
    dtm_->QryNmContr->Cancel();
  }
  NuevoDe(81000003, EncodeDate(2024, 3, 15));
  Dialogos().QueueAnswer("Cancel");
  EXPECT_EQ(Validar(true), "<abort>");
}

TEST_F(LicenciaTest, UncoveredContractsAreCountedOnTheDate) {
  // On 1 August 2024 neither of 81000003's contracts has leave: two uncovered contracts.
  NuevoDe(81000003, EncodeDate(2024, 8, 1));
  EXPECT_EQ(Validar(true),
            "El Empleado 81000003 Tiene 2 Contrato(s) Activo(s) Sin Ausentismos que Interrumpa "
            "Contrato ");
  dtm_->QryNmContr->Cancel();
  // One other contract without leave: no interval, and the message names its section.
  dtm_->gDtFecInDes = dtm_->gDtFecInHas = 1;
  NuevoDe(81000001, EncodeDate(2024, 8, 1));
  EXPECT_EQ(Validar(true),
            "El Empleado 81000001 Tiene Contrato(s) Activo(s) Sin Ausentismos que Interrumpa "
            "Contrato en La seccional Seccional Centro");
  EXPECT_DOUBLE_EQ(dtm_->gDtFecInDes, 0);
  EXPECT_DOUBLE_EQ(dtm_->gDtFecInHas, 0);
}

TEST_F(LicenciaTest, EditedDateMustLieInTheOtherContractsLatestLeave) {
  // 81000003/1 entered 2025-01-01; the other contract's latest leave ended 30 June 2024.
  Editar(109, 81000003, "1");
  EXPECT_EQ(Validar(false),
            "El Empleado 81000003 Tiene Contrato(s) Activo(s) en La seccional Seccional Centro, "
            "Con Ausentismos que Interrumpen contrato, desde 01/02/2024 hasta 30/06/2024, Y la "
            "Fecha de inicio y/o vencimiento no está dentro de las fechas del Ausentismo.");
  // Inside it, and outside the edition, nothing is said.
  Poner("fec_ingr", EncodeDate(2024, 5, 1));
  EXPECT_EQ(Validar(false), "");
  Poner("fec_ingr", EncodeDate(2025, 1, 1));
  dtm_->gStDigifQTN = "N";
  EXPECT_EQ(Validar(false), "");
  dtm_->QryNmContr->Cancel();
  // The other contract without any leave: the dates are empty.
  dtm_->gStDigifQTN = "S";
  Editar(109, 81000004, "1");
  EXPECT_EQ(Validar(false),
            "El Empleado 81000004 Tiene Contrato(s) Activo(s) en La seccional Seccional Centro, "
            "Con Ausentismos que Interrumpen contrato, desde  hasta , Y la Fecha de inicio y/o "
            "vencimiento no está dentro de las fechas del Ausentismo.");
}

}  // namespace
}  // namespace reglas
