#pragma once
// The base packages' controls: code combos, the record grid, the navigator, the date button, the
// lookup button, the level chooser and the employee indicator. They are the platform's controls
// with what the suite adds; every dialog they open goes through the dialog service.
#include <functional>
#include <string>
#include <vector>

#include "data/params.h"
#include "rtl/stringlist.h"
#include "ui/dbctrls.h"
#include "ui/stdctrls.h"

namespace base {

class SDCOMConnection;

// A combo of captions (Items) with a parallel list of codes (Codigos).
class TZsCmbCodigo : public ui::TCodeComboBox {
 public:
  std::string ClassName() const override { return "TZsCmbCodigo"; }
};

// The same, bound to a field: the chosen item's code is written into the field.
class TDBCmbCodigoBox : public ui::TDBCodeComboBox {
 public:
  std::string ClassName() const override { return "TDBCmbCodigoBox"; }
};

// The suite's record grid: a grid with alternating row colours and a focus colour.
class TVelmorDBgrid : public ui::TDBGrid {
 public:
  std::string ClassName() const override { return "TVelmorDBgrid"; }
  ui::TColor RowColor1() const { return color1_; }
  ui::TColor RowColor2() const { return color2_; }
  ui::TColor FocusColor() const { return focusColor_; }

 protected:
  const ui::PropertyTable& Properties() const override;

 private:
  ui::TColor color1_ = ui::clWhite;
  ui::TColor color2_ = ui::clInfoBk;
  ui::TColor focusColor_ = ui::clHighlight;
};

// The suite's navigator: first, prior, next, last, insert, delete, edit, post and cancel.
class TZNavegador : public ui::TDBNavigator {
 public:
  TZNavegador();
  std::string ClassName() const override { return "TZNavegador"; }
};

// The date button: asks for a date through the dialog service (the field's date offered) and
// writes it into its field while the field's dataset is in edit or insert state. In browse state
// the data source's automatic edit starts an edit first when it allows one.
class TZsFecha : public ui::TSpeedButton, public ui::FieldBinding {
 public:
  TZsFecha();
  std::string ClassName() const override { return "TZsFecha"; }
  void Click() override;

 protected:
  const ui::PropertyTable& Properties() const override;
};

// The lookup button: it carries the description of a lookup (query lines, the columns to take,
// the fields that receive them, captions and title, parameter values bound to the query) and
// hands itself to the lookup dialog of the running module.
class TZPField : public ui::TSpeedButton {
 public:
  std::string ClassName() const override { return "TZPField"; }

  SDCOMConnection* RemoteServer() const { return remoteServer_; }
  void SetRemoteServer(SDCOMConnection* connection) { remoteServer_ = connection; }
  data::TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(data::TDataSet* dataSet) { dataSet_ = dataSet; }
  rtl::TStringList& SQL() { return sql_; }
  rtl::TStringList& Variables() { return variables_; }
  rtl::TStringList& Destino() { return destino_; }
  rtl::TStringList& Titulos() { return titulos_; }
  rtl::TStringList& Resultado() { return resultado_; }
  const std::string& Titulo() const { return titulo_; }
  void SetTitulo(const std::string& titulo) { titulo_ = titulo; }
  const std::string& LookUpField() const { return lookUpField_; }
  void SetLookUpField(const std::string& field) { lookUpField_ = field; }
  const std::string& Valor() const { return valor_; }
  void SetValor(const std::string& valor) { valor_ = valor; }
  // Values the query compares with, bound by name to its parameters (never written into its
  // text). SetParametro replaces a value of the same name.
  data::TParams& Parametros() { return params_; }
  void SetParametro(const std::string& name, data::FieldType type, const rtl::Variant& value);

  // The lookup dialog of the running module; Ejecutar returns what it returns (false when no
  // module gave one).
  static std::function<bool(TZPField&)>& Lupa();
  bool Ejecutar();

 protected:
  const ui::PropertyTable& Properties() const override;
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  SDCOMConnection* remoteServer_ = nullptr;
  data::TDataSet* dataSet_ = nullptr;
  rtl::TStringList sql_, variables_, destino_, titulos_, resultado_;
  std::string titulo_, lookUpField_, valor_;
  data::TParams params_;
};

// The level chooser: offers the nodes of an organisation tree from level Nivel down, through the
// dialog service, and tells which node was chosen.
class TZNivel : public ui::TSpeedButton {
 public:
  std::string ClassName() const override { return "TZNivel"; }
  int Nivel() const { return nivel_; }
  void SetNivel(int nivel) { nivel_ = nivel < 1 ? 1 : nivel; }
  SDCOMConnection* RemoteServer() const { return remoteServer_; }
  void SetRemoteServer(SDCOMConnection* connection) { remoteServer_ = connection; }

  // True when a node was chosen; Nodo() is then its identifier (RMT_ANIV) and NombreNodo() its
  // name. Raises rtl::EDatabaseError without a connection.
  bool EjecutarFrmNiveles(int company, int tree, const std::string& module);
  int Nodo() const { return nodo_; }
  const std::string& NombreNodo() const { return nombre_; }

 protected:
  const ui::PropertyTable& Properties() const override;
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  int nivel_ = 1;
  SDCOMConnection* remoteServer_ = nullptr;
  int nodo_ = 0;
  std::string nombre_;
};

// The employee indicator: once initialised, shows the employee of the current row of its data
// source (the key field of the base package's globals, else COD_EMPL).
class TZEmplindi : public ui::TLabel {
 public:
  TZEmplindi();
  std::string ClassName() const override { return "TZEmplindi"; }
  data::TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(data::TDataSource* source) { link_.SetDataSource(source); }
  void Inicializar();
  bool Inicializado() const { return initialised_; }

 protected:
  const ui::PropertyTable& Properties() const override;

 private:
  void Refresh();
  data::TFieldDataLink link_;
  bool initialised_ = false;
};

// Makes the base packages' classes known to form descriptions (once per process).
void RegisterBaseClasses();

}  // namespace base
