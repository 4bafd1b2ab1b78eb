#pragma once
// DLLUFORM: the lookup dialog TCaptura. The load function creates it once, after the contract
// screen; every lookup button of the screen shows it modally through EjecutarLupa, which the
// dialog installs as the lookup buttons' hook while it exists. Each lookup reconfigures it: the
// query, the columns to take, the fields that receive them, the captions and the title.
#include <memory>
#include <string>

#include "base/controls/base_controls.h"
#include "base/data/sclientdataset.h"
#include "base/qbe/zsdbqbe.h"
#include "data/datasource.h"
#include "data/params.h"
#include "rtl/stringlist.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

class TCaptura : public ui::TForm {
 public:
  TCaptura();
  ~TCaptura() override;
  std::string ClassName() const override { return "TCaptura"; }

  // Scripted and typed answers while the dialog is modal: a whole number selects that row of the
  // grid; "Campo=<item>" chooses the search column; "Busqueda Incremental=<text>" types the text
  // key by key; "Busqueda por Valor=<text>" types the value and starts its search; "Doble clic"
  // double-clicks the grid; "Aceptar" and "Cancelar" click those buttons.
  bool ApplyModalAnswer(const std::string& answer) override;

  void FormShow(ui::TComponent* Sender);
  void CdsTmpAfterOpen(data::TDataSet& DataSet);
  void Datos1DataChange(data::TDataSource& Sender, data::TField* Field);
  void BitBtnAceptarClick(ui::TComponent* Sender);
  void DBGrid1DblClick(ui::TComponent* Sender);
  void CmbCamposClick(ui::TComponent* Sender);
  void edtBusquedaKeyPress(ui::TComponent* Sender, char32_t& Key);
  void edtBusquedaChange(ui::TComponent* Sender);
  void SpeedButton1Click(ui::TComponent* Sender);

  // Run the lookup query at once when the dialog shows (the button's Tag 0), instead of asking
  // the criteria first.
  bool FBoAbrir = false;
  rtl::TStringList FVariables, FDestino, FValores;
  data::TDataSet* FDataSet = nullptr;
  // Set when a wrong description (a column or destination line) stopped the copy of the row.
  bool FBoErrorDescripcion = false;

  std::unique_ptr<base::SClientDataSet> CdsTmp;
  data::TDataSource* Datos1 = nullptr;
  base::TVelmorDBgrid* DBGrid1 = nullptr;
  base::TZNavegador* ZNavegador1 = nullptr;
  base::TZSDBQbe* ZSDBQbe1 = nullptr;
  base::TZsCmbCodigo* CmbCampos = nullptr;
  ui::TEdit *edtBusqueda = nullptr, *edtValor = nullptr;
  ui::TSpeedButton* SpeedButton1 = nullptr;
  ui::TBitBtn *BitBtnAceptar = nullptr, *BitBtn2 = nullptr;
  ui::TImage* ImgVelmor = nullptr;
  ui::TLabel* LblVersion = nullptr;

 protected:
  const ui::PropertyTable& Properties() const override;

 private:
  void ErrorDescripcion(const std::string& pStMensaje);
  std::string position_ = "poScreenCenter";
};

// The module's one instance (set before its creation handler runs, cleared when it is freed).
extern TCaptura* Captura;

// Unit state shared by the one instance.
extern bool AceptadoPorDobleClic;
extern std::string UltimaBusqueda;
extern rtl::TStringList* gSlTitulos;
extern base::TZPField* gZPFieldLupa;

// The lookup of a button: its description handed to MostrarCaptura. False without the dialog.
bool EjecutarLupa(base::TZPField& ZPField);

// Configures the dialog for one lookup, shows it modally and tells whether a row was accepted.
// The result list then holds the accepted row's values (when any was taken); otherwise it is left
// as it was. Parametros: values bound by name to the query's parameters.
bool MostrarCaptura(base::SDCOMConnection* RemoteServer, data::TDataSet* DataSet,
                    const rtl::TStringList& SQL, const rtl::TStringList& Variables,
                    const rtl::TStringList& Destino, rtl::TStringList& Resultado,
                    rtl::TStringList& Titulos, const std::string& Titulo,
                    data::TParams* Parametros = nullptr);

// The dialog's description (JSON), built into the module.
const std::string& TCapturaDescription();
