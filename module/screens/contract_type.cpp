// The contract-type selectors: the sub-type derives the contract type (and, in country 1, the
// retention choices); the contract type decides whether the duration, the expiry date and the
// lecturer classification can be entered. Sub-types are found by caption, never by position:
// the country front end changes the lists.
#include <string>

#include "DLorvane.h"
#include "ULorvane.h"
#include "rtl/strings.h"

namespace {

constexpr ui::TColor kColorBloqueado = 0xE9E9E9;

bool EnEdicion() {
  const data::DataSetState s = DtmLorvane->QryNmContr->State();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

// The stored value of an item (its caption when the group has no values); "" for no item.
std::string ValorItem(const ui::TDBRadioGroup& g, int i) {
  if (i < 0) return "";
  if (i < g.Values().Count()) return g.Values()[i];
  return i < g.Items().Count() ? g.Items()[i] : "";
}

void Lista(rtl::TStringList& pLista, std::initializer_list<const char*> pItems) {
  pLista.Clear();
  for (const char* item : pItems) pLista.Add(item);
}

}  // namespace

void TFrmLorvane::DBRGTIP_CNFJChange(ui::TComponent*) {
  const int i = DBRGTIP_CNFJ->ItemIndex();
  auto es = [&](const char* caption) { return i == BuscarItemIndex(*DBRGTIP_CNFJ, caption); };
  data::TDataSet& c = *DtmLorvane->QryNmContr;
  const bool edicion = EnEdicion();

  if (i >= 0 && edicion) {
    // A sub-type stored with an apprentice code ("Pasantes" where the country names it so) is
    // one too: the record's own rule makes its contract type "S" whatever the screen writes.
    const std::string valor = ValorItem(*DBRGTIP_CNFJ, i);
    if (es("Aprendices") || es("Universitario") || valor == "A" || valor == "U") {
      c.FieldByName("tip_cont").SetAsString("S");
      // Again, so that the sub-type survives the data module's answer to the new type.
      c.FieldByName("TIP_CNFJ").SetAsString(valor);
    } else if (es("Enrolamiento") || es("Obra o Labor Contratada")) {
      c.FieldByName("tip_cont")
          .SetAsString(gStDigifLaborCont == "S" && es("Obra o Labor Contratada") ? "F" : "I");
    } else if (es("Extranjeros no residentes") || es("Gross Up")) {
      c.FieldByName("tip_cont").SetAsString("I");
    } else {
      c.FieldByName("tip_cont").SetAsString("F");
    }
  }

  if (gSmPaisEmpresa == 1 && edicion) {
    if (es("Prestación de Servicios") || es("Honorarios")) {
      LblTipRete->SetCaption("Tipo de Régimen");
      Lista(DBCBoxtip_rete->Items(),
            {"Simplificado", "Común", "Simplificado Art.392", "Común Art.392"});
      Lista(DBCBoxtip_rete->Codigos(), {"1", "2", "3", "4"});
      DBCBoxtip_rete->SetItemIndex(0);
    } else if (es("Profesor Extranjero") || es("Extranjeros no residentes")) {
      LblTipRete->SetCaption("Tipo de Retención");
      Lista(DBCBoxtip_rete->Items(), {"Procedimiento 2"});
      Lista(DBCBoxtip_rete->Codigos(), {"2"});
      DBCBoxtip_rete->SetItemIndex(0);
      c.FieldByName("tip_rete").SetAsString("2");
    } else {
      LblTipRete->SetCaption("Tipo de Retención");
      Lista(DBCBoxtip_rete->Items(), {"Procedimiento 1", "Procedimiento 2"});
      Lista(DBCBoxtip_rete->Codigos(), {"1", "2"});
      DBCBoxtip_rete->SetItemIndex(0);
    }
  }
}

void TFrmLorvane::DBRGtip_contChange(ui::TComponent*) {
  TDtmLorvane& dtm = *DtmLorvane;
  data::TDataSet& c = *dtm.QryNmContr;
  const bool edicion = EnEdicion();
  const std::string T = DBRGtip_cont->ItemIndex() >= 0
                            ? ValorItem(*DBRGtip_cont, DBRGtip_cont->ItemIndex())
                            : c.FieldByName("tip_cont").AsString();
  std::string S;
  if (DBRGTIP_CNFJ->ItemIndex() >= 0) {
    S = ValorItem(*DBRGTIP_CNFJ, DBRGTIP_CNFJ->ItemIndex());
  } else {
    data::TField& sub = c.FieldByName("TIP_CNFJ");
    S = sub.IsNull() ? "N" : sub.AsString();
  }
  const std::string tipo = rtl::Trim(T);

  auto& tiempo = Get<ui::TDBEdit>("DBEdtTiempo");
  const bool sinDuracion = tipo == "I" || tipo == "P";
  tiempo.SetReadOnly(sinDuracion);
  tiempo.SetColor(sinDuracion ? kColorBloqueado : ui::clWindow);
  if (edicion) {
    if (sinDuracion) {
      c.FieldByName("DIA_CONF").Clear();
    } else {
      c.FieldByName("DIA_CONF").SetAsInteger(0);
    }
  }

  ui::TColumn& vence = Col("fec_venc");
  if (tipo == "I") {
    const char primera = S.empty() ? ' ' : S[0];
    if (edicion && primera != 'E' && primera != 'G' && primera != 'X')
      c.FieldByName("TIP_CNFJ").SetAsString("N");
    DBEdtFecVenc->SetReadOnly(true);
    DBEdtFecVenc->SetColor(kColorBloqueado);
    ZsFecVenc->SetEnabled(false);
    vence.SetReadOnly(true);
    vence.SetButtonStyle(ui::TColumnButtonStyle::Auto);
    if (gStValLicNoRemu == "S") dtm.VerificaContrIndefinido();
  } else {
    if (edicion && tipo != "F") c.FieldByName("TIP_CNFJ").SetAsString("N");
    DBEdtFecVenc->SetReadOnly(false);
    DBEdtFecVenc->SetColor(ui::clWindow);
    ZsFecVenc->SetEnabled(true);
    vence.SetReadOnly(false);
    vence.SetButtonStyle(ui::TColumnButtonStyle::Ellipsis);
    dtm.ValidarFecVence();
  }

  DBCmbClaCate->SetEnabled(tipo == "C");
}
