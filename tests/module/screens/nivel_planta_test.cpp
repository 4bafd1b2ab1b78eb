// The organisation level of the contract screen (level chooser, tree double-click, typed node)
// and the staff-plant button, on the fixture database's company 402: 80333444 holds posts 4031
// ("G") and 4032 ("V"), 80111222 (no official's state) holds 4033 ("X"), 80555666 holds none;
// all three sit on node 5 of tree 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "rtl/exceptions.h"
#include "screen_fixture.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace {

class NivelPlantaTest : public ScreenTest {
 protected:
  // The user's list with the employee's contract; `antes` changes the database first.
  void Abrir(const std::string& usuario, const std::string& clave, double empleado,
             const std::string& antes = "") {
    Cargar(usuario, 402, clave);
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    if (!antes.empty()) Sql(antes);
    frm_->ZSDBQbeFrm->Buscar(
        {{"cod_empl", "=", std::to_string(static_cast<long long>(empleado)), ""}});
    ASSERT_EQ(Contrato().RecordCount(), 1);
    MostrarClasificacion();
    dialogs_->ClearRecords();
  }
  void MostrarClasificacion() { ASSERT_TRUE(frm_->PageControl1->UserChoose("&Clasificación")); }
  data::TDataSet& Contrato() { return *DtmLorvane->QryNmContr; }
  int Nodo() { return Contrato().FieldByName("rmt_nive").AsInteger(); }
  int NodoDelArbol() {
    ui::TTreeNode* n = frm_->VirtualStringTree1->FocusedNode();
    return n ? static_cast<int>(n->Data()) : 0;
  }
  std::vector<ui::DialogRecord> Dialogos() { return dialogs_->Records(); }
  std::string SqlValor(const std::string& select) {
    base::SClientDataSet& q = *frm_->CdsTemporal;
    q.Close();
    q.SetCommandText(select);
    q.Open();
    std::string v = q.Fields(0).AsString();
    q.Close();
    return v;
  }
};

const char* const kProduccion = "Presidencia / Vicepresidencia de operaciones / Producción";

// A chosen node puts the contract in edit with it and moves the tree there; a user who may not
// modify records changes neither (the rights disable the chooser too, but the handler does not
// rely on it).
TEST_F(NivelPlantaTest, LevelChooserSetsTheNodeOnlyWithTheModifyRight) {
  struct Caso {
    const char* usuario;
    const char* clave;
    data::DataSetState estado;
    int nodo;
  } casos[] = {{"PLANTA", "planta", data::DataSetState::Edit, 6},
               {"CONSULTA", "consulta", data::DataSetState::Browse, 5}};
  for (const Caso& c : casos) {
    Abrir(c.usuario, c.clave, 80555666);
    const int antes = NodoDelArbol();
    dialogs_->QueuePick(kProduccion);
    if (frm_->ZNivel1->EnabledInEffect()) {
      EXPECT_TRUE(frm_->ZNivel1->UserClick());
    } else {
      // The rights keep the chooser disabled; the handler itself still refuses.
      frm_->ZNivel1Click(frm_->ZNivel1);
    }
    EXPECT_TRUE(errors_.empty()) << c.usuario << ": " << errors_.front();
    EXPECT_EQ(Contrato().State(), c.estado) << c.usuario;
    EXPECT_EQ(Nodo(), c.nodo) << c.usuario;
    EXPECT_EQ(NodoDelArbol(), c.estado == data::DataSetState::Edit ? 6 : antes) << c.usuario;
    if (Contrato().State() == data::DataSetState::Edit) {
      // The node's levels follow it.
      EXPECT_EQ(Contrato().FieldByName("cod_niv2").AsInteger(), 20);
      Contrato().Cancel();
    }
    NuevaAplicacion();
  }
}

// A tree whose chooser starts below its top level offers the nodes from there; without a tree
// code the chooser does not run.
TEST_F(NivelPlantaTest, LevelChooserStartsAtTheTreesLevelAndNeedsATreeCode) {
  Cargar("PLANTA", 402, "planta");
  Sql("UPDATE GN_ARBOL SET IND_NIVE = 'N', NIV_SELE = 2 WHERE COD_EMPR = 402 AND COD_ARBO = 1");
  DtmGnArbol->AbrirArbol(frm_->DCOMCnction, 402, "BI");
  frm_->ZSDBQbeFrm->Buscar({{"cod_empl", "=", "80555666", ""}});
  MostrarClasificacion();
  dialogs_->QueuePick("Vicepresidencia de operaciones / Producción");
  EXPECT_TRUE(frm_->ZNivel1->UserClick());
  EXPECT_EQ(frm_->ZNivel1->Nivel(), 2);
  EXPECT_EQ(Nodo(), 6);
  Contrato().Cancel();

  Sql("UPDATE NM_CONTR SET COD_ARBO = NULL WHERE COD_EMPR = 402 AND COD_EMPL = 80555666");
  frm_->ZSDBQbeFrm->Buscar({{"cod_empl", "=", "80555666", ""}});
  dialogs_->ClearRecords();
  dialogs_->QueueAnswer("OK");
  EXPECT_TRUE(frm_->ZNivel1->UserClick());
  ASSERT_EQ(Dialogos().size(), 1u);
  EXPECT_EQ(Dialogos()[0].kind, ui::DialogKind::MessageBox);
  EXPECT_EQ(Dialogos()[0].text, "Código de Árbol no puede ser nulo!!!");
  EXPECT_EQ(Dialogos()[0].caption, "Definición de Contratos");
  EXPECT_EQ(Dialogos()[0].icon, "error");
  EXPECT_EQ(Contrato().State(), data::DataSetState::Browse);
}

TEST_F(NivelPlantaTest, TreeDoubleClickStartsEditingWithTheModifyRight) {
  struct Caso {
    const char* usuario;
    const char* clave;
    int nodo;
  } casos[] = {{"PLANTA", "planta", 6}, {"CONSULTA", "consulta", 5}};
  for (const Caso& c : casos) {
    Abrir(c.usuario, c.clave, 80555666);
    ui::TTreeView& arbol = *frm_->VirtualStringTree1;
    ASSERT_GT(arbol.NodeCount(), 0) << "the tree of the contract is shown";
    if (arbol.EnabledInEffect()) {
      ASSERT_TRUE(arbol.UserDblClickNode(arbol.FindByData(6)));
    } else {
      // The rights keep the tree disabled; the handler itself still refuses.
      arbol.SetFocusedNode(arbol.FindByData(6));
      frm_->VirtualStringTree1DblClick(&arbol);
    }
    EXPECT_EQ(Nodo(), c.nodo) << c.usuario;
    EXPECT_EQ(Contrato().State() == data::DataSetState::Edit, c.nodo == 6) << c.usuario;
    if (Contrato().State() == data::DataSetState::Edit) Contrato().Cancel();
    NuevaAplicacion();
  }
}

// A typed node the tree does not hold is said so, and the focus stays in the edit; a node it
// holds moves the tree there.
TEST_F(NivelPlantaTest, TypedNodeIsLocatedInTheTree) {
  Abrir("PLANTA", "planta", 80555666);
  ui::TDBEdit& edit = *frm_->DBdtrmt_nive;
  dialogs_->QueueAnswer("OK");
  ASSERT_TRUE(edit.UserType("99"));
  edit.UserExit();
  ASSERT_EQ(Dialogos().size(), 1u);
  EXPECT_EQ(Dialogos()[0].kind, ui::DialogKind::MessageBox);
  EXPECT_EQ(Dialogos()[0].caption, "Definición de Contratos");
  EXPECT_EQ(Dialogos()[0].text,
            "No existe asociación de Niveles relacionada con este Identificador!!!");
  EXPECT_EQ(Dialogos()[0].icon, "error");
  EXPECT_TRUE(edit.Focused());

  dialogs_->ClearRecords();
  ASSERT_TRUE(edit.UserType("6"));
  edit.UserExit();
  EXPECT_TRUE(Dialogos().empty());
  EXPECT_FALSE(edit.Focused());
  EXPECT_EQ(NodoDelArbol(), 6);
  Contrato().Cancel();
}

// The staff-plant button: the labour type of the employee's last post is preselected and kept,
// the question follows the official's state, and only OK updates the plant for the user.
TEST_F(NivelPlantaTest, StaffPlantButtonAsksTheLabourTypeThenConfirms) {
  struct Caso {
    double empleado;
    const char* respuestaTipo;  // the labour-type dialog's answer
    const char* confirmacion;
    const char* pregunta;
    const char* tipo;  // gStTipMObr afterwards
    // The employee's posts the update wrote for the user: how many, their cost centre and labour
    // type.
    const char* puesto;
  } casos[] = {
      {80333444, "Aceptar", "No", "Esta seguro de Realizar esta actualización?", "V", "0 - -"},
      {80333444, "Cancel", "OK", "Esta seguro de Realizar esta actualización?", "V", "1 200 V"},
      {80333444, "Otros", "OK", "Esta seguro de Realizar esta actualización?", "O", "1 200 O"},
      {80111222, "Aceptar", "OK",
       "El Estado del Funcionario NO Fué Asignado y NO se Actualizará en Planta... Esta Seguro de "
       "Realizar esta Actualización?",
       "D", "1 200 D"},
  };
  for (const Caso& c : casos) {
    const std::string e = std::to_string(static_cast<long long>(c.empleado));
    // The employee's posts differ from the contract, so that an update shows.
    Abrir("PLANTA", "planta", c.empleado,
          "UPDATE AC_PLANT SET COD_CCOS = 300, ACT_USUA = 'ADMIN', TIP_MANO = CASE RMT_PLAN "
          "WHEN 4031 THEN 'G' WHEN 4032 THEN 'V' ELSE 'X' END WHERE COD_EMPR = 402 AND "
          "RMT_PLAN IN (4031, 4032, 4033)");
    DtmLorvane->gStTipMObr = "D";
    dialogs_->QueuePick(c.respuestaTipo);
    dialogs_->QueueAnswer(c.confirmacion);
    EXPECT_TRUE(frm_->SpdBttnPlanta->UserClick());
    EXPECT_TRUE(errors_.empty()) << e << ": " << errors_.front();
    const auto d = Dialogos();
    ASSERT_EQ(d.size(), 2u) << e;
    EXPECT_EQ(d[0].formClass, "TFrmTipMaObr");
    EXPECT_EQ(d[1].kind, ui::DialogKind::Confirmation);
    EXPECT_EQ(d[1].text, c.pregunta);
    EXPECT_EQ(d[1].buttons, (std::vector<std::string>{"No", "OK"}));
    EXPECT_EQ(DtmLorvane->gStTipMObr, c.tipo) << e << " " << c.respuestaTipo;
    EXPECT_EQ(SqlValor("SELECT COUNT(*) || ' ' || IFNULL(MAX(COD_CCOS), '-') || ' ' || "
                       "IFNULL(MAX(TIP_MANO), '-') FROM AC_PLANT WHERE COD_EMPR = 402 AND "
                       "ACT_USUA = 'PLANTA' AND COD_EMPL = " +
                       e),
              c.puesto)
        << e << " " << c.respuestaTipo;
    NuevaAplicacion();
  }
}

TEST_F(NivelPlantaTest, StaffPlantButtonRefusesBeforeAnyDialog) {
  struct Caso {
    double empleado;
    const char* cambio;
    const char* error;
  } casos[] = {
      {80555666, "", "El Empleado [80555666] ... No Existe en Planta de Personal."},
      {80555666, "UPDATE NM_CONTR SET RMT_NIVE = NULL WHERE COD_EMPR = 402 AND COD_EMPL = 80555666",
       "Para Actualizar Planta es Necesario Tener Asignados el Cargo, Centro de Costo y la "
       "Dependencia."},
  };
  for (const Caso& c : casos) {
    Cargar("PLANTA", 402, "planta");
    if (*c.cambio) Sql(c.cambio);
    frm_->ZSDBQbeFrm->Buscar({{"cod_empl", "=", "80555666", ""}});
    MostrarClasificacion();
    dialogs_->ClearRecords();
    errors_.clear();
    EXPECT_FALSE(frm_->SpdBttnPlanta->UserClick());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], c.error);
    EXPECT_TRUE(Dialogos().empty() || Dialogos()[0].kind == ui::DialogKind::Exception);
    NuevaAplicacion();
  }
}

}  // namespace
