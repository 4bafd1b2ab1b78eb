// Small services of the data module for the contract screen and its rules: the contract
// variables detail, the other-salary switch, the single open-ended contract check, the pay
// captions of fee contracts, the pension-exemption box, the expiry-date rights, the locking of
// grid columns and the report object's variables.
#include <string>
#include <vector>

#include "DLorvane.h"
#include "reglas_campos.h"
#include "base/globals.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dbctrls.h"
#include "ui/dialogs.h"
#include "ui/stdctrls.h"

namespace {

// The three colour bytes are equal, so this is the same grey whichever order the colour type keeps
// them in.
constexpr ui::TColor kGris = 0xE9E9E9;

// A control that the current screen lacks is skipped without an error, so the rules can name
// controls freely and also run with no screen.
void Mostrar(const char* pStControl, bool pBoVisible) {
  if (auto* c = ControlPantalla<ui::TControl>(pStControl)) c->SetVisible(pBoVisible);
}

void Habilitar(const char* pStControl, bool pBoHabilitado) {
  if (auto* c = ControlPantalla<ui::TControl>(pStControl)) c->SetEnabled(pBoHabilitado);
}

// The expiry-date edit: editable with the window colour, or locked and grey.
void EdicionVencimiento(bool pBoEditable) {
  // Colour and lock change together, so a grey edit is a locked one. ValidarFecVence passes its
  // decision through here.
  if (auto* e = ControlPantalla<ui::TCustomEdit>("DBEdtFecVenc")) {
    e->SetColor(pBoEditable ? ui::clWindow : kGris);
    e->SetReadOnly(!pBoEditable);
  }
}

// The result is null when the screen has no such grid; callers test it before touching a column.
ui::TDBGrid* GrillaContratos() { return ControlPantalla<ui::TDBGrid>("DBGFrm"); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The contract variables detail.

void TDtmLorvane::CrearDetalleVariables() {
  // One row of the table describes one field. Size 0 is given for the types that need no length,
  // and an empty title leaves the display label unset.
  struct TCampo {
    data::FieldType tipo;
    const char* nombre;
    int tamano;
    bool llave;
    const char* titulo;
  };
  static const TCampo kCampos[] = {
      {data::FieldType::SmallInt, "COD_EMPR", 0, true, ""},
      {data::FieldType::Float, "COD_EMPL", 0, true, ""},
      {data::FieldType::String, "NRO_CONT", 12, true, ""},
      {data::FieldType::String, "COD_VARI", 8, true, "Código Variable"},
      {data::FieldType::String, "VAL_VARI", 20, false, "Valor Variable"},
      {data::FieldType::String, "ACT_USUA", 8, false, ""},
      {data::FieldType::DateTime, "ACT_HORA", 0, false, ""},
      {data::FieldType::String, "ACT_ESTA", 1, false, ""},
  };
  for (const auto& c : kCampos) {
    data::TField& f = QryNmDecon1->AddField(c.tipo, c.nombre, c.tamano);
    // The component name joins the dataset name and the field name, so VAL_VARI becomes
    // QryNmDecon1VAL_VARI.
    f.SetName(std::string("QryNmDecon1") + c.nombre);
    f.SetKey(c.llave);
    if (*c.titulo) f.SetDisplayLabel(c.titulo);
  }
  // The variable's name is looked up and not stored: the detail row's COD_VARI is matched with
  // COD_VARI in QryNmVaria, and NOM_VARI of that row is shown.
  data::TField& nombre = QryNmDecon1->AddField(data::FieldType::String, "DtfNmbVariable", 30,
                                               data::FieldKind::Lookup);
  nombre.SetName("QryNmDecon1DtfNmbVariable");
  nombre.SetDisplayLabel("Nombre Variable");
  nombre.SetKeyFields("COD_VARI");
  nombre.SetLookupKeyFields("COD_VARI");
  nombre.SetLookupResultField("NOM_VARI");
  nombre.SetLookupDataSet(QryNmVaria);

  // The handlers capture this data module, so it has to live as long as the dataset can raise
  // events.
  QryNmDecon1->BeforeInsert = [this](data::TDataSet& d) { QryNmDecon1BeforeInsert(d); };
  QryNmDecon1->OnNewRecord = [this](data::TDataSet& d) { QryNmDecon1NewRecord(d); };
  QryNmDecon1->AfterEdit = [this](data::TDataSet& d) { QryNmDecon1AfterEdit(d); };
  QryNmDecon1->AfterScroll = [this](data::TDataSet& d) { QryNmDecon1AfterScroll(d); };
}

void TDtmLorvane::QryNmDecon1BeforeInsert(data::TDataSet&) {
  // Raising before the insert means no detail row is created. It also guarantees that the employee
  // and contract number which QryNmDecon1NewRecord copies are present.
  if (QryNmContr->FieldByName("COD_EMPL").IsNull())
    throw rtl::Exception("No Existe Identificación Del Empleado Para Grabar Detalle!!!");
  if (QryNmContr->FieldByName("NRO_CONT").IsNull())
    throw rtl::Exception("No Existe Contrato Del Empleado Para Grabar Detalle!!!");
  // The contract is saved before its variables are added.
  if (EnEdicion(*QryNmContr))
    throw rtl::Exception("Datos Principales del Empleado Se Encuentran en Edición!!!");
}

void TDtmLorvane::QryNmDecon1NewRecord(data::TDataSet& DataSet) {
  // The row starts with state A and takes its employee, contract and company from outside the
  // detail, so the user does not type the keys that tie it to the contract.
  DataSet.FieldByName("act_usua").SetAsString(CodUsuarioPantalla());
  DataSet.FieldByName("act_hora").SetAsDateTime(rtl::Now());
  DataSet.FieldByName("act_esta").SetAsString("A");
  DataSet.FieldByName("cod_empl").SetAsFloat(QryNmContr->FieldByName("cod_empl").AsFloat());
  DataSet.FieldByName("nro_cont").SetAsString(QryNmContr->FieldByName("nro_cont").AsString());
  DataSet.FieldByName("cod_empr").SetAsInteger(CodigoEmpresa());
}

// The stamp is renewed when the edit begins, not when the row is posted. State M replaces the A of
// a new row, and the key fields are left alone.
void TDtmLorvane::QryNmDecon1AfterEdit(data::TDataSet& DataSet) {
  DataSet.FieldByName("act_usua").SetAsString(CodUsuarioPantalla());
  DataSet.FieldByName("act_hora").SetAsDateTime(rtl::Now());
  DataSet.FieldByName("act_esta").SetAsString("M");
}

// The button style belongs to the grid column and not to a row, so it is decided again when the
// current row changes. Without the Auto case, the ellipsis of a SUB_CENC row would remain on the
// next variable.
void TDtmLorvane::QryNmDecon1AfterScroll(data::TDataSet& DataSet) {
  auto* grilla = ControlPantalla<ui::TDBGrid>("DBGrdDetalle");
  if (grilla == nullptr) return;
  const int columna = grilla->Columns().IndexOfField("VAL_VARI");
  // A negative index means the grid does not show the value column, and there is nothing to adapt.
  if (columna < 0) return;
  // The sub-cost-centre variable takes its value from a lookup.
  const bool subcentro = rtl::Trim(DataSet.FieldByName("COD_VARI").AsString()) == "SUB_CENC";
  grilla->Columns()[columna].SetButtonStyle(subcentro ? ui::TColumnButtonStyle::Ellipsis
                                                      : ui::TColumnButtonStyle::Auto);
}

// ---------------------------------------------------------------------------------------------
// Services of the screen.

bool TDtmLorvane::UsoOtrosSueldos() {
  // The dataset stays open between calls: the first call binds the company and opens it, and later
  // calls work on the rows already loaded.
  base::SClientDataSet& eparc = *QryNmEparc;
  if (!eparc.Active()) {
    eparc.ParamByName("CODEMPR").SetAsSmallInt(CodigoEmpresa());
    eparc.Open();
  } else {
    eparc.First();
  }
  // Locate also makes the company's row current, so it must come before VAL_CAAX is read. A
  // company without a row gives false, as does a value other than S.
  return eparc.Locate("COD_EMPR", rtl::Variant(CodigoEmpresa())) &&
         rtl::Trim(eparc.FieldByName("VAL_CAAX").AsString()) == "S";
}

void TDtmLorvane::VerificaContrIndefinido() {
  data::TField& empleado = QryNmContr->FieldByName("cod_empl");
  // Without an employee there is nothing to count, and outside edit or insert state the type
  // fields below could not be written.
  if (empleado.IsNull() || !EnEdicion(*QryNmContr)) return;
  const std::string tabla = gStDigifQTN == "S" ? "VELMORQTN.dbo.NM_CONTR" : "NM_CONTR";
  // An edited contract is not its own second open-ended contract.
  const bool editando = QryNmContr->State() == data::DataSetState::Edit;
  // QryTemporal is shared by several rules of this module, so it is closed before it receives new
  // text.
  QryTemporal->Close();
  QryTemporal->SetCommandText(
      "SELECT COUNT(*) AS NUM_EMPL FROM " + tabla +
      " WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL"
      " AND IND_ACTI = 'A' AND TIP_CONT = 'I'" +
      (editando ? std::string(" AND NRO_CONT <> :NRO_CONT") : std::string()));
  // The parameters are rebuilt to match the text: NRO_CONT exists exactly when the clause that
  // uses it was appended, because both depend on the same flag.
  QryTemporal->Params().Clear();
  QryTemporal->Params().CreateParam(data::FieldType::SmallInt, "COD_EMPR")
      .SetAsSmallInt(CodigoEmpresa());
  QryTemporal->Params().CreateParam(data::FieldType::Float, "COD_EMPL")
      .SetAsFloat(empleado.AsFloat());
  if (editando) {
    // The old value is the number as stored. If the user has already retyped 100 as 101, the
    // stored row 100 is still the one left out of the count.
    QryTemporal->Params().CreateParam(data::FieldType::String, "NRO_CONT")
        .SetAsString(rtl::VarToStr(QryNmContr->FieldByName("nro_cont").OldValue()));
  }
  QryTemporal->Open();
  // The count is copied out first because the field cannot be read once the query is closed.
  const int cuenta = QryTemporal->FieldByName("NUM_EMPL").AsInteger();
  QryTemporal->Close();
  if (cuenta <= 0) return;
  if (ui::MessageDlg("El Empleado " + rtl::FloatToStr(empleado.AsFloat()) +
                         " Ya Tiene un contrato a Termino Indefinido, se debe Crear a Termino Fijo",
                     ui::TMsgDlgType::mtConfirmation, {ui::mbOK}) == ui::mrOk) {
    // Both type fields change together after OK; another dialog result leaves the row as the user
    // entered it.
    QryNmContr->FieldByName("tip_cont").SetAsString("F");
    QryNmContr->FieldByName("TIP_CNFJ").SetAsString("F");
  }
}

void TDtmLorvane::LabelsSueldosHonorarios() {
  // The eight amounts share one format. With $ as the symbol, 1234.5 shows as $ 1,234.50 where the
  // comma separates thousands.
  const std::string formato = SimboloMonedaPantalla() + " #,##0.00";
  for (const char* nombre : {"sue_basi", "sue_ante", "con_fij1", "ant_fij1", "con_fij2",
                             "ant_fij2", "con_fij3", "ant_fij3"}) {
    QryNmContr->FieldByName(nombre).SetDisplayFormat(formato);
  }
  // The added space keeps a first character to test when the field is null or blank: that case
  // yields a single space and selects the salary captions, while "h" becomes "H " and selects the
  // fee captions.
  const std::string tipo = rtl::UpperCase(rtl::Trim(QryNmContr->FieldByName("TIP_CNFJ").AsString()) + " ");
  const bool honorarios = tipo[0] == 'H' || tipo[0] == 'S';
  auto titulo = [&](const char* campo, const char* texto) {
    QryNmContr->FieldByName(campo).SetDisplayLabel(texto);
  };
  auto leyenda = [](const char* control, const char* texto) {
    if (auto* c = ControlPantalla<ui::TControl>(control)) c->SetCaption(texto);
  };
  // The longer fee caption needs more room, so the box starts further left and spans 456 to 666
  // instead of 524 to 621.
  if (auto* caja = ControlPantalla<ui::TControl>("DBCB2")) {
    caja->SetCaption(honorarios ? "Autoriza descuento de seguridad social" : "Maneja Turnos");
    caja->SetLeft(honorarios ? 456 : 524);
    caja->SetWidth(honorarios ? 210 : 97);
  }
  titulo("man_turn", honorarios ? "Descuento seguridad social" : "Turnos");
  const char* sueldo = honorarios ? "Honorarios" : "Sueldo";
  leyenda("TbSSueldos", sueldo);
  leyenda("lblSueBasi", sueldo);
  titulo("sue_basi", honorarios ? "Honorarios" : "Sueldo Básico");
  const char* anterior = honorarios ? "Honorarios/Comisión/Servicio Anterior" : "Sueldo Anterior";
  leyenda("Label71", anterior);
  titulo("sue_ante", anterior);
  if (auto* e = ControlPantalla<ui::TControl>("DBEdtSueAnte")) e->SetWidth(honorarios ? 178 : 121);
  const char* fecha = honorarios ? "Fecha Honorarios" : "Fecha Sueldo";
  leyenda("LblFecSuel", fecha);
  titulo("fec_suel", fecha);
  titulo("DtfNmbFecSuel", honorarios ? "Fecha de Honorarios" : "Fecha de Sueldo");
  titulo("tip_rete", honorarios ? "Tipo Régimen" : "Tipo Retención");
  if (ui::TDBGrid* grilla = GrillaContratos()) {
    const int columna = grilla->Columns().IndexOfField("tip_rete");
    if (columna >= 0) {
      // The pick list belongs to the column, so it is emptied and refilled for the kind of the
      // current row; otherwise the choices of both kinds would pile up while scrolling.
      rtl::TStringList& lista = grilla->Columns()[columna].PickList();
      lista.Clear();
      if (honorarios) {
        for (const char* s : {"1-Simplificado", "2-Común", "3-Simplificado Art.392",
                              "4-Común Art.392"})
          lista.Add(s);
      } else {
        for (const char* s : {"1-Procedimiento1", "2-Procedimiento2"}) lista.Add(s);
      }
    }
  }
}

void TDtmLorvane::ValidarExtraPension() {
  auto* caja = ControlPantalla<ui::TControl>("dbchkEXN_NOCP");
  // A screen without the box ends the step here, before a query is spent on the employee.
  if (caja == nullptr) return;
  data::TField& empleado = QryNmContr->FieldByName("cod_empl");
  if (empleado.IsNull()) {
    caja->SetVisible(false);
    return;
  }
  // An open employee row is reused when company and employee both match, which saves a server
  // query. An empty result is not reused and is asked for again.
  const bool abierto = QryBiEmple->Active() && !QryBiEmple->IsEmpty() &&
                       QryBiEmple->FieldByName("COD_EMPR").AsInteger() == CodigoEmpresa() &&
                       QryBiEmple->FieldByName("COD_EMPL").AsFloat() == empleado.AsFloat();
  if (!abierto) {
    QryBiEmple->Close();
    QryBiEmple->ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
    QryBiEmple->ParamByName("PFL_COD_EMPL").SetAsFloat(empleado.AsFloat());
    QryBiEmple->Open();
  }
  // An employee who is not found gives an empty text, which matches neither D nor E and so hides
  // the box.
  const std::string nacionalidad =
      QryBiEmple->IsEmpty() ? std::string()
                            : rtl::Trim(QryBiEmple->FieldByName("NAC_IONA").AsString());
  caja->SetVisible(nacionalidad == "D" || nacionalidad == "E");
}

void TDtmLorvane::ValidarFecVence() {
  std::string tipo = rtl::Trim(QryNmContr->FieldByName("tip_cont").AsString());
  if (auto* grupo = ControlPantalla<ui::TDBRadioGroup>("DBRGtip_cont")) {
    const int i = grupo->ItemIndex();
    // A selected radio button takes precedence over the field. An index beyond the group's values
    // falls back to the caption: with two values, index 2 takes Items()[2]. With nothing selected,
    // the field's text stands.
    if (i >= 0) {
      tipo = i < grupo->Values().Count() ? grupo->Values()[i] : grupo->Items()[i];
    }
  }
  // The right to see governs the right to modify: modifying counts only in combination with S for
  // seeing.
  const std::string ver = rtl::Trim(DerechoUsuario(*this, "PER_VSFV"));
  const std::string modificar = rtl::Trim(DerechoUsuario(*this, "PER_MDFV"));
  if (ver == "S" && modificar == "S") {
    // Even with both rights, an open-ended contract (I) keeps the expiry date locked.
    const bool editable = tipo != "I";
    EdicionVencimiento(editable);
    Habilitar("ZsFecVenc", editable);
    if (editable) Mostrar("Label9", true);
  } else if (ver == "S") {
    EdicionVencimiento(false);
    Habilitar("ZsFecVenc", false);
    Mostrar("Label9", true);
    // The grid offers the same date, so its column is locked too; otherwise a user with view
    // rights could type the date there.
    if (ui::TDBGrid* grilla = GrillaContratos()) {
      const int columna = grilla->Columns().IndexOfField("fec_venc");
      if (columna >= 0) grilla->Columns()[columna].SetReadOnly(true);
    }
  } else if (ver == "N" || ver.empty()) {
    // N hides the three controls and an empty right shows them. Neither case changes whether the
    // date can be edited.
    for (const char* c : {"DBEdtFecVenc", "ZsFecVenc", "Label9"}) Mostrar(c, ver.empty());
  }
}

void HabilitarColumnasGrilla(bool pBoHabilitar, const std::vector<std::string>& pLstCampos,
                             ui::TDBGrid& pGrilla) {
  // Counting matches lets the loop stop early: with two names and forty columns, it ends after the
  // second match. A name without a column merely makes it run to the last one.
  size_t encontrados = 0;
  for (int i = 0; i < pGrilla.Columns().Count() && encontrados < pLstCampos.size(); ++i) {
    ui::TColumn& columna = pGrilla.Columns()[i];
    // The names are compared exactly, including case, so the list must spell them as the grid
    // columns do.
    if (!BuscarEnArreglo(columna.FieldName(), pLstCampos).first) continue;
    ++encontrados;
    columna.SetColor(pBoHabilitar ? ui::clInfoBk : ui::clBtnFace);
    columna.SetReadOnly(!pBoHabilitar);
  }
}

std::pair<bool, rtl::Variant> BuscarEnArreglo(const std::string& pStTexto,
                                              const std::vector<std::string>& pLstTextos) {
  // The first match wins: looking for b in a, b, b gives true and 1. Position 0 is a valid hit, so
  // callers must test the flag and not the position.
  for (size_t i = 0; i < pLstTextos.size(); ++i) {
    if (pLstTextos[i] == pStTexto) return {true, rtl::Variant(static_cast<int>(i))};
  }
  return {false, rtl::Variant()};
}

void TDtmLorvane::RptLorvaneGetValue(const std::string& VarName, rtl::Variant& Value) {
  // A name that is not handled here leaves Value as the report passed it.
  if (VarName == "gStCodUsua") {
    Value = UsuarioPantalla();
  } else if (VarName == "gStNomProg") {
    Value = gStNombProg;
  }
}
