/*
 * Resolves the name of a data set or data source to the live object. Registries hold plain
 * pointers and free nothing, so an object must be unregistered before it goes away. An undotted
 * name is looked up first in the registry nearest to the asking component, going up its owners,
 * and then in those the application owns.
 */
#include "ui/data_objects.h"

#include <algorithm>

#include "data/dataset.h"
#include "data/datasource.h"
#include "rtl/strings.h"
#include "ui/dbctrls.h"
#include "ui/forms.h"

namespace ui {

// A second registration is ignored, so the list holds an object once, in order of registration;
// among equal names the first registered is found.
void DataObjectRegistry::RegisterDataSet(data::TDataSet& dataSet) {
  if (std::find(dataSets_.begin(), dataSets_.end(), &dataSet) == dataSets_.end())
    dataSets_.push_back(&dataSet);
}

void DataObjectRegistry::RegisterDataSource(data::TDataSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
    sources_.push_back(&source);
}

void DataObjectRegistry::UnregisterDataSet(data::TDataSet& dataSet) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), &dataSet), dataSets_.end());
}

void DataObjectRegistry::UnregisterDataSource(data::TDataSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

data::TDataSet* DataObjectRegistry::FindDataSet(std::string_view name) const {
  for (data::TDataSet* ds : dataSets_) {
    if (rtl::SameText(ds->Name(), name)) return ds;
  }
  return nullptr;
}

data::TDataSource* DataObjectRegistry::FindDataSource(std::string_view name) const {
  for (data::TDataSource* s : sources_) {
    if (rtl::SameText(s->Name(), name)) return s;
  }
  // A registry that is also a component can own data sources that were not registered; these are
  // asked second.
  if (auto* self = dynamic_cast<const TComponent*>(this)) {
    if (auto* c = dynamic_cast<TDataSourceComponent*>(self->FindComponent(name)))
      return &c->Source();
  }
  return nullptr;
}

namespace {

const DataObjectRegistry* ContainerOf(const TComponent& context) {
  for (const TComponent* c = &context; c; c = c->Owner()) {
    if (auto* r = dynamic_cast<const DataObjectRegistry*>(c)) return r;
  }
  return nullptr;
}

// A dotted name is cut at its first dot: "Orders.Source1" asks only the application's component
// Orders for Source1, and gives nullptr if Orders is missing or is no registry, with no wider
// search.
template <class T, class Find>
T* Resolve(const TComponent& context, const std::string& name, Find find) {
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    TComponent* owner = Application()->FindComponent(name.substr(0, dot));
    auto* registry = dynamic_cast<const DataObjectRegistry*>(owner);
    return registry ? find(*registry, name.substr(dot + 1)) : nullptr;
  }
  if (const DataObjectRegistry* own = ContainerOf(context)) {
    if (T* found = find(*own, name)) return found;
  }
  TApplication* app = Application();
  // The application's components are asked in list order, so among equal names the earlier
  // component wins.
  for (int i = 0; i < app->ComponentCount(); ++i) {
    if (auto* registry = dynamic_cast<const DataObjectRegistry*>(app->Components(i))) {
      if (T* found = find(*registry, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

data::TDataSource* FindDataSourceByName(const TComponent& context, const std::string& name) {
  return Resolve<data::TDataSource>(
      context, name,
      [](const DataObjectRegistry& r, const std::string& n) { return r.FindDataSource(n); });
}

data::TDataSet* FindDataSetByName(const TComponent& context, const std::string& name) {
  return Resolve<data::TDataSet>(
      context, name,
      [](const DataObjectRegistry& r, const std::string& n) { return r.FindDataSet(n); });
}

}  // namespace ui
