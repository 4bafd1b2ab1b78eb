#pragma once
// ULorvane: the contract screen TFrmLorvane, derived from the suite's base form. Its controls come
// from its form description (forms/TFrmLorvane.json) after the base form's; its behaviour is split
// by concern: start-up (startup.cpp), the export SELECT (export_select.cpp), the company switch
// (company_switch.cpp), the country front end (country_front_end.cpp) and the message dialog of
// the dialog library (message_dialog.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/controls/base_controls.h"
#include "base/controls/zlogcampo.h"
#include "base/form/formamaestro.h"
#include "pantalla.h"
#include "rtl/datetime.h"
#include "rtl/stringlist.h"
#include "rtl/variant.h"
#include "ui/dbctrls.h"
#include "ui/dialogs.h"
#include "ui/stdctrls.h"

// Unit globals of the screen, read by the data module's rules.
extern int16_t gSmPaisEmpresa;            // country of the current company (PAI_EMPR)
extern bool gBoColumnasDecimo;            // the two country-2 grid columns were added and are shown
extern std::string gStManejaPlanta;       // Z0000006: the company manages a staff plant
extern std::string gStMetodoAntiguedad;   // Z0000018: seniority method ("0" none)
extern std::string gStCalculaAntiguedad;  // "S" when the seniority method is not "0"
extern int32_t gInDiasAntiguedad;         // Z0000019, read only with a seniority method
extern std::string gStValLicNoRemu;       // Z0000036: unpaid-leave and open-ended contract rules
extern std::string gStCodUsuario;         // copy of the user's code for detail and history rows
// Kept by the seniority computation between calls: MAN_VIST, the table of previous contracts and
// its end-date column.
extern std::string gStManVist, gStTablaContratos, gStCampoFechaFin;

// The export SELECT of the spreadsheet export: the distribution-name columns for a company with
// or without the distribution module, and the whole statement for a country. The dialect
// sections are left in the text; the base form resolves them when it runs it.
std::string ColumnasDistribucionExcel(bool pBoDistribucion);
std::string ComponerSQLExcel(int pInPais, const std::string& pStDistriExcel, bool pBoCodFact);

// The radio-group item whose caption, trimmed and in upper case, equals the text trimmed and in
// upper case; the last such item, -1 when none.
int BuscarItemIndex(const ui::TDBRadioGroup& RadioGroup, const std::string& StItems);

class TFrmLorvane : public base::TfrmFormaMaestro, public IPantallaContrato {
 public:
  TFrmLorvane();
  ~TFrmLorvane() override;
  std::string ClassName() const override { return "TFrmLorvane"; }

  // Start-up (runs the base form's creation, and with it the first company switch).
  void FormCreate(ui::TComponent* Sender) override;
  // The company switch.
  void cmbEmpresaChange(ui::TComponent* Sender) override;

  // The country front end.
  void CambiarFrontEnd();
  void RestaurarFrontEndBase();
  void FrontEndPais4();
  void FrontEndPais6();
  // Index of the first grid column of the field (exact name); past the last column the grid's
  // index error is raised.
  int NumCol(const std::string& FieldName) const;
  int BuscarItemIndex(ui::TDBRadioGroup& RadioGroup, const std::string& StItems) const {
    return ::BuscarItemIndex(RadioGroup, StItems);
  }

  // Small services of the screen for the data module and the report.
  std::string CodiProg() const override;
  std::string CodiUsua() override;
  std::string GetDriver() const;
  bool UsuaAudi() const;
  // A message dialog with the given button captions through the dialog library; the index,
  // counted from 0, of the chosen button.
  uint16_t ZMessageDlg(const std::u16string& Msg, ui::TMsgDlgType DlgType,
                       const std::vector<std::u16string>& Buttons) override;
  // The organisation level: the tree moved to the contract's node.
  bool LocalizaNodoAct() override;
  // The organisation level's handlers (nivel_organizacion.cpp): the level chooser, the tree's
  // double-click and the typed node.
  void ZNivel1Click(ui::TComponent* Sender);
  void VirtualStringTree1DblClick(ui::TComponent* Sender);
  void DBdtrmt_niveExit(ui::TComponent* Sender);
  base::TZNivel* ZNivel1 = nullptr;
  ui::TTreeView* VirtualStringTree1 = nullptr;
  ui::TDBEdit* DBdtrmt_nive = nullptr;
  // The grid export (exportacion.cpp): the handler of both export triggers, the file it writes
  // (1 text, 2 XML data packet) and the fields it writes.
  void ExportarCdsPermisos(ui::TComponent* Sender);
  void ExportarArchivo(int pInTipo, const std::string& pStArchivo);
  bool CampoExportable(const data::TField& Field) const;
  // The graphic documentation (documentos.cpp): the document pages of company 402 when its
  // document-management service is registered, otherwise the image tool. AbrirPaginaDocumentos
  // is true when the image tool is to start.
  void SpdBttnGraficaClick(ui::TComponent* Sender);
  bool AbrirPaginaDocumentos();
  ui::TSpeedButton* SpdBttnGrafica = nullptr;

  // IPantallaContrato.
  std::string CodUsuario() override { return gStCodUsuario; }
  int16_t PaisEmpresa() override { return gSmPaisEmpresa; }
  rtl::TDateTime& DtFecNove() override { return DtFecNove_; }
  void DBRGtip_contChange(ui::TComponent* Sender) override;
  std::string DriverBaseDatos() override { return GetDriver(); }
  std::string CalculaAntiguedad() override { return gStCalculaAntiguedad; }
  std::string SimboloMoneda() const override { return gStSimMone; }
  // The staff-plant button of the organisation tab (planta_boton.cpp).
  void SpdBttnPlantaClick(ui::TComponent* Sender);
  // The report buttons and menu entries of the base form: preview or print the contract list
  // (report_buttons.cpp).
  void spbPreviewClick(ui::TComponent* Sender);
  void EnlazarBotonesReporte();
  std::string ManejaPlanta() override { return gStManejaPlanta; }
  std::string MetodoAntiguedad() override { return gStMetodoAntiguedad; }
  int32_t DiasAntiguedad() override { return gInDiasAntiguedad; }
  std::string& ManVist() override { return gStManVist; }
  std::string& TablaContratos() override { return gStTablaContratos; }
  std::string& CampoFechaFin() override { return gStCampoFechaFin; }
  std::string ValLicNoRemu() override { return gStValLicNoRemu; }
  // The contract's days from its entry and expiry dates (DIA_CONF), unless its duration edit is
  // locked or it has no expiry date.
  void CalculaNroDias() override;

  // Parts of the start-up, also used by the company switch.
  void AplicarPermisosCampos();
  void AsignarDataSetLookups(const std::vector<std::string>& pLstBotones, int pInIndicePantalla,
                             const std::string& pStDataModule);
  void ControlesPlanta();
  void AplicarExtralegales();
  void ConFijo();

  // Fields of the screen.
  std::unique_ptr<rtl::TStringList> LstItemsProto, LstCodigoProt, LstItemsCosto, LstCodigoCost,
      LstItemsCargo, LstCodigoCarg, ListaCodEmple, ListaCodArbol, ListaCodNivel, ListaCodDetaN,
      listaRmtAnive;
  bool gBoIndReporte = false;
  std::string pStDBRadioGroup6Items, pStDBRadioGroup6Values, pStDBRG4Items, pStDBRG4Values,
      pStDbrgTipCnfjItems, pStDbrgTipCnfjValues, pStDBGIndSIndItems, pStDBGIndSForPago,
      pStDBGIndSTipCont, pStCmbBoxPenTipo, pStTabSheet4Caption, pStLabel46Caption,
      pStNmContrPenTipo, pStDBRG5Items, pStDBRG5Values;
  std::string gStDistriExcel;
  std::string gStSimMone;
  std::string gStDigifLaborCont;
  bool gBoListaCargo = false, gBoListaCentro = false, gBoListaGrupo = false;
  bool gBoConFijo1 = false, gBoConFijo2 = false, gBoConFijo3 = false;

  // Field rights and edit enabling (field_rights.cpp), change tracking (change_tracking.cpp) and
  // the key columns' look (grid_columns.cpp).
  void dtsFrmStateChange(ui::TComponent* Sender);
  void PageControl1Change(ui::TComponent* Sender);
  void CmbModPensChange(ui::TComponent* Sender);
  void dtsFrmDataChange(ui::TComponent* Sender, data::TField* Field) override;
  void ControlarCampoObs_erv();
  void HabilitarFechas(bool Enable);
  void Habilitar();
  void DesHabilitar();
  void HabilitarConceptos(bool Enable);
  void ActivarControlesTurnos();
  void DesActivarControlesTurnos();
  void ActivarControlesRotacion();
  void DesActivarControlesRotacion();
  void DBCB2Click(ui::TComponent* Sender);
  void DBRdGrpCompensacionClick(ui::TComponent* Sender);
  void DBGfrmColumnshab();
  void DBGfrmColumnsDes();
  void Habcol(const std::string& F);
  void Descol(const std::string& F);
  void Clscol(const std::string& F);
  void DBGFrmColExit(ui::TComponent* Sender);
  void DBGFrmEditButtonClick(ui::TComponent* Sender);
  void DBGrdDetalleEditButtonClick(ui::TComponent* Sender);
  // The contract-type selectors (contract_type.cpp); DBRGtip_contChange is declared above.
  void DBRGTIP_CNFJChange(ui::TComponent* Sender);
  // The social-security selectors and the dates page (social_security.cpp).
  void CmbBoxPenTipoChange(ui::TComponent* Sender);
  void AsignarPenTipo();
  void CmbBoxCodPensChange(ui::TComponent* Sender);
  void AsignarCodPens();
  void CmbBoxCsrPampChange(ui::TComponent* Sender);
  void AsignarCsrPamp();
  void CmbBoxtip_cotiChange(ui::TComponent* Sender);
  void AsignarTipCoti();
  void CmbTipVilaChange(ui::TComponent* Sender);
  void DBEdit3Exit(ui::TComponent* Sender);
  void DBEdit7Change(ui::TComponent* Sender);
  void ZsFecha5Click(ui::TComponent* Sender);
  void ZsFecha2Click(ui::TComponent* Sender);
  void ZsFecha3Click(ui::TComponent* Sender);
  void DBEditPORRUAFExit(ui::TComponent* Sender);
  void DBEnro_contKeyPress(ui::TComponent* Sender, char32_t& Key);
  void ZsFecVencClick(ui::TComponent* Sender);
  void DBEdtFecVencExit(ui::TComponent* Sender);
  // The selectors show the record's codes (all, or only the one given).
  void MostrarSelectores(ui::TComboBox* pSolo = nullptr);
  // The user's rights row: read again when closed or read for another user; a right's value
  // trimmed ("" without a row).
  void RecargarPermisos();
  bool TienePermisos() const;
  std::string Permiso(const char* pStDerecho) const;
  // The record as shown: salary and fixed concepts (kept for the "previous" fields) and the
  // position (put back when a change of it is refused).
  rtl::Variant gVrSueldo, gVrConcepto1, gVrConcepto2, gVrConcepto3;
  std::string gStCargoMostrado;

  // Controls of the description that the screen's code addresses.
  ui::TPageControl *PageControl1 = nullptr, *PageControl2 = nullptr, *PageControl3 = nullptr,
                   *PgCConceptos = nullptr;
  ui::TTabSheet *TbSInformacion = nullptr, *TbSFechas = nullptr, *TbSCondiciones = nullptr,
                *TbSNiveles = nullptr, *TbsDistribucion = nullptr, *tbsDistFacturacion = nullptr,
                *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
                *TabSheet5 = nullptr, *TabSheet6 = nullptr, *TabSheet7 = nullptr,
                *TabSheet8 = nullptr, *TabSheet9 = nullptr, *tsDecimo = nullptr,
                *TbsRegCesan = nullptr, *TbsModPens = nullptr, *TbSSueldos = nullptr,
                *TbSFijo1 = nullptr, *TbsFijo2 = nullptr, *TbSFijo3 = nullptr,
                *TbSCompensacion = nullptr;
  ui::TDBRadioGroup *DBRGtip_cont = nullptr, *DBRGTIP_CNFJ = nullptr, *DBRadioGroup6 = nullptr,
                    *DBRG8 = nullptr, *DBRG5 = nullptr, *DBRG7 = nullptr, *DBRG2 = nullptr,
                    *DBRGTpReg = nullptr, *RdGrpIND_ACTI = nullptr, *DBRadioGroup1 = nullptr;
  ui::TComboBox *CmbBoxPenTipo = nullptr, *CmbBoxCodPens = nullptr, *CmbBoxCsrPamp = nullptr,
                *CmbBoxtip_coti = nullptr, *CmbTipVila = nullptr, *CmbModPens = nullptr;
  base::TDBCmbCodigoBox *DBCBoxtip_rete = nullptr, *DBCmbClaCate = nullptr;
  ui::TLabel *Label9 = nullptr, *Label13 = nullptr, *Label18 = nullptr, *Label20 = nullptr,
             *Label24 = nullptr, *Label25 = nullptr, *Label28 = nullptr, *Label34 = nullptr,
             *Label35 = nullptr, *Label36 = nullptr, *Label37 = nullptr, *Label38 = nullptr,
             *Label39 = nullptr, *Label40 = nullptr, *Label41 = nullptr, *Label42 = nullptr,
             *Label44 = nullptr, *Label45 = nullptr, *Label46 = nullptr, *Label47 = nullptr,
             *Label54 = nullptr, *Label62 = nullptr, *Label63 = nullptr, *Label64 = nullptr,
             *Label65 = nullptr, *Label66 = nullptr, *Label74 = nullptr, *Label82 = nullptr,
             *Label84 = nullptr, *LblTipRete = nullptr, *LblCodCare = nullptr;
  ui::TDBEdit *DBEdtRmtPlan = nullptr, *DBEdtFecVenc = nullptr, *DBEdit4 = nullptr,
              *DBEfec_cesa = nullptr, *DBEfec_vaca = nullptr, *DBEditPORRUAF = nullptr,
              *DBEcod_turn = nullptr, *DBEDTfNmbTurno = nullptr, *DBEcod_gtur = nullptr,
              *DBEDtfNmbGrtur = nullptr;
  base::TZsFecha *ZsFecVenc = nullptr, *ZsFecha7 = nullptr, *ZsFecha8 = nullptr,
                 *ZsFecha16 = nullptr;
  base::TZPField *ZPFRmtPlan = nullptr, *ZPFldcod_turn = nullptr, *ZPFldcod_gtur = nullptr;
  ui::TSpeedButton* SpdBttnPlanta = nullptr;
  ui::TDBCheckBox *DBCB2 = nullptr, *DBCB3 = nullptr, *DBCheckBox1 = nullptr,
                  *dbchkEXN_NOCP = nullptr;
  ui::TPanel *Panel5 = nullptr, *Panel9 = nullptr, *PnlRegCesa1 = nullptr, *PnlRegCesa2 = nullptr;
  ui::TBevel* Bevel3 = nullptr;
  base::TZLogCampo* ZLogCampo = nullptr;
  base::TZEmplindi* ZEmplindi1 = nullptr;

  // Lookups (lupas.cpp): the lookup buttons' click handlers, each of which rewrites its button's
  // query and runs the lookup dialog, and the search lists of the position, cost-centre and
  // prototype-group edits.
  void EnlazarLupas();
  void ZPFldcod_emplClick(ui::TComponent* Sender);
  void ZPFldcod_frepClick(ui::TComponent* Sender);
  void ZPFldcod_turnClick(ui::TComponent* Sender);
  void ZPFldcod_gturClick(ui::TComponent* Sender);
  void ZPFldcod_escaClick(ui::TComponent* Sender);
  void ZPFNmSubccClick(ui::TComponent* Sender);
  void ZPFldcod_mdejClick(ui::TComponent* Sender);
  void ZPFldcod_cargClick(ui::TComponent* Sender);
  void ZPFldcod_ccosClick(ui::TComponent* Sender);
  void ZPFldcod_cenpClick(ui::TComponent* Sender);
  void ZPFldcod_areaClick(ui::TComponent* Sender);
  void ZPFldcod_gproClick(ui::TComponent* Sender);
  void ZPFldcod_tnomClick(ui::TComponent* Sender);
  void ZPFieldNmCarelClick(ui::TComponent* Sender);
  void ZPFRmtPlanClick(ui::TComponent* Sender);
  void ZPFArbSucuClick(ui::TComponent* Sender);
  void ZPFArbProyClick(ui::TComponent* Sender);
  void ZPFArbAreaClick(ui::TComponent* Sender);
  void DBEcod_cargDblClick(ui::TComponent* Sender);
  void DBEcod_ccosDblClick(ui::TComponent* Sender);
  void DBEcod_gproDblClick(ui::TComponent* Sender);
  void LlenarListasBusqueda(data::TDataSet& pDataSet, const std::string& pStCodigo,
                            const std::string& pStNombre, rtl::TStringList& pLstCodigos,
                            rtl::TStringList& pLstNombres);
  rtl::Variant BusquedaGeneral(rtl::TStringList& pLstNombres, rtl::TStringList& pLstCodigos);

 protected:
  const ui::PropertyTable& Properties() const override;

 private:
  template <class T>
  void Bind(T*& member, const std::string& name) {
    member = &Get<T>(name);
  }
  void BindControls();
  void LoadGridColumns(const std::string& json);
  // The company switch after the base form's: everything that depends on the company.
  void PrepararEmpresa();
  // The grid column of the field (the first one), as NumCol finds it.
  ui::TColumn& Col(const std::string& FieldName) const;
  rtl::TDateTime DtFecNove_ = 0;
  // Parts of the rights and change-tracking handlers.
  void AplicarPermisosEstado();
  void AplicarPermisosTodoEstado();
  void FechasConPermiso();
  void RefrescarPermisosDatos();
  void CambioCargo();
  void CargarArbolContrato(int pInArbol);
  void EnlazarEventosPermisos();
  // Binds the organisation level's controls and handlers.
  void EnlazarEventosNivel();
  bool gBoRestaurandoCargo = false;
  // Lookups (lupas.cpp).
  bool Lupa(const char* pStBoton, const std::string& pStSQL);
  void BuscarEnLista(bool& pBoCargada, const char* pStSQL, const char* pStCodigo,
                     const char* pStNombre, rtl::TStringList& pLstCodigos,
                     rtl::TStringList& pLstNombres, const char* pStCampo);
  bool AsegurarEdicion(ui::TComboBox& pSelector);
};

// The document pages' address: the scheme and host (with its port) of a service's address,
// http when it names no scheme; raises on an address without a host.
std::string OrigenDireccion(const std::string& pStUrl);
// A value for an address's query, percent-encoded.
std::string CodificarParametroUrl(const std::string& pStValor);

// The screen's description (JSON), built into the module.
const std::string& TFrmLorvaneDescription();

// The module's one instance of the screen (set before its creation handler runs, cleared when it
// is freed).
extern TFrmLorvane* FrmLorvane;
