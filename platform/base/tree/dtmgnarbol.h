#pragma once
// The organisation-tree service: the company's list of trees of an application, the nodes of the
// tree in use shown in a tree view, locating a node and naming a node's levels.
#include <memory>
#include <string>
#include <vector>

#include "base/data/sclientdataset.h"
#include "base/tree/tree_model.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace base {

// The nodes of a tree as the server holds them (GN_ANIVE).
std::vector<TreeNode> LeerNodosArbol(data::IProviderServer* server, int company, int tree,
                                     const std::string& ide);

class TDtmGnArbol : public ui::TDataModule {
 public:
  TDtmGnArbol();
  ~TDtmGnArbol() override;
  std::string ClassName() const override { return "TDtmGnArbol"; }

  // Reads the company's trees of the application ("BI") into QryGnArbol.
  void AbrirArbol(SDCOMConnection* connection, int company, const std::string& ide);
  // The list of trees: COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI (activity
  // mark), NUM_NIVE (level count), IND_NIVE and NIV_SELE (the level chooser's start).
  SClientDataSet& QryGnArbol() { return *trees_; }
  SClientDataSet& Arboles() { return *trees_; }
  // The tree with that code in the list (positions the list on it); false when absent.
  bool BuscarArbol(int tree);

  // Loads the nodes of a tree into the view (which it clears first) and binds onDblClick as the
  // view's double-click handler. mode is kept for the callers; every mode loads the whole tree.
  void CargarArbol(int mode, SDCOMConnection* connection, ui::TTreeView* view, int company,
                   int tree, ui::TNotifyEvent onDblClick, const std::string& ide);
  // Loads the tree when the view holds another one, then focuses the node: false when the tree
  // has no such node.
  bool UbicarNodo(SDCOMConnection* connection, ui::TTreeView* view, int company, int tree,
                  ui::TNotifyEvent onDblClick, int node, const std::string& ide);
  // In the tree loaded now.
  bool UbicarNodo(int node);
  int NodoActual() const { return current_; }
  // Writes the names of the node's levels into DtfNmbNiv1 .. DtfNmbNiv7 of the dataset's row
  // (fields that exist), from the tree named by the row's COD_ARBO and IDE_ARBO.
  void CalcNomNiveles(data::IProviderServer* server, data::TDataSet& dataSet, int company,
                      int node);
  // Empties the view and forgets the loaded tree.
  void LimpiarArbol(ui::TTreeView* view = nullptr);
  const TreeModel& Modelo() const { return model_; }
  ui::TTreeView* Vista() const { return view_; }

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  void Mostrar();

  std::unique_ptr<SClientDataSet> trees_;
  TreeModel model_;
  TreeModel namesModel_;  // the tree last used for level names
  ui::TTreeView* view_ = nullptr;
  int current_ = 0;
};

}  // namespace base
