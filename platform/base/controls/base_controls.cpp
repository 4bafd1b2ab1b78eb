/*
 * Adds the suite's behaviour to the platform's visual controls: row colours, date picking,
 * lookups, choosing a tree level and showing the current employee. Property tables extend the
 * parent's rows and let form descriptions set members by name, once RegisterBaseClasses has made
 * the classes known. Controls that reach the server find their connection by name along the owner
 * chain and drop the pointer when it is removed. Lookups go through one handler shared by the
 * whole process.
 */
#include "base/controls/base_controls.h"

#include <mutex>

#include "base/controls/zlogcampo.h"
#include "base/data/sclientdataset.h"
#include "base/globals.h"
#include "base/qbe/zsdbqbe.h"
#include "base/tree/dtmgnarbol.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "ui/data_objects.h"
#include "ui/dialogs.h"
#include "ui/form_description.h"

namespace base {

namespace {

// Turns a connection's name into a pointer. An empty name gives null, which clears the property;
// an unknown name raises, so a misspelt reference does not pass silently.
SDCOMConnection* ResolveConnection(const ui::TComponent& self, const ui::PropertyValue& value,
                                   const std::string& property) {
  const std::string name = ui::PropertyAsString(value, property);
  if (name.empty()) return nullptr;
  // Goes from the nearest owner outward, so a connection found close by wins over one of the same
  // name further up.
  for (const ui::TComponent* c = self.Owner(); c != nullptr; c = c->Owner()) {
    if (auto* found = c->FindComponentAs<SDCOMConnection>(name)) return found;
  }
  throw rtl::EInvalidOperation("Connection " + name + " not found");
}

// The RemoteServer property of the controls that reach the server: the connection's name when read;
// written by name, after which the connection tells the control when it goes away.
template <class C>
ui::PropertyRow ConnectionRow(const char* name, SDCOMConnection* C::*server) {
  return ui::PropertyRows<C>::Value(
      name, ui::PropertyType::Reference,
      [server](const C& c) {
        return c.*server ? ui::PropertyValue((c.*server)->Name()) : ui::PropertyValue();
      },
      [server, name](C& c, const ui::PropertyValue& value) {
        c.*server = ResolveConnection(c, value, name);
        if (c.*server) (c.*server)->FreeNotification(&c);
      });
}

// The lambdas hold a pointer to member, not an object, so one row serves all instances of the
// class. The colour is exchanged as text.
template <class C>
ui::PropertyRow ColorRow(const char* name, ui::TColor C::*color) {
  return ui::PropertyRows<C>::Value(
      name, ui::PropertyType::Choice,
      [color](const C& c) { return ui::PropertyValue(ui::ColorToString(c.*color)); },
      [color, name](C& c, const ui::PropertyValue& value) { c.*color = ui::ColorOf(value, name); });
}

// Other components' removals arrive here too, so the pointer is cleared only when the one going
// away is the connection in use.
void ForgetConnection(SDCOMConnection*& server, const ui::TComponent* component,
                      ui::TOperation operation) {
  if (operation == ui::TOperation::Remove && component == server) server = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const ui::PropertyTable& TVelmorDBgrid::Properties() const {
  static const ui::PropertyTable table(ui::TDBGrid::Properties(), {
      ColorRow("RowColor1", &TVelmorDBgrid::color1_),
      ColorRow("RowColor2", &TVelmorDBgrid::color2_),
      ColorRow("FocusColor", &TVelmorDBgrid::focusColor_),
  });
  return table;
}

TZNavegador::TZNavegador() { SetButtonVisible(ui::TNavigateBtn::Refresh, false); }

// ---------------------------------------------------------------------------------------------

TZsFecha::TZsFecha() { SetCaption("..."); }

void TZsFecha::Click() {
  ui::TSpeedButton::Click();
  data::TField* field = Field();
  if (field == nullptr) return;
  data::TDataSet& ds = field->DataSet();
  const auto editing = [&ds] {
    return ds.State() == data::DataSetState::Edit || ds.State() == data::DataSetState::Insert;
  };
  // Outside edit and insert, the dialog opens only if an edit could start afterwards: automatic
  // edit on, browse state and a field that can be modified. Otherwise the click ends without
  // asking for a date.
  if (!editing()) {
    data::TDataSource* source = DataSource();
    if (source == nullptr || !source->AutoEdit() || ds.State() != data::DataSetState::Browse ||
        !field->CanModify())
      return;
  }
  const rtl::TDateTime current = field->IsNull() ? rtl::Date() : field->AsDateTime();
  std::optional<rtl::TDateTime> picked = ui::PickDate(field->DisplayLabel(), current);
  if (!picked) return;
  // The edit starts only after a date was chosen, so cancelling leaves the dataset in browse
  // state. The state is read again because it may have changed while the dialog was open.
  if (!editing()) DataLink().Edit();
  // If the edit did not start, the date is dropped instead of being written outside an edit.
  if (!editing()) return;
  field->SetAsDateTime(*picked);
}

const ui::PropertyTable& TZsFecha::Properties() const {
  static const ui::PropertyTable table(ui::TSpeedButton::Properties(), BindingRows());
  return table;
}

// ---------------------------------------------------------------------------------------------

void TZPField::SetParametro(const std::string& name, data::FieldType type,
                            const rtl::Variant& value) {
  data::TParam* p = params_.FindParam(name);
  // Reuses a parameter of that name, so setting it twice leaves one parameter with the latest type
  // and value.
  if (p == nullptr) p = &params_.CreateParam(type, name);
  p->SetDataType(type);
  p->SetValue(value);
}

std::function<bool(TZPField&)>& TZPField::Lupa() {
  // One slot for the process, handed out by reference: assigning to Lupa() replaces the dialog for
  // all lookup buttons.
  static std::function<bool(TZPField&)> lupa;
  return lupa;
}

bool TZPField::Ejecutar() {
  auto& lupa = Lupa();
  return lupa ? lupa(*this) : false;
}

const ui::PropertyTable& TZPField::Properties() const {
  using P = ui::PropertyRows<TZPField>;
  static const ui::PropertyTable table(ui::TSpeedButton::Properties(), {
      P::Lines("SQL", &TZPField::sql_),
      P::Lines("Variables", &TZPField::variables_),
      P::Lines("Destino", &TZPField::destino_),
      P::Lines("Titulos", &TZPField::titulos_),
      P::Text("Titulo", &TZPField::titulo_),
      P::Text("LookUpField", &TZPField::lookUpField_),
      P::Text("Valor", &TZPField::Valor),
      ConnectionRow("RemoteServer", &TZPField::remoteServer_),
  });
  return table;
}

void TZPField::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TSpeedButton::Notification(component, operation);
  ForgetConnection(remoteServer_, component, operation);
}

// ---------------------------------------------------------------------------------------------

bool TZNivel::EjecutarFrmNiveles(int company, int tree, const std::string& module) {
  // The former choice is dropped first, so after a cancel, an empty list or an exception Nodo() is
  // 0 and not an older node.
  nodo_ = 0;
  nombre_.clear();
  if (remoteServer_ == nullptr) {
    throw rtl::EDatabaseError("El selector de niveles no tiene conexión con el servidor");
  }
  TreeModel model;
  model.Load(company, tree, module, LeerNodosArbol(remoteServer_, company, tree, module));
  std::vector<std::string> items;
  std::vector<int> ids;
  for (const TreeNode* n : model.InOrder()) {
    if (n->level < nivel_) continue;
    std::string caption;
    // The caption keeps only the steps from nivel_ down: with nivel_ 2 and a path of A at level 1,
    // B at 2 and C at 3, it reads B / C. items and ids grow together, so an index into one fits
    // the other.
    for (int id : model.Path(n->id)) {
      const TreeNode* step = model.Find(id);
      if (step->level < nivel_) continue;
      caption += (caption.empty() ? "" : " / ") + step->name;
    }
    items.push_back(caption);
    ids.push_back(n->id);
  }
  if (items.empty()) {
    ui::ShowMessage("El árbol " + rtl::IntToStr(tree) + " no tiene niveles desde el nivel " +
                    rtl::IntToStr(nivel_) + ".");
    return false;
  }
  std::optional<std::string> picked = ui::PickItem("Niveles", items, "");
  if (!picked) return false;
  // The dialog gives back a caption, not an index, so it is matched to its position to reach the
  // node's identifier.
  for (size_t i = 0; i < items.size(); ++i) {
    if (ui::SameCaption(items[i], *picked)) {
      nodo_ = ids[i];
      nombre_ = model.Find(ids[i])->name;
      return true;
    }
  }
  throw rtl::EConvertError("\"" + *picked + "\" no es un nivel del árbol");
}

const ui::PropertyTable& TZNivel::Properties() const {
  using P = ui::PropertyRows<TZNivel>;
  static const ui::PropertyTable table(ui::TSpeedButton::Properties(), {
      P::Int("Nivel", &TZNivel::Nivel, &TZNivel::SetNivel),
      P::Int("Nodo", &TZNivel::Nodo),
      ConnectionRow("RemoteServer", &TZNivel::remoteServer_),
  });
  return table;
}

void TZNivel::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TSpeedButton::Notification(component, operation);
  ForgetConnection(remoteServer_, component, operation);
}

// ---------------------------------------------------------------------------------------------

TZEmplindi::TZEmplindi() {
  // The link may report changes before Inicializar has named the key field; Refresh ignores those.
  link_.OnDataChange = [this](data::TField*) { Refresh(); };
  link_.OnActiveChange = [this] { Refresh(); };
}

void TZEmplindi::Inicializar() {
  // The global is read at this moment only, so a later change of gStCampoLlave needs another call.
  link_.SetFieldName(gStCampoLlave.empty() ? std::string("COD_EMPL") : gStCampoLlave);
  initialised_ = true;
  Refresh();
}

void TZEmplindi::Refresh() {
  if (!initialised_) return;
  data::TField* f = link_.Field();
  // Without a field, or with a null one, the caption goes blank, so a former employee does not
  // stay on screen.
  SetCaption(f && !f->IsNull() ? "Empleado: " + rtl::Trim(f->DisplayText()) : std::string());
}

const ui::PropertyTable& TZEmplindi::Properties() const {
  static const ui::PropertyTable table(ui::TLabel::Properties(), {
      ui::DataSourceRow<TZEmplindi>("DataSource", &TZEmplindi::DataSource,
                                    &TZEmplindi::SetDataSource),
  });
  return table;
}

// ---------------------------------------------------------------------------------------------

void RegisterBaseClasses() {
  static std::once_flag once;
  // Further calls do nothing. If a registration raises, call_once leaves the flag unset and the
  // next call runs the list again.
  std::call_once(once, [] {
    auto add = [](const char* name, ui::ComponentFactory factory) {
      ui::RegisterComponentClass(name, std::move(factory));
    };
    add("TZsCmbCodigo", [] { return std::make_unique<TZsCmbCodigo>(); });
    add("TDBCmbCodigoBox", [] { return std::make_unique<TDBCmbCodigoBox>(); });
    add("TVelmorDBgrid", [] { return std::make_unique<TVelmorDBgrid>(); });
    add("TZNavegador", [] { return std::make_unique<TZNavegador>(); });
    add("TZsFecha", [] { return std::make_unique<TZsFecha>(); });
    add("TZPField", [] { return std::make_unique<TZPField>(); });
    add("TZNivel", [] { return std::make_unique<TZNivel>(); });
    add("TZEmplindi", [] { return std::make_unique<TZEmplindi>(); });
    add("TZSDBQbe", [] { return std::make_unique<TZSDBQbe>(); });
    add("TZLogCampo", [] { return std::make_unique<TZLogCampo>(); });
    add("SDCOMConnection", [] { return std::make_unique<SDCOMConnection>(); });
  });
}

}  // namespace base
