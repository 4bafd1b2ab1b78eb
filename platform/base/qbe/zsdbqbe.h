#pragma once
// The query-by-example search of a client dataset. It keeps the dataset's statement as it was
// given, adds the company condition and the user's criteria, and reopens the dataset. The user's
// values reach the statement only as typed literals (see criteria.h).
#include <functional>
#include <string>
#include <vector>

#include "base/qbe/criteria.h"
#include "data/clientdataset.h"
#include "rtl/stringlist.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace base {

// The search button. Its Tag 1 tells that the statement has a WHERE of its own, so conditions
// are joined with AND.
class TZSDBQbe : public ui::TSpeedButton {
 public:
  TZSDBQbe();
  std::string ClassName() const override { return "TZSDBQbe"; }

  // Binds the dataset and keeps its present command text as the statement to extend.
  void SetDataset(data::TClientDataSet* dataSet);
  data::TClientDataSet* Dataset() const { return dataSet_; }
  const std::string& BaseSQL() const { return baseSql_; }
  // Prepares a search. auditUser: the audit columns (ACT_USUA, ACT_HORA, ACT_ESTA) may be
  // searched; otherwise they are left out of the offered fields.
  void Inicializar(bool auditUser);

  // The company the search is limited to ("" or "0": none), and the column that holds it.
  const std::string& Empresa() const { return company_; }
  void SetEmpresa(const std::string& company) { company_ = company; }
  const std::string& CompanyField() const { return companyField_; }
  void SetCompanyField(std::string field) { companyField_ = std::move(field); }

  // Fields never offered, and fields offered although not visible.
  rtl::TStringList& CamposExcluidos() { return excluded_; }
  rtl::TStringList& Campos() { return fieldNames_; }

  // Dates as the user types them, and text comparisons ignoring letter case.
  const std::string& DateFormat() const { return options_.dateFormat; }
  void SetDateFormat(const std::string& format) { options_.dateFormat = format; }
  bool IgnoreCase() const { return options_.caseInsensitive; }
  void SetIgnoreCase(bool on) { options_.caseInsensitive = on; }

  // Reopens the dataset with its statement, the company condition and then `condition` (code's
  // own text, such as " AND 1=0"), in that order, before a trailing ORDER BY of the statement.
  // Raises EQbeError for a company that is not a whole number.
  void Kquery(const std::string& condition);

  // The fields the criteria dialog offers (visible or listed, not excluded), in field order.
  std::vector<data::TField*> OfferedFields() const;
  // The condition for the user's rows, joined by AND (empty for no row). Raises EQbeError with
  // the first refusal; nothing is built then.
  std::string BuildCriteria(const std::vector<QbeCriterion>& rows) const;
  // Searches with the user's rows: Kquery with the criteria. A refused row raises EQbeError and
  // leaves the dataset as it was.
  void Buscar(const std::vector<QbeCriterion>& rows);
  // What the last search asked for, for the next criteria dialog.
  const std::vector<QbeCriterion>& LastCriteria() const { return last_; }
  // The condition the last Kquery added to the statement (company and criteria), as written.
  const std::string& CondicionActual() const { return lastCondition_; }
  // The statement as the last Kquery ran it.
  const std::string& SQLActual() const { return lastSql_; }

  // The criteria dialog: fills the rows; false when the user cancels. Without a handler the
  // criteria form (TFrmQbeCriterios) runs through the dialog service. Click runs it and
  // searches; a refused value raises EQbeError and nothing runs.
  std::function<bool(TZSDBQbe&, std::vector<QbeCriterion>& rows)> OnCriteria;
  void Click() override;
  bool PedirCriterios(std::vector<QbeCriterion>& rows);

 private:
  std::string CompanyCondition(bool& hasWhere) const;
  data::TField* OfferedField(const std::string& name) const;

  data::TClientDataSet* dataSet_ = nullptr;
  std::string baseSql_;
  std::string company_;
  std::string companyField_ = "COD_EMPR";
  bool auditUser_ = true;
  rtl::TStringList excluded_;
  rtl::TStringList fieldNames_;
  QbeLiteralOptions options_;
  std::vector<QbeCriterion> last_;
  std::string lastCondition_;
  std::string lastSql_;
};

// The criteria form: one row a line of (field, operator, value). A person or a script answers it
// with lines "<field> <operator> <value>" (operators as the search takes them: = <> < <= > >=
// LIKE, BETWEEN with two values, IN with values separated by commas, IS NULL, IS NOT NULL), and
// closes it with "Buscar" or "Cancelar"; "Limpiar" removes the rows.
class TFrmQbeCriterios : public ui::TForm {
 public:
  explicit TFrmQbeCriterios(TZSDBQbe& qbe);
  std::string ClassName() const override { return "TFrmQbeCriterios"; }
  bool ApplyModalAnswer(const std::string& answer) override;
  std::vector<QbeCriterion>& Rows() { return rows_; }
  // Reads one line; false when it does not name an offered field and an operator.
  bool AddRow(const std::string& line);

 private:
  void ShowRows();
  TZSDBQbe& qbe_;
  std::vector<QbeCriterion> rows_;
  ui::TListBox* list_ = nullptr;
};

}  // namespace base
