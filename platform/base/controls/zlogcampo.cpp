/*
 * Logs the field changes made by edits of a dataset. While active, it wraps the dataset's
 * BeforePost and AfterPost handlers: the first compares old and new values and keeps the
 * differences with key and company, the second sends them to the server, one row per changed
 * field, after the post. The dataset must be set before activation and the connection before a
 * changed record is posted; a missing one raises.
 */
#include "base/controls/zlogcampo.h"

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace base {

TZLogCampo::TZLogCampo() = default;

TZLogCampo::TZLogCampo(const std::string& name) {
  if (!name.empty()) SetName(name);
}

TZLogCampo::~TZLogCampo() { Unhook(); }

// Moves the hooks along: the old dataset gets its handlers back, and the new one is hooked if the
// log was active. Null on an active log raises and leaves it inactive.
void TZLogCampo::SetDataSet(data::TDataSet* dataSet) {
  const bool wasActive = active_;
  SetActive(false);
  dataSet_ = dataSet;
  SetActive(wasActive);
}

void TZLogCampo::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    if (dataSet_ == nullptr) throw rtl::EInvalidOperation("El registro de cambios no tiene datos");
    Hook();
  } else {
    Unhook();
  }
  active_ = active;
}

void TZLogCampo::Hook() {
  previousBeforePost_ = dataSet_->BeforePost;
  previousAfterPost_ = dataSet_->AfterPost;
  dataSet_->BeforePost = [this](data::TDataSet& ds) {
    if (previousBeforePost_) previousBeforePost_(ds);  // a refusal there logs nothing
    // Emptied before the state check, so an insert cannot log differences left from an edit whose
    // post failed.
    pending_.clear();
    if (ds.State() != data::DataSetState::Edit) return;
    pending_ = ChangedFields(ds);
    pendingKey_.clear();
    // The key is taken as it stands after the edit; without a key field it stays empty.
    if (data::TField* key = keyField_.empty() ? nullptr : ds.FindField(keyField_)) {
      pendingKey_ = rtl::Trim(key->AsString());
    }
    data::TField* company = ds.FindField("COD_EMPR");
    pendingCompany_ = company && !company->IsNull() ? company->AsInteger() : 0;
  };
  dataSet_->AfterPost = [this](data::TDataSet& ds) {
    if (!pending_.empty()) Write(ds);
    if (previousAfterPost_) previousAfterPost_(ds);
  };
}

void TZLogCampo::Unhook() {
  if (!active_ || dataSet_ == nullptr) return;
  // Puts back the saved handlers, replacing whatever was set on the dataset while the log was
  // active.
  dataSet_->BeforePost = previousBeforePost_;
  dataSet_->AfterPost = previousAfterPost_;
  previousBeforePost_ = nullptr;
  previousAfterPost_ = nullptr;
  active_ = false;
}

std::vector<FieldChange> TZLogCampo::ChangedFields(data::TDataSet& dataSet) {
  std::vector<FieldChange> out;
  for (data::TField* f : dataSet.FieldList()) {
    if (f->Kind() != data::FieldKind::Data || f->DataType() == data::FieldType::Blob) continue;
    const rtl::Variant before = f->OldValue();
    const rtl::Variant now = f->Value();
    // Null and empty count as the same: null to empty is no change, null to A is one.
    const bool same =
        before.IsNullOrEmpty() ? now.IsNullOrEmpty() : (!now.IsNullOrEmpty() && before == now);
    if (!same) out.push_back({f->FieldName(), rtl::VarToStr(before), f->AsString()});
  }
  return out;
}

void TZLogCampo::Write(data::TDataSet& dataSet) {
  std::vector<FieldChange> changes;
  // Takes the changes out of pending_ before anything below can raise.
  changes.swap(pending_);
  if (connection_ == nullptr) throw rtl::EDatabaseError("El registro de cambios no tiene servidor");
  std::string table = dataSet.Name();
  if (auto* s = dynamic_cast<SClientDataSet*>(&dataSet); s && !s->SMainTable().empty()) {
    table = s->SMainTable();
  }
  SClientDataSet log("CdsGnLcamp");
  log.SetRemoteServer(connection_);
  log.SetProviderName("DtsPGnLcamp");
  auto& defs = log.FieldDefs();
  defs = {{"CON_LCAM", data::FieldType::Integer},     {"COD_EMPR", data::FieldType::SmallInt},
          {"NOM_PROG", data::FieldType::String, 30},  {"NOM_TABL", data::FieldType::String, 30},
          {"VAL_LLAV", data::FieldType::String, 60},  {"NOM_CAMP", data::FieldType::String, 30},
          {"VAL_ANTE", data::FieldType::String, 255}, {"VAL_NUEV", data::FieldType::String, 255},
          {"COD_USUA", data::FieldType::String, 20},  {"FEC_CAMB", data::FieldType::DateTime}};
  log.CreateDataSet();
  // Read once, so all rows of this post carry the same time.
  const rtl::TDateTime when = rtl::Now();
  // The cut equals the width of VAL_ANTE and VAL_NUEV: a text of 300 keeps its first 255.
  auto cut = [](const std::string& s) { return rtl::LeftStr(s, 255); };
  for (const FieldChange& c : changes) {
    log.Append();
    log.FieldByName("CON_LCAM").SetValue(0);  // numbered by the server
    log.FieldByName("COD_EMPR").SetValue(pendingCompany_);
    log.FieldByName("NOM_PROG").SetValue(rtl::LeftStr(program_, 30));
    log.FieldByName("NOM_TABL").SetValue(rtl::LeftStr(table, 30));
    log.FieldByName("VAL_LLAV").SetValue(rtl::LeftStr(pendingKey_, 60));
    log.FieldByName("NOM_CAMP").SetValue(rtl::LeftStr(c.field, 30));
    log.FieldByName("VAL_ANTE").SetValue(cut(c.oldValue));
    log.FieldByName("VAL_NUEV").SetValue(cut(c.newValue));
    log.FieldByName("COD_USUA").SetValue(rtl::LeftStr(user_, 20));
    log.FieldByName("FEC_CAMB").SetValue(rtl::Variant::FromDateTime(when));
    log.Post();
  }
  // A single error is enough to raise. The record itself is already posted by then, so the
  // exception does not undo it.
  if (log.ApplyUpdates(0) > 0) {
    throw rtl::EDatabaseError("No se pudo registrar el cambio de campos de " + table);
  }
}

}  // namespace base
