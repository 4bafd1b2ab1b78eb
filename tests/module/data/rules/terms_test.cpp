// The field rules of the contract's terms, pay, social security, staff-plant post and tree
// placement, and the seniority date.
#include "rules_fixture.h"

namespace reglas {
namespace {

// Rows compare this text exactly, so its punctuation and spacing are part of what the test
// expects.
const char* const kRemuneracion =
    "Valor No válido para el Tipo de Remuneración [C, M. P, H ó Número]";

// ---------------------------------------------------------------------------------------------
// Value-set checks.

TEST_F(ReglasTest, CodeListsApplyByCountry) {
  // The same value can pass in one country and fail in another: reg_cesa takes "S" in country 4
  // but not in 1, and "T" in 1 but not in 4. An empty reg_cesa is refused in country 1 as well, so
  // clearing the field is checked like any other value.
  struct Caso {
    int16_t pais;
    const char* campo;
    const char* valor;
    const char* mensaje;  // "" when accepted
  } casos[] = {
      {5, "tip_cont", "X", ""},
      {5, "tip_sala", "Z", ""},
      {5, "rot_turn", "Q", ""},
      {3, "tip_cont", "X", "Valor Invalido para Tipo Contrato [ F , I, S, P, C, O ] "},
      {3, "tip_sala", "Z", "Valor Invalido para Tipo Salario [ F , I, V ]"},
      {3, "rot_turn", "Q", "Valor Invalido para Indicador de Rotación de Turnos [ S , N ]"},
      {6, "tip_rete", "9", ""},
      {6, "tip_pens", "Z", ""},
      {1, "tip_rete", "9", "Valor Invalido para Tipo Retención [ 1 , 2 , 3 , 4 ]"},
      {2, "tip_pens", "Z", "Valor Invalido para Tipo Pensión [ N, E, A, S,D,C,V]"},
      {4, "reg_cesa", "S", ""},
      {1, "reg_cesa", "S", "Valor Invalido para este campo [ T, C, N, O, A, L ]"},
      {1, "reg_cesa", "T", ""},
      {4, "reg_cesa", "T", "Valor Invalido para este campo [ A, I, S ]"},
      {1, "reg_cesa", "", "Valor Invalido para este campo [ T, C, N, O, A, L ]"},
      {1, "tip_remu", "7", ""},
      {5, "tip_remu", "7", ""},
      {1, "tip_remu", "0", kRemuneracion},
      {5, "tip_remu", "X", kRemuneracion},
      {1, "tip_remu", "h", kRemuneracion},
      {1, "tip_remu", "H", ""},
  };
  AbrirContrato(1, 79123456, "1");
  // All rows write to one open edit, so accepted values pile up from row to row until the Cancel
  // at the end drops them.
  dtm_->QryNmContr->Edit();
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.valor + " country " + std::to_string(c.pais));
    // The country changes without reopening the contract, so the rows hold only if the rule reads
    // it at each write.
    pantalla_->pais = c.pais;
    // Read before the write because a refusal must leave the earlier value. Once tip_remu has
    // taken "7", the refused "0", "X" and "h" all leave "7" there, until "H" replaces it.
    const std::string antes = Campo(c.campo);
    EXPECT_EQ(Poner(c.campo, c.valor), c.mensaje);
    EXPECT_EQ(Campo(c.campo), *c.mensaje ? antes : std::string(c.valor));
  }
  dtm_->QryNmContr->Cancel();
}

// ---------------------------------------------------------------------------------------------
// Kind of fixed-term contract and the probation period.

TEST_F(ReglasTest, KindOfFixedTermSetsTheContractType) {
  AbrirContrato(1, 52987654, "1");  // fixed term, expiring 29/02/2020, inactive
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  // "F" and "H" give a fixed-term "F", the other four give "S". The "F" between them shows that
  // the type moves both ways, not just away from its stored value.
  const std::pair<const char*, const char*> casos[] = {
      {"A", "S"}, {"N", "S"}, {"L", "S"}, {"F", "F"}, {"U", "S"}, {"H", "F"}};
  for (const auto& [clase, tipo] : casos) {
    SCOPED_TRACE(clase);
    EXPECT_EQ(Poner("TIP_CNFJ", clase), "");
    EXPECT_EQ(Campo("tip_cont"), tipo);
  }
  // None of the six kinds above touched the expiry date. "G" makes the contract open-ended ("I"),
  // and that is what empties it.
  EXPECT_FALSE(F("fec_venc").IsNull());
  EXPECT_EQ(Poner("TIP_CNFJ", "G"), "");
  EXPECT_EQ(Campo("tip_cont"), "I");
  EXPECT_TRUE(F("fec_venc").IsNull());
  EXPECT_EQ(Poner("TIP_CNFJ", "Q"), "'Q' No es un TIP_CNFJ válido.");
  EXPECT_EQ(Campo("TIP_CNFJ"), "G");
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, ProbationEndFollowsTypeDaysAndGroupCalendarOfNewContracts) {
  const rtl::TDateTime ingreso = rtl::EncodeDate(2025, 3, 1);
  // The entry date counts as the first day. A fifth of 14 days is 2 in whole days, so 1 March
  // gives 2 March; 60 days of 30-day months give 30 April. Type "I" gets the 60 days without any
  // DIA_CONF. With no group nothing is added, and the period ends on the entry date.
  struct Caso {
    const char* tipo;
    int dias;  // 0: no days
    int grupo;  // 0: no group
    rtl::TDateTime prueba;
  } casos[] = {
      {"C", 400, 1, rtl::EncodeDate(2025, 4, 30)},  // 80 days capped at 60, 30-day months
      {"C", 14, 1, rtl::EncodeDate(2025, 3, 2)},
      {"I", 0, 1, rtl::EncodeDate(2025, 4, 30)},
      {"I", 0, 0, ingreso},  // the calendar of group 0 is of no known type
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.dias));
    NuevoContrato(1, ingreso);
    // Missing days or group are cleared, not written as 0. Both are in the row before tip_cont, so
    // the type's rule finds them when it computes the date.
    if (c.dias) F("DIA_CONF").SetAsInteger(c.dias); else F("DIA_CONF").Clear();
    if (c.grupo) F("cod_gpro").SetAsInteger(c.grupo); else F("cod_gpro").Clear();
    F("tip_cont").SetAsString(c.tipo);
    EXPECT_DOUBLE_EQ(F("FEC_PPRU").AsDateTime(), c.prueba);
    dtm_->QryNmContr->Cancel();
  }

  // A refused kind keeps the date its first step computed.
  NuevoContrato(1, ingreso);
  F("cod_gpro").SetAsInteger(1);
  // Emptied so that the date found afterwards can only come from the refused TIP_CNFJ write.
  F("FEC_PPRU").Clear();
  EXPECT_EQ(Poner("TIP_CNFJ", "Q"), "'Q' No es un TIP_CNFJ válido.");
  EXPECT_DOUBLE_EQ(F("FEC_PPRU").AsDateTime(), rtl::EncodeDate(2025, 4, 30));
  dtm_->QryNmContr->Cancel();

  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  // On a stored contract the open-ended type clears the probation date instead of computing one. A
  // date is put in first, or the null check would prove nothing.
  F("FEC_PPRU").SetAsDateTime(ingreso);
  F("tip_cont").SetAsString("I");
  EXPECT_TRUE(F("FEC_PPRU").IsNull());
  dtm_->QryNmContr->Cancel();
}

// ---------------------------------------------------------------------------------------------
// Salary.

TEST_F(ReglasTest, SalaryStaysWithinThePositionsBounds) {
  // Each row types the same salary, 1000, so only the position, the coverage mark and the failing
  // read decide the outcome. The last row repeats the refused PRB120 case with the parameters
  // unreadable: the floor is then not enforced and the salary is accepted.
  struct Caso {
    int empresa;
    const char* cargo;
    bool noAcogido;
    bool falla;  // the contract parameters cannot be read
    const char* mensaje;
  } casos[] = {
      {1, "PRB900", false, false, "Sueldo Básico Excede el Sueldo Maximo asignado a este Cargo!!!"},
      {1, "PRB000", false, false, ""},
      {402, "PRB120", false, false,
       "Sueldo Básico Es Menor al Sueldo Básico asignado a este Cargo!!!"},
      {402, "PRB120", true, false, ""},  // the floor of employees not covered is 800
      {402, "PRB120", false, true, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.cargo) + (c.noAcogido ? " no acogido" : "") +
                 (c.falla ? " failing" : ""));
    NuevoContrato(c.empresa, rtl::EncodeDate(2025, 3, 1));
    F("cod_carg").SetAsString(c.cargo);
    // Without this check, a row that expects no message could pass merely because no position was
    // found.
    EXPECT_EQ(Campo("DtfNmbCarg").empty(), false);  // the position is loaded
    dtm_->gBoActualizaNoAcogido = c.noAcogido;
    // The failure is switched on after the position has loaded, so it affects only reads from here
    // on, and it is cleared before the next row.
    if (c.falla) contador_->fallar.insert("DtsPNmEparc");
    EXPECT_EQ(Poner("sue_basi", "1000"), c.mensaje);
    contador_->fallar.clear();
    dtm_->QryNmContr->Cancel();
  }
}

// ---------------------------------------------------------------------------------------------
// Staff-plant post and tree placement.

TEST_F(ReglasTest, PostTypeGivesThePersonnelExpenseMarkAndUnknownPostsAreRefused) {
  pantalla_->planta = "S";
  // Both passes use post 4190; only ind_acti, written before the post, differs. An active contract
  // gets the mark "S", an inactive one "N".
  for (const auto& [estado, marca] : {std::pair<const char*, const char*>{"A", "S"}, {"I", "N"}}) {
    SCOPED_TRACE(estado);
    NuevoContrato(402, rtl::EncodeDate(2025, 3, 1));
    F("ind_acti").SetAsString(estado);
    EXPECT_EQ(Poner("RMT_PLAN", "4190"), "");
    EXPECT_EQ(Campo("GAS_PERS"), marca);
    dtm_->QryNmContr->Cancel();
  }

  pantalla_->planta = "N";
  NuevoContrato(1, rtl::EncodeDate(2025, 3, 1));
  // A valid post goes in first, so the null after 999 shows that an unknown post empties the field
  // instead of restoring 101.
  EXPECT_EQ(Poner("RMT_PLAN", "101"), "");
  EXPECT_EQ(Poner("RMT_PLAN", "999"), "El ID PLANTA Seleccionado no Existe en la Base de Datos");
  EXPECT_TRUE(F("RMT_PLAN").IsNull());
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, NodeFillsTheLevelCodesOfItsPath) {
  AbrirContrato(1, 79123456, "22");  // levels 1, 10, 110, 5
  dtm_->QryNmContr->Edit();
  F("cod_arbo").SetAsInteger(1);
  // Node 4 has a path of three levels. The fourth level, 5 in the stored contract, must go back to
  // 0 and not survive from the old placement.
  F("rmt_nive").SetAsInteger(4);
  std::vector<int> niveles;
  // Reads all seven level fields afresh on each call, so every comparison also covers the levels
  // the node should have left alone or reset.
  auto leer = [&] {
    niveles.clear();
    for (int i = 1; i <= 7; ++i)
      niveles.push_back(F(("cod_niv" + std::to_string(i)).c_str()).AsInteger());
    return niveles;
  };
  EXPECT_EQ(leer(), (std::vector<int>{1, 10, 110, 0, 0, 0, 0}));
  // A value that no node gave: it is still there after the unknown node 999, so a failed lookup
  // changes no level at all.
  F("cod_niv2").SetAsInteger(99);
  F("rmt_nive").SetAsInteger(999);  // no such node
  EXPECT_EQ(leer(), (std::vector<int>{1, 99, 110, 0, 0, 0, 0}));
  F("cod_arbo").SetAsInteger(5);
  // The contract has seven level fields, so a node at level 9 fills them with the first seven
  // codes of its path, replacing the 99 too.
  F("rmt_nive").SetAsInteger(509);  // level 9
  EXPECT_EQ(leer(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

  // The hyphen is what is refused. Unlike a refused TIP_CNFJ, the rejected number stays in the
  // field after the message.
  EXPECT_EQ(Poner("nro_cont", "A-01"), "Solo esta permitido letras o números en el contrato");
  EXPECT_EQ(Campo("nro_cont"), "A-01");
  EXPECT_EQ(Poner("nro_cont", "Ab12"), "");
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, ContributorTextAndRotationChange) {
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  // The number is taken from the text before the point. Text without a point, even a plain "12",
  // gives null, and it replaces the 12 stored just before.
  F("pen_tipo").SetText("12. Aprendices SENA en etapa lectiva");
  EXPECT_EQ(F("pen_tipo").AsInteger(), 12);
  F("pen_tipo").SetText("12");
  EXPECT_TRUE(F("pen_tipo").IsNull());
  // Both fields are filled first so that their nulls show that changing rot_turn cleared them.
  F("cod_turn").SetAsInteger(1);
  F("cod_gtur").SetAsInteger(2);
  F("rot_turn").SetAsString("S");
  EXPECT_TRUE(F("cod_turn").IsNull());
  EXPECT_TRUE(F("cod_gtur").IsNull());
  dtm_->QryNmContr->Cancel();
}

// ---------------------------------------------------------------------------------------------
// Seniority date.

class AntiguedadTest : public ReglasTest {
 protected:
  // A new contract of company 332 for the employee, computed by the method and limit.
  void Calcular(double empleado, rtl::TDateTime ingreso, const char* metodo, int dias) {
    pantalla_->metodo = metodo;
    pantalla_->dias = dias;
    NuevoContrato(332, ingreso);
    F("cod_empl").SetAsFloat(empleado);
    // 9 September 1999 is a marker in both dates: where it is still found after the calculation,
    // that date was not written.
    F("fec_anti").SetAsDateTime(rtl::EncodeDate(1999, 9, 9));
    F("FEC_REVI").SetAsDateTime(rtl::EncodeDate(1999, 9, 9));
    dtm_->CalculaFecAnti(empleado);
  }
  rtl::TDateTime Fecha(const char* campo) { return F(campo).AsDateTime(); }
};

TEST_F(AntiguedadTest, ShortGapKeepsTheSeniorityLongGapStartsAgain) {
  // In these rows gBoFecant is true exactly where both dates carry over from earlier employment.
  // Method 7 sets the seniority date to the entry date but leaves the revision date alone, so its
  // row expects the 1999 marker there.
  struct Caso {
    const char* nombre;
    double empleado;
    rtl::TDateTime ingreso;
    const char* metodo;
    int dias;
    rtl::TDateTime antiguedad, revision;
    bool continuo;
  } casos[] = {
      // Friday to Monday: no working day between.
      {"method 3", 15000091, rtl::EncodeDate(2024, 6, 3), "3", 15, rtl::EncodeDate(2020, 1, 1),
       rtl::EncodeDate(2022, 2, 2), true},
      // 20 working days in June: interrupted; the outside public employment's date.
      {"method 2", 15000091, rtl::EncodeDate(2024, 7, 1), "2", 15, rtl::EncodeDate(2010, 5, 5),
       rtl::EncodeDate(2010, 5, 5), false},
      // The same, but that date is already one of his seniority dates: the entry date.
      {"method 2 used", 15000092, rtl::EncodeDate(2024, 7, 1), "2", 15,
       rtl::EncodeDate(2024, 7, 1), rtl::EncodeDate(2024, 7, 1), false},
      // Calendar days count only after a contract ended on 31 December.
      {"method 4", 15000091, rtl::EncodeDate(2025, 6, 2), "4", 15, rtl::EncodeDate(2020, 1, 1),
       rtl::EncodeDate(2022, 2, 2), true},
      {"method 4 year end", 15000093, rtl::EncodeDate(2024, 1, 20), "4", 30,
       rtl::EncodeDate(2015, 1, 20), rtl::EncodeDate(2015, 1, 1), true},
      {"method 7", 15000091, rtl::EncodeDate(2024, 6, 3), "7", 15, rtl::EncodeDate(2024, 6, 3),
       rtl::EncodeDate(1999, 9, 9), false},
      // No previous contract: the entry date, and the revision date with it.
      {"first contract", 15000095, rtl::EncodeDate(2024, 6, 3), "3", 15,
       rtl::EncodeDate(2024, 6, 3), rtl::EncodeDate(2024, 6, 3), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Calcular(c.empleado, c.ingreso, c.metodo, c.dias);
    EXPECT_DOUBLE_EQ(Fecha("fec_anti"), c.antiguedad);
    EXPECT_DOUBLE_EQ(Fecha("FEC_REVI"), c.revision);
    EXPECT_EQ(dtm_->gBoFecant, c.continuo);
    dtm_->QryNmContr->Cancel();
  }
}

TEST_F(AntiguedadTest, CalendarThatEndsTooSoonOrHasNoDaysLeft) {
  try {
    Calcular(15000091, rtl::EncodeDate(2027, 2, 1), "3", 15);
    // Reached only when nothing was thrown. The exception leaves the new row open, which is why
    // the Cancel stands after the catch.
    FAIL() << "no message";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "No Existe Calendario Definido para Calculo de Días Habiles!!!");
  }
  dtm_->QryNmContr->Cancel();

  // Set by hand so that the false below must come from the call. This entry date raises no
  // message, yet neither date is written.
  dtm_->gBoFecant = true;
  Calcular(15000094, rtl::EncodeDate(2027, 3, 1), "3", 15);
  EXPECT_DOUBLE_EQ(Fecha("fec_anti"), rtl::EncodeDate(1999, 9, 9));
  EXPECT_DOUBLE_EQ(Fecha("FEC_REVI"), rtl::EncodeDate(1999, 9, 9));
  EXPECT_FALSE(dtm_->gBoFecant);
  dtm_->QryNmContr->Cancel();
}

TEST_F(AntiguedadTest, ContinuityMarkDoesNotOutliveItsContract) {
  Calcular(15000091, rtl::EncodeDate(2024, 6, 3), "3", 15);
  EXPECT_TRUE(dtm_->gBoFecant);
  // The employee changes within the same unsaved row, so the second calculation has to reset the
  // mark that the first one set.
  F("cod_empl").SetAsFloat(15000095);
  dtm_->CalculaFecAnti(15000095);  // no previous contract
  EXPECT_FALSE(dtm_->gBoFecant);
  dtm_->QryNmContr->Cancel();

  // Here the mark is dropped by opening another contract and editing it, with no new seniority
  // calculation called by the test.
  dtm_->gBoFecant = true;
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  EXPECT_FALSE(dtm_->gBoFecant);
  dtm_->QryNmContr->Cancel();
}

}  // namespace
}  // namespace reglas
