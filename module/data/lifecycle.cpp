// Creation of the data module: its datasets and fields, and the creation handler.
#include <algorithm>

#include "DLorvane.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/forms.h"

// Shared pointer to the module in use. The construction steps below do not set it, so assigning it
// is left to the code that creates the module; the destructor puts it back to null, but only when
// it still points to the object being destroyed.
TDtmLorvane* DtmLorvane = nullptr;

// The company code is kept in the application object's tag and read again at each call. Queries
// opened after a change of company therefore use the new code, while a dataset already open keeps
// the rows it was opened with.
int CodigoEmpresa() { return static_cast<int>(ui::Application()->Tag()); }

namespace {

// Of several matching rows the first one counts: the row of the company's own country and flag
// group comes before the rows for all countries or all groups, so that it overrides them.
const char* const kSqlGnDigif =
    "SELECT VAL_VARI, TIP_DATO FROM GN_DIGIF\r\n"
    "WHERE COD_VARI = :PCODVARI AND (PAI_VARI = :PCODPAIS OR PAI_VARI = 0)\r\n"
    "AND (EMP_VARI = (SELECT COD_DIFL FROM GN_EMPRE WHERE COD_EMPR = :PCODEMPR)\r\n"
    "OR EMP_VARI = 0)\r\n"
    "ORDER BY PAI_VARI DESC, EMP_VARI DESC";

// Same choice of rows, but the flag group comes in as a parameter instead of being looked up from
// the company. The sort compares the country first: a row with PAI_VARI 1 and EMP_VARI 0 comes
// before one with PAI_VARI 0 and EMP_VARI 5, so the country's own row wins over the group's.
const char* const kSqlGnDigif2 =
    "SELECT COD_VARI, VAL_VARI, TIP_DATO FROM GN_DIGIF\r\n"
    "WHERE (PAI_VARI = :P_PAI_VARI OR PAI_VARI = 0)\r\n"
    "AND (EMP_VARI = :P_EMP_VARI OR EMP_VARI = 0) AND COD_VARI = :P_COD_VARI\r\n"
    "ORDER BY PAI_VARI DESC, EMP_VARI DESC";

}  // namespace

// Only the creation handler is stored here; the dataset members are filled later, in
// AfterConstruction. The handler captures this object's address, so the module must stay where it
// was built.
TDtmLorvane::TDtmLorvane() {
  OnCreate = [this](ui::TComponent* sender) { DataModuleCreate(sender); };
}

TDtmLorvane::~TDtmLorvane() {
  // Data sources first: they hold links to the datasets.
  for (auto& s : sources_) UnregisterDataSource(*s);
  for (auto* d : datasets_) UnregisterDataSet(*d);
  sources_.clear();
  // Frees the datasets, the in-memory list included. datasets_ and the Qry and Cds members are
  // plain pointers into owned_, so none of them may be used after this line.
  owned_.clear();
  // The test keeps the destruction of a second instance from blanking the pointer to the one still
  // in use.
  if (DtmLorvane == this) DtmLorvane = nullptr;
}

// The order matters: the datasets and sources must exist before they can be registered, and the
// base class is called last so that creation work started from there finds them in place.
// DataModuleCreate uses QryNmContr without a test and would fail if it ran before CrearDatasets.
void TDtmLorvane::AfterConstruction() {
  CrearDatasets();
  for (auto* d : datasets_) RegisterDataSet(*d);
  for (auto& s : sources_) RegisterDataSource(*s);
  ui::TDataModule::AfterConstruction();
}

// Searches by name without regard to case and gives the first match, the in-memory list included.
// An unknown name gives nullptr, which the caller has to test; the dataset found stays the
// property of the module.
data::TClientDataSet* TDtmLorvane::Dataset(const std::string& pStNombre) const {
  for (auto* d : datasets_) {
    if (rtl::SameText(d->Name(), pStNombre)) return d;
  }
  return nullptr;
}

// Builds everything in dependent steps: datasets with their parameters, then the command texts and
// contract fields, then the data sources, and last the rules and events. The rules look fields up
// by name, so CrearCamposContrato has to come before the Enlazar methods.
void TDtmLorvane::CrearDatasets() {
  // Holds pointers into the inventory rather than copies, so the inventory's rows must stay in
  // place while the datasets are being created.
  std::vector<const TDatasetInventario*> porNombre;
  for (const auto& d : InventarioDatasets()) porNombre.push_back(&d);
  // Creates one dataset from its inventory row. The name must be in the inventory with exactly
  // this spelling, because the row found is used at once to set the provider, the automatic apply
  // and the parameters.
  auto nuevo = [&](const char* nombre) {
    const auto it = std::find_if(porNombre.begin(), porNombre.end(),
                                 [&](auto* d) { return std::string(d->nombre) == nombre; });
    auto ds = std::make_unique<base::SClientDataSet>(nombre);
    ds->SetProviderName((*it)->proveedor);
    ds->SetAutoApply((*it)->aplicaAutomatico);
    for (const auto& p : rtl::SplitString((*it)->parametros, ',')) {
      // The parameters come as one comma-separated text, and TipoParametro derives the type from
      // the name alone. Empty pieces are skipped, so a dataset with an empty list gets no
      // parameter without a name.
      if (!p.empty()) ds->Params().CreateParam(TipoParametro(p), p);
    }
    base::SClientDataSet* raw = ds.get();
    // Ownership passes to owned_ while datasets_ and the member keep the raw pointer. The pointer
    // has to be taken before the move, which leaves ds empty.
    owned_.push_back(std::move(ds));
    datasets_.push_back(raw);
    return raw;
  };
  // The order of these calls is the order of datasets_, and so the order in which
  // AfterConstruction registers them. The in-memory list below is inserted by position, so a
  // dataset added or removed in the middle moves its neighbours.
  QryNmContr = nuevo("QryNmContr");
  QryGnEmpre = nuevo("QryGnEmpre");
  QryGnMoned = nuevo("QryGnMoned");
  QryGnPsegu = nuevo("QryGnPsegu");
  QryNmParam = nuevo("QryNmParam");
  QryNmParco = nuevo("QryNmParco");
  QryNomConc = nuevo("QryNomConc");
  QryNmVaria = nuevo("QryNmVaria");
  QryNmPadef = nuevo("QryNmPadef");
  QryGnModul = nuevo("QryGnModul");
  QryIcArbol = nuevo("QryIcArbol");
  QryGnNomNivel = nuevo("QryGnNomNivel");
  QryGnDigif = nuevo("QryGnDigif");
  QryGnDigif2 = nuevo("QryGnDigif2");
  QryNmPectr = nuevo("QryNmPectr");
  QryGnUsuarEmpl = nuevo("QryGnUsuarEmpl");
  QryNmEparc = nuevo("QryNmEparc");
  QryTemporal = nuevo("QryTemporal");
  QryBusCarg = nuevo("QryBusCarg");
  QryBusACarg = nuevo("QryBusACarg");
  QryNmTurno = nuevo("QryNmTurno");
  QryNmGrtur = nuevo("QryNmGrtur");
  QryNmMdeja = nuevo("QryNmMdeja");
  QryEStCarg = nuevo("QryEStCarg");
  QryCenCost = nuevo("QryCenCost");
  QryNmCentp = nuevo("QryNmCentp");
  QryBusNomi = nuevo("QryBusNomi");
  QryBusGrup = nuevo("QryBusGrup");
  QrySoAreas = nuevo("QrySoAreas");
  QryNmCarel = nuevo("QryNmCarel");
  QryBiEmple = nuevo("QryBiEmple");
  QryBiEmpleAux = nuevo("QryBiEmpleAux");
  QryNmContrEmpl = nuevo("QryNmContrEmpl");
  QryGnAnive = nuevo("QryGnAnive");
  QryGnNivel = nuevo("QryGnNivel");
  QryNmDclca = nuevo("QryNmDclca");
  QryAcMreno = nuevo("QryAcMreno");
  QryIdPlant = nuevo("QryIdPlant");
  QryAcPlant2 = nuevo("QryAcPlant2");
  QryAcTipca = nuevo("QryAcTipca");
  QryAcHplan = nuevo("QryAcHplan");
  QryNmParGpro = nuevo("QryNmParGpro");
  CdsNmDcent = nuevo("CdsNmDcent");
  QryNmDcpar = nuevo("QryNmDcpar");
  QryNmDecon1 = nuevo("QryNmDecon1");
  QryNmDisfa = nuevo("QryNmDisfa");
  QryNmHSuel = nuevo("QryNmHSuel");
  QryNmPocof = nuevo("QryNmPocof");
  QryNmHocof = nuevo("QryNmHocof");
  QryInsHocof = nuevo("QryInsHocof");
  QryUpdNmHocof = nuevo("QryUpdNmHocof");
  QryBiAcarg = nuevo("QryBiAcarg");
  QryBiHvint = nuevo("QryBiHvint");
  QryActHvint = nuevo("QryActHvint");
  QryNmHiCar = nuevo("QryNmHiCar");
  QryNmConar = nuevo("QryNmConar");
  QryNmDisrf = nuevo("QryNmDisrf");
  QryPnNorua = nuevo("QryPnNorua");
  QryDatEmpl = nuevo("QryDatEmpl");
  QryPnMapen = nuevo("QryPnMapen");
  QryNmPazys = nuevo("QryNmPazys");
  QryNmRcnar = nuevo("QryNmRcnar");
  QryNmDepaz = nuevo("QryNmDepaz");
  QryNmSoltr = nuevo("QryNmSoltr");
  QryGnInfno = nuevo("QryGnInfno");
  QryGnCorno = nuevo("QryGnCorno");
  QryCorreo = nuevo("QryCorreo");
  QryConsHvint = nuevo("QryConsHvint");
  QryBiDatad = nuevo("QryBiDatad");
  QryNombres = nuevo("QryNombres");
  QryBi_datad = nuevo("QryBi_datad");
  QryGnDivipR = nuevo("QryGnDivipR");
  QryGnDivipN = nuevo("QryGnDivipN");
  QryNmSapco = nuevo("QryNmSapco");
  QryWNmCentp = nuevo("QryWNmCentp");
  QryBiCargo = nuevo("QryBiCargo");
  QryNmNcrco = nuevo("QryNmNcrco");
  QryValGnModul = nuevo("QryValGnModul");
  QryGnEfluj = nuevo("QryGnEfluj");
  QryGnFlujo = nuevo("QryGnFlujo");
  QryGnAutni = nuevo("QryGnAutni");
  Cdshttse = nuevo("Cdshttse");
  CdsNomCado = nuevo("CdsNomCado");
  QryGnWugru = nuevo("QryGnWugru");
  QryInsGnwugru = nuevo("QryInsGnwugru");
  QrExisteGrup = nuevo("QrExisteGrup");
  QryAcPlant = nuevo("QryAcPlant");
  QryExisPlant = nuevo("QryExisPlant");
  QryContCarg = nuevo("QryContCarg");
  QryUpdBiCargo = nuevo("QryUpdBiCargo");
  QryAcplant1 = nuevo("QryAcplant1");
  QryAcplant1Reem = nuevo("QryAcplant1Reem");
  QryNmJefeCCosto = nuevo("QryNmJefeCCosto");
  QryEsJefe = nuevo("QryEsJefe");
  QryUpdateJefe = nuevo("QryUpdateJefe");
  QryRevocaJefeCC = nuevo("QryRevocaJefeCC");
  QryEstadoJefeCC = nuevo("QryEstadoJefeCC");
  QryEmpleadosAct = nuevo("QryEmpleadosAct");
  QryCCosJefeRetirado = nuevo("QryCCosJefeRetirado");
  QryEmplActCC = nuevo("QryEmplActCC");
  QryManejaJefeCCosto = nuevo("QryManejaJefeCCosto");
  QryNmContrJefeI = nuevo("QryNmContrJefeI");
  QryEmpACargo = nuevo("QryEmpACargo");
  QryGnAnive1 = nuevo("QryGnAnive1");
  QryEasig = nuevo("QryEasig");
  QryPdjef = nuevo("QryPdjef");
  QryEmpJefe = nuevo("QryEmpJefe");
  QryExisAcumu = nuevo("QryExisAcumu");
  QryExisPreno = nuevo("QryExisPreno");
  QryNmHsuelExis = nuevo("QryNmHsuelExis");
  QryNmDisevExis = nuevo("QryNmDisevExis");
  QryNmHgproExis = nuevo("QryNmHgproExis");
  QryNmAsniv = nuevo("QryNmAsniv");
  QryBihvext = nuevo("QryBihvext");
  QryGnCalen = nuevo("QryGnCalen");
  QryFecRevi = nuevo("QryFecRevi");
  QryFecanti = nuevo("QryFecanti");
  QryContrTemp = nuevo("QryContrTemp");
  qryDiasNConc = nuevo("qryDiasNConc");
  QryGninfsc = nuevo("QryGninfsc");
  QryFecLinc = nuevo("QryFecLinc");
  QryNmContNoAusen = nuevo("QryNmContNoAusen");
  QryNmAusen = nuevo("QryNmAusen");
  QryNmEparc2 = nuevo("QryNmEparc2");

  // The in-memory list of the staff in charge of a boss.
  auto mem = std::make_unique<data::TClientDataSet>("CdsEmpCarg");
  // The component name is the dataset's name followed by the field's, the same pattern
  // CrearCamposContrato uses for the contract.
  mem->AddField(data::FieldType::Float, "COD_EMPL").SetName("CdsEmpCargCOD_EMPL");
  mem->AddField(data::FieldType::String, "NRO_CONT", 20).SetName("CdsEmpCargNRO_CONT");
  CdsEmpCarg = mem.get();
  // QryNmContr is at index 0 and QryNmContrJefeI at 101, so the list goes in right after the
  // latter and moves QryEmpACargo from 102 to 103. The insertion needs at least 102 datasets in
  // the vector already.
  datasets_.insert(datasets_.begin() + 102, CdsEmpCarg);
  owned_.push_back(std::move(mem));

  // A first text only: DataModuleCreate replaces it with the one ConsultaContratos builds.
  QryNmContr->SetCommandText("SELECT * FROM NM_CONTR");
  QryNmContr->SetSMainTable("NM_CONTR");
  QryGnDigif->SetCommandText(kSqlGnDigif);
  QryGnDigif2->SetCommandText(kSqlGnDigif2);
  CrearCamposContrato();

  // sources_ owns the data source; the pointer returned is for the member and is valid until the
  // destructor clears sources_.
  auto fuente = [&](const char* nombre, data::TDataSet* ds) {
    auto s = std::make_unique<data::TDataSource>(nombre);
    s->SetDataSet(ds);
    data::TDataSource* raw = s.get();
    sources_.push_back(std::move(s));
    return raw;
  };
  DtsNmContr = fuente("DtsNmContr", QryNmContr);
  // This source shows QryNmDecon1, although its own name carries no digit.
  DtsNmDecon = fuente("DtsNmDecon", QryNmDecon1);
  dsNmDisfa = fuente("dsNmDisfa", QryNmDisfa);
  CrearDetalleVariables();
  EnlazarReglasCondiciones();
  EnlazarReglasOrganizacion();
  EnlazarReglasFechas();
  EnlazarEventosDiseno();
}

// Builds the contract's fields from two tables: the stored columns, with their required and key
// marks, and then the calculated and lookup ones. It must run once per dataset, since each pass
// adds the fields again.
void TDtmLorvane::CrearCamposContrato() {
  for (const auto& c : CamposContrato()) {
    data::TField& f = QryNmContr->AddField(c.tipo, c.nombre, c.tamano);
    // The component name joins the dataset's name and the column's, letter case kept: cod_empl
    // becomes QryNmContrcod_empl, which is also how the rule methods are named.
    f.SetName(std::string("QryNmContr") + c.nombre);
    f.SetRequired(c.requerido);
    f.SetKey(c.llave);
    f.SetDisplayLabel(c.titulo);
    // An empty text means no edit format. The table must give an empty string for that and not a
    // null pointer, because the first character is read without a test.
    if (*c.formatoEdicion) f.SetEditFormat(c.formatoEdicion);
  }
  for (const auto& c : CamposCalculados()) {
    data::TField& f = QryNmContr->AddField(c.tipo, c.nombre, c.tamano, c.clase);
    f.SetName(std::string("QryNmContr") + c.nombre);
    f.SetDisplayLabel(c.titulo);
    // A lookup field here is taken to be one on the company list: it matches the contract's
    // cod_empr with COD_EMPR and shows NOM_EMPR. A lookup on another list would need keys of its
    // own.
    if (c.clase == data::FieldKind::Lookup) {
      // The company list is the screen's; ConectarServidor gives it.
      f.SetKeyFields("cod_empr");
      f.SetLookupKeyFields("COD_EMPR");
      f.SetLookupResultField("NOM_EMPR");
    }
  }
}

void TDtmLorvane::EnlazarEventosDiseno() {
  // The bindings the form description makes; DataModuleCreate binds five of them again.
  QryNmContr->BeforeInsert = [this](data::TDataSet& d) { QryNmContrBeforeInsert(d); };
  QryNmContr->OnNewRecord = [this](data::TDataSet& d) { QryNmContrNewRecord(d); };
  QryNmContr->AfterInsert = [this](data::TDataSet& d) { QryNmContrAfterInsert(d); };
  QryNmContr->AfterEdit = [this](data::TDataSet& d) { QryNmContrAfterEdit(d); };
  QryNmContr->BeforeCancel = [this](data::TDataSet& d) { QryNmContrBeforeCancel(d); };
  QryNmContr->AfterCancel = [this](data::TDataSet& d) { QryNmContrAfterCancel(d); };
  QryNmContr->OnCalcFields = [this](data::TDataSet& d) { QryNmContrCalcFields(d); };
  QryNmContr->AfterApplyUpdates = [this](data::TClientDataSet& d) {
    QryNmContrAfterApplyUpdates(d);
  };
  // The error and the action are passed by reference, so what the handler writes into the action
  // goes back to the dataset as the answer for the refused row.
  QryNmContr->OnReconcileError = [this](data::TClientDataSet& d, data::EReconcileError& e,
                                        data::UpdateKind k, data::ReconcileAction& a) {
    QryNmContrReconcileError(d, e, k, a);
  };
  QryNmContr->BeforeOpen = [this](data::TDataSet& d) { QryNmContrBeforeOpen(d); };
  QryNmContr->BeforeEdit = [this](data::TDataSet& d) { QryNmContrBeforeEdit(d); };
  QryNmContr->BeforePost = [this](data::TDataSet& d) { QryNmContrBeforePost(d); };
  // The screen's novelty date follows the row being saved.
  DtsNmContr->OnDataChange = [this](data::TDataSource& s, data::TField* f) {
    DtsNmContrDataChange(s, f);
  };
}

// Must run after the datasets exist. Without a company list the lookup field keeps the dataset it
// had, so the connection can be changed alone.
void TDtmLorvane::ConectarServidor(base::SDCOMConnection* pConexion, data::TDataSet* pCdsGnEmpre) {
  for (auto* d : datasets_) {
    // The cast leaves out CdsEmpCarg, a plain in-memory dataset with no server connection to set.
    if (auto* s = dynamic_cast<base::SClientDataSet*>(d)) s->SetRemoteServer(pConexion);
  }
  if (pCdsGnEmpre) QryNmContr->FieldByName("DtfNmbEmpresa").SetLookupDataSet(pCdsGnEmpre);
}

// Last step of creation: sets the real contract query, completes the events and loads the library.
// The exception for a missing library comes after the query and the events are already in place.
void TDtmLorvane::DataModuleCreate(ui::TComponent*) {
  gStQuery = ConsultaContratos();
  QryNmContr->SetCommandText(gStQuery);

  // BeforeDelete and AfterScroll are not bound in EnlazarEventosDiseno, so they start to act here.
  // The other three assignments name the same methods as before and leave the behaviour as it was.
  QryNmContr->BeforeDelete = [this](data::TDataSet& d) { QryNmContrBeforeDelete(d); };
  QryNmContr->BeforePost = [this](data::TDataSet& d) { QryNmContrBeforePost(d); };
  QryNmContr->BeforeOpen = [this](data::TDataSet& d) { QryNmContrBeforeOpen(d); };
  QryNmContr->AfterScroll = [this](data::TDataSet& d) { QryNmContrAfterScroll(d); };
  QryNmContr->BeforeEdit = [this](data::TDataSet& d) { QryNmContrBeforeEdit(d); };

  gInTipEntidad = 0;

  gHndle = rtl::LoadLibrary("RUrOvIvodo.dll");
  if (gHndle == nullptr) {
    throw rtl::Exception(
        "La Librería RUrOvIvodo.dll no ha sido encontrada.\r"
        "Por favor valide con el Administrador del Sistema.");
  }
  // Both addresses lie inside the library held by gHndle and can be called only while it stays
  // loaded.
  FStGn_DesencriptaClave = rtl::GetProcAddress(gHndle, "FStGn_DesencriptaClave");
  FstGn_Desempaquetar = rtl::GetProcAddress(gHndle, "FstGn_Desempaquetar");
}

const ui::PropertyTable& TDtmLorvane::Properties() const {
  using P = ui::PropertyRows<TDtmLorvane>;
  // Built once, at the first call, and shared by all instances. The functions in it take the
  // module as an argument, so the values are read afresh at each request although the table itself
  // does not change.
  static const ui::PropertyTable table(ui::TDataModule::Properties(), {
      P::Value("EstadoContratos", ui::PropertyType::Choice,
               [](const TDtmLorvane& d) {
                 // Indexed by the numeric value of the dataset's state, so 1 gives "browse". The
                 // texts must keep the order of that enumeration, and a state beyond the sixth
                 // needs a text here before it can be shown.
                 static const char* const kEstados[] = {"inactive", "browse", "edit",
                                                        "insert",   "calc",   "filter"};
                 return ui::PropertyValue(
                     std::string(kEstados[static_cast<int>(d.QryNmContr->State())]));
               }),
      // Changes posted but not yet stored by the server (a busy database, a refused row).
      P::Value("CambiosPendientes", ui::PropertyType::Integer,
               [](const TDtmLorvane& d) {
                 return ui::PropertyValue(static_cast<int64_t>(d.QryNmContr->ChangeCount()));
               }),
      P::Texts("CamposContrato",
               [](const TDtmLorvane& d) {
                 ui::StringVector campos;
                 // A closed or empty dataset gives an empty list. Otherwise there is one line a
                 // field: its name, a tab and the text as displayed.
                 if (d.QryNmContr->Active() && !d.QryNmContr->IsEmpty()) {
                   for (auto* f : d.QryNmContr->FieldList())
                     campos.push_back(f->FieldName() + "\t" + f->DisplayText());
                 }
                 return campos;
               }),
      // The markers by which the screen tells the save what a change needs.
      P::Bool("gBoHojaVida", &TDtmLorvane::gBoHojaVida),
      P::Bool("gBoCambioSueldo", &TDtmLorvane::gBoCambioSueldo),
      P::Bool("gBoHisdistr", &TDtmLorvane::gBoHisdistr),
      P::Bool("gBoActualizaSueldoCargo", &TDtmLorvane::gBoActualizaSueldoCargo),
      P::Bool("gBoActualizaNoAcogido", &TDtmLorvane::gBoActualizaNoAcogido),
      // The labour type the staff-plant button chose last.
      P::Text("gStTipMObr", &TDtmLorvane::gStTipMObr),
  });
  return table;
}
