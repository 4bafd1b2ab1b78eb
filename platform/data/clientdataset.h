#pragma once
// A client dataset: rows fetched from a provider of a remote server (or made in memory), a change
// log with old and new values, applying the log to the provider and reconciling refused rows,
// and the XML data packet.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/params.h"
#include "data/provider.h"
#include "rtl/exceptions.h"

namespace data {

// What happens to a row the server refused.
enum class ReconcileAction {
  Skip,     // keep the change in the log (it is sent again with the next apply)
  Abort,    // stop reconciling; this and the remaining refused rows keep their changes in the log
  Merge,    // take the change as stored: it leaves the log and stays in the data
  Correct,  // keep the change (as the handler corrected the row) in the log
  Cancel,   // undo the change: the row gets back its values from before the change
  Refresh,  // undo the change (the row shows what was last read from the server)
};

class EReconcileError : public rtl::EDatabaseError {
 public:
  EReconcileError(std::string message, int errorCode)
      : rtl::EDatabaseError(std::move(message)), errorCode_(errorCode) {}
  std::string ClassName() const override { return "EReconcileError"; }
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

class TClientDataSet;
using ReconcileErrorEvent =
    std::function<void(TClientDataSet&, EReconcileError&, UpdateKind, ReconcileAction&)>;
using ClientDataSetNotifyEvent = std::function<void(TClientDataSet&)>;

class TClientDataSet : public TDataSet {
 public:
  explicit TClientDataSet(std::string name = {});
  ~TClientDataSet() override;

  // The provider.
  IProviderServer* RemoteServer() const { return remoteServer_; }
  void SetRemoteServer(IProviderServer* server) { remoteServer_ = server; }
  const std::string& ProviderName() const { return providerName_; }
  void SetProviderName(std::string name) { providerName_ = std::move(name); }
  // Setting the command text replaces the parameters by those it names (values of parameters
  // whose name stays are kept).
  const std::string& CommandText() const { return commandText_; }
  void SetCommandText(std::string text);
  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }
  TParam& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  // Change log.
  bool AutoApply() const { return autoApply_; }
  void SetAutoApply(bool on) { autoApply_ = on; }  // every post and delete is applied at once
  bool LogChanges() const { return logChanges_; }
  void SetLogChanges(bool on);
  int ChangeCount() const;
  data::UpdateStatus UpdateStatus() const { return RecordUpdateStatus(); }
  // Sends the log to the provider; returns the number of rows the server refused. maxErrors -1:
  // no limit. Order: the server call, AfterApplyUpdates (the refused rows are known then), then
  // OnReconcileError for each refused row, then the accepted rows are merged.
  int ApplyUpdates(int maxErrors);
  void CancelUpdates();   // discards the log: every row gets back its values from before
  void MergeChangeLog();  // takes every change as stored
  void RevertRecord();    // undoes the change of the current row
  // While AfterApplyUpdates and OnReconcileError run: the rows the server refused.
  const std::vector<RefusedRow>& RefusedRows() const { return refused_; }
  bool IsRefused(const TBookmark& bookmark) const;
  bool CurrentRowRefused() const { return IsRefused(GetBookmark()); }
  // The server's reason for the first row it refused in the last apply; "" when it took them all.
  const std::string& LastRefusal() const { return lastRefusal_; }

  ClientDataSetNotifyEvent BeforeApplyUpdates;
  ClientDataSetNotifyEvent AfterApplyUpdates;
  ReconcileErrorEvent OnReconcileError;

  // In-memory use: FieldDefs (or persistent fields) give the columns.
  void CreateDataSet();
  void EmptyDataSet();
  // The XML data packet (DATAPACKET Version 2.0).
  void SaveToFile(const std::string& fileName);
  void LoadFromFile(const std::string& fileName);
  std::string SaveToString();
  void LoadFromString(const std::string& xml);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void AfterChangeStored() override;
  // The table the changes are meant for, sent with them ("" for the provider's own).
  virtual std::string DeltaTable() const { return {}; }

 private:
  void CheckInactiveForCreate();
  // Runs the reconcile handler for each refused row; returns the ids that are not merged.
  std::vector<uint32_t> Reconcile(const ApplyResult& result);
  void Merge(const ApplyResult& result, const Delta& delta, const std::vector<uint32_t>& notMerged);
  void RevertId(uint32_t id);

  IProviderServer* remoteServer_ = nullptr;
  std::string providerName_;
  std::string commandText_;
  TParams params_;
  ParamList fetchParams_;  // the parameters as the last fetch sent them (their room reused)
  bool autoApply_ = false;
  bool applying_ = false;
  bool inMemory_ = false;
  std::vector<RefusedRow> refused_;
  std::string lastRefusal_;
};

}  // namespace data
