// The work that follows a saved contract, on the embedded server: which steps run for which row,
// their order, their questions and what a failing step leaves; the services they use; and the
// staff-plant update with the positions' occupancy.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dtm_fixture.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace {

// The data module with the steps that come with other parts of the system watched.
class TDtmTrazado : public TDtmLorvane {
 public:
  // The steps in the order they were called. Tests compare the whole list, so a missing, extra or
  // misplaced step fails them.
  std::vector<std::string> pasos;
  // Runs inside the boss-history step, after it is recorded; a test throws from it to make that
  // step fail. Empty means the step succeeds.
  std::function<void()> alInsertarJefes;

  // The overrides only record their names and do not call the base class, so none of these steps
  // touches the database or a service.
  void IntegrarEmpleadoExterno() override { pasos.push_back("academico"); }
  // The address is recorded with the step, which shows that the registered service was read before
  // the call.
  void CrearTerceroContable(const TServicioWeb& s) override { pasos.push_back("terceros " + s.urlu); }
  void EnviarSistemaRrhh(const TServicioWeb&) override { pasos.push_back("rrhh"); }
  void ActualizarRegistroEmpleados(const TServicioWeb&) override { pasos.push_back("registro"); }
  void ActualizarDirectorioActivo() override { pasos.push_back("directorio"); }
  void NovedadN03() override { pasos.push_back("N03"); }
  void NovedadN06() override { pasos.push_back("N06"); }
  void NovedadN07() override { pasos.push_back("N07"); }
  void NovedadN08() override { pasos.push_back("N08"); }
  void EnviarNotificaciones() override { pasos.push_back("correos"); }
  // Both employee numbers are recorded without decimals, in the order received: the boss before
  // the change, then the new one.
  void ProcesoLiderWgrup(double a, double b) override {
    pasos.push_back("lider " + std::to_string(static_cast<long long>(a)) + " " +
                    std::to_string(static_cast<long long>(b)));
  }
  void InsertaJefesContr() override {
    pasos.push_back("jefes");
    if (alInsertarJefes) alInsertarJefes();
  }
};

// Saves contracts through the real dataset and data module, with only the watched steps replaced.
// What the other steps do is read from the database and from the dialogs shown.
class PostGuardadoTest : public prueba::DtmServidorTest {
 protected:
  // The application is given as the module's owner, so traza_ is a second, typed pointer to the
  // same object and must not be deleted here.
  TDtmLorvane* CrearModulo() override {
    traza_ = ui::Create<TDtmTrazado>(ui::Application(), "DtmLorvane");
    return traza_;
  }
  void SetUp() override {
    prueba::DtmServidorTest::SetUp();
    // The save chain has tests of its own; here the test hands over what it would.
    dtm_->QryNmContr->BeforePost = nullptr;
  }

  // Edits the open contract, lets the test change it, and saves it (the post sends it at once).
  void Guardar(const std::function<void(data::TDataSet&)>& cambios, bool nuevo = false) {
    // Edit comes before the callback because starting an edit resets some of the module's flags; a
    // flag the save must see can be set inside the callback. The key values are read after it, so
    // they match the row as it is posted, and Post comes last because it sends the row and runs
    // the steps.
    data::TDataSet& c = *dtm_->QryNmContr;
    c.Edit();
    cambios(c);
    dtm_->gBoInsercion = nuevo;
    dtm_->gExCodEmpl = c.FieldByName("cod_empl").AsFloat();
    dtm_->gStNroCont = rtl::Trim(c.FieldByName("nro_cont").AsString());
    c.Post();
  }
  std::vector<std::string> Pasos() { return traza_->pasos; }
  // 52987654's contract "2" in company 1, with a novelty date, as a fresh case starts it.
  void AbrirDirectora() {
    // Cleared here as well because the loops call this after Reiniciar, not only after SetUp.
    dtm_->QryNmContr->BeforePost = nullptr;
    Ejecutar("UPDATE NM_CONTR SET FEC_DEJA = '2024-01-02' WHERE COD_EMPL = 52987654");
    AbrirContrato(1, 52987654, "2");
  }
  // The count comes back as text, so it is compared with "0" or "1"; without a condition all the
  // rows count.
  std::string Contar(const std::string& tabla, const std::string& donde = "1 = 1") {
    return Consultar("SELECT COUNT(*) FROM " + tabla + " WHERE " + donde);
  }

  TDtmTrazado* traza_ = nullptr;
};

// Compared with the shown text character by character, including the carriage return and the space
// after it.
const char* const kPreguntaHoja =
    "Está Modificando el Contrato.\r Desea Actualizar la Hoja de Vida Interna?";
const char* const kPreguntaDistribucion =
    "Está Modificando el Contrato.\r Desea Actualizar Historico de Distribución?";
const char* const kSinGrupo =
    "No se puede actualizar el lider ya que no existe parametrizado grupo de lideres en zgnwgrup";

// ---------------------------------------------------------------------------------------------
// Which rows are followed up.

TEST_F(PostGuardadoTest, ARefusedRowRunsNoStep) {
  // The trigger makes the database refuse the update, so the post reaches the server but the row
  // is not stored.
  Ejecutar("CREATE TRIGGER cerrado BEFORE UPDATE ON NM_CONTR BEGIN "
           "SELECT RAISE(ABORT, 'contrato cerrado'); END");
  AbrirContrato(332, 16789012, "1");  // a lecturer's contract: step 0 would run
  // Gives the salary history something to do. That the flag is still set and no history row exists
  // afterwards shows that the follow-up never began.
  dtm_->gBoCambioSueldo = true;
  Guardar([](data::TDataSet& c) { c.FieldByName("sue_basi").SetAsFloat(4300000); });
  EXPECT_TRUE(Pasos().empty());
  EXPECT_EQ(Contar("NM_HSUEL", "COD_EMPR = 332"), "0");
  EXPECT_TRUE(dtm_->gBoCambioSueldo);
  ASSERT_EQ(Registros().size(), 1u);  // the refusal, as the reconcile handler shows it
  EXPECT_NE(Registros()[0].text.find("contrato cerrado"), std::string::npos);
}

TEST_F(PostGuardadoTest, ADeletedContractRunsNoStepEvenWhenALecturerIsCurrentAfterIt) {
  Empresa(332);
  // Number "0" sorts before "1", so deleting it leaves the lecturer's contract current. Steps that
  // looked at the current row instead of the kind of change would then record "academico".
  Ejecutar("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, ACT_USUA, "
           "ACT_HORA, ACT_ESTA, CAS_CONT) VALUES (332, 16789012, '0', 'I', 'A', 'ADMIN', "
           "'2024-01-01', 'A', 0)");
  dtm_->QryNmContr->SetCommandText(dtm_->gStQuery +
                                   "WHERE C.COD_EMPR = 332 AND C.COD_EMPL = 16789012 "
                                   "ORDER BY C.NRO_CONT");
  dtm_->QryNmContr->Open();
  dtm_->QryNmContr->First();  // contract "0"; contract "1", a lecturer's, follows it
  dtm_->QryNmContr->Delete();
  // Confirms the premise: the row now current is the lecturer's, of type "C".
  EXPECT_EQ(dtm_->QryNmContr->FieldByName("tip_cont").AsString(), "C");
  EXPECT_TRUE(Pasos().empty());
  EXPECT_TRUE(Registros().empty());
}

// ---------------------------------------------------------------------------------------------
// The steps and their order.

TEST_F(PostGuardadoTest, ANewContractGetsPartnerPositionAndResumeWithoutAQuestion) {
  // The address is stored with spaces around it; the recorded step below shows it trimmed.
  Ejecutar("INSERT INTO GN_WEBSE (COD_EMPR, TIP_SERV, WES_URLU) VALUES (1, 'X', ' https://x ')");
  AbrirContrato(1, 52987654, "2");
  data::TDataSet& c = *dtm_->QryNmContr;
  // Guardar works on an existing row through Edit, so the new row is inserted here and the three
  // values it would hand over are set by hand.
  c.Insert();
  for (const auto& [campo, valor] : std::vector<std::pair<const char*, const char*>>{
           {"cod_empl", "52987654"}, {"nro_cont", "9"}, {"cod_carg", "ANA030"},
           {"cod_ccos", "200"}, {"CAS_CONT", "0"}, {"fec_suel", "01/03/2026"}}) {
    c.FieldByName(campo).SetAsString(valor);
  }
  dtm_->gBoInsercion = true;
  dtm_->gExCodEmpl = 52987654;
  dtm_->gStNroCont = "9";
  c.Post();
  // Partner, mails, the boss history (company 1 keeps one); no boss, so no leaders step.
  EXPECT_EQ(Pasos(), (std::vector<std::string>{"terceros https://x", "correos", "jefes"}));
  // The résumé row is written without asking, unlike for a modified contract in this company.
  EXPECT_TRUE(Registros().empty());
  EXPECT_EQ(Contar("NM_HICAR", "NRO_CONT = '9' AND COD_CARG = 'ANA030'"), "1");
  EXPECT_EQ(Contar("BI_HVINT", "NRO_CONT = '9' AND IND_ACTI = 'A'"), "1");
}

TEST_F(PostGuardadoTest, TheResumeQuestionOfAModifiedContractSave332) {
  // In company 1 the answer decides: "No" leaves the one existing row and "OK" adds a second.
  // Company 332 adds the row without asking.
  struct Caso {
    int empresa;
    double empleado;
    const char* respuesta;  // "" when no question may come
    const char* filas;      // résumé rows of the contract afterwards
  } casos[] = {
      {1, 52987654, "No", "1"},
      {1, 52987654, "OK", "2"},
      {332, 16789012, "", "2"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.empresa);
    Reiniciar();
    dtm_->QryNmContr->BeforePost = nullptr;
    const std::string nro = k.empresa == 1 ? "2" : "1";
    Ejecutar("UPDATE NM_CONTR SET FEC_DEJA = '2024-01-02' WHERE COD_EMPL = 52987654");
    AbrirContrato(k.empresa, k.empleado, nro);
    // Queued only where the question is expected; the count at the end of the loop checks that it
    // came once, or not at all for company 332.
    if (*k.respuesta) Dialogos().QueueAnswer(k.respuesta, kPreguntaHoja);
    dtm_->gBoHojaVida = true;
    Guardar([](data::TDataSet& c) { c.FieldByName("OBS_ERV2").SetAsString("Cambio de sede"); });
    EXPECT_EQ(Contar("BI_HVINT", "COD_EMPR = " + std::to_string(k.empresa) + " AND NRO_CONT = '" +
                                     nro + "'"),
              k.filas);
    const std::vector<std::string> textos = Textos();
    EXPECT_EQ(std::count(textos.begin(), textos.end(), kPreguntaHoja), *k.respuesta ? 1 : 0);
  }
}

TEST_F(PostGuardadoTest, ABranchChangeWithoutANewNoveltyDateFailsAfterTheHistoriesAreSent) {
  // Both values of gBoDistri must fail alike: the date check does not depend on that flag.
  for (bool distribucion : {false, true}) {
    SCOPED_TRACE(distribucion);
    Reiniciar();
    AbrirDirectora();
    dtm_->gBoDistri = distribucion;
    dtm_->gBoCambioSueldo = true;
    Dialogos().QueueAnswer("OK", kPreguntaHoja);
    // Fallo returns the message of the exception raised by the save, or "<sin error>" when there
    // is none.
    const std::string mensaje = Fallo([&] {
      Guardar([](data::TDataSet& c) {
        // The new position gives the position history a row to write before the branch check stops
        // the work; FEC_NOVE is left alone, which is what makes that check fail.
        c.FieldByName("cod_carg").SetAsString("JEF020");
        c.FieldByName("ARB_SUCU").SetAsInteger(7);
      });
    });
    EXPECT_EQ(mensaje,
              "Está Modificando la Distribución pero no cambio la Fecha de la Novedad, Verifique...");
    // The contract change is stored and merged, the histories written so far went with it.
    EXPECT_EQ(dtm_->QryNmContr->ChangeCount(), 0);
    EXPECT_EQ(Consultar("SELECT ARB_SUCU FROM NM_CONTR WHERE COD_EMPL = 52987654 AND "
                        "NRO_CONT = '2'"),
              "7");
    EXPECT_EQ(Contar("NM_HICAR", "NRO_CONT = '2' AND COD_CARG = 'JEF020'"), "1");
    // Neither count can be negative, so a sum of 0 means that both histories have nothing left to
    // send.
    EXPECT_EQ(dtm_->QryNmHiCar->ChangeCount() + dtm_->QryBiHvint->ChangeCount(), 0);
    // The exact time picks out the row written by this save from the salary rows that were there
    // before.
    EXPECT_EQ(Contar("NM_HSUEL", "NRO_CONT = '2' AND ACT_HORA = '2026-03-16 10:30:00'"), "1");
    // The later steps did not run.
    EXPECT_TRUE(Pasos().empty());
  }
}

TEST_F(PostGuardadoTest, TheDistributionQuestionDecidesAloneWhenTheNoveltyDateChanged) {
  for (const char* respuesta : {"No", "OK"}) {
    SCOPED_TRACE(respuesta);
    Reiniciar();
    AbrirDirectora();
    dtm_->gBoDistri = true;
    // The résumé question comes first and is declined, so the distribution answer is the only
    // thing that differs between the two rounds.
    Dialogos().QueueAnswer("No", kPreguntaHoja);
    Dialogos().QueueAnswer(respuesta, kPreguntaDistribucion);
    EXPECT_EQ(Fallo([&] {
                Guardar([](data::TDataSet& c) {
                  c.FieldByName("ARB_SUCU").SetAsInteger(7);
                  // Changing the novelty date along with the branch lets the save past the check
                  // that stops it in the test above.
                  c.FieldByName("FEC_NOVE").SetAsString("01/03/2026");
                });
              }),
              "<sin error>");
    EXPECT_EQ(Contar("NM_CONAR", "NRO_CONT = '2' AND ARB_SUCU = 7 AND POR_DIST = 100"),
              std::string(respuesta) == "OK" ? "1" : "0");
    // The flag is down after either answer, so a declined question does not carry over to the next
    // save.
    EXPECT_FALSE(dtm_->gBoHisdistr);
  }
}

TEST_F(PostGuardadoTest, PensionNoveltiesFollowTheStateBeforeTheChange) {
  struct Caso {
    const char* antes;
    const char* despues;
    bool novedades;
  } casos[] = {{"P", "P", true}, {"B", "A", true}, {"J", "J", true}, {"A", "P", false}};
  // "B" to "A" runs the novelties although the new state is active, and "A" to "P" does not
  // although the new state is "P": only the state before the change decides.
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.antes) + " -> " + k.despues);
    Reiniciar();
    dtm_->QryNmContr->BeforePost = nullptr;
    Ejecutar(std::string("UPDATE NM_CONTR SET IND_ACTI = '") + k.antes +
             "' WHERE COD_EMPL = 16789012");
    AbrirContrato(332, 16789012, "1");
    // A status other than I or R asks whether the movement reason changes too.
    Dialogos().QueueAnswer("No", "Motivo de Movimiento");
    Guardar([&](data::TDataSet& c) { c.FieldByName("ind_acti").SetAsString(k.despues); });
    // The four novelties run between the academic step and the mails; the second list is the same
    // save without them.
    const std::vector<std::string> conNovedades = {"academico", "N03", "N06", "N07", "N08",
                                                   "correos"};
    const std::vector<std::string> sinNovedades = {"academico", "correos"};
    EXPECT_EQ(Pasos(), k.novedades ? conNovedades : sinNovedades);
  }
}

TEST_F(PostGuardadoTest, AFailingReopenOfThePensionNoveltiesIsAWarningAndNoNovelties) {
  // Without its table the novelties dataset cannot be reopened. None of the four steps may run
  // then, but the mails after them still do.
  Ejecutar("DROP TABLE PN_NORUA");
  Ejecutar("UPDATE NM_CONTR SET IND_ACTI = 'P' WHERE COD_EMPL = 16789012");
  AbrirContrato(332, 16789012, "1");
  Dialogos().QueueAnswer("OK");
  Guardar([](data::TDataSet& c) { c.FieldByName("OBS_ERV2").SetAsString("x"); });
  EXPECT_EQ(Pasos(), (std::vector<std::string>{"academico", "correos"}));
  // Exactly one dialog: the warning takes the queued "OK", and nothing else is asked.
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Warning);
  EXPECT_NE(Registros()[0].text.find("PN_NORUA"), std::string::npos) << Registros()[0].text;
}

TEST_F(PostGuardadoTest, TheBossJoinsTheLeadersGroupAndABossChangeIsHandedOn) {
  Ejecutar("UPDATE NM_CONTR SET FEC_DEJA = '2024-01-02' WHERE COD_EMPL = 52987654");
  AbrirContrato(1, 52987654, "2");
  Dialogos().QueueAnswer("No", kPreguntaHoja);
  // Replaces boss 79123456, so the leaders step below receives the old number and then the new
  // one.
  Guardar([](data::TDataSet& c) { c.FieldByName("cod_frep").SetAsFloat(16789012); });
  // 16789012 is active in company 332: the membership goes there, in company 1's group.
  EXPECT_EQ(Consultar("SELECT COD_EMPR || '/' || COD_GUSW || '/' || TIP_EMPL || '/' || ACT_USUA "
                      "|| '/' || ACT_ESTA FROM GN_WUGRU WHERE COD_USUA = 16789012"),
            "332/10/E/ADMIN/A");
  EXPECT_EQ(Pasos(), (std::vector<std::string>{"correos", "lider 79123456 16789012", "jefes"}));
  // A member already is not added again.
  traza_->pasos.clear();
  // The same contract is saved again with its boss unchanged: no leaders step is recorded and the
  // group still holds one membership.
  Dialogos().QueueAnswer("No", kPreguntaHoja);
  Guardar([](data::TDataSet& c) { c.FieldByName("OBS_ERV2").SetAsString("otra vez"); });
  EXPECT_EQ(Contar("GN_WUGRU", "COD_USUA = 16789012"), "1");
  EXPECT_EQ(Pasos(), (std::vector<std::string>{"correos", "jefes"}));
}

TEST_F(PostGuardadoTest, WithoutALeadersGroupEverySaveSaysSoAndGoesOn) {
  Ejecutar("UPDATE NM_CONTR SET FEC_DEJA = '2024-01-02' WHERE COD_EMPL = 40112233");
  AbrirContrato(2, 40112233, "1");
  Dialogos().QueueAnswer("No", kPreguntaHoja);
  Guardar([](data::TDataSet& c) { c.FieldByName("OBS_ERV2").SetAsString("x"); });
  // The order matters too: the résumé question comes before the message about the missing group,
  // and the mails still go out after it.
  EXPECT_EQ(Textos(), (std::vector<std::string>{kPreguntaHoja, kSinGrupo}));
  EXPECT_EQ(Pasos(), (std::vector<std::string>{"correos"}));
}

TEST_F(PostGuardadoTest, ABossHistoryFailureNamesItself) {
  Ejecutar("UPDATE NM_CONTR SET FEC_DEJA = '2024-01-02' WHERE COD_EMPL = 52987654");
  AbrirContrato(1, 52987654, "2");
  // The step's own error must come out of the save with a heading in front, so that the user can
  // tell which history failed.
  traza_->alInsertarJefes = [] { throw rtl::Exception("jefe sin contrato"); };
  Dialogos().QueueAnswer("No", kPreguntaHoja);
  EXPECT_EQ(Fallo([&] {
              Guardar([](data::TDataSet& c) { c.FieldByName("OBS_ERV2").SetAsString("x"); });
            }),
            "Error Historico de Jefes \rjefe sin contrato");
}

// Adds a stored-procedure handler to the server. It keeps the arguments it receives and always
// reports failure, so a test can check both what was sent and how the error comes back.
class ProcedimientoTest : public PostGuardadoTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that the handler is in place when the server and the module
    // are prepared.
    conMetodos_ = true;
    opciones_.procedures = [this](const rtl::Variant& valores, rtl::Variant&, std::string& mensaje) {
      recibido_ = valores;
      mensaje = "Antigüedad no calculada";
      // A result other than 0 means failure, and the text in mensaje is what the save must raise.
      return 1;
    };
    PostGuardadoTest::SetUp();
  }
  // Stays empty until the procedure is called, which is how a test tells that it was not.
  rtl::Variant recibido_;
};

TEST_F(ProcedimientoTest, TheSeniorityProcedureRunsOnOracleAndItsFailureIsRaised) {
  AbrirContrato(332, 16789012, "1");
  // The first save meets the other conditions and differs from the second only in the driver, so
  // the empty recibido_ after it shows that the driver alone held the call back.
  pantalla_->driver = "MSSQL";
  pantalla_->calculaAntiguedad = "S";
  dtm_->gDtFecIngr = rtl::Variant::FromDateTime(rtl::EncodeDate(2024, 1, 15));
  // Continuity is found while the contract is edited (an edit starts without it).
  Guardar([&](data::TDataSet& c) {
    dtm_->gBoFecant = true;
    c.FieldByName("OBS_ERV2").SetAsString("x");
  });
  EXPECT_TRUE(recibido_.IsEmpty());
  pantalla_->driver = "ORA";
  EXPECT_EQ(Fallo([&] {
              Guardar([&](data::TDataSet& c) {
                dtm_->gBoFecant = true;
                c.FieldByName("OBS_ERV2").SetAsString("y");
              });
            }),
            "Definición de Contratos: Antigüedad no calculada");
  // Checked with ASSERT because the lines below index the array: company, employee, contract
  // number, entry date and a final 0.
  ASSERT_EQ(recibido_.Array().size(), 5u);
  EXPECT_EQ(recibido_.Array()[0].AsInteger(), 332);
  EXPECT_EQ(recibido_.Array()[1].AsDouble(), 16789012);
  EXPECT_EQ(recibido_.Array()[2].AsString(), "1");
  EXPECT_EQ(recibido_.Array()[3].AsDateTime(), rtl::EncodeDate(2024, 1, 15));
  EXPECT_EQ(recibido_.Array()[4].AsInteger(), 0);
}

// ---------------------------------------------------------------------------------------------
// Services of the steps.

TEST_F(PostGuardadoTest, RegisteredServiceOutputsAreTrimmedAndAFailureIsNoService) {
  // The values follow the table's column order; the address and the password carry spaces to be
  // trimmed.
  Ejecutar("INSERT INTO GN_WEBSE VALUES (1, 'S', ' u ', 's', 'p', 'bs', 'bd', 'us', ' pw ', 'mo')");
  Empresa(1);
  TDtmLorvane::TServicioWeb s;
  // The eight outputs are joined into one text: u, s, p, bs, bd, us, pw, mo. A space left in or
  // two swapped fields would change it.
  ASSERT_TRUE(dtm_->ExisteWebService("S", s));
  EXPECT_EQ(s.urlu + s.serv + s.peur + s.sevi + s.nobd + s.user + s.pass + s.moto,
            "uspbsbduspwmo");
  // The same record is passed again while still filled, so the empty fields show that a lookup
  // that finds nothing clears the earlier service.
  EXPECT_FALSE(dtm_->ExisteWebService("X", s));
  EXPECT_EQ(s.urlu + s.pass, "");
  // Filled once more, so that the failing query below also has old values to clear.
  ASSERT_TRUE(dtm_->ExisteWebService("S", s));
  Ejecutar("DROP TABLE GN_WEBSE");
  EXPECT_FALSE(dtm_->ExisteWebService("S", s));
  EXPECT_EQ(s.urlu + s.moto, "");
}

TEST_F(PostGuardadoTest, ActiveCompanyOfAnEmployee) {
  Empresa(1);
  // The employee's active contract decides, even though the current company is 1.
  EXPECT_EQ(dtm_->EmpresaEmpleadoActivo(16789012), 332);
  EXPECT_EQ(dtm_->EmpresaEmpleadoActivo(30222333), 1);  // inactive only: the current company
}

// ---------------------------------------------------------------------------------------------
// Staff plant.

class PlantaTest : public PostGuardadoTest {
 protected:
  // Puts a post into one text so that a single comparison covers position, cost centre, node,
  // state, labour type, employee, user and row mark. The cast keeps the employee number free of
  // decimals, and the mark stays "A" on a row the update did not touch.
  std::string Puesto(int rmt) {
    return Consultar("SELECT RTRIM(COD_CARG) || '/' || COD_CCOS || '/' || RMT_NIVE || '/' || "
                     "COD_NIV2 || '/' || COD_NIV3 || '/' || COD_ESCA || '/' || TIP_MANO || '/' || "
                     "CAST(COD_EMPL AS INTEGER) || '/' || ACT_USUA || '/' || ACT_ESTA "
                     "FROM AC_PLANT WHERE COD_EMPR = 402 AND RMT_PLAN = " +
                     std::to_string(rmt));
  }
  std::string Ocupados(const char* cargo) {
    return Consultar(std::string("SELECT NUM_OCUP FROM BI_CARGO WHERE COD_EMPR = 402 AND "
                                 "COD_CARG = '") +
                     cargo + "'");
  }
};

TEST_F(PlantaTest, OnlyAUserWithThePlantProgramsModifyRightMayUpdateIt) {
  EXPECT_FALSE(dtm_->VerificarPermisosPlanta("ADMIN"));
  EXPECT_TRUE(dtm_->VerificarPermisosPlanta("PLANTA"));
  // The user name is matched without regard to case.
  EXPECT_TRUE(dtm_->VerificarPermisosPlanta("planta"));
  Ejecutar("UPDATE GN_PERMI SET PER_MODI = 'N'");
  EXPECT_FALSE(dtm_->VerificarPermisosPlanta("PLANTA"));
}

TEST_F(PlantaTest, AMovedEmployeesPostFollowsTheContractAndBothPositionsAreRecounted) {
  AbrirContrato(402, 30111222, "1");
  // The labour type comes from this member: the post goes from "D" to "I". Where it is not set, as
  // in the next test, the post keeps its own.
  dtm_->gStTipMObr = "I";
  dtm_->ActualizarPlanta("PLANTA");
  EXPECT_EQ(Puesto(4021), "JEF020/300/6/20/210/ACTIV/I/30111222/PLANTA/M");
  EXPECT_EQ(Ocupados("ANA030"), "0");
  // Post 4021 has joined 4022 in JEF020, which makes two, and ANA030 is left with none. Both
  // counts have to change, the position left as well as the one entered.
  EXPECT_EQ(Ocupados("JEF020"), "2");
  EXPECT_EQ(Puesto(4022), "JEF020/300/6/20/210/ACTIV/G/30222333/ADMIN/A");
}

TEST_F(PlantaTest, OfSeveralPostsTheHighestIsComparedAndWrittenAndTheOthersStayAsTheyWere) {
  // The lower post comes first in the table; the higher one was taken later.
  Ejecutar("INSERT INTO AC_PLANT (COD_EMPR, RMT_PLAN, COD_CARG, COD_CCOS, COD_ARBO, IDE_ARBO, "
           "RMT_NIVE, COD_NIV1, COD_NIV2, COD_NIV3, COD_ESCA, TIP_MANO, COD_EMPL, ACT_USUA, "
           "ACT_HORA, ACT_ESTA) VALUES (402, 4029, 'ANA030', 200, 1, 'BI', 4, 1, 10, 110, "
           "'PRUEB', 'V', 30111222, 'ADMIN', '2023-05-02', 'A')");
  AbrirContrato(402, 30111222, "1");
  dtm_->ActualizarPlanta("PLANTA");
  // Of 4021 and 4029, only 4029 follows the contract; 4021 still differs from it in position and
  // cost centre and is left alone.
  EXPECT_EQ(Puesto(4029), "JEF020/300/6/20/210/ACTIV/V/30111222/PLANTA/M");
  EXPECT_EQ(Puesto(4021), "ANA030/200/4/10/110/PRUEB/D/30111222/ADMIN/A");
}

TEST_F(PlantaTest, APostThatMatchesTheContractOrNoPostChangesNothing) {
  // Position, cost centre, state and tree as the contract's: the node alone does not count.
  Ejecutar("UPDATE AC_PLANT SET COD_CARG = 'JEF020', COD_CCOS = 300, COD_ESCA = 'ACTIV' "
           "WHERE RMT_PLAN = 4021");
  AbrirContrato(402, 30111222, "1");
  dtm_->ActualizarPlanta("PLANTA");
  // Level and node remain 4/10/110 where the contract has 6/20/210, which shows that this
  // difference by itself starts no update.
  EXPECT_EQ(Puesto(4021), "JEF020/300/4/10/110/ACTIV/D/30111222/ADMIN/A");
  // From here the employee holds no post, while the contract's position differs from the post's.
  // Nothing may be written, and no post may be assigned.
  Ejecutar("UPDATE AC_PLANT SET COD_EMPL = 0 WHERE RMT_PLAN = 4021");
  Ejecutar("UPDATE NM_CONTR SET COD_CARG = 'ANA030' WHERE COD_EMPL = 30111222");
  AbrirContrato(402, 30111222, "1");
  dtm_->ActualizarPlanta("PLANTA");
  EXPECT_EQ(Puesto(4021), "JEF020/300/4/10/110/ACTIV/D/0/ADMIN/A");
  // Still the stored counts: a recount would give ANA030 0, since no post is held there any more.
  EXPECT_EQ(Ocupados("ANA030"), "1");
  EXPECT_EQ(Ocupados("JEF020"), "1");
}

TEST_F(PlantaTest, AnInactiveContractReleasesItsPostOnlyWhereEverythingMatches) {
  AbrirContrato(402, 30222333, "1");
  Ejecutar("UPDATE NM_CONTR SET RMT_NIVE = 4 WHERE COD_EMPL = 30222333");
  // Opened again so that the module works with the changed level and not with the row it read
  // before.
  AbrirContrato(402, 30222333, "1");
  // The contract's level 4 does not match the post's 6, so the post keeps its employee although
  // the contract is inactive.
  dtm_->ActualizarPlanta("PLANTA");
  EXPECT_EQ(Puesto(4022), "JEF020/300/6/20/210/ACTIV/G/30222333/ADMIN/A");
  Ejecutar("UPDATE NM_CONTR SET RMT_NIVE = 6 WHERE COD_EMPL = 30222333");
  AbrirContrato(402, 30222333, "1");
  dtm_->ActualizarPlanta("PLANTA");
  // Released by the screen's user, with the contract's state; the position counts one less.
  EXPECT_EQ(Puesto(4022), "JEF020/300/6/20/210/RETIR/G/0/ADMIN/M");
  EXPECT_EQ(Ocupados("JEF020"), "0");
}

TEST_F(PlantaTest, EveryStateButInactiveTakesTheActivePath) {
  for (const char* estado : {"R", "P", "J", "B"}) {
    SCOPED_TRACE(estado);
    Reiniciar();
    Ejecutar(std::string("UPDATE NM_CONTR SET IND_ACTI = '") + estado +
             "' WHERE COD_EMPL = 30222333");
    AbrirContrato(402, 30222333, "1");
    dtm_->ActualizarPlanta("PLANTA");
    // Even for "R" the post keeps its employee: it takes the contract's state RETIR and is written
    // by the user passed in, PLANTA. A release would show employee 0 and ADMIN.
    EXPECT_EQ(Puesto(4022), "JEF020/300/6/20/210/RETIR/G/30222333/PLANTA/M");
  }
}

}  // namespace
