#pragma once
// The general service: re-query by parameter values, day counts and date arithmetic of the
// payroll calendars, fixed-width texts.
#include <string>
#include <string_view>
#include <vector>

#include "data/clientdataset.h"
#include "rtl/datetime.h"
#include "rtl/variant.h"
#include "ui/dbctrls.h"
#include "ui/forms.h"

namespace base {

class TDtmGnLibre : public ui::TDataModule {
 public:
  std::string ClassName() const override { return "TDtmGnLibre"; }

  // Closes the dataset, gives its parameters the values in order and opens it again. More
  // values than parameters is an error (rtl::EDatabaseError) and leaves the dataset closed.
  void ReConsultar(data::TClientDataSet& dataSet, const std::vector<rtl::Variant>& values);
  // The flag form: with recortar set, text values are bound without their trailing blanks (a
  // blank-padded code read from a fixed-width field).
  void ReConsultar(data::TClientDataSet& dataSet, const std::vector<rtl::Variant>& values,
                   bool recortar);

  // Days from `from` to `to`, both included: "C" 30-day months, otherwise actual days.
  int DiasEntre(rtl::TDateTime from, rtl::TDateTime to, std::string_view calendar) const;
  int Day(rtl::TDateTime date) const { return rtl::DayOf(date); }
  int Month(rtl::TDateTime date) const { return rtl::MonthOf(date); }
  int Year(rtl::TDateTime date) const { return rtl::YearOf(date); }
  bool EsBisiesto(int year) const { return rtl::IsLeapYear(year); }
  // quantity months ("M") or days ("D"); skip31 adds the day of a 31st passed over.
  rtl::TDateTime SumaAFecha(int quantity, std::string_view unit, rtl::TDateTime date,
                            bool skip31) const;
  rtl::TDateTime UltimoDiaDelMes(rtl::TDateTime date) const;
  // text at exactly width characters: fill on fillSide ("I" left, "D" right) with fill's first
  // character; a longer text loses characters on cutSide.
  std::string CorregirLongitud(int width, std::string_view text, std::string_view fillSide,
                               std::string_view fill, std::string_view cutSide) const;

  // The index of the grid's first column that shows the field (exact name), -1 when none.
  int NumeroColumna(const ui::TDBGrid& grid, const std::string& fieldName) const {
    return grid.Columns().IndexOfField(fieldName);
  }
};

}  // namespace base
