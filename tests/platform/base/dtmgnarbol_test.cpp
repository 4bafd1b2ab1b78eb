/*
 * Loads trees from the fixture database and checks them from three sides: the tree query and view,
 * the names along a node's path written into a row's fields, and a chooser that offers nodes as
 * text. The tests share the connection of the base fixture, and each creates its own data module,
 * form and view in SetUp. Tree 1 with node 7 and tree 2 with nodes 4 and 5 serve as the known
 * examples.
 */
#include "base/tree/dtmgnarbol.h"

#include <gtest/gtest.h>

#include "base/controls/base_controls.h"
#include "base_fixture.h"

namespace {

class DtmGnArbolTest : public base_testing::BaseServerTest {
 protected:
  void SetUp() override {
    BaseServerTest::SetUp();
    arbol = ui::Create<base::TDtmGnArbol>(ui::Application(), "DtmGnArbol");
    form = ui::Create<ui::TForm>(ui::Application(), "FrmArbol");
    view = ui::Create<ui::TTreeView>(form, "VirtualStringTree1");
    view->SetParent(form);
    form->Show();
  }
  base::TDtmGnArbol* arbol = nullptr;
  ui::TForm* form = nullptr;
  ui::TTreeView* view = nullptr;
};

TEST_F(DtmGnArbolTest, TreeFromTheFixtureDatabase) {
  arbol->AbrirArbol(&connection_, 1, "BI");
  EXPECT_EQ(arbol->QryGnArbol().RecordCount(), 2);
  // A successful search also moves the query to the tree found, so the field checks after it read
  // that tree's row.
  ASSERT_TRUE(arbol->BuscarArbol(1));
  EXPECT_EQ(arbol->QryGnArbol().FieldByName("CAP_FIJA").AsString(), "S");
  EXPECT_EQ(arbol->QryGnArbol().FieldByName("IND_ACTI").AsString(), "S");
  EXPECT_EQ(arbol->QryGnArbol().FieldByName("NUM_NIVE").AsInteger(), 3);
  ASSERT_TRUE(arbol->BuscarArbol(2));
  EXPECT_EQ(arbol->QryGnArbol().FieldByName("IND_NIVE").AsString(), "N");
  EXPECT_FALSE(arbol->BuscarArbol(9));

  int clicks = 0;
  arbol->CargarArbol(
      0, &connection_, view, 1, 1, [&](ui::TComponent*) { ++clicks; }, "BI");
  EXPECT_EQ(view->NodeCount(), 7);
  ASSERT_EQ(view->RootCount(), 1);
  EXPECT_EQ(view->Root(0)->Text(), "Presidencia");
  EXPECT_EQ(view->Root(0)->Count(), 2);

  EXPECT_TRUE(arbol->UbicarNodo(7));
  ASSERT_NE(view->FocusedNode(), nullptr);
  EXPECT_EQ(view->FocusedNode()->Text(), "Logística");
  // Levels in the view count from zero. The node's third-level name is therefore level 2 here but
  // DtfNmbNiv3 in the test of the level names.
  EXPECT_EQ(view->FocusedNode()->Level(), 2);
  EXPECT_FALSE(arbol->UbicarNodo(99));  // unknown: the view stays where it was
  // The node's data holds its code, so 7 shows that the failed search left the focus alone.
  EXPECT_EQ(view->FocusedNode()->Data(), 7);
  EXPECT_TRUE(view->UserDblClickNode(view->FocusedNode()));
  EXPECT_EQ(clicks, 1);

  // Another tree: loaded on the way.
  EXPECT_TRUE(arbol->UbicarNodo(&connection_, view, 1, 2, nullptr, 5, "BI"));
  EXPECT_EQ(view->NodeCount(), 5);
  EXPECT_EQ(view->FocusedNode()->Text(), "CUENTAS POR PAGAR");
  // Node 7 was found in tree 1, but the search is confined to the tree asked for, here tree 2.
  EXPECT_FALSE(arbol->UbicarNodo(&connection_, view, 1, 2, nullptr, 7, "BI"));

  arbol->LimpiarArbol(view);
  EXPECT_EQ(view->NodeCount(), 0);
  // The short form searches what is already loaded, so after clearing even node 5, found just
  // before, is unknown.
  EXPECT_FALSE(arbol->UbicarNodo(5));
}

TEST_F(DtmGnArbolTest, LevelNamesOfANode) {
  base::SClientDataSet row("QryNmContr");
  row.FieldDefs() = {{"COD_ARBO", data::FieldType::SmallInt},
                     {"IDE_ARBO", data::FieldType::FixedChar, 2}};
  // The fields are told apart by the number at the end of their names, one for each level from 1
  // to 7.
  for (int i = 1; i <= 7; ++i) {
    row.FieldDefs().push_back({"DtfNmbNiv" + std::to_string(i), data::FieldType::String, 90});
  }
  row.CreateDataSet();
  row.Append();
  row.FieldByName("COD_ARBO").SetValue(1);
  row.FieldByName("IDE_ARBO").SetValue("BI");
  // The path to node 7 is three names long, so levels 1 to 3 are filled and level 4 stays empty.
  arbol->CalcNomNiveles(&connection_, row, 1, 7);
  EXPECT_EQ(row.FieldByName("DtfNmbNiv1").AsString(), "Presidencia");
  EXPECT_EQ(row.FieldByName("DtfNmbNiv2").AsString(), "Vicepresidencia de operaciones");
  EXPECT_EQ(row.FieldByName("DtfNmbNiv3").AsString(), "Logística");
  EXPECT_EQ(row.FieldByName("DtfNmbNiv4").AsString(), "");
  // The tree is taken from the row, not from an argument: with COD_ARBO at 2, node 5 gives a name
  // on level 4.
  row.FieldByName("COD_ARBO").SetValue(2);
  arbol->CalcNomNiveles(&connection_, row, 1, 5);
  EXPECT_EQ(row.FieldByName("DtfNmbNiv4").AsString(), "CUENTAS POR PAGAR");
  // The row still holds the path of node 5, so this shows that old names are erased and not left
  // behind.
  arbol->CalcNomNiveles(&connection_, row, 1, 777);  // unknown node: names cleared
  EXPECT_EQ(row.FieldByName("DtfNmbNiv1").AsString(), "");
}

TEST_F(DtmGnArbolTest, LevelChooserOffersTheNodesFromItsLevel) {
  auto* nivel = ui::Create<base::TZNivel>(form, "ZNivel1");
  nivel->SetParent(form);
  nivel->SetRemoteServer(&connection_);
  nivel->SetNivel(2);
  // The offered text starts at the chooser's level and joins the names below with a slash, leaving
  // out the name on level 1.
  dialogs_->QueuePick("GERENCIA FINANCIERA / CONTABILIDAD");
  ASSERT_TRUE(nivel->EjecutarFrmNiveles(1, 2, "BI"));
  EXPECT_EQ(nivel->Nodo(), 4);
  ASSERT_FALSE(dialogs_->Records().empty());
  EXPECT_EQ(dialogs_->Records().back().picker, "item");
  dialogs_->QueuePick("GERENCIA GENERAL");  // level 1 is not offered from level 2
  EXPECT_THROW(nivel->EjecutarFrmNiveles(1, 2, "BI"), ui::EDialogScript);
  dialogs_->QueueAnswer("Cancel");
  EXPECT_FALSE(nivel->EjecutarFrmNiveles(1, 2, "BI"));
  // A cancel leaves 0, not the node 4 chosen earlier.
  EXPECT_EQ(nivel->Nodo(), 0);
}

}  // namespace
