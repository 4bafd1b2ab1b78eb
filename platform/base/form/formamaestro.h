#pragma once
// The suite's base form: the company selector over the companies the user may use, the record
// grid and the record view over one data source, the navigator, the search, the exports, the
// report controls and the connection to the application server. A screen derives from it,
// loads its own description after the base form's and replaces the virtual handlers, calling
// the base form's first.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/controls/base_controls.h"
#include "base/data/sclientdataset.h"
#include "base/qbe/zsdbqbe.h"
#include "data/datasource.h"
#include "ui/dbctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace base {

class TfrmFormaMaestro : public ui::TForm {
 public:
  TfrmFormaMaestro();
  ~TfrmFormaMaestro() override;
  std::string ClassName() const override { return "TfrmFormaMaestro"; }

  // OnCreate: connects to the application server with the load's values when not connected
  // (the user's values go into the globals), reads the companies the user may use into
  // CdsGnEmpre and cmbEmpresa, selects the user's company (the load's company when the user may
  // use it, else the first) and runs cmbEmpresaChange once.
  virtual void FormCreate(ui::TComponent* Sender);
  // The company selector's change: makes the chosen company current in the application object's
  // Tag (and the search's company). A screen replaces it and calls this first.
  virtual void cmbEmpresaChange(ui::TComponent* Sender);
  // Data change of dtsFrm (field or none): the record counter. A screen replaces it and calls
  // this first.
  virtual void dtsFrmDataChange(ui::TComponent* Sender, data::TField* Field);
  // Shows an exception through the dialog service (the silent abort shows nothing).
  void AppException(ui::TComponent* Sender, const std::exception& E);
  void CambiarAltura(int h);
  void CambiarTamano(int a, int b);
  // The data modules the reports preview reads.
  void QoAsignarRptPreview(const std::vector<ui::TComponent*>& dataModules);
  const std::vector<ui::TComponent*>& RptDataModules() const { return rptDataModules_; }
  // Shows or hides the record view ScBFrm.
  void SpeedButton1Click(ui::TComponent* Sender);
  // Runs the export SELECT (dialect sections resolved for gStDriver, limited by the search's
  // present condition) and writes its rows to the .xlsx workbook the save dialog names.
  void SpBExcelClick(ui::TComponent* Sender);
  const std::string& SQLExcel() const { return sqlExcel_; }
  void SetSQLExcel(const std::string& sql) { sqlExcel_ = sql; }

  // Reads the companies again (cmbEmpresa keeps the company it shows when it still may).
  void CargarEmpresas();
  // The user chooses a company by its code; false when the selector does not offer it.
  bool ElegirEmpresa(int code);
  // The code of the company cmbEmpresa shows, 0 when none.
  int EmpresaSeleccionada() const;

  // Components (owned by the form; the datasets by these members).
  SDCOMConnection* DCOMCnction = nullptr;
  data::TDataSource* dtsFrm = nullptr;
  std::unique_ptr<SClientDataSet> CdsGnEmpre;
  std::unique_ptr<SClientDataSet> CdsTemporal;
  TZsCmbCodigo* cmbEmpresa = nullptr;
  TVelmorDBgrid* DBGFrm = nullptr;
  ui::TScrollBox* ScBFrm = nullptr;
  TZNavegador* ZNavegadorFrm = nullptr;
  TZSDBQbe* ZSDBQbeFrm = nullptr;
  ui::TSpeedButton* SpeedButton1 = nullptr;
  ui::TSpeedButton* SpBExcel = nullptr;
  ui::TSpeedButton* SpBExpTexto = nullptr;
  ui::TSpeedButton* SpBExpXml = nullptr;
  ui::TSpeedButton* spbReporte = nullptr;
  ui::TSpeedButton* spbPreview = nullptr;
  ui::TMenuItem* Imprimir1 = nullptr;
  ui::TMenuItem* Imprimir3 = nullptr;
  ui::TMenuItem* PrepararPgina1 = nullptr;
  ui::TSaveDialog* Exportar = nullptr;
  ui::TLabel* LblRegistro = nullptr;

 protected:
  const ui::PropertyTable& Properties() const override;

 private:
  std::string sqlExcel_;
  std::vector<ui::TComponent*> rptDataModules_;
};

// The base form's description (JSON), as a screen's tests and tools may read it.
const std::string& FormaMaestroDescription();

}  // namespace base
