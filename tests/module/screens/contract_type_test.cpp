// The contract-type selectors: the sub-type derives the contract type and, in country 1, the
// retention choices; the contract type locks or opens the duration and the expiry date.
#include <string>

#include "screen_fixture.h"

namespace {

class ContractTypeTest : public ScreenTest {
 protected:
  base::SClientDataSet& C() { return *DtmLorvane->QryNmContr; }
  std::string V(const char* campo) { return C().FieldByName(campo).AsString(); }
  // A fixed-term contract of 365 days, with a novelty date, being edited.
  void EditarFijo(int empresa, double empleado) {
    Sql("UPDATE NM_CONTR SET TIP_CONT = 'F', TIP_CNFJ = 'F', DIA_CONF = 365, FEC_VENC = "
        "date(FEC_INGR, '+364 days'), FEC_DEJA = '2024-01-01', IND_ACTI = 'A' WHERE COD_EMPR = " +
        std::to_string(empresa) + " AND COD_EMPL = " + std::to_string(int64_t(empleado)));
    frm_->ZSDBQbeFrm->Buscar({});
    ASSERT_TRUE(C().Locate("cod_empl", rtl::Variant(empleado)));
    C().Edit();
    ASSERT_EQ(C().State(), data::DataSetState::Edit);
  }
  void Elegir(const char* subtipo) {
    ASSERT_TRUE(ui::RevealControl(*frm_->DBRGTIP_CNFJ));
    ASSERT_TRUE(frm_->DBRGTIP_CNFJ->UserChoose(subtipo)) << subtipo << (errors_.empty() ? "" : errors_.back());
  }
};

TEST_F(ContractTypeTest, TheSubTypeGivesTheContractType) {
  Cargar("ADMIN", 1);
  struct Caso {
    const char *subtipo, *tipo, *subtipoGuardado;
  };
  for (const Caso& c : {Caso{"Universitario", "S", "U"}, Caso{"Aprendices", "S", "A"},
                        Caso{"Obra o Labor Contratada", "I", "N"}, Caso{"Enrolamiento", "I", "E"},
                        Caso{"Gross Up", "I", "G"}, Caso{"Extranjeros no residentes", "I", "X"},
                        Caso{"Término Fijo", "F", "F"}, Caso{"En Misión", "F", "M"}}) {
    SCOPED_TRACE(c.subtipo);
    EditarFijo(1, 79123456);
    Elegir(c.subtipo);
    EXPECT_EQ(V("tip_cont"), c.tipo);
    EXPECT_EQ(V("TIP_CNFJ"), c.subtipoGuardado);
    const bool abierto = std::string(c.tipo) == "I";
    // Open-ended: no duration and no expiry date; otherwise both can be entered.
    // The duration follows a change of type: unchanged for a fixed-term contract staying one;
    // for an apprentice the days start at 0 and the record counts them from its dates again
    // (hire date to expiry under the group's 360-day calendar).
    EXPECT_EQ(C().FieldByName("DIA_CONF").IsNull(), abierto);
    if (std::string(c.tipo) == "S") EXPECT_EQ(C().FieldByName("DIA_CONF").AsInteger(), 360);
    if (std::string(c.tipo) == "F") EXPECT_EQ(C().FieldByName("DIA_CONF").AsInteger(), 365);
    EXPECT_EQ(frm_->Get<ui::TDBEdit>("DBEdtTiempo").ReadOnly(), abierto);
    EXPECT_EQ(frm_->DBEdtFecVenc->ReadOnly(), abierto);
    EXPECT_EQ(frm_->ZsFecVenc->Enabled(), !abierto);
    EXPECT_EQ(Col("fec_venc").ReadOnly(), abierto);
    EXPECT_EQ(Col("fec_venc").ButtonStyle() == ui::TColumnButtonStyle::Ellipsis, !abierto);
    C().Cancel();
  }
  // From open-ended to fixed term: the duration starts at 0 and the sub-type stays.
  EditarFijo(1, 79123456);
  Elegir("Enrolamiento");
  ASSERT_EQ(V("tip_cont"), "I");
  Elegir("Término Fijo");
  EXPECT_EQ(V("tip_cont"), "F");
  EXPECT_EQ(V("TIP_CNFJ"), "F");
  EXPECT_EQ(C().FieldByName("DIA_CONF").AsString(), "0");
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ContractTypeTest, InCountryOneTheSubTypeGivesTheRetentionChoices) {
  Cargar("ADMIN", 1);
  EditarFijo(1, 79123456);
  Elegir("Honorarios");
  EXPECT_EQ(frm_->LblTipRete->Caption(), "Tipo de Régimen");
  EXPECT_EQ(frm_->DBCBoxtip_rete->Items().Items(),
            (std::vector<std::string>{"Simplificado", "Común", "Simplificado Art.392",
                                      "Común Art.392"}));
  EXPECT_EQ(frm_->DBCBoxtip_rete->ItemIndex(), 0);
  Elegir("Profesor Extranjero");
  EXPECT_EQ(frm_->LblTipRete->Caption(), "Tipo de Retención");
  EXPECT_EQ(frm_->DBCBoxtip_rete->Items().Items(), (std::vector<std::string>{"Procedimiento 2"}));
  EXPECT_EQ(V("tip_rete"), "2");
  Elegir("Término Fijo");
  EXPECT_EQ(frm_->DBCBoxtip_rete->Codigos().Items(), (std::vector<std::string>{"1", "2"}));
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ContractTypeTest, WorkOrLabourIsFixedTermWhereTheCompanySaysSo) {
  Cargar("ADMIN", 332);  // Z0000111 "S"
  EditarFijo(332, 16789012);
  Elegir("Obra o Labor Contratada");
  EXPECT_EQ(V("tip_cont"), "F");
  EXPECT_EQ(V("TIP_CNFJ"), "L");
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ContractTypeTest, SubTypesAreFoundByCaption) {
  Cargar("ADMIN", 2);  // country 2: "Pasantes" stands where "Aprendices" stood
  EditarFijo(2, 40112233);
  // Its apprentice code makes it an apprentice contract, and the choice stays.
  Elegir("Pasantes");
  EXPECT_EQ(V("tip_cont"), "S");
  EXPECT_EQ(V("TIP_CNFJ"), "A");
  EXPECT_EQ(frm_->DBRGTIP_CNFJ->ItemIndex(), BuscarItemIndex(*frm_->DBRGTIP_CNFJ, "Pasantes"));
  Elegir("Término Fijo");
  EXPECT_EQ(V("tip_cont"), "F");
  EXPECT_EQ(V("TIP_CNFJ"), "F");
  C().Cancel();

  // Moving in browse state only sets the controls.
  frm_->ZSDBQbeFrm->Buscar({});
  C().First();
  EXPECT_EQ(C().State(), data::DataSetState::Browse);
  EXPECT_FALSE(frm_->Get<ui::TDBEdit>("DBEdtTiempo").ReadOnly());  // fixed term
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
