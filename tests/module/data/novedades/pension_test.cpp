// The pension novelties of a pensioner's saved contract, run in the order of the post-save
// processing against the snapshot, on the contract screen over the fixture database.
#include "fixture.h"

namespace {

class PensionTest : public testsupport::ModuloTest {
 protected:
  // The four novelties in the post-save processing's order.
  void Novedades() {
    DtmLorvane->NovedadN03();
    DtmLorvane->NovedadN06();
    DtmLorvane->NovedadN07();
    DtmLorvane->NovedadN08();
  }
  std::vector<std::string> Registro(const std::string& columnas = "COD_NOVE") {
    return Filas("SELECT " + columnas + " FROM PN_NORUA ORDER BY RMT_NORU");
  }
  void Cambiar(double empleado, const std::string& asignaciones) {
    Sql("UPDATE NM_CONTR SET " + asignaciones + " WHERE COD_EMPR = 1 AND COD_EMPL = " +
        std::to_string(static_cast<long long>(empleado)));
  }
};

TEST_F(PensionTest, EachChangeWritesItsNovelty) {
  struct Caso {
    const char* antes;    // the contract before the save (SQL assignments)
    const char* despues;  // the saved contract
    std::vector<std::string> novedades;
  } casos[] = {
      {"PEN_COMP = 'N'", "PEN_COMP = 'S'", {"N03"}},
      {"CSR_PAMP = 0, EST_PENS = 'S'", "CSR_PAMP = 3", {"N06"}},
      {"CSR_PAMP = 0, EST_PENS = 'A'", "CSR_PAMP = 3", {}},
      {"CSR_PAMP = 0, EST_PENS = 'A'", "CSR_PAMP = 9", {"N08"}},
      {"CSR_PAMP = 0, EST_PENS = 'S'", "CSR_PAMP = 9", {}},
      {"IND_ACTI = 'P'", "IND_ACTI = 'I'", {"N07"}},
      {"IND_ACTI = 'P', COD_PENS = 1", "IND_ACTI = 'I', COD_PENS = 2", {"N03", "N07"}},
      {"IND_ACTI = 'P'", "IND_ACTI = 'R'", {}},
      {"OBS_ERV2 = 'a'", "OBS_ERV2 = 'b'", {}},
  };
  Cargar(1);
  for (const Caso& c : casos) {
    Sql("DELETE FROM PN_NORUA");
    Cambiar(71234567, c.antes);
    Contrato(71234567, "1");
    Cambiar(71234567, c.despues);
    const TContrato antes = DtmLorvane->RegistroContrato;
    Contrato(71234567, "1");
    DtmLorvane->RegistroContrato = antes;
    Novedades();
    EXPECT_EQ(Registro(), c.novedades) << c.antes << " -> " << c.despues;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PensionTest, TheRowCarriesTheEmployeeTheContractAndTheRegisterIdentifier) {
  Cargar(1);
  Contrato(71234567, "1");
  DtmLorvane->RegistroContrato.pen_comp = "S";
  DtmLorvane->NovedadN03();
  EXPECT_EQ(Registro("COD_NOVE, ACT_ESTA, ACT_USUA, COD_EMPR, COD_EMPL, RTRIM(NRO_CONT), TIP_DOCU, "
                     "PAI_RESI, DTO_RESI, MPI_RESI, RES_EXTE, PAG_EXTE, CRE_PENS, SEX_EMPL, "
                     "FEC_NACI, PAI_NACI, DTO_NACI, COD_PENS, RTRIM(NRO_RESO), FEC_RESO, PEN_COMP, "
                     "MOD_PENS, FEC_FALL, CSR_PAMP, NRO_ADRE = NRO_PAPE, IDE_RUAF, SUE_BASI, "
                     "FEC_PAGO"),
            (std::vector<std::string>{
                "N03|A|ADMIN|1|71234567|1|C|169|11|1|N|N|PEN12|M|02/04/1955|169|5|1|RES-0101|"
                "10/05/2019|N|0||0|1|RUAF-0042|2600000|01/01/2024"}));
  // The novelty date: today, since fec_deja did not change.
  EXPECT_EQ(Registro("date(FEC_NOVE) = date('now')"), (std::vector<std::string>{"1"}));
}

TEST_F(PensionTest, ResidenceAbroadDeathAndAMissingEmployee) {
  Cargar(1);
  // Country 249 is abroad; the beneficiary died: N07 gives the cause "8".
  Cambiar(41876543, "IND_ACTI = 'I', FEC_DEJA = '2025-02-01'");
  Contrato(41876543, "1");
  DtmLorvane->RegistroContrato.ind_acti = "B";
  DtmLorvane->RegistroContrato.fec_deja = rtl::EncodeDate(2020, 3, 1);
  Novedades();
  EXPECT_EQ(Registro("COD_NOVE, RES_EXTE, PAG_EXTE, CRE_PENS, FEC_FALL, FEC_NOVE, IDE_RUAF"),
            (std::vector<std::string>{"N07|S|S|8|15/01/2025|01/02/2025|"}));

  // No residence country is home; an employee without a record gets empty texts and 0 codes.
  struct Caso {
    const char* empleado;
    const char* esperado;
  } casos[] = {
      {"UPDATE BI_EMPLE SET PAI_RESI = 0 WHERE COD_EMPR = 1 AND COD_EMPL = 71234567",
       "N03|N|C|0|M|02/04/1955"},
      {"DELETE FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL = 71234567", "N03|N||0||"},
  };
  // The record goes as an outside system would take it away, without the contracts noticing.
  Sql("PRAGMA foreign_keys = OFF");
  for (const Caso& c : casos) {
    Sql("DELETE FROM PN_NORUA");
    Sql(c.empleado);
    Contrato(71234567, "1");
    DtmLorvane->RegistroContrato.pen_tipo = 9;
    Novedades();
    EXPECT_EQ(Registro("COD_NOVE, RES_EXTE, RTRIM(TIP_DOCU), PAI_RESI, RTRIM(SEX_EMPL), FEC_NACI"),
              (std::vector<std::string>{c.esperado}))
        << c.empleado;
  }
}

TEST_F(PensionTest, AFailureInsideTheDeactivationNoveltyWarnsAndTheSaveGoesOn) {
  Cargar(1);
  // The register refuses deactivations; pension-data changes are still taken.
  Sql("CREATE TRIGGER sin_n07 BEFORE INSERT ON PN_NORUA WHEN NEW.COD_NOVE = 'N07' BEGIN "
      "SELECT RAISE(ABORT, 'registro RUAF cerrado'); END");
  Cambiar(71234567, "IND_ACTI = 'I', CSR_PAMP = 9, EST_PENS = 'A'");
  Contrato(71234567, "1");
  DtmLorvane->RegistroContrato.ind_acti = "P";
  DtmLorvane->RegistroContrato.csr_pamp = 0;
  dialogs_->QueueAnswer("OK");
  Novedades();
  const auto d = Dialogos();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NE(d[0].find("Definición de Contratos|"), std::string::npos);
  EXPECT_NE(d[0].find("registro RUAF cerrado"), std::string::npos) << d[0];
  EXPECT_EQ(Registro(), (std::vector<std::string>{"N08"}));

  // Outside the deactivation a refusal ends the work with its message.
  Sql("DROP TRIGGER sin_n07");
  Sql("CREATE TRIGGER sin_n03 BEFORE INSERT ON PN_NORUA WHEN NEW.COD_NOVE = 'N03' BEGIN "
      "SELECT RAISE(ABORT, 'registro RUAF cerrado'); END");
  DtmLorvane->RegistroContrato.pen_comp = "S";
  EXPECT_THROW(DtmLorvane->NovedadN03(), rtl::Exception);
}

TEST_F(PensionTest, TheClearanceIsOpenedOnceAndOnlyWhenItsNumberFits) {
  Cargar(1);
  Contrato(80123001, "1");
  // A contract that has its clearance: no number asked, nothing written.
  Sql("INSERT INTO NM_PAZYS (ACT_USUA, ACT_ESTA, ACT_HORA, COD_EMPR, COD_EMPL, NRO_CONT, "
      "RMT_PAZY) VALUES ('ADMIN', 'A', '2024-01-01', 1, 80123001, '1', 7)");
  DtmLorvane->GenerarPazYSalvo(true);
  EXPECT_EQ(Filas("SELECT COUNT(*) FROM srv_counters").at(0), "0");
  EXPECT_EQ(Filas("SELECT COUNT(*) FROM NM_DEPAZ").at(0), "0");
  EXPECT_EQ(Filas("SELECT COUNT(*) FROM NM_SOLTR").at(0), "0");

  // A counter at 32,767: the next number does not fit the request; nothing is written.
  Sql("DELETE FROM NM_PAZYS");
  Sql("INSERT INTO srv_counters (company, table_name, column_name, last_number) VALUES "
      "(1, 'NM_PAZYS', 'RMT_PAZY', 32767)");
  try {
    DtmLorvane->GenerarPazYSalvo(true);
    FAIL() << "a number that does not fit raised nothing";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(),
              "El número de paz y salvo 32768 no cabe en la solicitud del flujo (máximo 32767).");
  }
  for (const char* t : {"NM_PAZYS", "NM_DEPAZ", "NM_SOLTR"})
    EXPECT_EQ(Filas(std::string("SELECT COUNT(*) FROM ") + t).at(0), "0") << t;
  // Without the request the number is no trouble.
  DtmLorvane->GenerarPazYSalvo(false);
  EXPECT_EQ(Filas("SELECT RMT_PAZY FROM NM_PAZYS"), (std::vector<std::string>{"32769"}));
  EXPECT_EQ(Filas("SELECT COD_EMAU FROM NM_DEPAZ ORDER BY COD_AREA"),
            (std::vector<std::string>{"52987654", "79123456"}));
}

}  // namespace
