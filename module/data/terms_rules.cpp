// Field rules of the contract's terms, pay, shifts, social security, staff-plant post and
// organisation-tree placement.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "DLorvane.h"
#include "reglas_campos.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dbctrls.h"

namespace {

// A value-set check: the value must be one of the codes, or the message is raised.
void Verificar(const data::TField& pCampo, std::initializer_list<const char*> pLista,
               const char* pStMensaje) {
  if (!EnLista(TextoCampo(pCampo), pLista)) throw rtl::Exception(pStMensaje);
}

}  // namespace

// Assigns the handler rather than adding to a list, so a second rule for the same field replaces
// the first. The lambda copies the member pointer but refers to this module through its captured
// pointer, so the module must outlive the binding.
void TDtmLorvane::ReglaValidacion(const char* pStCampo, TReglaCampo pRegla) {
  QryNmContr->FieldByName(pStCampo).OnValidate = [this, pRegla](data::TField& f) {
    (this->*pRegla)(f);
  };
}

// Kept apart from the validation binding, so one field can have both kinds of rule, as rot_turn,
// TIP_CNFJ and tip_cont do.
void TDtmLorvane::ReglaCambio(const char* pStCampo, TReglaCampo pRegla) {
  QryNmContr->FieldByName(pStCampo).OnChange = [this, pRegla](data::TField& f) {
    (this->*pRegla)(f);
  };
}

void TDtmLorvane::EnlazarReglasCondiciones() {
  ReglaCambio("nro_cont", &TDtmLorvane::QryNmContrnro_contChange);
  // This rule receives the typed text as well as the field, so it does not fit the TReglaCampo
  // signature and is bound directly.
  QryNmContr->FieldByName("pen_tipo").OnSetText = [this](data::TField& f, const std::string& t) {
    QryNmContrpen_tipoSetText(f, t);
  };
  ReglaValidacion("reg_cesa", &TDtmLorvane::QryNmContrreg_cesaValidate);
  ReglaValidacion("rmt_nive", &TDtmLorvane::QryNmContrrmt_niveValidate);
  ReglaValidacion("RMT_PLAN", &TDtmLorvane::QryNmContrRMT_PLANValidate);
  ReglaCambio("rot_turn", &TDtmLorvane::QryNmContrrot_turnChange);
  ReglaValidacion("rot_turn", &TDtmLorvane::QryNmContrrot_turnValidate);
  ReglaValidacion("sue_basi", &TDtmLorvane::QryNmContrsue_basiValidate);
  ReglaCambio("TIP_CNFJ", &TDtmLorvane::QryNmContrTIP_CNFJChange);
  ReglaValidacion("TIP_CNFJ", &TDtmLorvane::QryNmContrTIP_CNFJValidate);
  ReglaCambio("tip_cont", &TDtmLorvane::QryNmContrtip_contChange);
  ReglaValidacion("tip_cont", &TDtmLorvane::QryNmContrtip_contValidate);
  ReglaValidacion("tip_pens", &TDtmLorvane::QryNmContrtip_pensValidate);
  ReglaValidacion("tip_remu", &TDtmLorvane::QryNmContrtip_remuValidate);
  ReglaValidacion("tip_rete", &TDtmLorvane::QryNmContrtip_reteValidate);
  ReglaValidacion("tip_sala", &TDtmLorvane::QryNmContrtip_salaValidate);
}

// ---------------------------------------------------------------------------------------------
// Value-set checks.

void TDtmLorvane::QryNmContrtip_contValidate(data::TField& Sender) {
  // Country 5 skips the value check but not the probation date. Elsewhere a refused type throws
  // first, so the date is not recalculated.
  if (PaisEmpresaPantalla() != 5)
    Verificar(Sender, {"F", "I", "S", "P", "C", "O"},
              "Valor Invalido para Tipo Contrato [ F , I, S, P, C, O ] ");
  CalcularFechaPeriodoPrueba();
}

void TDtmLorvane::QryNmContrtip_salaValidate(data::TField& Sender) {
  if (PaisEmpresaPantalla() != 5)
    Verificar(Sender, {"F", "I", "V"}, "Valor Invalido para Tipo Salario [ F , I, V ]");
}

void TDtmLorvane::QryNmContrrot_turnValidate(data::TField& Sender) {
  if (PaisEmpresaPantalla() != 5)
    Verificar(Sender, {"S", "N"}, "Valor Invalido para Indicador de Rotación de Turnos [ S , N ]");
}

void TDtmLorvane::QryNmContrtip_reteValidate(data::TField& Sender) {
  // Only countries 1 and 2 restrict the value; for the others anything is accepted.
  const int pais = PaisEmpresaPantalla();
  if (pais == 1 || pais == 2)
    Verificar(Sender, {"1", "2", "3", "4"}, "Valor Invalido para Tipo Retención [ 1 , 2 , 3 , 4 ]");
}

void TDtmLorvane::QryNmContrtip_pensValidate(data::TField& Sender) {
  const int pais = PaisEmpresaPantalla();
  if (pais == 1 || pais == 2)
    Verificar(Sender, {"N", "E", "A", "S", "D", "C", "V"},
              "Valor Invalido para Tipo Pensión [ N, E, A, S,D,C,V]");
}

void TDtmLorvane::QryNmContrreg_cesaValidate(data::TField& Sender) {
  // Judged by its first character; an empty regime has none and is refused.
  const std::string valor = TextoCampo(Sender).substr(0, 1);
  // Country 4 has its own set. "A" is valid in both sets, whereas "I" and "S" pass only here and
  // "T" only elsewhere.
  if (PaisEmpresaPantalla() == 4) {
    if (!EnLista(valor, {"A", "I", "S"}))
      throw rtl::Exception("Valor Invalido para este campo [ A, I, S ]");
  } else if (!EnLista(valor, {"T", "C", "N", "O", "A", "L"})) {
    throw rtl::Exception("Valor Invalido para este campo [ T, C, N, O, A, L ]");
  }
}

void TDtmLorvane::QryNmContrtip_remuValidate(data::TField& Sender) {
  const std::string valor = TextoCampo(Sender);
  int numero = 0;
  // A text that does not parse is forced to 0, so the test below refuses it together with zero and
  // negatives. "M" and "12" pass; "X", "0" and "-3" raise the message.
  if (!rtl::TryStrToInt(valor, numero)) numero = 0;
  if (!EnLista(valor, {"C", "P", "M", "H"}) && numero <= 0)
    throw rtl::Exception(
        "Valor No válido para el Tipo de Remuneración [C, M. P, H ó Número]");
}

// ---------------------------------------------------------------------------------------------
// Kind of fixed-term contract, contract type and the probation period.

void TDtmLorvane::QryNmContrTIP_CNFJValidate(data::TField& Sender) {
  // The probation date follows the proposed kind, and stays even when the kind is refused.
  CalcularFechaPeriodoPrueba();
  const std::string valor = TextoCampo(Sender);
  // Empty and "N" need no check. Other values must be among those of the screen's radio group, so
  // without that control they are all refused.
  if (!valor.empty() && valor != "N") {
    auto* grupo = ControlPantalla<ui::TDBRadioGroup>("DBRGTIP_CNFJ");
    bool valido = false;
    if (grupo != nullptr) {
      // The comparison ignores case, and the loop stops at the first match.
      for (int i = 0; i < grupo->Values().Count() && !valido; ++i)
        valido = rtl::SameText(grupo->Values()[i], valor);
    }
    if (!valido) throw rtl::Exception(rtl::QuotedStr(valor) + " No es un TIP_CNFJ válido.");
  }
  LabelsSueldosHonorarios();
}

void TDtmLorvane::QryNmContrTIP_CNFJChange(data::TField& Sender) {
  const std::string valor = TextoCampo(Sender);
  if (valor.empty() || valor == "N") return;
  // Derives the contract type from the kind: "A" gives "S", "H" gives "F" and "G" gives "I". A
  // kind outside the lists yields nullptr and leaves tip_cont alone. The assigned field has rules
  // of its own, bound in EnlazarReglasCondiciones.
  const char* tipo = EnLista(valor, {"A", "U"})        ? "S"
                     : EnLista(valor, {"F", "H", "S"}) ? "F"
                     : valor == "G"                    ? "I"
                                                       : nullptr;
  if (tipo != nullptr) QryNmContr->FieldByName("tip_cont").SetAsString(tipo);
}

void TDtmLorvane::QryNmContrtip_contChange(data::TField& Sender) {
  // A contract of type "I" keeps no expiry date; a change to another type leaves the date as it
  // is.
  if (TextoCampo(Sender) == "I") QryNmContr->FieldByName("fec_venc").Clear();
}

// Derives FEC_PPRU from the entry date, the contract type and the kind. Both validation rules that
// call it can change its inputs, so it reads the fields afresh each time. Outside an insert, or
// for a type and kind without a probation period, the field is cleared.
void TDtmLorvane::CalcularFechaPeriodoPrueba() {
  auto campo = [&](const char* nombre) -> data::TField& { return QryNmContr->FieldByName(nombre); };
  const std::string tipo = TextoCampo(campo("tip_cont"));
  const std::string clase = TextoCampo(campo("TIP_CNFJ"));
  data::TField& prueba = campo("FEC_PPRU");
  // Computed for new contracts only.
  if ((tipo != "I" && tipo != "C" && clase != "F") ||
      QryNmContr->State() != data::DataSetState::Insert) {
    prueba.Clear();
    return;
  }
  const rtl::TDateTime inicio = campo("fec_ingr").AsDateTime();
  const int grupo = campo("cod_gpro").IsNull() ? 0 : campo("cod_gpro").AsInteger();
  // SumarDiasFecha moves the date it is given, so the entry date is copied first. The group
  // decides which calendar the days are counted in; a null group is passed as 0.
  auto fijar = [&](int pInDias) {
    rtl::TDateTime fecha = inicio;
    SumarDiasFecha(fecha, static_cast<int16_t>(pInDias), TipoCalendario(grupo));
    prueba.SetAsDateTime(fecha);
  };
  if (tipo == "I") {
    fijar(60);
  } else if (!campo("DIA_CONF").IsNull() && !campo("cod_gpro").IsNull()) {
    if (clase == "F" || tipo == "C") {
      // One fifth of DIA_CONF in whole days, at most 60. 184 gives 36, since the division drops
      // the remainder; 365 gives 73, which is cut to 60.
      fijar(std::min(campo("DIA_CONF").AsInteger() / 5, 60));
    } else if (clase == "L") {
      fijar(60);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Salary.

bool TDtmLorvane::ControlEmpresa(const char* pStColumna) {
  // The row is queried again on each call, so a changed parameter takes effect at once. Only "S"
  // turns the control on; an empty result, a null or another value leaves it off.
  try {
    QryNmEparc->Close();
    QryNmEparc->ParamByName("CODEMPR").SetAsSmallInt(CodigoEmpresa());
    QryNmEparc->Open();
    data::TField& control = QryNmEparc->FieldByName(pStColumna);
    return !QryNmEparc->IsEmpty() && !control.IsNull() && TextoCampo(control) == "S";
  } catch (const std::exception&) {
    // A parameter row that cannot be read leaves the control off.
    return false;
  }
}

bool TDtmLorvane::ControlaSueldoCargo() { return ControlEmpresa("CTR_VSCA"); }

void TDtmLorvane::QryNmContrsue_basiValidate(data::TField& Sender) {
  const std::string cargo = TextoCampo(QryNmContr->FieldByName("cod_carg"));
  // The salary limits below come from the current row of QryBusCarg, so it is moved to the
  // contract's post before they are read.
  if (QryBusCarg->Active() && TextoCampo(QryBusCarg->FieldByName("COD_CARG")) != cargo)
    QryBusCarg->Locate("COD_CARG", rtl::Variant(cargo));
  EnlazarCargoBiAcarg();
  const double sueldo = Sender.AsFloat();
  // A closed or empty dataset yields 0, which both checks below take as no limit.
  auto valor = [](base::SClientDataSet& pDataSet, const char* pStColumna) {
    return pDataSet.Active() && !pDataSet.IsEmpty() ? pDataSet.FieldByName(pStColumna).AsFloat()
                                                    : 0.0;
  };
  const double maximo = valor(*QryBusCarg, "SUE_MAXI");
  // The maximum itself is allowed: with 5000 assigned, 5000 passes and 5001 is refused.
  if (maximo > 0 && maximo < sueldo)
    throw rtl::Exception("Sueldo Básico Excede el Sueldo Maximo asignado a este Cargo!!!");
  if (ControlaSueldoCargo()) {
    // The floor applies only when the company's control is on. gBoActualizaNoAcogido decides
    // whether it is SUE_BAS2 of one dataset or SUE_BASI of the other, and a salary equal to it
    // passes.
    const double piso = gBoActualizaNoAcogido ? valor(*QryBusACarg, "SUE_BAS2")
                                              : valor(*QryBusCarg, "SUE_BASI");
    if (piso > 0 && piso > sueldo)
      throw rtl::Exception("Sueldo Básico Es Menor al Sueldo Básico asignado a este Cargo!!!");
  }
}

// ---------------------------------------------------------------------------------------------
// Staff-plant post.

void TDtmLorvane::QryNmContrRMT_PLANValidate(data::TField& Sender) {
  // A contract without a post needs no lookup, and GAS_PERS stays as it is.
  if (Sender.IsNull()) return;
  const int32_t plaza = Sender.AsInteger();
  const int empresa = CodigoEmpresa();
  // The flags are read for the company's row.
  AbrirEmpresa();
  // The contract must be in edit state because this block writes GAS_PERS into it.
  if (rtl::VarToStr(VerDigiFlags("Z0000006")) == "S" && EnEdicion(*QryNmContr)) {
    // Of an active contract the post's type is in the plant, of another in its history.
    base::SClientDataSet& plantas =
        TextoCampo(QryNmContr->FieldByName("ind_acti")) == "A" ? *QryAcPlant2 : *QryAcHplan;
    // One piece of code serves both queries through the reference, so their parameters and the
    // TIP_CARG column must keep the same names.
    plantas.Close();
    plantas.ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
    plantas.ParamByName("P_RMT_PLAN").SetAsInteger(plaza);
    plantas.Open();
    const std::string tipoCargo =
        plantas.IsEmpty() ? std::string() : TextoCampo(plantas.FieldByName("TIP_CARG"));
    QryAcTipca->Close();
    QryAcTipca->ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
    QryAcTipca->ParamByName("P_TIP_CARG").SetAsString(tipoCargo);
    QryAcTipca->Open();
    // Written even when the lookup finds nothing, so that the value of the previous post does not
    // stay behind.
    QryNmContr->FieldByName("GAS_PERS")
        .SetAsString(QryAcTipca->IsEmpty() ? std::string()
                                           : QryAcTipca->FieldByName("GAS_PERS").AsString());
  }
  // The post has to exist only when this setting is not "S".
  if (ManejaPlantaPantalla() != "S") {
    QryIdPlant->Close();
    QryIdPlant->ParamByName("PSMCOD_EMPR").SetAsSmallInt(empresa);
    QryIdPlant->ParamByName("PINRMT_PLAN").SetAsInteger(plaza);
    QryIdPlant->Open();
    if (QryIdPlant->IsEmpty()) {
      // The field is emptied before the message is raised. Should that run this rule again, the
      // null test at the top ends it.
      Sender.Clear();
      throw rtl::Exception("El ID PLANTA Seleccionado no Existe en la Base de Datos");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Organisation-tree placement.

void TDtmLorvane::QryNmContrrmt_niveValidate(data::TField& Sender) {
  // A null node leaves the level codes already in the record.
  if (!Sender.IsNull()) CalculaNiveles(Sender);
}

// Climbs from the chosen node to the root, one query per level, and gathers the codes by depth
// before writing any. The tree is identified by cod_arbo and ide_arbo, so the contract must hold
// both beforehand.
void TDtmLorvane::CalculaNiveles(data::TField& Sender) {
  // The record holds seven levels; a node deeper than that fills levels 1 to 7 of its path.
  int32_t niveles[7] = {0, 0, 0, 0, 0, 0, 0};
  const int empresa = CodigoEmpresa();
  const int arbol = QryNmContr->FieldByName("cod_arbo").AsInteger();
  const std::string ide = TextoCampo(QryNmContr->FieldByName("ide_arbo"));
  // Moves the single node query to another node. Reopening discards the current row, so its values
  // must be read before the call.
  auto abrir = [&](int32_t pInNodo) {
    QryGnAnive->Close();
    QryGnAnive->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    QryGnAnive->ParamByName("PSM_COD_ARBO").SetAsSmallInt(arbol);
    QryGnAnive->ParamByName("PST_IDE_ARBO").SetAsString(ide);
    QryGnAnive->ParamByName("PIN_RMT_ANIV").SetAsInteger(pInNodo);
    QryGnAnive->Open();
  };
  abrir(Sender.AsInteger());
  // An unknown node changes nothing in the contract.
  if (QryGnAnive->IsEmpty()) return;
  const int n = QryGnAnive->FieldByName("NUM_NIVE").AsInteger();
  // The node's own depth gives the number of steps. At depth 3 its code goes to niveles[2], its
  // parent's to niveles[1] and the root's to niveles[0]; levels 4 to 7 stay 0.
  for (int j = n; j >= 1; --j) {
    const int32_t codigo =
        QryGnAnive->IsEmpty() ? 0 : QryGnAnive->FieldByName("COD_NIVE").AsInteger();
    // The test guards the array. From depth 9, levels 9 and 8 are climbed but not stored.
    if (j <= 7) niveles[j - 1] = codigo;
    // An ancestor that is not found counts as code 0 and parent 0, so the climb still runs its
    // full number of steps.
    const int32_t padre =
        QryGnAnive->IsEmpty() ? 0 : QryGnAnive->FieldByName("RMT_ANTE").AsInteger();
    abrir(padre);
  }
  // Outside an edit state the climb has no effect on the record. Otherwise all seven fields are
  // written, zeros included, which removes deeper levels left by an earlier node.
  if (EnEdicion(Sender.DataSet())) {
    for (int i = 0; i < 7; ++i)
      QryNmContr->FieldByName("cod_niv" + std::to_string(i + 1)).SetAsInteger(niveles[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// Contract number, contributor type and weekend rotation.

void TDtmLorvane::QryNmContrnro_contChange(data::TField& Sender) {
  // Taken as unsigned, bytes above 127 stay positive and match none of the ranges, so accented
  // letters are refused, as are spaces and hyphens. An empty number passes.
  for (unsigned char c : TextoCampo(Sender)) {
    const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letra && !(c >= '0' && c <= '9'))
      throw rtl::Exception("Solo esta permitido letras o números en el contrato");
  }
}

// Keeps only what stands before the first dot: "12. Text" stores "12". Blank text, text without a
// dot and text that begins with one clear the field.
void TDtmLorvane::QryNmContrpen_tipoSetText(data::TField& Sender, const std::string& Text) {
  const std::string::size_type punto = Text.find('.');
  const std::string numero = punto == std::string::npos ? std::string() : Text.substr(0, punto);
  if (rtl::Trim(Text).empty() || numero.empty()) {
    Sender.Clear();
  } else {
    Sender.SetAsString(numero);
  }
}

// Both shift codes are dropped whatever the new value, so they have to be chosen again after each
// change of rotation.
void TDtmLorvane::QryNmContrrot_turnChange(data::TField&) {
  QryNmContr->FieldByName("cod_turn").Clear();
  QryNmContr->FieldByName("cod_gtur").Clear();
}
