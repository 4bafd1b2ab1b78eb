/*
 * Reads organisation trees from the server, shows one in a tree view and answers questions about
 * its nodes. CargarArbol reads the nodes into model_ and Mostrar draws them from there; UbicarNodo
 * finds a node in the model first and then in the view. CalcNomNiveles uses the shown tree when it
 * fits the row and otherwise a second model, so naming levels does not disturb the display. The
 * view belongs to others, and the module follows its removal through free notifications.
 */
#include "base/tree/dtmgnarbol.h"

#include <map>

#include "rtl/strings.h"

namespace base {

std::vector<TreeNode> LeerNodosArbol(data::IProviderServer* server, int company, int tree,
                                     const std::string& ide) {
  SClientDataSet nodes("QryGnAnive");
  nodes.SetRemoteServer(server);
  nodes.SetProviderName("DtsPTemporal");
  nodes.SetCommandText(
      "SELECT RMT_ANIV, RMT_ANTE, NUM_NIVE, COD_NIVE, NOM_NIVE, EST_ACTI FROM GN_ANIVE "
      "WHERE COD_EMPR = :PCODEMPR AND COD_ARBO = :PCODARBO AND IDE_ARBO = :PIDEARBO");
  // Parameters are set after the command text because setting the text parses it for their names.
  nodes.ParamByName("PCODEMPR").SetAsInteger(company);
  nodes.ParamByName("PCODARBO").SetAsInteger(tree);
  nodes.ParamByName("PIDEARBO").SetAsString(ide);
  nodes.Open();
  std::vector<TreeNode> list;
  for (nodes.First(); !nodes.Eof(); nodes.Next()) {
    TreeNode n;
    n.id = nodes.FieldByName("RMT_ANIV").AsInteger();
    n.parent = nodes.FieldByName("RMT_ANTE").AsInteger();
    n.level = nodes.FieldByName("NUM_NIVE").AsInteger();
    n.code = nodes.FieldByName("COD_NIVE").AsInteger();
    n.name = rtl::Trim(nodes.FieldByName("NOM_NIVE").AsString());
    n.state = rtl::Trim(nodes.FieldByName("EST_ACTI").AsString());
    list.push_back(std::move(n));
  }
  return list;
}

TDtmGnArbol::TDtmGnArbol() : trees_(std::make_unique<SClientDataSet>("QryGnArbol")) {
  trees_->SetProviderName("DtsPTemporal");
  RegisterDataSet(*trees_);
}

TDtmGnArbol::~TDtmGnArbol() {
  // Without this the view would keep a notification entry for a module that is gone.
  if (view_ != nullptr) view_->RemoveFreeNotification(this);
  UnregisterDataSet(*trees_);
}

void TDtmGnArbol::AbrirArbol(SDCOMConnection* connection, int company, const std::string& ide) {
  trees_->Close();
  trees_->SetRemoteServer(connection);
  trees_->SetCommandText(
      "SELECT COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI, NUM_NIVE, IND_NIVE, "
      "NIV_SELE FROM GN_ARBOL WHERE COD_EMPR = :PCODEMPR AND IDE_ARBO = :PIDEARBO "
      "ORDER BY COD_ARBO");
  trees_->ParamByName("PCODEMPR").SetAsInteger(company);
  trees_->ParamByName("PIDEARBO").SetAsString(ide);
  trees_->Open();
}

bool TDtmGnArbol::BuscarArbol(int tree) {
  return trees_->Active() && trees_->Locate("COD_ARBO", rtl::Variant(tree));
}

void TDtmGnArbol::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TDataModule::Notification(component, operation);
  // Once view_ is null, the other methods work on the model alone instead of touching a removed
  // view.
  if (operation == ui::TOperation::Remove && component == view_) view_ = nullptr;
}

void TDtmGnArbol::Mostrar() {
  if (view_ == nullptr) return;
  view_->Clear();
  std::map<int, ui::TTreeNode*> shown;
  // InOrder puts a parent ahead of its children, so the parent's item is already in shown. A node
  // whose parent is 0, missing or itself finds no entry and becomes a root item.
  for (const TreeNode* n : model_.InOrder()) {
    auto parent = shown.find(n->parent);
    ui::TTreeNode* item = view_->AddChild(parent == shown.end() ? nullptr : parent->second, n->name,
                                          {n->id, n->level, n->code});
    shown[n->id] = item;
  }
}

void TDtmGnArbol::CargarArbol(int, SDCOMConnection* connection, ui::TTreeView* view, int company,
                              int tree, ui::TNotifyEvent onDblClick, const std::string& ide) {
  // The nodes are read before Load is entered, so a failing read leaves the old model, view and
  // current node as they were.
  model_.Load(company, tree, ide, LeerNodosArbol(connection, company, tree, ide));
  if (view != view_) {
    if (view_ != nullptr) view_->RemoveFreeNotification(this);
    view_ = view;
    if (view_ != nullptr) view_->FreeNotification(this);
  }
  if (view_ != nullptr) view_->OnDblClick = std::move(onDblClick);
  current_ = 0;
  Mostrar();
}

bool TDtmGnArbol::UbicarNodo(SDCOMConnection* connection, ui::TTreeView* view, int company,
                             int tree, ui::TNotifyEvent onDblClick, int node,
                             const std::string& ide) {
  // When tree and view both match, nothing is read again and the handler bound earlier stays in
  // place.
  if (!model_.IsFor(company, tree, ide) || view != view_) {
    CargarArbol(0, connection, view, company, tree, std::move(onDblClick), ide);
  }
  return UbicarNodo(node);
}

bool TDtmGnArbol::UbicarNodo(int node) {
  if (model_.Find(node) == nullptr) return false;
  current_ = node;
  if (view_ != nullptr) {
    ui::TTreeNode* item = view_->FindByData(node);
    // Expands the ancestors only, which brings the node into sight without opening its own
    // children.
    for (ui::TTreeNode* p = item ? item->Parent() : nullptr; p != nullptr; p = p->Parent()) {
      p->SetExpanded(true);
    }
    view_->SetFocusedNode(item);
  }
  return true;
}

void TDtmGnArbol::CalcNomNiveles(data::IProviderServer* server, data::TDataSet& dataSet,
                                 int company, int node) {
  data::TField* treeField = dataSet.FindField("COD_ARBO");
  data::TField* ideField = dataSet.FindField("IDE_ARBO");
  const int tree = treeField && !treeField->IsNull() ? treeField->AsInteger() : 0;
  const std::string ide = ideField ? rtl::Trim(ideField->AsString()) : std::string("BI");
  std::array<std::string, kMaxTreeLevels> names{};
  if (tree != 0 && node != 0) {
    const TreeModel* source = &model_;
    if (!model_.IsFor(company, tree, ide)) {
      // namesModel_ holds one tree, so consecutive rows of the same tree cost one read; rows
      // alternating between two trees that are not shown read again at each change.
      if (!namesModel_.IsFor(company, tree, ide)) {
        namesModel_.Load(company, tree, ide, LeerNodosArbol(server, company, tree, ide));
      }
      source = &namesModel_;
    }
    names = source->LevelNames(node);
  }
  // Every existing level field is written, also with an empty name, so no name from an earlier
  // calculation remains. A node on level 3 whose ancestors are all present fills fields 1 to 3 and
  // blanks 4 to 7.
  for (int i = 0; i < kMaxTreeLevels; ++i) {
    if (data::TField* f = dataSet.FindField("DtfNmbNiv" + std::to_string(i + 1))) {
      f->SetValue(rtl::Variant(names[i]));
    }
  }
}

void TDtmGnArbol::LimpiarArbol(ui::TTreeView* view) {
  model_.Clear();
  current_ = 0;
  if (view != nullptr) view->Clear();
  if (view_ != nullptr && view_ != view) view_->Clear();
}

}  // namespace base
