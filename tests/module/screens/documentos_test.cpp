// The graphic documentation of the contract screen: company 402's document pages (its "P"
// service is registered with an https address) and the image tool of every other case, on the
// fixture database; the launcher only records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "UImagen.h"
#include "ULorvane.h"
#include "UNmGesdo.h"
#include "screen_fixture.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/launcher.h"

namespace {

using Kind = ui::LaunchRecord::Kind;

TEST(DireccionDocumentos, KeepsTheSchemeAndHostOfTheServiceAddress) {
  struct Caso {
    const char* direccion;
    const char* origen;  // nullptr: refused
  } casos[] = {
      {"https://gestion.hsr.demo/servicios", "https://gestion.hsr.demo"},
      {"http://10.0.0.5:8080/ws/registro?x=1", "http://10.0.0.5:8080"},
      {"HTTPS://Gestion.demo", "https://Gestion.demo"},
      {"gestion.demo/servicios", "http://gestion.demo"},
      {"  https://gestion.demo  ", "https://gestion.demo"},
      {"https:///servicios", nullptr},
      {"", nullptr},
      {"https://usuario@otro.demo/", nullptr},
  };
  for (const Caso& c : casos) {
    if (c.origen == nullptr) {
      EXPECT_THROW(OrigenDireccion(c.direccion), rtl::Exception) << c.direccion;
    } else {
      EXPECT_EQ(OrigenDireccion(c.direccion), c.origen) << c.direccion;
    }
  }
  EXPECT_EQ(CodificarParametroUrl("80333444"), "80333444");
  EXPECT_EQ(CodificarParametroUrl("1,5&x=ñ"), "1%2C5%26x%3D%C3%B1");
}

TEST(FrmNmGesdo, AcceptIsEnabledOnceAnItemIsChosen) {
  ui::ResetApplication();
  TFrmNmGesdo dialogo;
  EXPECT_EQ(dialogo.Caption(), "Gestión Documental");
  EXPECT_EQ(dialogo.RadioGroup1->ItemIndex(), -1);
  EXPECT_FALSE(dialogo.Button1->Enabled());
  dialogo.Show();
  ASSERT_TRUE(dialogo.RadioGroup1->UserChoose("Adjuntar Documentación"));
  EXPECT_TRUE(dialogo.Button1->Enabled());
  EXPECT_EQ(dialogo.Button1->ModalResult(), ui::mrOk);
}

class DocumentosTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    launcher_ = &ui::SetLauncher(std::make_unique<ui::RecordingLauncher>());
  }
  void Abrir(int empresa, double empleado, const std::string& contrato = "") {
    Cargar("ADMIN", empresa);
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    frm_->ZSDBQbeFrm->Buscar(
        {{"cod_empl", "=", std::to_string(static_cast<long long>(empleado)), ""}});
    if (!contrato.empty()) {
      ASSERT_TRUE(Contratos().Locate("nro_cont", rtl::Variant(contrato)));
    }
    dialogs_->ClearRecords();
  }
  data::TDataSet& Contratos() { return *DtmLorvane->QryNmContr; }
  std::string Valor(const std::string& select) {
    base::SClientDataSet& q = *frm_->CdsTemporal;
    q.Close();
    q.SetCommandText(select);
    q.Open();
    std::string v = q.IsEmpty() ? "(none)" : q.Fields(0).AsString();
    q.Close();
    return v;
  }
  ui::Launcher* launcher_ = nullptr;
};

// Company 402 opens the employee's page for the chosen item, on the service's own scheme; a
// cancelled dialog opens nothing and starts nothing.
TEST_F(DocumentosTest, Company402OpensTheChosenDocumentPage) {
  Abrir(402, 80333444);
  struct Caso {
    const char* respuesta;
    const char* pagina;  // nullptr: nothing opened
  } casos[] = {
      {"Consultar Documentación", "https://gestion.hsr.demo/tessiva/aplic_ext_hl.asp?cod=80333444"},
      {"Adjuntar Documentación", "https://gestion.hsr.demo/tessiva/aplic_add_hl.asp?cod=80333444"},
      {"Cancel", nullptr},
  };
  for (const Caso& c : casos) {
    launcher_->ClearRecords();
    dialogs_->ClearRecords();
    dialogs_->QueuePick(c.respuesta);
    EXPECT_TRUE(frm_->SpdBttnGrafica->UserClick()) << c.respuesta;
    ASSERT_EQ(dialogs_->Records().size(), 1u);
    EXPECT_EQ(dialogs_->Records()[0].formClass, "TFrmNmGesdo");
    ASSERT_EQ(launcher_->Records().size(), c.pagina ? 1u : 0u) << c.respuesta;
    if (c.pagina) {
      EXPECT_EQ(launcher_->Records()[0].kind, Kind::Open);
      EXPECT_EQ(launcher_->Records()[0].target, c.pagina);
    }
  }
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM BI_IMAGE"), "0");
}

// Without the registered service, or with an address the pages cannot be made from, company
// 402 starts the image tool as every other company does.
TEST_F(DocumentosTest, WithoutTheServiceOrWithABadAddressTheImageToolStarts) {
  for (const char* cambio :
       {"DELETE FROM GN_WEBSE WHERE COD_EMPR = 402 AND TIP_SERV = 'P'",
        "UPDATE GN_WEBSE SET WES_URLU = 'https:///' WHERE COD_EMPR = 402 AND TIP_SERV = 'P'"}) {
    Abrir(402, 80333444);
    Sql(cambio);
    Sql("UPDATE NM_CONTR SET RMT_IMAG = 31 WHERE COD_EMPR = 402 AND COD_EMPL = 80333444");
    frm_->ZSDBQbeFrm->Buscar({{"cod_empl", "=", "80333444", ""}});
    // The bad address is read only after the dialog.
    if (std::string(cambio).rfind("UPDATE", 0) == 0) dialogs_->QueuePick("Consultar Documentación");
    launcher_->ClearRecords();
    EXPECT_TRUE(frm_->SpdBttnGrafica->UserClick()) << errors_.front();
    ASSERT_EQ(launcher_->Records().size(), 1u) << cambio;
    EXPECT_EQ(launcher_->Records()[0].kind, Kind::Program);
    EXPECT_EQ(launcher_->Records()[0].args[1], "31");
    NuevaAplicacion();
    launcher_ = &ui::SetLauncher(std::make_unique<ui::RecordingLauncher>());
  }
}

// A contract without an image key gets the default picture under a new key and keeps the key;
// the image tool starts on it with its seven arguments, the password hidden in the record. A
// contract with a key starts the tool on it and is left as it is.
TEST_F(DocumentosTest, ImageToolStartsOnTheContractsImageKey) {
  Abrir(1, 52987654, "2");
  ASSERT_TRUE(Contratos().FieldByName("rmt_imag").IsNull());
  dialogs_->QueueAnswer("Yes", "fecha valida");
  dialogs_->QueueAnswer("No", "Hoja de Vida Interna");
  EXPECT_TRUE(frm_->SpdBttnGrafica->UserClick()) << errors_.front();
  EXPECT_TRUE(errors_.empty());
  const std::string clave = Contratos().FieldByName("rmt_imag").AsString();
  ASSERT_FALSE(clave.empty());
  EXPECT_EQ(Contratos().State(), data::DataSetState::Browse);
  EXPECT_EQ(Valor("SELECT RMT_IMAG FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 52987654 "
                  "AND TRIM(NRO_CONT) = '2'"),
            clave);
  EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MIN(SEC_IMAG) || ' ' || MIN(COD_ARBO) || ' ' || "
                  "MIN(RMT_NIVE) || ' ' || MIN(ACT_USUA) || ' ' || MIN(ACT_ESTA) || ' ' || "
                  "typeof(MIN(CON_IMAG)) FROM BI_IMAGE WHERE COD_EMPR = 1 AND RMT_IMAG = " +
                  clave),
            "1 1 0 0 ADMIN A blob");
  const TFrmImagenes formulario;
  EXPECT_EQ(Valor("SELECT hex(CON_IMAG) FROM BI_IMAGE WHERE COD_EMPR = 1 AND RMT_IMAG = " + clave)
                .substr(0, 16),
            "89504E470D0A1A0A");  // the PNG signature
  EXPECT_EQ(Valor("SELECT length(CON_IMAG) FROM BI_IMAGE WHERE RMT_IMAG = " + clave),
            std::to_string(formulario.ImgDefault->Picture().size()));
  ASSERT_EQ(launcher_->Records().size(), 1u);
  const ui::LaunchRecord& r = launcher_->Records()[0];
  EXPECT_EQ(r.kind, Kind::Program);
  EXPECT_EQ(r.target, ProgramaImagenes());
  EXPECT_EQ(r.args, (std::vector<std::string>{"1", clave, "ZLorvane", "Z", "NM", "ADMIN", "***"}));

  // Again: the key is there, nothing is asked, written or posted.
  launcher_->ClearRecords();
  dialogs_->ClearRecords();
  EXPECT_TRUE(frm_->SpdBttnGrafica->UserClick());
  EXPECT_TRUE(dialogs_->Records().empty());
  ASSERT_EQ(launcher_->Records().size(), 1u);
  EXPECT_EQ(launcher_->Records()[0].args[1], clave);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM BI_IMAGE"), "1");
}

// An empty list starts nothing.
TEST_F(DocumentosTest, EmptyListStartsNothing) {
  Abrir(1, 1);
  ASSERT_TRUE(Contratos().IsEmpty());
  EXPECT_TRUE(frm_->SpdBttnGrafica->UserClick());
  EXPECT_TRUE(launcher_->Records().empty());
  EXPECT_TRUE(dialogs_->Records().empty());
}

}  // namespace
