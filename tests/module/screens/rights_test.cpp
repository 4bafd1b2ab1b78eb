// Field rights, edit enabling and change tracking of the contract screen, with the demo users
// ADMIN (no rights row), NOMINA, ANALISTA and DIGITA on the fixture database.
#include <string>
#include <vector>

#include "rtl/format.h"
#include "rtl/strings.h"
#include "screen_fixture.h"

namespace {

// The tests check what the rights of the loaded user do to controls and grid columns. They end by
// asserting that errors_ is empty; the message after << is evaluated only when that fails, so
// errors_.front() is not reached on an empty list.
class RightsTest : public ScreenTest {
 protected:
  // Finds a control of the form by name. The default type is enough for visibility, enabling and
  // colour; ReadOnly is asked of the concrete type, as in K<ui::TDBEdit>("DBEfec_cesa"). Names are
  // plain strings, so the compiler does not notice a renamed control.
  template <class T = ui::TControl>
  T& K(const char* nombre) {
    return frm_->Get<T>(nombre);
  }
  // Clears the five change markers, so that one found true afterwards was set by the step under
  // test. It has to be called after the edit or insert has begun and just before the change.
  // gBoDistri is not touched: it is an input of the tests, not a result.
  void LimpiarMarcadores() {
    TDtmLorvane& d = *DtmLorvane;
    d.gBoHojaVida = d.gBoCambioSueldo = d.gBoHisdistr = false;
    d.gBoActualizaSueldoCargo = d.gBoActualizaNoAcogido = false;
  }
};

// ---------------------------------------------------------------------------------------------
// Rights by state and page.

TEST_F(RightsTest, WithoutARightsRowTheStateChangeRefusesWhatThePagesGrant) {
  Cargar("ADMIN", 1);
  Editar(79123456, "1");
  EXPECT_FALSE(frm_->TbSNiveles->TabVisible());
  EXPECT_FALSE(frm_->TbsRegCesan->TabVisible());
  for (const char* c : {"Label24", "DBEfec_cesa", "ZsFecha7", "Label25", "DBEfec_vaca", "Label28",
                        "DBEfec_anti", "lblFecPpru", "dbEdtFEC_PPRU", "ZsFecha1"})
    EXPECT_FALSE(K(c).Visible()) << c;
  for (const char* c : {"DBEdtCodCare", "DBEcod_esca", "DBEfec_reso", "DBEres_deja"})
    EXPECT_FALSE(K(c).Enabled()) << c;
  // Columns are locked by making them read-only, while the controls above are disabled, so the two
  // need separate checks.
  for (const char* c : {"ind_acti", "fec_cont", "cod_carg", "cod_ccos", "cod_arbo", "DtfNmbNiv7"})
    EXPECT_TRUE(Col(c).ReadOnly()) << c;
  for (const char* c : {"fec_cesa", "fec_venc", "REG_SALA", "FEC_PPRU"})
    EXPECT_FALSE(Col(c).Visible()) << c;
  // The observation is never editable.
  EXPECT_TRUE(Col("obs_erva").ReadOnly());
  EXPECT_FALSE(K("DBEdit25").Enabled());

  // The pages grant a user without a row what they govern.
  for (const char* c : {"DBEdit2", "DBEdit3", "DBEdit7", "DBEdit14", "ZsFecha2", "ZsFecha3",
                        "ZsFecha5", "ZsFecha6", "DBEcod_carg", "ZPFldcod_carg", "DBEcod_ccos"})
    K(c).SetEnabled(false);
  // The controls were disabled by hand just above, so finding them enabled now can only be the
  // work of the page change.
  ASSERT_TRUE(frm_->PageControl1->UserChoose("&Fechas Contrato"));
  for (const char* c : {"DBEdit2", "DBEdit3", "DBEdit7", "DBEdit14", "ZsFecha2", "ZsFecha3",
                        "ZsFecha5", "ZsFecha6"})
    EXPECT_TRUE(K(c).Enabled()) << c;
  // Choosing the page enables controls but does not bring back the ones the state change hid.
  for (const char* c : {"Label24", "DBEfec_cesa", "ZsFecha7", "DBEfec_vaca", "DBEfec_anti"})
    EXPECT_FALSE(K(c).Visible()) << c;
  // DBEcod_carg, ZPFldcod_carg and DBEcod_ccos belong to this page: they were disabled in the same
  // loop but are checked only after this choice.
  ASSERT_TRUE(frm_->PageControl1->UserChoose("C&ondiciones de Pago"));
  for (const char* c : {"DBEcod_carg", "ZPFldcod_carg", "DBEcod_ccos"})
    EXPECT_TRUE(K(c).Enabled()) << c;
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Counterpart of the test above on the same contract: with a rights row, the tabs, dates and
// columns that ADMIN finds hidden or locked are shown and open.
TEST_F(RightsTest, RightsShowAndUnlockByState) {
  // NOMINA has every right but PER_MOD1; its rights row governs the same controls.
  Cargar("NOMINA", 1, "nomina");
  Editar(79123456, "1");
  EXPECT_TRUE(frm_->TbSNiveles->TabVisible());
  EXPECT_TRUE(frm_->TbsRegCesan->TabVisible());
  EXPECT_FALSE(frm_->DBRG5->ReadOnly());
  for (const char* c : {"Label24", "DBEfec_cesa", "ZsFecha7", "lblFecPpru", "dbEdtFEC_PPRU"})
    EXPECT_TRUE(K(c).Visible()) << c;
  // Being shown and being open to typing are separate results; DIGITA below sees this same edit
  // but finds it read-only.
  EXPECT_FALSE(K<ui::TDBEdit>("DBEfec_cesa").ReadOnly());
  EXPECT_TRUE(K("ZsFecha7").Enabled());
  // TabStop is checked too, since an enabled control may still be skipped by the Tab key.
  for (const char* c : {"DBEdtCodCare", "DBEcod_esca", "DBEfec_reso", "DBEres_deja"})
    EXPECT_TRUE(K(c).Enabled() && K(c).TabStop()) << c;
  for (const char* c : {"ind_acti", "fec_cont", "cod_carg", "cod_ccos", "cod_arbo"})
    EXPECT_FALSE(Col(c).ReadOnly()) << c;
  EXPECT_TRUE(Col("REG_SALA").Visible() && !Col("REG_SALA").ReadOnly());
  // The data-change refresh: only "N" locks a pay column.
  EXPECT_TRUE(Col("con_fij1").ReadOnly());
  EXPECT_EQ(Col("con_fij1").Color(), ui::clBtnFace);
  EXPECT_FALSE(Col("sue_basi").ReadOnly());
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, WithSeeRightsOnlyEverythingShowsLocked) {
  Cargar("DIGITA", 1, "digita");
  // The contract is only visited, not edited, so these locks hold in browse state already.
  Ir(79123456, "1");
  EXPECT_TRUE(K("DBEfec_cesa").Visible());
  EXPECT_TRUE(K<ui::TDBEdit>("DBEfec_cesa").ReadOnly());
  EXPECT_FALSE(K("ZsFecha7").Enabled());
  EXPECT_TRUE(frm_->DBRG5->ReadOnly());
  for (const char* c : {"DBEdtCodCare", "DBEcod_esca", "DBEfec_reso", "DBEres_deja"})
    EXPECT_FALSE(K(c).Enabled()) << c;
  for (const char* c : {"fec_cont", "cod_carg", "fec_cesa"}) EXPECT_TRUE(Col(c).ReadOnly()) << c;
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The user stays NOMINA throughout, so whatever differs between the cases comes from the company
// and not from the rights.
TEST_F(RightsTest, ACountryThatTookAControlAwayKeepsItAway) {
  // Country 2 moved the holiday date into the severance date's place; companies 5 and 6 have no
  // severance-regime page; the salary-regime column exists in countries 1 and 2 only.
  struct Caso {
    int empresa;
    bool cesantias, regimenCesantias, regimenSalarial;
  };
  Cargar("NOMINA", 1, "nomina");
  // The order matters, because each switch must also undo the one before. Company 2 hides the
  // severance date and 5 shows it again but drops the regime page; 4 brings that page back, and 1,
  // the last, must show everything again.
  for (const Caso& c : {Caso{2, false, true, true}, Caso{5, true, false, false},
                        Caso{4, true, true, false}, Caso{1, true, true, true}}) {
    SCOPED_TRACE(c.empresa);
    ASSERT_TRUE(frm_->ElegirEmpresa(c.empresa));
    frm_->ZSDBQbeFrm->Buscar({});
    EXPECT_EQ(K("DBEfec_cesa").Visible(), c.cesantias);
    EXPECT_EQ(K("Label24").Visible(), c.cesantias);
    EXPECT_EQ(frm_->TbsRegCesan->TabVisible(), c.regimenCesantias);
    EXPECT_EQ(Col("REG_SALA").Visible(), c.regimenSalarial);
    // Expected in every case, company 2 included, where this date stands in the place of the
    // hidden one.
    EXPECT_TRUE(K("DBEfec_vaca").Visible());
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, InsertOpensTheKeyAndTheDatesEditLocksThem) {
  Cargar("DIGITA", 1, "digita");
  const char* fechas[] = {"ZsFecha2", "ZsFecha3", "ZsFecha4", "ZsFecha5",
                          "ZsFecha6", "ZsFecha7", "ZsFecha8", "ZsFecha9"};
  // Browse state first: the date buttons and the key start disabled, so the insert below has
  // something to open.
  Ir(79123456, "1");
  for (const char* b : fechas) EXPECT_FALSE(K(b).Enabled()) << b;
  EXPECT_FALSE(K("DBEcod_empl").Enabled());
  EXPECT_EQ(Col("cod_empl").Color(), ui::clInfoBk);

  // The markers as the insert finds them once it has begun, before the new record's defaults
  // (which are changes of their own).
  DtmLorvane->gBoHojaVida = DtmLorvane->gBoHisdistr = true;
  // Both start as true, so the check after the insert also fails if the handler was not called at
  // all.
  bool hojaVida = true, hisdistr = true;
  // The screen's own handler is kept and called from the replacement, after the markers are read,
  // so the new record still gets its defaults.
  const auto nuevo = C().OnNewRecord;
  C().OnNewRecord = [&](data::TDataSet& d) {
    hojaVida = DtmLorvane->gBoHojaVida;
    hisdistr = DtmLorvane->gBoHisdistr;
    if (nuevo) nuevo(d);
  };
  C().Insert();
  // Without a real insert the checks below would be read in the wrong state, so the test stops
  // here.
  ASSERT_EQ(C().State(), data::DataSetState::Insert);
  EXPECT_FALSE(hojaVida || hisdistr);
  for (const char* b : fechas) EXPECT_TRUE(K(b).Enabled()) << b;
  EXPECT_TRUE(K("DBEcod_empl").Enabled() && K("DBEnro_cont").Enabled());
  EXPECT_FALSE(Col("cod_empl").ReadOnly() || Col("nro_cont").ReadOnly());
  // Whatever the rights, a new contract takes its dates, position and classification.
  for (const char* c : {"ind_acti", "fec_cont", "fec_ingr", "cod_carg", "cod_ccos", "cod_niv3"})
    EXPECT_FALSE(Col(c).ReadOnly()) << c;
  // Leaving the insert has to disable the date buttons again, not just drop the record.
  C().Cancel();
  for (const char* b : fechas) EXPECT_FALSE(K(b).Enabled()) << b;
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, EditLocksTheKey) {
  Cargar("ADMIN", 1);
  // Set to true beforehand, so that finding them false below shows that beginning an edit clears
  // them.
  DtmLorvane->gBoHojaVida = DtmLorvane->gBoHisdistr = true;
  Editar(79123456, "1");
  EXPECT_FALSE(K("DBEcod_empl").Enabled() || K("DBEnro_cont").Enabled());
  EXPECT_TRUE(Col("cod_empl").ReadOnly() && Col("DtfNomEmpl").ReadOnly());
  // The key column is clInfoBk in browse state, as the insert test checks, and turns grey only
  // while editing.
  EXPECT_EQ(Col("cod_empl").Color(), ui::clLockedGrey);
  EXPECT_EQ(K("DBEcod_empl").Color(), ui::clLockedGrey);
  EXPECT_FALSE(DtmLorvane->gBoHojaVida || DtmLorvane->gBoHisdistr);
  EXPECT_FALSE(K("BtnDirectorioActivo").Enabled());
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Three edits: the answer Yes, the answer No, and a date already filled, which must not ask.
TEST_F(RightsTest, AnEmptyNoveltyDateIsAskedFor) {
  Cargar("ADMIN", 1);
  Ir(79123456, "1");
  ASSERT_TRUE(F("fec_deja").IsNull());
  // The number of dialogs so far; Dialogos(antes) then gives just the ones opened since.
  size_t antes = NDialogos();
  // Queued before Edit, because the question comes up while that call is still running.
  dialogs_->QueueAnswer("Yes", "fecha valida");
  C().Edit();
  auto d = Dialogos(antes);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text,
            "No se ha definido una fecha valida para esta novedad.\r\n"
            "¿Desea asignar la fecha actual como fecha de novedad?");
  EXPECT_EQ(d[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(F("fec_deja").AsDateTime(), rtl::Date());
  EXPECT_TRUE(Col("ind_acti").ReadOnly());  // the later steps ran
  C().Cancel();

  // No: the dates page with the focus on the novelty date; the rights are left as they were.
  Col("ind_acti").SetReadOnly(false);
  // The column and the tab are set to the opposite of what the rights give ADMIN. If the rights
  // were applied after a No, the column would be read-only again, as it was after the Yes, and the
  // tab hidden.
  frm_->TbsRegCesan->SetTabVisible(true);
  dialogs_->QueueAnswer("No", "fecha valida");
  C().Edit();
  // The No does not abandon the edit: the record stays open with the date still empty.
  EXPECT_EQ(C().State(), data::DataSetState::Edit);
  EXPECT_TRUE(F("fec_deja").IsNull());
  EXPECT_EQ(frm_->PageControl1->ActivePage(), frm_->TbSFechas);
  EXPECT_TRUE(K("DBEfec_deja").Focused());
  EXPECT_FALSE(Col("ind_acti").ReadOnly());
  EXPECT_TRUE(frm_->TbsRegCesan->TabVisible());
  C().Cancel();

  // A filled date never asks, whatever the date format makes of it.
  const rtl::FormatSettings guardado = rtl::GetFormatSettings();
  rtl::FormatSettings corto = guardado;
  // With this format 5 January 2024 reads 5/1/24, six characters instead of ten, so a check based
  // on the length of the text would take a filled date for an empty one.
  corto.ShortDateFormat = "d/M/yy";
  rtl::SetFormatSettings(corto);
  Ir(52987654, "2");
  Sql("UPDATE NM_CONTR SET FEC_DEJA = '2024-01-05' WHERE COD_EMPL = 52987654");
  // Visited again so that the date written by the UPDATE is the one on screen.
  Ir(52987654, "2");
  // Guards the setup: with a longer text the short format would not be in force and the case would
  // prove nothing.
  ASSERT_LE(F("fec_deja").DisplayText().size(), 8u) << F("fec_deja").DisplayText();
  antes = NDialogos();
  C().Edit();
  EXPECT_TRUE(Dialogos(antes).empty());
  C().Cancel();
  // Put back so that the short format does not outlast this case.
  rtl::SetFormatSettings(guardado);
  dialogs_->CheckAllUsed();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The controls must follow the boxes in two ways: when another contract is visited, and when the
// user changes the box on the same one.
TEST_F(RightsTest, ShiftAndCompensationControlsFollowTheirBoxes) {
  Cargar("ADMIN", 1);
  Ir(1020304050, "1");  // shifts on
  EXPECT_TRUE(frm_->DBEcod_turn->Enabled() && frm_->ZPFldcod_gtur->Enabled());
  EXPECT_EQ(frm_->DBEDTfNmbTurno->Color(), ui::clWindow);
  Ir(79123456, "1");
  EXPECT_FALSE(frm_->DBEcod_turn->Enabled() || frm_->ZPFldcod_gtur->Enabled());
  EXPECT_EQ(frm_->DBEDtfNmbGrtur->Color(), ui::clLockedGrey);
  EXPECT_TRUE(K<ui::TDBEdit>("DBEval_comp").ReadOnly());  // no flexible compensation

  // The contract is still in browse state, so ticking the box is what starts the edit, and that
  // asks for the empty novelty date. The answer has to be waiting.
  dialogs_->QueueAnswer("Yes", "fecha valida");
  ASSERT_TRUE(frm_->DBCB2->UserSetChecked(true));
  EXPECT_TRUE(frm_->DBEcod_turn->Enabled() && frm_->DBEcod_gtur->Enabled());
  ASSERT_TRUE(frm_->DBCB2->UserSetChecked(false));
  EXPECT_FALSE(frm_->DBEcod_turn->Enabled() || frm_->DBEcod_gtur->Enabled());
  auto& compensa = K<ui::TDBRadioGroup>("DBRdGrpCompensacion");
  // The group has to be brought into view first, as the choice below is made the way a user would
  // make it.
  ASSERT_TRUE(ui::RevealControl(compensa));
  ASSERT_TRUE(compensa.UserChoose("Si"));
  EXPECT_FALSE(K<ui::TDBEdit>("DBEval_comp").ReadOnly());
  ASSERT_TRUE(compensa.UserChoose("No"));
  EXPECT_TRUE(K<ui::TDBEdit>("DBEval_comp").ReadOnly());
  EXPECT_EQ(K("DBEval_comp").Color(), ui::clLockedGrey);
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, TheRightsAreReadOnceForTheUser) {
  Cargar("ADMIN", 1);
  auto& conexion = *frm_->DCOMCnction;
  // Put between QryNmPectr and its provider only after Cargar, so the read made while loading is
  // not counted and the first company switch gives 1.
  ContadorProveedor contador(*conexion.ProviderServer(), "DtsPNmPectr");
  DtmLorvane->QryNmPectr->SetRemoteServer(&contador);
  // Does what could tempt the screen to read the rights again: moving through records, starting an
  // edit, changing a field and cancelling. A failed ASSERT inside leaves only the lambda; the
  // count checks after the call still run.
  auto recorrer = [&](int empresa) {
    ASSERT_TRUE(frm_->ElegirEmpresa(empresa));
    frm_->ZSDBQbeFrm->Buscar({});
    ASSERT_GE(C().RecordCount(), 1);
    // Twenty moves however few contracts there are; at the end it goes back to the first.
    for (int i = 0; i < 20; ++i) {
      C().Next();
      if (C().Eof()) C().First();
    }
    ASSERT_TRUE(C().Locate("ind_acti", rtl::Variant("A")));
    // Queued only when the date is empty, as a filled one asks nothing and the answer would be
    // left over.
    if (F("fec_deja").IsNull()) dialogs_->QueueAnswer("No", "fecha valida");
    C().Edit();
    // Two different texts, so that both assignments are real changes.
    F("obs_erva").SetAsString("una");
    F("obs_erva").SetAsString("otra");
    C().Cancel();
  };
  // Each company switch reads the rights afresh, once.
  recorrer(2);
  EXPECT_EQ(contador.lecturas, 1);
  recorrer(1);
  EXPECT_EQ(contador.lecturas, 2);
  // Read for another user, they are read again.
  gStCodiUsua = "NOMINA";
  // The count is cumulative: 1 and 2 from the switches, 3 here because the user differs. The
  // second call below finds the same user and leaves it at 3.
  frm_->RecargarPermisos();
  EXPECT_EQ(contador.lecturas, 3);
  EXPECT_EQ(frm_->Permiso("PER_MOD1"), "N");
  frm_->RecargarPermisos();
  EXPECT_EQ(contador.lecturas, 3);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// ---------------------------------------------------------------------------------------------
// Change tracking.

TEST_F(RightsTest, EachFieldMarksTheHistoriesItConcerns) {
  Cargar("ADMIN", 1);
  // One row for each change: the value set, whether distribution is on, and the three markers
  // expected. The ARB_CSUC pair differs only in distribution, which alone decides hisdistr there;
  // its second row sets X1 over X1 and must still mark hojaVida.
  struct Caso {
    const char* campo;
    const char* valor;
    bool distribucion;
    bool hojaVida, cambioSueldo, hisdistr;
  } casos[] = {
      {"sue_basi", "1200000", false, true, true, false},
      {"fec_suel", "01/02/2024", false, true, true, false},
      {"con_fij1", "5000", false, true, true, false},
      {"fec_fij2", "01/03/2024", false, false, true, false},
      {"cod_esca", "RETIR", false, true, false, false},
      {"FEC_NOVE", "01/03/2024", false, true, false, false},
      {"ARB_SUCU", "3", true, true, false, false},
      {"ARB_CSUC", "X1", true, true, false, true},
      {"ARB_CSUC", "X1", false, true, false, false},
      {"cod_ccos", "200", true, true, false, true},
      {"fec_deja", "01/03/2024", true, false, false, false},
      {"nro_cont", "9", true, false, false, false},
  };
  Editar(79123456, "1");
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + (c.distribucion ? " with distribution" : ""));
    DtmLorvane->gBoDistri = c.distribucion;
    // All rows share one edit, so markers left from the row before would hide a missing one.
    LimpiarMarcadores();
    F(c.campo).SetText(c.valor);
    EXPECT_EQ(DtmLorvane->gBoHojaVida, c.hojaVida);
    EXPECT_EQ(DtmLorvane->gBoCambioSueldo, c.cambioSueldo);
    EXPECT_EQ(DtmLorvane->gBoHisdistr, c.hisdistr);
  }
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, ThePreviousPayIsTheOneShown) {
  Cargar("ADMIN", 1);
  Sql("UPDATE NM_CONTR SET SUE_BASI = 1000, CON_FIJ2 = 300, ANT_FIJ2 = NULL, FEC_SUEL = "
      "'2099-01-01' WHERE COD_EMPR = 1 AND COD_EMPL = 79123456");
  Editar(79123456, "1");
  F("sue_basi").SetAsFloat(1200);
  EXPECT_EQ(F("sue_ante").AsFloat(), 1000);
  // The previous pay is the one the contract had when the edit began: 1000 stays after 1200 and
  // then 1300, and 1200 is not taken as previous.
  F("sue_basi").SetAsFloat(1300);
  EXPECT_EQ(F("sue_ante").AsFloat(), 1000);
  LimpiarMarcadores();
  // Changing only the date copies the current amount, 300, into ant_fij2, which the UPDATE had
  // left null. It marks a pay change but not hojaVida, as in the table of the test above.
  F("fec_fij2").SetText("15/01/2024");
  EXPECT_EQ(F("ant_fij2").AsFloat(), 300);
  EXPECT_TRUE(DtmLorvane->gBoCambioSueldo);
  EXPECT_FALSE(DtmLorvane->gBoHojaVida);
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, AnActiveStatusWhileEditingAsksAboutTheTransactionDate) {
  Cargar("ADMIN", 1);
  struct Caso {
    bool insertando;
    const char* valor;
    bool pregunta;
  };
  for (const Caso& c : {Caso{false, "A", true}, Caso{false, "P", true}, Caso{false, "I", false},
                        Caso{false, "R", false}, Caso{true, "A", false}}) {
    SCOPED_TRACE(std::string(c.valor) + (c.insertando ? " inserting" : " editing"));
    Ir(79123456, "1");
    if (c.insertando) {
      C().Insert();
    } else {
      // The Yes fills the novelty date, so that finding it empty later shows that the second
      // question cleared it.
      dialogs_->QueueAnswer("Yes", "fecha valida");
      C().Edit();
      // Set to something else first, so that the status really changes.
      dialogs_->QueueAnswer("No", "Motivo de Movimiento");
      F("ind_acti").SetAsString(std::string(c.valor) == "I" ? "R" : "I");
      dialogs_->ClearQueue();
    }
    // While editing the date must be filled by now, or the check for a cleared date below would
    // pass without proof. An insert is exempt.
    ASSERT_FALSE(F("fec_deja").IsNull() && !c.insertando);
    LimpiarMarcadores();
    const size_t antes = NDialogos();
    if (c.pregunta) dialogs_->QueueAnswer("Yes", "Transacción");
    dialogs_->QueueAnswer("No", "Motivo de Movimiento");  // the status rule's own question
    F("ind_acti").SetAsString(c.valor);
    dialogs_->ClearQueue();
    int preguntas = 0;
    // The status rule may open dialogs of its own, so only those with this exact text are counted.
    for (const auto& d : Dialogos(antes)) {
      if (d.text != "Desea Cambiar la Fecha Actual de Transacción?") continue;
      ++preguntas;
      // Answering Yes empties the date, leaving it to be given anew.
      EXPECT_TRUE(F("fec_deja").IsNull());
    }
    EXPECT_EQ(preguntas, c.pregunta ? 1 : 0);
    EXPECT_TRUE(DtmLorvane->gBoHojaVida);
    C().Cancel();
  }
  dialogs_->CheckAllUsed();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// ---------------------------------------------------------------------------------------------
// Position change.

TEST_F(RightsTest, APositionChangeFollowsThePayRights) {
  // NOMINA may change the position but not every concept: not asked about salaries.
  Cargar("NOMINA", 1, "nomina");
  Editar(79123456, "1");
  size_t antes = NDialogos();
  F("cod_carg").SetAsString("DIR010");
  EXPECT_TRUE(Dialogos(antes).empty());
  EXPECT_EQ(F("cod_carg").AsString(), "DIR010");
  // No question, so no salary update either: the position changes alone.
  EXPECT_FALSE(DtmLorvane->gBoActualizaSueldoCargo);
  C().Cancel();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, WithoutThePayRightsThePositionChangesOnlyInANewContract) {
  // ANALISTA may not change it while editing: refused, and the record keeps the old one.
  Cargar("ANALISTA", 1, "analista");
  Editar(79123456, "1");
  size_t antes = NDialogos();
  try {
    // The refusal comes as an exception out of the assignment itself, so reaching the next line is
    // the failure.
    F("cod_carg").SetAsString("DIR010");
    ADD_FAILURE() << "the change went through";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "No puede hacer un cambio de Cargo, ya que no posee los permisos suficientes "
                 "para hacerlo.");
  }
  // Trimmed because the code may come back padded with blanks.
  EXPECT_EQ(rtl::Trim(F("cod_carg").AsString()), "GER001");
  EXPECT_TRUE(Dialogos(antes).empty());
  C().Cancel();
  // Inserting, the same user is asked.
  Ir(79123456, "1");
  C().Insert();
  dialogs_->QueueAnswer("No", "Sueldos");
  antes = NDialogos();
  F("cod_carg").SetAsString("DIR010");
  const auto d = Dialogos(antes);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].caption, "Definición de Contratos");
  EXPECT_EQ(d[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  C().Cancel();

  // From code in browse state: neither asked nor refused.
  Ir(79123456, "1");
  antes = NDialogos();
  // The handler is called directly with the field, without an edit or insert, to show that the
  // state is checked before the rights.
  frm_->dtsFrmDataChange(nullptr, &F("cod_carg"));
  EXPECT_TRUE(Dialogos(antes).empty());
  dialogs_->CheckAllUsed();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(RightsTest, TheSecondSalaryColumnComesFromThePositionMaster) {
  // Company 1 shows the salary-regime group: a contract "no acogido" takes the second scale.
  Cargar("ADMIN", 1);
  // Amounts and dates follow the column number, so that the loop below can work them out: for
  // column 2, 22 and 02/01/2024. A mix-up between columns would show.
  Sql("UPDATE NM_CONTR SET REG_SALA = 'N', CON_FIJ1 = 11, CON_FIJ2 = 22, CON_FIJ3 = 33, "
      "FEC_FIJ1 = '2024-01-01', FEC_FIJ2 = '2024-01-02', FEC_FIJ3 = '2024-01-03' "
      "WHERE COD_EMPR = 1 AND COD_EMPL = 79123456");
  ASSERT_TRUE(frm_->DBRGTpReg->Visible());
  Editar(79123456, "1");
  size_t antes = NDialogos();
  dialogs_->QueueAnswer("Yes", "Regimen Salarial");
  F("cod_carg").SetAsString("CON080");
  auto d = Dialogos(antes);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].text,
            "Regimen Salarial: 'No Acogido'\r\nDesea Actualizar Sueldos a Partir de Cargos "
            "usando este regimen salarial ?");
  EXPECT_EQ(F("sue_basi").AsFloat(), 1350000);
  EXPECT_EQ(F("sue_ante").AsFloat(), 15000000);
  // The new position brings 0 for the three concepts, the old amounts move to the previous ones
  // and the dates stay. For column 3: con_fij3 is 0, ant_fij3 is 33 and fec_fij3 is 03/01/2024.
  for (int n = 1; n <= 3; ++n) {
    const std::string k = std::to_string(n);
    EXPECT_EQ(F(("con_fij" + k).c_str()).AsFloat(), 0) << n;
    EXPECT_EQ(F(("ant_fij" + k).c_str()).AsFloat(), 11 * n) << n;
    EXPECT_EQ(F(("fec_fij" + k).c_str()).DisplayText(), "0" + k + "/01/2024") << n;
  }
  EXPECT_TRUE(DtmLorvane->gBoActualizaNoAcogido);
  EXPECT_TRUE(DtmLorvane->gBoActualizaSueldoCargo);
  EXPECT_TRUE(DtmLorvane->gBoCambioSueldo);
  C().Cancel();

  // A position without a row in the master: the error, and nothing written.
  Editar(79123456, "1");
  // Kept as a variant and compared as text further down, so that a null previous pay can be
  // compared as well.
  const rtl::Variant anterior = F("sue_ante").Value();
  LimpiarMarcadores();
  antes = NDialogos();
  dialogs_->QueueAnswer("Yes", "Regimen Salarial");
  // The error comes after the Yes, so this also proves that the master is looked up before any
  // amount or marker is written.
  try {
    F("cod_carg").SetAsString("APR070");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(),
                 "El Cargo seleccionado no tiene información en el maestro ZBiAcarg. Verifique "
                 "por favor!!!");
  }
  EXPECT_EQ(F("sue_basi").AsFloat(), 15000000);
  EXPECT_EQ(rtl::VarToStr(F("sue_ante").Value()), rtl::VarToStr(anterior));
  EXPECT_EQ(F("con_fij2").AsFloat(), 22);
  EXPECT_FALSE(DtmLorvane->gBoActualizaNoAcogido || DtmLorvane->gBoActualizaSueldoCargo ||
               DtmLorvane->gBoCambioSueldo);
  C().Cancel();

  // "Acogido" takes the position's own scale.
  Sql("UPDATE NM_CONTR SET REG_SALA = 'S' WHERE COD_EMPR = 1 AND COD_EMPL = 79123456");
  Editar(79123456, "1");
  DtmGnLibre->ReConsultar(*DtmLorvane->QryBusCarg, {rtl::Variant(1), rtl::Variant("CON080")});
  antes = NDialogos();
  dialogs_->QueueAnswer("Yes", "Regimen Salarial");
  F("cod_carg").SetAsString("CON080");
  d = Dialogos(antes);
  ASSERT_EQ(d.size(), 1u);
  // Thirty characters reach just past the line break, enough to tell 'Acogido' from 'No Acogido'.
  EXPECT_EQ(d[0].text.substr(0, 30), "Regimen Salarial: 'Acogido'\r\nD");
  // The same position gave 1350000 under the second scale above, so the amount shows which scale
  // was used.
  EXPECT_EQ(F("sue_basi").AsFloat(), 1500000);
  EXPECT_EQ(F("con_fij3").AsFloat(), 60000);
  EXPECT_FALSE(DtmLorvane->gBoActualizaNoAcogido);
  C().Cancel();
  dialogs_->CheckAllUsed();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
