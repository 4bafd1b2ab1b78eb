// The adaptation to the contract row that has become current: the current-row keys and the
// row's variables detail; the screen's selectors, captions and locks that follow the row; the
// seniority-bonus percentage, the tree node and the services of the screen.
#include <memory>
#include <string>

#include "DLorvane.h"
#include "base/form/formamaestro.h"
#include "pantalla.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dbctrls.h"

namespace {

// The grey matches the one ValidarFecVence gives the locked expiry edit, so a lock looks the same
// from either path.
constexpr ui::TColor kColorBloqueado = 0xE9E9E9;

// Runs the step on the screen's control; a screen without it skips the step.
template <class T, class Paso>
void Con(const char* pStNombre, Paso&& pPaso) {
  if (T* control = ControlPantalla<T>(pStNombre)) pPaso(*control);
}

// A null field gives 0, which as a combo index selects the first item and not an empty selection.
int Entero(data::TField& f) { return f.IsNull() ? 0 : f.AsInteger(); }

void Lista(rtl::TStringList& pLista, std::initializer_list<const char*> pItems) {
  // Clearing first keeps the list from growing with each row visited.
  pLista.Clear();
  for (const char* item : pItems) pLista.Add(item);
}

}  // namespace

// The work has two stages: the current keys and the variables detail are refreshed with or without
// a screen, and the adaptation of the controls follows only when there is one.
void TDtmLorvane::QryNmContrAfterScroll(data::TDataSet&) {
  data::TDataSet& c = *QryNmContr;
  const bool pantalla = FormaPantalla() != nullptr;

  if (pantalla) {
    const std::string activo = rtl::Trim(c.FieldByName("ind_acti").AsString());
    // States P, J and B mark a suspension, during which the same two dates are captioned as its
    // start and end.
    const bool suspension = activo == "P" || activo == "J" || activo == "B";
    Con<ui::TLabel>("Label24", [&](ui::TLabel& l) {
      l.SetCaption(suspension ? "FeInicio Suspensión " : "Fecha Cesantias ");
    });
    Con<ui::TLabel>("Label25", [&](ui::TLabel& l) {
      l.SetCaption(suspension ? "Fecha Final Suspensión " : "Fecha Vacaciones ");
    });
  }

  gStNroCont = QryNmContr->FieldByName("nro_cont").AsString();
  gExCodEmpl = QryNmContr->FieldByName("cod_empl").AsFloat();

  // The detail is not linked to the contract automatically: it has to be closed, given the new
  // keys and opened again, or it would still show the previous contract's variables.
  QryNmDecon1->Close();
  QryNmDecon1->ParamByName("PSMCOD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryNmDecon1->ParamByName("PFLCOD_EMPL").SetAsFloat(QryNmContr->FieldByName("cod_empl").AsFloat());
  QryNmDecon1->ParamByName("PSTNRO_CONT").SetAsString(QryNmContr->FieldByName("nro_cont").AsString());
  QryNmDecon1->Open();

  // A new row asks again before an inactive contract is edited.
  gBoValActu = false;
  if (!pantalla) return;

  auto indice = [](int pInIndice) {
    // The index is captured by value because the returned function is used after this call has
    // ended.
    return [pInIndice](ui::TComboBox& combo) { combo.SetItemIndex(pInIndice); };
  };
  const int pais = PaisEmpresaPantalla();
  Con<ui::TComboBox>("CmbBoxPenTipo", indice(IndiceTipoCotizante(c.FieldByName("pen_tipo"), pais)));
  Con<ui::TComboBox>("CmbBoxCodPens", indice(Entero(c.FieldByName("cod_pens"))));
  Con<ui::TComboBox>("CmbBoxtip_coti", indice(IndiceSubtipoCotizante(c.FieldByName("tip_coti"))));
  Con<ui::TComboBox>("CmbBoxCsrPamp", indice(Entero(c.FieldByName("csr_pamp"))));

  const bool indefinido = rtl::Trim(c.FieldByName("tip_cont").AsString()) == "I";
  // One rule serves both edits, so the duration and the expiry date lock and unlock together for
  // an open-ended contract.
  auto bloquear = [indefinido](ui::TDBEdit& e) {
    e.SetReadOnly(indefinido);
    e.SetColor(indefinido ? kColorBloqueado : ui::clWindow);
  };
  Con<ui::TDBEdit>("DBEdtTiempo", bloquear);

  Con<ui::TComboBox>("CmbModPens", indice(Entero(c.FieldByName("MOD_PENS"))));

  Con<ui::TDBEdit>("DBEdtFecVenc", bloquear);
  Con<ui::TControl>("ZsFecVenc", [&](ui::TControl& b) { b.SetEnabled(!indefinido); });
  Con<ui::TDBGrid>("DBGFrm", [&](ui::TDBGrid& g) {
    const int i = g.Columns().IndexOfField("fec_venc");
    if (i >= 0) g.Columns()[i].SetReadOnly(indefinido);
  });
  // User rights come after the general unlocking, because they may lock the date again: a user who
  // may only see it gets the edit and the grid column back as read-only.
  if (!indefinido) ValidarFecVence();

  if (pais == 1) {
    Con<base::TDBCmbCodigoBox>("DBCBoxtip_rete", [&](base::TDBCmbCodigoBox& retencion) {
      const std::string subtipo = rtl::Trim(c.FieldByName("TIP_CNFJ").AsString());
      const std::string rete = rtl::Trim(c.FieldByName("tip_rete").AsString());
      std::string etiqueta = "Tipo de Retención";
      if (subtipo == "S" || subtipo == "H") {
        etiqueta = "Tipo de Régimen";
        // Texts and codes are parallel lists, so an item and its code must keep the same position:
        // index 1 is "Común" with code 2.
        Lista(retencion.Items(),
              {"Simplificado", "Común", "Simplificado Art.392", "Común Art.392"});
        Lista(retencion.Codigos(), {"1", "2", "3", "4"});
        // Code 2 selects index 1. A code other than 1, 2 or 3, including an empty one, falls to
        // the last item.
        retencion.SetItemIndex(rete == "1" ? 0 : rete == "2" ? 1 : rete == "3" ? 2 : 3);
      } else if (subtipo == "P") {
        Lista(retencion.Items(), {"Procedimiento 2"});
        Lista(retencion.Codigos(), {"2"});
        // This subtype has a single choice, and a row with another code does not select it.
        if (rete == "2") retencion.SetItemIndex(0);
      } else {
        Lista(retencion.Items(), {"Procedimiento 1", "Procedimiento 2"});
        Lista(retencion.Codigos(), {"1", "2"});
        retencion.SetItemIndex(rete == "1" ? 0 : 1);
      }
      Con<ui::TLabel>("LblTipRete", [&](ui::TLabel& l) { l.SetCaption(etiqueta); });
    });
  }

  PorcentajePrimaAntiguedad();

  LabelsSueldosHonorarios();
  ValidarExtraPension();

  Con<ui::TComboBox>("CmbTipVila", indice(IndiceVinculacion(c.FieldByName("TIP_VILA"))));

  // The screen's connection (the contract datasets reach the server through it) and the
  // double-click handler the screen binds to the view.
  Con<ui::TTreeView>("VirtualStringTree1", [&](ui::TTreeView& arbol) {
    DtmGnArbol->UbicarNodo(QryNmContr->Connection(), &arbol, CodigoEmpresa(),
                           Entero(c.FieldByName("cod_arbo")), arbol.OnDblClick,
                           Entero(c.FieldByName("rmt_nive")),
                           rtl::Trim(c.FieldByName("ide_arbo").AsString()));
  });

  data::TField& pensiones = c.FieldByName("cod_pens");
  // A null value leaves the radio group as it was. Otherwise 1 selects the first button, 2 the
  // second, and other values clear the selection.
  if (!pensiones.IsNull()) {
    const int p = pensiones.AsInteger();
    Con<ui::TRadioGroup>("rgDecCuarto",
                         [p](ui::TRadioGroup& g) { g.SetItemIndex(p == 1 ? 0 : p == 2 ? 1 : -1); });
  }
  data::TField& cotizante = c.FieldByName("tip_coti");
  if (!cotizante.IsNull() && !cotizante.AsString().empty()) {
    // Compared as it stands: blanks select nothing.
    const std::string t = cotizante.AsString();
    Con<ui::TRadioGroup>("rgDecTercero", [&t](ui::TRadioGroup& g) {
      g.SetItemIndex(t == "1" ? 0 : t == "2" ? 1 : -1);
    });
  }

  // The default covers a screen without this tab: the distribution is queried only when the tab
  // exists and is visible.
  bool facturacion = false;
  Con<ui::TTabSheet>("tbsDistFacturacion", [&](ui::TTabSheet& t) { facturacion = t.TabVisible(); });
  if (facturacion) ConsultarDistFacturacion();
}

// The seniority-bonus percentage of the row: the company's concept slot that carries the bonus,
// then the contract's percentage for that concept's value. Nothing of it is ever reported: any
// failure leaves 0 and the controls hidden.
void TDtmLorvane::PorcentajePrimaAntiguedad() {
  data::TDataSet& c = *QryNmContr;
  // The controls of all three slots are hidden first, so the percentage of the previous row cannot
  // stay on view if a later step finds nothing.
  for (const char* n : {"LblPorPrimAnt1", "LblPorPrimAnt2", "LblPorPrimAnt3", "DBEdtPorPrimAnt1",
                        "DBEdtPorPrimAnt2", "DBEdtPorPrimAnt3"}) {
    if (auto* control = ControlPantalla<ui::TControl>(n)) control->Hide();
  }
  // The query is created on first use and then kept by the module, so scrolling does not build a
  // new one for each row.
  if (!qryPrimaAntiguedad_)
    qryPrimaAntiguedad_ = std::make_unique<base::SClientDataSet>("QryPrimaAntiguedad");
  base::SClientDataSet* consulta = qryPrimaAntiguedad_.get();
  consulta->Close();
  // Closed again however the step ends, as a query of its own would be gone by then.
  struct TCierre {
    base::SClientDataSet& consulta;
    ~TCierre() {
      // An exception leaving a destructor would end the program, so a failure to close is
      // swallowed here.
      try {
        consulta.Close();
      } catch (...) {
      }
    }
  } cierre{*consulta};
  consulta->SetRemoteServer(QryNmContr->Connection());
  consulta->SetProviderName("DtsPTemporal");

  // Slot 0 means that no concept carries the bonus. It results from a missing row as well as from
  // a failed query.
  int slot = 0;
  try {
    consulta->SetCommandText(" SELECT CON_FIJO  FROM NM_PRAPA  WHERE COD_EMPR = :COD_EMPR ");
    consulta->ParamByName("COD_EMPR").SetAsSmallInt(CodigoEmpresa());
    consulta->Open();
    if (!consulta->IsEmpty()) slot = consulta->FieldByName("con_fijo").AsInteger();
  } catch (const std::exception&) {
    slot = 0;
  }

  double porcentaje = 0;
  try {
    // The slot number completes the field name, so 2 reads con_fij2. A slot without such a field
    // raises, and the handler below turns that into 0.
    data::TField* valor = slot > 0 ? c.FindField("con_fij" + std::to_string(slot)) : nullptr;
    if (slot > 0 && valor == nullptr) throw rtl::Exception("sin campo");
    if (valor != nullptr && !valor->IsNull() && valor->AsFloat() > 0) {
      consulta->Close();
      consulta->SetCommandText(
          " SELECT POR_PRIA  FROM NM_PRAPR  WHERE COD_EMPR = :COD_EMPR AND        COD_EMPL = "
          ":COD_EMPL AND        NRO_CONT = :NRO_CONT AND        VAL_PRIA = :VAL_PRIA ");
      consulta->ParamByName("COD_EMPR").SetAsSmallInt(CodigoEmpresa());
      consulta->ParamByName("COD_EMPL").SetAsFloat(c.FieldByName("cod_empl").AsFloat());
      consulta->ParamByName("NRO_CONT").SetAsString(c.FieldByName("nro_cont").AsString());
      // The percentage is looked up by the amount itself, so a contract whose amount has no
      // matching row keeps 0.
      consulta->ParamByName("VAL_PRIA").SetAsFloat(valor->AsFloat());
      consulta->Open();
      if (!consulta->IsEmpty()) porcentaje = consulta->FieldByName("POR_PRIA").AsFloat();
    }
  } catch (const std::exception&) {
    porcentaje = 0;
  }
  // An empty dataset has no row to hold the percentage, so nothing is written.
  if (!c.IsEmpty()) c.FieldByName("DtfPorPrimAnti").SetAsFloat(porcentaje);
  // The screen has controls for slots 1 to 3. A higher slot may still yield a percentage for the
  // field, but nothing is shown.
  if (porcentaje > 0 && slot >= 1 && slot <= 3) {
    for (const std::string& n : {"LblPorPrimAnt" + std::to_string(slot),
                                 "DBEdtPorPrimAnt" + std::to_string(slot)}) {
      if (auto* control = ControlPantalla<ui::TControl>(n)) control->Show();
    }
  }
}
