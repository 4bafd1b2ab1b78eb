// The SELECT that the base form's spreadsheet export runs: the contract columns, the names of
// what the codes stand for, and the joins that give them. The dialect sections are resolved by the
// base form when it runs the text.
#include "ULorvane.h"

namespace {

// Each column fragment ends with a comma so that the next can be appended directly. The prefixes
// C, EMP, BI_EMPLE and the rest are the aliases defined in kTablas.
const char* const kColumnasContrato =
    "SELECT C.COD_EMPR, C.COD_EMPL, BI_EMPLE.NOM_EMPL AS DTFNOMEMPL, "
    "BI_EMPLE.APE_EMPL AS DTFAPEEMPL, C.NRO_CONT, C.TIP_CONT, C.TIP_REMU, C.POR_REMU, "
    "C.TIP_SALA, C.FEC_CONT, C.FEC_INGR, C.FEC_VENC, C.IND_SIND, C.COD_CARG, C.COD_ESCA, "
    "C.COD_CENP, C.COD_CCOS, C.FOR_PAGO, C.MAR_TARJ, C.IND_ACTI, C.FEC_NOMB, C.RES_NOMB, "
    "C.FEC_POSE, C.RES_POSE, C.COD_MDEJ, C.RES_DEJA, C.FEC_DEJA, C.COD_TNOM, C.COD_GPRO, "
    "C.REG_CESA, C.FEC_CESA, C.FEC_VACA, C.FEC_ANTI, C.SUE_BASI, C.FEC_SUEL, C.SUE_ANTE, "
    "C.CON_FIJ1, C.FEC_FIJ1, C.ANT_FIJ1, C.CON_FIJ2, C.FEC_FIJ2, C.ANT_FIJ2, C.CON_FIJ3, "
    "C.FEC_FIJ3, C.ANT_FIJ3, C.COD_ARBO, C.IDE_ARBO, C.COD_NIV1, C.COD_NIV2, C.COD_NIV3, "
    "C.COD_NIV4, C.COD_NIV5, C.COD_NIV6, C.COD_NIV7, C.RMT_NIVE, C.OBS_ERVA, C.ACT_USUA, "
    "C.ACT_HORA, C.ACT_ESTA, C.RMT_IMAG, C.COD_AREA, C.FOL_CONT, C.COM_FLEX, C.VAL_COMP, "
    "C.COD_FREP, C.FEC_RESO, C.RMT_PLAN, C.FEC_REVI, C.COD_CARE, C.DIA_CONF, C.OBS_ERV2, "
    "C.ARB_SUCU, C.ARB_CSUC, C.ARB_PROY, C.ARB_CPRO, C.ARB_AREA, C.ARB_CARE, C.FEC_NOVE, "
    "C.SUS_PATR, C.TIP_CNFJ, C.FEC_PPRU, C.FEC_NOTR, ";

// Shifts, pensions and regimes exist only for the countries that use them.
const char* const kColumnasSeguridadSocial =
    "C.MAN_TURN, C.ROT_TURN, C.COD_TURN, C.COD_GTUR, C.TIP_RETE, C.TIP_PENS, C.PEN_TIPO, "
    "C.COD_PENS, C.PEN_COMP, C.EST_PENS, C.TIP_COTI, C.CSR_PAMP, C.POR_RUAF, C.MOD_PENS, "
    "C.REG_SALA, C.TIP_VILA, C.EXN_NOCP, C.CLA_CATE, ";

const char* const kNombresEmpresa =
    "EMP.NOM_EMPR AS DTFNMBEMPRESA, BI_EMPLE.COD_INTE AS DTFCODINTE, "
    "GPO.NOM_GPRO AS DTFNMBPROTO, ";

// The match is on the employee code alone, which may find several rows, while a subquery used as a
// column may return only one; ROWNUM = 1 and TOP 1 enforce that in each dialect. A contract whose
// COD_FREP matches nobody gets null names and still appears.
const char* const kNombresJefe =
    "{IF ORA} (SELECT NOM_EMPL FROM BI_EMPLE WHERE BI_EMPLE.COD_EMPL = C.COD_FREP AND "
    "ROWNUM = 1){FI} "
    "{IF MSSQL} (SELECT TOP 1 NOM_EMPL FROM BI_EMPLE WHERE BI_EMPLE.COD_EMPL = C.COD_FREP) {FI} "
    "AS DTFNMBFREP,"
    "{IF ORA} (SELECT APE_EMPL FROM BI_EMPLE WHERE BI_EMPLE.COD_EMPL = C.COD_FREP AND "
    "ROWNUM = 1){FI} "
    "{IF MSSQL} (SELECT TOP 1 APE_EMPL FROM BI_EMPLE WHERE BI_EMPLE.COD_EMPL = C.COD_FREP) {FI} "
    "AS DTFAPEFREP,"
    "{IF ORA} (SELECT COD_INTE FROM BI_EMPLE WHERE BI_EMPLE.COD_EMPL = C.COD_FREP AND "
    "ROWNUM = 1){FI} "
    "{IF MSSQL} (SELECT TOP 1 COD_INTE FROM BI_EMPLE WHERE BI_EMPLE.COD_EMPL = C.COD_FREP) {FI} "
    "AS DTFCODFREP,";

const char* const kNombresCodigos =
    " ESC.NOM_ESCA AS DTFESTCARG, CAR.NOM_CARG AS DTFNMBCARG, CCO.NOM_CCOS AS DTFNMBCOSTO, "
    "CEP.NOM_CENP AS DTFNMBCENP, SAR.NOM_AREA AS DTFNMBAREA, GPO.NOM_GPRO AS DTFNOMGRUPO, "
    "TNO.NOM_TNOM AS DTFTIPNOMI, MDE.NOM_MDEJ AS DTFMOTDEJA, ";

// Kept apart because it is added only for countries 1 and 2. The TUR and GTR joins stay in the
// text for every country; being left joins, they drop no contract.
const char* const kNombresTurnos = "TUR.NOM_TURN AS DTFNMBTURNO, GTR.NOM_GTUR AS DTFNMBGRTUR, ";

const char* const kNombreCargoRelacionado = "CCR.NOM_CARE AS DTFNMBCARE, ";

// The company and the employee are inner joins, so a contract lacking either is not exported. The
// code tables are left joins: an empty or unknown code gives a null name instead of losing the
// row. Each join also matches COD_EMPR, since the same code may exist in several companies. The
// leading space separates FROM from the last column.
const char* const kTablas =
    " FROM NM_CONTR C"
    " INNER JOIN GN_EMPRE EMP ON C.COD_EMPR = EMP.COD_EMPR"
    " INNER JOIN BI_EMPLE ON C.COD_EMPR = BI_EMPLE.COD_EMPR AND C.COD_EMPL = BI_EMPLE.COD_EMPL"
    " LEFT JOIN NM_ESCAR ESC ON C.COD_EMPR = ESC.COD_EMPR AND C.COD_ESCA = ESC.COD_ESCA"
    " LEFT JOIN BI_CARGO CAR ON C.COD_EMPR = CAR.COD_EMPR AND C.COD_CARG = CAR.COD_CARG"
    " LEFT JOIN GN_CCOST CCO ON C.COD_EMPR = CCO.COD_EMPR AND C.COD_CCOS = CCO.COD_CCOS"
    " LEFT JOIN NM_CENTP CEP ON C.COD_EMPR = CEP.COD_EMPR AND C.COD_CENP = CEP.COD_CENP"
    " LEFT JOIN SO_AREAS SAR ON C.COD_EMPR = SAR.COD_EMPR AND C.COD_AREA = SAR.COD_AREA"
    " LEFT JOIN NM_GPROT GPO ON C.COD_EMPR = GPO.COD_EMPR AND C.COD_GPRO = GPO.COD_GPRO"
    " LEFT JOIN NM_TNOMI TNO ON C.COD_EMPR = TNO.COD_EMPR AND C.COD_TNOM = TNO.COD_TNOM"
    " LEFT JOIN NM_MDEJA MDE ON C.COD_EMPR = MDE.COD_EMPR AND C.COD_MDEJ = MDE.COD_MDEJ"
    " LEFT JOIN NM_TURNO TUR ON C.COD_EMPR = TUR.COD_EMPR AND C.COD_TURN = TUR.COD_TURN"
    " LEFT JOIN NM_GRTUR GTR ON C.COD_EMPR = GTR.COD_EMPR AND C.COD_GTUR = GTR.COD_GTUR"
    " LEFT JOIN NM_CAREL CCR ON C.COD_EMPR = CCR.COD_EMPR AND C.COD_CARE = CCR.COD_CARE";

// Resolves to nothing outside SQL Server. There it fixes one collation for the code comparison,
// which would fail between columns of conflicting collations.
const char* const kCollate = "{IF MSSQL} COLLATE SQL_Latin1_General_CP1_CI_AS {fi}";

// The name of an organisation-tree node of the distribution, by tree kind and the contract's
// two columns that hold the node's number and code.
std::string NombreArbol(int pInTipo, const char* pStConsecutivo, const char* pStCodigo,
                        const char* pStAlias) {
  // For kind 2 with ARB_SUCU and ARB_CSUC the filter becomes TAR_CODI = 2 AND ARB_CONT =
  // C.ARB_SUCU AND ARB_CODI = C.ARB_CSUC. The arguments enter the text as they are, so they must
  // be plain column names. No row limit is set: the company, kind, number and code together have
  // to identify a single node.
  return std::string(" (SELECT I.ARB_NOMB ") + kCollate +
         " FROM IC_ARBOL I WHERE I.EMP_CODI = C.COD_EMPR AND I.TAR_CODI = " +
         std::to_string(pInTipo) + " AND I.ARB_CONT = C." + pStConsecutivo +
         " AND I.ARB_CODI = C." + pStCodigo + " " + kCollate + ") AS " + pStAlias + ", ";
}

}  // namespace

// Both branches yield the same three aliases in the same order, so the result has the same columns
// with or without the distribution; without it they hold a blank.
std::string ColumnasDistribucionExcel(bool pBoDistribucion) {
  if (!pBoDistribucion) return " ' ' AS DTFNMBSUCU,  ' ' AS DTFNMBPROY,  ' ' AS DTFNMBARSE, ";
  return NombreArbol(2, "ARB_SUCU", "ARB_CSUC", "DTFNMBSUCU") +
         NombreArbol(4, "ARB_PROY", "ARB_CPRO", "DTFNMBPROY") +
         NombreArbol(1, "ARB_AREA", "ARB_CARE", "DTFNMBARSE");
}

// Joins the fragments in a fixed order. pStDistriExcel is inserted unchanged between two column
// fragments, so it must end with a comma, as the text from ColumnasDistribucionExcel does; an
// empty string also fits, because the fragment before it already ends with one.
std::string ComponerSQLExcel(int pInPais, const std::string& pStDistriExcel, bool pBoCodFact) {
  const bool lBoSeguridadSocial = pInPais == 1 || pInPais == 2;
  std::string sql = kColumnasContrato;
  if (lBoSeguridadSocial) sql += kColumnasSeguridadSocial;
  sql += kNombresEmpresa;
  sql += kNombresJefe;
  sql += kNombresCodigos;
  if (lBoSeguridadSocial) sql += kNombresTurnos;
  sql += kNombreCargoRelacionado;
  sql += pStDistriExcel;
  // The last fixed columns carry no trailing comma, so either the optional column or FROM can
  // follow. That is why COD_FACT brings its own leading comma.
  sql += "C.FEC_SUEL AS DTFNMBFECSUEL, 0 AS DTFPORPRIMANTI, C.GAS_PERS";
  if (pBoCodFact) sql += ", C.COD_FACT";
  sql += kTablas;
  return sql;
}
