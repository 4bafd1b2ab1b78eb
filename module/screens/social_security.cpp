// The social-security selectors, whose entries carry the code in their text, and the small
// handlers of the dates page: the hire date copied into the other dates, the guard on the
// invalidity percentage, and the contract number's leading blank.
#include <string>

#include "DLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace {

bool EnEdicion(data::DataSetState s) {
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

// The number an entry begins with, up to its first point; -1 when it has none.
int CodigoEntrada(const std::string& pStEntrada) {
  const int punto = rtl::Pos(".", pStEntrada);
  int codigo = -1;
  if (punto <= 1 || !rtl::TryStrToInt(rtl::Trim(rtl::Copy(pStEntrada, 1, punto - 1)), codigo))
    return -1;
  return codigo;
}

}  // namespace

// The contract is put into edit state for a choice on a shown record, when the user may modify
// records; without that right nothing is written and the selector shows the record again.
bool TFrmLorvane::AsegurarEdicion(ui::TComboBox& pSelector) {
  base::SClientDataSet& c = *DtmLorvane->QryNmContr;
  if (EnEdicion(c.State())) return true;
  if (gpStPerMod == "S" && c.Active() && !c.IsEmpty()) c.Edit();
  if (EnEdicion(c.State())) return true;
  MostrarSelectores(&pSelector);
  return false;
}

// The selectors show the record's codes again (all of them, or one).
void TFrmLorvane::MostrarSelectores(ui::TComboBox* pSolo) {
  data::TDataSet& c = *DtmLorvane->QryNmContr;
  if (!c.Active() || c.IsEmpty()) return;
  auto numero = [&](const char* campo) {
    data::TField& f = c.FieldByName(campo);
    return f.IsNull() ? 0 : f.AsInteger();
  };
  struct Selector {
    ui::TComboBox* combo;
    int indice;
  };
  for (const Selector& s :
       {Selector{CmbBoxPenTipo, IndiceTipoCotizante(c.FieldByName("pen_tipo"), gSmPaisEmpresa)},
        Selector{CmbBoxCodPens, numero("cod_pens")},
        Selector{CmbBoxtip_coti, IndiceSubtipoCotizante(c.FieldByName("tip_coti"))},
        Selector{CmbBoxCsrPamp, numero("csr_pamp")},
        Selector{CmbTipVila, IndiceVinculacion(c.FieldByName("TIP_VILA"))}}) {
    if (pSolo == nullptr || pSolo == s.combo) s.combo->SetItemIndex(s.indice);
  }
}

void TFrmLorvane::CmbBoxPenTipoChange(ui::TComponent*) {
  data::TDataSet& c = *DtmLorvane->QryNmContr;
  const std::string activo = rtl::Trim(c.FieldByName("ind_acti").AsString());
  const char estado = activo.empty() ? ' ' : activo[0];
  const int i = CmbBoxPenTipo->ItemIndex();
  if ((estado == 'P' || estado == 'J' || estado == 'B') && i >= 0 &&
      CodigoEntrada(CmbBoxPenTipo->Items()[i]) <= 100) {
    MostrarSelectores(CmbBoxPenTipo);
    throw rtl::Exception("Debe seleccionar Tipo de Cotizante/Pensión con código mayor a 100.");
  }
  if (!AsegurarEdicion(*CmbBoxPenTipo)) return;
  AsignarPenTipo();
}

void TFrmLorvane::AsignarPenTipo() {
  const int i = CmbBoxPenTipo->ItemIndex();
  if (i < 0) return;
  // The field's text rule takes the code before the point.
  DtmLorvane->QryNmContr->FieldByName("pen_tipo").SetText(CmbBoxPenTipo->Items()[i]);
}

void TFrmLorvane::CmbBoxCodPensChange(ui::TComponent*) {
  if (!AsegurarEdicion(*CmbBoxCodPens)) return;
  AsignarCodPens();
}

void TFrmLorvane::AsignarCodPens() {
  DtmLorvane->QryNmContr->FieldByName("cod_pens").SetAsInteger(CmbBoxCodPens->ItemIndex());
}

void TFrmLorvane::CmbBoxCsrPampChange(ui::TComponent*) {
  const int i = CmbBoxCsrPamp->ItemIndex();
  const std::string estado =
      rtl::Trim(DtmLorvane->QryNmContr->FieldByName("est_pens").AsString());
  const char* error = nullptr;
  if (estado == "A" && (i < 8 || i > 12)) {
    error = "El estado del pensionado es Activo, debe seleccionar un Causal de Activación válido.";
  } else if (estado == "S" && (i < 1 || i > 7)) {
    error =
        "El estado del pensionado es Suspendido, debe seleccionar un Causal de Suspensión válido.";
  }
  if (error != nullptr) {
    MostrarSelectores(CmbBoxCsrPamp);
    throw rtl::Exception(error);
  }
  if (!AsegurarEdicion(*CmbBoxCsrPamp)) return;
  AsignarCsrPamp();
}

void TFrmLorvane::AsignarCsrPamp() {
  DtmLorvane->QryNmContr->FieldByName("csr_pamp").SetAsInteger(CmbBoxCsrPamp->ItemIndex());
}

void TFrmLorvane::CmbBoxtip_cotiChange(ui::TComponent*) {
  // The field holds one character: the entries from 10 on, and the empty one, do not fit.
  const int i = CmbBoxtip_coti->ItemIndex();
  if (i < 0 || i > 9) {
    MostrarSelectores(CmbBoxtip_coti);
    throw rtl::Exception(
        "El Subtipo de Cotizante seleccionado no se puede guardar: el campo admite los códigos 0 "
        "a 9.");
  }
  if (!AsegurarEdicion(*CmbBoxtip_coti)) return;
  AsignarTipCoti();
}

void TFrmLorvane::AsignarTipCoti() {
  DtmLorvane->QryNmContr->FieldByName("tip_coti")
      .SetAsString(rtl::IntToStr(CmbBoxtip_coti->ItemIndex()));
}

void TFrmLorvane::CmbTipVilaChange(ui::TComponent*) {
  if (!AsegurarEdicion(*CmbTipVila)) return;
  const int i = CmbTipVila->ItemIndex();
  if (i < 0) return;
  const std::string t = CmbTipVila->Items()[i];
  const int p = rtl::Pos(".", t);
  DtmLorvane->QryNmContr->FieldByName("TIP_VILA")
      .SetAsString(rtl::Trim(rtl::Copy(t, 1, p)) + rtl::Trim(rtl::Copy(t, p + 2, 2)));
}

// ---------------------------------------------------------------------------------------------
// The dates page.

void TFrmLorvane::DBEdit3Exit(ui::TComponent*) {
  TDtmLorvane& dtm = *DtmLorvane;
  data::TDataSet& c = *dtm.QryNmContr;
  if (!EnEdicion(c.State())) return;
  data::TField& ingreso = c.FieldByName("fec_ingr");
  if (!dtm.gBoValRegEntr) {
    for (const char* f : {"fec_pose", "fec_deja", "fec_cont"})
      c.FieldByName(f).SetValue(ingreso.Value());
  }
  if (gStValLicNoRemu == "S" && !ingreso.IsNull())
    dtm.ValidarLicenciaNoRemuQtn(ingreso.AsDateTime(), c.State() == data::DataSetState::Insert);
}

void TFrmLorvane::DBEdit7Change(ui::TComponent*) {
  // Only the user's typing counts: the box also changes when it shows another record.
  if (Get<ui::TDBEdit>("DBEdit7").Focused()) DtmLorvane->gBoValRegEntr = true;
}

void TFrmLorvane::ZsFecha5Click(ui::TComponent*) { DtmLorvane->gBoValRegEntr = false; }

void TFrmLorvane::ZsFecha2Click(ui::TComponent*) {
  auto& e = Get<ui::TDBEdit>("DBEdit3");
  if (e.CanFocus()) e.SetFocus();
}

void TFrmLorvane::ZsFecha3Click(ui::TComponent*) {
  auto& e = Get<ui::TDBEdit>("DBEdit2");
  if (e.CanFocus()) e.SetFocus();
}

// The expiry date's button and edit: the days of the contract from its dates.
void TFrmLorvane::ZsFecVencClick(ui::TComponent*) {
  if (EnEdicion(DtmLorvane->QryNmContr->State())) CalculaNroDias();
}

void TFrmLorvane::DBEdtFecVencExit(ui::TComponent*) {
  if (EnEdicion(DtmLorvane->QryNmContr->State())) CalculaNroDias();
}

void TFrmLorvane::DBEditPORRUAFExit(ui::TComponent*) {
  const std::string texto = rtl::Trim(DBEditPORRUAF->Text());
  const double porcentaje = texto.empty() ? 0.0 : rtl::StrToFloat(texto);
  if (porcentaje < 0 || porcentaje > 100) {
    DBEditPORRUAF->SetText("");
    // The box wrote its field before this check: the refused value does not stay behind.
    data::TDataSet& c = *DtmLorvane->QryNmContr;
    if (EnEdicion(c.State())) c.FieldByName("POR_RUAF").Clear();
    throw rtl::Exception("El Porcentaje de Invalidez no es un Valor Correcto");
  }
}

void TFrmLorvane::DBEnro_contKeyPress(ui::TComponent*, char32_t& Key) {
  if (Key == U' ' && Get<ui::TDBEdit>("DBEnro_cont").SelStart() == 0) Key = 0;
}
