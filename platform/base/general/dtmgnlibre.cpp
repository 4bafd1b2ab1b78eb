/*
 * Gives screens one service object for re-running parameterised queries and for the payroll date
 * and text arithmetic. Both re-query forms end in the two-argument ReConsultar, and the date and
 * text methods pass their arguments straight on to the functions of calendar.h. The object holds
 * no state of its own; a re-query changes only the dataset it is given.
 */
#include "base/general/dtmgnlibre.h"

#include "base/general/calendar.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace base {

void TDtmGnLibre::ReConsultar(data::TClientDataSet& dataSet,
                              const std::vector<rtl::Variant>& values) {
  dataSet.Close();
  // The count is checked before the first assignment, so a refused call has closed the dataset but
  // changed no parameter. With fewer values than parameters, the remaining ones are not assigned
  // here.
  if (static_cast<int>(values.size()) > dataSet.Params().Count()) {
    throw rtl::EDatabaseError(dataSet.Name() + ": se dieron " + std::to_string(values.size()) +
                              " valores para " + std::to_string(dataSet.Params().Count()) +
                              " parámetros");
  }
  for (size_t i = 0; i < values.size(); ++i) {
    dataSet.Params().Items(static_cast<int>(i)).SetValue(values[i]);
  }
  dataSet.Open();
}

void TDtmGnLibre::ReConsultar(data::TClientDataSet& dataSet,
                              const std::vector<rtl::Variant>& values, bool recortar) {
  if (!recortar) return ReConsultar(dataSet, values);
  // Trimming works on a copy because the caller's list must stay as it was.
  std::vector<rtl::Variant> trimmed = values;
  for (rtl::Variant& v : trimmed) {
    // Numbers, dates and nulls pass unchanged, since only text variants are trimmed.
    if (v.Type() == rtl::VarType::Text) v = rtl::Variant(rtl::TrimRight(v.AsString()));
  }
  ReConsultar(dataSet, trimmed);
}

int TDtmGnLibre::DiasEntre(rtl::TDateTime from, rtl::TDateTime to,
                           std::string_view calendar) const {
  return DaysBetweenCalendar(from, to, calendar);
}

rtl::TDateTime TDtmGnLibre::SumaAFecha(int quantity, std::string_view unit, rtl::TDateTime date,
                                       bool skip31) const {
  return AddToDate(quantity, unit, date, skip31);
}

rtl::TDateTime TDtmGnLibre::UltimoDiaDelMes(rtl::TDateTime date) const {
  return LastDayOfMonth(date);
}

std::string TDtmGnLibre::CorregirLongitud(int width, std::string_view text,
                                          std::string_view fillSide, std::string_view fill,
                                          std::string_view cutSide) const {
  return FixedWidth(width, text, fillSide, fill, cutSide);
}

}  // namespace base
