// Field rules of the contract's dates, the days of a fixed-term contract, the group's effect on
// the expiry date, and the status.
#include <string>

#include "DLorvane.h"
#include "reglas_campos.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/stdctrls.h"

namespace {

// An empty date reads as day 0, earlier than any real date.
rtl::TDateTime Fecha(const data::TField& pCampo) {
  return pCampo.IsNull() ? rtl::TDateTime(0) : pCampo.AsDateTime();
}

// Null and day 0 both count as no date, matching how Fecha reads a null.
bool Vacia(const data::TField& pCampo) { return pCampo.IsNull() || pCampo.AsDateTime() == 0; }

// Drops the time of day, so two moments of the same day compare as equal.
int Dia(rtl::TDateTime pDtFecha) { return static_cast<int>(pDtFecha); }

}  // namespace

// Ties the contract's fields to their rules; a rule not bound here does not run. A validation rule
// refuses a value by throwing, while the change rules mostly carry a new value on to other fields.
// Those writes can set off further rules, which is why several handlers compare before they write
// and depend on the order of their steps.
void TDtmLorvane::EnlazarReglasFechas() {
  ReglaCambio("fec_cont", &TDtmLorvane::QryNmContrfec_contChange);
  ReglaCambio("fec_ingr", &TDtmLorvane::QryNmContrfec_ingrChange);
  ReglaValidacion("fec_ingr", &TDtmLorvane::QryNmContrfec_ingrValidate);
  ReglaCambio("fec_nomb", &TDtmLorvane::QryNmContrfec_nombChange);
  ReglaCambio("fec_pose", &TDtmLorvane::QryNmContrfec_poseChange);
  ReglaValidacion("fec_pose", &TDtmLorvane::QryNmContrfec_poseValidate);
  ReglaValidacion("fec_deja", &TDtmLorvane::QryNmContrfec_dejaValidate);
  ReglaValidacion("fec_suel", &TDtmLorvane::QryNmContrfec_suelValidate);
  ReglaValidacion("fec_venc", &TDtmLorvane::QryNmContrfec_vencValidate);
  ReglaCambio("DIA_CONF", &TDtmLorvane::QryNmContrDIA_CONFChange);
  ReglaValidacion("DIA_CONF", &TDtmLorvane::QryNmContrDIA_CONFValidate);
  ReglaCambio("cod_gpro", &TDtmLorvane::QryNmContrcod_gproChange);
  ReglaCambio("ind_acti", &TDtmLorvane::QryNmContrind_actiChange);
  ReglaValidacion("ind_acti", &TDtmLorvane::QryNmContrind_actiValidate);
}

bool TDtmLorvane::Insertando() const { return QryNmContr->State() == data::DataSetState::Insert; }

bool TDtmLorvane::Editando() const { return QryNmContr->State() == data::DataSetState::Edit; }

// ---------------------------------------------------------------------------------------------
// Contract, entry, appointment and taking-of-office dates.

void TDtmLorvane::QryNmContrfec_contChange(data::TField&) {
  // Seniority is worked out from here just for a new contract of entity type 1 when the screen
  // asks for the calculation.
  if (Insertando() && gInTipEntidad == 1 && CalculaAntiguedadPantalla() == "S")
    CalculaFecAnti(QryNmContr->FieldByName("cod_empl").AsFloat());
}

void TDtmLorvane::QryNmContrfec_ingrValidate(data::TField& Sender) {
  data::TField& contrato = QryNmContr->FieldByName("fec_cont");
  // An empty contract date reads as day 0 and so cannot block the entry date; the line after the
  // check then fills it with the entry date. Equal dates pass.
  if (!Sender.IsNull() && Sender.AsDateTime() < Fecha(contrato))
    throw rtl::Exception("Fecha de Contrato Mayor que Fecha de Ingreso!!!!");
  if (Vacia(contrato)) contrato.SetValue(Sender.Value());
  CalcularFechaPeriodoPrueba();
}

// Carries a new entry date to the dates that start with it: severance, holidays, salary and, when
// they apply, seniority and contract. The expiry date is cleared and then recomputed from the new
// entry date, with the old value kept aside for the user who declines.
void TDtmLorvane::QryNmContrfec_ingrChange(data::TField& Sender) {
  auto campo = [&](const char* nombre) -> data::TField& { return QryNmContr->FieldByName(nombre); };
  const rtl::Variant ingreso = Sender.Value();
  gFechaConcepto1 = gFechaConcepto2 = gFechaConcepto3 = ingreso;
  // A No to the expiry question gives back the date from before this change.
  fecVencPrevia_ = rtl::Variant::Null();
  if (Insertando() || Editando()) {
    campo("fec_cesa").SetValue(ingreso);
    campo("fec_vaca").SetValue(ingreso);
    // When the entry date equals the taking-of-office date, seniority is left as it stands.
    if (Fecha(campo("fec_pose")) != Fecha(Sender)) {
      if (CalculaAntiguedadPantalla() == "S") {
        CalculaFecAnti(campo("cod_empl").AsFloat());
      } else {
        campo("fec_anti").SetValue(ingreso);
      }
    }
    if (Vacia(campo("fec_cont"))) campo("fec_cont").SetValue(ingreso);
    // Has to be saved before the field is cleared, or ActualizarFechaVencimiento would have
    // nothing to put back after a No.
    fecVencPrevia_ = campo("fec_venc").Value();
    campo("fec_venc").Clear();
    campo("fec_suel").SetValue(ingreso);
  }
  ActualizarFechaVencimiento("FEC_INGR");
  // Emptied again so that a later change of days or group does not bring back an expiry date that
  // belonged to this entry date.
  fecVencPrevia_ = rtl::Variant::Null();
  if (gBoDistri) campo("FEC_NOVE").SetValue(ingreso);
}

void TDtmLorvane::QryNmContrfec_nombChange(data::TField& Sender) {
  if (!Insertando()) return;
  const rtl::TDateTime nombramiento = Fecha(Sender);
  auto seguir = [&](const char* nombre) {
    data::TField& f = QryNmContr->FieldByName(nombre);
    // Writes just the dates that differ, so a date already equal is not set again.
    if (Fecha(f) != nombramiento) f.SetValue(Sender.Value());
  };
  if (gInTipEntidad == 1) {
    seguir("fec_cont");
    return;
  }
  // The order matters: with fec_cont set first, the entry date's check against it meets an equal
  // date, and with fec_pose ahead of fec_ingr the entry rule finds both equal and leaves seniority
  // alone.
  for (const char* nombre : {"fec_cont", "fec_pose", "fec_ingr", "fec_anti"}) seguir(nombre);
}

void TDtmLorvane::QryNmContrfec_poseValidate(data::TField& Sender) {
  data::TField& nombramiento = QryNmContr->FieldByName("fec_nomb");
  // An empty taking-of-office date reads as day 0, so it is refused once an appointment date is
  // filled in.
  if (!nombramiento.IsNull() && nombramiento.AsDateTime() > Fecha(Sender))
    throw rtl::Exception("Fecha de Posesion es inconsistente con Fecha de Nombramiento!!!!");
}

void TDtmLorvane::QryNmContrfec_poseChange(data::TField& Sender) {
  data::TField& ingreso = QryNmContr->FieldByName("fec_ingr");
  // The entry date follows the taking of office only on a new contract of entity type 1 with
  // gBoValRegEntr set, and only when the two differ.
  if (gBoValRegEntr && Insertando() && gInTipEntidad == 1 && Fecha(ingreso) != Fecha(Sender))
    ingreso.SetValue(Sender.Value());
}

// ---------------------------------------------------------------------------------------------
// Novelty, salary and expiry dates.

void TDtmLorvane::QryNmContrfec_dejaValidate(data::TField& Sender) {
  auto campo = [&](const char* nombre) -> data::TField& { return QryNmContr->FieldByName(nombre); };
  // An empty status is neither I nor R.
  const std::string estado = TextoCampo(campo("ind_acti")).substr(0, 1);
  if (!Sender.IsNull()) {
    const rtl::TDateTime novedad = Sender.AsDateTime();
    if ((estado == "I" || estado == "R") && !campo("fec_pose").IsNull() &&
        campo("fec_pose").AsDateTime() > novedad)
      throw rtl::Exception(
          "Fecha de Dejación Es Inconsistente con Fecha de Posesión del Cargo!!!!");
    if (Fecha(campo("fec_cont")) > novedad)
      throw rtl::Exception("Fecha de Novedad es Inconsistente con Fecha de Contrato!!!!");
  }
  // Compares whole days, so a novelty at 15:00 on the expiry day still passes.
  if (TextoCampo(campo("ind_acti")) == "R" && TextoCampo(campo("tip_cont")) == "F" &&
      Dia(Fecha(Sender)) > Dia(Fecha(campo("fec_venc"))))
    throw rtl::Exception(
        "La Fecha de la Novedad NO puede ser posterior a la Fecha de Vencimiento para Contratos "
        "Fijos !!!");
}

// Refuses a salary date earlier than the latest one in the contract's salary history; the same day
// is accepted. The history is searched by contract number, so a contract without one is turned
// away before the query.
void TDtmLorvane::QryNmContrfec_suelValidate(data::TField& Sender) {
  data::TField& empleado = QryNmContr->FieldByName("cod_empl");
  if (Sender.IsNull() || empleado.IsNull()) return;
  data::TField& numero = QryNmContr->FieldByName("nro_cont");
  if (TextoCampo(numero).empty())
    throw rtl::Exception(
        "Asigne Número de Contrato a éste Empleado Antes de Modificar Fechas de Contrato!!!");
  QryTemporal->Close();
  QryTemporal->SetCommandText(
      "SELECT MAX(FEC_NOVE) AS FECHA FROM NM_HSUEL WHERE COD_EMPR = :P_COD_EMPR "
      "AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT");
  QryTemporal->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryTemporal->ParamByName("P_COD_EMPL").SetAsFloat(empleado.AsFloat());
  QryTemporal->ParamByName("P_NRO_CONT").SetAsString(TextoCampo(numero));
  QryTemporal->Open();
  // MAX returns a row even when there is no history, but its value is null; Fecha turns that into
  // day 0, and the first salary date passes.
  const rtl::TDateTime historia =
      QryTemporal->IsEmpty() ? rtl::TDateTime(0) : Fecha(QryTemporal->FieldByName("FECHA"));
  QryTemporal->Close();
  // Holds the history's date while the check runs, so that is what remains after a refusal; an
  // accepted date replaces it below.
  gDtFechaSueldo = historia;
  if (historia > Sender.AsDateTime())
    throw rtl::Exception("Fecha de variación Salarial Inconsistente con Histórico de Sueldos!!!");
  gDtFechaSueldo = Sender.AsDateTime();
}

void TDtmLorvane::QryNmContrfec_vencValidate(data::TField& Sender) {
  auto campo = [&](const char* nombre) -> data::TField& { return QryNmContr->FieldByName(nombre); };
  // Runs before the contract class is looked at, so the unpaid-leave check also covers classes
  // that the date checks below let through.
  if ((Insertando() || Editando()) && ValLicNoRemuPantalla() == "S" && gStDigifQTN == "S" &&
      !Sender.IsNull())
    ValidarLicenciaNoRemuQtn(Sender.AsDateTime(), true);
  if (Sender.IsNull()) return;
  // Just the first letter counts, in upper case; the added space gives a blank class a letter of
  // its own that matches none of the four.
  const std::string clase = rtl::UpperCase(rtl::Trim(campo("TIP_CNFJ").AsString()) + " ").substr(0, 1);
  if (clase != "A" && clase != "F" && clase != "L" && clase != "P") return;
  const rtl::TDateTime vence = Sender.AsDateTime();
  if (!campo("fec_cont").IsNull() && campo("fec_cont").AsDateTime() > vence)
    throw rtl::Exception(
        "Fecha de Finalizacion de Contrato inconsistente con Fecha de Contrato!!!");
  if (!campo("fec_ingr").IsNull() && campo("fec_ingr").AsDateTime() > vence)
    throw rtl::Exception("Fecha de Finalizacion de Contrato inconsistente con Fecha de Inicio!!!");
  // Four months are 120 days here: 120 / 30.0 is 4 and passes, 121 gives 4.03 and is refused.
  // Dividing by an integer would let up to 149 days through.
  if (clase == "P" &&
      ServicioGeneral().DiasEntre(Fecha(campo("fec_ingr")), vence, "C") / 30.0 > 4)
    throw rtl::Exception("El tipo de contrato no puede superar cuatro meses!!!");
}

// ---------------------------------------------------------------------------------------------
// Days of the contract, group and the expiry recomputation.

void TDtmLorvane::QryNmContrDIA_CONFValidate(data::TField&) { CalcularFechaPeriodoPrueba(); }

void TDtmLorvane::QryNmContrDIA_CONFChange(data::TField&) {
  // While the screen writes the days from the expiry date, the date stays as it is.
  if (!gBoActFecVenc) ActualizarFechaVencimiento("DIA_CONF");
}

void TDtmLorvane::QryNmContrcod_gproChange(data::TField&) {
  if (gStDigifQTN != "S" && TextoCampo(QryNmContr->FieldByName("tip_cont")) != "I")
    ActualizarFechaVencimiento("COD_GPRO");
}

// Recomputes the expiry date as the entry date plus DIA_CONF days on the group's calendar: 15
// January with 90 days on calendar C gives 14 April. pStCampo names the field that changed,
// because a change of group can turn out to need no recomputation.
void TDtmLorvane::ActualizarFechaVencimiento(const std::string& pStCampo) {
  auto campo = [&](const char* nombre) -> data::TField& { return QryNmContr->FieldByName(nombre); };
  auto sinDias = [&] { return campo("DIA_CONF").IsNull() || campo("DIA_CONF").AsInteger() == 0; };
  // The screen may fill in the days from other data, so they are tested again below; without days
  // or a group the expiry date stays as it is.
  if (sinDias()) CalculaNroDiasPantalla();
  rtl::TDateTime fecha = Fecha(campo("fec_ingr"));
  if (campo("cod_gpro").IsNull() || sinDias()) return;
  // The user is asked for type F; the other types are recomputed without a question.
  if (TextoCampo(campo("tip_cont")) == "F" &&
      ui::MessageDlg("¿Desea Actualizar Fecha Vencimiento?", ui::TMsgDlgType::mtConfirmation,
                     {ui::mbYes, ui::mbNo}) == ui::mrNo) {
    // The expiry date an entry-date change cleared comes back.
    if (!fecVencPrevia_.IsNullOrEmpty()) campo("fec_venc").SetValue(fecVencPrevia_);
    return;
  }
  const std::string tipo = TipoCalendario(campo("cod_gpro").AsInteger());
  if (Editando() && pStCampo == "COD_GPRO") {
    const rtl::Variant anterior = campo("cod_gpro").OldValue();
    // If the old and the new group share a calendar, the days would be counted the same way, so
    // the present date stays.
    if (!anterior.IsNullOrEmpty() && TipoCalendario(anterior.AsInteger()) == tipo) return;
  }
  // A calendar code other than C or A adds nothing, and the expiry date then equals the entry
  // date.
  SumarDiasFecha(fecha, static_cast<int16_t>(campo("DIA_CONF").AsInteger()), tipo);
  campo("fec_venc").SetAsDateTime(fecha);
}

// ---------------------------------------------------------------------------------------------
// Status.

void TDtmLorvane::QryNmContrind_actiValidate(data::TField& Sender) {
  const std::string estado = TextoCampo(Sender);
  // Country 5 accepts any status; elsewhere the status must be one of these six letters.
  if (PaisEmpresaPantalla() != 5 && estado != "A" && estado != "I" && estado != "R" &&
      estado != "J" && estado != "B" && estado != "P")
    throw rtl::Exception("Valor Invalido para este campo [ A, I, R, N, P, J, B ]");
  if (estado == "P" || estado == "J" || estado == "B") {
    if (auto* l = ControlPantalla<ui::TControl>("Label24")) l->SetCaption("Fecha Inicio Suspensión ");
    if (auto* l = ControlPantalla<ui::TControl>("Label25")) l->SetCaption("Fecha Final Suspensión ");
  }
}

void TDtmLorvane::QryNmContrind_actiChange(data::TField& Sender) {
  const std::string estado = TextoCampo(Sender);
  if (estado != "I" && estado != "R" && !Insertando() &&
      ui::MessageDlg("Desea Modificar el Motivo de Movimiento?", ui::TMsgDlgType::mtConfirmation,
                     {ui::mbYes, ui::mbNo}) == ui::mrYes)
    QryNmContr->FieldByName("cod_mdej").Clear();
  const std::string cargo = TextoCampo(QryNmContr->FieldByName("cod_carg"));
  // Setting an existing contract to A takes up a place in its position, so the quota is checked
  // here; it is looked up last, after the cheaper conditions hold.
  if (Editando() && estado == "A" && !cargo.empty() && ControlaCargosOcupados() &&
      CupoCargoLleno(cargo))
    throw rtl::Exception("Numero de Plazas Ocupadas para Este Cargo Sobrepasa el Cupo");
}
