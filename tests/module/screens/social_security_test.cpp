// The social-security selectors and the small handlers of the dates page.
#include <string>

#include "screen_fixture.h"

namespace {

// The list positions the selectors take for a contract's codes.
TEST(SelectorPositions, FollowTheStandardListsAndToleratePoorCodes) {
  // An in-memory dataset is enough here, since the three functions take a field and need neither
  // server nor screen.
  data::TClientDataSet ds("Codigos");
  ds.AddField(data::FieldType::SmallInt, "pen_tipo");
  ds.AddField(data::FieldType::String, "tip_coti", 1);
  ds.AddField(data::FieldType::String, "TIP_VILA", 6);
  ds.CreateDataSet();
  // The row is never posted; each case overwrites the field in this one pending record.
  ds.Append();
  auto& pen = ds.FieldByName("pen_tipo");
  struct Tipo {
    int codigo;  // -1: empty
    int pais, indice;
  };
  // The position is not the code: in country 1 code 4 is at 4, 12 at 5 and 121 at 57, while 5,
  // which has no entry, falls back to 0. Country 16 has a list of its own, where 8 is at 7 and 1
  // at 0, and codes outside it, such as 9, also give 0.
  for (const Tipo& t : {Tipo{121, 1, 57}, Tipo{0, 1, 0}, Tipo{4, 1, 4}, Tipo{12, 1, 5},
                        Tipo{101, 2, 40}, Tipo{5, 1, 0}, Tipo{-1, 1, 0}, Tipo{-3, 1, 0},
                        Tipo{8, 16, 7}, Tipo{1, 16, 0}, Tipo{0, 16, 0}, Tipo{9, 16, 0}}) {
    // Since -1 marks the empty field, the negative code is tried with -3.
    if (t.codigo == -1) {
      pen.Clear();
    } else {
      pen.SetAsInteger(t.codigo);
    }
    EXPECT_EQ(IndiceTipoCotizante(pen, t.pais), t.indice) << t.codigo << " country " << t.pais;
  }
  auto& coti = ds.FieldByName("tip_coti");
  // Blank, empty and non-numeric texts give -1, no selection, and not 0, which is a real entry.
  for (auto [texto, indice] : {std::pair<const char*, int>{"2", 2}, {" ", -1}, {"", -1}, {"x", -1},
                               {"9", 9}}) {
    coti.SetAsString(texto);
    EXPECT_EQ(IndiceSubtipoCotizante(coti), indice) << "'" << texto << "'";
  }
  auto& vila = ds.FieldByName("TIP_VILA");
  // The number before the dot is the position, with blanks around it ignored: " 3 .A3" gives 3.
  // Unlike the subtype, a text without a number there gives 0.
  for (auto [texto, indice] : {std::pair<const char*, int>{"10.P1", 10}, {"1.A1", 1}, {"", 0},
                               {"X.P1", 0}, {" 3 .A3", 3}}) {
    vila.SetAsString(texto);
    EXPECT_EQ(IndiceVinculacion(vila), indice) << "'" << texto << "'";
  }
  // A null field is a separate case from the empty string tried above.
  vila.Clear();
  EXPECT_EQ(IndiceVinculacion(vila), 0);
}

// Tests call Cargar, then Preparar to put the contract in a known state, then Elegir to choose as
// a user would, and read the result with V. Preparar cannot come first, because Sql works through
// the loaded screen.
class SocialSecurityTest : public ScreenTest {
 protected:
  base::SClientDataSet& C() { return *DtmLorvane->QryNmContr; }
  std::string V(const char* campo) { return C().FieldByName(campo).AsString(); }
  // The founder's contract as given, with a novelty date so that an edit asks nothing.
  void Preparar(const std::string& columnas) {
    // The extra columns are spliced into the SET list, so a non-empty argument has to begin with a
    // comma.
    Sql("UPDATE NM_CONTR SET FEC_DEJA = '2024-01-01'" + columnas +
        " WHERE COD_EMPR = 1 AND COD_EMPL = 79123456");
    // The update bypasses the open list, so the search must reread it before the row is located.
    frm_->ZSDBQbeFrm->Buscar({});
    ASSERT_TRUE(C().Locate("cod_empl", rtl::Variant(79123456.0)));
  }
  // The user chooses an entry; the error it met, "" when none.
  std::string Elegir(ui::TComboBox& combo, const std::string& entrada) {
    // Errors raised by the choice arrive in errors_ through the application's handler, not as
    // exceptions here; clearing first keeps an earlier one from being returned.
    errors_.clear();
    EXPECT_TRUE(ui::RevealControl(combo));
    combo.UserChoose(entrada);
    return errors_.empty() ? "" : errors_.back();
  }
};

TEST_F(SocialSecurityTest, APensionerTakesOnlyPensionCodes) {
  Cargar("ADMIN", 1);
  // The stored code 1 is itself below 100: the rule applies to a new choice, not to showing the
  // record.
  Preparar(", IND_ACTI = 'P', PEN_TIPO = 1");
  ui::TComboBox& combo = *frm_->CmbBoxPenTipo;
  // No new Preparar is needed per entry, since a refusal leaves the record in Browse with its old
  // code.
  for (const char* entrada : {"62. Personal del magisterio", "64. Trabajador penitenciario",
                              "1. Dependiente"}) {
    SCOPED_TRACE(entrada);
    EXPECT_EQ(Elegir(combo, entrada),
              "Debe seleccionar Tipo de Cotizante/Pensión con código mayor a 100.");
    EXPECT_EQ(V("pen_tipo"), "1");
    EXPECT_EQ(combo.ItemIndex(), 1);  // the record's value shows again
    EXPECT_EQ(C().State(), data::DataSetState::Browse);
  }
}

TEST_F(SocialSecurityTest, SuspensionAndReactivationCausesFollowThePensionState) {
  Cargar("ADMIN", 1);
  ui::TComboBox& combo = *frm_->CmbBoxCsrPamp;
  struct Caso {
    const char *estado, *entrada;
    bool acepta;
  } casos[] = {{"A", "3. Suspendida por doble resolución", false},
               {"A", "9. Reactivación por cobro", true},
               {"S", "9. Reactivación por cobro", false},
               {"S", "3. Suspendida por doble resolución", true},
               {"N", "0. No Aplica", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.estado) + " " + c.entrada);
    // The starting cause 5 is none of the codes chosen, so a kept value and a stored one cannot be
    // confused.
    Preparar(std::string(", EST_PENS = '") + c.estado + "', CSR_PAMP = 5");
    const std::string error = Elegir(combo, c.entrada);
    EXPECT_EQ(error.empty(), c.acepta) << error;
    if (c.acepta) {
      EXPECT_EQ(C().State(), data::DataSetState::Edit);  // a choice on a shown record edits it
      // Here the position equals the code: choosing "9. ..." stores "9".
      EXPECT_EQ(V("csr_pamp"), std::to_string(combo.ItemIndex()));
    } else {
      EXPECT_EQ(V("csr_pamp"), "5");
      EXPECT_EQ(combo.ItemIndex(), 5);
    }
    // An accepted choice leaves the edit open; it is dropped so that the next case starts from
    // Browse.
    if (C().State() == data::DataSetState::Edit) C().Cancel();
  }
}

TEST_F(SocialSecurityTest, CodesAreStoredAsTheirFieldsHoldThem) {
  Cargar("ADMIN", 1);
  // The choices below all go into one edit, which the final Cancel discards.
  Preparar(", TIP_COTI = '1', TIP_VILA = NULL");
  // The number and the letter code are joined by a dot without the blank, and the description is
  // dropped: "10. P1. ..." becomes "10.P1", the form IndiceVinculacion reads back as 10.
  EXPECT_EQ(Elegir(*frm_->CmbTipVila, "10. P1. Pensionados MDN - Ejercito Nacional"), "");
  EXPECT_EQ(V("TIP_VILA"), "10.P1");
  EXPECT_EQ(Elegir(*frm_->CmbTipVila, "1. A1. Militares Oficiales y Suboficiales"), "");
  EXPECT_EQ(V("TIP_VILA"), "1.A1");
  EXPECT_EQ(Elegir(*frm_->CmbBoxCodPens, "3. Pensionado por Riesgos Laborales"), "");
  EXPECT_EQ(V("cod_pens"), "3");
  EXPECT_EQ(Elegir(*frm_->CmbBoxtip_coti, "2. Independiente pensionado por vejez activo"), "");
  EXPECT_EQ(V("tip_coti"), "2");
  // The one-character field cannot hold the entries from 10 on: refused, not cut.
  const std::string error = Elegir(
      *frm_->CmbBoxtip_coti,
      "10. Residente en el exterior afiliado voluntario al sistema general de pensiones");
  EXPECT_NE(error.find("Subtipo de Cotizante"), std::string::npos) << error;
  // Cutting "10" to one character would have stored "1"; the previous "2" has to survive.
  EXPECT_EQ(V("tip_coti"), "2");
  EXPECT_EQ(frm_->CmbBoxtip_coti->ItemIndex(), 2);
  C().Cancel();
}

TEST_F(SocialSecurityTest, WithoutTheModifyRightAChoiceWritesNothing) {
  Cargar("CONSULTA", 1, "consulta");
  // The preparation runs as an SQL statement, so it works even though this user may not modify
  // contracts on the screen.
  Preparar(", COD_PENS = 1");
  EXPECT_EQ(Elegir(*frm_->CmbBoxCodPens, "3. Pensionado por Riesgos Laborales"), "");
  EXPECT_EQ(C().State(), data::DataSetState::Browse);
  EXPECT_EQ(V("cod_pens"), "1");
  // The combo returns to the record's code, otherwise it would show a 3 that was never stored.
  EXPECT_EQ(frm_->CmbBoxCodPens->ItemIndex(), 1);
}

TEST_F(SocialSecurityTest, TheDatesPageHandlers) {
  Cargar("ADMIN", 1);
  Sql("UPDATE NM_CONTR SET POR_RUAF = 10 WHERE COD_EMPL = 79123456");
  // Adds the novelty date and rereads the row, so the 10 written above is in the list before the
  // edit starts.
  Preparar("");
  C().Edit();
  auto& ruaf = *frm_->DBEditPORRUAF;
  struct Caso {
    const char* texto;
    bool acepta;
  };
  // Both ends of the range, 0 and 100, are accepted. The final 0 also shows that a good value is
  // taken again after two refusals.
  for (const Caso& c : {Caso{"100", true}, Caso{"100,5", false}, Caso{"-1", false},
                        Caso{"0", true}}) {
    SCOPED_TRACE(c.texto);
    errors_.clear();
    ASSERT_TRUE(ui::RevealControl(ruaf));
    ruaf.UserType(c.texto);
    ruaf.UserExit();
    EXPECT_EQ(errors_.empty(), c.acepta);
    if (!c.acepta) {
      EXPECT_EQ(errors_.front(), "El Porcentaje de Invalidez no es un Valor Correcto");
      // A refused percentage is emptied, in the control and in the field; the earlier value does
      // not come back.
      EXPECT_EQ(ruaf.Text(), "");
      EXPECT_TRUE(C().FieldByName("POR_RUAF").IsNull());
    }
  }

  // Leaving the hire date copies it into the other dates, unless the taking of office was typed
  // (dates after the founder's last salary change, which the salary date follows).
  auto& ingreso = frm_->Get<ui::TDBEdit>("DBEdit3");
  ASSERT_TRUE(ui::RevealControl(ingreso));
  ingreso.UserType("03/03/2024");
  ingreso.UserExit();
  for (const char* f : {"fec_pose", "fec_deja", "fec_cont"})
    EXPECT_EQ(C().FieldByName(f).DisplayText(), "03/03/2024") << f;
  auto& posesion = frm_->Get<ui::TDBEdit>("DBEdit7");
  // Each step uses a different date, so every result tells which step wrote it.
  posesion.UserType("04/04/2024");
  posesion.UserExit();
  ingreso.UserType("05/05/2024");
  ingreso.UserExit();
  EXPECT_EQ(C().FieldByName("fec_pose").DisplayText(), "04/04/2024");
  // The typed taking of office stops the whole copy, not just its own field: the contract date
  // keeps 03/03 from the first exit.
  EXPECT_EQ(C().FieldByName("fec_cont").DisplayText(), "03/03/2024");
  C().Cancel();

  // A contract number does not start with a blank.
  C().Insert();
  auto& numero = frm_->Get<ui::TDBEdit>("DBEnro_cont");
  // Only the leading blank goes, the inner one stays, and it happens on typing, before the control
  // is left.
  numero.UserType(" 7 B");
  EXPECT_EQ(numero.Text(), "7 B");
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Leaving the expiry date counts the contract's days from its dates: not for an open-ended
// contract (its duration is locked), and without a prototype group only the marker is set.
TEST_F(SocialSecurityTest, LeavingTheExpiryDateCountsTheDays) {
  Cargar("ADMIN", 1);
  struct Caso {
    const char *tipo, *grupo;
    bool marcado;
    int dias;
  };
  for (const Caso& c : {Caso{"I", "1", false, 7}, Caso{"F", "NULL", true, 7},
                        Caso{"F", "1", true, 360}}) {
    SCOPED_TRACE(std::string(c.tipo) + " group " + c.grupo);
    // The 7 days are a starting value that the count does not give, so finding 7 afterwards means
    // nothing was counted.
    Preparar(std::string(", TIP_CONT = '") + c.tipo + "', TIP_CNFJ = 'F', COD_GPRO = " + c.grupo +
             ", FEC_VENC = '2011-01-31', DIA_CONF = 7");
    C().Edit();
    // The second case sets the marker, so for the third this also checks that it is off again once
    // a new edit has begun.
    ASSERT_FALSE(DtmLorvane->gBoActFecVenc);
    auto& vence = *frm_->DBEdtFecVenc;
    ASSERT_TRUE(ui::RevealControl(vence));
    ASSERT_TRUE(vence.UserEnter());
    // A true result means the exit was allowed; if it is not, the last collected error explains
    // why.
    ASSERT_TRUE(vence.UserExit()) << (errors_.empty() ? "" : errors_.back());
    EXPECT_EQ(DtmLorvane->gBoActFecVenc, c.marcado);
    EXPECT_EQ(C().FieldByName("DIA_CONF").AsInteger(), c.dias);
    C().Cancel();
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
