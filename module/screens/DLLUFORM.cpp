/*
 * Runs a modal search dialog over a caller's query and hands back the chosen row, as a list of
 * values and, when a destination dataset is being edited, straight into its fields. Lookup buttons
 * enter through EjecutarLupa, which calls MostrarCaptura; that loads the query, opens it without
 * rows to learn its columns and shows the form. FormShow then starts the search, and
 * BitBtnAceptarClick copies the row. The globals carry state between these steps, so the single
 * TCaptura serves one lookup at a time and has to exist first.
 */
#include "DLLUFORM.h"

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"

TCaptura* Captura = nullptr;
bool AceptadoPorDobleClic = false;
// The search text as it was before the latest key or value search, to which edtBusquedaChange
// returns when the new text does not fit the column.
std::string UltimaBusqueda;
// Borrowed, not owned: it points at the titles of the caller's current lookup.
rtl::TStringList* gSlTitulos = nullptr;
base::TZPField* gZPFieldLupa = nullptr;

// The included file supplies the string expression itself, so its content has to be a valid
// initializer.
const std::string& TCapturaDescription() {
  static const std::string text =
#include "tcaptura_description.inc"
      ;
  return text;
}

namespace {

// The prefix is matched without regard to case, and rest is written only on a match, with its own
// case and spaces kept. For the prefix "Campo=", the text "campo=Cargo" gives "Cargo".
bool StartsWithText(const std::string& text, const char* prefix, std::string& rest) {
  const std::string p(prefix);
  if (text.size() < p.size() || !rtl::SameText(text.substr(0, p.size()), p)) return false;
  rest = text.substr(p.size());
  return true;
}

// The text as a value of the field's kind, as the current row holds it; raises EConvertError
// when it is not one.
rtl::Variant ValorDelTipo(const data::TField& field, const std::string& text) {
  switch (field.DataType()) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
      return rtl::Variant(rtl::StrToInt(text));
    case data::FieldType::LargeInt:
      return rtl::Variant(rtl::StrToInt64(text));
    case data::FieldType::Float:
      return rtl::Variant(rtl::StrToFloat(text));
    case data::FieldType::DateTime:
      return rtl::Variant::FromDateTime(rtl::StrToDate(text));
    case data::FieldType::Boolean: {
      if (rtl::SameText(text, "true")) return rtl::Variant(true);
      if (rtl::SameText(text, "false")) return rtl::Variant(false);
      throw rtl::EConvertError("'" + text + "' is not a valid boolean value");
    }
    default:
      return rtl::Variant(text);
  }
}

}  // namespace

// The base classes and the dataset are registered before the description is loaded, so that both
// are known when its components are built. The pointers fetched afterwards are borrowed from the
// form and depend on the names and classes in that description.
TCaptura::TCaptura() : CdsTmp(std::make_unique<base::SClientDataSet>("CdsTmp")) {
  base::RegisterBaseClasses();
  CdsTmp->SetProviderName("DtsPTemporal");
  RegisterDataSet(*CdsTmp);
  LoadDescriptionText(TCapturaDescription());

  Datos1 = &Get<ui::TDataSourceComponent>("Datos1").Source();
  DBGrid1 = &Get<base::TVelmorDBgrid>("DBGrid1");
  ZNavegador1 = &Get<base::TZNavegador>("ZNavegador1");
  ZSDBQbe1 = &Get<base::TZSDBQbe>("ZSDBQbe1");
  CmbCampos = &Get<base::TZsCmbCodigo>("CmbCampos");
  edtBusqueda = &Get<ui::TEdit>("edtBusqueda");
  edtValor = &Get<ui::TEdit>("edtValor");
  SpeedButton1 = &Get<ui::TSpeedButton>("SpeedButton1");
  BitBtnAceptar = &Get<ui::TBitBtn>("BitBtnAceptar");
  BitBtn2 = &Get<ui::TBitBtn>("BitBtn2");
  ImgVelmor = &Get<ui::TImage>("ImgVelmor");
  LblVersion = &Get<ui::TLabel>("LblVersion");

  OnShow = [this](ui::TComponent* s) { FormShow(s); };
  CdsTmp->AfterOpen = [this](data::TDataSet& ds) { CdsTmpAfterOpen(ds); };
  Datos1->OnDataChange = [this](data::TDataSource& s, data::TField* f) { Datos1DataChange(s, f); };
  BitBtnAceptar->OnClick = [this](ui::TComponent* s) { BitBtnAceptarClick(s); };
  DBGrid1->OnDblClick = [this](ui::TComponent* s) { DBGrid1DblClick(s); };
  CmbCampos->OnClick = [this](ui::TComponent* s) { CmbCamposClick(s); };
  edtBusqueda->OnKeyPress = [this](ui::TComponent* s, char32_t& k) { edtBusquedaKeyPress(s, k); };
  edtBusqueda->OnChange = [this](ui::TComponent* s) { edtBusquedaChange(s); };
  SpeedButton1->OnClick = [this](ui::TComponent* s) { SpeedButton1Click(s); };

  // The lookup buttons of the module open this dialog while it exists.
  base::TZPField::Lupa() = [](base::TZPField& boton) { return EjecutarLupa(boton); };
}

// The global hook and pointers are cleared first, so no button can reach a dialog that is going
// away. OnDataChange is cleared before the components are destroyed because its handler uses the
// accept button and the dataset.
TCaptura::~TCaptura() {
  base::TZPField::Lupa() = nullptr;
  gSlTitulos = nullptr;
  gZPFieldLupa = nullptr;
  if (Captura == this) Captura = nullptr;
  // The grid, the navigator and the data source go before the dataset they show.
  Datos1->OnDataChange = nullptr;
  DestroyComponents();
  CdsTmp->Close();
  UnregisterDataSet(*CdsTmp);
}

const ui::PropertyTable& TCaptura::Properties() const {
  using P = ui::PropertyRows<TCaptura>;
  static const ui::PropertyTable table(ui::TForm::Properties(), {
      P::Text("Position", &TCaptura::position_),
      // A fixed dialog: no border icons.
      P::Texts(
          "BorderIcons", [](const TCaptura&) { return ui::StringVector{}; },
          [](TCaptura&, const ui::StringVector&) {}),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------

bool EjecutarLupa(base::TZPField& ZPField) {
  if (Captura == nullptr) return false;
  Captura->FBoAbrir = ZPField.Tag() == 0;
  gZPFieldLupa = &ZPField;
  return MostrarCaptura(ZPField.RemoteServer(), ZPField.DataSet(), ZPField.SQL(),
                        ZPField.Variables(), ZPField.Destino(), ZPField.Resultado(),
                        ZPField.Titulos(), ZPField.Titulo(), &ZPField.Parametros());
}

bool MostrarCaptura(base::SDCOMConnection* RemoteServer, data::TDataSet* DataSet,
                    const rtl::TStringList& SQL, const rtl::TStringList& Variables,
                    const rtl::TStringList& Destino, rtl::TStringList& Resultado,
                    rtl::TStringList& Titulos, const std::string& Titulo,
                    data::TParams* Parametros) {
  if (Captura == nullptr) return false;
  TCaptura& c = *Captura;
  // 1. The description of this lookup.
  AceptadoPorDobleClic = false;
  // The form is reused between lookups, so flags and lists left by the previous one are reset
  // before anything else.
  c.FBoErrorDescripcion = false;
  c.FVariables.Clear();
  c.FValores.Clear();
  c.FDestino.Clear();
  c.FVariables.Assign(Variables);
  c.FDestino.Assign(Destino);
  c.FDataSet = DataSet;
  c.SetCaption(Titulo);

  // 2. The query, its values and the search over it.
  base::SClientDataSet& cds = *c.CdsTmp;
  cds.Close();
  cds.SetRemoteServer(RemoteServer);
  cds.SetCommandText("");
  std::string texto;
  // Lines are joined with a line break between them and none at the end: "SELECT *" and "FROM T"
  // become two lines of one command.
  for (int i = 0; i < SQL.Count(); ++i) texto += (i > 0 ? "\r\n" : "") + SQL[i];
  cds.SetCommandText(texto);
  if (Parametros != nullptr) {
    for (int i = 0; i < Parametros->Count(); ++i) {
      data::TParam& dado = (*Parametros)[i];
      // Values are matched by name once the text is set. A given parameter that the query does not
      // use is skipped.
      if (data::TParam* p = cds.Params().FindParam(dado.Name())) {
        p->SetDataType(dado.DataType());
        p->SetValue(dado.Value());
      }
    }
  }
  c.ZSDBQbe1->SetDataset(&cds);
  gSlTitulos = &Titulos;

  // 3. Whether the query has a WHERE of its own.
  bool conWhere = false;
  for (int i = 0; i < SQL.Count() && !conWhere; ++i) {
    // The comparison is made in upper case, so "where" counts as well. The result decides how a
    // condition is attached: " AND ..." to a query with its own WHERE, " WHERE ..." to one
    // without.
    conWhere = rtl::UpperCase(SQL[i]).find("WHERE") != std::string::npos;
  }
  c.ZSDBQbe1->SetTag(conWhere ? 1 : 0);

  // 4. Dates as the user types them; texts compared without regard to letter case.
  rtl::FormatSettings& formato = rtl::GetFormatSettings();
  if (rtl::Trim(formato.ShortDateFormat).empty()) formato.ShortDateFormat = "dd/MM/yyyy";
  c.ZSDBQbe1->SetDateFormat(formato.ShortDateFormat);
  c.ZSDBQbe1->SetIgnoreCase(true);
  c.ZSDBQbe1->Inicializar(false);

  // 5. Opened empty, for its columns only; closed at the end whatever happens in between.
  struct Cierre {
    // The guard's destructor closes the dataset on each way out, including the early return below
    // and an exception from the dialog. The dataset belongs to the form, so it outlives this
    // reference.
    base::SClientDataSet& cds;
    ~Cierre() { cds.Close(); }
  } cierre{cds};
  c.ZSDBQbe1->Kquery(conWhere ? " AND 1=0" : " WHERE 1=0");

  // 6. The dialog.
  c.DBGrid1->SetEnabled(true);
  const ui::TModalResult resultado = c.ShowModal();
  // A double click ends the dialog through Close rather than with mrOk, so it is recognised by its
  // own flag.
  const bool aceptado = resultado == ui::mrOk || AceptadoPorDobleClic;

  // A wrong description is not an accepted row: the caller's list stays as it was.
  if (c.FBoErrorDescripcion) return false;
  // 7. The accepted row's values.
  if (c.FValores.Count() > 0) Resultado.Assign(c.FValores);
  return aceptado;
}

// ---------------------------------------------------------------------------------------------

void TCaptura::FormShow(ui::TComponent*) {
  ZSDBQbe1->SetFlat(false);
  const rtl::TDateTime hoy = rtl::Date();
  // Both parts come from today's date: any day in 2031 shows "Versión 31.0 2031".
  LblVersion->SetCaption("Versión " + rtl::FormatDateTime("YY", hoy) + ".0 " +
                         rtl::FormatDateTime("yyyy", hoy));
  if (FBoAbrir) {
    ZSDBQbe1->Kquery("");
  } else {
    ZSDBQbe1->Click();
  }
  CmbCampos->Items().Clear();
  CmbCampos->Codigos().Clear();
  // Codigos and Items are filled in step, so one index gives both the field name to search by and
  // the caption to show. With three columns and two titles, the third shows its field name. The
  // query comes first because the columns are read from it.
  for (int i = 0; i < CdsTmp->FieldCount(); ++i) {
    const data::TField& campo = CdsTmp->Fields(i);
    CmbCampos->Codigos().Add(campo.FieldName());
    const bool conTitulo = gSlTitulos != nullptr && i < gSlTitulos->Count();
    CmbCampos->Items().Add(conTitulo ? (*gSlTitulos)[i] : campo.FieldName());
  }
  CmbCampos->SetItemIndex(0);
  edtBusqueda->SetText("");
  edtValor->SetText("");
}

void TCaptura::CdsTmpAfterOpen(data::TDataSet& DataSet) {
  if (gSlTitulos != nullptr && gSlTitulos->Count() > 0) {
    // Titles are applied by position, so their number has to equal the number of columns. On a
    // mismatch the user is told and no label is changed. This check runs at each opening,
    // including the one without rows.
    if (gSlTitulos->Count() != DataSet.FieldCount()) {
      ui::ShowMessage("[Error en TITULOS][Falta definicion de titulos]");
    } else {
      for (int i = 0; i < gSlTitulos->Count(); ++i)
        DataSet.Fields(i).SetDisplayLabel((*gSlTitulos)[i]);
    }
  }
  // The grid lays its columns out anew.
  DBGrid1->SetWidth(DBGrid1->Width() + 1);
  DBGrid1->SetWidth(DBGrid1->Width() - 1);
}

void TCaptura::Datos1DataChange(data::TDataSource&, data::TField*) {
  // Accepting needs a current row to copy, so the button follows the dataset's state.
  BitBtnAceptar->SetEnabled(CdsTmp->Active() && !CdsTmp->IsEmpty());
}

// The flag outlasts the dialog: MostrarCaptura returns false because of it, even after an accepted
// row or a double click. The next lookup clears it.
void TCaptura::ErrorDescripcion(const std::string& pStMensaje) {
  FBoErrorDescripcion = true;
  ui::ShowMessage(pStMensaje);
}

// Copies the current row variable by variable, pairing FVariables[i] with FDestino[i]. Without a
// destination dataset it only collects the values. The first error in the description stops the
// loop, and fields written by earlier lines keep their new values.
void TCaptura::BitBtnAceptarClick(ui::TComponent*) {
  for (int i = 0; i < FVariables.Count(); ++i) {
    const std::string variable = rtl::UpperCase(rtl::Trim(FVariables[i]));
    FVariables.Put(i, variable);
    if (variable.empty()) {
      ErrorDescripcion("[Error en VARIABLES][Linea (" + rtl::IntToStr(i + 1) + ") vacia ]");
      return;
    }
    if (FDataSet != nullptr) {
      bool existe = false;
      for (int k = 0; k < CdsTmp->FieldCount() && !existe; ++k)
        existe = rtl::UpperCase(rtl::Trim(CdsTmp->Fields(k).FieldName())) == variable;
      if (!existe) {
        ErrorDescripcion("[Error en VARIABLES][no existe variable <" + variable + "> en Query ]");
        return;
      }
    }
    const std::string valor = CdsTmp->FieldByName(variable).AsString();
    FValores.Add(valor);
    if (FDataSet == nullptr) continue;

    const std::string destino =
        i < FDestino.Count() ? rtl::UpperCase(rtl::Trim(FDestino[i])) : std::string();
    if (i < FDestino.Count()) FDestino.Put(i, destino);
    if (destino.empty()) {
      ErrorDescripcion("[Error en DESTINO][Linea (" + rtl::IntToStr(i + 1) + ") vacia ]");
      return;
    }
    const data::DataSetState estado = FDataSet->State();
    // A destination that is not being edited cannot take the value, but the value is already in
    // FValores and still reaches the caller's list.
    if (estado != data::DataSetState::Edit && estado != data::DataSetState::Insert) continue;

    if (gZPFieldLupa != nullptr) {
      // The button's own text is set before the field is written. It takes the column named by
      // LookUpField, and is emptied when the button names none.
      const std::string lookUp = rtl::Trim(gZPFieldLupa->LookUpField());
      if (!lookUp.empty()) {
        if (data::TField* campo = CdsTmp->FindField(lookUp)) {
          gZPFieldLupa->SetValor(campo->AsString());
        } else {
          ui::MessageDlg(" Error de parametrización de componente [" + gZPFieldLupa->Name() +
                             "] campo LookUpField [" + gZPFieldLupa->LookUpField() +
                             "] no encontrado en query de consulta ",
                         ui::TMsgDlgType::mtError, {ui::mbOK});
        }
      } else {
        gZPFieldLupa->SetValor("");
      }
    }
    // The destination's own handlers see a Tag 1000 higher while the lookup writes it.
    data::TField& campo = FDataSet->FieldByName(destino);
    const int tag = campo.Tag();
    // A field with Tag 5 shows 1005 during the write and 5 again afterwards. The catch puts the
    // Tag back even when a handler or the conversion throws, then passes the error on.
    campo.SetTag(tag + 1000);
    try {
      campo.SetAsString(valor);
    } catch (...) {
      campo.SetTag(tag);
      throw;
    }
    campo.SetTag(tag);
  }
}

void TCaptura::DBGrid1DblClick(ui::TComponent* Sender) {
  // The grid stays enabled on an empty result, unlike the accept button, so the row check is
  // repeated here.
  if (!CdsTmp->Active() || CdsTmp->IsEmpty()) return;
  BitBtnAceptarClick(Sender);
  Close();
  // Set after Close, which is early enough because MostrarCaptura reads it once ShowModal has
  // returned.
  AceptadoPorDobleClic = true;
}

void TCaptura::CmbCamposClick(ui::TComponent*) {
  // Text typed for one column may not convert to the next column's type, so both boxes start
  // empty.
  edtBusqueda->SetText("");
  edtValor->SetText("");
}

void TCaptura::edtBusquedaKeyPress(ui::TComponent*, char32_t&) {
  // A key press is handled before the text changes, so this keeps the text without the new key. On
  // an integer column holding "12", typing "x" saves "12"; the change handler then rejects "12x"
  // and puts "12" back.
  UltimaBusqueda = edtBusqueda->Text();
}

void TCaptura::edtBusquedaChange(ui::TComponent*) {
  const std::string texto = edtBusqueda->Text();
  // An empty text leaves the current row where it is; it also ends the call caused by clearing the
  // box.
  if (texto.empty() || !CdsTmp->Active()) return;
  const std::string columna = CmbCampos->Codigo();
  data::TField* campo = CdsTmp->FindField(columna);
  if (campo == nullptr) return;
  rtl::Variant valor;
  try {
    valor = ValorDelTipo(*campo, texto);
  } catch (const rtl::EConvertError&) {
    edtBusqueda->SetText(UltimaBusqueda);
    edtValor->SetText("");
    return;
  }
  // A partial key lets the search follow the typing: "an" already finds "Ana", since case is
  // ignored too.
  data::LocateOptions opciones;
  opciones.caseInsensitive = true;
  opciones.partialKey = true;
  CdsTmp->Locate(columna, valor, opciones);
}

void TCaptura::SpeedButton1Click(ui::TComponent*) {
  // Saved first because no key press precedes this change; if the value does not convert,
  // edtBusqueda returns to this text. A whole value given at once suits types that convert only
  // when complete, such as a boolean.
  UltimaBusqueda = edtBusqueda->Text();
  edtBusqueda->SetText(edtValor->Text());
}

// ---------------------------------------------------------------------------------------------

bool TCaptura::ApplyModalAnswer(const std::string& answer) {
  std::string resto;
  int fila = 0;
  if (rtl::TryStrToInt(rtl::Trim(answer), fila)) return DBGrid1->AcceptPick(rtl::Trim(answer));
  if (StartsWithText(answer, "Campo=", resto)) return CmbCampos->UserChoose(resto);
  if (StartsWithText(answer, "Busqueda Incremental=", resto)) {
    edtBusqueda->UserType(resto);
    return true;
  }
  if (StartsWithText(answer, "Busqueda por Valor=", resto)) {
    edtValor->UserType(resto);
    SpeedButton1->UserClick();
    return true;
  }
  if (ui::SameCaption(answer, "Doble clic")) {
    DBGrid1->UserDblClick();
    return true;
  }
  return ui::TForm::ApplyModalAnswer(answer);
}
