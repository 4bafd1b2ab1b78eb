// Field rules of the employee, the contract number, the position and its quota, the boss, the
// organisation codes and the one-letter options of the contract.
#include <initializer_list>
#include <memory>
#include <string>

#include "DLorvane.h"
#include "reglas_campos.h"
#include "codigos.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/form_description.h"
#include "ui/stdctrls.h"

namespace {

// The first letter of a value; a blank for an empty one.
std::string PrimeraLetra(const data::TField& pCampo) {
  // The blank is in none of the lists checked here, so an empty value is refused. Just the first
  // character counts: "CX" is judged as "C".
  const std::string valor = pCampo.AsString();
  return valor.empty() ? std::string(" ") : valor.substr(0, 1);
}

// The codes checked against their lookup, the message of a missing one and, for the two that
// carry an activity mark, the message of an inactive one.
struct TExistencia {
  // Compared exactly, letter case included, so it must be written as the callers pass it to
  // VerificarCodigo.
  const char* campo;
  const char* noExiste;
  // nullptr where existence alone is checked; a text here also makes VerificarCodigo read
  // IND_ACTI, so the lookup must have that column.
  const char* inactivo;
};
const TExistencia kExistencias[] = {
    {"cod_area", "Código de Area No Existe En la Base de Datos!!!", nullptr},
    {"cod_ccos", "Código de Centro de Costo No Existe En la Base de Datos!!!",
     "Centro de Costo se encuentra inactivo En la Base de Datos!!!"},
    {"cod_cenp", "Código de Centro de Trabajo No Existe En la Base de Datos!!!", nullptr},
    {"cod_esca", "Código de Estado de Cargo No Existe En la Base de Datos!!!", nullptr},
    {"cod_gpro", "Código de Grupo de Prototipos No Existe En la Base de Datos!!!", nullptr},
    {"cod_gtur", "Grupo de Turnos No Existe En la Base de Datos!!!", nullptr},
    {"cod_mdej", "Motivo de Movimiento  No Existe En la Base de Datos!!!", nullptr},
    {"cod_tnom", "Clase de Nómina No Existe En la Base de Datos!!!", nullptr},
    {"cod_turn", "Código de Turno No Existe En la Base de Datos!!!", nullptr},
    {"cod_carg", "Código de Cargo No Existe En la Base de Datos!!!",
     "Cargo se encuentra inactivo En la Base de Datos!!!"},
};

// A missing row is a mistake in the program and not in the data, hence the different exception. It
// shows at the first value that is not empty, since VerificarCodigo returns earlier for an empty
// one.
const TExistencia& ExistenciaDe(const char* pStCampo) {
  for (const auto& e : kExistencias)
    if (std::string(e.campo) == pStCampo) return e;
  throw rtl::EInvalidOperation(std::string("no existence check for ") + pStCampo);
}

}  // namespace

// Called from CrearDatasets once the contract's fields exist, as the rules are attached to them by
// name. A code with both a validation and a change rule, such as cod_carg, has the check in the
// first and the follow-up work in the second.
void TDtmLorvane::EnlazarReglasOrganizacion() {
  ReglaValidacion("cod_empl", &TDtmLorvane::QryNmContrcod_emplValidate);
  ReglaCambio("cod_carg", &TDtmLorvane::QryNmContrcod_cargChange);
  ReglaValidacion("cod_carg", &TDtmLorvane::QryNmContrcod_cargValidate);
  ReglaValidacion("COD_CARE", &TDtmLorvane::QryNmContrCOD_CAREValidate);
  ReglaValidacion("cod_frep", &TDtmLorvane::QryNmContrcod_frepValidate);
  ReglaValidacion("cod_arbo", &TDtmLorvane::QryNmContrcod_arboValidate);
  // These codes need nothing beyond the existence check and share one handler. cod_carg and
  // cod_gpro are left out because their own methods do more and call VerificarCodigo themselves.
  // The name captured points to a literal, so it is still valid when the rule runs later.
  for (const char* nombre : {"cod_area", "cod_ccos", "cod_cenp", "cod_esca", "cod_gtur",
                             "cod_mdej", "cod_tnom", "cod_turn"}) {
    QryNmContr->FieldByName(nombre).OnValidate = [this, nombre](data::TField& f) { VerificarCodigo(f, nombre); };
  }
  ReglaValidacion("cod_gpro", &TDtmLorvane::QryNmContrcod_gproValidate);
  ReglaCambio("cod_gtur", &TDtmLorvane::QryNmContrcod_gturChange);
  ReglaValidacion("CLA_CATE", &TDtmLorvane::QryNmContrCLA_CATEValidate);
  ReglaValidacion("for_pago", &TDtmLorvane::QryNmContrfor_pagoValidate);
  ReglaValidacion("ind_sind", &TDtmLorvane::QryNmContrind_sindValidate);
  ReglaValidacion("man_turn", &TDtmLorvane::QryNmContrman_turnValidate);
  ReglaCambio("man_turn", &TDtmLorvane::QryNmContrman_turnChange);
  ReglaCambio("com_flex", &TDtmLorvane::QryNmContrcom_flexChange);
}

void TDtmLorvane::AbrirEmpresa() {
  // The company's row is what the company switch leaves open; the rules read it again when not.
  if (QryGnEmpre->Active() && !QryGnEmpre->IsEmpty() &&
      QryGnEmpre->FieldByName("COD_EMPR").AsInteger() == CodigoEmpresa())
    return;
  // Closed first so that the new parameter takes effect. The query may come back without a row if
  // the company is unknown, which is why the callers test IsEmpty before they read a column.
  QryGnEmpre->Close();
  QryGnEmpre->ParamByName("PCODEMPR").SetAsSmallInt(CodigoEmpresa());
  QryGnEmpre->Open();
}

// ---------------------------------------------------------------------------------------------
// Codes that must exist.

bool TDtmLorvane::VerificarCodigo(data::TField& Sender, const char* pStCampo) {
  // Three outcomes: false for an empty value, without a query; true for a code that exists and,
  // where it matters, is active; an exception for the rest. An empty code is therefore accepted
  // here.
  const std::string valor = TextoCampo(Sender);
  if (valor.empty()) return false;
  const TDescripcionCodigo* d = DescripcionDeCodigo(pStCampo);
  const TExistencia& e = ExistenciaDe(pStCampo);
  // The description names the dataset by a pointer to member, so one method serves all the codes.
  // A code needs an entry both there and in kExistencias.
  base::SClientDataSet& consulta = *(this->*(d->dataset));
  ServicioGeneral().ReConsultar(consulta, {CodigoEmpresa(), Sender.Value()}, true);
  if (!consulta.Locate(d->columnaCodigo, rtl::Variant(valor))) throw rtl::Exception(e.noExiste);
  // Just "A" passes: a blank or unknown mark is refused like an inactive one.
  if (e.inactivo != nullptr && TextoCampo(consulta.FieldByName("IND_ACTI")) != "A")
    throw rtl::Exception(e.inactivo);
  return true;
}

void TDtmLorvane::QryNmContrcod_gproValidate(data::TField& Sender) {
  // Runs before the check, so the calculation is done even when the code is then refused.
  CalcularFechaPeriodoPrueba();
  VerificarCodigo(Sender, "cod_gpro");
}

// ---------------------------------------------------------------------------------------------
// Position and its quota.

bool TDtmLorvane::ControlaCargosOcupados() { return ControlEmpresa("CTR_CCAO"); }

// Counts the active contracts of other people in the position. The employee's own are left out, so
// that saving a contract again does not count it against the quota. The contract number is
// accepted but not used.
int16_t TDtmLorvane::ContarCargosOcupados(const std::string&, const std::string& pStCodCarg,
                                          double pExCodEmpl) {
  // QryTemporal is shared with SiguienteNroContrato: each use closes it, sets its own text and
  // parameters, and closes it again after reading the result.
  QryTemporal->Close();
  QryTemporal->SetCommandText(
      " SELECT COD_CARG FROM NM_CONTR  WHERE COD_EMPR = :PSM_COD_EMPR   AND COD_EMPL <> "
      ":PFL_COD_EMPL    AND COD_CARG = :PST_COD_CARG    AND IND_ACTI = 'A' ");
  QryTemporal->ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryTemporal->ParamByName("PFL_COD_EMPL").SetAsFloat(pExCodEmpl);
  QryTemporal->ParamByName("PST_COD_CARG").SetAsString(pStCodCarg);
  QryTemporal->Open();
  const int16_t ocupados = static_cast<int16_t>(QryTemporal->RecordCount());
  QryTemporal->Close();
  return ocupados;
}

// Without an open lookup, a row or a number in NUM_CARG there is no limit, and the answer is
// false.
bool TDtmLorvane::CupoCargoLleno(const std::string& pStCodCarg) {
  if (!QryBusCarg->Active() || QryBusCarg->IsEmpty() || QryBusCarg->FieldByName("NUM_CARG").IsNull())
    return false;
  QryBusCarg->Locate("COD_EMPR;COD_CARG",
                     rtl::VarArrayOf({CodigoEmpresa(), rtl::Variant(pStCodCarg)}));
  const int cupo = QryBusCarg->FieldByName("NUM_CARG").AsInteger();
  // The count leaves the employee out, so reaching the quota already means full. With a quota of
  // 3, two others leave room for this contract as the third, while three others do not.
  return ContarCargosOcupados(TextoCampo(QryNmContr->FieldByName("nro_cont")), pStCodCarg,
                              QryNmContr->FieldByName("cod_empl").AsFloat()) >= cupo;
}

// Existence comes first, so an unknown position gets its own message and not the one about the
// quota. The count is made only for companies that control it.
void TDtmLorvane::QryNmContrcod_cargValidate(data::TField& Sender) {
  VerificarCodigo(Sender, "cod_carg");
  if (!ControlaCargosOcupados()) return;
  if (CupoCargoLleno(TextoCampo(Sender)))
    throw rtl::Exception("Número de Plazas Ocupadas para éste Cargo. Sobrepasa el Cupo");
}

void TDtmLorvane::QryNmContrcod_cargChange(data::TField& Sender) {
  // The clauses only inform: nothing that fails here stops the change.
  try {
    QryNmDclca->Close();
    QryNmDclca->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
    QryNmDclca->ParamByName("P_COD_CARG").SetAsString(TextoCampo(Sender));
    QryNmDclca->Open();
    if (QryNmDclca->IsEmpty()) return;
    // The dialog is created by its class name and freed when the method ends. If the result is not
    // a form, the clauses are not shown and the change of position stands.
    std::unique_ptr<ui::TComponent> componente = ui::CreateComponentByClass("TFrmNmClaus");
    auto* dialogo = dynamic_cast<ui::TForm*>(componente.get());
    if (dialogo == nullptr) return;
    auto* memo = dynamic_cast<ui::TMemo*>(dialogo->FindComponent("MmoClausula"));
    for (QryNmDclca->First(); !QryNmDclca->Eof(); QryNmDclca->Next())
      if (memo != nullptr) memo->Lines().Add(QryNmDclca->FieldByName("DES_CRIP").AsString());
    dialogo->ShowModal();
  } catch (const std::exception&) {
  }
}

// ---------------------------------------------------------------------------------------------
// Employee and the next contract number.

void TDtmLorvane::QryNmContrcod_emplValidate(data::TField& Sender) {
  auto campo = [&](const char* nombre) -> data::TField& { return QryNmContr->FieldByName(nombre); };
  // This check comes before the fields are written, so an exception from it leaves the contract
  // number as it was.
  if (!Sender.IsNull() && gStDigifQTN == "S")
    ValidarLicenciaNoRemuQtn(campo("fec_ingr").AsDateTime(), true);
  // SiguienteNroContrato takes the employee from the row and not from Sender, so the row must
  // already give the new value at this point. If no number can be worked out, the null becomes an
  // empty text.
  campo("nro_cont").SetAsString(rtl::VarToStr(SiguienteNroContrato()));

  QryAcMreno->Close();
  QryAcMreno->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryAcMreno->ParamByName("P_COD_EMPL").SetAsFloat(Sender.AsFloat());
  QryAcMreno->ParamByName("P_RMT_PLAN").SetAsInteger(campo("RMT_PLAN").AsInteger());
  QryAcMreno->Open();
  // The "N" record fills the appointment's resolution and date, and the "B" record below fills
  // res_pose and fec_pose. A missing record leaves its two fields as they were.
  if (QryAcMreno->Locate("TIP_REGI", rtl::Variant("N"))) {
    campo("res_nomb").SetAsString(QryAcMreno->FieldByName("NRO_RESO").AsString());
    campo("fec_nomb").SetValue(QryAcMreno->FieldByName("FEC_RESO").Value());
  }
  if (QryAcMreno->Locate("TIP_REGI", rtl::Variant("B"))) {
    campo("res_pose").SetAsString(QryAcMreno->FieldByName("NRO_RESO").AsString());
    campo("fec_pose").SetValue(QryAcMreno->FieldByName("FEC_RESO").Value());
  }
  if (CalculaAntiguedadPantalla() == "S") CalculaFecAnti(Sender.AsFloat());
  if (ManejaPlantaPantalla() == "S" && gBoIdPlan) {
    // Index 3 is the fourth page, counting from 0. A screen without this control is passed over.
    if (auto* paginas = ControlPantalla<ui::TPageControl>("PageControl1"))
      paginas->SetActivePageIndex(3);
  }
  ValidarExtraPension();
}

// Looks for the last number of the employee in this company and adds one to it. MAN_VIST decides
// the table, BI_HVINT or NM_CONTR; the database driver decides the form of the query in the second
// case.
rtl::Variant TDtmLorvane::SiguienteNroContrato() {
  AbrirEmpresa();
  const bool resumen =
      !QryGnEmpre->IsEmpty() && TextoCampo(QryGnEmpre->FieldByName("MAN_VIST")) == "S";
  // Keeps the contracts with the latest admission date, so the number continues from the newest
  // contract and not necessarily from the highest number.
  const std::string cola = std::string(" FROM NM_CONTR ") + " WHERE COD_EMPR = :P_COD_EMPR " +
                           "   AND COD_EMPL = :P_COD_EMPL " +
                           "   AND FEC_INGR >= (SELECT MAX(FEC_INGR) " +
                           "                    FROM NM_CONTR " +
                           "                    WHERE COD_EMPR = :P_COD_EMPR " +
                           "                      AND COD_EMPL = :P_COD_EMPL) ";
  std::string texto;
  // This company takes the highest number of all the employee's rows, whatever their dates. The
  // conversion makes the comparison numeric: as text, "9" would come after "10".
  if (resumen && CodigoEmpresa() == 332) {
    texto =
        " SELECT MAX(CONVERT(DECIMAL(12,0), NRO_CONT)) AS MAXCONTRATO  FROM BI_HVINT  WHERE "
        "COD_EMPR = :P_COD_EMPR    AND COD_EMPL = :P_COD_EMPL ";
  } else if (resumen) {
    texto =
        " SELECT NRO_CONT AS MAXCONTRATO  FROM BI_HVINT  WHERE COD_EMPR = :P_COD_EMPR    AND "
        "COD_EMPL = :P_COD_EMPL    AND FEC_INGR >= (SELECT MAX(FEC_INGR)                     "
        "FROM BI_HVINT                     WHERE COD_EMPR = :P_COD_EMPR                       "
        "AND COD_EMPL = :P_COD_EMPL)";
  } else {
    // A driver other than these two gets no select list; the server's error then passes on.
    const std::string driver = DriverPantalla();
    // Several contracts may share the latest date. On MSSQL the value of the first row returned is
    // taken, on ORA the greatest number among them.
    if (driver == "MSSQL") texto = " SELECT NRO_CONT AS MAXCONTRATO " + cola;
    if (driver == "ORA") texto = " SELECT MAX(CAST(NRO_CONT AS NUMBER(12,0))) AS MAXCONTRATO " + cola;
    if (texto.empty()) texto = cola;
  }
  QryTemporal->Close();
  QryTemporal->SetCommandText(texto);
  QryTemporal->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryTemporal->ParamByName("P_COD_EMPL").SetAsFloat(QryNmContr->FieldByName("cod_empl").AsFloat());
  QryTemporal->Open();
  // The value is taken out before the dataset is closed, which would drop the row.
  const rtl::Variant maximo =
      QryTemporal->IsEmpty() ? rtl::Variant::Null() : QryTemporal->FieldByName("MAXCONTRATO").Value();
  QryTemporal->Close();
  try {
    const std::string numero = rtl::Trim(rtl::VarToStr(maximo));
    // No earlier contract gives "1", and "12" gives "13". A number with letters, such as "A-7",
    // cannot be increased and comes back unchanged for the user to correct.
    if (maximo.IsNullOrEmpty() || numero.empty()) return std::string("1");
    double valor = 0;
    if (!rtl::TryStrToFloat(numero, valor)) return numero;
    return rtl::FloatToStr(valor + 1);
  } catch (const std::exception&) {
    // A failure in the conversion gives null instead of stopping the entry of the employee. Errors
    // of the query itself come earlier and are not caught here.
    return rtl::Variant::Null();
  }
}

// ---------------------------------------------------------------------------------------------
// Boss, tree, related position.

void TDtmLorvane::QryNmContrcod_frepValidate(data::TField& Sender) {
  // Boss 0 is how a contract without a boss is stored.
  if (Sender.IsNull() || Sender.AsFloat() == 0) return;
  AbrirEmpresa();
  // In a company marked as part of a group the boss may belong to another one, so both checks
  // below become wider.
  const bool grupo =
      !QryGnEmpre->IsEmpty() && TextoCampo(QryGnEmpre->FieldByName("gru_empr")) == "S";
  ServicioGeneral().ReConsultar(*QryBiEmple, {CodigoEmpresa(), Sender.Value()});
  // Refuses an employee unknown in this company. The refusal is skipped for a group and also when
  // the company's own row is missing; the count of active contracts still applies then.
  if (QryBiEmple->IsEmpty() && !QryGnEmpre->IsEmpty() && !grupo)
    throw rtl::Exception("Identificación de Funcionario No Existe en La Base de Datos!!!!");
  std::string texto = "SELECT COUNT(1) CONTEO\r\nFROM NM_CONTR\r\nWHERE COD_EMPL = :P_COD_EMPL\r\n"
                      "AND IND_ACTI ='A'";
  if (!grupo) texto += "\r\nAND COD_EMPR = :P_COD_EMPR";
  QryNmContrEmpl->Close();
  QryNmContrEmpl->SetCommandText(texto);
  QryNmContrEmpl->ParamByName("P_COD_EMPL").SetAsFloat(Sender.AsFloat());
  // The parameter is set under the same condition that put it into the text; for a group the text
  // has no such parameter. The boss's contracts then count in whichever company they are.
  if (!grupo) QryNmContrEmpl->ParamByName("P_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryNmContrEmpl->Open();
  if (QryNmContrEmpl->FieldByName("CONTEO").AsInteger() == 0)
    throw rtl::Exception(
        "No se encuentran contratos activos para el Funcionario que reporta/Jefe Inmediato, "
        "verifique..");
}

void TDtmLorvane::VerificarArbol(const rtl::Variant& pVrCodArbo) {
  base::SClientDataSet* arboles = ArbolesEmpresa();
  // No list of trees is treated like a tree that was not found. Two columns are asked for, so the
  // result is an array in that order.
  const rtl::Variant hallado =
      arboles == nullptr ? rtl::Variant::Null()
                         : arboles->Lookup("COD_ARBO", pVrCodArbo, "COD_ARBO;IND_ACTI");
  if (hallado.IsNullOrEmpty())
    throw rtl::Exception("Codigo de Arbol No Existe en la Base de Datos!!!");
  // Element 1 is IND_ACTI. Here just "N" refuses, so a blank mark passes, unlike in
  // VerificarCodigo, where the mark must be "A".
  if (rtl::Trim(rtl::VarToStr(hallado.Array()[1])) == "N")
    throw rtl::Exception("Árbol no se encuentra Activo!!!");
}

void TDtmLorvane::QryNmContrcod_arboValidate(data::TField& Sender) {
  // Checked while an existing contract is edited; during the insertion of a new one this rule lets
  // any tree through.
  if (QryNmContr->State() == data::DataSetState::Edit) VerificarArbol(Sender.Value());
}

void TDtmLorvane::QryNmContrcod_gturChange(data::TField&) {
  // A new shift group makes the tree already in the row be checked again, so changing the group
  // can fail because of cod_arbo.
  if (QryNmContr->State() == data::DataSetState::Edit)
    VerificarArbol(QryNmContr->FieldByName("cod_arbo").Value());
}

void TDtmLorvane::QryNmContrCOD_CAREValidate(data::TField&) { ValidarCargoRelacionado(); }

// ---------------------------------------------------------------------------------------------
// One-letter options.

void TDtmLorvane::QryNmContrCLA_CATEValidate(data::TField& Sender) {
  const int pais = PaisEmpresaPantalla();
  // Applies to countries 1 and 2; elsewhere any value passes. The whole text is compared, so "PR"
  // is refused, and so is an empty value.
  if ((pais == 1 || pais == 2) && !EnLista(TextoCampo(Sender), {"P", "R", "I", "C", "N"}))
    throw rtl::Exception(
        "El campo de clasificación catedra solo puede contener los valores de P,R,I,C,N");
}

void TDtmLorvane::QryNmContrfor_pagoValidate(data::TField& Sender) {
  // Country 5 is exempt. Elsewhere the first letter decides, and an empty value, read as a blank,
  // is refused.
  if (PaisEmpresaPantalla() == 5 || EnLista(PrimeraLetra(Sender), {"C", "D", "E", "G", "J"}))
    return;
  try {
    Sender.FocusControl();
  } catch (const std::exception&) {
    // A control that cannot take the focus does not hide the message.
  }
  throw rtl::Exception("Valor No válido para Forma de Pago [C,G,E,D,J]");
}

void TDtmLorvane::QryNmContrind_sindValidate(data::TField& Sender) {
  // An empty status has no first letter: refused as well.
  if (PaisEmpresaPantalla() != 5 && !EnLista(PrimeraLetra(Sender), {"C", "N", "P", "S"}))
    throw rtl::Exception("Valor Invalido para este campo [ S , N , C ]");
}

// Unlike the two rules above, this one compares the whole value, so "SI" is refused although it
// begins with "S".
void TDtmLorvane::QryNmContrman_turnValidate(data::TField& Sender) {
  if (PaisEmpresaPantalla() != 5 && !EnLista(TextoCampo(Sender), {"S", "N"}))
    throw rtl::Exception("Valor Invalido para este campo [ S , N ]");
}

void TDtmLorvane::QryNmContrman_turnChange(data::TField& Sender) {
  // Other values leave the shift fields alone. With "S" the rotation is set to "N" and the fixed
  // shift and group are emptied; VerificarCodigo accepts an empty code, so clearing them is not
  // refused there.
  if (TextoCampo(Sender) != "S") return;
  QryNmContr->FieldByName("rot_turn").SetAsString("N");
  QryNmContr->FieldByName("cod_turn").Clear();
  QryNmContr->FieldByName("cod_gtur").Clear();
}

void TDtmLorvane::QryNmContrcom_flexChange(data::TField& Sender) {
  // The amount belongs to the "S" option alone. Any other value, an empty one included, clears it
  // so that no old amount stays in the contract.
  if (TextoCampo(Sender) != "S") QryNmContr->FieldByName("val_comp").Clear();
}
