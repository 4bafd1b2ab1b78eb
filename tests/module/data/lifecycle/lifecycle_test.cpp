// The life of one contract row on a real embedded server over the fixture database: a new
// contract's defaults and stamp, the rights and the question before an edit, the snapshot, the
// cancel, the checks before a delete and a row the server refuses.
#include <string>
#include <vector>

#include "contratos_fixture.h"
#include "ui/stdctrls.h"

namespace {

namespace fs = std::filesystem;

const rtl::TDateTime kHoy = rtl::EncodeDate(2026, 3, 16);
const rtl::TDateTime kAhora = kHoy + rtl::EncodeTime(10, 30, 0);

// The contract screen as the data module sees it: the base form with the controls the lifecycle
// sets, and the screen's services. Built without its start-up (no login, no company switch).
class TPantallaPrueba : public base::TfrmFormaMaestro, public IPantallaContrato {
 public:
  TPantallaPrueba() {
    LoadDescriptionText(pruebas::LeerArchivo(fs::path(LORVANE_TEST_DATA) / "pantalla.json"));
  }
  std::string CodiUsua() override { return usuario; }
  std::string CodUsuario() override { return copiaUsuario; }
  int16_t PaisEmpresa() override { return pais; }
  rtl::TDateTime& DtFecNove() override { return fecNove; }
  void DBRGtip_contChange(ui::TComponent* Sender) override { cambiosTipo.push_back(Sender); }
  bool LocalizaNodoAct() override { return false; }
  uint16_t ZMessageDlg(const std::u16string&, ui::TMsgDlgType,
                       const std::vector<std::u16string>&) override {
    ADD_FAILURE() << "the lifecycle asks no dialog-library question";
    return 0;
  }

  std::string usuario = "ADMIN";
  std::string copiaUsuario = "COPIAUSU";
  int16_t pais = 1;
  rtl::TDateTime fecNove = 0;
  std::vector<ui::TComponent*> cambiosTipo;
};

class LifecycleTest : public pruebas::TContratosTest<TPantallaPrueba> {
 protected:
  const char* Prefijo() const override { return "lifecycle"; }
  rtl::TDateTime Ahora() const override { return kAhora; }

  std::string Campo(const char* name) { return dtm_->QryNmContr->FieldByName(name).AsString(); }
  ui::TRadioGroup& Grupo(const char* name) { return pantalla_->Get<ui::TRadioGroup>(name); }
};

// ---------------------------------------------------------------------------------------------
// A new contract.

TEST_F(LifecycleTest, NewContractDefaultsFollowCountryEntityTypeAndActiveTree) {
  struct Case {
    int company;
    int16_t country;
    int entity;
    const char* reg_cesa;
    const char* reg_sala;
    int cod_arbo;
  } cases[] = {
      {1, 1, 0, "C", "N", 1},
      {4, 4, 1, "A", "A", 1},
      {5, 5, 0, "C", "N", 0},  // its trees are none of them marked as the one to use
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.company);
    Empresa(c.company);
    pantalla_->pais = c.country;
    dtm_->gInTipEntidad = c.entity;
    AbrirContratos("1 = 0");
    dtm_->QryNmContr->Insert();
    EXPECT_EQ(Campo("reg_cesa"), c.reg_cesa);
    EXPECT_EQ(Campo("REG_SALA"), c.reg_sala);
    EXPECT_EQ(dtm_->QryNmContr->FieldByName("cod_arbo").AsInteger(), c.cod_arbo);
    // The audit stamp: insert, the screen's user code, now, the company.
    EXPECT_EQ(Campo("act_esta"), "A");
    EXPECT_EQ(Campo("act_usua"), "ADMIN   ");
    EXPECT_DOUBLE_EQ(dtm_->QryNmContr->FieldByName("act_hora").AsDateTime(), kAhora);
    EXPECT_EQ(dtm_->QryNmContr->FieldByName("cod_empr").AsInteger(), c.company);
    dtm_->QryNmContr->Cancel();
  }
}

TEST_F(LifecycleTest, NewContractTakesTheFixedDefaults) {
  Empresa(1);
  AbrirContratos("1 = 0");
  dtm_->pInCodGrpo = 7;
  dtm_->gBoValRegEntr = true;
  dtm_->gBoActFecVenc = true;
  dtm_->QryNmContr->Insert();
  for (const char* f : {"fec_cont", "fec_ingr", "fec_nomb", "fec_pose", "fec_deja"}) {
    EXPECT_DOUBLE_EQ(dtm_->QryNmContr->FieldByName(f).AsDateTime(), kHoy) << f;
  }
  const std::pair<const char*, const char*> textos[] = {
      {"tip_sala", "F"}, {"tip_cont", "I"}, {"tip_rete", "1"},  {"tip_remu", "C"},
      {"ind_sind", "N"}, {"for_pago", "G"}, {"mar_tarj", "0"},  {"ind_acti", "A"},
      {"man_turn", "N"}, {"tip_pens", "N"}, {"ide_arbo", "BI"}, {"pen_comp", "N"},
      {"tip_coti", "0"}, {"rot_turn", "N"}, {"SUS_PATR", "N"},  {"EXN_NOCP", "N"}};
  for (const auto& [field, value] : textos) EXPECT_EQ(Campo(field), value) << field;
  EXPECT_DOUBLE_EQ(dtm_->QryNmContr->FieldByName("por_remu").AsFloat(), 100);
  EXPECT_EQ(dtm_->QryNmContr->FieldByName("pen_tipo").AsInteger(), 1);
  EXPECT_EQ(Campo("cod_pens"), "0");
  EXPECT_EQ(Campo("csr_pamp"), "0");
  EXPECT_EQ(dtm_->pInCodGrpo, -1);
  EXPECT_FALSE(dtm_->gBoValRegEntr);
  EXPECT_FALSE(dtm_->gBoActFecVenc);
  EXPECT_TRUE(dtm_->QryNmContr->AutoCalcFields());
  // After the insert the bonus groups may be chosen.
  EXPECT_TRUE(Grupo("rgDecTercero").Enabled());
  EXPECT_TRUE(Grupo("rgDecCuarto").Enabled());
}

TEST_F(LifecycleTest, NewContractDefaultsDoNotEachRecalculateTheDescriptions) {
  Empresa(1);
  AbrirContratos("1 = 0");
  // Each calculation sees how far the defaults got.
  int medioHechas = 0, completas = 0;
  dtm_->QryNmContr->OnCalcFields = [&](data::TDataSet& ds) {
    const bool empezadas = !ds.FieldByName("fec_cont").IsNull();
    const bool terminadas = ds.FieldByName("EXN_NOCP").AsString() == "N";
    if (empezadas && !terminadas) ++medioHechas;
    if (terminadas) ++completas;
  };
  dtm_->QryNmContr->Insert();
  EXPECT_EQ(medioHechas, 0);
  EXPECT_GE(completas, 1);  // the last default runs them once the rest is in place
}

// ---------------------------------------------------------------------------------------------
// Starting an edit.

TEST_F(LifecycleTest, InactiveContractAsksOncePerVisit) {
  AbrirContrato(1, 52987654, "1");  // inactive
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  ASSERT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Edit);
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Confirmation);
  EXPECT_EQ(Registros()[0].text, " Está Modificando un Contrato Inactivo.\r Desea Continuar ?");
  EXPECT_EQ(Registros()[0].buttons, (std::vector<std::string>{"No", "OK"}));
  dtm_->QryNmContr->Cancel();
  // The second edit of the same row asks nothing (an unexpected dialog would fail the script).
  dtm_->QryNmContr->Edit();
  EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Edit);
  EXPECT_EQ(Registros().size(), 1u);
}

// Moving to another row clears the answer (the scroll adaptation does it); enable once the scroll
// adaptation is in place.
TEST_F(LifecycleTest, InactiveContractAsksAgainAfterMovingAwayAndBack) {
  Empresa(1);
  AbrirContratos("C.COD_EMPR = 1 AND C.COD_EMPL = 52987654 ORDER BY C.NRO_CONT");
  ASSERT_EQ(Campo("ind_acti"), "I");
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  dtm_->QryNmContr->Cancel();
  dtm_->QryNmContr->Next();
  dtm_->QryNmContr->Prior();
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  EXPECT_EQ(Registros().size(), 2u);
  Dialogos().CheckAllUsed();
}

TEST_F(LifecycleTest, DecliningTheQuestionLeavesTheRowInBrowseSilently) {
  AbrirContrato(1, 52987654, "1");
  Dialogos().QueueAnswer("No");
  EXPECT_THROW(dtm_->QryNmContr->Edit(), rtl::EAbort);
  EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Browse);
  EXPECT_FALSE(dtm_->gBoValActu);
  // Only the question: no message. Declined, it is asked again next time.
  ASSERT_EQ(Registros().size(), 1u);
  Dialogos().QueueAnswer("OK");
  dtm_->QryNmContr->Edit();
  EXPECT_EQ(Registros().size(), 2u);
  EXPECT_TRUE(dtm_->gBoValActu);
}

TEST_F(LifecycleTest, RightsOnInactiveAndRetiredContracts) {
  const std::string inactivos =
      "Su cuenta de usuario no cuenta con permisos para editar contratos inactivos.\r"
      "Consulte con el Administrador del Sistema.";
  const std::string retirados =
      "Su cuenta de usuario no cuenta con permisos para editar contratos en estado Retirado.\r"
      "Consulte con el Administrador del Sistema.";
  struct Case {
    const char* user;
    double employee;
    const char* contract;
    std::string refusal;  // "" when the edit starts
    bool asks;
  } cases[] = {
      {"NOINAC", 52987654, "1", inactivos, false},   // MOD_INAC "N"
      {"SIINAC", 52987654, "1", "", true},           // MOD_INAC "S"
      {"ADMIN", 52987654, "1", "", true},            // no rights row
      {"NOINAC", 79123456, "18", retirados, false},  // MOD_RETC "N"
      {"SIINAC", 79123456, "18", "", false},        {"ADMIN", 79123456, "18", "", false},
      {"NOINAC", 79123456, "1", "", false},  // an active contract is no one's concern
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.contract);
    pantalla_->usuario = c.user;
    dtm_->QryNmPectr->Close();
    dtm_->gBoValActu = false;
    ui::GetDialogService().ClearRecords();
    AbrirContrato(1, c.employee, c.contract);
    if (c.asks) Dialogos().QueueAnswer("OK");
    if (c.refusal.empty()) {
      dtm_->QryNmContr->Edit();
      EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Edit);
      dtm_->QryNmContr->Cancel();
    } else {
      try {
        dtm_->QryNmContr->Edit();
        ADD_FAILURE() << "the edit started";
      } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.what(), c.refusal);
      }
      EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Browse);
    }
    EXPECT_EQ(Registros().size(), c.asks ? 1u : 0u);
    Dialogos().CheckAllUsed();
  }
}

TEST_F(LifecycleTest, EditTakesTheSnapshotAndStampsTheRow) {
  AbrirContrato(1, 52987654, "2");
  pantalla_->fecNove = 0;
  dtm_->QryNmContr->Edit();
  const TContrato& r = dtm_->RegistroContrato;
  EXPECT_DOUBLE_EQ(r.cod_empl, 52987654);
  EXPECT_EQ(r.nro_cont, "2           ");
  EXPECT_EQ(r.cod_carg, "DIR010");
  EXPECT_DOUBLE_EQ(r.sue_basi, 9000000);
  EXPECT_DOUBLE_EQ(r.fec_ingr, rtl::EncodeDate(2020, 6, 1));
  EXPECT_DOUBLE_EQ(r.COD_FREP, 79123456);
  EXPECT_DOUBLE_EQ(r.cod_ferp, 79123456);
  EXPECT_EQ(r.fec_venc, 0);  // null
  EXPECT_EQ(dtm_->gStCargInic, "DIR010");
  EXPECT_EQ(dtm_->pInCodGrpo, 1);
  // The stamp of an edit takes the screen's copy of the user code.
  EXPECT_EQ(Campo("act_esta"), "M");
  EXPECT_EQ(Campo("act_usua"), "COPIAUSU");
  EXPECT_DOUBLE_EQ(dtm_->QryNmContr->FieldByName("act_hora").AsDateTime(), kAhora);
  EXPECT_TRUE(Grupo("rgDecTercero").Enabled());
  EXPECT_TRUE(Grupo("rgDecCuarto").Enabled());
}

TEST_F(LifecycleTest, AfterEditNoveltyDateAndPayrollGroup) {
  // fec_deja and cod_gpro given: the screen gets the date, the group is kept.
  AbrirContrato(1, 79123456, "11");
  pantalla_->fecNove = 5;
  dtm_->gBoCamFecNov = true;
  dtm_->QryNmContr->Edit();
  EXPECT_DOUBLE_EQ(pantalla_->fecNove, rtl::EncodeDate(2001, 1, 31));
  EXPECT_EQ(dtm_->pInCodGrpo, 1);
  EXPECT_FALSE(dtm_->gBoCamFecNov);
  dtm_->QryNmContr->Cancel();
  // Both null: the screen's date is empty, as the row's is (not the previous contract's), and
  // the group reads -1.
  AbrirContrato(1, 79123456, "14");
  dtm_->QryNmContr->Edit();
  EXPECT_DOUBLE_EQ(pantalla_->fecNove, 0);
  EXPECT_EQ(dtm_->pInCodGrpo, -1);
}

// Every one of the 86 values, as text.
void Agregar(std::vector<std::string>& v, const std::string& x) { v.push_back(x); }
void Agregar(std::vector<std::string>& v, double x) { v.push_back(std::to_string(x)); }

std::vector<std::string> Valores(const TContrato& r) {
  std::vector<std::string> v;
#define LORVANE_CONTRATO(member, kind, column) Agregar(v, r.member);
#include "contrato_columnas.h"
#undef LORVANE_CONTRATO
  return v;
}

TEST_F(LifecycleTest, NewContractAfterAnEditedOneHasAnEmptySnapshot) {
  AbrirContrato(1, 52987654, "2");
  dtm_->QryNmContr->Edit();
  const std::vector<std::string> vacio = Valores(TContrato());
  ASSERT_EQ(vacio.size(), 86u);
  ASSERT_NE(Valores(dtm_->RegistroContrato), vacio);
  dtm_->QryNmContr->Cancel();
  dtm_->QryNmContr->Insert();
  EXPECT_EQ(Valores(dtm_->RegistroContrato), vacio);
}

// ---------------------------------------------------------------------------------------------
// Cancelling.

TEST_F(LifecycleTest, CancelShowsTheStoredBonusChoicesAndDisablesTheGroups) {
  struct Case {
    const char* contract;
    int cuarto;   // rgDecCuarto from cod_pens
    int tercero;  // rgDecTercero from tip_coti
  } cases[] = {
      {"11", 0, 1},    // cod_pens 1, tip_coti "2"
      {"12", 1, 0},    // cod_pens 2, tip_coti "1"
      {"13", -1, -1},  // cod_pens 7, tip_coti "9"
      {"14", -1, -1},  // both null
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contract);
    AbrirContrato(1, 79123456, c.contract);
    dtm_->QryNmContr->Edit();
    Grupo("rgDecCuarto").SetItemIndex(1 - c.cuarto);
    Grupo("rgDecTercero").SetItemIndex(1 - c.tercero);
    dtm_->QryNmContr->FieldByName("cod_pens").SetAsInteger(2);
    dtm_->QryNmContr->FieldByName("tip_coti").SetAsString("1");
    dtm_->QryNmContr->Cancel();
    EXPECT_EQ(Grupo("rgDecCuarto").ItemIndex(), c.cuarto);
    EXPECT_EQ(Grupo("rgDecTercero").ItemIndex(), c.tercero);
    EXPECT_FALSE(Grupo("rgDecCuarto").Enabled());
    EXPECT_FALSE(Grupo("rgDecTercero").Enabled());
  }
}

TEST_F(LifecycleTest, CancelReappliesTheContractTypeClearsTheTreeAndReloadsBilling) {
  auto& arbol = pantalla_->Get<ui::TTreeView>("VirtualStringTree1");
  auto& facturacion = pantalla_->Get<ui::TTabSheet>("tbsDistFacturacion");
  AbrirContrato(1, 79123456, "1");

  // The billing tab hidden: the distribution is not read.
  arbol.AddChild(nullptr, "Presidencia", {1});
  dtm_->QryNmContr->Edit();
  dtm_->QryNmContr->Cancel();
  ASSERT_EQ(pantalla_->cambiosTipo.size(), 1u);
  EXPECT_EQ(pantalla_->cambiosTipo[0], &pantalla_->Get<ui::TDBRadioGroup>("DBRGtip_cont"));
  EXPECT_EQ(arbol.NodeCount(), 0);
  EXPECT_FALSE(dtm_->QryNmDisfa->Active());

  // Shown: the contract's distribution is reopened.
  facturacion.SetTabVisible(true);
  dtm_->QryNmContr->Edit();
  dtm_->QryNmContr->Cancel();
  ASSERT_TRUE(dtm_->QryNmDisfa->Active());
  EXPECT_EQ(dtm_->QryNmDisfa->RecordCount(), 2);
  EXPECT_EQ(dtm_->QryNmDisfa->FieldByName("SEC_FACT").AsInteger(), 1);
}

TEST_F(LifecycleTest, CancelDiscardsPendingHistoryRows) {
  Empresa(1);
  // A salary-history row written but not yet sent (its automatic apply held back here).
  dtm_->QryNmHSuel->SetAutoApply(false);
  dtm_->QryNmHSuel->ParamByName("pCodEmpr").SetAsSmallInt(1);
  dtm_->QryNmHSuel->Open();
  dtm_->QryNmHSuel->Append();
  dtm_->QryNmHSuel->FieldByName("COD_EMPR").SetAsInteger(1);
  dtm_->QryNmHSuel->FieldByName("RMT_HSUE").SetAsInteger(0);
  dtm_->QryNmHSuel->Post();
  ASSERT_EQ(dtm_->QryNmHSuel->ChangeCount(), 1);
  AbrirContrato(1, 79123456, "1");
  dtm_->QryNmContr->Edit();
  dtm_->QryNmContr->Cancel();
  EXPECT_EQ(dtm_->QryNmHSuel->ChangeCount(), 0);
  EXPECT_TRUE(dtm_->QryNmHSuel->IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Deleting.

TEST_F(LifecycleTest, DeleteIsRefusedWhileDependentDataExists) {
  struct Case {
    const char* contract;
    const char* message;  // nullptr: deleted
    int checksRun;
  } cases[] = {
      {"11", "El empleado tiene registros en acumulados favor verifique!!!", 1},
      {"12", "El empleado tiene registros en prenomina favor verifique!!!", 2},
      {"13", "El Empleado tiene registros en Histórico de Sueldos favor verifique  !!!!", 3},
      {"14", "El Empleado tiene registros en Distribución Contable favor verifique  !!!!", 4},
      {"15", "El Empleado tiene registros en Histórico Grupo Prototipos favor verifique  !!!!", 5},
      {"16", "El Empleado tiene registros en ZNmAsniv.", 6},
      {"17", nullptr, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contract);
    base::SClientDataSet* checks[] = {dtm_->QryExisAcumu,   dtm_->QryExisPreno,
                                      dtm_->QryNmHsuelExis, dtm_->QryNmDisevExis,
                                      dtm_->QryNmHgproExis, dtm_->QryNmAsniv};
    for (auto* d : checks) d->Close();
    AbrirContrato(1, 79123456, c.contract);
    if (c.message) {
      try {
        dtm_->QryNmContr->Delete();
        ADD_FAILURE() << "deleted";
      } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.what(), std::string(c.message));
      }
      EXPECT_EQ(dtm_->QryNmContr->RecordCount(), 1);
    } else {
      dtm_->QryNmContr->Delete();
      EXPECT_TRUE(dtm_->QryNmContr->IsEmpty());
    }
    // The checks run stay open; the later ones never ran.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(checks[i]->Active(), i < c.checksRun) << i;
    const std::string stored = Consultar(
        "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79123456 AND "
        "NRO_CONT = '" +
        std::string(c.contract) + "'");
    EXPECT_EQ(stored, c.message ? "1" : "0");
  }
}

TEST_F(LifecycleTest, DeleteStopsAtTheFirstRefusal) {
  // The founder's contract has accumulated payroll, salary history and an accounting
  // distribution: only the first is reported.
  AbrirContrato(1, 79123456, "1");
  try {
    dtm_->QryNmContr->Delete();
    FAIL() << "deleted";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.what(),
              std::string("El empleado tiene registros en acumulados favor verifique!!!"));
  }
  EXPECT_TRUE(dtm_->QryExisAcumu->Active());
  EXPECT_FALSE(dtm_->QryExisPreno->Active());
  EXPECT_FALSE(dtm_->QryNmHsuelExis->Active());
  EXPECT_FALSE(dtm_->QryNmAsniv->Active());
  EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Browse);
}

// ---------------------------------------------------------------------------------------------
// A row the server refuses.

TEST_F(LifecycleTest, RefusedRowIsReportedAndUndoneWhileTheOthersStay) {
  Empresa(1);
  AbrirContratos(
      "C.COD_EMPR = 1 AND C.COD_EMPL = 79123456 AND C.NRO_CONT IN ('11', '12') "
      "ORDER BY C.NRO_CONT");
  ASSERT_EQ(dtm_->QryNmContr->RecordCount(), 2);
  dtm_->QryNmContr->SetAutoApply(false);  // both changes go in one apply
  dtm_->QryNmContr->BeforePost = nullptr;  // the save rules are not what this is about
  for (const char* texto : {"primero", "segundo"}) {
    dtm_->QryNmContr->Edit();
    dtm_->QryNmContr->FieldByName("OBS_ERV2").SetAsString(texto);
    dtm_->QryNmContr->Post();
    dtm_->QryNmContr->Next();
  }
  // Another user changed contract 12 meanwhile.
  {
    appserver::Database db(archivo_.string(), false);
    db.Exec(
        "UPDATE NM_CONTR SET OBS_ERV2 = 'de otro usuario' WHERE COD_EMPR = 1 AND "
        "COD_EMPL = 79123456 AND NRO_CONT = '12'");
  }
  EXPECT_EQ(dtm_->QryNmContr->ApplyUpdates(-1), 1);

  // Reported through the screen's exception handler.
  ASSERT_EQ(Registros().size(), 1u);
  EXPECT_EQ(Registros()[0].kind, ui::DialogKind::Exception);
  EXPECT_EQ(Registros()[0].text.rfind("Error al modificar en NM_CONTR: ", 0), 0u)
      << Registros()[0].text;
  // The refused change is undone; the other one is stored.
  EXPECT_EQ(dtm_->QryNmContr->ChangeCount(), 0);
  dtm_->QryNmContr->First();
  EXPECT_EQ(Campo("OBS_ERV2"), "primero");
  dtm_->QryNmContr->Next();
  EXPECT_EQ(Campo("OBS_ERV2"), "");
  EXPECT_EQ(Consultar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79123456 "
                      "AND NRO_CONT = '11'"),
            "primero");
  EXPECT_EQ(Consultar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79123456 "
                      "AND NRO_CONT = '12'"),
            "de otro usuario");
}

// Another process holds the database's write lock past the busy timeout: the post fails with the
// server's own message, the change stays in the log (and the host sees it pending), and the next
// post sends it.
TEST_F(LifecycleTest, APostOnABusyDatabaseStaysPendingUntilTheNextPost) {
  AbrirContrato(1, 52987654, "2");
  dtm_->QryNmContr->BeforePost = nullptr;  // the save rules are not what this is about
  auto otro = std::make_unique<appserver::Database>(archivo_.string(), false);
  otro->Exec("BEGIN IMMEDIATE");
  dtm_->QryNmContr->Edit();
  dtm_->QryNmContr->FieldByName("OBS_ERV2").SetAsString("pendiente");
  try {
    dtm_->QryNmContr->Post();
    ADD_FAILURE() << "the post must fail while the database is busy";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(e.Message(), appserver::kBusyNotSaved);
  }
  EXPECT_EQ(dtm_->QryNmContr->State(), data::DataSetState::Browse);
  EXPECT_EQ(ui::PropertyAsInt(dtm_->GetProperty("CambiosPendientes"), "CambiosPendientes"), 1);
  EXPECT_EQ(Campo("OBS_ERV2"), "pendiente");
  otro->Exec("ROLLBACK");
  otro.reset();
  EXPECT_NE(Consultar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 52987654 "
                      "AND NRO_CONT = '2'"),
            "pendiente");

  dtm_->QryNmContr->Edit();
  // Once stored, the changed contract asks whether its internal résumé follows, and the
  // follow-up reads the company's flags from its row, as the company switch leaves it open.
  Dialogos().QueueAnswer("No", "Hoja de Vida Interna");
  dtm_->QryGnEmpre->ParamByName("PCODEMPR").SetAsSmallInt(1);
  dtm_->QryGnEmpre->Open();
  // The boss history would call the server's statements, which a connection of providers alone
  // does not offer: the company keeps none here.
  appserver::Database(archivo_.string(), false)
      .Exec("UPDATE GN_DIGIF SET VAL_VARI = 'N' WHERE COD_VARI = 'Z0000017'");
  dtm_->QryNmContr->Post();
  EXPECT_EQ(ui::PropertyAsInt(dtm_->GetProperty("CambiosPendientes"), "CambiosPendientes"), 0);
  EXPECT_EQ(Consultar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 52987654 "
                      "AND NRO_CONT = '2'"),
            "pendiente");
}

// ---------------------------------------------------------------------------------------------
// Opening the list.

TEST_F(LifecycleTest, BeforeOpenBindsTheVariablesSourceOfItsOwnInstance) {
  dtm_->DtsNmDecon->SetDataSet(nullptr);
  dtm_->gBoCamFecNov = true;
  AbrirContratos("1 = 0");
  EXPECT_EQ(dtm_->DtsNmDecon->DataSet(), dtm_->QryNmDecon1);
  EXPECT_FALSE(dtm_->gBoCamFecNov);

  // A second instance, named with a suffix, binds its own source and leaves the first alone.
  auto* segunda = ui::Create<TDtmLorvane>(ui::Application(), "DtmLorvane_2");
  segunda->ConectarServidor(&connection_, nullptr);
  segunda->DtsNmDecon->SetDataSet(nullptr);
  dtm_->DtsNmDecon->SetDataSet(nullptr);
  segunda->QryNmContr->SetCommandText(dtm_->gStQuery + "WHERE 1 = 0");
  segunda->QryNmContr->Open();
  EXPECT_EQ(segunda->DtsNmDecon->DataSet(), segunda->QryNmDecon1);
  EXPECT_EQ(dtm_->DtsNmDecon->DataSet(), nullptr);
}

}  // namespace
