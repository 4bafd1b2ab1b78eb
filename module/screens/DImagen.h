#pragma once
// DImagen: the image data module TDtmImagen, made for one showing of a record's images: the
// images of the record's key in the image table of the calling application, and the default
// picture of a record that has none yet.
#include <memory>
#include <string>

#include "base/data/sclientdataset.h"
#include "data/datasource.h"
#include "rtl/variant.h"
#include "ui/forms.h"

class TDtmImagen : public ui::TDataModule {
 public:
  TDtmImagen();
  ~TDtmImagen() override;
  std::string ClassName() const override { return "TDtmImagen"; }

  // The image table of the prefix ("BI_IMAGE" for "BI" and "NM", "RL_IMAGE" for "RL"); both
  // datasets read through the server's ad-hoc provider.
  void ConfigurarImagenes(base::SDCOMConnection* RemoteServer, const std::string& pStPrefijo);
  // The images of the key (0 while the record has none) in the current company.
  void AbrirImagenes();
  // A first image with the picture, placed on no organisation node; the row gets a new key.
  void InsertarImagenDefecto(const std::string& pStImagen);
  // A new image: the company, the key (a new one from the server's counter when the record has
  // none yet), the next sequence of the key and the audit stamp.
  void QryImagenesNewRecord(data::TDataSet& DataSet);

  std::unique_ptr<base::SClientDataSet> QryImagenes;
  std::unique_ptr<base::SClientDataSet> QryTemporal;
  std::unique_ptr<data::TDataSource> DtsImagenes;
  rtl::Variant gVrClaveImagen;  // the record's image key, or the key of the new image
  std::string gStCodUsuario;
  std::string gStTablaImagen;

 private:
  base::SDCOMConnection* connection_ = nullptr;
};

// The image data module while MostrarImagenes runs (nullptr otherwise).
extern TDtmImagen* DtmImagen;
