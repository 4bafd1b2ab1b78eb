/*
 * Builds a form's components from a JSON description and sets their properties. A file is
 * resolved, read and parsed, and the Loader then works in two passes: Create makes the components,
 * hands them to the form and gives controls their parents, and only then are properties and grid
 * columns applied from the pending list. Component classes are found by name in a registry that
 * other code can extend. Guard turns exceptions from the steps it wraps into
 * rtl::EInvalidOperation naming the origin and the component.
 */
#include "ui/form_description.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dbctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

namespace {

using Json = nlohmann::ordered_json;

// Orders class names without regard to letter case, so "tedit" and "TEdit" are the same key.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return rtl::CompareText(a, b) < 0;
  }
};

// T needs a default constructor; the caller owns the new object that each call returns.
template <class T>
ComponentFactory Maker() {
  return [] { return std::make_unique<T>(); };
}

// The table is filled by the lambda on the first call, so a class can be registered before
// anything has been loaded and still find the platform's own entries there to add to or replace.
std::map<std::string, ComponentFactory, CaseInsensitiveLess>& Registry() {
  static std::map<std::string, ComponentFactory, CaseInsensitiveLess> registry = [] {
    std::map<std::string, ComponentFactory, CaseInsensitiveLess> r;
    r["TLabel"] = Maker<TLabel>();
    r["TPanel"] = Maker<TPanel>();
    r["TBevel"] = Maker<TBevel>();
    r["TScrollBox"] = Maker<TScrollBox>();
    r["TGroupBox"] = Maker<TGroupBox>();
    r["TEdit"] = Maker<TEdit>();
    r["TMemo"] = Maker<TMemo>();
    r["TCheckBox"] = Maker<TCheckBox>();
    r["TRadioGroup"] = Maker<TRadioGroup>();
    r["TComboBox"] = Maker<TComboBox>();
    r["TCodeComboBox"] = Maker<TCodeComboBox>();
    r["TListBox"] = Maker<TListBox>();
    r["TButton"] = Maker<TButton>();
    r["TBitBtn"] = Maker<TBitBtn>();
    r["TSpeedButton"] = Maker<TSpeedButton>();
    r["TMainMenu"] = Maker<TMainMenu>();
    r["TPopupMenu"] = Maker<TPopupMenu>();
    r["TMenuItem"] = Maker<TMenuItem>();
    r["TImage"] = Maker<TImage>();
    r["TPageControl"] = Maker<TPageControl>();
    r["TTabSheet"] = Maker<TTabSheet>();
    r["TTreeView"] = Maker<TTreeView>();
    r["TSaveDialog"] = Maker<TSaveDialog>();
    // The name used in descriptions differs from the C++ type here.
    r["TDataSource"] = Maker<TDataSourceComponent>();
    r["TDBEdit"] = Maker<TDBEdit>();
    r["TDBCheckBox"] = Maker<TDBCheckBox>();
    r["TDBRadioGroup"] = Maker<TDBRadioGroup>();
    r["TDBCodeComboBox"] = Maker<TDBCodeComboBox>();
    r["TDBLookupComboBox"] = Maker<TDBLookupComboBox>();
    r["TDBNavigator"] = Maker<TDBNavigator>();
    r["TDBGrid"] = Maker<TDBGrid>();
    return r;
  }();
  return registry;
}

// Picks the kind of value from the JSON type alone: 640 becomes an int64_t, 640.5 a double, ["S",
// "N"] a StringVector. The property name serves the error texts.
PropertyValue ToValue(const Json& v, const std::string& property) {
  switch (v.type()) {
    case Json::value_t::null:
      return {};
    case Json::value_t::boolean:
      return v.get<bool>();
    case Json::value_t::number_integer:
    // The parser marks whole numbers from zero up as unsigned and negative ones as signed, so 640
    // and -1 take different cases and both end as int64_t.
    case Json::value_t::number_unsigned:
      return v.get<int64_t>();
    case Json::value_t::number_float:
      return v.get<double>();
    case Json::value_t::string:
      return v.get<std::string>();
    case Json::value_t::array: {
      StringVector items;
      for (const Json& item : v) {
        // One item that is not a text refuses the whole list; an empty list passes and gives an
        // empty StringVector.
        if (!item.is_string())
          throw rtl::EConvertError("Property " + property + " holds a list of texts only");
        items.push_back(item.get<std::string>());
      }
      return items;
    }
    default:
      break;
  }
  throw rtl::EConvertError("Property " + property + " has a value of a kind no property takes");
}

// Keeps a component with its JSON entry until the second pass. Both pointers are borrowed: the
// form holds the component, and the entry lives in the root that LoadFormDescriptionText keeps for
// the whole load.
struct Pending {
  TComponent* component;
  const Json* entry;
};

// Meant for a single Load, since pending_ is filled during the first pass and not cleared
// afterwards.
class Loader {
 public:
  Loader(TForm& form, std::string origin) : form_(form), origin_(std::move(origin)) {}

  // The order matters: components first, then the form's own properties, then those of the
  // components in the order they were made. Nothing is rolled back when a step raises, so
  // components made by then stay in the form.
  void Load(const Json& root) {
    if (!root.is_object()) Fail("", "the description is not a JSON object");
    // A name the form already has wins over the one in the description.
    if (root.contains("name") && form_.Name().empty()) {
      Guard("", [&] { form_.SetName(root.at("name").get<std::string>()); });
    }
    if (root.contains("components")) Create(root.at("components"), nullptr);
    if (root.contains("properties")) SetProperties(form_, root.at("properties"));
    for (const Pending& p : pending_) {
      if (p.entry->contains("properties")) SetProperties(*p.component, p.entry->at("properties"));
      if (p.entry->contains("columns")) LoadColumns(*p.component, p.entry->at("columns"));
    }
  }

 private:
  // Builds the text as origin, component, reason, for example "a.json, component Edit1: only grids
  // have columns".
  [[noreturn]] void Fail(const std::string& component, const std::string& reason) const {
    std::string where = origin_.empty() ? "form description" : origin_;
    if (!component.empty()) where += ", component " + component;
    throw rtl::EInvalidOperation(where + ": " + reason);
  }

  // Runs one step and adds the place to whatever it raises, so property setters and the JSON
  // library need not know which component they are working for.
  template <class F>
  void Guard(const std::string& component, F&& f) {
    try {
      f();
    } catch (const rtl::EInvalidOperation& e) {
      // A message that already starts with the origin came from Fail and passes unchanged; without
      // this test the place would be written twice.
      if (e.Message().rfind(origin_.empty() ? "form description" : origin_, 0) == 0) throw;
      Fail(component, e.Message());
    } catch (const std::exception& e) {
      Fail(component, e.what());
    }
  }

  // Calls itself for nested lists; enclosing is null at the top level, where the form becomes the
  // parent.
  void Create(const Json& list, TControl* enclosing) {
    if (!list.is_array()) Fail("", "\"components\" is not a list");
    for (const Json& entry : list) {
      if (!entry.is_object() || !entry.contains("class") || !entry.at("class").is_string())
        Fail("", "a component entry without a class");
      std::string cls = entry.at("class").get<std::string>();
      std::string name = entry.value("name", "");
      TComponent* component = nullptr;
      // The name is set before the component is handed over. After the move the form holds the
      // object and only the raw pointer is kept for the steps below.
      Guard(name, [&] {
        std::unique_ptr<TComponent> made = CreateComponentByClass(cls);
        if (!name.empty()) made->SetName(name);
        component = form_.InsertComponent(std::move(made));
      });
      if (auto* control = dynamic_cast<TControl*>(component)) {
        TControl* parent = enclosing;
        // An explicit "parent" wins over the entry the component is nested in.
        if (entry.contains("parent")) {
          std::string parentName = entry.at("parent").get<std::string>();
          if (rtl::SameText(parentName, form_.Name())) {
            parent = &form_;
          } else {
            // The search covers components inserted so far, so a parent has to be written before
            // its children. A component that is not a control ends in the same error as a missing
            // one.
            parent = dynamic_cast<TControl*>(form_.FindComponent(parentName));
            if (!parent) Fail(name, "parent " + parentName + " not found (parents come first)");
          }
        }
        if (!parent) parent = &form_;
        Guard(name, [&] { control->SetParent(parent); });
      }
      // Added before the nested list is handled, so a container's properties are set ahead of
      // those of what it holds.
      pending_.push_back({component, &entry});
      if (entry.contains("components")) {
        auto* control = dynamic_cast<TControl*>(component);
        if (!control) Fail(name, "only controls hold components");
        // Nested components are inserted in the form too; nesting decides the parent, not the
        // owner.
        Create(entry.at("components"), control);
      }
    }
  }

  void SetProperties(TComponent& component, const Json& properties) {
    if (!properties.is_object()) Fail(component.Name(), "\"properties\" is not an object");
    // The ordered JSON type keeps the keys as written, which matters when setting one property
    // affects another.
    for (auto it = properties.begin(); it != properties.end(); ++it) {
      const std::string& key = it.key();
      Guard(component.Name(), [&] {
        // Create has already given the name and may have used it to find parents, so it cannot be
        // changed in the second pass.
        if (rtl::SameText(key, "Name")) throw rtl::EInvalidOperation("Name is given as \"name\"");
        component.SetProperty(key, ToValue(it.value(), key));
      });
    }
  }

  void LoadColumns(TComponent& component, const Json& columns) {
    auto* grid = dynamic_cast<TDBGrid*>(&component);
    if (!grid) Fail(component.Name(), "only grids have columns");
    if (!columns.is_array()) Fail(component.Name(), "\"columns\" is not a list");
    for (const Json& entry : columns) {
      if (!entry.is_object()) Fail(component.Name(), "a column is not an object");
      // Columns are added after those the grid already has; an empty object still adds one, with
      // nothing set.
      TColumn& column = grid->Columns().Add();
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        Guard(component.Name(),
              [&] { column.SetProperty(it.key(), ToValue(it.value(), it.key())); });
      }
    }
  }

  TForm& form_;
  std::string origin_;
  std::vector<Pending> pending_;
};

}  // namespace

// Letter case is ignored, so registering "tedit" replaces the factory of TEdit.
void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
  Registry()[className] = std::move(factory);
}

bool IsComponentClassRegistered(const std::string& className) {
  return Registry().count(className) > 0;
}

std::unique_ptr<TComponent> CreateComponentByClass(const std::string& className) {
  auto it = Registry().find(className);
  if (it == Registry().end()) throw rtl::EInvalidOperation("Unknown component class " + className);
  return it->second();
}

std::string ResolveDescriptionFile(const std::string& file) {
  namespace fs = std::filesystem;
  if (fs::path(file).is_absolute()) return file;
  for (const std::string& folder : FormDescriptionFolders()) {
    fs::path candidate = fs::path(folder) / file;
    if (fs::exists(candidate)) return candidate.string();
  }
  // With no match the name comes back unchanged, and opening it then depends on the current
  // directory.
  return file;
}

void LoadFormDescriptionFile(TForm& form, const std::string& file) {
  std::string path = ResolveDescriptionFile(file);
  std::ifstream in(path, std::ios::binary);
  // The message gives the name as the caller wrote it, while later errors carry the resolved path
  // as their origin.
  if (!in) throw rtl::EInvalidOperation("Form description " + file + " not found");
  std::ostringstream text;
  text << in.rdbuf();
  LoadFormDescriptionText(form, text.str(), path);
}

void LoadFormDescriptionText(TForm& form, const std::string& json, const std::string& origin) {
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::exception& e) {
    throw rtl::EInvalidOperation((origin.empty() ? "form description" : origin) + ": " + e.what());
  }
  // root has to outlive the Loader, whose pending entries point into it.
  Loader(form, origin).Load(root);
}

}  // namespace ui
