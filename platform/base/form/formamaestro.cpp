/*
 * Runs the base form: it connects to the server, offers the companies the user may use, shows the
 * row position and exports the form's query to Excel. The constructor loads the controls from a
 * description text, keeps pointers to them and wires their events; FormCreate then connects, fills
 * the list and picks a company. The start and a later choice by the user share one handler, which
 * passes the company to the application tag and the query component. CdsTemporal is a scratch
 * dataset, closed again after use.
 */
#include "base/form/formamaestro.h"

#include "base/export/dialect.h"
#include "base/export/xlsx_writer.h"
#include "base/globals.h"
#include "base/qbe/query_text.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"

namespace base {

namespace {

// The companies the user may use: those listed for the user in GN_USEMP; a user without a row
// there works in the company of the user's own record.
const char* const kEmpresasUsuario =
    "SELECT E.COD_EMPR, E.NOM_EMPR, E.PAI_EMPR FROM GN_EMPRE E "
    "WHERE E.COD_EMPR IN (SELECT U.COD_EMPR FROM GN_USEMP U WHERE U.COD_USUA = :P_COD_USUA) "
    "OR (NOT EXISTS (SELECT 1 FROM GN_USEMP X WHERE X.COD_USUA = :P_COD_USUA) "
    "AND E.COD_EMPR IN (SELECT S.COD_EMPR FROM GN_USUAR S WHERE S.COD_USUA = :P_COD_USUA)) "
    "ORDER BY E.COD_EMPR";

// A condition written for one statement (" WHERE ..." or " AND ...") joined to another.
std::string JoinCondition(const std::string& sql, const std::string& condition) {
  // The leading keyword is stripped and chosen anew for the target statement: " WHERE A = 1" goes
  // in as " AND A = 1" when the statement already has a WHERE, and as " WHERE A = 1" when it has
  // none. A blank condition returns the statement unchanged.
  std::string text = rtl::Trim(condition);
  if (text.empty()) return sql;
  const bool startsWhere = text.size() > 5 && rtl::SameText(text.substr(0, 6), "WHERE ");
  const bool startsAnd = text.size() > 3 && rtl::SameText(text.substr(0, 4), "AND ");
  if (startsWhere) text = text.substr(6);
  if (startsAnd) text = text.substr(4);
  return SqlInsertCondition(sql, (SqlHasWhere(sql) ? " AND " : " WHERE ") + text);
}

// The numeric types fold into Float because the workbook writer stores them all as numbers; types
// not named here, such as memo, become text.
data::FieldType SheetType(data::FieldType type) {
  switch (type) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
    case data::FieldType::Float:
      return data::FieldType::Float;
    case data::FieldType::DateTime:
      return data::FieldType::DateTime;
    case data::FieldType::Boolean:
      return data::FieldType::Boolean;
    case data::FieldType::Blob:
      return data::FieldType::Blob;  // pictures stay out of the sheet
    default:
      return data::FieldType::String;
  }
}

}  // namespace

const std::string& FormaMaestroDescription() {
  // The included file supplies the initializer, so the description is compiled in and the string
  // is built on the first call.
  static const std::string text =
#include "forma_maestro_description.inc"
      ;
  return text;
}

TfrmFormaMaestro::TfrmFormaMaestro()
    : CdsGnEmpre(std::make_unique<SClientDataSet>("CdsGnEmpre")),
      CdsTemporal(std::make_unique<SClientDataSet>("CdsTemporal")) {
  // The classes and both datasets are registered before the description is loaded, so that it can
  // refer to them. The Get calls further down need the components that the load creates.
  RegisterBaseClasses();
  RegisterDataSet(*CdsGnEmpre);
  RegisterDataSet(*CdsTemporal);
  LoadDescriptionText(FormaMaestroDescription());

  DCOMCnction = &Get<SDCOMConnection>("DCOMCnction");
  dtsFrm = &Get<ui::TDataSourceComponent>("dtsFrm").Source();
  cmbEmpresa = &Get<TZsCmbCodigo>("cmbEmpresa");
  DBGFrm = &Get<TVelmorDBgrid>("DBGFrm");
  ScBFrm = &Get<ui::TScrollBox>("ScBFrm");
  ZNavegadorFrm = &Get<TZNavegador>("ZNavegadorFrm");
  ZSDBQbeFrm = &Get<TZSDBQbe>("ZSDBQbeFrm");
  SpeedButton1 = &Get<ui::TSpeedButton>("SpeedButton1");
  SpBExcel = &Get<ui::TSpeedButton>("SpBExcel");
  SpBExpTexto = &Get<ui::TSpeedButton>("SpBExpTexto");
  SpBExpXml = &Get<ui::TSpeedButton>("SpBExpXml");
  spbReporte = &Get<ui::TSpeedButton>("spbReporte");
  spbPreview = &Get<ui::TSpeedButton>("spbPreview");
  Imprimir1 = &Get<ui::TMenuItem>("Imprimir1");
  Imprimir3 = &Get<ui::TMenuItem>("Imprimir3");
  PrepararPgina1 = &Get<ui::TMenuItem>("PrepararPgina1");
  Exportar = &Get<ui::TSaveDialog>("Exportar");
  LblRegistro = &Get<ui::TLabel>("LblRegistro");

  CdsGnEmpre->SetRemoteServer(DCOMCnction);
  CdsGnEmpre->SetProviderName("DtsPTemporal");
  CdsTemporal->SetRemoteServer(DCOMCnction);
  CdsTemporal->SetProviderName("DtsPTemporal");

  OnCreate = [this](ui::TComponent* sender) { FormCreate(sender); };
  cmbEmpresa->OnChange = [this](ui::TComponent* sender) { cmbEmpresaChange(sender); };
  // The event passes the bare data source, while the handler takes a component as sender, so the
  // component that wraps it is looked up.
  dtsFrm->OnDataChange = [this](data::TDataSource&, data::TField* field) {
    dtsFrmDataChange(dtsFrm ? &Get<ui::TDataSourceComponent>("dtsFrm") : nullptr, field);
  };
  SpeedButton1->OnClick = [this](ui::TComponent* sender) { SpeedButton1Click(sender); };
  SpBExcel->OnClick = [this](ui::TComponent* sender) { SpBExcelClick(sender); };
}

TfrmFormaMaestro::~TfrmFormaMaestro() {
  // The data source and the controls go before the datasets they show.
  if (dtsFrm != nullptr) dtsFrm->OnDataChange = nullptr;
  // Done here because the base class destructor runs only after the dataset members are gone.
  DestroyComponents();
  UnregisterDataSet(*CdsTemporal);
  UnregisterDataSet(*CdsGnEmpre);
}

void TfrmFormaMaestro::FormCreate(ui::TComponent*) {
  // A connection that is already open is kept. Connecting comes before CargarEmpresas because
  // OpenFromGlobals sets gStCodiUsua, which the company query uses.
  if (!DCOMCnction->Connected()) DCOMCnction->OpenFromGlobals();
  CargarEmpresas();
  int wanted = 0;
  const std::string pedida = rtl::Trim(gStParEmp);
  // Text that is not a number becomes 0, which skips the query below and is refused as a company
  // that does not exist. An empty text is not checked at all.
  if (!rtl::TryStrToInt(pedida, wanted)) wanted = 0;
  // A company the load names that does not exist at all is refused; one the user may not work
  // in gives way to the user's first.
  if (!pedida.empty()) {
    bool existe = false;
    if (wanted != 0) {
      CdsTemporal->Close();
      CdsTemporal->SetCommandText("SELECT COUNT(*) AS N FROM GN_EMPRE WHERE COD_EMPR = :P_COD_EMPR");
      CdsTemporal->ParamByName("P_COD_EMPR").SetAsInteger(wanted);
      CdsTemporal->Open();
      existe = CdsTemporal->Fields(0).AsInteger() > 0;
      CdsTemporal->Close();
    }
    if (!existe) throw rtl::EDatabaseError("La empresa " + pedida + " no existe.");
  }
  const int index = cmbEmpresa->IndexOfCode(rtl::IntToStr(wanted));
  // If company 7 exists but is not in the user's list, the first entry is taken; with an empty
  // list nothing is selected.
  cmbEmpresa->SetItemIndex(index >= 0 ? index : (cmbEmpresa->Items().Count() > 0 ? 0 : -1));
  // Called directly, so the start does not depend on whether SetItemIndex raises OnChange.
  cmbEmpresaChange(cmbEmpresa);
}

void TfrmFormaMaestro::CargarEmpresas() {
  // The code is remembered, not the position, since a reload can move or drop companies.
  const std::string shown = cmbEmpresa->Codigo();
  CdsGnEmpre->Close();
  CdsGnEmpre->SetCommandText(kEmpresasUsuario);
  CdsGnEmpre->ParamByName("P_COD_USUA").SetAsString(gStCodiUsua);
  CdsGnEmpre->Open();
  cmbEmpresa->Items().Clear();
  cmbEmpresa->Codigos().Clear();
  for (CdsGnEmpre->First(); !CdsGnEmpre->Eof(); CdsGnEmpre->Next()) {
    // Names and codes are added in step: the same position in both lists must mean the same
    // company, because an index found by code selects the name.
    cmbEmpresa->Items().Add(rtl::Trim(CdsGnEmpre->FieldByName("NOM_EMPR").AsString()));
    cmbEmpresa->Codigos().Add(rtl::IntToStr(CdsGnEmpre->FieldByName("COD_EMPR").AsInteger()));
  }
  CdsGnEmpre->First();
  cmbEmpresa->SetItemIndex(cmbEmpresa->IndexOfCode(shown));
}

// Goes through the control's user-choice path; a code that is not listed returns false and leaves
// the choice alone.
bool TfrmFormaMaestro::ElegirEmpresa(int code) {
  const int index = cmbEmpresa->IndexOfCode(rtl::IntToStr(code));
  if (index < 0) return false;
  return cmbEmpresa->UserChooseIndex(index);
}

// Returns 0 when the selected code is not a number, and callers treat 0 as no company.
int TfrmFormaMaestro::EmpresaSeleccionada() const {
  int code = 0;
  return rtl::TryStrToInt(cmbEmpresa->Codigo(), code) ? code : 0;
}

void TfrmFormaMaestro::cmbEmpresaChange(ui::TComponent*) {
  const int code = EmpresaSeleccionada();
  ui::Application()->SetTag(code);
  // Moves the company dataset to the chosen row so that its other fields match the choice. With
  // code 0 the row stays put, though the tag and the query component still receive 0.
  if (CdsGnEmpre->Active() && code != 0) CdsGnEmpre->Locate("COD_EMPR", rtl::Variant(code));
  ZSDBQbeFrm->SetEmpresa(rtl::IntToStr(code));
}

void TfrmFormaMaestro::dtsFrmDataChange(ui::TComponent*, data::TField* Field) {
  if (Field != nullptr) return;  // a field's change leaves the row where it is
  data::TDataSet* ds = dtsFrm->DataSet();
  // A closed or empty dataset clears the label, so no old position stays on screen.
  if (ds == nullptr || !ds->Active() || ds->IsEmpty()) {
    LblRegistro->SetCaption("");
    return;
  }
  LblRegistro->SetCaption("Registro " + rtl::IntToStr(ds->RecNo()) + " de " +
                          rtl::IntToStr(ds->RecordCount()));
}

void TfrmFormaMaestro::AppException(ui::TComponent*, const std::exception& E) {
  // EAbort ends an operation silently, so it shows no message.
  if (dynamic_cast<const rtl::EAbort*>(&E) != nullptr) return;
  ui::Application()->ShowException(E);
}

void TfrmFormaMaestro::CambiarAltura(int h) { SetHeight(h); }

void TfrmFormaMaestro::CambiarTamano(int a, int b) {
  SetWidth(a);
  SetHeight(b);
}

void TfrmFormaMaestro::QoAsignarRptPreview(const std::vector<ui::TComponent*>& dataModules) {
  // The new list replaces the old one, and null entries are left out.
  rptDataModules_.clear();
  for (ui::TComponent* c : dataModules) {
    if (c != nullptr) rptDataModules_.push_back(c);
  }
}

void TfrmFormaMaestro::SpeedButton1Click(ui::TComponent*) {
  ScBFrm->SetVisible(!ScBFrm->Visible());
}

void TfrmFormaMaestro::SpBExcelClick(ui::TComponent*) {
  // Checked before the dialog, so nobody picks a file name for an export that cannot run.
  if (rtl::Trim(sqlExcel_).empty()) {
    throw rtl::Exception("No hay una consulta definida para exportar a Excel.");
  }
  Exportar->SetDefaultExt("xlsx");
  Exportar->SetFilter("Libro de Excel|*.xlsx");
  if (!Exportar->Execute()) return;
  // Sections are resolved before the condition is joined: a WHERE inside a dropped section would
  // otherwise make the condition go in with AND.
  std::string sql = ResolveDialectSections(sqlExcel_, gStDriver);
  sql = JoinCondition(sql, ZSDBQbeFrm->CondicionActual());

  ui::Application()->SetScreenCursor(ui::TCursor::HourGlass);
  // The destructor resets the cursor however the function is left, also when the query or the
  // writing throws.
  struct RestoreCursor {
    ~RestoreCursor() { ui::Application()->SetScreenCursor(ui::TCursor::Default); }
  } restore;
  // A dataset of its own keeps the export from disturbing CdsTemporal or the row shown on the
  // form.
  SClientDataSet rows("CdsExcel");
  rows.SetRemoteServer(DCOMCnction);
  rows.SetProviderName("DtsPTemporal");
  rows.SetCommandText(sql);
  rows.Open();
  SheetTable table;
  // Columns and values both follow this one list, which keeps each value under its caption.
  const std::vector<data::TField*> fields = rows.FieldList();
  for (data::TField* f : fields)
    table.columns.push_back({f->FieldName(), SheetType(f->DataType())});
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::vector<rtl::Variant> values;
    values.reserve(fields.size());
    for (data::TField* f : fields) {
      if (f->IsNull()) {
        values.push_back(rtl::Variant::Null());
      } else if (f->DataType() == data::FieldType::FixedChar ||
                 f->DataType() == data::FieldType::String ||
                 f->DataType() == data::FieldType::Memo) {
        // Trailing blanks, as fixed-width columns have them, are cut: "AB   " is exported as "AB".
        values.emplace_back(rtl::TrimRight(f->AsString()));
      } else {
        values.push_back(f->Value());
      }
    }
    table.rows.push_back(std::move(values));
  }
  // The file is first touched here, after the last row was read, so a failed query leaves an
  // existing file as it was.
  WriteXlsx(Exportar->FileName(), table);
}

const ui::PropertyTable& TfrmFormaMaestro::Properties() const {
  using P = ui::PropertyRows<TfrmFormaMaestro>;
  // Extends the TForm table with SQLExcel, so the export query can be set as a property of the
  // form; while it is blank, SpBExcelClick refuses to export.
  static const ui::PropertyTable table(ui::TForm::Properties(), {
      P::Text("SQLExcel", &TfrmFormaMaestro::sqlExcel_),
  });
  return table;
}

}  // namespace base
