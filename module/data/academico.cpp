// The employee record of a lecturer's contract for the outside academic system: the record text
// (24 members, each an object of the value, a null and a tracker state), the codes it is made of,
// and its hand-over to the application server, whose answer is shown to the user.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DLorvane.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"

namespace {

// A text as the record writes it: between double quotes, with quotes, backslashes and control
// characters escaped.
std::string CadenaJson(const std::string& pStTexto) {
  std::string out = "\"";
  for (const unsigned char c : pStTexto) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// A date of the record; pBoVacia: an empty date gives an empty value instead of day zero.
std::string FechaJson(const data::TField& pCampo, bool pBoVacia) {
  // The empty text returned here still reaches the record as a quoted "", since CadenaJson wraps
  // each value; it never turns into a JSON null.
  if (pCampo.IsNull() && pBoVacia) return std::string();
  const rtl::TDateTime fecha = pCampo.IsNull() ? rtl::TDateTime(0) : pCampo.AsDateTime();
  return rtl::FormatDateTime("yyyy-mm-dd", fecha);
}

}  // namespace

// Translates the document type through a query keyed by the company of the current contract row,
// so QryNmContr must be on the right contract. A type without an equivalence gives an empty text,
// not an error.
std::string TDtmLorvane::HomologarTipoDocumento(const std::string& pStTipDocu) {
  Cdshttse->Close();
  Cdshttse->ParamByName("PSMCOD_EMPR").SetAsSmallInt(QryNmContr->FieldByName("cod_empr").AsInteger());
  Cdshttse->ParamByName("PSTTIP_IDEK").SetAsString(pStTipDocu);
  Cdshttse->Open();
  if (Cdshttse->IsEmpty()) return std::string();
  return Cdshttse->FieldByName("TIP_IDEO").AsString();
}

// The match is exact: a lower-case letter, a padded code or an unlisted one gives an empty Estado.
std::string TDtmLorvane::CodigoEstadoExterno(const std::string& pStIndActi) {
  if (pStIndActi == "A") return "1";
  if (pStIndActi == "I") return "2";
  if (pStIndActi == "R") return "3";
  return std::string();
}

// Several internal codes share one external level, so the result can't be mapped back. An unlisted
// code gives an empty text.
std::string TDtmLorvane::CodigoNivelAcademico(const std::string& pStForAcad) {
  if (pStForAcad == "O" || pStForAcad == "M" || pStForAcad == "D") return "3";
  if (pStForAcad == "T" || pStForAcad == "G") return "7";
  if (pStForAcad == "B" || pStForAcad == "S") return "6";
  if (pStForAcad == "R") return "2";
  return std::string();
}

std::string TDtmLorvane::CodigoGenero(const std::string& pStSexEmpl) {
  return pStSexEmpl == "M" ? "1" : "2";
}

// Splits at the first blank only: "Ana Maria del Pilar" gives "Ana" and "Maria del Pilar".
// Trimming first keeps a leading blank from producing an empty first part.
void TDtmLorvane::SepararNombre(const std::string& pStTexto, std::string& pStPrimero,
                                std::string& pStSegundo) {
  const std::string texto = rtl::Trim(pStTexto);
  const size_t blanco = texto.find(' ');
  if (blanco == std::string::npos) {
    pStPrimero = texto;
    // Cleared so that a string the caller reuses doesn't keep an earlier second part.
    pStSegundo.clear();
    return;
  }
  pStPrimero = rtl::Trim(texto.substr(0, blanco));
  pStSegundo = rtl::Trim(texto.substr(blanco + 1));
}

// Reads the current rows of QryNmContr and QryBiEmple without opening either;
// IntegrarEmpleadoExterno has to open QryBiEmple for this contract's employee beforehand.
std::string TDtmLorvane::ConstruirJsonEmpleado() {
  data::TDataSet& c = *QryNmContr;
  data::TDataSet& e = *QryBiEmple;
  auto texto = [](data::TDataSet& d, const char* campo) { return d.FieldByName(campo).AsString(); };

  std::string nombre1, nombre2, apellido1, apellido2;
  SepararNombre(texto(c, "DtfNomEmpl"), nombre1, nombre2);
  SepararNombre(texto(c, "DtfApeEmpl"), apellido1, apellido2);

  // The category depends on company, employee and contract number together. The number goes to the
  // query untrimmed, while the Ncontrato member carries it trimmed.
  CdsNomCado->Close();
  CdsNomCado->ParamByName("psmcod_empr").SetAsSmallInt(c.FieldByName("cod_empr").AsInteger());
  CdsNomCado->ParamByName("pflcod_empl").SetAsFloat(c.FieldByName("cod_empl").AsFloat());
  CdsNomCado->ParamByName("pstnro_cont").SetAsString(texto(c, "nro_cont"));
  CdsNomCado->Open();
  const std::string categoria =
      CdsNomCado->IsEmpty() ? std::string() : CdsNomCado->FieldByName("nom_cado").AsString();

  // The list order is the order of the members in the text. The issue and birth dates are written
  // even when null, as day zero; the three contract dates may be left empty.
  const std::vector<std::pair<const char*, std::string>> miembros = {
      {"Identificacion", texto(c, "cod_empl")},
      {"Tdc", HomologarTipoDocumento(texto(e, "TIP_DOCU"))},
      {"FecExp", FechaJson(e.FieldByName("FEC_EXPE"), false)},
      {"LExpp", texto(e, "PAI_EXPE")},
      {"LExpd", texto(e, "DTO_EXPE")},
      {"LExpm", texto(e, "MPI_EXPE")},
      {"PNombre", nombre1},
      {"SNombre", nombre2},
      {"PApellido", apellido1},
      {"SApellido", apellido2},
      {"FNacimiento", FechaJson(e.FieldByName("FEC_NACI"), false)},
      {"Genero", CodigoGenero(texto(e, "SEX_EMPL"))},
      {"Telefono", rtl::Trim(texto(e, "TEL_RESI"))},
      {"CorreE", rtl::Trim(texto(e, "EEE_MAIL"))},
      {"Dir", rtl::Trim(texto(e, "DIR_RESI"))},
      {"Nivaca", CodigoNivelAcademico(texto(e, "FOR_ACAD"))},
      {"Dependencia", texto(c, "DtfNmbCarg")},
      {"Tcontrato", texto(c, "tip_cont")},
      {"FecInic", FechaJson(c.FieldByName("fec_ingr"), true)},
      {"FecFinc", FechaJson(c.FieldByName("fec_venc"), true)},
      {"FecRet", FechaJson(c.FieldByName("fec_deja"), true)},
      {"Categ", categoria},
      {"Ncontrato", rtl::Trim(texto(c, "nro_cont"))},
      {"Estado", CodigoEstadoExterno(texto(c, "ind_acti"))},
  };
  // The receiving service expects the record to close with "}]}".
  std::string registro = "[{";
  for (size_t i = 0; i < miembros.size(); ++i) {
    if (i) registro += ",";
    registro += CadenaJson(miembros[i].first) + ":{\"Value1\":" + CadenaJson(miembros[i].second) +
                ",\"Value2\":null,\"TrackerState\":0}";
  }
  // The first brace closes the object and the bracket closes the array; the last brace has no
  // opening partner in this text, so don't balance it away.
  return registro + "}]}";
}

void TDtmLorvane::IntegrarEmpleadoExterno() {
  data::TDataSet& c = *QryNmContr;
  QryGnModul->Close();
  QryGnModul->ParamByName("PSTINI_MODU").SetAsString("AT");
  QryGnModul->Open();
  // QryNmContrCalcFields shares this query and can leave it on the contract's boss, so it is
  // reopened with the employee's own code before the record is built.
  QryBiEmple->Close();
  QryBiEmple->ParamByName("PSM_COD_EMPR").SetAsSmallInt(c.FieldByName("cod_empr").AsInteger());
  QryBiEmple->ParamByName("PFL_COD_EMPL").SetAsFloat(c.FieldByName("cod_empl").AsFloat());
  QryBiEmple->Open();
  // Without an AT module row marked "S" the hand-over ends silently, before anything is built or
  // sent.
  if (QryGnModul->IsEmpty() || QryGnModul->FieldByName("INS_MODU").AsString() != "S") return;

  const std::string registro = ConstruirJsonEmpleado();
  base::SDCOMConnection* conexion = QryNmContr->Connection();
  if (conexion == nullptr)
    throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
  rtl::Variant respuesta, mensaje;
  // The record travels as the single element of an array. A positive result means failure, with
  // the reason in mensaje; a null, empty or zero result goes on to the answer.
  const rtl::Variant resultado = conexion->AppServer().IntegSorquin(
      rtl::VarArrayOf({rtl::Variant(registro)}), respuesta, mensaje);
  if (!resultado.IsNullOrEmpty() && resultado.AsInteger() > 0)
    throw rtl::Exception(rtl::VarToStr(mensaje));

  std::string texto;
  // The answer may be an array, of which only the first element is read, or a single value. An
  // empty array leaves texto empty, and the method then ends without a message.
  if (respuesta.IsArray()) {
    if (!respuesta.Array().empty()) texto = rtl::VarToStr(respuesta.Array()[0]);
  } else {
    texto = rtl::VarToStr(respuesta);
  }
  // Only the text between the first '[' and the next ']' counts: "[]" leaves nothing and reports
  // success, while "[Error 5]" shows "Error 5". If the closing bracket is absent, everything after
  // the opening one is shown.
  const size_t abre = texto.find('[');
  if (abre == std::string::npos) return;
  std::string parte = texto.substr(abre + 1);
  const size_t cierra = parte.find(']');
  if (cierra != std::string::npos) parte = parte.substr(0, cierra);
  if (parte.empty())
    ui::ShowMessage("Integración con Sorquin Satisfactoria");
  else
    ui::ShowMessage("Respuesta del servicio en Sorquin:" + parte);
}
