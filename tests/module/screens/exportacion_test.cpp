// The grid export of the contract screen on the fixture database: company 402's three contracts
// on cost centre 200 (80333444, 80111222, 80555666), with a few fields left visible so that the
// text file can be compared byte for byte; the first of them, res_nomb, is empty on one row.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "data/clientdataset.h"
#include "screen_fixture.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace {

std::string Leer(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ExportacionTest : public ScreenTest {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::remove(Archivo("txt"), ec);
    fs::remove(Archivo("xml"), ec);
    ScreenTest::TearDown();
  }
  fs::path Archivo(const char* ext) const {
    return db_.parent_path() / (db_.stem().string() + "-export." + ext);
  }
  data::TDataSet& Contratos() { return *DtmLorvane->QryNmContr; }
  // The user's list of the three contracts, 80333444's with a resolution that holds a TAB and a
  // line break; only the named fields stay visible (COD_FACT and CAS_CONT keep what the start-up
  // gave them, CAS_CONT shown).
  void Abrir(const std::string& usuario, const std::string& clave) {
    Cargar(usuario, 402, clave);
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    Sql("UPDATE NM_CONTR SET RES_NOMB = 'Res' || char(9) || 'A' || char(13) || char(10) || 'B' "
        "WHERE COD_EMPR = 402 AND COD_EMPL = 80333444");
    Sql("UPDATE NM_CONTR SET RES_NOMB = 'Decreto Nº 7' WHERE COD_EMPR = 402 AND COD_EMPL = "
        "80111222");
    Sql("UPDATE NM_CONTR SET RES_DEJA = 'R-01' WHERE COD_EMPR = 402 AND COD_EMPL = 80555666");
    Buscar("200");
    ASSERT_EQ(Contratos().RecordCount(), 3);
    dialogs_->ClearRecords();
  }
  // The search looks only at fields that are shown.
  void Buscar(const char* centro) {
    for (data::TField* f : Contratos().FieldList())
      if (f->FieldName() != "COD_FACT") f->SetVisible(true);
    frm_->ZSDBQbeFrm->Buscar({{"cod_ccos", "=", centro, ""}});
    const std::set<std::string> visibles = {"res_nomb", "res_deja", "act_usua", "CAS_CONT",
                                            "DtfNomEmpl"};
    for (data::TField* f : Contratos().FieldList()) {
      if (f->FieldName() != "COD_FACT") f->SetVisible(visibles.count(f->FieldName()) > 0);
    }
  }
  // Row of the list by employee.
  void Ir(double empleado) { ASSERT_TRUE(Contratos().Locate("cod_empl", rtl::Variant(empleado))); }
  bool Exportar(ui::TSpeedButton* trigger, const fs::path& file) {
    dialogs_->QueuePick(file.string());
    return trigger->UserClick();
  }
};

// The columns of every line stay aligned: an empty first value still has its TAB, a value's own
// TAB and line break become blanks; the text is UTF-8 with CR LF line ends. COD_FACT (hidden
// without the billing module) and CAS_CONT never appear; the audit columns only for an audit
// user.
TEST_F(ExportacionTest, TextFileHoldsTheVisibleFieldsTabSeparated) {
  struct Caso {
    const char* usuario;
    const char* clave;
    const char* auditoria;  // the act_usua column, when written
  } casos[] = {{"ADMIN", "admin", ""}, {"AUDITOR", "auditor", "\tADMIN   "}};
  for (const Caso& c : casos) {
    Abrir(c.usuario, c.clave);
    ASSERT_FALSE(Contratos().FieldByName("COD_FACT").Visible());
    std::string esperado;
    Contratos().First();
    for (; !Contratos().Eof(); Contratos().Next()) {
      const double e = Contratos().FieldByName("cod_empl").AsFloat();
      const std::string deja = e == 80555666 ? "R-01      " : "";
      const std::string nombre = e == 80333444   ? "MARTA LUCÍA"
                                 : e == 80111222 ? "JOSÉ IGNACIO"
                                                 : "SOFÍA";
      const std::string resol = e == 80333444 ? "Res A  B" : e == 80111222 ? "Decreto Nº 7" : "";
      esperado += resol + "\t" + deja + c.auditoria + "\t" + nombre + "\r\n";
    }
    Ir(80111222);
    ASSERT_TRUE(Exportar(frm_->SpBExpTexto, Archivo("txt"))) << errors_.front();
    EXPECT_EQ(Leer(Archivo("txt")), esperado) << c.usuario;
    EXPECT_EQ(frm_->Exportar->DefaultExt(), "txt");
    EXPECT_EQ(frm_->Exportar->Filter(), "Texto|*.txt");
    NuevaAplicacion();
  }
}

// The list comes back to the row it was on, whose scroll adaptation runs once; handlers, cursor
// and controls are back, after a written file and after one that cannot be created.
TEST_F(ExportacionTest, ListReturnsToItsRowAndEverythingIsRestoredAfterAnError) {
  Abrir("ADMIN", "admin");
  Ir(80111222);
  data::TDataSet& c = Contratos();
  const data::DataSetNotifyEvent adaptacion = c.AfterScroll;
  std::vector<double> desplazamientos;
  c.AfterScroll = [&](data::TDataSet& d) {
    desplazamientos.push_back(d.FieldByName("cod_empl").AsFloat());
    adaptacion(d);
  };
  int antes = 0;
  c.BeforeScroll = [&](data::TDataSet&) { ++antes; };
  struct Caso {
    fs::path archivo;
    bool error;
  } casos[] = {{Archivo("txt"), false},
               {fs::path(db_).parent_path() / "no-existe" / "x.txt", true}};
  for (const Caso& k : casos) {
    desplazamientos.clear();
    antes = 0;
    errors_.clear();
    Exportar(frm_->SpBExpTexto, k.archivo);
    EXPECT_EQ(errors_.size(), k.error ? 1u : 0u) << k.archivo;
    if (k.error) {
      EXPECT_EQ(errors_[0], "Cannot create file \"" + k.archivo.string() + "\"");
    }
    EXPECT_EQ(c.FieldByName("cod_empl").AsFloat(), 80111222);
    EXPECT_EQ(desplazamientos, std::vector<double>{80111222}) << k.archivo;
    EXPECT_EQ(antes, 0);
    EXPECT_FALSE(c.ControlsDisabled());
    EXPECT_EQ(ui::Application()->ScreenCursor(), ui::TCursor::Default);
    ASSERT_TRUE(c.AfterScroll && c.BeforeScroll);
  }
  // Both handlers are the screen's again: a move runs them.
  c.Next();
  EXPECT_EQ(antes, 1);
  EXPECT_EQ(desplazamientos.size(), 2u);
}

// A cancelled dialog writes nothing; a row being edited is saved first, and a refused save
// exports nothing.
TEST_F(ExportacionTest, CancelledDialogAndRefusedSaveWriteNothing) {
  Abrir("ADMIN", "admin");
  dialogs_->QueueAnswer("Cancel");
  EXPECT_TRUE(frm_->SpBExpXml->UserClick());
  EXPECT_FALSE(fs::exists(Archivo("xml")));
  EXPECT_EQ(dialogs_->Records().size(), 1u);

  Ir(80555666);
  Contratos().Edit();
  Contratos().FieldByName("rmt_nive").Clear();
  errors_.clear();
  // The save asks first about the employee's other active contract; declined, it stops.
  dialogs_->QueueAnswer("Cancelar", "Contrato(s) activo(s)");
  EXPECT_FALSE(Exportar(frm_->SpBExpTexto, Archivo("txt")));
  EXPECT_TRUE(errors_.empty());
  EXPECT_FALSE(fs::exists(Archivo("txt")));
  EXPECT_EQ(Contratos().State(), data::DataSetState::Edit);
  dialogs_->ClearQueue();
  Contratos().Cancel();
}

// The XML data packet read back holds the exported fields with their types, sizes, labels and
// widths, and the values (calculated ones as data); an empty list gives the definitions alone.
TEST_F(ExportacionTest, XmlPacketReadsBackWithDefinitionsAndValues) {
  Abrir("ADMIN", "admin");
  Contratos().FieldByName("res_nomb").SetDisplayLabel("Resolución");
  Contratos().FieldByName("res_nomb").SetDisplayWidth(33);
  ASSERT_TRUE(Exportar(frm_->SpBExpXml, db_.parent_path() / (db_.stem().string() + "-export")))
      << errors_.front();
  EXPECT_EQ(frm_->Exportar->Filter(), "Archivos XML|*.xml");
  data::TClientDataSet leido;
  leido.LoadFromFile(Archivo("xml").string());
  std::vector<std::string> nombres;
  for (data::TField* f : leido.FieldList()) {
    nombres.push_back(f->FieldName());
    EXPECT_EQ(f->Kind(), data::FieldKind::Data);
  }
  EXPECT_EQ(nombres, (std::vector<std::string>{"res_nomb", "res_deja", "DtfNomEmpl"}));
  data::TField& resol = leido.FieldByName("res_nomb");
  EXPECT_EQ(resol.DataType(), data::FieldType::String);
  EXPECT_EQ(resol.Size(), 20);
  EXPECT_EQ(resol.DisplayLabel(), "Resolución");
  EXPECT_EQ(resol.DisplayWidth(), 33);
  EXPECT_EQ(leido.FieldByName("res_deja").DataType(), data::FieldType::FixedChar);
  EXPECT_EQ(leido.FieldByName("DtfNomEmpl").Size(), 40);
  ASSERT_EQ(leido.RecordCount(), 3);
  ASSERT_TRUE(leido.Locate("DtfNomEmpl", rtl::Variant("MARTA LUCÍA")));
  EXPECT_EQ(resol.AsString(), "Res\tA\r\nB");
  EXPECT_TRUE(leido.FieldByName("res_deja").IsNull());

  Buscar("999");
  ASSERT_TRUE(Exportar(frm_->SpBExpXml, Archivo("xml")));
  data::TClientDataSet vacio;
  vacio.LoadFromFile(Archivo("xml").string());
  EXPECT_EQ(vacio.FieldCount(), 3);
  EXPECT_EQ(vacio.RecordCount(), 0);
  ASSERT_TRUE(Exportar(frm_->SpBExpTexto, Archivo("txt")));
  EXPECT_EQ(Leer(Archivo("txt")), "");
}

}  // namespace

namespace {

// The western code page, when set, takes the accents as single bytes.
TEST_F(ExportacionTest, TextFileInTheWesternCodePageWhenSet) {
  Abrir("ADMIN", "admin");
  ::setenv("LORVANE_EXPORT_CHARSET", "windows-1252", 1);
  const bool exportado = Exportar(frm_->SpBExpTexto, Archivo("txt"));
  ::unsetenv("LORVANE_EXPORT_CHARSET");
  ASSERT_TRUE(exportado);
  const std::string texto = Leer(Archivo("txt"));
  EXPECT_NE(texto.find("\tJOS\xC9 IGNACIO\r\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Decreto N\xBA 7\t"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("\xC3"), std::string::npos);
}

}  // namespace
