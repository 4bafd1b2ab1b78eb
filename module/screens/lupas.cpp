// Lookups of the contract screen: each lookup button rewrites its query and runs the lookup
// dialog, whose settings (title, captions, columns to take and the fields that receive them)
// come from the screen's description; the company and the contract's employee travel as bound
// parameters. The position, cost-centre and prototype-group edits open the general search over
// lists of names read once per company.
#include <string>

#include "DLLUFORM.h"
#include "DLorvane.h"
#include "UBusIncr.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"

namespace {

// Builds the SQL for the lookup buttons and writes the chosen values into the contract. A click
// handler composes its query, usually with Consulta, and hands it to Lupa, which binds the
// parameters found in the text and runs the dialog. Some handlers add a check before or after it:
// the boss, the position and the plant's post. The double-click searches take another path:
// BuscarEnLista fills two parallel lists once, BusquedaGeneral lets the user pick a name, and the
// code at the same position goes into the contract. EnlazarLupas has to run first to tie the
// handlers to their controls.
bool EnEdicion(const data::TDataSet& pDataSet) {
  return pDataSet.State() == data::DataSetState::Edit ||
         pDataSet.State() == data::DataSetState::Insert;
}

// The company condition of a lookup: always, only when the company is set (not 0), or only when
// it is positive.
enum class Empresa { Siempre, SiNoCero, SiPositiva };

// With company 0 only Siempre applies the condition; with -1 Siempre and SiNoCero do; with 5 all
// three do.
bool AplicaEmpresa(Empresa pEmpresa) {
  const int empresa = CodigoEmpresa();
  switch (pEmpresa) {
    case Empresa::Siempre:
      return true;
    case Empresa::SiNoCero:
      return empresa != 0;
    case Empresa::SiPositiva:
      return empresa > 0;
  }
  // Reached only by a value outside the enumeration; the company condition is then kept.
  return true;
}

// A lookup over one table: the columns, the table, its own conditions and the company's column.
std::string Consulta(const std::string& pStColumnas, const std::string& pStTabla,
                     const std::string& pStCondicion, const std::string& pStColEmpresa,
                     Empresa pEmpresa) {
  // With cod_turn, nom_turn from nm_turno, no condition, SiNoCero and company 5, the text ends in
  // WHERE cod_empr = :PSM_COD_EMPR. With company 0 there is no WHERE at all.
  std::string sql = "SELECT " + pStColumnas + "\r\nFROM " + pStTabla;
  std::string condicion = pStCondicion;
  if (AplicaEmpresa(pEmpresa)) {
    // The company is joined with AND and no parentheses, so a condition passed in that has an OR
    // at its top level must bring its own. The parameter's name is the one Lupa searches for.
    condicion += (condicion.empty() ? "" : " AND ") + pStColEmpresa + " = :PSM_COD_EMPR";
  }
  if (!condicion.empty()) sql += "\r\nWHERE " + condicion;
  return sql;
}

// A position past the end gives an empty text, which lets callers test for a value the dialog did
// not return. The index must not be negative.
std::string Valor(const rtl::TStringList& pLista, int pInIndice) {
  return pInIndice < pLista.Count() ? pLista[pInIndice] : std::string();
}

}  // namespace

void TFrmLorvane::EnlazarLupas() {
  using Manejador = void (TFrmLorvane::*)(ui::TComponent*);
  struct Boton {
    const char* nombre;
    Manejador manejador;
  };
  // Pairs each button's name with its handler. A new lookup button needs a row here, or clicking
  // it does nothing through this table.
  static const Boton kBotones[] = {
      {"ZPFldcod_empl", &TFrmLorvane::ZPFldcod_emplClick},
      {"ZPFldcod_frep", &TFrmLorvane::ZPFldcod_frepClick},
      {"ZPFldcod_turn", &TFrmLorvane::ZPFldcod_turnClick},
      {"ZPFldcod_gtur", &TFrmLorvane::ZPFldcod_gturClick},
      {"ZPFldcod_esca", &TFrmLorvane::ZPFldcod_escaClick},
      {"ZPFNmSubcc", &TFrmLorvane::ZPFNmSubccClick},
      {"ZPFldcod_mdej", &TFrmLorvane::ZPFldcod_mdejClick},
      {"ZPFldcod_carg", &TFrmLorvane::ZPFldcod_cargClick},
      {"ZPFldcod_ccos", &TFrmLorvane::ZPFldcod_ccosClick},
      {"ZPFldcod_cenp", &TFrmLorvane::ZPFldcod_cenpClick},
      {"ZPFldcod_area", &TFrmLorvane::ZPFldcod_areaClick},
      {"ZPFldcod_gpro", &TFrmLorvane::ZPFldcod_gproClick},
      {"ZPFldcod_tnom", &TFrmLorvane::ZPFldcod_tnomClick},
      {"ZPFieldNmCarel", &TFrmLorvane::ZPFieldNmCarelClick},
      {"ZPFRmtPlan", &TFrmLorvane::ZPFRmtPlanClick},
      {"ZPFArbSucu", &TFrmLorvane::ZPFArbSucuClick},
      {"ZPFArbProy", &TFrmLorvane::ZPFArbProyClick},
      {"ZPFArbArea", &TFrmLorvane::ZPFArbAreaClick},
  };
  for (const Boton& b : kBotones) {
    // The member pointer is copied into the lambda together with the form's pointer, so the
    // handler does not depend on the loop's variable.
    Manejador m = b.manejador;
    Get<base::TZPField>(b.nombre).OnClick = [this, m](ui::TComponent* s) { (this->*m)(s); };
  }
  // The sub-cost centre of a contract variable goes into the variables detail.
  if (DtmLorvane != nullptr) Get<base::TZPField>("ZPFNmSubcc").SetDataSet(DtmLorvane->QryNmDecon1);

  // These three edits open the name search on a double click; their lookup buttons, bound above,
  // remain a separate way to the same fields.
  Get<ui::TDBEdit>("DBEcod_carg").OnDblClick = [this](ui::TComponent* s) { DBEcod_cargDblClick(s); };
  Get<ui::TDBEdit>("DBEcod_ccos").OnDblClick = [this](ui::TComponent* s) { DBEcod_ccosDblClick(s); };
  Get<ui::TDBEdit>("DBEcod_gpro").OnDblClick = [this](ui::TComponent* s) { DBEcod_gproDblClick(s); };
}

bool TFrmLorvane::Lupa(const char* pStBoton, const std::string& pStSQL) {
  // Runs a lookup with the given SQL on the named button and returns what EjecutarLupa reports.
  // Titles and receiving fields stay as set on the button, so a handler that changes them must do
  // it before calling.
  base::TZPField& boton = Get<base::TZPField>(pStBoton);
  boton.SQL().SetText(pStSQL);
  // The button is reused from click to click, and its text may lose a parameter: ZPFRmtPlan names
  // the employee only when there is one. Clearing avoids keeping a binding the new text does not
  // have.
  boton.Parametros().Clear();
  // A parameter is bound only when its marker is in the text. The search is case-sensitive, so the
  // marker must be written exactly like this.
  if (pStSQL.find(":PSM_COD_EMPR") != std::string::npos)
    boton.SetParametro("PSM_COD_EMPR", data::FieldType::SmallInt, rtl::Variant(CodigoEmpresa()));
  if (pStSQL.find(":PFL_COD_EMPL") != std::string::npos) {
    // Takes the employee of the current contract record at the moment of the click; one binding
    // serves both uses of the marker in the post query.
    boton.SetParametro("PFL_COD_EMPL", data::FieldType::Float,
                       DtmLorvane->QryNmContr->FieldByName("cod_empl").Value());
  }
  return EjecutarLupa(boton);
}

// ---------------------------------------------------------------------------------------------
// The lookup buttons.

void TFrmLorvane::ZPFldcod_emplClick(ui::TComponent*) {
  // The employee can be chosen only for a new contract; in any other state the click does nothing.
  if (DtmLorvane->QryNmContr->State() != data::DataSetState::Insert) return;
  Lupa("ZPFldcod_empl", Consulta("cod_empl, ape_empl, nom_empl, cod_inte", "bi_emple",
                                 "cod_empl > 0", "cod_empr", Empresa::SiPositiva));
}

void TFrmLorvane::ZPFldcod_frepClick(ui::TComponent*) {
  // Chooses the immediate boss and then checks the reporting line. The lookup needs the contract
  // in edit or insert, but the check runs in any state for a boss already recorded.
  TDtmLorvane& dtm = *DtmLorvane;
  base::SClientDataSet& contrato = *dtm.QryNmContr;
  if (EnEdicion(contrato)) {
    base::SClientDataSet& empresa = *dtm.QryGnEmpre;
    // The company row is read again only when it is closed, empty or belongs to another company,
    // so repeated clicks reuse it.
    if (!empresa.Active() || empresa.IsEmpty() ||
        empresa.FieldByName("COD_EMPR").AsInteger() != CodigoEmpresa()) {
      DtmGnLibre->ReConsultar(empresa, {rtl::Variant(CodigoEmpresa())});
    }
    // Without a company row the company counts as not being in a group, and the list stays with
    // the plain employee query.
    const bool grupo = !empresa.IsEmpty() &&
                       rtl::Trim(empresa.FieldByName("gru_empr").AsString()) == "S";
    // In a group the boss may be an employee with an active contract in any of its companies.
    const std::string sql =
        grupo ? std::string("SELECT DISTINCT E.COD_EMPL, E.APE_EMPL, E.NOM_EMPL, E.COD_INTE, "
                            "E.COD_EMPR\r\nFROM BI_EMPLE E, NM_CONTR C\r\n"
                            "WHERE C.COD_EMPR = E.COD_EMPR AND C.COD_EMPL = E.COD_EMPL AND "
                            "C.IND_ACTI = 'A'")
              : Consulta("cod_empl, ape_empl, nom_empl, cod_inte, cod_empr", "bi_emple",
                         "cod_empl > 0", "cod_empr", Empresa::SiNoCero);
    Lupa("ZPFldcod_frep", sql);
  }
  // The boss chosen (or already there) must not report to this employee.
  data::TField& jefe = contrato.FieldByName("cod_frep");
  // No boss, no check: this covers a cancelled dialog on a contract that had none.
  if (jefe.IsNull()) return;
  // A true result is the troublesome case, the boss being a subordinate of this employee. It is
  // stored in the data module as well as tested here.
  dtm.gBoValidaJefe =
      dtm.ValidarJefe(jefe.AsFloat(), contrato.FieldByName("cod_empl").AsFloat());
  if (!dtm.gBoValidaJefe) return;
  if (ui::MessageDlg("El Jefe Inmediato es subalterno del Empleado\r\n¿Desea Continuar ?",
                     ui::TMsgDlgType::mtWarning, {ui::mbYes, ui::mbNo}) == ui::mrNo) {
    // Answering No cancels the whole edit, so other unsaved changes of the contract are lost with
    // the boss.
    contrato.Cancel();
  }
}

void TFrmLorvane::ZPFldcod_turnClick(ui::TComponent*) {
  // The edit may be disabled, as DesActivarControlesTurnos leaves it, so the focus is moved only
  // when it can be taken.
  if (DBEcod_turn->CanFocus()) DBEcod_turn->SetFocus();
  Lupa("ZPFldcod_turn",
       Consulta("cod_turn, nom_turn", "nm_turno", "", "cod_empr", Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_gturClick(ui::TComponent*) {
  Lupa("ZPFldcod_gtur",
       Consulta("cod_gtur, nom_gtur", "nm_grtur", "", "cod_empr", Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_escaClick(ui::TComponent*) {
  // Only states with afe_nomi at "S" are offered, the same condition the post lookup applies
  // through NM_ESCAR.
  Lupa("ZPFldcod_esca", Consulta("cod_esca, nom_esca", "nm_escar", "afe_nomi = 'S'", "cod_empr",
                                 Empresa::SiNoCero));
}

void TFrmLorvane::ZPFNmSubccClick(ui::TComponent*) {
  // The state tested is that of the variables detail and not of the contract, because EnlazarLupas
  // made the detail this button's destination.
  if (!EnEdicion(*DtmLorvane->QryNmDecon1)) return;
  Lupa("ZPFNmSubcc",
       Consulta("COD_SUBC, NOM_SUBC", "NM_SUBCC", "", "COD_EMPR", Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_mdejClick(ui::TComponent*) {
  Lupa("ZPFldcod_mdej",
       Consulta("cod_mdej, nom_mdej", "nm_mdeja", "", "cod_empr", Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_cargClick(ui::TComponent*) {
  TDtmLorvane& dtm = *DtmLorvane;
  base::SClientDataSet& contrato = *dtm.QryNmContr;
  // Only an edit is checked: a new contract has no position to change. The click is refused when
  // at least one pay right is "N" and CAM_CARG is blank or "N". With PER_MOD1 "N" and CAM_CARG "S"
  // it goes on; with no pay right at "N" it goes on even if CAM_CARG is "N".
  if (contrato.State() == data::DataSetState::Edit) {
    // Brings the rights up to the current login before they are read.
    RecargarPermisos();
    const bool sinPermisoPago = Permiso("PER_MODS") == "N" || Permiso("PER_MOD1") == "N" ||
                                Permiso("PER_MOD2") == "N" || Permiso("PER_MOD3") == "N";
    const std::string cambia = Permiso("CAM_CARG");
    if (sinPermisoPago && (cambia.empty() || cambia == "N")) {
      // Thrown before the dialog opens, so the contract is still unchanged.
      throw rtl::Exception(
          "No puede hacer un cambio de Cargo, ya que no posee los permisos suficientes para "
          "hacerlo.");
    }
  }
  Lupa("ZPFldcod_carg", Consulta("COD_CARG, NOM_CARG, GRA_CARG, COD_NIVE", "BI_CARGO",
                                 "IND_ACTI = 'A'", "COD_EMPR", Empresa::SiNoCero));
  // For a new contract the salary date follows the entry date once a position is present. The
  // field is tested and not the dialog's result, so the copy is also made when the dialog is
  // cancelled over a position already filled in.
  if (contrato.State() == data::DataSetState::Insert && dtm.gInTipEntidad == 0 &&
      !rtl::Trim(contrato.FieldByName("cod_carg").AsString()).empty()) {
    contrato.FieldByName("fec_suel").SetValue(contrato.FieldByName("fec_ingr").Value());
  }
}

void TFrmLorvane::ZPFldcod_ccosClick(ui::TComponent*) {
  Lupa("ZPFldcod_ccos", Consulta("cod_ccos, nom_ccos", "gn_ccost", "ind_acti = 'A'", "cod_empr",
                                 Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_cenpClick(ui::TComponent*) {
  // With company 0 every work centre is listed, active or not.
  const bool empresa = CodigoEmpresa() != 0;
  // The two arguments change together: with company 5 the text has ind_acti = 'S' AND cod_empr =
  // :PSM_COD_EMPR, with company 0 both conditions drop out and no WHERE is written.
  Lupa("ZPFldcod_cenp",
       Consulta("cod_cenp, nom_cenp", "nm_centp", empresa ? "ind_acti = 'S'" : "", "cod_empr",
                empresa ? Empresa::Siempre : Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_areaClick(ui::TComponent*) {
  Lupa("ZPFldcod_area",
       Consulta("cod_area, nom_area", "SO_AREAS", "", "cod_empr", Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_gproClick(ui::TComponent*) {
  Lupa("ZPFldcod_gpro",
       Consulta("cod_gpro, nom_gpro", "nm_gprot", "", "cod_empr", Empresa::SiNoCero));
}

void TFrmLorvane::ZPFldcod_tnomClick(ui::TComponent*) {
  Lupa("ZPFldcod_tnom",
       Consulta("cod_tnom, nom_tnom", "nm_tnomi", "", "cod_empr", Empresa::SiNoCero));
}

void TFrmLorvane::ZPFieldNmCarelClick(ui::TComponent*) {
  // The company condition is always present here, so company 0 looks for rows stored under 0
  // rather than listing all companies.
  Lupa("ZPFieldNmCarel", Consulta("COD_CARE, NOM_CARE", "NM_CAREL", "CAR_ACTI = 'S'", "COD_EMPR",
                                  Empresa::Siempre));
}

void TFrmLorvane::ZPFArbSucuClick(ui::TComponent*) {
  // The branch, project and area lookups read the same table and differ in TAR_CODI: 2 here, 4 and
  // 1 in the next two. The company column is EMP_CODI in this table, though the parameter keeps
  // its usual name.
  Lupa("ZPFArbSucu", Consulta("ARB_CONT, ARB_CODI, ARB_NOMB", "IC_ARBOL", "TAR_CODI = 2",
                              "EMP_CODI", Empresa::Siempre));
}

void TFrmLorvane::ZPFArbProyClick(ui::TComponent*) {
  Lupa("ZPFArbProy", Consulta("ARB_CONT, ARB_CODI, ARB_NOMB", "IC_ARBOL", "TAR_CODI = 4",
                              "EMP_CODI", Empresa::Siempre));
}

void TFrmLorvane::ZPFArbAreaClick(ui::TComponent*) {
  Lupa("ZPFArbArea", Consulta("ARB_CONT, ARB_CODI, ARB_NOMB", "IC_ARBOL", "TAR_CODI = 1",
                              "EMP_CODI", Empresa::Siempre));
}

void TFrmLorvane::ZPFRmtPlanClick(ui::TComponent*) {
  // Chooses the post of the contract. Whether posts are managed decides the query, the titles and
  // the values returned, and after the dialog it also decides how many contract fields are filled.
  TDtmLorvane& dtm = *DtmLorvane;
  base::SClientDataSet& contrato = *dtm.QryNmContr;
  if (!EnEdicion(contrato)) return;
  base::TZPField& boton = Get<base::TZPField>("ZPFRmtPlan");
  const bool manejaPlanta = gStManejaPlanta == "S";
  // Read before the dialog and used twice, to pick the table and to decide whether the post's data
  // are copied.
  const std::string activo = rtl::Trim(contrato.FieldByName("ind_acti").AsString());
  std::string sql;
  if (manejaPlanta) {
    // An active contract chooses among the plant's posts, any other among the plant's history.
    const char* tabla = activo == "A" ? "AC_PLANT" : "AC_HPLAN";
    sql = std::string("SELECT P.RMT_PLAN, P.COD_CARG, C.NOM_CARG, P.RMT_NIVE, P.COD_CCOS, "
                      "P.COD_ESCA, P.COD_EMPL\r\nFROM ") +
          tabla +
          " P, BI_CARGO C\r\nWHERE P.COD_EMPR = :PSM_COD_EMPR AND C.COD_EMPR = P.COD_EMPR AND "
          "C.COD_CARG = P.COD_CARG";
    // An empty or zero employee adds no condition, so all the company's posts are listed. Lupa
    // then finds no marker and binds no employee.
    data::TField& empleado = contrato.FieldByName("cod_empl");
    if (!empleado.IsNull() && empleado.AsFloat() != 0)
      sql += "\r\nAND (P.COD_EMPL = :PFL_COD_EMPL OR P.COD_RTEM = :PFL_COD_EMPL)";
    // Unless gStDigifQTN is "S", posts whose state does not have AFE_NOMI at "S" are left out.
    if (dtm.gStDigifQTN != "S") {
      sql += "\r\nAND EXISTS (SELECT 1 FROM NM_ESCAR S WHERE S.COD_EMPR = P.COD_EMPR AND "
             "S.COD_ESCA = P.COD_ESCA AND S.AFE_NOMI = 'S')";
    }
    boton.Titulos().SetText(
        "ID PLANTA\r\nCódigo Cargo\r\nNombre Cargo\r\nSecuencial Nómina\r\nCentro de Costo\r\n"
        "Estado Cargo\r\nIdentificación");
    // This order is the one the results are read in below: 0 the post, 1 its level, 2 the
    // position, 3 the cost centre, 4 the state, 5 the employee. It differs from the order of the
    // SELECT, so the positions must be changed along with this list.
    boton.Variables().SetText("RMT_PLAN\r\nRMT_NIVE\r\nCOD_CARG\r\nCOD_CCOS\r\nCOD_ESCA\r\nCOD_EMPL");
  } else {
    // The post's node, shown by the name of its organisation level.
    sql = "SELECT P.RMT_PLAN, P.COD_CARG, C.NOM_CARG, P.RMT_NIVE, N.NOM_NIVE\r\n"
          "FROM AC_PLANT P, BI_CARGO C, GN_ANIVE A, GN_NIVEL N\r\n"
          "WHERE P.COD_EMPR = :PSM_COD_EMPR AND C.COD_EMPR = P.COD_EMPR AND "
          "C.COD_CARG = P.COD_CARG\r\n"
          "AND A.COD_EMPR = P.COD_EMPR AND A.COD_ARBO = P.COD_ARBO AND A.IDE_ARBO = P.IDE_ARBO "
          "AND A.RMT_ANIV = P.RMT_NIVE\r\n"
          "AND N.COD_EMPR = A.COD_EMPR AND N.COD_ARBO = A.COD_ARBO AND N.IDE_ARBO = A.IDE_ARBO "
          "AND N.NUM_NIVE = A.NUM_NIVE AND N.COD_NIVE = A.COD_NIVE AND N.IDE_NIVE = A.IDE_NIVE";
    // Both branches set titles and variables because they share one button, which would otherwise
    // keep those of an earlier click.
    boton.Titulos().SetText(
        "ID PLANTA\r\nCódigo Cargo\r\nNombre Cargo\r\nSecuencial Nómina\r\nNombre Dependencia");
    boton.Variables().SetText("RMT_PLAN");
  }
  // A lookup that was not completed or brought no values leaves the contract as it was.
  if (!Lupa("ZPFRmtPlan", sql) || boton.Resultado().Count() == 0) return;

  const rtl::TStringList& valores = boton.Resultado();
  // The post's number is stored in both modes; StrToInt needs a number in the first value.
  contrato.FieldByName("RMT_PLAN").SetAsInteger(rtl::StrToInt(Valor(valores, 0)));
  // The rest is copied only for an active contract with managed posts and a level in the result. A
  // retired contract, or one without managed posts, gets the post number alone.
  if (!manejaPlanta || activo != "A" || Valor(valores, 1).empty()) return;
  contrato.FieldByName("rmt_nive").SetAsInteger(rtl::StrToInt(Valor(valores, 1)));
  contrato.FieldByName("cod_carg").SetAsString(Valor(valores, 2));
  contrato.FieldByName("cod_ccos").SetAsInteger(rtl::StrToInt(Valor(valores, 3)));
  // The post's state only when the post is the contract's employee's own.
  if (rtl::StrToFloat(Valor(valores, 5)) == contrato.FieldByName("cod_empl").AsFloat())
    contrato.FieldByName("cod_esca").SetAsString(Valor(valores, 4));
  // Called once the level and the other data of the post are in the contract, so that it works
  // with the new values.
  LocalizaNodoAct();
}

// ---------------------------------------------------------------------------------------------
// Search lists.

void TFrmLorvane::LlenarListasBusqueda(data::TDataSet& pDataSet, const std::string& pStCodigo,
                                       const std::string& pStNombre,
                                       rtl::TStringList& pLstCodigos,
                                       rtl::TStringList& pLstNombres) {
  // Fills the two lists side by side: position n of the names belongs to position n of the codes,
  // which is how BusquedaGeneral finds the code. Both are emptied first, and the dataset is left
  // at its end.
  pLstCodigos.Clear();
  pLstNombres.Clear();
  pDataSet.First();
  while (!pDataSet.Eof()) {
    const data::TField& codigo = pDataSet.FieldByName(pStCodigo);
    const data::TField& nombre = pDataSet.FieldByName(pStNombre);
    const std::string stCodigo = rtl::Trim(codigo.AsString());
    const std::string stNombre = rtl::Trim(nombre.AsString());
    // A row lacking its code or its name is skipped in both lists at once; adding just one of the
    // two would shift all the later pairs.
    if (!codigo.IsNull() && !nombre.IsNull() && !stCodigo.empty() && !stNombre.empty()) {
      pLstCodigos.Add(stCodigo);
      pLstNombres.Add(stNombre);
    }
    pDataSet.Next();
  }
}

rtl::Variant TFrmLorvane::BusquedaGeneral(rtl::TStringList& pLstNombres,
                                          rtl::TStringList& pLstCodigos) {
  // Shows the names and returns the code at the chosen position. The lists must be the pair filled
  // by LlenarListasBusqueda, since only the position links them.
  auto forma = ui::CreateUnowned<TFrmBusqueda>("FrmBusqueda");
  FrmBusqueda = forma.get();
  // Clears the global pointer on every way out, exceptions included. Being declared after the
  // form, it is destroyed before it, so the pointer never refers to a destroyed form.
  struct Libera {
    ~Libera() { FrmBusqueda = nullptr; }
  } libera;
  forma->Cargar(pLstNombres);
  // Closing without accepting gives Null, which BuscarEnLista takes as leaving the field alone.
  if (forma->ShowModal() != ui::mrOk) return rtl::Variant::Null();
  const int elegido = forma->Elegido();
  // The position is checked against the codes before it is used, as an accepted dialog may have
  // nothing selected.
  if (elegido < 0 || elegido >= pLstCodigos.Count()) return rtl::Variant();
  return rtl::Variant(pLstCodigos[elegido]);
}

void TFrmLorvane::BuscarEnLista(bool& pBoCargada, const char* pStSQL, const char* pStCodigo,
                                const char* pStNombre, rtl::TStringList& pLstCodigos,
                                rtl::TStringList& pLstNombres, const char* pStCampo) {
  TDtmLorvane& dtm = *DtmLorvane;
  // The query runs on the first search only; later ones use the lists until the flag is set back
  // to false. The flag is raised after the lists are filled, so a failed read is tried again next
  // time.
  if (!pBoCargada) {
    base::SClientDataSet& temporal = *dtm.QryTemporal;
    temporal.Close();
    temporal.SetCommandText(pStSQL);
    // The SQL passed in must contain this parameter, as it is set without looking at the text.
    temporal.ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
    temporal.Open();
    LlenarListasBusqueda(temporal, pStCodigo, pStNombre, pLstCodigos, pLstNombres);
    pBoCargada = true;
  }
  base::SClientDataSet& contrato = *dtm.QryNmContr;
  // A double click while browsing starts the edit itself if the login may modify. With gpStPerMod
  // "N" the contract stays in Browse and the next line leaves without showing the search.
  // Cancelling the search does not undo an edit started here.
  if (!EnEdicion(contrato) && gpStPerMod == "S") contrato.Edit();
  if (!EnEdicion(contrato)) return;
  const rtl::Variant codigo = BusquedaGeneral(pLstNombres, pLstCodigos);
  if (!codigo.IsNull()) contrato.FieldByName(pStCampo).SetAsVariant(codigo);
}

void TFrmLorvane::DBEcod_cargDblClick(ui::TComponent*) {
  // Each of the three searches passes its own flag and pair of lists, so loading one does not
  // affect the others. The ORDER BY gives the order in which the names are shown.
  BuscarEnLista(gBoListaCargo,
                " SELECT COD_CARG, NOM_CARG  FROM BI_CARGO  WHERE COD_EMPR = :PSM_COD_EMPR AND  "
                "IND_ACTI = 'A'  ORDER BY NOM_CARG ",
                "COD_CARG", "NOM_CARG", *LstCodigoCarg, *LstItemsCargo, "cod_carg");
}

void TFrmLorvane::DBEcod_ccosDblClick(ui::TComponent*) {
  BuscarEnLista(gBoListaCentro,
                " SELECT COD_CCOS, NOM_CCOS  FROM GN_CCOST  WHERE COD_EMPR = :PSM_COD_EMPR AND  "
                "      IND_ACTI = 'A'  ORDER BY NOM_CCOS ",
                "COD_CCOS", "NOM_CCOS", *LstCodigoCost, *LstItemsCosto, "cod_ccos");
}

void TFrmLorvane::DBEcod_gproDblClick(ui::TComponent*) {
  // Unlike the other two searches, this one has no condition on an active flag: the company's
  // groups are all listed.
  BuscarEnLista(gBoListaGrupo,
                " SELECT COD_GPRO, NOM_GPRO  FROM NM_GPROT  WHERE COD_EMPR = :PSM_COD_EMPR  "
                "ORDER BY NOM_GPRO ",
                "COD_GPRO", "NOM_GPRO", *LstCodigoProt, *LstItemsProto, "cod_gpro");
}
