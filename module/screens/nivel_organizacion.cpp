// The organisation level of the contract: its node typed, chosen with the level chooser or taken
// from the tree view, and the tree view following the contract's node.
#include "DLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/forms.h"

namespace {

const char* const kTitulo = "Definición de Contratos";

bool Editando(data::DataSetState estado) {
  return estado == data::DataSetState::Edit || estado == data::DataSetState::Insert;
}

}  // namespace

void TFrmLorvane::EnlazarEventosNivel() {
  ZNivel1 = &Get<base::TZNivel>("ZNivel1");
  VirtualStringTree1 = &Get<ui::TTreeView>("VirtualStringTree1");
  DBdtrmt_nive = &Get<ui::TDBEdit>("DBdtrmt_nive");
  // The chooser reads the company's trees through the screen's connection.
  ZNivel1->SetRemoteServer(DCOMCnction);
  ZNivel1->OnClick = [this](ui::TComponent* sender) { ZNivel1Click(sender); };
  DBdtrmt_nive->OnExit = [this](ui::TComponent* sender) { DBdtrmt_niveExit(sender); };
  // Whoever loads the tree hands this handler on as the view's double-click.
  VirtualStringTree1->OnDblClick = [this](ui::TComponent* sender) {
    VirtualStringTree1DblClick(sender);
  };
  // The graphic documentation's button sits beside the record.
  SpdBttnGrafica = &Get<ui::TSpeedButton>("SpdBttnGrafica");
  SpdBttnGrafica->OnClick = [this](ui::TComponent* sender) { SpdBttnGraficaClick(sender); };
}

bool TFrmLorvane::LocalizaNodoAct() {
  data::TField& nodo = DtmLorvane->QryNmContr->FieldByName("rmt_nive");
  if (nodo.IsNull()) return false;
  return DtmGnArbol->UbicarNodo(nodo.AsInteger());
}

void TFrmLorvane::ZNivel1Click(ui::TComponent*) {
  data::TDataSet& contrato = *DtmLorvane->QryNmContr;
  data::TField& arbol = contrato.FieldByName("cod_arbo");
  if (arbol.IsNull()) {
    ui::Application()->MessageBox("Código de Árbol no puede ser nulo!!!", kTitulo,
                                  ui::kMbOk | ui::kMbIconError);
    return;
  }
  // The tree in use may make the chooser start below its top level.
  base::SClientDataSet& arboles = DtmGnArbol->QryGnArbol();
  int nivel = 1;
  if (arboles.Active() && !arboles.IsEmpty() &&
      rtl::Trim(arboles.FieldByName("IND_NIVE").AsString()) == "N") {
    nivel = arboles.FieldByName("NIV_SELE").AsInteger();
  }
  ZNivel1->SetNivel(nivel);
  const bool elegido = ZNivel1->EjecutarFrmNiveles(contrato.FieldByName("cod_empr").AsInteger(),
                                                   arbol.AsInteger(), "BI");
  if (!elegido || gpStPerMod != "S") return;
  const int nodo = ZNivel1->Nodo();
  contrato.Edit();
  DtmGnArbol->UbicarNodo(
      DCOMCnction, VirtualStringTree1, CodigoEmpresa(), arbol.AsInteger(),
      [this](ui::TComponent* sender) { VirtualStringTree1DblClick(sender); }, nodo,
      rtl::Trim(contrato.FieldByName("ide_arbo").AsString()));
  contrato.FieldByName("Rmt_Nive").SetAsInteger(nodo);
}

void TFrmLorvane::VirtualStringTree1DblClick(ui::TComponent*) {
  ui::TTreeNode* nodo = VirtualStringTree1->FocusedNode();
  if (nodo == nullptr) return;
  data::TDataSet& contrato = *DtmLorvane->QryNmContr;
  if (!Editando(dtsFrm->State()) && !contrato.IsEmpty() && gpStPerMod == "S") contrato.Edit();
  if (Editando(contrato.State())) {
    contrato.FieldByName("rmt_nive").SetAsInteger(static_cast<int>(nodo->Data()));
  }
}

void TFrmLorvane::DBdtrmt_niveExit(ui::TComponent*) {
  const std::string texto = rtl::Trim(DBdtrmt_nive->Text());
  if (texto.empty()) return;
  if (!DtmGnArbol->UbicarNodo(rtl::StrToInt(texto))) {
    ui::Application()->MessageBox(
        "No existe asociación de Niveles relacionada con este Identificador!!!", kTitulo,
        ui::kMbOk | ui::kMbIconError);
    DBdtrmt_nive->SetFocus();
  }
}
