// The adaptation of the screen to the contract row that becomes current.
#include <string>

#include "rtl/strings.h"
#include "screen_fixture.h"

namespace {

// Moves the contract list from row to row and checks what the screen's controls show after each
// move. A test loads a company, changes the contract by SQL if it needs to, then calls Ir, whose
// search rereads the rows and whose Locate makes one current; the controls are read after that.
// SQL therefore has to run before Ir. The screen is not reset between two moves, so what one row
// leaves behind is part of what the next one is tested against.
class ScrollTest : public ScreenTest {
 protected:
  base::SClientDataSet& C() { return *DtmLorvane->QryNmContr; }
  void Ir(double empleado, const char* contrato) {
    frm_->ZSDBQbeFrm->Buscar({});
    // The two key fields pair with the two array values in order. A failed assertion leaves Ir
    // alone, not the test that called it.
    ASSERT_TRUE(C().Locate("cod_empl;nro_cont",
                           rtl::VarArrayOf({rtl::Variant(empleado), rtl::Variant(contrato)})))
        << empleado;
  }
  // The default type is enough for visibility, enabling and colour; a selector's index or an
  // edit's read-only state needs the concrete class.
  template <class T = ui::TControl>
  T& K(const char* nombre) {
    return frm_->Get<T>(nombre);
  }
  int Indice(const char* combo) { return K<ui::TComboBox>(combo).ItemIndex(); }
};

TEST_F(ScrollTest, ARowSetsTheSelectorsCaptionsAndLocks) {
  Cargar("ADMIN", 1);
  Ir(30555666, "1");  // a retired pensioner
  EXPECT_EQ(frm_->Label24->Caption(), "FeInicio Suspensión ");
  EXPECT_EQ(frm_->Label25->Caption(), "Fecha Final Suspensión ");
  EXPECT_EQ(Indice("CmbBoxPenTipo"), 57);  // 121
  EXPECT_EQ(Indice("CmbBoxCodPens"), 3);
  EXPECT_EQ(Indice("CmbBoxtip_coti"), 2);
  EXPECT_EQ(Indice("CmbBoxCsrPamp"), 9);
  EXPECT_EQ(Indice("CmbModPens"), 2);
  EXPECT_EQ(Indice("CmbTipVila"), 10);
  EXPECT_EQ(K<ui::TRadioGroup>("rgDecCuarto").ItemIndex(), -1);  // cod_pens 3
  // Code 2 stands at position 2 in the combo above but at position 1 in this group, so the two
  // lookups cannot share an index.
  EXPECT_EQ(K<ui::TRadioGroup>("rgDecTercero").ItemIndex(), 1);  // tip_coti "2"
  EXPECT_FALSE(K<ui::TDBEdit>("DBEdtTiempo").ReadOnly());
  EXPECT_EQ(rtl::Trim(DtmLorvane->gStNroCont), "1");  // as the fixed-width column holds it
  EXPECT_EQ(DtmLorvane->gExCodEmpl, 30555666.0);

  Ir(79123456, "1");  // active, open-ended, with a seniority bonus on concept 3
  EXPECT_EQ(frm_->Label24->Caption(), "Fecha Cesantias ");
  EXPECT_EQ(frm_->Label25->Caption(), "Fecha Vacaciones ");
  EXPECT_EQ(Indice("CmbBoxPenTipo"), 0);  // empty
  EXPECT_EQ(Indice("CmbTipVila"), 0);
  EXPECT_EQ(K<ui::TRadioGroup>("rgDecCuarto").ItemIndex(), -1);  // left as the last row set it
  for (const char* c : {"DBEdtTiempo", "DBEdtFecVenc"}) {
    EXPECT_TRUE(K<ui::TDBEdit>(c).ReadOnly()) << c;
    EXPECT_EQ(K(c).Color(), ui::clLockedGrey) << c;
  }
  // The date button and the grid column are locked along with the edit, so the expiry date of an
  // open-ended contract has no other way in.
  EXPECT_FALSE(K("ZsFecVenc").Enabled());
  EXPECT_TRUE(Col("fec_venc").ReadOnly());
  EXPECT_EQ(C().FieldByName("DtfPorPrimAnti").AsFloat(), 15);
  // The bonus sits in slot 3, so that slot's label and edit must both show, while the controls
  // checked for slots 1 and 2 stay hidden.
  EXPECT_TRUE(K("LblPorPrimAnt3").Visible() && K("DBEdtPorPrimAnt3").Visible());
  EXPECT_FALSE(K("LblPorPrimAnt1").Visible() || K("DBEdtPorPrimAnt2").Visible());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ScrollTest, ACodeThatIsNotANumberSelectsNothingAndTheLaterStepsRun) {
  Cargar("ADMIN", 1);
  // A letter and a blank: neither is a number, and neither is empty for the radio group.
  for (const char* coti : {"x", " "}) {
    SCOPED_TRACE(std::string("'") + coti + "'");
    // TIP_VILA has "P1" before its dot, which is not a number either, but its selector falls back
    // to entry 0 where the subtype's goes to -1.
    Sql(std::string("UPDATE NM_CONTR SET TIP_COTI = '") + coti +
        "', TIP_VILA = 'P1.X' WHERE COD_EMPL = 79123456");
    // This row puts the radio group on 1 first, so the -1 expected below proves that the group was
    // cleared and not merely left alone.
    Ir(30555666, "1");  // tip_coti "2": "Mensual"
    auto& arbol = K<ui::TTreeView>("VirtualStringTree1");
    // Emptied between the two moves: nodes found at the end can only come from the second one.
    DtmGnArbol->LimpiarArbol(&arbol);
    Ir(79123456, "1");
    EXPECT_EQ(Indice("CmbBoxtip_coti"), -1);
    EXPECT_EQ(K<ui::TRadioGroup>("rgDecTercero").ItemIndex(), -1);
    EXPECT_EQ(Indice("CmbTipVila"), 0);
    EXPECT_EQ(C().FieldByName("DtfPorPrimAnti").AsFloat(), 15);
    EXPECT_GT(arbol.NodeCount(), 0);  // the tree step ran too
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ScrollTest, InCountryOneTheSubTypeGivesTheWithholdingChoices) {
  Cargar("ADMIN", 1);
  // The same contract goes through the cases in this order, so each list must replace the previous
  // one: "P" shrinks two entries to one and "X" brings the second back. Code 9 is position 3 of
  // the four regimes but 1 of the two procedures, and a lowercase "h" does not count as "H".
  struct Caso {
    const char *subtipo, *rete;
    std::vector<std::string> items;
    int indice;
    const char* etiqueta;
  } casos[] = {
      {"H", "9", {"Simplificado", "Común", "Simplificado Art.392", "Común Art.392"}, 3,
       "Tipo de Régimen"},
      {"S", "2", {"Simplificado", "Común", "Simplificado Art.392", "Común Art.392"}, 1,
       "Tipo de Régimen"},
      {"h", "9", {"Procedimiento 1", "Procedimiento 2"}, 1, "Tipo de Retención"},
      {"P", "1", {"Procedimiento 2"}, -1, "Tipo de Retención"},
      {"X", "1", {"Procedimiento 1", "Procedimiento 2"}, 0, "Tipo de Retención"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.subtipo) + "/" + c.rete);
    Sql(std::string("UPDATE NM_CONTR SET TIP_CNFJ = '") + c.subtipo + "', TIP_RETE = '" + c.rete +
        "' WHERE COD_EMPL = 79123456");
    Ir(79123456, "1");
    EXPECT_EQ(frm_->DBCBoxtip_rete->Items().Items(), c.items);
    EXPECT_EQ(frm_->DBCBoxtip_rete->ItemIndex(), c.indice);
    EXPECT_EQ(frm_->LblTipRete->Caption(), c.etiqueta);
  }
}

TEST_F(ScrollTest, TheSeniorityBonusFailsSilently) {
  Cargar("ADMIN", 1);
  // Slot 2 with no value in concept 2: no percentage is asked for (a row for 0 would give 20).
  Sql("UPDATE NM_PRAPA SET CON_FIJO = 2 WHERE COD_EMPR = 1");
  Sql("UPDATE NM_CONTR SET CON_FIJ2 = 0 WHERE COD_EMPL = 79123456");
  Sql("INSERT INTO NM_PRAPR (COD_EMPR, COD_EMPL, NRO_CONT, VAL_PRIA, POR_PRIA) "
      "VALUES (1, 79123456, '1', 0, 20)");
  Ir(79123456, "1");
  EXPECT_EQ(C().FieldByName("DtfPorPrimAnti").AsFloat(), 0);
  EXPECT_FALSE(K("LblPorPrimAnt2").Visible());
  // A slot the contract has no concept for, and a table that cannot be read.
  Sql("UPDATE NM_PRAPA SET CON_FIJO = 7 WHERE COD_EMPR = 1");
  Ir(79123456, "1");
  EXPECT_EQ(C().FieldByName("DtfPorPrimAnti").AsFloat(), 0);
  // Dropping the table affects no other test, because SetUp builds a database file of its own for
  // each one.
  Sql("DROP TABLE NM_PRAPA");
  Ir(79123456, "1");
  EXPECT_EQ(C().FieldByName("DtfPorPrimAnti").AsFloat(), 0);
  for (const char* c : {"LblPorPrimAnt1", "LblPorPrimAnt2", "LblPorPrimAnt3", "DBEdtPorPrimAnt1",
                        "DBEdtPorPrimAnt2", "DBEdtPorPrimAnt3"})
    EXPECT_FALSE(K(c).Visible()) << c;
  // Company 2 has no slot at all.
  ASSERT_TRUE(frm_->ElegirEmpresa(2));
  // The company switch leaves the list empty; the search brings in company 2's rows.
  frm_->ZSDBQbeFrm->Buscar({});
  EXPECT_FALSE(K("LblPorPrimAnt3").Visible());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  // Covers the whole test, loading and switching included: the failed lookups neither reach the
  // error handler nor open a dialog.
  EXPECT_TRUE(ui::GetDialogService().Records().empty());
}

}  // namespace
