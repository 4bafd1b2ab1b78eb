// Bosses and their staff: the node a boss heads, the staff list, the boss history rows, and the
// web leaders group after a boss change.
#include <string>
#include <vector>

#include "dtm_fixture.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace {

// Tests of the staff list, the boss history and the leaders group, run on a fresh database copy.
// The helpers flatten a dataset walk or a query into one text, so a single comparison covers both
// content and order.
class JefesTest : public prueba::DtmServidorTest {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which reads the flag to choose a logged-in connection over
    // a bare provider server. Reiniciar passes through this override too, so the choice survives a
    // restart.
    conMetodos_ = true;
    prueba::DtmServidorTest::SetUp();
  }
  // The staff list as "employee/contract" in its order.
  std::string Lista() {
    std::string out;
    // This is the module's own dataset, not a copy: the walk leaves its cursor past the last row.
    data::TClientDataSet& l = *dtm_->CdsEmpCarg;
    for (l.First(); !l.Eof(); l.Next()) {
      out += (out.empty() ? "" : " ") +
             std::to_string(static_cast<long long>(l.FieldByName("COD_EMPL").AsFloat())) + "/" +
             rtl::Trim(l.FieldByName("NRO_CONT").AsString());
    }
    return out;
  }
  // Gives "employee/contract@start date" for the rows naming 70555111 as boss. The inner SELECT
  // sorts because the aggregate joins rows as they arrive; with no rows it yields NULL, which
  // Consultar returns as "<null>".
  std::string Historia() {
    return Consultar(
        "SELECT GROUP_CONCAT(CAST(COD_EMPL AS INTEGER) || '/' || NRO_CONT || '@' || FEC_INIC, ' ') "
        "FROM (SELECT * FROM NM_HJEFE WHERE REP_EMPL = 70555111 ORDER BY FEC_INIC, COD_EMPL)");
  }
  // The count is returned as text, "0" for no membership. The groups are pasted into the IN list,
  // so several are given separated by commas.
  std::string Miembros(double empleado, const std::string& grupos = "10, 11") {
    return Consultar("SELECT COUNT(*) FROM GN_WUGRU WHERE COD_USUA = " +
                     std::to_string(static_cast<long long>(empleado)) + " AND COD_GUSW IN (" +
                     grupos + ")");
  }
};

// ---------------------------------------------------------------------------------------------
// The node a boss heads and his staff.

TEST_F(JefesTest, TheNodeABossHeads) {
  Empresa(1);
  // A position of 50000 or more heads the contract's own node, whatever the node records say.
  Ejecutar("DROP TABLE NM_PDJEF");
  // With the appointment table gone, a lookup there would fail, so the answer 2 has to come from
  // the node passed in.
  EXPECT_EQ(dtm_->EsJefeEP(rtl::EncodeDate(2021, 1, 4), "50010", 1, 2, 70555111), 2);
  // Copies the template database again, which brings the dropped table back for the cases below.
  Reiniciar();
  EXPECT_EQ(dtm_->EsJefeEP(rtl::EncodeDate(2021, 3, 1), "ANA030", 1, 5, 70555333), 5);  // appointed
  // Differs from the case above in the date alone: 2021-03-01 gives node 5, 2023-01-01 gives 0.
  EXPECT_EQ(dtm_->EsJefeEP(rtl::EncodeDate(2023, 1, 1), "ANA030", 1, 5, 70555333), 0);  // before
  EXPECT_EQ(dtm_->EsJefeEP(rtl::EncodeDate(2020, 6, 1), "DIR010", 1, 4, 52987654), 4);  // record
  EXPECT_EQ(dtm_->EsJefeEP(rtl::EncodeDate(2010, 2, 1), "GER001", 1, 1, 79123456), 0);
}

TEST_F(JefesTest, StaffOfTheNodeAndItsChildrenOnceEachInTheOrderFound) {
  // 70555222 is reached again through node 5, where the appointment lists his contract "0".
  Ejecutar("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, IND_ACTI, COD_CARG, COD_ARBO, "
           "IDE_ARBO, RMT_NIVE, ACT_USUA, ACT_HORA, ACT_ESTA, CAS_CONT) VALUES (1, 70555222, '0', "
           "'A', 'AUX040', 1, 'BI', 9, 'ADMIN', '2024-01-01', 'A', 0)");
  Ejecutar("INSERT INTO NM_PDJEF VALUES (1, 70555222, 5, 'P', '2024-01-01')");
  // Node 4 has a node record: its appointments are not consulted.
  Ejecutar("INSERT INTO NM_PDJEF VALUES (1, 79123456, 4, 'P', '2024-01-01')");
  AbrirContrato(1, 70555111, "1");
  dtm_->CargueEmpleadosACargo();
  // Repeats are dropped by employee, not by employee and contract: 70555222 stays as contract 1
  // although contract 0 is found later. 79123456 is absent because node 4 ignores its
  // appointments.
  EXPECT_EQ(Lista(), "70555111/1 70555222/1 52987654/2 70555333/1");
}

TEST_F(JefesTest, AnEmployeeHeadingNoNodeIsAtMostHisOwnStaff) {
  AbrirContrato(1, 70555444, "1");
  dtm_->CargueEmpleadosACargo();
  EXPECT_EQ(Lista(), "70555444/1");
  EXPECT_TRUE(dtm_->QryEmpACargo->Filtered());  // until the next run
  AbrirContrato(1, 70555111, "1");
  dtm_->CargueEmpleadosACargo();
  EXPECT_FALSE(dtm_->QryEmpACargo->Filtered());
}

// ---------------------------------------------------------------------------------------------
// The boss history.

TEST_F(JefesTest, EachStaffMemberHasOneRowPerStartDate) {
  AbrirContrato(1, 70555111, "1");
  dtm_->InsertaJefesContr();
  // The second run must leave the same four rows, since a staff member's row for that start date
  // is deleted before it is inserted again.
  dtm_->InsertaJefesContr();
  const std::string una = "52987654/2@2021-01-04 70555111/1@2021-01-04 70555222/1@2021-01-04 "
                          "70555333/1@2021-01-04";
  EXPECT_EQ(Historia(), una);
  // The columns are joined in order: ADMIN, A, 0, 1, 1, N, N, ZNmContr, then 1 for a filled
  // ACT_HORA. A NULL in one of the joined columns would turn the whole text into "<null>".
  EXPECT_EQ(Consultar("SELECT ACT_USUA || ACT_ESTA || CAS_CONT || REP_EMPR || REP_CONT || "
                      "IND_INIC || IND_FINA || COD_PROG || '/' || (ACT_HORA IS NOT NULL) FROM "
                      "NM_HJEFE WHERE COD_EMPL = 70555333"),
            "ADMINA011NNZNmContr/1");
  // A new contract date writes new rows; those of the former date stay.
  Ejecutar("UPDATE NM_CONTR SET FEC_CONT = '2022-01-03' WHERE COD_EMPL = 70555111");
  // The open dataset still holds the former date, as the update went straight to the file. After
  // reopening, four rows of 2022-01-03 join the four of 2021-01-04, giving 8.
  AbrirContrato(1, 70555111, "1");
  dtm_->InsertaJefesContr();
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM NM_HJEFE WHERE REP_EMPL = 70555111"), "8");
}

// Relies on the staff order: 70555111 is written first, 70555222 is refused, and the two after him
// are not reached.
TEST_F(JefesTest, ARefusedWriteStopsTheRemainingStaff) {
  AbrirContrato(1, 70555111, "1");
  Ejecutar("CREATE TRIGGER bloqueo BEFORE INSERT ON NM_HJEFE WHEN NEW.COD_EMPL = 70555222 "
           "BEGIN SELECT RAISE(ABORT, 'jefe bloqueado'); END");
  const std::string insercion = Fallo([&] { dtm_->InsertaJefesContr(); });
  EXPECT_NE(insercion.find("jefe bloqueado"), std::string::npos) << insercion;
  EXPECT_EQ(insercion.rfind("Error Borrando", 0), std::string::npos);
  EXPECT_EQ(Historia(), "70555111/1@2021-01-04");  // the one before the refusal stays
  Ejecutar("DROP TRIGGER bloqueo");
  // A row trigger fires when a row is really deleted, so this half needs the 70555111 row left by
  // the first run.
  Ejecutar("CREATE TRIGGER borrado BEFORE DELETE ON NM_HJEFE BEGIN "
           "SELECT RAISE(ABORT, 'historia cerrada'); END");
  const std::string borrado = Fallo([&] { dtm_->InsertaJefesContr(); });
  EXPECT_EQ(borrado.rfind("Error Borrando de NM_HJEFE: ", 0), 0u) << borrado;
  EXPECT_NE(borrado.find("historia cerrada"), std::string::npos);
}

TEST_F(JefesTest, ABossHistoryFailureReachesTheUserThroughTheSave) {
  AbrirContrato(1, 70555111, "1");
  // Without its handler the post skips the checks made there and reaches the history step, whose
  // error is the one wanted here.
  dtm_->QryNmContr->BeforePost = nullptr;
  Ejecutar("CREATE TRIGGER bloqueo BEFORE INSERT ON NM_HJEFE BEGIN "
           "SELECT RAISE(ABORT, 'jefe bloqueado'); END");
  // Queued ahead of the post, because the question is asked while the save is running.
  Dialogos().QueueAnswer("No", "Hoja de Vida Interna");
  const std::string mensaje = Fallo([&] {
    dtm_->QryNmContr->Edit();
    dtm_->QryNmContr->FieldByName("OBS_ERV2").SetAsString("x");
    dtm_->QryNmContr->Post();
  });
  EXPECT_EQ(mensaje.rfind("Error Historico de Jefes \r", 0), 0u) << mensaje;
  EXPECT_NE(mensaje.find("jefe bloqueado"), std::string::npos) << mensaje;
}

// ---------------------------------------------------------------------------------------------
// The web leaders group.

TEST_F(JefesTest, LeadersGroupAfterABossChange) {
  // Active or "R" subordinates keep the old boss a leader: he ends with one membership if he had
  // none, or keeps both. With "I" he loses both.
  struct Caso {
    double nuevo;             // 79123456 is a member of group 10, 52987654 is not
    const char* subordinados;  // state of the contracts reporting to the old boss 70555333
    bool eraMiembro;
    const char* despues;  // the old boss's memberships of the type-2 groups afterwards
  } casos[] = {
      {79123456, "A", false, "1"}, {79123456, "A", true, "2"}, {52987654, "R", false, "1"},
      {52987654, "R", true, "2"},  {79123456, "I", true, "0"}, {52987654, "I", false, "0"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(static_cast<long long>(k.nuevo)) + " " + k.subordinados +
                 (k.eraMiembro ? " miembro" : ""));
    // Memberships left by one case would change the next count, so the extra groups and contract
    // states are set up again after the restart.
    Reiniciar();
    Ejecutar("INSERT INTO GN_WGRUP VALUES (1, 11, 'Líderes de sede', 2), (1, 12, 'Foro', 1)");
    Ejecutar(std::string("UPDATE NM_CONTR SET IND_ACTI = '") + k.subordinados +
             "' WHERE COD_FREP = 70555333");
    if (k.eraMiembro) {
      Ejecutar("INSERT INTO GN_WUGRU (COD_EMPR, COD_GUSW, COD_USUA, TIP_EMPL) VALUES "
               "(1, 10, 70555333, 'E'), (1, 11, 70555333, 'E'), (1, 12, 70555333, 'E')");
    }
    AbrirContrato(1, 52987654, "2");
    dtm_->ProcesoLiderWgrup(70555333, k.nuevo);
    // Exactly one row is expected, so 79123456, already a member, must not be added twice.
    EXPECT_EQ(Miembros(k.nuevo, "10"), "1");
    EXPECT_EQ(Miembros(70555333), k.despues);
    EXPECT_EQ(Miembros(70555333, "12"), k.eraMiembro ? "1" : "0");  // not a leaders group
  }
}

TEST_F(JefesTest, ANewMembershipIsStampedAndBossZeroTakesNoPart) {
  AbrirContrato(1, 52987654, "2");
  dtm_->ProcesoLiderWgrup(0, 0);
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM GN_WUGRU WHERE COD_USUA = 0"), "0");
  dtm_->ProcesoLiderWgrup(0, 52987654);
  // The stamp equals the fixture's fixed clock, which is why the time can be compared in full.
  EXPECT_EQ(Consultar("SELECT COD_EMPR || '/' || COD_GUSW || '/' || ACT_ESTA || '/' || TIP_EMPL "
                      "|| '/' || ACT_HORA FROM GN_WUGRU WHERE COD_USUA = 52987654"),
            "1/10/A/E/2026-03-16 10:30:00");
}

TEST_F(JefesTest, ARefusedRemovalIsReported) {
  // Inactive subordinates make the old boss's membership due for removal, and the row inserted
  // next gives the delete trigger something to refuse.
  Ejecutar("UPDATE NM_CONTR SET IND_ACTI = 'I' WHERE COD_FREP = 70555333");
  Ejecutar("INSERT INTO GN_WUGRU (COD_EMPR, COD_GUSW, COD_USUA, TIP_EMPL) VALUES "
           "(1, 10, 70555333, 'E')");
  Ejecutar("CREATE TRIGGER fijo BEFORE DELETE ON GN_WUGRU BEGIN "
           "SELECT RAISE(ABORT, 'miembro fijo'); END");
  AbrirContrato(1, 52987654, "2");
  const std::string mensaje = Fallo([&] { dtm_->ProcesoLiderWgrup(70555333, 79123456); });
  EXPECT_EQ(mensaje.rfind("Problemas eliminando en GN_WUGRU ", 0), 0u) << mensaje;
  EXPECT_NE(mensaje.find("miembro fijo"), std::string::npos);
}

}  // namespace
