// The seniority date of a contract: continuous service with the employee's previous contract
// carries its seniority date over (moved forward by the gap when the company's method says so);
// an interrupted service starts again from the latest public employment of the external résumé
// or from the entry date.
#include <memory>
#include <string>

#include "DLorvane.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "servicios.h"

namespace {


// A null date comes back as 0, so callers can copy it or add days to it without a null test.
// Passed on to SetAsDateTime it is written as the value 0, not as null.
rtl::TDateTime Fecha(const data::TField& pCampo) {
  return pCampo.IsNull() ? rtl::TDateTime(0) : pCampo.AsDateTime();
}

}  // namespace

// ExisteContrato must run first: besides its output arguments it sets gDtFecRevi, which
// BuscaFechaAnti writes to FEC_REVI, and the table choice that BuscaFechaenContratos queries.
void TDtmLorvane::CalculaFecAnti(double pExCodEmpl) {
  // Each computation says afresh whether it found continuous service.
  gBoFecant = false;
  bool existe = false;
  rtl::TDateTime anterior = 0, fin = 0;
  int32_t grupo = 0;
  ExisteContrato(existe, anterior, fin, grupo);
  // BuscaFechaAnti finds its calendar through this group, so it is stored before the method is
  // chosen. Without a previous contract it becomes 0.
  gInCodGpro = grupo;
  data::TField& antiguedad = QryNmContr->FieldByName("fec_anti");
  const rtl::TDateTime ingreso = Fecha(QryNmContr->FieldByName("fec_ingr"));
  if (!existe) {
    // This call writes fec_anti, and the next line copies the result into FEC_REVI, so the two
    // cannot change places.
    FechaHojaVidaExterna(pExCodEmpl, ingreso);
    QryNmContr->FieldByName("FEC_REVI").SetAsDateTime(Fecha(antiguedad));
    return;
  }
  // Only the first character counts. An empty setting gives an empty string, which matches no row
  // of the table.
  const std::string metodo = MetodoAntiguedadPantalla().substr(0, 1);
  // Gap unit, shift unit and whether the old date moves, by method.
  struct TMetodo {
    const char* metodo;
    const char* brecha;
    const char* corrimiento;
    const char* corre;
  };
  // "H" selects the count of working days and "C" the calendar gap. Method "3", for example, tests
  // the gap in working days and moves the old date by that same count, while "2" makes the same
  // test but keeps the old date as it is.
  static const TMetodo kMetodos[] = {{"1", "H", "C", "S"}, {"2", "H", "C", "N"},
                                     {"3", "H", "H", "S"}, {"4", "C", "C", "S"},
                                     {"5", "C", "C", "N"}, {"6", "C", "H", "S"}};
  for (const auto& m : kMetodos) {
    if (metodo == m.metodo) {
      BuscaFechaAnti(pExCodEmpl, m.brecha, m.corrimiento, m.corre, anterior, fin, ingreso);
      return;
    }
  }
  // A method outside "1" to "6" starts the seniority at the entry date; gBoFecant stays false and
  // FEC_REVI is not written.
  antiguedad.SetAsDateTime(ingreso);
}

// Takes the employee's contract with the latest entry date as the previous one. When there is
// none, pBoExiste is false, both preset dates are today, and pDtFecFin and pInCodGpro keep the
// caller's values.
void TDtmLorvane::ExisteContrato(bool& pBoExiste, rtl::TDateTime& pDtFecAnti,
                                 rtl::TDateTime& pDtFecFin, int32_t& pInCodGpro) {
  pBoExiste = false;
  pDtFecAnti = rtl::Date();
  gDtFecRevi = rtl::Date();
  const int empresa = CodigoEmpresa();
  QryGnEmpre->Close();
  QryGnEmpre->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
  QryGnEmpre->Open();
  // These are references, so the assignments below change the stored choice itself;
  // BuscaFechaenContratos later reads the table name from it.
  std::string& manVist = ManVistPantalla();
  std::string& tabla = TablaContratosPantalla();
  std::string& columnaFin = CampoFechaFinPantalla();
  if (!QryGnEmpre->IsEmpty()) manVist = rtl::Trim(QryGnEmpre->FieldByName("MAN_VIST").AsString());
  if (manVist == "S") {
    tabla = "BI_HVINC";
    columnaFin = "FEC_VENC";
  } else if (manVist == "N" || manVist.empty() || tabla.empty()) {
    // Another value keeps the previous choice; before any choice, the contracts themselves.
    tabla = "NM_CONTR";
    columnaFin = "FEC_DEJA";
  }

  auto temporal = std::make_unique<base::SClientDataSet>("QryExisteContrato");
  temporal->SetRemoteServer(QryNmContr->Connection());
  temporal->SetProviderName("DtsPTemporal");
  // The descending order puts the latest entry first, and only that row is read. The name of the
  // end-date column differs between the two tables, so it is built into the text and used again to
  // read the field.
  temporal->SetCommandText("SELECT COD_EMPL,NRO_CONT,FEC_INGR,FEC_ANTI," + columnaFin + " FROM " +
                           tabla + " WHERE cod_empr = :cod_empr " + "   AND cod_empl = :cod_empl " +
                           " ORDER BY fec_ingr  DESC ");
  temporal->ParamByName("cod_empr").SetAsInteger(empresa);
  temporal->ParamByName("cod_empl").SetAsFloat(QryNmContr->FieldByName("cod_empl").AsFloat());
  temporal->Open();
  if (temporal->IsEmpty()) return;
  pBoExiste = true;
  pDtFecAnti = Fecha(temporal->FieldByName("FEC_ANTI"));
  pDtFecFin = Fecha(temporal->FieldByName(columnaFin));
  // Group 1 stands when the row has no COD_GPRO column or holds a null in it.
  pInCodGpro = 1;

  QryFecRevi->Close();
  // All columns are selected because FEC_REVI and COD_GPRO are optional here: FindField tests for
  // each of them, where naming a missing column in the query would make it fail.
  QryFecRevi->SetCommandText(" SELECT *  FROM " + tabla + " WHERE COD_EMPR = :PCODEMPR " +
                             "   AND COD_EMPL = :PCODEMPL " + "   AND NRO_CONT = :PNROCONT ");
  QryFecRevi->ParamByName("PCODEMPR").SetAsSmallInt(empresa);
  QryFecRevi->ParamByName("PCODEMPL").SetAsFloat(temporal->FieldByName("COD_EMPL").AsFloat());
  QryFecRevi->ParamByName("PNROCONT").SetAsString(temporal->FieldByName("NRO_CONT").AsString());
  QryFecRevi->Open();
  if (data::TField* revision = QryFecRevi->FindField("FEC_REVI")) {
    // A null revision date falls back to the seniority date. Without the column, gDtFecRevi keeps
    // the current date set at the start.
    gDtFecRevi = revision->IsNull() ? pDtFecAnti : revision->AsDateTime();
  }
  if (data::TField* grupo = QryFecRevi->FindField("COD_GPRO")) {
    if (!grupo->IsNull()) pInCodGpro = grupo->AsInteger();
  }
}

// Measures the gap between the two contracts and either carries the old seniority date over or
// hands the case to FechaHojaVidaExterna. gBoFecant becomes true only on the first path.
void TDtmLorvane::BuscaFechaAnti(double pExCodEmpl, const std::string& pStUnidadBrecha,
                                 const std::string& pStUnidadCorrimiento,
                                 const std::string& pStCorrer, rtl::TDateTime pDtFecAnti,
                                 rtl::TDateTime pDtFecFin, rtl::TDateTime pDtFecIngr) {
  gBoFecant = false;
  int brechaCalendario = 0;
  const int empresa = CodigoEmpresa();
  // The group's row is fetched again only when the open one belongs to another group.
  if (!QryBusGrup->Active() || QryBusGrup->IsEmpty() ||
      QryBusGrup->FieldByName("COD_GPRO").AsInteger() != gInCodGpro) {
    QryBusGrup->Close();
    QryBusGrup->ParamByName("PSM_COD_EMPR").SetAsSmallInt(empresa);
    QryBusGrup->ParamByName("PSM_COD_GPRO").SetAsSmallInt(gInCodGpro);
    QryBusGrup->Open();
  }
  const std::string tipo = rtl::Trim(QryBusGrup->FieldByName("CAL_NORM").AsString());
  const std::string iniciales = rtl::Trim(QryBusGrup->FieldByName("INI_CALN").AsString());

  QryGnCalen->Close();
  QryGnCalen->ParamByName("pcodempr").SetAsSmallInt(empresa);
  QryGnCalen->ParamByName("pcodtipc").SetAsString(tipo);
  QryGnCalen->ParamByName("pfeccale").SetAsDateTime(pDtFecFin);
  QryGnCalen->ParamByName("pinitipc").SetAsString(iniciales);
  QryGnCalen->Open();
  // With no calendar rows at all the method ends quietly, leaving fec_anti and FEC_REVI untouched.
  if (QryGnCalen->IsEmpty()) return;

  // Working days after the previous end up to the day before the new entry; the calendar must
  // reach past that day.
  const rtl::TDateTime limite = pDtFecIngr - 1;
  // The casts compare whole days, ignoring any time part. With a new entry on day 115 the limit is
  // 114: rows 113, 114 and 115 give a count of 2, and the loop stops on 115.
  int habiles = 0;
  QryGnCalen->First();
  while (!QryGnCalen->Eof() &&
         static_cast<int>(QryGnCalen->FieldByName("fec_cale").AsDateTime()) <=
             static_cast<int>(limite)) {
    ++habiles;
    QryGnCalen->Next();
  }
  // Stopping on a later row proves that the calendar covers the gap. Running off the end means
  // that the count may be short, so it is refused.
  if (QryGnCalen->Eof())
    throw rtl::Exception("No Existe Calendario Definido para Calculo de Días Habiles!!!");

  if (ServicioGeneral().Day(pDtFecFin) == 31 && ServicioGeneral().Month(pDtFecFin) == 12 && habiles > 0) {
    brechaCalendario = std::max(0, ServicioGeneral().DiasEntre(pDtFecFin + 1, limite, "C"));
  }
  const int brecha = pStUnidadBrecha == "H" ? habiles : brechaCalendario;
  // A gap equal to the limit still counts as continuous: with a limit of 15, 15 passes and 16 does
  // not.
  if (brecha <= DiasAntiguedadPantalla()) {
    QryNmContr->FieldByName("FEC_REVI").SetAsDateTime(gDtFecRevi);
    rtl::TDateTime antiguedad = pDtFecAnti;
    if (pStCorrer == "S") {
      // The cast drops any time part, leaving a whole date. Under method "3", an old date of
      // 1000.5 and 2 working days give 1002.
      antiguedad = static_cast<double>(static_cast<int>(
          pDtFecAnti + (pStUnidadCorrimiento == "C" ? brechaCalendario : habiles)));
    }
    QryNmContr->FieldByName("fec_anti").SetAsDateTime(antiguedad);
    gBoFecant = true;
    return;
  }
  FechaHojaVidaExterna(pExCodEmpl, pDtFecIngr);
  QryNmContr->FieldByName("FEC_REVI")
      .SetAsDateTime(Fecha(QryNmContr->FieldByName("fec_anti")));
}

// The entry date is the default. The external date replaces it only when the row's type is "PU",
// its date is not null, and no contract of the employee already carries it.
void TDtmLorvane::FechaHojaVidaExterna(double pExCodEmpl, rtl::TDateTime pDtFecIngr) {
  QryBihvext->Close();
  QryBihvext->ParamByName("pcodempr").SetAsSmallInt(CodigoEmpresa());
  QryBihvext->ParamByName("pcodempl").SetAsFloat(pExCodEmpl);
  QryBihvext->Open();
  rtl::TDateTime fecha = pDtFecIngr;
  if (!QryBihvext->IsEmpty() && rtl::Trim(QryBihvext->FieldByName("tip_empr").AsString()) == "PU" &&
      !QryBihvext->FieldByName("fec_anti").IsNull()) {
    const rtl::TDateTime externa = QryBihvext->FieldByName("fec_anti").AsDateTime();
    if (!BuscaFechaenContratos(pExCodEmpl, externa)) fecha = externa;
  }
  QryNmContr->FieldByName("fec_anti").SetAsDateTime(fecha);
}

// Compares the full date values, time part included, and skips nulls. The table is the one
// ExisteContrato chose, so that method has to run before this one.
bool TDtmLorvane::BuscaFechaenContratos(double pExCodEmpl, rtl::TDateTime pDtFecha) {
  QryFecanti->Close();
  QryFecanti->SetCommandText(" SELECT FEC_ANTI  FROM " + TablaContratosPantalla() +
                             " WHERE COD_EMPR =:PCODEMPR " + "   AND COD_EMPL =:PCODEMPL ");
  QryFecanti->ParamByName("PCODEMPR").SetAsSmallInt(CodigoEmpresa());
  QryFecanti->ParamByName("PCODEMPL").SetAsFloat(pExCodEmpl);
  QryFecanti->Open();
  for (QryFecanti->First(); !QryFecanti->Eof(); QryFecanti->Next()) {
    data::TField& f = QryFecanti->FieldByName("FEC_ANTI");
    if (!f.IsNull() && f.AsDateTime() == pDtFecha) return true;
  }
  return false;
}
