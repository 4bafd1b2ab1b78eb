// The histories of a saved contract on the embedded server: the internal résumé, the position
// and distribution histories (rows pending until applied), and the salary history with the fixed
// concepts 4 to 8 (applied at once).
#include <functional>
#include <string>

#include "dtm_fixture.h"
#include "rtl/exceptions.h"

namespace {

using prueba::kAhora;
using prueba::kHoy;

// This has no WHERE keyword, so it can follow one directly or be joined to further conditions with
// AND.
const char* const kContrato2 = "COD_EMPR = 1 AND COD_EMPL = 52987654 AND NRO_CONT = '2'";

// The tests drive the data module's history methods and then look at two places: ChangeCount for
// rows still held by the client dataset, and Consultar for rows already on the server. The gap
// between the two shows whether a method wrote at once or left the row pending.
class HistoriasTest : public prueba::DtmServidorTest {
 protected:
  // The contract row as a dataset of its own, with one column replaced by an expression.
  base::SClientDataSet& FuenteCon(const std::string& columna, const std::string& expresion,
                                  const std::string& contrato = "2") {
    // Every contract column is listed by name, so the result has the same field names as the
    // contract query and the history methods can read it in place of QryNmContr. The replaced
    // column feeds a method a value that the stored row does not hold, such as a text too long for
    // the history.
    std::string sql = "SELECT ";
    for (const char* c : ColumnasConsultaContratos()) {
      // "SELECT " has 7 characters, so the length is 7 only before the first column, which
      // therefore gets no comma. Changing the opening text means changing this number.
      if (sql.size() > 7) sql += ", ";
      // The alias gives the expression the replaced column's name. If columna matches no name in
      // the list, nothing is replaced and the plain row comes back.
      sql += columna == c ? expresion + " AS " + c : std::string("C.") + c;
    }
    // Company and employee are fixed; only the contract number varies. It must name an existing
    // contract of employee 52987654.
    return Fuente(sql + " FROM NM_CONTR C WHERE C.COD_EMPR = 1 AND C.COD_EMPL = 52987654 AND " +
                  "C.NRO_CONT = '" + contrato + "'");
  }
  // The column may be any SQL expression, including an aggregate or a concatenation. In SQLite, ||
  // gives NULL as soon as one operand is NULL, so columns that may be empty are read alone or
  // wrapped in IFNULL.
  std::string Resumen(const std::string& columna, int rmt) {
    return Consultar("SELECT " + columna + " FROM BI_HVINT WHERE " + kContrato2 +
                     " AND RMT_HVIN = " + std::to_string(rmt));
  }
  // Only rtl::Exception is caught; another type leaves the helper and fails the test in the
  // framework. When nothing is thrown, the failure is recorded and the returned empty text makes
  // the caller's prefix check fail as well.
  std::string ExpectFalla(const std::function<void()>& accion) {
    try {
      accion();
    } catch (const rtl::Exception& e) {
      return e.Message();
    }
    ADD_FAILURE() << "no exception";
    return "";
  }
};

// ---------------------------------------------------------------------------------------------
// Internal résumé.

TEST_F(HistoriasTest, ResumeWithoutMarkersWritesNothingAndKeepsThePreviousRowActive) {
  AbrirContrato(1, 52987654, "2");
  // With both markers down the call must have no effect on either side: no pending row in the
  // dataset, and on the server row 1 still active and alone.
  dtm_->gBoInsercion = false;
  dtm_->gBoHojaVida = false;
  dtm_->InsertarHojaVida(*dtm_->QryNmContr);
  EXPECT_EQ(dtm_->QryBiHvint->ChangeCount(), 0);
  EXPECT_EQ(Resumen("IND_ACTI", 1), "A");
  EXPECT_EQ(Consultar(std::string("SELECT COUNT(*) FROM BI_HVINT WHERE ") + kContrato2), "1");
}

TEST_F(HistoriasTest, ResumeInactivatesThePreviousRowAtOnceAndKeepsTheNewOnePending) {
  // Either marker is enough by itself, so each pass raises exactly one of them. The data is
  // restarted in between because the first pass inactivates row 1 and adds row 2.
  for (bool insercion : {true, false}) {
    SCOPED_TRACE(insercion);
    Reiniciar();
    AbrirContrato(1, 52987654, "2");
    dtm_->gBoInsercion = insercion;
    dtm_->gBoHojaVida = !insercion;
    dtm_->InsertarHojaVida(*dtm_->QryNmContr);
    // This carries weight in the second pass, where the marker went in raised; in the first it was
    // already down.
    EXPECT_FALSE(dtm_->gBoHojaVida);
    // The previous row is on the server already, stamped with the screen's copy of the user.
    EXPECT_EQ(Resumen("IND_ACTI || ACT_ESTA || ACT_USUA", 1), "IMCOPIAUSU");
    EXPECT_EQ(Resumen("ACT_HORA", 1), "2026-03-16 10:30:00");
    // The one pending change is the new row. The inactivation of the old row is not among the
    // changes, because it went to the server separately, as the reads of row 1 show before any
    // ApplyUpdates.
    EXPECT_EQ(dtm_->QryBiHvint->ChangeCount(), 1);
    EXPECT_EQ(Resumen("COUNT(*)", 2), "0");
    dtm_->QryBiHvint->ApplyUpdates(0);
    // Copies of the contract, the empty observation replaced, the empty expiry left empty.
    EXPECT_EQ(Resumen("COD_CARG || '/' || COD_CCOS || '/' || IND_ACTI || '/' || COD_FREP", 2),
              "DIR010/200/A/79123456.0");
    // The fixed text stands in for an empty contract observation. A filled one is copied instead,
    // as the next test shows with 'Cambio de jefe'.
    EXPECT_EQ(Resumen("OBS_ERVA", 2), "MOVIMIENTO CONTRATOS");
    EXPECT_EQ(Resumen("FEC_VENC", 2), "<null>");
    EXPECT_EQ(Resumen("FEC_RESO", 2), "<null>");
    EXPECT_EQ(Resumen("SUE_BASI || '/' || FEC_SUEL || '/' || FEC_INGR", 2),
              "9000000.0/2024-01-01/2020-06-01");
    EXPECT_EQ(Resumen("ACT_USUA || ACT_ESTA", 2), "COPIAUSUA");
  }
}

TEST_F(HistoriasTest, ResumeOfASubordinateMovedToANewBossTakesTheBossAndItsNoveltyDate) {
  AbrirContrato(1, 52987654, "7");  // the boss contract being saved: novelty date 2025-05-01
  // Two contracts are in play: QryNmContr stays on the boss's contract 7, while the source passed
  // in is the subordinate's contract 2. The replaced observation makes the text in the résumé
  // traceable to the source.
  base::SClientDataSet& subordinado = FuenteCon("OBS_ERV2", "'Cambio de jefe'");
  dtm_->gBoInsercion = true;
  // The "S" makes the résumé take its boss from lStCodjefe, 52987654, over the 79123456 in the
  // source row, and its date from the open contract 7.
  dtm_->lstjefe = "S";
  dtm_->lStCodjefe = 52987654;
  dtm_->InsertarHojaVida(subordinado);
  dtm_->QryBiHvint->ApplyUpdates(0);
  // The new row is number 2 of contract 2, so its key comes from the source row and not from the
  // contract open in QryNmContr.
  EXPECT_EQ(Resumen("COD_FREP || '/' || FEC_DEJA || '/' || OBS_ERVA", 2),
            "52987654.0/2025-05-01/Cambio de jefe");
  // Without the boss move the row keeps its own boss and date.
  dtm_->lstjefe = "N";
  // gBoInsercion is still raised, so this call writes too. lStCodjefe also still holds 52987654,
  // but with lstjefe at "N" it is ignored and the boss is the source's own 79123456. The earlier
  // row was applied, so this one becomes number 3.
  dtm_->InsertarHojaVida(subordinado);
  dtm_->QryBiHvint->ApplyUpdates(0);
  EXPECT_EQ(Resumen("COD_FREP || '/' || IFNULL(FEC_DEJA, 'sin fecha')", 3),
            "79123456.0/sin fecha");
}

TEST_F(HistoriasTest, ResumeFailureCancelsEveryPendingRowAndNamesTheCause) {
  AbrirContrato(1, 52987654, "2");
  dtm_->gBoInsercion = true;
  // A valid row is left pending on purpose, so that the failing call below has something of an
  // earlier call to cancel.
  dtm_->InsertarHojaVida(*dtm_->QryNmContr);
  ASSERT_EQ(dtm_->QryBiHvint->ChangeCount(), 1);
  // Raised so that the check at the end proves the marker is lowered on the failure path too.
  dtm_->gBoHojaVida = true;
  const std::string mensaje = ExpectFalla(
      [&] { dtm_->InsertarHojaVida(FuenteCon("COD_CARG", "'CARGO-MUY-LARGO'")); });
  // rfind with position 0 tests for a prefix. The expected text is the method's own heading joined
  // directly to the start of the underlying cause; whatever follows the cause's first words is
  // left open.
  EXPECT_EQ(mensaje.rfind("Problemas Insertando Registro en Hoja de Vida Interna!!!!Value too long",
                          0),
            0u)
      << mensaje;
  EXPECT_EQ(dtm_->QryBiHvint->ChangeCount(), 0);  // the earlier call's row too
  EXPECT_FALSE(dtm_->gBoHojaVida);
}

// ---------------------------------------------------------------------------------------------
// Position history.

TEST_F(HistoriasTest, PositionHistoryTakesThePayOfThePositionWhenItHasSome) {
  // One row per source of the concept columns: the position's ordinary pay, its pay under the
  // other regime, and a position with no pay at all.
  struct Caso {
    const char* contrato;
    bool noAcogido;
    const char* fechaMovimiento;
    const char* conceptos;  // CON_FIJ4 .. CON_FIJ8
  } casos[] = {
      // DIR010: CON_FIJ4 250000, CON_FIJ5 and CON_FIJ6 null (0 in the row), the rest 0.
      {"2", false, "2024-01-01", "250000.0/0.0/0.0/0.0/0.0"},
      // The regime for employees not covered reads CON_FIA<n>.
      {"2", true, "2024-01-01", "0.0/0.0/0.0/0.0/0.0"},
      // APR070 has no pay data: the columns stay empty; no salary date: today.
      {"7", false, "2026-03-16", "<null>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.contrato) + (c.noAcogido ? " no acogido" : ""));
    // The previous case applied a history row, so the data is restarted; otherwise the row number
    // 1 expected below would not hold.
    Reiniciar();
    AbrirContrato(1, 52987654, c.contrato);
    dtm_->gExCodEmpl = 52987654;
    dtm_->gStNroCont = c.contrato;
    // For the same position DIR010 this switch alone changes the first concept from 250000 to 0,
    // because the amount is read from CON_FIA4 and no longer from CON_FIJ4.
    dtm_->gBoActualizaNoAcogido = c.noAcogido;
    dtm_->InsertarHistoricoCargo(*dtm_->QryNmContr);
    ASSERT_EQ(dtm_->QryNmHiCar->ChangeCount(), 1);
    dtm_->QryNmHiCar->ApplyUpdates(0);
    const std::string fila = std::string(" FROM NM_HICAR WHERE COD_EMPR = 1 AND NRO_CONT = '") +
                             c.contrato + "'";
    EXPECT_EQ(Consultar("SELECT FEC_MOVI" + fila), c.fechaMovimiento);
    // A null column makes the whole concatenation null. The expected 0.0 values therefore prove
    // that null amounts of a position with pay data were stored as 0, while "<null>" shows that a
    // position without pay data left columns empty.
    EXPECT_EQ(Consultar("SELECT CON_FIJ4 || '/' || CON_FIJ5 || '/' || CON_FIJ6 || '/' || "
                        "CON_FIJ7 || '/' || CON_FIJ8" +
                        fila),
              c.conceptos);
    // RMT_HICA is 1 because this is the contract's first row in the history.
    EXPECT_EQ(Consultar("SELECT ACT_USUA || ACT_ESTA || '/' || COD_EMPL || '/' || RMT_HICA" + fila),
              "COPIAUSUA/52987654.0/1");
  }
}

TEST_F(HistoriasTest, PositionHistoryCopiesTheMovementOfTheContractBeingSaved) {
  AbrirContrato(1, 52987654, "7");
  dtm_->gExCodEmpl = 52987654;
  dtm_->gStNroCont = "7";
  // Contract 7 is on APR070, which has no pay data, yet the row below carries a basic salary of
  // 1100000: that amount comes from the contract, unlike the concept columns.
  dtm_->InsertarHistoricoCargo(*dtm_->QryNmContr);
  dtm_->QryNmHiCar->ApplyUpdates(0);
  EXPECT_EQ(Consultar("SELECT COD_CARG || '/' || FEC_MOVE || '/' || FEC_RESO || '/' || RTRIM(NRO_RESO) || "
                      "'/' || COD_MDEJ || '/' || GAS_PERS || '/' || SUE_BASI FROM NM_HICAR "
                      "WHERE NRO_CONT = '7'"),
            "APR070/2025-05-01/2025-04-30/RES-77/ING01/S/1100000.0");
}

TEST_F(HistoriasTest, RefusedLeftoversOfThePositionHistoryAreReportedAndGiveWay) {
  AbrirContrato(1, 52987654, "2");
  dtm_->QryNmHiCar->ParamByName("PSMCODEMPR").SetAsSmallInt(1);
  dtm_->QryNmHiCar->Open();
  // The row can be posted with just its company because Post only stores it in the client dataset.
  // The required columns are checked by the server when the updates are sent, which is where the
  // NOT NULL error arises.
  dtm_->QryNmHiCar->Append();  // a row without its required columns, left by a failed save
  dtm_->QryNmHiCar->FieldByName("COD_EMPR").SetAsInteger(1);
  dtm_->QryNmHiCar->Post();
  dtm_->gExCodEmpl = 52987654;
  dtm_->gStNroCont = "2";
  // The answer has to be queued before the call, since the dialog opens inside it.
  Dialogos().QueueAnswer("OK", "No se pudieron enviar registros pendientes del Histórico de Cargos: ");
  dtm_->InsertarHistoricoCargo(*dtm_->QryNmContr);
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_NE(Registros()[0].text.find("NOT NULL"), std::string::npos) << Registros()[0].text;
  // The method first tries to send what is pending. After the refusal and the message it drops the
  // leftover and goes on, so the single change is the new row and not a sum of two.
  EXPECT_EQ(dtm_->QryNmHiCar->ChangeCount(), 1);
  dtm_->QryNmHiCar->ApplyUpdates(0);
  // A count of 1 with DIR010 proves that the refused row did not reach the table later together
  // with the good one.
  EXPECT_EQ(Consultar("SELECT COUNT(*) || '/' || MAX(COD_CARG) FROM NM_HICAR"), "1/DIR010");
}

TEST_F(HistoriasTest, PositionHistoryFailureCancelsItsPendingRows) {
  AbrirContrato(1, 52987654, "2");
  dtm_->gExCodEmpl = 52987654;
  dtm_->gStNroCont = "2";
  // Leaves one good row pending. No marker is needed for this history, so the second call can fail
  // straight away on the regime text.
  dtm_->InsertarHistoricoCargo(*dtm_->QryNmContr);
  const std::string mensaje = ExpectFalla(
      [&] { dtm_->InsertarHistoricoCargo(FuenteCon("REG_SALA", "'DEMASIADO'")); });
  EXPECT_EQ(mensaje.rfind("Problemas Insertando Registro en Historico de Cargos!!!!Value too long", 0),
            0u)
      << mensaje;
  // Zero, not one: the failure takes the first call's valid row with it, so a caller must redo
  // both.
  EXPECT_EQ(dtm_->QryNmHiCar->ChangeCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Distribution history.

TEST_F(HistoriasTest, DistributionHistoryOnlyForANewContractOrAChangedDistribution) {
  AbrirContrato(1, 52987654, "7");
  dtm_->gBoInsercion = false;
  dtm_->gBoHisdistr = false;
  // With neither marker raised the dataset is still opened, but no row is added.
  dtm_->InsertarHistoricoDistribucion(*dtm_->QryNmContr);
  EXPECT_TRUE(dtm_->QryNmConar->Active());
  EXPECT_EQ(dtm_->QryNmConar->ChangeCount(), 0);
  dtm_->gBoHisdistr = true;
  dtm_->InsertarHistoricoDistribucion(*dtm_->QryNmContr);
  // The marker is used up by the call. That matters for the next step, where the second row can
  // then be owed to gBoInsercion alone.
  EXPECT_FALSE(dtm_->gBoHisdistr);
  dtm_->gBoInsercion = true;
  dtm_->InsertarHistoricoDistribucion(*dtm_->QryNmContr);
  // Three calls and two rows: none for the first, one for the changed distribution, one for the
  // new contract.
  ASSERT_EQ(dtm_->QryNmConar->ChangeCount(), 2);
  dtm_->QryNmConar->ApplyUpdates(0);
  // The aggregates fold both rows into one line. MIN is used for the percentage so that a row
  // below 100 would show.
  EXPECT_EQ(Consultar("SELECT COUNT(*) || '/' || MIN(POR_DIST) || '/' || MAX(ARB_SUCU) || '/' || "
                      "MAX(ARB_CSUC) || '/' || MAX(COD_CCOS) || '/' || MAX(FEC_NOVE) || '/' || "
                      "MAX(ACT_USUA) FROM NM_CONAR WHERE COD_EMPR = 1 AND NRO_CONT = '7'"),
            "2/100.0/3/SUC-3/300/2025-05-01/COPIAUSU");
}

TEST_F(HistoriasTest, DistributionHistoryFailureClearsTheMarkerAndCancels) {
  AbrirContrato(1, 52987654, "7");
  dtm_->gBoHisdistr = true;
  // The source is contract 7, the same as the open one, with a branch code too long for the
  // history's column.
  const std::string mensaje = ExpectFalla([&] {
    dtm_->InsertarHistoricoDistribucion(FuenteCon("ARB_CSUC", "'SUCURSAL-DEMASIADO-LARGA'", "7"));
  });
  EXPECT_EQ(
      mensaje.rfind("Problemas Insertando Registro en Historico Distribución !!!!Value too long", 0),
      0u)
      << mensaje;
  EXPECT_FALSE(dtm_->gBoHisdistr);
  EXPECT_EQ(dtm_->QryNmConar->ChangeCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Salary history and fixed concepts.

// The rows this run writes carry the clock's time.
const char* const kNuevo = " WHERE ACT_HORA = '2026-03-16 10:30:00'";

// Adds a saved salary change and readers for the concept novelties. NM_HOCOF starts with two rows
// of the seed: number 1 is the concept 4 novelty the cases close or keep, number 2 the concept 7
// one that must stay untouched.
class SueldosTest : public HistoriasTest {
 protected:
  // Contract 52987654/"2" saved with a new salary from 2024-06-01 on the given position.
  void Guardar(const std::string& cargo, bool sueldoCargo, bool noAcogido = false) {
    // The salary date drives the expected results: new novelties start on 2024-06-01 and a
    // superseded one ends the day before, 2024-05-31. FEC_DEJA differs from it so that the two
    // dates can be told apart in the salary history.
    Ejecutar("UPDATE NM_CONTR SET COD_CARG = '" + cargo +
             "', SUE_BASI = 9500000, FEC_SUEL = '2024-06-01', FEC_DEJA = '2024-06-03', "
             "FEC_FIJ2 = '2024-05-01' WHERE " + kContrato2);
    // Opened after the update, so that the dataset holds the new salary and position when the
    // history is written.
    AbrirContrato(1, 52987654, "2");
    dtm_->gBoCambioSueldo = true;
    dtm_->gBoActualizaSueldoCargo = sueldoCargo;
    dtm_->gBoActualizaNoAcogido = noAcogido;
    dtm_->ActualizarHistoricoSueldos();
  }
  // The new novelties (server numbers above the seed's), as "concept value quantity obs ..." lines.
  std::string Nuevas() {
    // Reads the database file through a connection of its own. Changes still pending in a client
    // dataset would not appear, so a line here means the row was applied during the call.
    std::string out;
    appserver::Database db(archivo_.string(), false);
    auto st = db.Prepare(
        "SELECT NUM_CONC, VAL_CONC, CAN_CONC, OBS_ERVA, IFNULL(NUM_RESO, '-'), "
        "IFNULL(FEC_RESO, '-'), TIP_NOVE, FEC_NOVE, COD_CARG, ACT_USUA FROM NM_HOCOF "
        "WHERE RMT_HOCO > 2 ORDER BY NUM_CONC");
    while (st.Step()) {
      // The 10 must match the number of columns in the query above.
      for (int c = 0; c < 10; ++c) out += (c ? "|" : "") + st.Text(c);
      out += "\n";
    }
    return out;
  }
  // "A/-" is an open novelty and "I/2024-05-31" one closed on that day.
  std::string Novedad(int rmt) {
    return Consultar("SELECT EST_NOVE || '/' || IFNULL(FEC_FINA, '-') FROM NM_HOCOF WHERE "
                     "RMT_HOCO = " + std::to_string(rmt));
  }
};

TEST_F(SueldosTest, ConceptComesFromThePositionTheSupersededNoveltyOrNothing) {
  // When the position is the source, the amount fills both value and quantity, and the observation
  // is the fixed text.
  const std::string posicion =
      "4|250000.0|250000.0|ACTUALIZACION EN CONTRATOS|-|-|D|2024-06-01|DIR010|COPIAUSU\n";
  // When the old novelty is the source, its quantity 1, its observation and its resolution number
  // are carried over; the date and the position are those of the saved contract.
  const std::string heredada =
      "4|250000.0|1.0|PRIMA DE DIRECCION 2024|R-2024-015|-|D|2024-06-01|APR070|COPIAUSU\n";
  // The two flags decide the order of the sources. With sueldoCargo the position's pay comes first
  // and the old novelty is the fallback; without it the novelty comes first and the position is
  // the fallback. The old novelty is closed only when it was the source, and with neither source
  // nothing is written.
  struct Caso {
    bool sueldoCargo;
    const char* cargo;  // DIR010 has pay data, APR070 none
    bool novedad;
    std::string nuevas;
    const char* novedad4;  // the seed's concept-4 novelty afterwards
  } casos[] = {
      {true, "DIR010", true, posicion, "A/-"},
      {true, "APR070", true, heredada, "I/2024-05-31"},
      {true, "APR070", false, "", "<no row>"},
      {false, "DIR010", false, posicion, "<no row>"},
      {false, "DIR010", true,
       "4|250000.0|1.0|PRIMA DE DIRECCION 2024|R-2024-015|-|D|2024-06-01|DIR010|COPIAUSU\n",
       "I/2024-05-31"},
      {false, "APR070", false, "", "<no row>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.cargo) + (c.sueldoCargo ? " sueldo del cargo" : "") +
                 (c.novedad ? " con novedad" : ""));
    Reiniciar();
    // Removed before the save, because Guardar runs the whole update.
    if (!c.novedad) Ejecutar("DELETE FROM NM_HOCOF WHERE RMT_HOCO = 1");
    Guardar(c.cargo, c.sueldoCargo);
    EXPECT_EQ(Nuevas(), c.nuevas);
    EXPECT_EQ(Novedad(1), c.novedad4);
    // Concept 7 lies beyond the company's list (concept 6 is not configured).
    EXPECT_EQ(Novedad(2), "A/-");
    // Both markers are lowered even in the cases that write no concept.
    EXPECT_FALSE(dtm_->gBoCambioSueldo);
    EXPECT_FALSE(dtm_->gBoActualizaSueldoCargo);
  }
}

TEST_F(SueldosTest, PositionPayOfEachConceptNumberAndTheRegimeForEmployeesNotCovered) {
  // Both amounts are above zero and both concepts are in the company's list, so two rows result.
  // DIR010, with a null CON_FIJ5, gives just one in the test above.
  Guardar("JEF020", true);  // CON_FIJ4 100000, CON_FIJ5 1500
  EXPECT_EQ(Nuevas(),
            "4|100000.0|100000.0|ACTUALIZACION EN CONTRATOS|-|-|D|2024-06-01|JEF020|COPIAUSU\n"
            "5|1500.0|1500.0|ACTUALIZACION EN CONTRATOS|-|-|D|2024-06-01|JEF020|COPIAUSU\n");
  EXPECT_EQ(Novedad(1), "A/-");
  // CON_FIA4 of DIR010 is 0: nothing to write, and the novelty was not the source.
  Reiniciar();
  // The position is the chosen source and its amount of 0 is final: the method does not fall back
  // to the novelty, which therefore stays open.
  Guardar("DIR010", true, true);
  EXPECT_EQ(Nuevas(), "");
  EXPECT_EQ(Novedad(1), "A/-");
  EXPECT_FALSE(dtm_->gBoActualizaNoAcogido);
}

TEST_F(SueldosTest, AZeroNoveltyWritesNoRowButStaysClosed) {
  Ejecutar("UPDATE NM_HOCOF SET VAL_CONC = 0, CAN_CONC = 0 WHERE RMT_HOCO = 1");
  // Without sueldoCargo the novelty is the first source. It is closed before its zero amount rules
  // out a new row, and the 250000 of DIR010 is not used in its place.
  Guardar("DIR010", false);
  EXPECT_EQ(Nuevas(), "");
  EXPECT_EQ(Novedad(1), "I/2024-05-31");
}

TEST_F(SueldosTest, SalaryHistoryRowCopiesThePayAndOnlyTheDatesItHas) {
  Guardar("DIR010", false);
  EXPECT_EQ(Consultar(std::string("SELECT COUNT(*) FROM NM_HSUEL") + kNuevo), "1");
  // FEC_FIJ1 is null in the contract and must stay null, shown as '-', while FEC_FIJ2 is copied.
  // The user here is ADMIN, whereas the concept rows carry COPIAUSU. The row number is only tested
  // for being positive.
  EXPECT_EQ(Consultar(std::string("SELECT RTRIM(NRO_CONT) || '|' || SUE_BASI || '|' || FEC_NOVE || '|' || "
                      "FEC_REPO || '|' || OBS_ERVA || '|' || ACT_USUA || '|' || ACT_ESTA || '|' || "
                      "IFNULL(FEC_FIJ1, '-') || '|' || IFNULL(FEC_FIJ2, '-') || '|' || (RMT_HSUE > 0) "
                      "FROM NM_HSUEL") + kNuevo),
            "2|9500000.0|2024-06-01|2024-06-03|ACTUALIZACION EN CONTRATOS|ADMIN|A|-|2024-05-01|1");
}

TEST_F(SueldosTest, ACompanyWithoutConceptConfigurationGetsOnlyTheSalaryRow) {
  AbrirContrato(2, 40112233, "1");
  dtm_->gBoCambioSueldo = true;
  dtm_->ActualizarHistoricoSueldos();
  // kNuevo ends inside a WHERE clause, so further conditions can be appended with AND.
  EXPECT_EQ(Consultar(std::string("SELECT COUNT(*) FROM NM_HSUEL") + kNuevo + " AND COD_EMPR = 2"),
            "1");
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM NM_HOCOF WHERE COD_EMPR = 2"), "0");
}

TEST_F(SueldosTest, NothingWithoutTheSalaryMarker) {
  AbrirContrato(1, 52987654, "2");
  dtm_->gBoCambioSueldo = false;
  // This marker only selects the source of the concepts. Alone it starts nothing, and it is left
  // raised because the call did not use it.
  dtm_->gBoActualizaSueldoCargo = true;
  dtm_->ActualizarHistoricoSueldos();
  EXPECT_EQ(Consultar(std::string("SELECT COUNT(*) FROM NM_HSUEL") + kNuevo), "0");
  EXPECT_EQ(Consultar("SELECT COUNT(*) FROM NM_HOCOF"), "2");
  EXPECT_EQ(Novedad(1), "A/-");
  EXPECT_TRUE(dtm_->gBoActualizaSueldoCargo);
}

TEST_F(SueldosTest, ARefusedSalaryRowIsReportedAndTheMarkersStay) {
  // The salary history keeps ten characters of the contract number: eleven are refused, not cut.
  AbrirContrato(1, 52987654, "12345678901");
  // All three markers go up so that each can be seen to survive the failure; a repeated save then
  // still has its work to do.
  dtm_->gBoCambioSueldo = true;
  dtm_->gBoActualizaSueldoCargo = true;
  dtm_->gBoActualizaNoAcogido = true;
  const std::string mensaje = ExpectFalla([&] { dtm_->ActualizarHistoricoSueldos(); });
  EXPECT_EQ(mensaje.rfind("Problemas Actualizando Historico de Sueldos!!!\rValue too long", 0), 0u)
      << mensaje;
  EXPECT_TRUE(dtm_->gBoCambioSueldo);
  EXPECT_TRUE(dtm_->gBoActualizaSueldoCargo);
  EXPECT_TRUE(dtm_->gBoActualizaNoAcogido);
  // The markers stay but the refused row does not: it is cancelled, so it cannot be sent along
  // with a later one.
  EXPECT_EQ(dtm_->QryNmHSuel->ChangeCount(), 0);
  EXPECT_EQ(Consultar(std::string("SELECT COUNT(*) FROM NM_HSUEL") + kNuevo), "0");
  // A row the server itself refuses fails the same way.
  Ejecutar("CREATE TRIGGER sin_sueldos BEFORE INSERT ON NM_HSUEL BEGIN "
           "SELECT RAISE(ABORT, 'historia cerrada'); END");
  AbrirContrato(1, 52987654, "2");
  // The markers are not set again: they are still raised from the first failure, and without
  // gBoCambioSueldo this call would return before reaching the trigger.
  const std::string rechazo = ExpectFalla([&] { dtm_->ActualizarHistoricoSueldos(); });
  EXPECT_NE(rechazo.find("historia cerrada"), std::string::npos) << rechazo;
  // The first refusal came from the column's length and this one from the server during the send;
  // the dataset ends up empty of changes in both.
  EXPECT_EQ(dtm_->QryNmHSuel->ChangeCount(), 0);
}

}  // namespace
