#pragma once
// Datasets and data sources are objects of the dataset layer, not components. Forms and data
// modules that hold them as members register them here under their names, so descriptions and
// code can find them by name (letter case ignored), as components are found.
#include <string>
#include <string_view>
#include <vector>

namespace data {
class TDataSet;
class TDataSource;
}  // namespace data

namespace ui {

class TComponent;

class DataObjectRegistry {
 public:
  virtual ~DataObjectRegistry() = default;
  void RegisterDataSet(data::TDataSet& dataSet);
  void RegisterDataSource(data::TDataSource& source);
  void UnregisterDataSet(data::TDataSet& dataSet);
  void UnregisterDataSource(data::TDataSource& source);
  // Registered objects and, for data sources, owned data-source components.
  data::TDataSet* FindDataSet(std::string_view name) const;
  data::TDataSource* FindDataSource(std::string_view name) const;
  const std::vector<data::TDataSet*>& DataSets() const { return dataSets_; }
  const std::vector<data::TDataSource*>& DataSources() const { return sources_; }

 private:
  std::vector<data::TDataSet*> dataSets_;
  std::vector<data::TDataSource*> sources_;
};

// Finds a data source or dataset by name as seen from a component: "Owner.Name" looks in the
// application's component Owner; a plain name looks in the component's form or data module
// first, then in every form and data module of the application. nullptr when none.
data::TDataSource* FindDataSourceByName(const TComponent& context, const std::string& name);
data::TDataSet* FindDataSetByName(const TComponent& context, const std::string& name);

}  // namespace ui
