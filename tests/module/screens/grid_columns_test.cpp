// The record grid of the contract screen: the dependencies enforced when a cell is left and the
// date pickers opened from a cell's ellipsis.
#include <string>

#include "screen_fixture.h"

namespace {

class GridColumnsTest : public ScreenTest {
 protected:
  base::SClientDataSet& C() { return *DtmLorvane->QryNmContr; }
  data::TField& F(const char* nombre) { return C().FieldByName(nombre); }
  void Editar(double empleado, const char* contrato) {
    frm_->ZSDBQbeFrm->Buscar({});
    ASSERT_TRUE(C().Locate("cod_empl;nro_cont",
                           rtl::VarArrayOf({rtl::Variant(empleado), rtl::Variant(contrato)})));
    C().Edit();
    ASSERT_EQ(C().State(), data::DataSetState::Edit);
  }
  // The user leaves the cell of the field.
  void Salir(const char* campo) {
    ui::TDBGrid& g = *frm_->DBGFrm;
    g.SetSelectedIndex(frm_->NumCol(campo));
    ASSERT_TRUE(g.UserLeaveCell()) << (errors_.empty() ? "" : errors_.back());
  }
  // The ellipsis of the hire date (a picker only with conSelector) and of the novelty date.
  void Probar(bool conSelector) {
    Sql("UPDATE NM_CONTR SET FEC_DEJA = '2024-06-30' WHERE COD_EMPL = 79123456");
    Editar(79123456, "1");
    const size_t antes = ui::GetDialogService().Records().size();
    if (conSelector) dialogs_->QueuePick("15/03/2024");  // not before the salary history
    frm_->DBGFrm->SetSelectedIndex(frm_->NumCol("fec_ingr"));
    ASSERT_TRUE(frm_->DBGFrm->UserClickEditButton()) << (errors_.empty() ? "" : errors_.back());
    const auto& r = ui::GetDialogService().Records();
    ASSERT_EQ(r.size(), antes + (conSelector ? 1 : 0));
    if (conSelector) {
      EXPECT_EQ(r.back().kind, ui::DialogKind::Picker);
      EXPECT_EQ(F("fec_ingr").DisplayText(), "15/03/2024");
    } else {
      EXPECT_EQ(F("fec_ingr").DisplayText(), "01/02/2010");
    }
    dialogs_->QueuePick("01/07/2024");
    frm_->DBGFrm->SetSelectedIndex(frm_->NumCol("fec_deja"));
    ASSERT_TRUE(frm_->DBGFrm->UserClickEditButton());
    EXPECT_EQ(F("fec_deja").DisplayText(), "01/07/2024");
    C().Cancel();
    dialogs_->CheckAllUsed();
    EXPECT_TRUE(errors_.empty()) << errors_.front();
  }
};

TEST_F(GridColumnsTest, LeavingTheStatusCellKeepsRetirementDataOnlyForInactiveOrRetired) {
  Cargar("ADMIN", 1);
  Sql("UPDATE NM_CONTR SET FEC_DEJA = '2024-06-30', RES_DEJA = 'R-1', COD_MDEJ = 'REN10' "
      "WHERE COD_EMPR = 1 AND COD_EMPL = 52987654");
  struct Caso {
    const char* contrato;  // 1 is inactive, 2 active
    const char* valor;     // "" leaves the status as it was
    bool bloqueadas, borradas;
  };
  for (const Caso& c : {Caso{"1", "A", true, true}, Caso{"2", "R", false, false},
                        Caso{"2", "", true, false}, Caso{"1", "I", false, false}}) {
    SCOPED_TRACE(std::string(c.contrato) + " -> " + c.valor);
    if (std::string(c.contrato) == "1") dialogs_->QueueAnswer("OK", "Contrato Inactivo");
    Editar(52987654, c.contrato);
    if (*c.valor) {
      dialogs_->QueueAnswer("No", "Transacción");  // asked when the status becomes active
      // The status rule's own question for a status other than inactive or retired.
      if (std::string("IR").find(c.valor) == std::string::npos)
        dialogs_->QueueAnswer("No", "Motivo de Movimiento");
      F("ind_acti").SetAsString(c.valor);
      dialogs_->ClearQueue();
    }
    Salir("ind_acti");
    for (const char* col : {"res_deja", "fec_deja", "cod_mdej", "DtfMotDeja"})
      EXPECT_EQ(Col(col).ReadOnly(), c.bloqueadas) << col;
    EXPECT_EQ(F("fec_deja").IsNull(), c.borradas);
    EXPECT_EQ(F("res_deja").IsNull(), c.borradas);
    EXPECT_EQ(F("cod_mdej").IsNull(), c.borradas);
    C().Cancel();
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(GridColumnsTest, LeavingTheShiftCellsClearsWhatNoLongerApplies) {
  Cargar("ADMIN", 1);
  Sql("UPDATE NM_CONTR SET FEC_DEJA = '2024-06-30' WHERE COD_EMPL = 1020304050");
  Editar(1020304050, "1");  // shifts on, shift 2, group 1
  F("rot_turn").SetAsString("S");
  Salir("rot_turn");
  EXPECT_TRUE(F("cod_turn").IsNull() && F("cod_gtur").IsNull());
  EXPECT_FALSE(Col("cod_gtur").ReadOnly());
  EXPECT_TRUE(Col("cod_turn").ReadOnly());
  F("rot_turn").SetAsString("N");
  F("cod_gtur").SetAsInteger(1);
  Salir("rot_turn");
  EXPECT_TRUE(F("cod_gtur").IsNull());
  EXPECT_FALSE(Col("cod_turn").ReadOnly());
  EXPECT_TRUE(Col("cod_gtur").ReadOnly());

  F("man_turn").SetAsString("S");
  F("cod_turn").SetAsInteger(2);
  Col("rot_turn").SetReadOnly(true);
  Col("cod_turn").SetReadOnly(true);
  Salir("man_turn");
  EXPECT_FALSE(Col("rot_turn").ReadOnly());
  EXPECT_TRUE(Col("cod_turn").ReadOnly());  // only the rotation opens
  EXPECT_EQ(F("cod_turn").AsInteger(), 2);
  F("man_turn").SetAsString("N");
  Salir("man_turn");
  // No shifts: no rotation ("N", the one empty value the rotation's rule takes) and no codes.
  EXPECT_EQ(F("rot_turn").AsString(), "N");
  for (const char* c : {"cod_turn", "cod_gtur"}) EXPECT_TRUE(F(c).IsNull()) << c;
  for (const char* c : {"rot_turn", "cod_turn", "cod_gtur"}) EXPECT_TRUE(Col(c).ReadOnly()) << c;
  C().Cancel();

  // In browse state leaving a cell changes nothing.
  frm_->ZSDBQbeFrm->Buscar({});
  ASSERT_TRUE(C().Locate("cod_empl", rtl::Variant(1020304050.0)));
  Col("rot_turn").SetReadOnly(false);
  Salir("man_turn");
  Salir("rot_turn");
  EXPECT_FALSE(Col("rot_turn").ReadOnly());
  EXPECT_FALSE(F("cod_turn").IsNull());
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The ellipsis of a date cell: the novelty date needs no right, the hire date MOD_FEIN when the
// user has a rights row.
TEST_F(GridColumnsTest, WithoutARightsRowEveryDateEllipsisOpensThePicker) {
  Cargar("ADMIN", 1);
  Probar(true);
}

TEST_F(GridColumnsTest, WithoutTheHireDateRightItsEllipsisOpensNothing) {
  Cargar("CONSULTA", 1, "consulta");
  Probar(false);
}

}  // namespace
