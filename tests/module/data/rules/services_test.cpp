// The description fields of a contract row, its variables detail and the small services the
// screen calls: the open-ended contract check, the fee captions, the expiry-date rights, the
// other-salary switch and the grid-column locking.
#include "rtl/exceptions.h"
#include "rules_fixture.h"
#include "ui/dbctrls.h"

namespace reglas {
namespace {

// ---------------------------------------------------------------------------------------------
// Descriptions.

TEST_F(ReglasTest, CodeDescriptionsOfMissingCodesAndEmployeesStayEmptyOrSayNotFound) {
  // A code that finds nothing is shown in two ways: a movement reason stays blank, while an
  // employee's names say that the person does not exist.
  AbrirContrato(1, 79123456, "21");
  EXPECT_EQ(Campo("DtfMotDeja"), "");  // ZZZ99 is no movement reason of the company
  EXPECT_EQ(Campo("DtfNmbCarg"), "Analista de Nómina");
  EXPECT_EQ(Campo("DtfNomEmpl"), "CARLOS ANDRÉS");

  // A new contract typed with an employee code that the company does not have.
  dtm_->QryNmContr->Insert();
  // The employee is missing from the company, so both name fields carry the not-found text, but
  // the internal code stays empty.
  F("cod_empl").SetAsFloat(79123400);
  // A valid reason on the new row must bring its own description, although the row before it had a
  // reason that was not found.
  F("cod_mdej").SetAsString("ING01");
  EXPECT_EQ(Campo("DtfNomEmpl"), "NO EXISTE EN BASE DE DATOS");
  EXPECT_EQ(Campo("DtfApeEmpl"), "NO EXISTE EN BASE DE DATOS");
  EXPECT_EQ(Campo("DtfCodInte"), "");
  EXPECT_EQ(Campo("DtfMotDeja"), "Ingreso nuevo");
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, BossOfAnotherCompanyIsFoundAndBossZeroIsNoBoss) {
  // The contract belongs to company 107 and its boss to another company; name, surname and
  // internal code must all be found there.
  AbrirContrato(107, 85700001, "1");
  EXPECT_EQ(Campo("DtfNmbFrep"), "CARLOS ANDRÉS");
  EXPECT_EQ(Campo("DtfApeFrep"), "PÉREZ GÓMEZ");
  EXPECT_EQ(Campo("DtfCodFrep"), "E-0001");

  // This contract has zero as its boss. That counts as no boss, so the three fields stay empty and
  // do not show the not-found text used for employees.
  AbrirContrato(1, 79123456, "1");
  for (const char* f : {"DtfNmbFrep", "DtfApeFrep", "DtfCodFrep"}) EXPECT_EQ(Campo(f), "") << f;
}

TEST_F(ReglasTest, SameCodeOnConsecutiveRowsCostsOneLookupButTheEmployeeIsAskedEachRow) {
  Empresa(1);
  // Requests made while the company was being set up are dropped, so the counts below belong to
  // this list alone.
  contador_->peticiones.clear();
  // Both contracts are of one employee and hold the same position, which lets the second row reuse
  // the first row's position lookup.
  AbrirContratos("C.COD_EMPR = 1 AND C.COD_EMPL = 79123456 AND C.NRO_CONT IN ('21', '22')");
  ASSERT_EQ(dtm_->QryNmContr->RecordCount(), 2);
  std::vector<std::string> cargos;
  for (dtm_->QryNmContr->First(); !dtm_->QryNmContr->Eof(); dtm_->QryNmContr->Next())
    cargos.push_back(Campo("DtfNmbCarg"));
  EXPECT_EQ(cargos, (std::vector<std::string>{"Analista de Nómina", "Analista de Nómina"}));
  EXPECT_EQ(contador_->peticiones["DtsPBusCarg"], 1);
  // This is only a lower bound: at least one employee request per row is required, and
  // recalculating a row may add more.
  EXPECT_GE(contador_->peticiones["DtsPBiEmple"], 2);
  const int empleados = contador_->peticiones["DtsPBiEmple"];
  // Returning to the first row calculates it again. The employee count must rise while the
  // position count stays at one, so the position is remembered and the employee is not.
  dtm_->QryNmContr->First();
  EXPECT_EQ(Campo("DtfNmbCarg"), "Analista de Nómina");
  EXPECT_GT(contador_->peticiones["DtsPBiEmple"], empleados);
  EXPECT_EQ(contador_->peticiones["DtsPBusCarg"], 1);
}

TEST_F(ReglasTest, LevelCodesJoinLevelsTwoToSevenAtFixedWidths) {
  // Level one is left out, and a code shorter than its level's width is filled up. For contract 22
  // the codes 10, 110 and 5 become 10, 110 and 50, joined as 1011050. A tree with only the first
  // level gives an empty string.
  const std::pair<const char*, const char*> casos[] = {
      {"22", "1011050"},          // 4 levels: 10, 110, 5
      {"23", ""},                 // a tree of one level
      {"24", "101105060700800"},  // 9 levels: no more than the seventh
      {"21", "10110"},            // the demo tree, 3 levels
  };
  for (const auto& [contrato, codigos] : casos) {
    SCOPED_TRACE(contrato);
    AbrirContrato(1, 79123456, contrato);
    EXPECT_EQ(Campo("DtfCodNiveles"), codigos);
  }
}

TEST_F(ReglasTest, DistributionNamesOnlyWithTheDistributionModule) {
  Empresa(1);
  // The tree query is open in both halves, so the empty names in the first half come from the
  // switch and not from missing tree data.
  dtm_->QryIcArbol->ParamByName("PCODEMPR").SetAsInteger(1);
  dtm_->QryIcArbol->Open();
  AbrirContrato(1, 79123456, "21");
  for (const char* f : {"DtfNmbSucu", "DtfNmbProy", "DtfNmbArse"}) EXPECT_EQ(Campo(f), "") << f;

  dtm_->gBoDistri = true;
  // The contract is opened again because the description fields have to be calculated anew with
  // the switch on.
  AbrirContrato(1, 79123456, "21");
  EXPECT_EQ(Campo("DtfNmbSucu"), "Sucursal centro");
  EXPECT_EQ(Campo("DtfNmbProy"), "Proyecto calidad");
  // A code that the contract does not have stays blank even with the switch on.
  EXPECT_EQ(Campo("DtfNmbArse"), "");  // the contract has no area
}

// ---------------------------------------------------------------------------------------------
// The variables detail.

TEST_F(ReglasTest, VariablesFollowTheRowAndAreRefusedWhileTheContractIsEdited) {
  // The grid needs a VAL_VARI column bound to the detail, because the rule changes that column's
  // button as the current variable changes.
  auto& grilla = Control<ui::TDBGrid>("DBGrdDetalle");
  grilla.SetDataSource(dtm_->DtsNmDecon);
  for (const char* f : {"COD_VARI", "DtfNmbVariable", "VAL_VARI"})
    grilla.Columns().Add().SetFieldName(f);
  Empresa(1);
  // The company's variables are opened before the contract, since the detail's description field
  // takes its text from them.
  dtm_->QryNmVaria->ParamByName("P_COD_EMPR").SetAsInteger(1);
  dtm_->QryNmVaria->Open();
  AbrirContrato(1, 79123456, "1");
  base::SClientDataSet& variables = *dtm_->QryNmDecon1;
  ASSERT_EQ(variables.RecordCount(), 1);
  EXPECT_EQ(variables.FieldByName("DtfNmbVariable").AsString(), "Talla de dotación");
  EXPECT_EQ(grilla.Columns().ByField("VAL_VARI").ButtonStyle(), ui::TColumnButtonStyle::Auto);
  // Selecting a contract also records its key in the module. The number keeps its trailing blanks
  // there, so a comparison with a plain "1" would fail.
  EXPECT_EQ(dtm_->gStNroCont, "1           ");
  EXPECT_DOUBLE_EQ(dtm_->gExCodEmpl, 79123456);

  // Detail rows may not be added while the contract itself is being edited. The inner handler
  // checks the message and throws again, so that the outer macro still sees the exception.
  dtm_->QryNmContr->Edit();
  EXPECT_THROW(
      {
        try {
          variables.Insert();
        } catch (const rtl::Exception& e) {
          EXPECT_STREQ(e.what(), "Datos Principales del Empleado Se Encuentran en Edición!!!");
          throw;
        }
      },
      rtl::Exception);
  // The refusal must leave the detail as it was: browsing, with its single row and no half-made
  // insert.
  EXPECT_EQ(variables.State(), data::DataSetState::Browse);
  EXPECT_EQ(variables.RecordCount(), 1);
  dtm_->QryNmContr->Cancel();

  // The user is changed before the insert because the new row is stamped with the current user's
  // code.
  Usuario("VENCSS");
  // Insert alone fills the status "A", the user, the time and the contract's key, so the test only
  // has to give the variable and its value.
  variables.Insert();
  EXPECT_EQ(variables.FieldByName("ACT_ESTA").AsString(), "A");
  EXPECT_EQ(variables.FieldByName("ACT_USUA").AsString(), "VENCSS");
  EXPECT_DOUBLE_EQ(variables.FieldByName("ACT_HORA").AsDateTime(), kAhora);
  EXPECT_DOUBLE_EQ(variables.FieldByName("COD_EMPL").AsFloat(), 79123456);
  EXPECT_EQ(variables.FieldByName("COD_EMPR").AsInteger(), 1);
  variables.FieldByName("COD_VARI").SetAsString("SUB_CENC");
  variables.FieldByName("VAL_VARI").SetAsString("12");
  variables.Post();
  // The table is read straight after Post, so no separate save step may be needed. Value "12" and
  // status "A" are joined to "12A".
  EXPECT_EQ(Consultar("SELECT VAL_VARI || ACT_ESTA FROM NM_DECON WHERE COD_VARI = 'SUB_CENC'"),
            "12A");
  // The sub-cost-centre variable gets the lookup button; another variable loses it.
  variables.Locate("COD_VARI", rtl::Variant("SUB_CENC"));
  EXPECT_EQ(grilla.Columns().ByField("VAL_VARI").ButtonStyle(),
            ui::TColumnButtonStyle::Ellipsis);
  // Moving to another row is enough to change the button, and it must go back to Auto; otherwise
  // the lookup would stay on offer for a variable that has none.
  variables.Locate("COD_VARI", rtl::Variant("DOTACION"));
  EXPECT_EQ(grilla.Columns().ByField("VAL_VARI").ButtonStyle(), ui::TColumnButtonStyle::Auto);

  // Editing an existing row marks it "M", in contrast to the "A" of a new one. Cancel discards the
  // mark.
  variables.Edit();
  EXPECT_EQ(variables.FieldByName("ACT_ESTA").AsString(), "M");
  variables.Cancel();
}

TEST_F(ReglasTest, VariableWithoutEmployeeOrContractGivesTheFirstGuard) {
  Empresa(1);
  // The impossible condition gives an empty contract list, so the detail has neither an employee
  // nor a contract number. The message about the employee must win, as it is checked first.
  AbrirContratos("1 = 0");
  dtm_->QryNmDecon1->Open();
  try {
    dtm_->QryNmDecon1->Insert();
    FAIL() << "the insert was not refused";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "No Existe Identificación Del Empleado Para Grabar Detalle!!!");
  }
  // After the refusal no empty row may remain in the detail.
  EXPECT_TRUE(dtm_->QryNmDecon1->IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Services of the screen.

TEST_F(ReglasTest, SecondOpenEndedContractBecomesFixedTermButTheEditedOneIsNotCounted) {
  AbrirContrato(1, 52987654, "2");
  // Outside insert and edit the check does nothing, so no message is expected.
  dtm_->VerificaContrIndefinido();  // browse
  EXPECT_TRUE(Registros().empty());

  dtm_->QryNmContr->Edit();
  dtm_->VerificaContrIndefinido();  // her only open-ended contract is this one
  EXPECT_TRUE(Registros().empty());
  dtm_->QryNmContr->Cancel();

  // A new contract with number 3 makes the stored contract 2 a different one, and now it counts as
  // the employee's existing open-ended contract.
  dtm_->QryNmContr->Insert();
  F("cod_empl").SetAsFloat(52987654);
  F("nro_cont").SetAsString("3");
  Dialogos().QueueAnswer("OK");
  dtm_->VerificaContrIndefinido();
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Confirmation);
  EXPECT_EQ(Registros()[0].text,
            "El Empleado 52987654 Ya Tiene un contrato a Termino Indefinido, se debe Crear a "
            "Termino Fijo");
  EXPECT_EQ(Registros()[0].buttons, (std::vector<std::string>{"OK"}));
  // After the message is accepted, both type fields are turned to fixed term; changing just one
  // would leave the record contradicting itself.
  EXPECT_EQ(Campo("tip_cont"), "F");
  EXPECT_EQ(Campo("TIP_CNFJ"), "F");
  dtm_->QryNmContr->Cancel();
}

TEST_F(ReglasTest, ExpiryDateControlsFollowTheUsersRightsAndTheContractType) {
  // The grid column is tested apart from the edit box because the two do not always lock together.
  auto& columna = pantalla_->DBGFrm->Columns().Add();
  columna.SetFieldName("fec_venc");
  auto& edit = Control<ui::TDBEdit>("DBEdtFecVenc");
  auto& boton = Control<ui::TControl>("ZsFecVenc");
  auto& etiqueta = Control<ui::TControl>("Label9");
  // Three outcomes appear: an open-ended type greys and locks the box but not the column, VENCSN
  // locks both, and VENCNN hides the box, its button and its label without locking them. A user
  // with no rights row is not restricted.
  struct Caso {
    const char* usuario;  // its rights row; ADMIN has none
    const char* tipo;
    ui::TColor color;
    bool soloLectura, habilitado, visible, columnaSoloLectura;
  } casos[] = {
      {"VENCSS", "F", ui::clWindow, false, true, true, false},
      {"VENCSS", "I", 0xE9E9E9, true, false, true, false},
      {"VENCSN", "F", 0xE9E9E9, true, false, true, true},
      {"VENCNN", "F", ui::clWindow, false, true, false, false},
      {"ADMIN", "F", ui::clWindow, false, true, true, false},
  };
  AbrirContrato(1, 52987654, "2");
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.usuario) + " " + c.tipo);
    // Changing the user also closes the rights query, so each case reads the rights of its own
    // user.
    Usuario(c.usuario);
    // The controls are put back to visible, enabled and writable before each case, so that a lock
    // left by the case before cannot pass for a result of this one.
    for (ui::TControl* control : {static_cast<ui::TControl*>(&edit), &boton, &etiqueta}) {
      control->SetVisible(true);
      control->SetEnabled(true);
    }
    edit.SetColor(ui::clWindow);
    edit.SetReadOnly(false);
    columna.SetReadOnly(false);
    // The type the radio group shows counts over the stored one.
    Control<ui::TDBRadioGroup>("DBRGtip_cont").SetItemIndex(std::string(c.tipo) == "I" ? 0 : 1);
    dtm_->ValidarFecVence();
    EXPECT_EQ(edit.Color(), c.color);
    EXPECT_EQ(edit.ReadOnly(), c.soloLectura);
    EXPECT_EQ(boton.Enabled(), c.habilitado);
    EXPECT_EQ(edit.Visible(), c.visible);
    EXPECT_EQ(boton.Visible(), c.visible);
    EXPECT_EQ(etiqueta.Visible(), c.visible);
    EXPECT_EQ(columna.ReadOnly(), c.columnaSoloLectura);
  }
}

TEST_F(ReglasTest, FeeContractsGetTheFeeCaptionsAndRegimePickList) {
  auto& columna = pantalla_->DBGFrm->Columns().Add();
  columna.SetFieldName("tip_rete");
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  // Types "h" and "S" count as fees, so lower case is accepted; an empty type counts as salary.
  // The fee cases come first, so the later ones also prove that the salary captions are restored.
  struct Caso {
    const char* tipo;
    bool honorarios;
  } casos[] = {{"h", true}, {"S", true}, {"", false}, {"F", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    F("TIP_CNFJ").SetAsString(c.tipo);
    dtm_->LabelsSueldosHonorarios();
    auto& caja = Control<ui::TControl>("DBCB2");
    EXPECT_EQ(caja.Caption(),
              c.honorarios ? "Autoriza descuento de seguridad social" : "Maneja Turnos");
    EXPECT_EQ(caja.Left(), c.honorarios ? 456 : 524);
    EXPECT_EQ(caja.Width(), c.honorarios ? 210 : 97);
    EXPECT_EQ(F("sue_basi").DisplayLabel(), c.honorarios ? "Honorarios" : "Sueldo Básico");
    EXPECT_EQ(Control<ui::TControl>("TbSSueldos").Caption(), c.honorarios ? "Honorarios" : "Sueldo");
    EXPECT_EQ(Control<ui::TControl>("Label71").Caption(),
              c.honorarios ? "Honorarios/Comisión/Servicio Anterior" : "Sueldo Anterior");
    EXPECT_EQ(Control<ui::TControl>("DBEdtSueAnte").Width(), c.honorarios ? 178 : 121);
    EXPECT_EQ(F("DtfNmbFecSuel").DisplayLabel(),
              c.honorarios ? "Fecha de Honorarios" : "Fecha de Sueldo");
    EXPECT_EQ(F("tip_rete").DisplayLabel(), c.honorarios ? "Tipo Régimen" : "Tipo Retención");
    // The pick list must be replaced and not added to: four entries for fees, two for salary.
    EXPECT_EQ(columna.PickList().Count(), c.honorarios ? 4 : 2);
    EXPECT_EQ(columna.PickList()[0], c.honorarios ? "1-Simplificado" : "1-Procedimiento1");
  }
  dtm_->QryNmContr->Cancel();
  // Outside editing, the amount is shown with the screen's currency symbol, a dot for thousands
  // and a comma for decimals.
  EXPECT_EQ(F("sue_basi").DisplayText(), "$ 15.000.000,00");
}

TEST_F(ReglasTest, OtherSalaryRegimeNeedsTheCompanysParameterRow) {
  // Companies 2 and 6 both expect false, so the special regime has to be switched on by a
  // company's own parameters.
  const std::pair<int, bool> casos[] = {{1, true}, {2, false}, {6, false}};
  for (const auto& [empresa, usa] : casos) {
    SCOPED_TRACE(empresa);
    Empresa(empresa);
    // Closing the parameter query makes the check read the row of the company just selected and
    // not the one from the previous turn.
    dtm_->QryNmEparc->Close();
    EXPECT_EQ(dtm_->UsoOtrosSueldos(), usa);
  }
}

TEST_F(ReglasTest, PensionExemptionBoxOnlyForForeignEmployees) {
  auto& caja = Control<ui::TControl>("dbchkEXN_NOCP");
  AbrirContrato(1, 79123456, "1");  // "D"
  // The box is hidden first, so it can be visible afterwards only if the call showed it.
  caja.SetVisible(false);
  dtm_->ValidarExtraPension();
  EXPECT_TRUE(caja.Visible());
  dtm_->QryNmContr->Insert();
  // With no employee record there is nothing to justify the exemption, so the box shown a moment
  // ago must be hidden again.
  F("cod_empl").SetAsFloat(79123400);  // no employee record
  dtm_->ValidarExtraPension();
  EXPECT_FALSE(caja.Visible());
  dtm_->QryNmContr->Cancel();
}

TEST(HabilitarColumnasGrillaTest, ChangesOnlyTheListedColumnsAndWalksPastUnknownNames) {
  ui::TDBGrid grilla;
  for (const char* f : {"cod_empl", "sue_basi", "con_fij1", "fec_venc"})
    grilla.Columns().Add().SetFieldName(f);
  // The names are out of grid order, with an unknown one in the middle. That sue_basi, listed
  // after it, still gets locked shows that the walk goes on past a name it cannot find.
  HabilitarColumnasGrilla(false, {"con_fij1", "no_existe", "sue_basi"}, grilla);
  const std::pair<const char*, bool> bloqueadas[] = {
      {"cod_empl", false}, {"sue_basi", true}, {"con_fij1", true}, {"fec_venc", false}};
  for (const auto& [campo, bloqueada] : bloqueadas) {
    const ui::TColumn& c = grilla.Columns().ByField(campo);
    EXPECT_EQ(c.ReadOnly(), bloqueada) << campo;
    EXPECT_EQ(c.Color(), bloqueada ? ui::clBtnFace : ui::clWindow) << campo;
  }
  // Enabling works on the listed column alone: sue_basi becomes writable with the info colour, not
  // the plain window colour it had, and con_fij1 stays locked.
  HabilitarColumnasGrilla(true, {"sue_basi"}, grilla);
  EXPECT_FALSE(grilla.Columns().ByField("sue_basi").ReadOnly());
  EXPECT_EQ(grilla.Columns().ByField("sue_basi").Color(), ui::clInfoBk);
  EXPECT_TRUE(grilla.Columns().ByField("con_fij1").ReadOnly());

  // The result pairs a found flag with a zero-based position. For a repeated value the first match
  // counts, so "b" gives 1 and not 2. Case matters, and a failed search returns false with an
  // empty variant.
  EXPECT_EQ(BuscarEnArreglo("b", {"a", "b", "b"}).second.AsInteger(), 1);
  EXPECT_FALSE(BuscarEnArreglo("B", {"a", "b"}).first);
  EXPECT_TRUE(BuscarEnArreglo("B", {"a", "b"}).second.IsEmpty());
}

}  // namespace
}  // namespace reglas
