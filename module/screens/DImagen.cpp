/*
 * Holds the images of one record in a client dataset and stores new ones under the record's key.
 * ConfigurarImagenes comes first, to choose the table and the connection, and then AbrirImagenes
 * reads the rows for gVrClaveImagen; inserts need both done. Each insert passes through
 * QryImagenesNewRecord, which fills the key, the sequence and the audit stamp. A key created there
 * stays in gVrClaveImagen, where the caller can read it.
 */
#include "DImagen.h"

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "ui/forms.h"

TDtmImagen* DtmImagen = nullptr;

TDtmImagen::TDtmImagen()
    : QryImagenes(std::make_unique<base::SClientDataSet>("QryImagenes")),
      QryTemporal(std::make_unique<base::SClientDataSet>("QryTemporal")),
      DtsImagenes(std::make_unique<data::TDataSource>("DtsImagenes")) {
  using data::FieldType;
  QryImagenes->AddField(FieldType::SmallInt, "COD_EMPR");
  QryImagenes->AddField(FieldType::String, "ACT_USUA", 8);
  QryImagenes->AddField(FieldType::String, "ACT_ESTA", 1);
  QryImagenes->AddField(FieldType::DateTime, "ACT_HORA");
  QryImagenes->AddField(FieldType::Integer, "RMT_IMAG");
  QryImagenes->AddField(FieldType::Integer, "SEC_IMAG");
  QryImagenes->AddField(FieldType::Blob, "CON_IMAG");
  QryImagenes->AddField(FieldType::Integer, "COD_ARBO");
  QryImagenes->AddField(FieldType::Integer, "RMT_NIVE");
  QryImagenes->OnNewRecord = [this](data::TDataSet& d) { QryImagenesNewRecord(d); };
  // Each image is stored as soon as it is posted.
  QryImagenes->SetAutoApply(true);
  DtsImagenes->SetDataSet(QryImagenes.get());
}

// Members are destroyed in reverse order of declaration, so the data source goes before the
// dataset it points to.
TDtmImagen::~TDtmImagen() {
  if (DtmImagen == this) DtmImagen = nullptr;
}

void TDtmImagen::ConfigurarImagenes(base::SDCOMConnection* RemoteServer,
                                    const std::string& pStPrefijo) {
  connection_ = RemoteServer;
  // Any prefix other than "RL" selects BI_IMAGE. The name is joined into the SQL text because a
  // table name cannot be a query parameter.
  gStTablaImagen = pStPrefijo == "RL" ? "RL_IMAGE" : "BI_IMAGE";
  for (base::SClientDataSet* ds : {QryImagenes.get(), QryTemporal.get()}) {
    ds->SetRemoteServer(RemoteServer);
    ds->SetProviderName("DtsPTemporal");
  }
  QryImagenes->SetSMainTable(gStTablaImagen);
  QryImagenes->Close();
  QryImagenes->SetCommandText("SELECT * FROM " + gStTablaImagen +
                              " WHERE RMT_IMAG = :P_RMT_IMAG AND COD_EMPR = :P_COD_EMPR");
}

void TDtmImagen::AbrirImagenes() {
  QryImagenes->Close();
  QryImagenes->ParamByName("P_RMT_IMAG")
      .SetAsInteger(gVrClaveImagen.IsNullOrEmpty() ? 0 : gVrClaveImagen.AsInteger());
  QryImagenes->ParamByName("P_COD_EMPR")
      .SetAsSmallInt(static_cast<int16_t>(ui::Application()->Tag()));
  QryImagenes->Open();
}

void TDtmImagen::InsertarImagenDefecto(const std::string& pStImagen) {
  // Insert fires OnNewRecord, so the key, sequence and stamp are set before the next lines run.
  // With auto-apply on, Post also stores the row.
  QryImagenes->Insert();
  QryImagenes->FieldByName("CON_IMAG").SetAsString(pStImagen);
  QryImagenes->FieldByName("COD_ARBO").SetAsInteger(0);
  QryImagenes->FieldByName("RMT_NIVE").SetAsInteger(0);
  QryImagenes->Post();
}

void TDtmImagen::QryImagenesNewRecord(data::TDataSet& DataSet) {
  const int empresa = static_cast<int>(ui::Application()->Tag());
  // The new key is kept, so later images of the same record share it. Without a connection this
  // throws before any field is written.
  if (gVrClaveImagen.IsNullOrEmpty() || gVrClaveImagen.AsInteger() == 0) {
    if (connection_ == nullptr)
      throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
    gVrClaveImagen = connection_->AppServer().GenerarRMT(
        rtl::VarArrayOf({rtl::Variant(empresa), rtl::Variant(gStTablaImagen),
                         rtl::Variant(std::string("RMT_IMAG"))}));
  }
  // The next sequence among the key's images read so far.
  int secuencia = 0;
  // A second dataset asks for the maximum because QryImagenes is in the middle of an insert. With
  // sequences 1, 2 and 5 the new row gets 6. MAX over no rows still returns one row, holding NULL,
  // so a new key passes the IsEmpty test and its start at 1 rests on that NULL reading as 0.
  QryTemporal->Close();
  QryTemporal->SetCommandText("SELECT MAX(SEC_IMAG) AS ULTIMA FROM " + gStTablaImagen +
                              " WHERE RMT_IMAG = :P_RMT_IMAG AND COD_EMPR = :P_COD_EMPR");
  QryTemporal->ParamByName("P_RMT_IMAG").SetAsInteger(gVrClaveImagen.AsInteger());
  QryTemporal->ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
  QryTemporal->Open();
  if (!QryTemporal->IsEmpty()) secuencia = QryTemporal->FieldByName("ULTIMA").AsInteger();
  QryTemporal->Close();
  DataSet.FieldByName("COD_EMPR").SetAsInteger(empresa);
  DataSet.FieldByName("RMT_IMAG").SetAsInteger(gVrClaveImagen.AsInteger());
  DataSet.FieldByName("SEC_IMAG").SetAsInteger(secuencia + 1);
  DataSet.FieldByName("ACT_USUA").SetAsString(gStCodUsuario);
  DataSet.FieldByName("ACT_HORA").SetAsDateTime(rtl::Now());
  DataSet.FieldByName("ACT_ESTA").SetAsString("A");
}
