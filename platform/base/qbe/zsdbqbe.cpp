/*
 * Narrows a dataset's rows by adding conditions to its SQL and reopening it. A click takes the
 * last rows as a start, lets a handler or the modal form edit them, and passes them to Buscar,
 * which builds a condition with BuildCriteria and runs it through Kquery. Kquery extends the
 * statement kept by SetDataset, not the one last run, so searches replace each other instead of
 * piling up. The form and BuildCriteria apply the same test of which fields are offered.
 */
#include "base/qbe/zsdbqbe.h"

#include <cctype>

#include "base/qbe/query_text.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace base {

namespace {

bool IsAuditColumn(const std::string& name) {
  return rtl::SameText(name, "ACT_USUA") || rtl::SameText(name, "ACT_HORA") ||
         rtl::SameText(name, "ACT_ESTA");
}

}  // namespace

TZSDBQbe::TZSDBQbe() {
  SetCaption("Buscar");
  SetHint("Consulta por ejemplo");
}

// Call this while the dataset still holds its plain statement: Kquery overwrites the command text,
// so binding again after a search would make the searched statement the new base.
void TZSDBQbe::SetDataset(data::TClientDataSet* dataSet) {
  dataSet_ = dataSet;
  baseSql_ = dataSet ? dataSet->CommandText() : std::string();
}

void TZSDBQbe::Inicializar(bool auditUser) {
  auditUser_ = auditUser;
  last_.clear();
}

// Sets hasWhere when it adds a condition and leaves it alone when there is no company. With Tag 0
// and company "5" the text is " WHERE COD_EMPR = 5", the column qualified if the statement gives a
// qualifier; with Tag 1 it begins with AND.
std::string TZSDBQbe::CompanyCondition(bool& hasWhere) const {
  const std::string company = rtl::Trim(company_);
  if (company.empty() || company == "0") return {};
  int code = 0;
  if (!rtl::TryStrToInt(company, code)) {
    throw EQbeError("El código de empresa \"" + company + "\" no es válido.");
  }
  const std::string column = SqlColumnQualifier(baseSql_, companyField_) + companyField_;
  if (!IsPlainColumnName(column)) throw EQbeError("El campo de empresa no es válido.");
  std::string text = (hasWhere ? " AND " : " WHERE ") + column + " = " + std::to_string(code);
  hasWhere = true;
  return text;
}

void TZSDBQbe::Kquery(const std::string& condition) {
  if (dataSet_ == nullptr) throw rtl::EDatabaseError("La búsqueda no tiene un conjunto de datos");
  bool hasWhere = Tag() == 1;
  // The condition is appended as it stands, so it must bring a leading AND or WHERE that suits
  // what CompanyCondition produced.
  const std::string where = CompanyCondition(hasWhere) + condition;
  const std::string sql = SqlInsertCondition(baseSql_, where);
  dataSet_->Close();
  dataSet_->SetCommandText(sql);
  // Recorded before Open, so CondicionActual and SQLActual also tell what was tried when opening
  // fails.
  lastCondition_ = where;
  lastSql_ = sql;
  dataSet_->Open();
}

// Exclusion wins over a listing in Campos: the listing only makes up for a field being invisible.
data::TField* TZSDBQbe::OfferedField(const std::string& name) const {
  if (dataSet_ == nullptr) return nullptr;
  data::TField* field = dataSet_->FindField(rtl::Trim(name));
  if (field == nullptr || field->Kind() != data::FieldKind::Data) return nullptr;
  const std::string& fn = field->FieldName();
  if (excluded_.IndexOf(fn) >= 0) return nullptr;
  if (!auditUser_ && IsAuditColumn(fn)) return nullptr;
  if (!field->Visible() && fieldNames_.IndexOf(fn) < 0) return nullptr;
  return field;
}

std::vector<data::TField*> TZSDBQbe::OfferedFields() const {
  std::vector<data::TField*> out;
  if (dataSet_ == nullptr) return out;
  for (data::TField* f : dataSet_->FieldList()) {
    // The lookup by name must return this very object, so of two fields with one name at most one
    // is listed.
    if (OfferedField(f->FieldName()) == f) out.push_back(f);
  }
  return out;
}

std::string TZSDBQbe::BuildCriteria(const std::vector<QbeCriterion>& rows) const {
  std::string out;
  for (const QbeCriterion& row : rows) {
    data::TField* field = OfferedField(row.field);
    if (field == nullptr) {
      throw EQbeError("El campo \"" + rtl::Trim(row.field) + "\" no se puede consultar.");
    }
    const std::string column =
        SqlColumnQualifier(baseSql_, field->FieldName()) + rtl::UpperCase(field->FieldName());
    const std::string condition =
        QbeCondition(column, field->DataType(), field->DisplayLabel(), row, options_);
    if (!out.empty()) out += " AND ";
    out += condition;
  }
  return out;
}

void TZSDBQbe::Buscar(const std::vector<QbeCriterion>& rows) {
  const std::string criteria = BuildCriteria(rows);  // refused values stop here
  std::string condition;
  if (!criteria.empty()) {
    // Foretells whether CompanyCondition will open a WHERE, using the same tests for empty and
    // "0", so the two must change together. Tag 0 with company "5" gives the company's WHERE first
    // and then " AND " with the criteria.
    const bool hasWhere =
        Tag() == 1 || (!rtl::Trim(company_).empty() && rtl::Trim(company_) != "0");
    condition = (hasWhere ? " AND " : " WHERE ") + criteria;
  }
  Kquery(condition);
  // Reached only once the dataset has reopened, so a failed search leaves the earlier rows for the
  // next dialog.
  last_ = rows;
}

bool TZSDBQbe::PedirCriterios(std::vector<QbeCriterion>& rows) {
  if (OnCriteria) return OnCriteria(*this, rows);
  auto form = ui::CreateUnowned<TFrmQbeCriterios>("FrmQbeCriterios", *this);
  form->Rows() = rows;
  if (form->ShowModal() != ui::mrOk) return false;
  rows = form->Rows();
  return true;
}

void TZSDBQbe::Click() {
  ui::TSpeedButton::Click();
  if (dataSet_ == nullptr) throw rtl::EDatabaseError("La búsqueda no tiene un conjunto de datos");
  std::vector<QbeCriterion> rows = last_;
  if (!PedirCriterios(rows)) return;
  Buscar(rows);
}

// ---------------------------------------------------------------------------------------------

TFrmQbeCriterios::TFrmQbeCriterios(TZSDBQbe& qbe) : qbe_(qbe) {
  SetCaption("Consulta por Ejemplo");
  list_ = ui::Create<ui::TListBox>(this, "LstCriterios");
  list_->SetParent(this);
  struct Button {
    const char* name;
    const char* caption;
    ui::TModalResult result;
  };
  for (const Button& b :
       {Button{"BtnBuscar", "Buscar", ui::mrOk}, Button{"BtnLimpiar", "Limpiar", ui::mrNone},
        Button{"BtnCancelar", "Cancelar", ui::mrCancel}}) {
    auto* button = ui::Create<ui::TButton>(this, b.name);
    button->SetParent(this);
    button->SetCaption(b.caption);
    button->SetModalResult(b.result);
    if (b.result == ui::mrOk) button->SetDefault(true);
    if (b.result == ui::mrCancel) button->SetCancel(true);
  }
  Get<ui::TButton>("BtnLimpiar").OnClick = [this](ui::TComponent*) {
    rows_.clear();
    ShowRows();
  };
}

void TFrmQbeCriterios::ShowRows() {
  list_->Items().Clear();
  for (const QbeCriterion& r : rows_) {
    std::string line = r.field + " " + r.op;
    if (!r.value.empty()) line += " " + r.value;
    if (!r.value2.empty()) line += " " + r.value2;
    list_->Items().Add(line);
  }
}

bool TFrmQbeCriterios::AddRow(const std::string& line) {
  const std::string text = rtl::Trim(line);
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return false;
  QbeCriterion row;
  row.field = text.substr(0, blank);
  std::string rest = rtl::Trim(text.substr(blank + 1));
  // The operator: the longest of the known spellings the rest starts with.
  static const char* const kOperators[] = {"IS NOT NULL", "IS NULL", "BETWEEN", "LIKE", "IN", "<>",
                                           "<=",          ">=",      "=",       "<",    ">"};
  // The first match wins, so a spelling must stand before any shorter one that begins it: with "<"
  // ahead of "<=", the text "<= 5" would be read as "<" with the value "= 5".
  for (const char* op : kOperators) {
    const std::string spelled(op);
    if (rest.size() < spelled.size() || !rtl::SameText(rest.substr(0, spelled.size()), spelled))
      continue;
    const bool word = std::isalpha(static_cast<unsigned char>(spelled[0]));
    // A word operator must end at a blank or at the end of the text, so "INX" is not taken as IN.
    // A sign needs no blank: "=5" gives "=" and "5".
    if (word && rest.size() > spelled.size() && rest[spelled.size()] != ' ') continue;
    row.op = spelled;
    rest = rtl::Trim(rest.substr(spelled.size()));
    break;
  }
  if (row.op.empty()) return false;
  bool offered = false;
  for (data::TField* f : qbe_.OfferedFields())
    offered = offered || rtl::SameText(f->FieldName(), row.field);
  if (!offered) return false;
  if (rtl::SameText(row.op, "BETWEEN")) {
    // "10 20" splits at the first blank into 10 and 20; later blanks stay in the second value, and
    // a single value refuses the line.
    const size_t gap = rest.find(' ');
    if (gap == std::string::npos) return false;
    row.value = rest.substr(0, gap);
    row.value2 = rtl::Trim(rest.substr(gap + 1));
  } else {
    row.value = rest;
  }
  rows_.push_back(std::move(row));
  ShowRows();
  return true;
}

bool TFrmQbeCriterios::ApplyModalAnswer(const std::string& answer) {
  for (const char* caption : {"Buscar", "Limpiar", "Cancelar", "OK", "Cancel"}) {
    if (ui::SameCaption(answer, caption)) return ui::TForm::ApplyModalAnswer(answer);
  }
  return AddRow(answer);
}

}  // namespace base
