#pragma once
// DLorvane: the contract data module TDtmLorvane, its datasets, the contract snapshot TContrato
// and the flags by which the contract screen tells the save processing what a change needs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/data/sclientdataset.h"
#include "data/clientdataset.h"
#include "data/datasource.h"
#include "data/field.h"
#include "data/provider.h"
#include "rtl/datetime.h"
#include "rtl/library.h"
#include "rtl/variant.h"
#include "ui/dbctrls.h"
#include "ui/forms.h"

// ---------------------------------------------------------------------------------------------
// The inventory.

// A stored field of the contract dataset QryNmContr, in the dataset's order.
struct TCampoContrato {
  const char* nombre;
  data::FieldType tipo;
  int tamano;  // characters of texts, 0 otherwise
  bool requerido;
  bool llave;  // key for the provider's update and locate
  const char* titulo;
  const char* formatoEdicion;  // "" when none
};
const std::vector<TCampoContrato>& CamposContrato();  // the 101 stored fields

// A calculated or lookup field of QryNmContr, in the dataset's order.
struct TCampoCalculado {
  const char* nombre;
  data::FieldType tipo;
  int tamano;
  const char* titulo;
  data::FieldKind clase;
};
const std::vector<TCampoCalculado>& CamposCalculados();  // the 32 description fields

// Every dataset of the data module: its provider and its parameters (names separated by commas,
// in the order the using code sets them; "" when the dataset has none or sets them per use).
struct TDatasetInventario {
  const char* nombre;
  const char* proveedor;  // "" for the in-memory CdsEmpCarg
  const char* parametros;
  bool aplicaAutomatico;  // each post goes to the server at once
};
const std::vector<TDatasetInventario>& InventarioDatasets();  // QryNmContr first, then 124 more

// "DtsP" followed by the name without its prefix "Qry", "Qr", "qry" or "Cds".
std::string NombreProveedor(const std::string& pStDataset);
// The type a parameter name tells by its prefix (PSM, PIN, PFL, PST); Unknown for P and P_.
data::FieldType TipoParametro(const std::string& pStParametro);
// The contract SELECT: its 102 columns, five to a line, lines ending in CR LF.
std::string ConsultaContratos();
// The 102 selected columns in order (ADJ_GUID among them, which has no field).
const std::vector<const char*>& ColumnasConsultaContratos();

// ---------------------------------------------------------------------------------------------
// The contract snapshot: 86 values of one contract row, kept when editing begins.
struct TContrato {
  using Texto = std::string;
  using Numero = double;
  using Corto = int16_t;
  using Entero = int32_t;
  using Fecha = rtl::TDateTime;

#define LORVANE_CONTRATO(member, kind, column) kind member = {};
#include "contrato_columnas.h"
#undef LORVANE_CONTRATO

  // read(column) gives the row's value of a column; a null gives 0, an empty text or the date
  // zero. Takes every value from the row (by the same name, letter case aside, except obs_erva from
  // OBS_ERV2, com_felx from com_flex and cod_ferp and COD_FREP from cod_frep).
  void Llenar(const std::function<rtl::Variant(const char* column)>& read);
  // Back to zeros and empty texts.
  void Limpiar() { *this = TContrato(); }
  // The column each value is taken from, in the record's order (86 entries).
  static const std::vector<const char*>& Columnas();
};

// ---------------------------------------------------------------------------------------------
// The data module.

class TDtmLorvane : public ui::TDataModule {
 public:
  TDtmLorvane();
  ~TDtmLorvane() override;
  std::string ClassName() const override { return "TDtmLorvane"; }
  // Builds the datasets and fields (what the form description holds), then runs the creation
  // handler DataModuleCreate (OnCreate); an error there goes to the application's handler.
  void AfterConstruction() override;

  void DataModuleCreate(ui::TComponent* Sender);

  // A configuration code of GN_DIGIF for the current company, as a text ("0" when it has none).
  rtl::Variant VerDigiFlags(const std::string& pStCodVari);
  // 1 when the company's NM_PARSS row has TIP_ENTI "U", else 0.
  int32_t TipoEntidad();
  // Puts QryBusACarg on the contract's position; whether it has a row for it.
  bool EnlazarCargoBiAcarg();

  // The screen's connection: every client dataset of the module reaches the server through it;
  // the screen's company list serves the lookup field DtfNmbEmpresa.
  void ConectarServidor(base::SDCOMConnection* pConexion, data::TDataSet* pCdsGnEmpre);
  // The datasets in the inventory's order, and one by name (nullptr when absent).
  const std::vector<data::TClientDataSet*>& Datasets() const { return datasets_; }
  data::TClientDataSet* Dataset(const std::string& pStNombre) const;

  // Events of QryNmContr (their rules are in the parts of the data module named after them).
  void QryNmContrBeforeOpen(data::TDataSet& DataSet);
  void QryNmContrBeforeInsert(data::TDataSet& DataSet);
  void QryNmContrNewRecord(data::TDataSet& DataSet);
  void QryNmContrAfterInsert(data::TDataSet& DataSet);
  void QryNmContrBeforeEdit(data::TDataSet& DataSet);
  void QryNmContrAfterEdit(data::TDataSet& DataSet);
  void QryNmContrBeforePost(data::TDataSet& DataSet);
  void QryNmContrBeforeCancel(data::TDataSet& DataSet);
  void QryNmContrAfterCancel(data::TDataSet& DataSet);
  void QryNmContrBeforeDelete(data::TDataSet& DataSet);
  void QryNmContrAfterScroll(data::TDataSet& DataSet);
  void QryNmContrCalcFields(data::TDataSet& DataSet);
  void QryNmContrAfterApplyUpdates(data::TClientDataSet& DataSet);
  void QryNmContrReconcileError(data::TClientDataSet& DataSet, data::EReconcileError& E,
                                data::UpdateKind UpdateKind, data::ReconcileAction& Action);

  // The datasets.
  base::SClientDataSet* QryNmContr = nullptr;
  base::SClientDataSet* QryGnEmpre = nullptr;
  base::SClientDataSet* QryGnMoned = nullptr;
  base::SClientDataSet* QryGnPsegu = nullptr;
  base::SClientDataSet* QryNmParam = nullptr;
  base::SClientDataSet* QryNmParco = nullptr;
  base::SClientDataSet* QryNomConc = nullptr;
  base::SClientDataSet* QryNmVaria = nullptr;
  base::SClientDataSet* QryNmPadef = nullptr;
  base::SClientDataSet* QryGnModul = nullptr;
  base::SClientDataSet* QryIcArbol = nullptr;
  base::SClientDataSet* QryGnNomNivel = nullptr;
  base::SClientDataSet* QryGnDigif = nullptr;
  base::SClientDataSet* QryGnDigif2 = nullptr;
  base::SClientDataSet* QryNmPectr = nullptr;
  base::SClientDataSet* QryGnUsuarEmpl = nullptr;
  base::SClientDataSet* QryNmEparc = nullptr;
  base::SClientDataSet* QryTemporal = nullptr;
  base::SClientDataSet* QryBusCarg = nullptr;
  base::SClientDataSet* QryBusACarg = nullptr;
  base::SClientDataSet* QryNmTurno = nullptr;
  base::SClientDataSet* QryNmGrtur = nullptr;
  base::SClientDataSet* QryNmMdeja = nullptr;
  base::SClientDataSet* QryEStCarg = nullptr;
  base::SClientDataSet* QryCenCost = nullptr;
  base::SClientDataSet* QryNmCentp = nullptr;
  base::SClientDataSet* QryBusNomi = nullptr;
  base::SClientDataSet* QryBusGrup = nullptr;
  base::SClientDataSet* QrySoAreas = nullptr;
  base::SClientDataSet* QryNmCarel = nullptr;
  base::SClientDataSet* QryBiEmple = nullptr;
  base::SClientDataSet* QryBiEmpleAux = nullptr;
  base::SClientDataSet* QryNmContrEmpl = nullptr;
  base::SClientDataSet* QryGnAnive = nullptr;
  base::SClientDataSet* QryGnNivel = nullptr;
  base::SClientDataSet* QryNmDclca = nullptr;
  base::SClientDataSet* QryAcMreno = nullptr;
  base::SClientDataSet* QryIdPlant = nullptr;
  base::SClientDataSet* QryAcPlant2 = nullptr;
  base::SClientDataSet* QryAcTipca = nullptr;
  base::SClientDataSet* QryAcHplan = nullptr;
  base::SClientDataSet* QryNmParGpro = nullptr;
  base::SClientDataSet* CdsNmDcent = nullptr;
  base::SClientDataSet* QryNmDcpar = nullptr;
  base::SClientDataSet* QryNmDecon1 = nullptr;
  base::SClientDataSet* QryNmDisfa = nullptr;
  base::SClientDataSet* QryNmHSuel = nullptr;
  base::SClientDataSet* QryNmPocof = nullptr;
  base::SClientDataSet* QryNmHocof = nullptr;
  base::SClientDataSet* QryInsHocof = nullptr;
  base::SClientDataSet* QryUpdNmHocof = nullptr;
  base::SClientDataSet* QryBiAcarg = nullptr;
  base::SClientDataSet* QryBiHvint = nullptr;
  base::SClientDataSet* QryActHvint = nullptr;
  base::SClientDataSet* QryNmHiCar = nullptr;
  base::SClientDataSet* QryNmConar = nullptr;
  base::SClientDataSet* QryNmDisrf = nullptr;
  base::SClientDataSet* QryPnNorua = nullptr;
  base::SClientDataSet* QryDatEmpl = nullptr;
  base::SClientDataSet* QryPnMapen = nullptr;
  base::SClientDataSet* QryNmPazys = nullptr;
  base::SClientDataSet* QryNmRcnar = nullptr;
  base::SClientDataSet* QryNmDepaz = nullptr;
  base::SClientDataSet* QryNmSoltr = nullptr;
  base::SClientDataSet* QryGnInfno = nullptr;
  base::SClientDataSet* QryGnCorno = nullptr;
  base::SClientDataSet* QryCorreo = nullptr;
  base::SClientDataSet* QryConsHvint = nullptr;
  base::SClientDataSet* QryBiDatad = nullptr;
  base::SClientDataSet* QryNombres = nullptr;
  base::SClientDataSet* QryBi_datad = nullptr;
  base::SClientDataSet* QryGnDivipR = nullptr;
  base::SClientDataSet* QryGnDivipN = nullptr;
  base::SClientDataSet* QryNmSapco = nullptr;
  base::SClientDataSet* QryWNmCentp = nullptr;
  base::SClientDataSet* QryBiCargo = nullptr;
  base::SClientDataSet* QryNmNcrco = nullptr;
  base::SClientDataSet* QryValGnModul = nullptr;
  base::SClientDataSet* QryGnEfluj = nullptr;
  base::SClientDataSet* QryGnFlujo = nullptr;
  base::SClientDataSet* QryGnAutni = nullptr;
  base::SClientDataSet* Cdshttse = nullptr;
  base::SClientDataSet* CdsNomCado = nullptr;
  base::SClientDataSet* QryGnWugru = nullptr;
  base::SClientDataSet* QryInsGnwugru = nullptr;
  base::SClientDataSet* QrExisteGrup = nullptr;
  base::SClientDataSet* QryAcPlant = nullptr;
  base::SClientDataSet* QryExisPlant = nullptr;
  base::SClientDataSet* QryContCarg = nullptr;
  base::SClientDataSet* QryUpdBiCargo = nullptr;
  base::SClientDataSet* QryAcplant1 = nullptr;
  base::SClientDataSet* QryAcplant1Reem = nullptr;
  base::SClientDataSet* QryNmJefeCCosto = nullptr;
  base::SClientDataSet* QryEsJefe = nullptr;
  base::SClientDataSet* QryUpdateJefe = nullptr;
  base::SClientDataSet* QryRevocaJefeCC = nullptr;
  base::SClientDataSet* QryEstadoJefeCC = nullptr;
  base::SClientDataSet* QryEmpleadosAct = nullptr;
  base::SClientDataSet* QryCCosJefeRetirado = nullptr;
  base::SClientDataSet* QryEmplActCC = nullptr;
  base::SClientDataSet* QryManejaJefeCCosto = nullptr;
  base::SClientDataSet* QryNmContrJefeI = nullptr;
  base::SClientDataSet* QryEmpACargo = nullptr;
  base::SClientDataSet* QryGnAnive1 = nullptr;
  base::SClientDataSet* QryEasig = nullptr;
  base::SClientDataSet* QryPdjef = nullptr;
  base::SClientDataSet* QryEmpJefe = nullptr;
  base::SClientDataSet* QryExisAcumu = nullptr;
  base::SClientDataSet* QryExisPreno = nullptr;
  base::SClientDataSet* QryNmHsuelExis = nullptr;
  base::SClientDataSet* QryNmDisevExis = nullptr;
  base::SClientDataSet* QryNmHgproExis = nullptr;
  base::SClientDataSet* QryNmAsniv = nullptr;
  base::SClientDataSet* QryBihvext = nullptr;
  base::SClientDataSet* QryGnCalen = nullptr;
  base::SClientDataSet* QryFecRevi = nullptr;
  base::SClientDataSet* QryFecanti = nullptr;
  base::SClientDataSet* QryContrTemp = nullptr;
  base::SClientDataSet* qryDiasNConc = nullptr;
  base::SClientDataSet* QryGninfsc = nullptr;
  base::SClientDataSet* QryFecLinc = nullptr;
  base::SClientDataSet* QryNmContNoAusen = nullptr;
  base::SClientDataSet* QryNmAusen = nullptr;
  base::SClientDataSet* QryNmEparc2 = nullptr;
  data::TClientDataSet* CdsEmpCarg = nullptr;
  data::TDataSource* DtsNmContr = nullptr;
  data::TDataSource* DtsNmDecon = nullptr;
  data::TDataSource* dsNmDisfa = nullptr;

 private:
  std::string lStCodMDejanterior;
  std::string gStTipReteAnt;
  rtl::LibraryHandle gHndle = nullptr;
  void* FStGn_DesencriptaClave = nullptr;
  void* FstGn_Desempaquetar = nullptr;

 public:
  std::string lstjefe;
  double lStCodjefe = 0;
  bool gBoInsercion = false;
  std::string gStNroCont;
  double gExCodEmpl = 0;
  rtl::Variant gDtFecIngr;
  bool gBoCambioSueldo = false;
  bool gBoHojaVida = false;
  rtl::Variant gDtFechaSueldo;
  rtl::Variant gFechaConcepto1, gFechaConcepto2, gFechaConcepto3;
  int32_t gIntCod_arbo = 0;
  bool gBoActualizaSueldoCargo = false;
  bool gBoAdiCont = false;
  bool gBoValActu = false;
  TContrato RegistroContrato;
  bool gBoDistri = false;
  bool gBoHisdistr = false;
  int32_t pInCodGrpo = 0;
  bool gBoActualizaNoAcogido = false;
  int32_t gInTipEntidad = 0;
  std::string gStCargInic;
  bool gBoValRegEntr = false;
  bool gBoCamFecNov = false;
  std::string gStQuery;
  std::string gStTipMObr;
  rtl::TDateTime gDtFecRevi = 0;
  int32_t gInCodGpro = 0;
  rtl::TDateTime gDtFecInDes = 0, gDtFecInHas = 0;
  bool gBoIdPlan = false;
  bool gBoFecant = false;
  bool gBoValidaJefe = false;
  bool gBoActFecVenc = false;
  std::string gStDigifQTN;
  bool gBoPerMous = false;
  double gDbCodEmplUsua = 0;

  // The function library's entry points (null when it or they are missing).
  void* EntradaDesencriptaClave() const { return FStGn_DesencriptaClave; }
  void* EntradaDesempaquetar() const { return FstGn_Desempaquetar; }
  rtl::LibraryHandle LibreriaFunciones() const { return gHndle; }

  // The audit stamp of a row being edited or inserted: ACT_ESTA ("M" or "A"), ACT_USUA, ACT_HORA
  // and, when the dataset has it, COD_EMPR.
  void AsignarAuditoria(data::TDataSet& DataSet);
  // The code of the company's organisation tree that new contracts go into (the first tree marked
  // CAP_FIJA "S"); 0 when there is none.
  rtl::Variant BuscarArbolActivo();
  // Reopens the billing distribution QryNmDisfa of the current contract.
  void ConsultarDistFacturacion();

  // Histories of a saved contract (historicos.cpp, historico_sueldos.cpp). Each writer takes the
  // dataset positioned on the row to record: the contract's, or a subordinate's for the résumé.
  void InsertarHojaVida(data::TDataSet& pDataSet);
  void InsertarHistoricoCargo(data::TDataSet& pDataSet);
  void InsertarHistoricoDistribucion(data::TDataSet& pDataSet);
  // The salary history and the fixed concepts 4 to 8, when gBoCambioSueldo says they are due.
  void ActualizarHistoricoSueldos();
  void ActualizaSueldos();
  // Notification mails of a saved contract (EnviarNotificaciones, among the post-save steps
  // below): the movement mail (with the clearance on a retirement), then the salary,
  // cost-centre, position and boss mails.
  // Sends the open template (QryGnInfno, QryGnCorno) to the template's recipients, or to the
  // mailboxes of pStDestinatarios (one a line) when it is not empty.
  void EnviarCorreo(const std::string& pStDestinatarios);
  // The template text with every marker replaced by the contract's values.
  std::string MensajeCorreo(const std::string& lStCuerpo);
  // Opens the retirement clearance of the current contract once: its header, one item per
  // responsible of the payroll class and, when asked, the workflow request.
  void GenerarPazYSalvo(bool pBoSolicitud);
  // The common columns of the pension novelty being inserted (NovedadN03 to N08, among the
  // post-save steps below, write one PN_NORUA row each when their change applies).
  void AsignarPrincipalesRuaf();

  // Post-save processing (post_save.cpp): the services its steps use.
  struct TServicioWeb {
    std::string urlu, serv, peur, sevi, nobd, user, pass, moto;
  };
  // The company's registered outside service of a type; false (all outputs empty) when there is
  // none or the lookup fails.
  bool ExisteWebService(const std::string& pStTipServ, std::string& pStUrlu, std::string& pStServ,
                        std::string& pStPeur, std::string& pStSevi, std::string& pStNobd,
                        std::string& pStUser, std::string& pStPass, std::string& pStMoto);
  bool ExisteWebService(const std::string& pStTipServ, TServicioWeb& pServicio);
  // The company of the employee's first active contract; the current company when none.
  int32_t EmpresaEmpleadoActivo(double pCodEmpl);
  // Post-save steps (virtual, so that the order of the calls can be watched). Those in
  // pending_post_save.cpp come with other parts of the system and are empty until then; the
  // leaders group is in lideres.cpp, the boss history in jefes.cpp.
  virtual void IntegrarEmpleadoExterno();
  virtual void CrearTerceroContable(const TServicioWeb& pServicio);
  virtual void EnviarSistemaRrhh(const TServicioWeb& pServicio);
  virtual void ActualizarRegistroEmpleados(const TServicioWeb& pServicio);
  virtual void ActualizarDirectorioActivo();
  virtual void NovedadN03();
  virtual void NovedadN06();
  virtual void NovedadN07();
  virtual void NovedadN08();
  virtual void EnviarNotificaciones();
  virtual void ProcesoLiderWgrup(double pOldCodFrep, double pNewCodFrep);
  virtual void InsertaJefesContr();

  // The academic record of a lecturer's contract (academico.cpp): the record text of the current
  // contract and the codes it is made of.
  std::string ConstruirJsonEmpleado();
  std::string HomologarTipoDocumento(const std::string& pStTipDocu);
  static std::string CodigoEstadoExterno(const std::string& pStIndActi);
  static std::string CodigoNivelAcademico(const std::string& pStForAcad);
  static std::string CodigoGenero(const std::string& pStSexEmpl);
  // Splits a trimmed text at its first blank: the part before it and the trimmed rest.
  static void SepararNombre(const std::string& pStTexto, std::string& pStPrimero,
                            std::string& pStSegundo);
  // The outside integrations (integraciones.cpp): the value of range 777 of the company for a
  // value; raises when no range holds it.
  double BuscarRango(int32_t pInValor);
  // Bosses and the staff in their charge (jefes.cpp): the tree node the employee heads (0: none)
  // and the staff list CdsEmpCarg of the current contract.
  int32_t EsJefeEP(rtl::TDateTime pFecContr, const std::string& pCodCarg, int32_t pCodEmpr,
                   int32_t pRmtNive, double pCodEmpl);
  void CargueEmpleadosACargo();

  // Staff plant and position occupancy (planta_personal.cpp).
  bool VerificarPermisosPlanta(const std::string& pStCodiUsua);
  void ActualizarPlanta(const std::string& pStCodiUsua);
  // Authorised minus occupied posts of the position (negative when over-occupied).
  int32_t VerificarVacantes(const std::string& pStCodCarg);
  void ActCargosOcup(const std::string& pStCodCarg);

  // Descriptions and rule services for the screen.
  // The level count of the contract's organisation tree in the tree service's list; 0 when the
  // list has no such tree.
  int ObtMaxNivelArbol();
  // The tree service's list of the company's trees, read when it holds another company's or
  // none; nullptr without the tree service or a list.
  base::SClientDataSet* ArbolesEmpresa();
  // Whether the company uses the other-salary regime (NM_EPARC.VAL_CAAX).
  bool UsoOtrosSueldos();
  // While editing: an employee's second open-ended contract becomes fixed-term.
  void VerificaContrIndefinido();
  // Money formats and the salary or fee captions by TIP_CNFJ.
  void LabelsSueldosHonorarios();
  // Shows the pension-exemption box for a foreign employee.
  void ValidarExtraPension();
  // Visibility, locking and colour of the expiry-date controls by the user's rights.
  void ValidarFecVence();
  // The contract variables detail QryNmDecon1.
  void QryNmDecon1BeforeInsert(data::TDataSet& DataSet);
  void QryNmDecon1NewRecord(data::TDataSet& DataSet);
  void QryNmDecon1AfterEdit(data::TDataSet& DataSet);
  void QryNmDecon1AfterScroll(data::TDataSet& DataSet);
  // The report object's value handler.
  void RptLorvaneGetValue(const std::string& VarName, rtl::Variant& Value);

  // Save-rule helpers: the staff-plant slot, the organisation tree, the work centre and related
  // position, the cost-centre bosses, the payroll calendars and the probation period.
  void AsignarIdPlanta(double pFlCodEmpl);
  // Opens QryAcplant1 on the employee's slots as the edition reads them, highest number first.
  void AbrirPlantaEmpleado(double pFlCodEmpl);
  bool ValidarArbolActivo(const rtl::Variant& pVrCodArbo);
  void CambiarCentrodePago();
  void ValidarCargoRelacionado();
  bool ManejaJefeCentroCosto(int32_t pInModo);
  bool EsJefeCentroCosto(double pFlCodEmpl, int32_t pInSoloActivos);
  void ActualizarEstadoJefeCC(const std::string& pStEstado, int32_t pInCodCcos);
  bool ValidarJefe(double PCodEmpl, double pCodFrep);
  std::string TipoCalendario(int32_t PInCodGpro);
  void SumarDiasFecha(rtl::TDateTime& pDtFecha, int16_t pInDias, const std::string& pStTipoCalendario);
  void ValidarPeriodoPrueba();
  // The customer edition's unpaid-leave and concurrent-contract rule.
  void ValidarLicenciaNoRemuQtn(rtl::TDateTime pFecLinc, bool pValIngr);
  // The screen's novelty date DtFecNove is the row's fec_deja (0 when empty) from the start of an
  // edit or insert, and follows it while the row changes.
  void TomarFechaNovedad(data::TDataSet& DataSet);
  void DtsNmContrDataChange(data::TDataSource& Sender, data::TField* Field);
  // Field rules of the contract's terms, pay, social security, staff-plant post and tree placement
  // (terms_rules.cpp).
  void QryNmContrnro_contChange(data::TField& Sender);
  void QryNmContrpen_tipoSetText(data::TField& Sender, const std::string& Text);
  void QryNmContrreg_cesaValidate(data::TField& Sender);
  void QryNmContrrmt_niveValidate(data::TField& Sender);
  void QryNmContrRMT_PLANValidate(data::TField& Sender);
  void QryNmContrrot_turnChange(data::TField& Sender);
  void QryNmContrrot_turnValidate(data::TField& Sender);
  void QryNmContrsue_basiValidate(data::TField& Sender);
  void QryNmContrTIP_CNFJChange(data::TField& Sender);
  void QryNmContrTIP_CNFJValidate(data::TField& Sender);
  void QryNmContrtip_contChange(data::TField& Sender);
  void QryNmContrtip_contValidate(data::TField& Sender);
  void QryNmContrtip_pensValidate(data::TField& Sender);
  void QryNmContrtip_remuValidate(data::TField& Sender);
  void QryNmContrtip_reteValidate(data::TField& Sender);
  void QryNmContrtip_salaValidate(data::TField& Sender);
  // Fills cod_niv1 .. cod_niv7 from the path of the node Sender holds.
  void CalculaNiveles(data::TField& Sender);
  // The seniority date (seniority.cpp): fec_anti and FEC_REVI of the contract being edited.
  void CalculaFecAnti(double pExCodEmpl);
  // The employee's previous contract: whether there is one, its seniority and end dates, its group.
  void ExisteContrato(bool& pBoExiste, rtl::TDateTime& pDtFecAnti, rtl::TDateTime& pDtFecFin,
                      int32_t& pInCodGpro);
  // The continuity test between the previous end and the new entry, and its outcome.
  void BuscaFechaAnti(double pExCodEmpl, const std::string& pStUnidadBrecha,
                      const std::string& pStUnidadCorrimiento, const std::string& pStCorrer,
                      rtl::TDateTime pDtFecAnti, rtl::TDateTime pDtFecFin,
                      rtl::TDateTime pDtFecIngr);
  // Whether one of the employee's contracts has exactly that seniority date.
  bool BuscaFechaenContratos(double pExCodEmpl, rtl::TDateTime pDtFecha);

  // Field rules of the employee, position and organisation (organisation_rules.cpp).
  void QryNmContrcod_emplValidate(data::TField& Sender);
  void QryNmContrcod_cargChange(data::TField& Sender);
  void QryNmContrcod_cargValidate(data::TField& Sender);
  void QryNmContrCOD_CAREValidate(data::TField& Sender);
  void QryNmContrcod_frepValidate(data::TField& Sender);
  void QryNmContrcod_arboValidate(data::TField& Sender);
  void QryNmContrcod_gproValidate(data::TField& Sender);
  void QryNmContrcod_gturChange(data::TField& Sender);
  void QryNmContrCLA_CATEValidate(data::TField& Sender);
  void QryNmContrfor_pagoValidate(data::TField& Sender);
  void QryNmContrind_sindValidate(data::TField& Sender);
  void QryNmContrman_turnValidate(data::TField& Sender);
  void QryNmContrman_turnChange(data::TField& Sender);
  void QryNmContrcom_flexChange(data::TField& Sender);
  // Field rules of the dates and the status (date_rules.cpp).
  void QryNmContrfec_contChange(data::TField& Sender);
  void QryNmContrfec_ingrChange(data::TField& Sender);
  void QryNmContrfec_ingrValidate(data::TField& Sender);
  void QryNmContrfec_nombChange(data::TField& Sender);
  void QryNmContrfec_poseChange(data::TField& Sender);
  void QryNmContrfec_poseValidate(data::TField& Sender);
  void QryNmContrfec_dejaValidate(data::TField& Sender);
  void QryNmContrfec_suelValidate(data::TField& Sender);
  void QryNmContrfec_vencValidate(data::TField& Sender);
  void QryNmContrDIA_CONFChange(data::TField& Sender);
  void QryNmContrDIA_CONFValidate(data::TField& Sender);
  void QryNmContrcod_gproChange(data::TField& Sender);
  void QryNmContrind_actiChange(data::TField& Sender);
  void QryNmContrind_actiValidate(data::TField& Sender);

 protected:
  // For the host: EstadoContratos (the contract dataset's state), CambiosPendientes (changes
  // posted but not stored yet) and CamposContrato (each field of the current contract as its
  // name, a tab and its display text).
  const ui::PropertyTable& Properties() const override;

 private:
  // Of the post-save processing, the staff list and the staff plant.
  void AplicarHistorias();
  void AgregarEmpleadosACargo(data::TDataSet& pDataSet);
  int32_t ContarPuestosOcupados(const std::string& pStCodCarg, const char* pStParametroCargo);
  void LeerCargo(const std::string& pStCodCarg);
  // What the fixed-concept lookup gives for one concept number (historico_sueldos.cpp).
  struct TConceptoFijo {
    double valor = 0, cantidad = 0;
    std::string observacion;
    rtl::Variant fechaResolucion = rtl::Variant::Null();  // null: none
    rtl::Variant numeroResolucion = rtl::Variant::Null();
    std::string tipoNovedad;
  };
  TConceptoFijo ObtenerConceptoFijo(const std::string& pStNroCont, const std::string& pStCodCarg,
                                    double pExCodEmpl, rtl::TDateTime pDtFecSuel,
                                    int16_t pSmNumConc);
  // Notification mails: opens the template of a mail type; whether it exists.
  bool AbrirPlantillaCorreo(const std::string& pStTipo);
  void ConsultarNombreNivel(int pInNivel);
  // Pension novelties: a new row with the common columns; the two payment-cause novelties.
  void NuevaNovedadPension();
  void NovedadCausalPago(const char* pStNovedad, const char* pStEstado, int pInDesde, int pInHasta);


  // Of the cost-centre boss maintenance: the centre's active boss, and one subordinate's move.
  bool JefeDelCentro(int32_t pInCodCcos, double& pFlJefe);
  void RegistrarSubalterno(data::TDataSet& pDataSet);
  void CambiarJefeSubalterno(base::SClientDataSet& pSubalternos, double pFlJefe,
                             bool pBoObservacion, base::SClientDataSet& pConfirma,
                             const char* pStParamJefe);

  void CrearDatasets();
  void CrearCamposContrato();
  void CrearDetalleVariables();
  // Binds a rule of the contract record to a field's validation or change.
  using TReglaCampo = void (TDtmLorvane::*)(data::TField&);
  void ReglaValidacion(const char* pStCampo, TReglaCampo pRegla);
  void ReglaCambio(const char* pStCampo, TReglaCampo pRegla);
  void EnlazarReglasCondiciones();
  void EnlazarReglasOrganizacion();
  void EnlazarReglasFechas();
  // The next contract number of the employee in cod_empl; unassigned when it cannot be told.
  rtl::Variant SiguienteNroContrato();
  bool ControlaCargosOcupados();
  int16_t ContarCargosOcupados(const std::string& pStNroCont, const std::string& pStCodCarg,
                               double pExCodEmpl);
  // Whether the position's authorised posts are all held by other employees' active contracts.
  bool CupoCargoLleno(const std::string& pStCodCarg);
  // A code against its lookup (false for an empty one); raises the field's message.
  bool VerificarCodigo(data::TField& Sender, const char* pStCampo);
  void VerificarArbol(const rtl::Variant& pVrCodArbo);
  // The company's row in QryGnEmpre, read when it holds none or another company's.
  void AbrirEmpresa();
  void ActualizarFechaVencimiento(const std::string& pStCampo);
  bool Insertando() const;
  bool Editando() const;
  // The expiry date an entry-date change cleared, while its recomputation runs.
  rtl::Variant fecVencPrevia_;
  void CalcularFechaPeriodoPrueba();
  bool ControlaSueldoCargo();
  // A control of the company's contract parameters (NM_EPARC) is on: its column holds "S"; a
  // row that cannot be read counts as off.
  bool ControlEmpresa(const char* pStColumna);
  // fec_anti from the external résumé's latest public employment, else the entry date.
  void FechaHojaVidaExterna(double pExCodEmpl, rtl::TDateTime pDtFecIngr);
  void CalcularNombresNiveles();
  // The contract fields the description fields are computed from and into, found once.
  std::vector<data::TField*> camposCalculo_;
  void EnlazarEventosDiseno();
  std::vector<std::unique_ptr<data::TClientDataSet>> owned_;
  std::vector<std::unique_ptr<data::TDataSource>> sources_;
  std::vector<data::TClientDataSet*> datasets_;

  // Of the scroll adaptation: the row's seniority-bonus percentage, with its controls shown or
  // hidden (scroll_adaptation.cpp).
  void PorcentajePrimaAntiguedad();
  // Its query on the ad-hoc provider, closed between rows (made at the first).
  std::unique_ptr<base::SClientDataSet> qryPrimaAntiguedad_;
};

// Services of the data module for the screen: the user's right from the rights row (NM_PECTR,
// "" when the user has none), the locking of named grid columns and the search in a list.
std::string DerechoUsuario(TDtmLorvane& pDtm, const char* pStColumna);
void HabilitarColumnasGrilla(bool pBoHabilitar, const std::vector<std::string>& pLstCampos,
                             ui::TDBGrid& pGrilla);
// (found, index) of the first entry equal to the text, letter case counting; (false, unassigned)
// when none.
std::pair<bool, rtl::Variant> BuscarEnArreglo(const std::string& pStTexto,
                                              const std::vector<std::string>& pLstTextos);

// The module's one instance (set before its creation handler runs, cleared when it is freed).
extern TDtmLorvane* DtmLorvane;
// The company code: the application object's Tag.
int CodigoEmpresa();

// The list positions of the social-security selectors for a contract's codes (selectores.cpp):
// the contributor type by its standard list (country 16: codes 1 to 8 at 0 to 7), else 0; the
// contributor sub-type by its number, -1 for blanks or a code that is not a number; the labour
// tie by the number before its first ".", 0 when empty or not a number.
int IndiceTipoCotizante(const data::TField& pen_tipo, int pais);
int IndiceSubtipoCotizante(const data::TField& tip_coti);
int IndiceVinculacion(const data::TField& TIP_VILA);
