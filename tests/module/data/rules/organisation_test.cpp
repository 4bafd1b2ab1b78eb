// The field rules of the employee, position and organisation, and of the contract's dates and
// status.
#include <memory>

#include "rules_fixture.h"
#include "rtl/format.h"
#include "ui/form_description.h"

namespace reglas {
namespace {

// Stands in for the clauses dialog of the screen: keeps the lines it was shown with.
std::vector<std::string> gLineasMostradas;
// The rule under test creates and drops this form by itself, so the lines it showed go into a
// namespace-level vector that the test can still read afterwards.
class TClausulasPrueba : public ui::TForm {
 public:
  TClausulasPrueba() {
    LoadDescriptionText(R"({"name": "FrmNmClaus", "properties": {"Caption": "Cláusulas"},
      "components": [{"class": "TMemo", "name": "MmoClausula"},
                     {"class": "TButton", "name": "BtnAceptar",
                      "properties": {"Caption": "Aceptar", "ModalResult": "mrOk"}}]})");
    // The memo is copied when the form is shown, by which time the rule has filled it. Clearing
    // first keeps lines of an earlier showing out of the comparison.
    OnShow = [this](ui::TComponent*) {
      gLineasMostradas.clear();
      for (int i = 0; i < Get<ui::TMemo>("MmoClausula").Lines().Count(); ++i)
        gLineasMostradas.push_back(Get<ui::TMemo>("MmoClausula").Lines()[i]);
    };
  }
  // The dialog record is compared with this name, so it must equal the registered class name and
  // not the C++ one.
  std::string ClassName() const override { return "TFrmNmClaus"; }
};

// ---------------------------------------------------------------------------------------------
// Employee and the next contract number.

TEST_F(ReglasTest, NextContractNumberComesFromTheLatestEntryDate) {
  // The driver is part of each case because the screen reports it to the rules. Each expected
  // number is the one proposed for the employee in that company.
  struct Caso {
    int empresa;
    double empleado;
    const char* driver;
    const char* numero;
  } casos[] = {
      {1, 41666777, "MSSQL", "1"},    // no contract yet
      {1, 41222333, "MSSQL", "8"},    // "7" entered last, not the higher "12"
      {1, 41444555, "MSSQL", "7A"},   // taken over unchanged
      {332, 16789012, "MSSQL", "13"},  // the résumé's highest number
      {1, 41999001, "ORA", "6"},      // "3" and "5" entered the same latest day
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.empleado);
    pantalla_->driver = c.driver;
    NuevoContrato(c.empresa, rtl::EncodeDate(2025, 3, 1));
    // Writing the employee code is the only trigger: the rule fills nro_cont during this
    // assignment. With "7" entered last the proposal is "8", where counting up from the highest,
    // "12", would give "13".
    EXPECT_EQ(Poner("cod_empl", rtl::FloatToStr(c.empleado)), "");
    EXPECT_EQ(Campo("nro_cont"), c.numero);
    // The proposed contract is dropped unsaved, so it cannot count as an earlier contract in a
    // later case.
    dtm_->QryNmContr->Cancel();
  }
}

// Each lookup rule tells a missing code from an inactive one by its message, and an accepted code
// gives the empty string.
TEST_F(ReglasTest, CodesMustExistAndBeActive) {
  NuevoContrato(1, rtl::EncodeDate(2025, 3, 1));
  const std::pair<const char*, const char*> casos[] = {
      {"900", "Centro de Costo se encuentra inactivo En la Base de Datos!!!"},
      {"700", "Código de Centro de Costo No Existe En la Base de Datos!!!"},
      {"200", ""},
  };
  for (const auto& [codigo, mensaje] : casos) EXPECT_EQ(Poner("cod_ccos", codigo), mensaje);
  // The descriptions would look the code up too.
  dtm_->QryNmContr->SetAutoCalcFields(false);
  // The count is taken with calculated fields off, so a difference after the Clear could come only
  // from the validation rule. An empty code must be accepted without a request to the provider.
  const int consultas = contador_->peticiones["DtsPCenCost"];
  F("cod_ccos").Clear();
  EXPECT_EQ(contador_->peticiones["DtsPCenCost"], consultas);
  dtm_->QryNmContr->SetAutoCalcFields(true);
  EXPECT_EQ(Poner("cod_mdej", "ZZ"), "Motivo de Movimiento  No Existe En la Base de Datos!!!");
  EXPECT_EQ(Poner("cod_carg", "SUP090"), "Cargo se encuentra inactivo En la Base de Datos!!!");
  dtm_->QryNmContr->Cancel();
}

// Both halves enter the same position in the same company and differ only in the employee. The
// position is full for 15500002, while 15500001 may take it, as an employee's own place does not
// count against the quota.
TEST_F(ReglasTest, PositionQuotaCountsOtherEmployeesOnly) {
  pantalla_->pais = 5;
  NuevoContrato(5, rtl::EncodeDate(2025, 3, 1));
  // The employee goes in before the position because the quota rule reads it when cod_carg is
  // written. A direct Set lets a refusal escape as an exception and fail the test, where Poner
  // would turn it into text.
  F("cod_empl").SetAsFloat(15500002);
  EXPECT_EQ(Poner("cod_carg", "GER001"),
            "Número de Plazas Ocupadas para éste Cargo. Sobrepasa el Cupo");
  dtm_->QryNmContr->Cancel();
  NuevoContrato(5, rtl::EncodeDate(2025, 3, 1));
  F("cod_empl").SetAsFloat(15500001);
  EXPECT_EQ(Poner("cod_carg", "GER001"), "");
  dtm_->QryNmContr->Cancel();
}

// Two refusals are told apart: a person who exists but has no active contract within reach, and an
// identification that is not in the database at all.
TEST_F(ReglasTest, BossNeedsAnActiveContractInTheCompanyOrTheGroup) {
  NuevoContrato(2, rtl::EncodeDate(2025, 3, 1));
  EXPECT_EQ(Poner("cod_frep", "41777888"),
            "No se encuentran contratos activos para el Funcionario que reporta/Jefe Inmediato, "
            "verifique..");
  EXPECT_EQ(Poner("cod_frep", "99999999"),
            "Identificación de Funcionario No Existe en La Base de Datos!!!!");
  dtm_->QryNmContr->Cancel();
  // Company 1 accepts a boss whose active contract is in company 107, so the search must go beyond
  // the contract's own company.
  NuevoContrato(1, rtl::EncodeDate(2025, 3, 1));
  EXPECT_EQ(Poner("cod_frep", "85700001"), "");  // active only in company 107
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, TreeIsCheckedWhileEditingAndShiftsFollowTheirSwitch) {
  NuevoContrato(1, rtl::EncodeDate(2025, 3, 1));
  EXPECT_EQ(Poner("cod_arbo", "9"), "");  // a new contract is not checked
  dtm_->QryNmContr->Cancel();

  // An existing contract in edit state gets the check that the insert above skipped: tree 2 is
  // inactive and tree 9 is missing.
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  EXPECT_EQ(Poner("cod_arbo", "2"), "Árbol no se encuentra Activo!!!");
  EXPECT_EQ(Poner("cod_arbo", "9"), "Codigo de Arbol No Existe en la Base de Datos!!!");
  // A refused tree never reaches the record, so the stored 1 is still there after both attempts.
  EXPECT_EQ(Campo("cod_arbo"), "1");
  // A shift group on a contract whose tree is inactive: the message, and the group stays.
  F("cod_arbo").OnValidate = nullptr;
  // Tree 2 can be stored only because its validation handler was taken off just before; with it in
  // place this assignment would raise the inactive-tree message.
  F("cod_arbo").SetAsInteger(2);
  EXPECT_EQ(Poner("cod_gtur", "1"), "Árbol no se encuentra Activo!!!");
  EXPECT_EQ(Campo("cod_gtur"), "1");
  // The active tree comes back and a shift is filled in, so that the next step has both a shift
  // and a shift group to clear.
  F("cod_arbo").SetAsInteger(1);
  F("cod_turn").SetAsInteger(1);
  // Switching man_turn to "S" is accepted and has side effects on the record: rot_turn becomes
  // "N", and the shift and its group are emptied.
  EXPECT_EQ(Poner("man_turn", "S"), "");
  EXPECT_EQ(Campo("rot_turn"), "N");
  EXPECT_TRUE(F("cod_turn").IsNull());
  EXPECT_TRUE(F("cod_gtur").IsNull());
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, PositionWithClausesShowsThemInRowOrder) {
  // The factory must be registered before the position is written, because the rule opens the
  // dialog by its class name inside that assignment.
  ui::RegisterComponentClass("TFrmNmClaus", [] { return std::make_unique<TClausulasPrueba>(); });
  NuevoContrato(332, rtl::EncodeDate(2025, 3, 1));
  // The click is queued ahead, as the modal dialog opens and closes before Poner returns.
  Dialogos().QueuePick("Aceptar");
  EXPECT_EQ(Poner("cod_carg", "DOC060"), "");
  // The assertion stops the test here when no dialog was shown, since the next lines read the
  // first record.
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Modal);
  EXPECT_EQ(Registros()[0].formClass, "TFrmNmClaus");
  EXPECT_EQ(gLineasMostradas,
            (std::vector<std::string>{
                "Dedicación mínima de 12 horas semanales de cátedra.",
                "Entrega de notas en el sistema académico al cierre del semestre."}));
  dtm_->QryNmContr->Cancel();
}

// Some lists of letters depend on the country: "T" in CLA_CATE is refused for country 1 and taken
// for 4, and "X" in ind_sind is refused for 1 and taken for 5. An empty value is refused for
// for_pago and for ind_sind in country 1.
TEST_F(ReglasTest, OneLetterOptions) {
  struct Caso {
    int16_t pais;
    const char* campo;
    const char* valor;
    const char* mensaje;
  } casos[] = {
      {1, "CLA_CATE", "T",
       "El campo de clasificación catedra solo puede contener los valores de P,R,I,C,N"},
      {1, "CLA_CATE", "C", ""},
      {4, "CLA_CATE", "T", ""},
      {1, "for_pago", "T", "Valor No válido para Forma de Pago [C,G,E,D,J]"},
      {1, "for_pago", "", "Valor No válido para Forma de Pago [C,G,E,D,J]"},
      {1, "for_pago", "J", ""},
      {1, "ind_sind", "P", ""},
      {1, "ind_sind", "X", "Valor Invalido para este campo [ S , N , C ]"},
      {1, "ind_sind", "", "Valor Invalido para este campo [ S , N , C ]"},
      {5, "ind_sind", "X", ""},
      {1, "man_turn", "Q", "Valor Invalido para este campo [ S , N ]"},
  };
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  // The cases share one edited record and run in order, so the country must be set before each
  // write.
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
    pantalla_->pais = c.pais;
    EXPECT_EQ(Poner(c.campo, c.valor), c.mensaje);
  }
  // val_comp gets a value first, so that finding it null afterwards proves that "N" in com_flex
  // emptied it.
  F("val_comp").SetAsFloat(10);
  F("com_flex").SetAsString("N");
  EXPECT_TRUE(F("val_comp").IsNull());
  dtm_->QryNmContr->Cancel();
}

// ---------------------------------------------------------------------------------------------
// Dates.

TEST_F(ReglasTest, AppointmentDateFollowsIntoTheOtherDates) {
  const rtl::TDateTime marzo = rtl::EncodeDate(2025, 3, 1);
  NuevoContrato(1, rtl::EncodeDate(2025, 1, 1));
  // The contract date is 01/01/2025 here, so an entry date of 01/12/2024 falls before it and is
  // refused.
  EXPECT_EQ(Poner("fec_ingr", "01/12/2024"), "Fecha de Contrato Mayor que Fecha de Ingreso!!!!");
  // With entity type 0 the appointment date is copied into all seven dates listed below.
  dtm_->gInTipEntidad = 0;
  F("fec_nomb").SetAsDateTime(marzo);
  for (const char* f : {"fec_cont", "fec_pose", "fec_ingr", "fec_anti", "fec_cesa", "fec_vaca",
                        "fec_suel"})
    EXPECT_DOUBLE_EQ(F(f).AsDateTime(), marzo) << f;
  dtm_->QryNmContr->Cancel();

  NuevoContrato(332, rtl::EncodeDate(2025, 1, 1));
  // With entity type 1 the contract date follows the appointment date, but the entry date keeps
  // 01/01/2025 and fec_pose keeps its default.
  dtm_->gInTipEntidad = 1;
  F("fec_nomb").SetAsDateTime(marzo);
  EXPECT_DOUBLE_EQ(F("fec_cont").AsDateTime(), marzo);
  EXPECT_DOUBLE_EQ(F("fec_ingr").AsDateTime(), rtl::EncodeDate(2025, 1, 1));
  EXPECT_DOUBLE_EQ(F("fec_pose").AsDateTime(), kHoy);  // the new-record default
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, ExpiryDateRulesAndItsRecomputation) {
  NuevoContrato(1, rtl::EncodeDate(2025, 3, 1));
  F("TIP_CNFJ").SetAsString("P");
  // The longest allowed date is searched for with the service's own day count, type "C", up to 120
  // days. That date must pass and the day after it must be refused.
  rtl::TDateTime vence = rtl::EncodeDate(2025, 3, 1);
  while (ServicioGeneral().DiasEntre(rtl::EncodeDate(2025, 3, 1), vence, "C") < 120) vence += 1;
  EXPECT_EQ(Poner("fec_venc", rtl::DateToStr(vence)), "");
  EXPECT_EQ(Poner("fec_venc", rtl::DateToStr(vence + 1)),
            "El tipo de contrato no puede superar cuatro meses!!!");
  EXPECT_EQ(Poner("fec_venc", "01/01/2025"),
            "Fecha de Finalizacion de Contrato inconsistente con Fecha de Contrato!!!");
  // The date refused just above, earlier than the contract date, is accepted once the type is "U".
  F("TIP_CNFJ").SetAsString("U");
  EXPECT_EQ(Poner("fec_venc", "01/01/2025"), "");
  dtm_->QryNmContr->Cancel();

  // 52987654's fixed-term contract: 365 days from 01/03/2019 under group 1 ("C").
  AbrirContrato(1, 52987654, "1");
  // Opening this contract for editing shows a message, so its answer has to be queued before Edit.
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  const rtl::TDateTime antes = F("fec_venc").AsDateTime();
  Dialogos().QueueAnswer("Yes");
  // The expiry date depends on the group's way of counting days, not on the group number: 1 and 2
  // both count by "C", so nothing moves.
  F("cod_gpro").SetAsInteger(2);  // also "C": the date stays
  EXPECT_DOUBLE_EQ(F("fec_venc").AsDateTime(), antes);
  Dialogos().QueueAnswer("Yes");
  F("cod_gpro").SetAsInteger(3);  // "A": recomputed
  // The expected date starts at the entry date, and SumarDiasFecha advances the variable in place
  // by 365 days counted by "A".
  rtl::TDateTime esperada = F("fec_ingr").AsDateTime();
  dtm_->SumarDiasFecha(esperada, 365, "A");
  EXPECT_DOUBLE_EQ(F("fec_venc").AsDateTime(), esperada);

  // While this flag is set, a new DIA_CONF of 30 leaves the expiry date alone. It is reset
  // afterwards so that the entry-date change below runs the normal rule.
  dtm_->gBoActFecVenc = true;
  F("DIA_CONF").SetAsInteger(30);
  EXPECT_DOUBLE_EQ(F("fec_venc").AsDateTime(), esperada);
  dtm_->gBoActFecVenc = false;

  // No to the question: the expiry date the entry-date change cleared comes back.
  Dialogos().QueueAnswer("No");
  F("fec_ingr").SetAsDateTime(rtl::EncodeDate(2019, 4, 1));
  EXPECT_DOUBLE_EQ(F("fec_venc").AsDateTime(), esperada);
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, SalaryAndNoveltyDates) {
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  // The two dates lie on either side of what the salary history allows: 31/12/2023 is refused and
  // 02/01/2024 is taken.
  EXPECT_EQ(Poner("fec_suel", "31/12/2023"),
            "Fecha de variación Salarial Inconsistente con Histórico de Sueldos!!!");
  EXPECT_EQ(Poner("fec_suel", "02/01/2024"), "");
  dtm_->QryNmContr->Cancel();

  NuevoContrato(1, rtl::EncodeDate(2025, 3, 1));
  F("cod_empl").SetAsFloat(41666777);
  // Writing the employee code proposes a number, so it is cleared after that to reach the
  // missing-number guard. The unchanged request count shows that the guard refuses before asking
  // DtsPTemporal.
  F("nro_cont").Clear();
  const int consultas = contador_->peticiones["DtsPTemporal"];
  EXPECT_EQ(Poner("fec_suel", "01/03/2025"),
            "Asigne Número de Contrato a éste Empleado Antes de Modificar Fechas de Contrato!!!");
  EXPECT_EQ(contador_->peticiones["DtsPTemporal"], consultas);
  dtm_->QryNmContr->Cancel();

  // Retired without settlement, fixed term, no expiry: no novelty date fits.
  AbrirContrato(1, 52987654, "1");
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  F("ind_acti").SetAsString("R");
  F("fec_venc").Clear();
  EXPECT_EQ(Poner("fec_deja", "01/01/2020"),
            "La Fecha de la Novedad NO puede ser posterior a la Fecha de Vencimiento para "
            "Contratos Fijos !!!");
  // This record still lacks an expiry date, yet the message is now about the contract date, so
  // that check comes before the expiry one.
  EXPECT_EQ(Poner("fec_deja", "01/01/2019"),
            "Fecha de Novedad es Inconsistente con Fecha de Contrato!!!!");
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, StatusValuesAndTheQuotaOnReactivation) {
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  EXPECT_EQ(Poner("ind_acti", "N"), "Valor Invalido para este campo [ A, I, R, N, P, J, B ]");
  // "N" was refused for country 1; under country 5 the same letter is accepted, even with "No" as
  // the queued answer.
  pantalla_->pais = 5;
  Dialogos().QueueAnswer("No");
  EXPECT_EQ(Poner("ind_acti", "N"), "");
  dtm_->QryNmContr->Cancel();

  AbrirContrato(5, 15500002, "1");
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  // "OK" served the message on opening; this "Yes" is for the question that reactivation asks.
  Dialogos().QueueAnswer("Yes");
  EXPECT_EQ(Poner("ind_acti", "A"), "Numero de Plazas Ocupadas para Este Cargo Sobrepasa el Cupo");
  // The quota message does not undo the change: the status is already "A" and the movement reason
  // is already cleared when it is raised.
  EXPECT_EQ(Campo("ind_acti"), "A");
  EXPECT_TRUE(F("cod_mdej").IsNull());
  dtm_->QryNmContr->Cancel();
}

}  // namespace
}  // namespace reglas
