// Calendar arithmetic of the payroll groups and the probation-period rule of a new contract.
#include <algorithm>
#include <string>

#include "DLorvane.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

// Works out contract dates by counting days from an entry date, on the calendar that the payroll
// group names in DIA_TOMA. ValidarPeriodoPrueba takes the entry date, gets the calendar code from
// TipoCalendario and lets SumarDiasFecha turn the date into the last day the probation may reach.
// A group without a row yields an empty code, and a code other than C or A leaves the date as it
// came in.
std::string TDtmLorvane::TipoCalendario(int32_t PInCodGpro) {
  QryNmParGpro->Close();
  QryNmParGpro->ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryNmParGpro->ParamByName("PSM_COD_GPRO").SetAsSmallInt(PInCodGpro);
  QryNmParGpro->Open();
  if (QryNmParGpro->IsEmpty()) return "";
  QryNmParGpro->First();
  return rtl::Trim(QryNmParGpro->FieldByName("DIA_TOMA").AsString());
}

void TDtmLorvane::SumarDiasFecha(rtl::TDateTime& pDtFecha, int16_t pInDias,
                                 const std::string& pStTipoCalendario) {
  const base::TDtmGnLibre& libre = *DtmGnLibre;
  const rtl::TDateTime dada = pDtFecha;
  rtl::TDateTime anterior = dada - 1;
  if (pStTipoCalendario == "C") {
    // A start on the 31st counts as the 30th, so the day before it is the 29th.
    if (libre.Day(dada) == 31) anterior = anterior - 1;
    const int meses = pInDias / 30;
    int resto = pInDias % 30;
    // Counting in 30-day months, the end of February stands for its 30th.
    if (libre.Month(anterior) == 2 && meses > 0) {
      // With 30 days from 1 March 2023, the day before is 28 February: one month gives 28 March
      // and the 2 extra days give 30 March.
      const bool bisiesto = libre.EsBisiesto(libre.Year(anterior));
      if (libre.Day(anterior) == 29 && bisiesto) {
        resto += 1;
      } else if (libre.Day(anterior) == 28 && !bisiesto) {
        resto += 2;
      }
    }
    rtl::TDateTime fecha = libre.SumaAFecha(meses, "M", anterior, false);
    const bool salta31 = libre.Day(fecha) + resto >= 31 &&
                         libre.Day(libre.UltimoDiaDelMes(fecha)) == 31 && libre.Day(anterior) != 31;
    if (resto > 0) {
      fecha = libre.SumaAFecha(resto, "D", fecha, salta31);
    } else if (libre.Day(dada) == 1) {
      // A start on the 1st with whole months ends on a month's last day: 1 May plus 30 days gives
      // 31 May, not 30 May.
      fecha = libre.UltimoDiaDelMes(fecha);
    }
    pDtFecha = fecha;
  } else if (pStTipoCalendario == "A") {
    // The start is itself day one, so 10 days from 1 June end on 10 June.
    pDtFecha = libre.SumaAFecha(pInDias, "D", anterior, false);
  }
}

void TDtmLorvane::ValidarPeriodoPrueba() {
  base::SClientDataSet& contrato = *QryNmContr;
  if (contrato.State() != data::DataSetState::Insert) return;
  const std::string tipo = contrato.FieldByName("tip_cont").AsString();
  const std::string fijo = contrato.FieldByName("TIP_CNFJ").AsString();
  if (tipo != "C" && tipo != "I" && fijo != "F") return;

  int dias = 60;
  const bool porContrato = fijo == "F" || tipo == "C";
  // A fifth of the contract's days, rounded down and capped at 60: 180 days allow 36, 400 would
  // give 80 and allow 60.
  if (porContrato) dias = std::min(contrato.FieldByName("DIA_CONF").AsInteger() / 5, 60);
  auto fecha = [&](const char* campo) {
    data::TField& f = contrato.FieldByName(campo);
    return f.IsNull() ? rtl::TDateTime(0) : f.AsDateTime();
  };
  rtl::TDateTime limite = fecha("fec_ingr");
  if (porContrato || tipo == "I" || fijo == "L") {
    SumarDiasFecha(limite, static_cast<int16_t>(dias),
                   TipoCalendario(contrato.FieldByName("cod_gpro").AsInteger()));
  }
  const rtl::TDateTime prueba = fecha("FEC_PPRU");
  const std::string textoDias = rtl::IntToStr(dias) + " día(s) ";
  if (prueba > limite) {
    throw rtl::Exception("El periodo de prueba no puede ser mayor de " + textoDias);
  }
  // An empty probation date reads as day 0, so it also brings up this question.
  if (prueba < limite) {
    const int respuesta = ui::Application()->MessageBox(
        "El tiempo para el periodo de prueba es menor a " + textoDias + "\r" +
            "que es la quinta parte del tiempo del contrato," + "\r" +
            "Desea continuar de todas maneras?",
        "Definición de Contratos", ui::kMbYesNo | ui::kMbIconQuestion);
    if (respuesta == ui::kIdNo) rtl::Abort();
  }
}
