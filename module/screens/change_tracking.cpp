// Change tracking: every change of the contract record marks in the data module the histories
// that the save must write, keeps the pay as it was shown for the "previous" fields, takes the
// pay from a new position when the user wants it, and on a move to another record rebinds the
// contract variables, sets the shift and compensation controls and loads the record's tree.
#include <initializer_list>
#include <string>
#include <string_view>

#include "DLorvane.h"
#include "ULorvane.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "servicios.h"

namespace {

constexpr ui::TColor kColorBloqueado = 0xE9E9E9;

bool EsEdicion(data::DataSetState s) {
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

// A null amount counts as zero, so the remembered pay is a number even for a record with no pay
// entered.
double Numero(data::TField& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }

// Fields tracked by the internal résumé.
constexpr std::string_view kCamposHojaVida[] = {
    "tip_cont", "tip_remu", "tip_sala", "fec_cont", "fec_ingr", "fec_venc", "cod_carg",
    "cod_esca", "cod_cenp", "cod_ccos", "fec_nomb", "res_nomb", "fec_pose", "res_pose",
    "cod_mdej", "res_deja", "sue_basi", "fec_suel", "sue_ante", "cod_arbo", "ide_arbo",
    "rmt_nive", "OBS_ERV2", "fec_reso", "por_remu", "man_turn", "rot_turn", "cod_turn",
    "cod_gtur", "tip_rete", "ind_sind", "for_pago", "mar_tarj", "cod_tnom", "cod_gpro",
    "tip_pens", "reg_cesa", "fec_cesa", "fec_vaca", "fec_anti", "con_fij1", "con_fij2",
    "con_fij3", "cod_area", "fol_cont", "com_flex", "val_comp", "cod_frep", "pen_tipo",
    "cod_pens", "pen_comp", "est_pens", "tip_coti", "RMT_PLAN", "csr_pamp", "POR_RUAF",
    "FEC_REVI", "COD_CARE", "FEC_NOVE", "ARB_SUCU", "ARB_PROY", "ARB_AREA", "ARB_CSUC",
    "ARB_CPRO", "ARB_CARE"};

}  // namespace

// Runs for a single field and, with a null Field, for the record as a whole. Writes made here to
// other contract fields bring the handler back for those fields, so each branch must tolerate
// being entered from another one. The position is handled last, after the marks and the remembered
// values are settled.
void TFrmLorvane::dtsFrmDataChange(ui::TComponent* Sender, data::TField* Field) {
  base::TfrmFormaMaestro::dtsFrmDataChange(Sender, Field);
  TDtmLorvane& dtm = *DtmLorvane;
  base::SClientDataSet& c = *dtm.QryNmContr;
  if (!c.Active()) return;

  RefrescarPermisosDatos();

  // The changed field is the contract's field of that name: a dataset's field names differ in
  // more than letter case, so the name tells, and the search confirms it.
  auto es = [&](std::string_view nombre) {
    return Field != nullptr && &Field->DataSet() == &c &&
           rtl::SameText(Field->FieldName(), nombre) && Field == c.FindField(nombre);
  };
  const data::DataSetState estado = dtsFrm->State();

  if (Field == nullptr) {
    // The contract variables of this screen's own data module.
    const std::string& forma = Name();
    // A numbered form uses the data module with the same suffix: a form name ending in "_1" gives
    // "DtmLorvane_1", since substr keeps the underscore. If no such module is found, the grid and
    // navigator keep their present source.
    const auto guion = forma.find('_');
    const std::string modulo =
        guion == std::string::npos ? "DtmLorvane" : "DtmLorvane" + forma.substr(guion);
    if (auto* dm = dynamic_cast<TDtmLorvane*>(ui::Application()->FindComponent(modulo))) {
      Get<ui::TDBNavigator>("DBNvgDetalle").SetDataSource(dm->DtsNmDecon);
      Get<ui::TDBGrid>("DBGrdDetalle").SetDataSource(dm->DtsNmDecon);
    }

    auto& valor = Get<ui::TDBEdit>("DBEval_comp");
    const bool compensa = rtl::Trim(c.FieldByName("com_flex").AsString()) == "S";
    valor.SetReadOnly(!compensa);
    valor.SetColor(compensa ? ui::clWindow : kColorBloqueado);

    // Both groups are switched off first, so a record whose man_turn is not "S" doesn't inherit
    // enabled controls from the one shown before.
    DesActivarControlesTurnos();
    DesActivarControlesRotacion();
    if (rtl::Trim(c.FieldByName("man_turn").AsString()) == "S") {
      ActivarControlesTurnos();
      ActivarControlesRotacion();
    }
  }

  if (es("ind_acti")) dtm.gBoHojaVida = true;
  if (es("sue_basi")) {
    // The previous pay comes from the remembered value, not from the last keystroke or edit. With
    // 1000 remembered, changing the pay to 1200 and then 1300 writes 1000 to sue_ante both times.
    c.FieldByName("sue_ante").SetValue(gVrSueldo);
    dtm.gBoHojaVida = true;
    dtm.gBoCambioSueldo = true;
  }
  const rtl::Variant* conceptos[] = {&gVrConcepto1, &gVrConcepto2, &gVrConcepto3};
  // Only a field's own change is one of these fields.
  for (int n = 0; n < 3 && Field != nullptr; ++n) {
    const std::string k = std::to_string(n + 1);
    // A change of either the amount or its date restores the matching previous amount from the
    // remembered value: con_fij2 and fec_fij2 both write ant_fij2 from gVrConcepto2.
    if (es(("con_fij" + k).c_str()) || es(("fec_fij" + k).c_str())) {
      c.FieldByName("ant_fij" + k).SetValue(*conceptos[n]);
      dtm.gBoCambioSueldo = true;
    }
  }
  // COD_CARE and the fields of the last step are in the list too.
  for (std::string_view campo : kCamposHojaVida) {
    if (es(campo)) {
      dtm.gBoHojaVida = true;
      break;
    }
  }
  if (dtm.gBoDistri && (es("cod_ccos") || es("ARB_CSUC") || es("ARB_CPRO") || es("ARB_CARE")))
    dtm.gBoHisdistr = true;

  if (es("ind_acti") && EsEdicion(estado)) {
    const std::string activo = rtl::Trim(c.FieldByName("ind_acti").AsString());
    if (activo == "A" || activo == "P" || activo == "J" || activo == "B") {
      dtm.gBoHojaVida = true;
      // Only an existing record raises the question; during an insert fec_deja is left alone.
      // Answering anything but Yes keeps the date.
      if (estado == data::DataSetState::Edit &&
          ui::MessageDlg("Desea Cambiar la Fecha Actual de Transacción?",
                         ui::TMsgDlgType::mtConfirmation, {ui::mbYes, ui::mbNo}) == ui::mrYes) {
        c.FieldByName("fec_deja").Clear();
      }
    }
  }

  if (es("fec_suel")) dtm.gBoCambioSueldo = true;

  if (es("fec_ingr") && EsEdicion(estado)) {
    ui::TTabSheet* paginas[] = {TbSFijo1, TbsFijo2, TbSFijo3};
    for (int n = 0; n < 3; ++n) {
      // ConFijo hides the page of a concept that isn't configured, so only the dates of configured
      // concepts follow the entry date. Each of these writes comes back through the fec_fij
      // branch, which also marks a pay change.
      if (paginas[n]->TabVisible())
        c.FieldByName("fec_fij" + std::to_string(n + 1)).SetValue(c.FieldByName("fec_ingr").Value());
    }
  }

  if (es("cod_arbo")) {
    const int arbol = c.FieldByName("cod_arbo").AsInteger();
    CargarArbolContrato(arbol);
    dtm.gIntCod_arbo = arbol;
  }

  // Takes the baseline for the "previous" fields. A change of rmt_nive renews it as well, so pay
  // edited before that change becomes the new baseline.
  if (es("rmt_nive") || Field == nullptr) {
    gVrSueldo = Numero(c.FieldByName("sue_basi"));
    gVrConcepto1 = Numero(c.FieldByName("con_fij1"));
    gVrConcepto2 = Numero(c.FieldByName("con_fij2"));
    gVrConcepto3 = Numero(c.FieldByName("con_fij3"));
    dtm.gDtFechaSueldo = c.FieldByName("fec_suel").Value();
    dtm.gFechaConcepto1 = c.FieldByName("fec_fij1").Value();
    dtm.gFechaConcepto2 = c.FieldByName("fec_fij2").Value();
    dtm.gFechaConcepto3 = c.FieldByName("fec_fij3").Value();
    data::TField& arbol = c.FieldByName("cod_arbo");
    // The tree is reloaded only when its code differs from the one last loaded, which spares a
    // reload while moving among records that share a tree. A null code leaves the present tree in
    // place. The company switch resets gIntCod_arbo to 0, so the next record with a nonzero code
    // loads its tree again.
    if (DtmGnArbol->QryGnArbol().Active() && !arbol.IsNull() &&
        arbol.AsInteger() != dtm.gIntCod_arbo) {
      CargarArbolContrato(arbol.AsInteger());
      dtm.gIntCod_arbo = arbol.AsInteger();
    }
  }
  // Remembers the position to go back to if a later change of it is refused.
  if (Field == nullptr) gStCargoMostrado = c.FieldByName("cod_carg").AsString();

  if (es("cod_carg")) CambioCargo();
}

void TFrmLorvane::CargarArbolContrato(int pInArbol) {
  auto& vista = Get<ui::TTreeView>("VirtualStringTree1");
  DtmGnArbol->CargarArbol(0, DCOMCnction, &vista, CodigoEmpresa(), pInArbol, vista.OnDblClick,
                          "BI");
}

// Judges a new position in order: refuse it, accept it without touching the pay, or offer to copy
// the position's pay into the record. Everything that can stop the copy comes before the first pay
// field is written.
void TFrmLorvane::CambioCargo() {
  // Putting the previous position back runs this handler again for it: that write is not a
  // change to judge.
  if (gBoRestaurandoCargo) return;
  TDtmLorvane& dtm = *DtmLorvane;
  base::SClientDataSet& c = *dtm.QryNmContr;
  const data::DataSetState estado = dtsFrm->State();
  // One "N" among the four pay rights is enough to count as lacking them.
  const bool sinPermisoPago = Permiso("PER_MODS") == "N" || Permiso("PER_MOD1") == "N" ||
                              Permiso("PER_MOD2") == "N" || Permiso("PER_MOD3") == "N";

  if (estado == data::DataSetState::Edit) {
    SpdBttnPlanta->SetEnabled(Permiso("ACT_PLAN") == "S");
    const std::string cambia = Permiso("CAM_CARG");
    // Without the pay rights, an existing record may change position only if CAM_CARG is neither
    // "N" nor empty. Inserts skip this refusal.
    if (sinPermisoPago && (cambia == "N" || cambia.empty())) {
      // Refused: the record keeps the position it had, so that nothing later saves the change.
      gBoRestaurandoCargo = true;
      try {
        c.FieldByName("cod_carg").SetAsString(gStCargoMostrado);
      } catch (...) {
        // The flag must be cleared even when the write fails; left set, it would make every later
        // position change return at the top unjudged.
        gBoRestaurandoCargo = false;
        throw;
      }
      gBoRestaurandoCargo = false;
      throw rtl::Exception(
          "No puede hacer un cambio de Cargo, ya que no posee los permisos suficientes para "
          "hacerlo.");
    }
  }
  if (!EsEdicion(estado)) return;
  // The accepted position becomes the one a later refusal restores.
  gStCargoMostrado = c.FieldByName("cod_carg").AsString();
  dtm.gBoCambioSueldo = false;
  SpdBttnPlanta->SetEnabled(Permiso("ACT_PLAN") == "S");
  // The user may change the position but not the pay, so the new position stands and no pay is
  // offered.
  if (sinPermisoPago && Permiso("CAM_CARG") == "S") return;

  // Selects the second pay scale, used when the regime group is visible and REG_SALA is "N";
  // otherwise the first scale applies.
  const bool segunda =
      DBRGTpReg->Visible() && rtl::Trim(c.FieldByName("REG_SALA").AsString()) == "N";

  std::string pregunta = "Desea Actualizar Sueldos a Partir de Cargos ?";
  const std::string entidad =
      rtl::UpperCase(rtl::Trim(dtm.QryGnEmpre->FieldByName("TIP_ENTI").AsString()));
  // The first letter of TIP_ENTI only changes the wording. With "R" and REG_SALA "N", the question
  // names 'Por horas'; other letters keep the plain question.
  if (!entidad.empty() && DBRGTpReg->Visible()) {
    const bool noAcogido = rtl::Trim(c.FieldByName("REG_SALA").AsString()) == "N";
    if (entidad[0] == 'P') {
      pregunta = std::string(noAcogido ? "Regimen Salarial: 'No Acogido'"
                                       : "Regimen Salarial: 'Acogido'") +
                 "\r\nDesea Actualizar Sueldos a Partir de Cargos usando este regimen salarial ?";
    } else if (entidad[0] == 'R') {
      pregunta = std::string(noAcogido ? "Tipo de pago: 'Por horas'" : "Tipo de pago: 'Completo'") +
                 "\r\nDesea Actualizar Sueldos a Partir de Cargos usando este tipo de pago?";
    }
  }
  if (ui::Application()->MessageBox(pregunta, "Definición de Contratos",
                                    ui::kMbYesNo | ui::kMbIconQuestion) != ui::kIdYes)
    return;

  const bool tieneFila = dtm.EnlazarCargoBiAcarg();
  // Checked before anything is written: the record and the markers stay as they were.
  if (segunda && !tieneFila)
    throw rtl::Exception(
        "El Cargo seleccionado no tiene información en el maestro ZBiAcarg. Verifique por "
        "favor!!!");
  dtm.gBoActualizaNoAcogido = segunda;

  base::SClientDataSet& primera = *dtm.QryBusCarg;
  base::SClientDataSet& maestro = *dtm.QryBusACarg;
  // Must precede the write to sue_basi, because that write re-enters the change handler, which
  // fills sue_ante from gVrSueldo. With pay going from 1000 to 1500, an older gVrSueldo of 900
  // would otherwise end up as the previous pay.
  gVrSueldo = Numero(c.FieldByName("sue_basi"));
  c.FieldByName("sue_ante").SetValue(c.FieldByName("sue_basi").Value());
  c.FieldByName("sue_basi").SetValue(segunda ? maestro.FieldByName("SUE_BAS2").Value()
                                             : primera.FieldByName("SUE_BASI").Value());

  const bool configurado[] = {gBoConFijo1, gBoConFijo2, gBoConFijo3};
  rtl::Variant* valores[] = {&gVrConcepto1, &gVrConcepto2, &gVrConcepto3};
  rtl::Variant* fechas[] = {&dtm.gFechaConcepto1, &dtm.gFechaConcepto2, &dtm.gFechaConcepto3};
  // The position in this array matches the concept number less one: for n = 1, con_fij2 comes from
  // PRI_TECN on the first scale or CON_FIA2 on the second.
  const char* columnaPrimera[] = {"GAS_REPR", "PRI_TECN", "PRI_ANTI"};
  for (int n = 0; n < 3; ++n) {
    // Concepts the company hasn't configured keep their amounts, dates and previous values.
    if (!configurado[n]) continue;
    const std::string k = std::to_string(n + 1);
    data::TField& concepto = c.FieldByName("con_fij" + k);
    data::TField& fecha = c.FieldByName("fec_fij" + k);
    *valores[n] = Numero(concepto);
    *fechas[n] = fecha.Value();
    // The old amount is saved here and in the remembered value before the new one is written, so
    // the re-entered handler writes the same previous amount again.
    c.FieldByName("ant_fij" + k).SetValue(concepto.Value());
    concepto.SetValue(segunda ? maestro.FieldByName("CON_FIA" + k).Value()
                              : primera.FieldByName(columnaPrimera[n]).Value());
    fecha.SetValue(*fechas[n]);
  }
  // Set once the copy is complete; gBoActualizaSueldoCargo separately records that the pay came
  // from the position.
  dtm.gBoCambioSueldo = true;
  dtm.gBoActualizaSueldoCargo = true;
}
