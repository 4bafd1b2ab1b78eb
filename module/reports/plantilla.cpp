// The template of the contract list report: Letter pages with 10 mm margins; the company's
// letterhead on every page, a grey heading for each employee, a block of framed cells for each
// contract, and at the end the row count and the search in words.
#include <initializer_list>
#include <tuple>

#include "DLorvane.h"
#include "DReportes.h"
#include "rtl/strings.h"

namespace {

using report::TBand;
using report::TBandKind;
using report::TMemo;

// This gives 195.9 mm. The last cell of each line takes what is left of this width, so changed
// column widths still end at the right margin. The two margins subtracted here must match those
// set on the page in CrearPlantilla.
constexpr double kAncho = 215.9 - 10 - 10;  // between the margins
constexpr double kFila = 5;                 // one line of cells

// A framed cell; labels are bold.
TMemo& Celda(TBand& band, const std::string& name, double left, double top, double width,
             const std::string& text, bool label) {
  TMemo& m = band.AddMemo(name, left, top, width, kFila, text);
  m.SetFrame(report::TFrame::All());
  m.Font().Bold = label;
  m.SetVAlign(report::TVAlign::Center);
  // Values grow with their text; the cells of their line grow together.
  if (!label) m.SetStretchMode(report::TStretchMode::Stretch);
  return m;
}

// One column of a Lineas block. nombre is the shared part of two memo names: "FecVenc" yields
// LblFecVenc and MemFecVenc, which the print events look up by name. etiqueta and valor can be
// plain text or bracketed expressions.
struct Columna {
  const char* nombre;
  double ancho;
  const char* etiqueta;
  const char* valor;
};

// A line of labels over a line of values, side by side from the left.
void Lineas(TBand& band, double top, std::initializer_list<Columna> columnas) {
  // left adds up the widths: columns of 20, 45 and 45 start at 0, 20 and 65. The values sit kFila
  // below their labels, so one block takes 10 mm.
  double left = 0;
  for (const Columna& c : columnas) {
    Celda(band, std::string("Lbl") + c.nombre, left, top, c.ancho, c.etiqueta, true);
    Celda(band, std::string("Mem") + c.nombre, left, top + kFila, c.ancho, c.valor, false);
    left += c.ancho;
  }
}

bool Otorgado(const data::TDataSet* derechos, const char* permiso) {
  // Without a rights row the user sees what the screen shows him: everything.
  if (derechos == nullptr || !derechos->Active() || derechos->IsEmpty()) return true;
  // Only an upper-case "S" grants the right; blanks around it are ignored.
  return rtl::Trim(derechos->FieldByName(permiso).AsString()) == "S";
}

}  // namespace

// Builds the template once, from the constructor. Memos that depend on the user's rights are left
// empty here, and the three events attached at the end complete the layout while the report runs.
void TDtmReportes::CrearPlantilla() {
  report::TReport& r = *RptNmContr;
  r.SetTitle("Nómina - Reporte de Contratos");
  report::TPageSetup& page = r.Page();
  page.Width = 215.9;
  page.Height = 279.4;
  page.LeftMargin = page.TopMargin = page.RightMargin = page.BottomMargin = 10;
  report::TPreviewOptions& preview = r.PreviewOptions();
  preview.Print = preview.Export = preview.Zoom = preview.Find = preview.Navigator = true;
  preview.ZoomFactor = 1;
  r.AddDataSet(*frxDtsGnEmpre);
  r.AddDataSet(*frxDtsNmContr);
  r.AddDataSet(*frxDtsNmPectr);

  for (const char* v : {"gStCodUsua", "gStDateFormat", "gStNomProg", "gStTipCate"})
    r.AddVariable(" Globales", v);
  for (const char* v : {"gSmCodEmpr", "gStNomDepe", "gStSimMone", "gStFiltQBE"})
    r.AddVariable(" Reporte", v);
  // AntesDeFila fills these through SetScriptVariable before each row, so a variable added there
  // needs its declaration here.
  for (const char* v : {"gStTipSala", "gStTipPago", "gStTipSalaMmo", "gStTipoPagoMmo"})
    r.DeclareScriptVariable(v);

  // Page header: logo, company, title; page, date and time at the right.
  TBand& cabecera = r.AddBand(TBandKind::PageHeader, "PageHeader1", 24);
  cabecera.AddPicture("PicLogo", 0, 0, 30, 20).BindField(*frxDtsGnEmpre, "BMP_REPO");
  cabecera.AddMemo("MemNomEmpr", 32, 0, 118, 6, "[QryGnEmpre.\"NOM_EMPR\"]").Font().Bold = true;
  cabecera.AddMemo("MemNitEmpr", 32, 7, 118, 5, "NIT: [QryGnEmpre.\"NIT_EMPR\"]");
  TMemo& titulo = cabecera.AddMemo("MemTitulo", 32, 14, 118, 6, "Nómina - Reporte de Contratos");
  titulo.Font().Bold = true;
  titulo.Font().Size = 10;
  // The three memos share the right-hand 45.9 mm (195.9 - 150) and differ only in name, vertical
  // position and text.
  for (auto [nombre, top, texto] : {std::tuple{"MemPagina", 0.0, "Página: [PAGE#]"},
                                    std::tuple{"MemFecha", 6.0, "Fecha: [DATE]"},
                                    std::tuple{"MemHora", 12.0, "Hora: [TIME]"}}) {
    cabecera.AddMemo(nombre, 150, top, kAncho - 150, 5, texto).SetHAlign(report::THAlign::Right);
  }

  // Page footer: program, user and the brand line.
  TBand& pie = r.AddBand(TBandKind::PageFooter, "PageFooter1", 8);
  pie.AddMemo("MemPrograma", 0, 2, 60, 5, "Velmor: [gStNomProg]");
  pie.AddMemo("MemUsuario", 65, 2, 65, 5, "Usuario: [gStCodUsua]");
  pie.AddMemo("MemMarca", 135, 2, kAncho - 135, 5, "Velmor by Castrel")
      .SetHAlign(report::THAlign::Right);

  // A heading for each employee.
  TBand& grupo = r.AddBand(TBandKind::GroupHeader, "GroupHeader1", 7);
  // A heading starts whenever cod_empl changes from one row to the next. The contracts therefore
  // have to arrive grouped by employee, or the same employee gets several headings.
  grupo.SetCondition(*frxDtsNmContr, "cod_empl");
  TMemo& empleado = grupo.AddMemo(
      "MemEmpleado", 0, 1, kAncho, kFila,
      "Identificación: [QryNmContr.\"cod_empl\"] [QryNmContr.\"DtfNomEmpl\"] "
      "[QryNmContr.\"DtfApeEmpl\"]");
  empleado.SetHAlign(report::THAlign::Center);
  empleado.SetVAlign(report::TVAlign::Center);
  empleado.SetColor(report::kGrey);
  empleado.Font().Bold = true;

  // The contract's block.
  TBand& datos = r.AddBand(TBandKind::MasterData, "MasterData1", 38);
  datos.SetDataSet(frxDtsNmContr);
  // The first five columns use 160 mm and the last gets the remaining 35.9. FecVenc has no value
  // here because AntesDePagina binds it according to the PER_VSFV right.
  Lineas(datos, 0,
         {{"NroCont", 20, "Contrato", "[QryNmContr.\"nro_cont\"]"},
          {"NmbCosto", 45, "Centro Costo", "[QryNmContr.\"DtfNmbCosto\"]"},
          {"NmbCarg", 45, "Cargo", "[QryNmContr.\"DtfNmbCarg\"]"},
          {"FecIngr", 25, "Inicio", "[QryNmContr.\"fec_ingr\"]"},
          {"FecVenc", 25, "Vencimiento", ""},
          {"TipCont", kAncho - 160, "Tipo Contrato", "[QryNmContr.\"tip_cont\"]"}});
  // The label of TipPago is itself a variable, since AntesDeContrato words it by the company's
  // kind of entity.
  Lineas(datos, 2 * kFila,
         {{"Actividad", 40, "Actividad", "[gStActividad]"},
          {"TipSala", 40, "Tipo Salario", "[gStTipSala]"},
          {"TipPago", 40, "[gStTipoPagoMmo]", "[gStTipPago]"},
          {"NomDepe", kAncho - 120, "Dependencia", "[gStNomDepe]"}});
  const double salario = 4 * kFila;
  // Here labels and values share one line, so the cells are placed singly instead of through
  // Lineas. The four amounts stay empty until AntesDePagina binds them.
  Celda(datos, "LblSueBasi", 0, salario, 35, "[gStTipSalaMmo]:", true);
  Celda(datos, "MemSueBasi", 35, salario, 40, "", false);
  Celda(datos, "LblOtros", 75, salario, 20, "Otros: ", true);
  // The space after the first 95 mm is split in three: (195.9 - 95) / 3 is about 33.63. The third
  // cell takes the remainder instead of concepto, so that the line ends exactly at the margin.
  const double concepto = (kAncho - 95) / 3;
  Celda(datos, "MemConFij1", 95, salario, concepto, "", false);
  Celda(datos, "MemConFij2", 95 + concepto, salario, concepto, "", false);
  Celda(datos, "MemConFij3", 95 + 2 * concepto, salario, kAncho - 95 - 2 * concepto, "", false);
  // GasPers has no expression because AntesDeFila writes its text straight into the memo. The
  // other two pairs are shown or hidden there by country.
  Lineas(datos, 5 * kFila,
         {{"GasPers", 60, "Gastos de Personal", ""},
          {"ClaCate", 60, "Clasificación de Catedra", "[gStTipCate]"},
          {"FecNotr", kAncho - 120, "Fecha Notificación de Retiro", "[QryNmContr.\"FEC_NOTR\"]"}});
  for (const char* m : {"MemSueBasi", "MemConFij1", "MemConFij2", "MemConFij3"})
    r.ObjectAs<TMemo>(m).SetHAlign(report::THAlign::Right);

  // The end: the row count and the search in words.
  TBand& resumen = r.AddBand(TBandKind::Summary, "ReportSummary1", 20);
  resumen.AddMemo("LblTotal", 0, 2, 60, kFila, "Total Registros de Detalle :").Font().Bold = true;
  // The expression counts by band name, so renaming MasterData1 means changing this text as well.
  resumen.AddMemo("MemTotal", 60, 2, 30, kFila, "[COUNT(MasterData1)]");
  resumen.AddMemo("LblFiltros", 0, 9, kAncho, kFila, "Filtros de información QBE").Font().Bold =
      true;
  TMemo& filtros = resumen.AddMemo("MemFiltros", 0, 9 + kFila, kAncho, kFila, "[gStFiltQBE]");
  filtros.SetStretchMode(report::TStretchMode::Stretch);

  r.OnBeforePage = [this](report::TReport&, int) { AntesDePagina(); };
  datos.OnBeforePrint = [this](TBand&) { AntesDeFila(); };
  resumen.OnBeforePrint = [this](TBand&) { AntesDeResumen(); };
}

// Runs before each page, so the rights are applied before that page's rows print. The memos are
// looked up by the names CrearPlantilla gave them, and a renamed cell has to be renamed here too.
void TDtmReportes::AntesDePagina() {
  report::TReport& r = *RptNmContr;
  const data::TDataSet* derechos = frxDtsNmPectr->DataSet();
  // The salary and the fixed concepts, each with its right, as the currency symbol and the
  // amount.
  for (auto [memo, permiso, campo] : {std::tuple{"MemSueBasi", "PER_VIES", "sue_basi"},
                                      std::tuple{"MemConFij1", "PER_VIE1", "con_fij1"},
                                      std::tuple{"MemConFij2", "PER_VIE2", "con_fij2"},
                                      std::tuple{"MemConFij3", "PER_VIE3", "con_fij3"}}) {
    TMemo& m = r.ObjectAs<TMemo>(memo);
    if (Otorgado(derechos, permiso)) {
      m.BindField(*frxDtsNmContr, campo);
      // This follows BindField because the symbol goes in front of the text the memo holds once
      // bound. The blank that opens the display format separates symbol and amount.
      m.SetText("[gStSimMone]" + m.Text());
      m.SetDisplayFormat(" #,##0.00");
    } else {
      // A refused right removes the binding and does not hide the cell, so the framed box keeps
      // its place in the line.
      m.Unbind();
    }
  }
  TMemo& vencimiento = r.ObjectAs<TMemo>("MemFecVenc");
  if (Otorgado(derechos, "PER_VSFV")) {
    vencimiento.BindField(*frxDtsNmContr, "fec_venc");
  } else {
    vencimiento.Unbind();
  }
}

// AntesDeContrato leaves its results in the module's strings, and the lines after it copy them to
// the report before the band prints. Copied before that call, the texts would be those of the
// previous contract.
void TDtmReportes::AntesDeFila() {
  report::TReport& r = *RptNmContr;
  AntesDeContrato(*frxDtsNmContr->DataSet(), *frxDtsGnEmpre->DataSet());
  r.SetScriptVariable("gStTipSala", rtl::Variant(gStTipSala));
  r.SetScriptVariable("gStTipPago", rtl::Variant(gStTipPago));
  r.SetScriptVariable("gStTipSalaMmo", rtl::Variant(gStTipSalaMmo));
  r.SetScriptVariable("gStTipoPagoMmo", rtl::Variant(gStTipoPagoMmo));
  r.ObjectAs<TMemo>("MemGasPers").SetText(gStGastosPersonal);

  const int pais = frxDtsGnEmpre->DataSet()->FieldByName("PAI_EMPR").AsInteger();
  // Label and value are switched together so that neither prints alone. Country 11 shows the
  // notice date, 1 and 2 show the class, and other countries show neither.
  for (const char* o : {"LblFecNotr", "MemFecNotr"}) r.ObjectAs<TMemo>(o).SetVisible(pais == 11);
  for (const char* o : {"LblClaCate", "MemClaCate"})
    r.ObjectAs<TMemo>(o).SetVisible(pais == 1 || pais == 2);
}

void TDtmReportes::AntesDeResumen() {
  report::TReport& r = *RptNmContr;
  // The search text is worked out before the band prints. Blanks alone count as no search, and the
  // heading is then hidden along with the text.
  const bool conFiltro = !rtl::Trim(r.Calc("[gStFiltQBE]")).empty();
  r.ObjectAs<TMemo>("LblFiltros").SetVisible(conFiltro);
  r.ObjectAs<TMemo>("MemFiltros").SetVisible(conFiltro);
}
