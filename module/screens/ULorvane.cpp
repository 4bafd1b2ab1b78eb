/*
 * Builds the contract screen and joins it to its data module. The constructor loads the form
 * description, adds the grid columns, binds named controls to members and then attaches the
 * handlers; an existing data module receives the screen's connection and company list. The rest
 * gives access to grid columns and session values and publishes the screen's properties. The
 * globals defined here are shared state that outlives a form instance.
 */
#include "ULorvane.h"

#include <nlohmann/json.hpp>

#include "UNmClaus.h"

#include "DLorvane.h"
#include "base/globals.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

TFrmLorvane* FrmLorvane = nullptr;

// These belong to the process, not to the form: of this group, the constructor itself resets only
// gBoColumnasDecimo.
int16_t gSmPaisEmpresa = 0;
bool gBoColumnasDecimo = false;
std::string gStMetodoAntiguedad;
std::string gStCalculaAntiguedad;
int32_t gInDiasAntiguedad = 0;
std::string gStManVist, gStTablaContratos, gStCampoFechaFin;
std::string gStCodUsuario;
// gStManejaPlanta and gStValLicNoRemu live with the data module, whose save rules read them.

const std::string& TFrmLorvaneDescription() {
  static const std::string text =
#include "tfrmlorvane_description.inc"
      ;
  return text;
}

TFrmLorvane::TFrmLorvane() {
  // The data module makes the position's clauses dialog by its class name.
  RegistrarFrmNmClaus();
  // The order is fixed from here: the description creates the controls, LoadGridColumns and
  // BindControls look them up by name, and the handler lines use the bound members, which are null
  // until then.
  LoadDescriptionText(TFrmLorvaneDescription());
  LoadGridColumns(TFrmLorvaneDescription());
  BindControls();
  SpdBttnPlanta->OnClick = [this](ui::TComponent* sender) { SpdBttnPlantaClick(sender); };
  EnlazarBotonesReporte();
  EnlazarEventosPermisos();
  EnlazarLupas();
  EnlazarEventosNivel();
  // The data module was created before the screen: its datasets reach the server through the
  // screen's connection, and its company lookup reads the screen's company list.
  if (DtmLorvane != nullptr) {
    // The company dataset is lent, not handed over: CdsGnEmpre stays owned by the screen.
    DtmLorvane->ConectarServidor(DCOMCnction, CdsGnEmpre.get());
    // The distribution lookups write into the contract, as the description binds them.
    for (const char* boton : {"ZPFArbSucu", "ZPFArbProy", "ZPFArbArea"}) {
      Get<base::TZPField>(boton).SetDataSet(DtmLorvane->QryNmContr);
    }
  }
  // A new instance starts with a grid that lacks the two extra columns, so a true left by an
  // earlier instance would be wrong.
  gBoColumnasDecimo = false;
}

TFrmLorvane::~TFrmLorvane() {
  // The test keeps the pointer of another instance intact if one has been registered since.
  if (FrmLorvane == this) FrmLorvane = nullptr;
}

// "gridColumns" maps a grid's name to an array of column objects. A grid listed with two objects
// gains two columns, in array order, added to those it already has.
void TFrmLorvane::LoadGridColumns(const std::string& json) {
  // The record grid is the base form's own: the screen's description gives its columns apart.
  const nlohmann::json root = nlohmann::json::parse(json);
  // A description without this section is accepted and adds no columns.
  if (!root.contains("gridColumns")) return;
  for (auto it = root.at("gridColumns").begin(); it != root.at("gridColumns").end(); ++it) {
    auto& grid = Get<ui::TDBGrid>(it.key());
    for (const auto& entry : it.value()) {
      ui::TColumn& column = grid.Columns().Add();
      // nlohmann::json keeps object keys sorted, so properties are set in alphabetical order, not
      // in the order written. A column property must not depend on another one being set first by
      // its place in the text.
      for (auto p = entry.begin(); p != entry.end(); ++p) {
        if (p.value().is_string()) {
          column.SetProperty(p.key(), p.value().get<std::string>());
        } else if (p.value().is_boolean()) {
          column.SetProperty(p.key(), p.value().get<bool>());
        } else if (p.value().is_number_integer()) {
          // Only whole numbers pass: 80 is set as an int64_t, while 80.5 is a floating-point value
          // and falls through to the exception.
          column.SetProperty(p.key(), p.value().get<int64_t>());
        } else if (p.value().is_array()) {
          column.SetProperty(p.key(), p.value().get<ui::StringVector>());
        } else {
          // Fractions, nulls and nested objects end here. The exception leaves the constructor, so
          // one bad value in the description keeps the whole screen from being created.
          throw rtl::EInvalidOperation("TFrmLorvane.json, column " + p.key() +
                                       ": a value of a kind no property takes");
        }
      }
    }
  }
}

// Each call stores the address of the control with that name, and the member's declared type
// selects the type asked of Get. The pointers do not own the controls. A control added to this
// list needs a member in the class and the same name in the description. The organisation level's
// controls are bound separately, by EnlazarEventosNivel.
void TFrmLorvane::BindControls() {
  Bind(PageControl1, "PageControl1");
  Bind(PageControl2, "PageControl2");
  Bind(PageControl3, "PageControl3");
  Bind(PgCConceptos, "PgCConceptos");
  Bind(TbSInformacion, "TbSInformacion");
  Bind(TbSFechas, "TbSFechas");
  Bind(TbSCondiciones, "TbSCondiciones");
  Bind(TbSNiveles, "TbSNiveles");
  Bind(TbsDistribucion, "TbsDistribucion");
  Bind(tbsDistFacturacion, "tbsDistFacturacion");
  Bind(TabSheet2, "TabSheet2");
  Bind(TabSheet3, "TabSheet3");
  Bind(TabSheet4, "TabSheet4");
  Bind(TabSheet5, "TabSheet5");
  Bind(TabSheet6, "TabSheet6");
  Bind(TabSheet7, "TabSheet7");
  Bind(TabSheet8, "TabSheet8");
  Bind(TabSheet9, "TabSheet9");
  Bind(tsDecimo, "tsDecimo");
  Bind(TbsRegCesan, "TbsRegCesan");
  Bind(TbsModPens, "TbsModPens");
  Bind(TbSSueldos, "TbSSueldos");
  Bind(TbSFijo1, "TbSFijo1");
  Bind(TbsFijo2, "TbsFijo2");
  Bind(TbSFijo3, "TbSFijo3");
  Bind(TbSCompensacion, "TbSCompensacion");
  Bind(DBRGtip_cont, "DBRGtip_cont");
  Bind(DBRGTIP_CNFJ, "DBRGTIP_CNFJ");
  Bind(DBRadioGroup6, "DBRadioGroup6");
  Bind(DBRG8, "DBRG8");
  Bind(DBRG5, "DBRG5");
  Bind(DBRG7, "DBRG7");
  Bind(DBRG2, "DBRG2");
  Bind(DBRGTpReg, "DBRGTpReg");
  Bind(RdGrpIND_ACTI, "RdGrpIND_ACTI");
  Bind(DBRadioGroup1, "DBRadioGroup1");
  Bind(CmbBoxPenTipo, "CmbBoxPenTipo");
  Bind(CmbBoxCodPens, "CmbBoxCodPens");
  Bind(CmbBoxCsrPamp, "CmbBoxCsrPamp");
  Bind(CmbBoxtip_coti, "CmbBoxtip_coti");
  Bind(CmbTipVila, "CmbTipVila");
  Bind(CmbModPens, "CmbModPens");
  Bind(DBCBoxtip_rete, "DBCBoxtip_rete");
  Bind(DBCmbClaCate, "DBCmbClaCate");
  Bind(Label9, "Label9");
  Bind(Label13, "Label13");
  Bind(Label18, "Label18");
  Bind(Label20, "Label20");
  Bind(Label24, "Label24");
  Bind(Label25, "Label25");
  Bind(Label28, "Label28");
  Bind(Label34, "Label34");
  Bind(Label35, "Label35");
  Bind(Label36, "Label36");
  Bind(Label37, "Label37");
  Bind(Label38, "Label38");
  Bind(Label39, "Label39");
  Bind(Label40, "Label40");
  Bind(Label41, "Label41");
  Bind(Label42, "Label42");
  Bind(Label44, "Label44");
  Bind(Label45, "Label45");
  Bind(Label46, "Label46");
  Bind(Label47, "Label47");
  Bind(Label54, "Label54");
  Bind(Label62, "Label62");
  Bind(Label63, "Label63");
  Bind(Label64, "Label64");
  Bind(Label65, "Label65");
  Bind(Label66, "Label66");
  Bind(Label74, "Label74");
  Bind(Label82, "Label82");
  Bind(Label84, "Label84");
  Bind(LblTipRete, "LblTipRete");
  Bind(LblCodCare, "LblCodCare");
  Bind(DBEdtRmtPlan, "DBEdtRmtPlan");
  Bind(DBEdtFecVenc, "DBEdtFecVenc");
  Bind(DBEdit4, "DBEdit4");
  Bind(DBEfec_cesa, "DBEfec_cesa");
  Bind(DBEfec_vaca, "DBEfec_vaca");
  Bind(DBEditPORRUAF, "DBEditPORRUAF");
  Bind(DBEcod_turn, "DBEcod_turn");
  Bind(DBEDTfNmbTurno, "DBEDTfNmbTurno");
  Bind(DBEcod_gtur, "DBEcod_gtur");
  Bind(DBEDtfNmbGrtur, "DBEDtfNmbGrtur");
  Bind(ZsFecVenc, "ZsFecVenc");
  Bind(ZsFecha7, "ZsFecha7");
  Bind(ZsFecha8, "ZsFecha8");
  Bind(ZsFecha16, "ZsFecha16");
  Bind(ZPFRmtPlan, "ZPFRmtPlan");
  Bind(ZPFldcod_turn, "ZPFldcod_turn");
  Bind(ZPFldcod_gtur, "ZPFldcod_gtur");
  // The constructor assigns this button's OnClick straight after binding, so the member must be
  // set here.
  Bind(SpdBttnPlanta, "SpdBttnPlanta");
  Bind(DBCB2, "DBCB2");
  Bind(DBCB3, "DBCB3");
  Bind(DBCheckBox1, "DBCheckBox1");
  Bind(dbchkEXN_NOCP, "dbchkEXN_NOCP");
  Bind(Panel5, "Panel5");
  Bind(Panel9, "Panel9");
  Bind(PnlRegCesa1, "PnlRegCesa1");
  Bind(PnlRegCesa2, "PnlRegCesa2");
  Bind(Bevel3, "Bevel3");
  Bind(ZLogCampo, "ZLogCampo");
  Bind(ZEmplindi1, "ZEmplindi1");
}

// The reference is to the grid's own column, so changes made through it affect the grid directly.
// A field without a column is not tested for here: NumCol's index then lies past the last column
// and the grid raises its index error.
ui::TColumn& TFrmLorvane::Col(const std::string& FieldName) const {
  return DBGFrm->Columns()[NumCol(FieldName)];
}

std::string TFrmLorvane::CodiProg() const { return gStNombProg; }

// This reads gStCodiUsua, whereas CodUsuario returns gStCodUsuario, the copy kept for detail and
// history rows.
std::string TFrmLorvane::CodiUsua() { return gStCodiUsua; }

std::string TFrmLorvane::GetDriver() const { return gStDriver; }

bool TFrmLorvane::UsuaAudi() const { return gBoUsuaAudi; }

const ui::PropertyTable& TFrmLorvane::Properties() const {
  using P = ui::PropertyRows<TFrmLorvane>;
  // The table is built once and shared by all instances, so it stores getters instead of values:
  // each one reads the current state of the form or global when asked. The base form's table is
  // passed in to be extended. CamposExcluidos goes through ZSDBQbeFrm, which must exist by the
  // time that property is read.
  static const ui::PropertyTable table(base::TfrmFormaMaestro::Properties(), {
      P::Int("PaisEmpresa", [](const TFrmLorvane&) { return gSmPaisEmpresa; }),
      P::Bool("UsuaAudi", [](const TFrmLorvane& f) { return f.UsuaAudi(); }),  // read-only
      P::Text("SimboloMoneda", [](const TFrmLorvane& f) { return f.gStSimMone; }),
      P::Texts("CamposExcluidos",
               [](const TFrmLorvane& f) { return f.ZSDBQbeFrm->CamposExcluidos().Items(); }),
  });
  return table;
}
