#pragma once
// Form descriptions: one JSON file per form holding its components, their parents and their
// design-time properties. Behaviour stays in C++; the description only builds and sets.
//
//   {
//     "class": "TFrmExample",                 (informative)
//     "name": "FrmExample",                   (the form's name when it has none yet)
//     "properties": { "Caption": "Ejemplo", "Width": 640 },
//     "components": [
//       { "class": "TPanel", "name": "Panel1", "properties": { "Enabled": false },
//         "components": [ { "class": "TEdit", "name": "Edit1" } ] },
//       { "class": "TLabel", "name": "Label1", "parent": "Panel1",
//         "properties": { "Caption": "&Nombre", "FocusControl": "Edit1" } },
//       { "class": "TDBGrid", "name": "Grid1", "properties": { "DataSource": "dtsFrm" },
//         "columns": [ { "FieldName": "cod_empl", "Title": "Código", "ReadOnly": true,
//                        "PickList": ["S", "N"], "ButtonStyle": "cbsEllipsis" } ] }
//     ]
//   }
//
// A component's parent is the entry it is nested in, else "parent", else the form (controls
// only). Properties are set in the order written, after every component of the file exists, so
// they may name each other (DataSource, FocusControl). Property names ignore letter case. Values:
// texts, numbers, booleans, lists of texts, null. A tab sheet's parent is its page control.
#include <functional>
#include <memory>
#include <string>

#include "ui/component.h"

namespace ui {

class TForm;

using ComponentFactory = std::function<std::unique_ptr<TComponent>()>;

// Classes a description may name. The platform's own are there from the start; other layers add
// theirs (a name given twice replaces the first).
void RegisterComponentClass(const std::string& className, ComponentFactory factory);
bool IsComponentClassRegistered(const std::string& className);
// Raises rtl::EInvalidOperation for an unknown class.
std::unique_ptr<TComponent> CreateComponentByClass(const std::string& className);

// Raise rtl::EInvalidOperation with the file (or "description"), the component and the reason on
// any fault: bad JSON, unknown class or property, a value that does not fit, a parent that does
// not exist, a duplicate name.
void LoadFormDescriptionFile(TForm& form, const std::string& file);
void LoadFormDescriptionText(TForm& form, const std::string& json, const std::string& origin = "");
// The file a relative description name stands for (first found in the description folders);
// absolute names stand for themselves.
std::string ResolveDescriptionFile(const std::string& file);

}  // namespace ui
