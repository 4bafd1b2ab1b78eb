#pragma once
// The field change log: while active, every post of an edited row of its dataset writes one row
// per changed field (old and new value, with user, program and time) to the change-log table on
// the server (provider "DtsPGnLcamp", table GN_LCAMP).
#include <string>
#include <vector>

#include "base/data/sclientdataset.h"
#include "data/clientdataset.h"
#include "ui/component.h"

namespace base {

struct FieldChange {
  std::string field;
  std::string oldValue;
  std::string newValue;
};

class TZLogCampo : public ui::TComponent {
 public:
  TZLogCampo();
  explicit TZLogCampo(const std::string& name);
  ~TZLogCampo() override;
  std::string ClassName() const override { return "TZLogCampo"; }

  data::TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(data::TDataSet* dataSet);
  const std::string& Usuario() const { return user_; }
  void SetUsuario(std::string user) { user_ = std::move(user); }
  const std::string& Programa() const { return program_; }
  void SetPrograma(std::string program) { program_ = std::move(program); }
  void SetRemoteServer(SDCOMConnection* connection) { connection_ = connection; }
  // The key of the logged row: the field whose value identifies it (such as "cod_empl").
  const std::string& CampoLlave() const { return keyField_; }
  void SetCampoLlave(std::string field) { keyField_ = std::move(field); }

  // Activating hooks the dataset's BeforePost and AfterPost, keeping the handlers it had.
  bool Active() const { return active_; }
  void SetActive(bool active);

  // The data fields whose value differs from the one the row had before the edit.
  static std::vector<FieldChange> ChangedFields(data::TDataSet& dataSet);

 private:
  void Hook();
  void Unhook();
  void Write(data::TDataSet& dataSet);

  data::TDataSet* dataSet_ = nullptr;
  SDCOMConnection* connection_ = nullptr;
  std::string user_;
  std::string program_;
  std::string keyField_;
  bool active_ = false;
  data::DataSetNotifyEvent previousBeforePost_, previousAfterPost_;
  std::vector<FieldChange> pending_;
  std::string pendingKey_;
  int pendingCompany_ = 0;
};

}  // namespace base
