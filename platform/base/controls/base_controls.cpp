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

void ReadList(const rtl::TStringList& list, ui::PropertyValue& out) { out = ui::ToVector(list); }

void WriteList(rtl::TStringList& list, const ui::PropertyValue& value, const std::string& name) {
  list.Clear();
  for (const std::string& s : ui::PropertyAsStrings(value, name)) list.Add(s);
}

SDCOMConnection* ResolveConnection(const ui::TComponent& self, const ui::PropertyValue& value,
                                   const std::string& property) {
  const std::string name = ui::PropertyAsString(value, property);
  if (name.empty()) return nullptr;
  for (const ui::TComponent* c = self.Owner(); c != nullptr; c = c->Owner()) {
    if (auto* found = c->FindComponentAs<SDCOMConnection>(name)) return found;
  }
  throw rtl::EInvalidOperation("Connection " + name + " not found");
}

// The RemoteServer property of the controls that reach the server: the connection's name when read;
// written by name, after which the connection tells the control when it goes away.
ui::PropertyValue ConnectionName(const SDCOMConnection* server) {
  return server ? ui::PropertyValue(server->Name()) : ui::PropertyValue();
}

void BindConnection(ui::TComponent& self, SDCOMConnection*& server, const ui::PropertyValue& value,
                    const std::string& property) {
  server = ResolveConnection(self, value, property);
  if (server) server->FreeNotification(&self);
}

void ForgetConnection(SDCOMConnection*& server, const ui::TComponent* component,
                      ui::TOperation operation) {
  if (operation == ui::TOperation::Remove && component == server) server = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

bool TVelmorDBgrid::ReadProperty(const std::string& name, ui::PropertyValue& out) const {
  if (ui::IsProperty(name, "RowColor1")) {
    out = ui::ColorToString(color1_);
  } else if (ui::IsProperty(name, "RowColor2")) {
    out = ui::ColorToString(color2_);
  } else if (ui::IsProperty(name, "FocusColor")) {
    out = ui::ColorToString(focusColor_);
  } else {
    return ui::TDBGrid::ReadProperty(name, out);
  }
  return true;
}

bool TVelmorDBgrid::WriteProperty(const std::string& name, const ui::PropertyValue& value) {
  if (ui::IsProperty(name, "RowColor1")) {
    color1_ = ui::StringToColor(ui::PropertyAsString(value, name));
  } else if (ui::IsProperty(name, "RowColor2")) {
    color2_ = ui::StringToColor(ui::PropertyAsString(value, name));
  } else if (ui::IsProperty(name, "FocusColor")) {
    focusColor_ = ui::StringToColor(ui::PropertyAsString(value, name));
  } else {
    return ui::TDBGrid::WriteProperty(name, value);
  }
  return true;
}

void TVelmorDBgrid::ListProperties(std::vector<std::string>& names) const {
  ui::TDBGrid::ListProperties(names);
  names.insert(names.end(), {"RowColor1", "RowColor2", "FocusColor"});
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
  if (!editing()) {
    data::TDataSource* source = DataSource();
    if (source == nullptr || !source->AutoEdit() || ds.State() != data::DataSetState::Browse ||
        !field->CanModify())
      return;
  }
  const rtl::TDateTime current = field->IsNull() ? rtl::Date() : field->AsDateTime();
  std::optional<rtl::TDateTime> picked = ui::PickDate(field->DisplayLabel(), current);
  if (!picked) return;
  if (!editing()) DataLink().Edit();
  if (!editing()) return;
  field->SetAsDateTime(*picked);
}

bool TZsFecha::ReadProperty(const std::string& name, ui::PropertyValue& out) const {
  return ReadBinding(name, out) || ui::TSpeedButton::ReadProperty(name, out);
}

bool TZsFecha::WriteProperty(const std::string& name, const ui::PropertyValue& value) {
  return WriteBinding(*this, name, value) || ui::TSpeedButton::WriteProperty(name, value);
}

void TZsFecha::ListProperties(std::vector<std::string>& names) const {
  ui::TSpeedButton::ListProperties(names);
  ListBinding(names);
}

// ---------------------------------------------------------------------------------------------

void TZPField::SetParametro(const std::string& name, data::FieldType type,
                            const rtl::Variant& value) {
  data::TParam* p = params_.FindParam(name);
  if (p == nullptr) p = &params_.CreateParam(type, name);
  p->SetDataType(type);
  p->SetValue(value);
}

std::function<bool(TZPField&)>& TZPField::Lupa() {
  static std::function<bool(TZPField&)> lupa;
  return lupa;
}

bool TZPField::Ejecutar() {
  auto& lupa = Lupa();
  return lupa ? lupa(*this) : false;
}

bool TZPField::ReadProperty(const std::string& name, ui::PropertyValue& out) const {
  if (ui::IsProperty(name, "SQL")) {
    ReadList(sql_, out);
  } else if (ui::IsProperty(name, "Variables")) {
    ReadList(variables_, out);
  } else if (ui::IsProperty(name, "Destino")) {
    ReadList(destino_, out);
  } else if (ui::IsProperty(name, "Titulos")) {
    ReadList(titulos_, out);
  } else if (ui::IsProperty(name, "Titulo")) {
    out = titulo_;
  } else if (ui::IsProperty(name, "LookUpField")) {
    out = lookUpField_;
  } else if (ui::IsProperty(name, "Valor")) {
    out = valor_;
  } else if (ui::IsProperty(name, "RemoteServer")) {
    out = ConnectionName(remoteServer_);
  } else {
    return ui::TSpeedButton::ReadProperty(name, out);
  }
  return true;
}

bool TZPField::WriteProperty(const std::string& name, const ui::PropertyValue& value) {
  if (ui::IsProperty(name, "SQL")) {
    WriteList(sql_, value, name);
  } else if (ui::IsProperty(name, "Variables")) {
    WriteList(variables_, value, name);
  } else if (ui::IsProperty(name, "Destino")) {
    WriteList(destino_, value, name);
  } else if (ui::IsProperty(name, "Titulos")) {
    WriteList(titulos_, value, name);
  } else if (ui::IsProperty(name, "Titulo")) {
    titulo_ = ui::PropertyAsString(value, name);
  } else if (ui::IsProperty(name, "LookUpField")) {
    lookUpField_ = ui::PropertyAsString(value, name);
  } else if (ui::IsProperty(name, "RemoteServer")) {
    BindConnection(*this, remoteServer_, value, name);
  } else {
    return ui::TSpeedButton::WriteProperty(name, value);
  }
  return true;
}

void TZPField::ListProperties(std::vector<std::string>& names) const {
  ui::TSpeedButton::ListProperties(names);
  names.insert(names.end(), {"SQL", "Variables", "Destino", "Titulos", "Titulo", "LookUpField",
                             "Valor", "RemoteServer"});
}

void TZPField::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TSpeedButton::Notification(component, operation);
  ForgetConnection(remoteServer_, component, operation);
}

// ---------------------------------------------------------------------------------------------

bool TZNivel::EjecutarFrmNiveles(int company, int tree, const std::string& module) {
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
  for (size_t i = 0; i < items.size(); ++i) {
    if (ui::SameCaption(items[i], *picked)) {
      nodo_ = ids[i];
      nombre_ = model.Find(ids[i])->name;
      return true;
    }
  }
  throw rtl::EConvertError("\"" + *picked + "\" no es un nivel del árbol");
}

bool TZNivel::ReadProperty(const std::string& name, ui::PropertyValue& out) const {
  if (ui::IsProperty(name, "Nivel")) {
    out = static_cast<int64_t>(nivel_);
  } else if (ui::IsProperty(name, "Nodo")) {
    out = static_cast<int64_t>(nodo_);
  } else if (ui::IsProperty(name, "RemoteServer")) {
    out = ConnectionName(remoteServer_);
  } else {
    return ui::TSpeedButton::ReadProperty(name, out);
  }
  return true;
}

bool TZNivel::WriteProperty(const std::string& name, const ui::PropertyValue& value) {
  if (ui::IsProperty(name, "Nivel")) {
    SetNivel(static_cast<int>(ui::PropertyAsInt(value, name)));
  } else if (ui::IsProperty(name, "RemoteServer")) {
    BindConnection(*this, remoteServer_, value, name);
  } else {
    return ui::TSpeedButton::WriteProperty(name, value);
  }
  return true;
}

void TZNivel::ListProperties(std::vector<std::string>& names) const {
  ui::TSpeedButton::ListProperties(names);
  names.insert(names.end(), {"Nivel", "Nodo", "RemoteServer"});
}

void TZNivel::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TSpeedButton::Notification(component, operation);
  ForgetConnection(remoteServer_, component, operation);
}

// ---------------------------------------------------------------------------------------------

TZEmplindi::TZEmplindi() {
  link_.OnDataChange = [this](data::TField*) { Refresh(); };
  link_.OnActiveChange = [this] { Refresh(); };
}

void TZEmplindi::Inicializar() {
  link_.SetFieldName(gStCampoLlave.empty() ? std::string("COD_EMPL") : gStCampoLlave);
  initialised_ = true;
  Refresh();
}

void TZEmplindi::Refresh() {
  if (!initialised_) return;
  data::TField* f = link_.Field();
  SetCaption(f && !f->IsNull() ? "Empleado: " + rtl::Trim(f->DisplayText()) : std::string());
}

bool TZEmplindi::ReadProperty(const std::string& name, ui::PropertyValue& out) const {
  if (ui::IsProperty(name, "DataSource")) {
    out = link_.DataSource() ? ui::PropertyValue(link_.DataSource()->Name()) : ui::PropertyValue();
    return true;
  }
  return ui::TLabel::ReadProperty(name, out);
}

bool TZEmplindi::WriteProperty(const std::string& name, const ui::PropertyValue& value) {
  if (ui::IsProperty(name, "DataSource")) {
    const std::string source = ui::PropertyAsString(value, name);
    data::TDataSource* found = source.empty() ? nullptr : ui::FindDataSourceByName(*this, source);
    if (!source.empty() && found == nullptr)
      throw rtl::EInvalidOperation("Data source " + source + " not found");
    link_.SetDataSource(found);
    return true;
  }
  return ui::TLabel::WriteProperty(name, value);
}

void TZEmplindi::ListProperties(std::vector<std::string>& names) const {
  ui::TLabel::ListProperties(names);
  names.push_back("DataSource");
}

// ---------------------------------------------------------------------------------------------

void RegisterBaseClasses() {
  static std::once_flag once;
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
