// The contract query text, the provider naming rule and the parameter types.
#include "DLorvane.h"
#include "rtl/strings.h"

// Built on the first call and shared by reference after that. The order here is the column order
// of the SELECT that ConsultaContratos writes, and its line breaks count positions in this list.
const std::vector<const char*>& ColumnasConsultaContratos() {
  static const std::vector<const char*> columnas = {
      "COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_CONT", "TIP_REMU", "POR_REMU", "MAN_TURN",
      "ROT_TURN", "COD_TURN", "COD_GTUR", "TIP_SALA", "FEC_CONT", "FEC_INGR", "FEC_VENC",
      "TIP_RETE", "IND_SIND", "COD_CARG", "COD_ESCA", "COD_CENP", "COD_CCOS", "FOR_PAGO",
      "MAR_TARJ", "IND_ACTI", "FEC_NOMB", "RES_NOMB", "FEC_POSE", "RES_POSE", "COD_MDEJ",
      "RES_DEJA", "FEC_DEJA", "COD_TNOM", "COD_GPRO", "TIP_PENS", "REG_CESA", "FEC_CESA",
      "FEC_VACA", "FEC_ANTI", "SUE_BASI", "FEC_SUEL", "SUE_ANTE", "CON_FIJ1", "FEC_FIJ1",
      "ANT_FIJ1", "CON_FIJ2", "FEC_FIJ2", "ANT_FIJ2", "CON_FIJ3", "FEC_FIJ3", "ANT_FIJ3",
      "COD_ARBO", "IDE_ARBO", "COD_NIV1", "COD_NIV2", "COD_NIV3", "COD_NIV4", "COD_NIV5",
      "COD_NIV6", "COD_NIV7", "RMT_NIVE", "OBS_ERVA", "ACT_USUA", "ACT_HORA", "ACT_ESTA",
      "RMT_IMAG", "COD_AREA", "FOL_CONT", "COM_FLEX", "VAL_COMP", "COD_FREP", "FEC_RESO",
      "PEN_TIPO", "COD_PENS", "PEN_COMP", "EST_PENS", "TIP_COTI", "CSR_PAMP", "RMT_PLAN",
      "CAS_CONT", "POR_RUAF", "FEC_REVI", "COD_CARE", "DIA_CONF", "MOD_PENS", "OBS_ERV2",
      "ARB_SUCU", "ARB_CSUC", "ARB_PROY", "ARB_CPRO", "ARB_AREA", "ARB_CARE", "FEC_NOVE",
      "REG_SALA", "SUS_PATR", "TIP_VILA", "TIP_CNFJ", "EXN_NOCP", "FEC_PPRU", "FEC_NOTR",
      "CLA_CATE", "GAS_PERS", "ADJ_GUID", "COD_FACT"};
  return columnas;
}

std::string ConsultaContratos() {
  const auto& columnas = ColumnasConsultaContratos();
  std::string sql = "SELECT\r\n";
  for (size_t i = 0; i < columnas.size(); ++i) {
    sql += "C.";
    sql += columnas[i];
    const bool ultima = i + 1 == columnas.size();
    // The last column is tested first, so no comma lands before FROM even if the list ends on a
    // fifth position. Otherwise index 4 (TIP_REMU) closes the first line with a comma and a break,
    // and index 5 starts the next.
    if (ultima) {
      sql += "\r\n";
    } else if (i % 5 == 4) {
      sql += ",\r\n";
    } else {
      sql += ", ";
    }
  }
  // The text ends after FROM, with neither a filter nor an order.
  sql += "FROM NM_CONTR C\r\n";
  return sql;
}

// QryNmContr gives DtsPNmContr. A name with none of the prefixes is kept whole behind DtsP.
std::string NombreProveedor(const std::string& pStDataset) {
  std::string resto = pStDataset;
  // The first match wins, so "Qry" has to stand before "Qr": the other way round QryNmContr would
  // lose two letters and end as DtsPYNmContr. QrExisteGrup fails on "Qry", matches "Qr" and gives
  // DtsPExisteGrup.
  for (const char* prefijo : {"Qry", "qry", "Qr", "Cds"}) {
    const std::string p = prefijo;
    if (pStDataset.compare(0, p.size(), p) == 0) {
      resto = pStDataset.substr(p.size());
      break;
    }
  }
  // The rest begins with a capital letter, as in Cdshttse -> DtsPHttse.
  if (!resto.empty() && resto[0] >= 'a' && resto[0] <= 'z') resto[0] = resto[0] - 'a' + 'A';
  return "DtsP" + resto;
}

// The type comes from the start of the name, in any letter case: psm_cod_empr is a SmallInt.
data::FieldType TipoParametro(const std::string& pStParametro) {
  const std::string n = rtl::UpperCase(pStParametro);
  auto empieza = [&](const char* p) { return n.rfind(p, 0) == 0; };
  if (empieza("PSM")) return data::FieldType::SmallInt;
  if (empieza("PFL")) return data::FieldType::Float;
  if (empieza("PST")) return data::FieldType::String;
  // "PIN" is also P followed by a column beginning with IN (PINDACTI, PINIMODU): only PIN_ and
  // PINRMT tell an integer.
  if (empieza("PIN_") || empieza("PINRMT")) return data::FieldType::Integer;
  // Names such as PCODEMPR or PINIMODU end here, with no type told by their prefix.
  return data::FieldType::Unknown;
}

