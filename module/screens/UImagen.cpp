/*
 * Makes sure a dataset's current row has an image key, then passes that key to an external image
 * program. The data module does the image queries; for a null key it stores the default picture,
 * and its new key is written back to the row. The program starts last, after the key is posted.
 */
#include "UImagen.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "DImagen.h"
#include "rtl/library.h"
#include "rtl/variant.h"
#include "ui/launcher.h"

namespace {

const std::string& Descripcion() {
  static const std::string text =
#include "tfrmimagenes_description.inc"
      ;
  return text;
}

// The default picture, a PNG.
const std::string& ImagenDefecto() {
  static const unsigned char bytes[] = {
#include "imagen_defecto_png.inc"
  };
  // The explicit length matters: a PNG contains zero bytes, at which a plain C string would end.
  static const std::string picture(reinterpret_cast<const char*>(bytes), sizeof bytes);
  return picture;
}

}  // namespace

TFrmImagenes::TFrmImagenes() {
  LoadDescriptionText(Descripcion());
  ImgDefault = &Get<ui::TImage>("ImgDefault");
  ImgDefault->SetPicture(ImagenDefecto());
}

std::string ProgramaImagenes() {
  // A variable that is set but empty counts as unset.
  if (const char* programa = std::getenv("LORVANE_IMAGE_TOOL"); programa && *programa)
    return programa;
  return rtl::LibraryDirectory() + "/zGnImage";
}

void MostrarImagenes(base::SDCOMConnection* pRemoteServer, data::TDataSet& pDataSet,
                     const std::string& pStCampoLlave, const std::string& pStPrefijo,
                     const std::string& pStCodUsua, const std::string& pStPassUsua,
                     const std::string& pStCodProg) {
  auto modulo = std::make_unique<TDtmImagen>();
  DtmImagen = modulo.get();
  TDtmImagen& dtm = *modulo;
  data::TField& llave = pDataSet.FieldByName(pStCampoLlave);
  dtm.gVrClaveImagen = llave.Value();
  dtm.gStCodUsuario = pStCodUsua;
  dtm.ConfigurarImagenes(pRemoteServer, pStPrefijo);
  dtm.AbrirImagenes();
  // The form is built here only to supply its picture and is never shown.
  if (llave.IsNull()) {
    // A record without images gets the default picture, and the record keeps the new key.
    auto imagenes = std::make_unique<TFrmImagenes>();
    dtm.InsertarImagenDefecto(imagenes->ImgDefault->Picture());
    pDataSet.Edit();
    pDataSet.FieldByName(pStCampoLlave).SetValue(dtm.gVrClaveImagen);
    pDataSet.Post();
  }
  const std::string clave = rtl::VarToStr(dtm.gVrClaveImagen);
  dtm.QryImagenes->Close();
  const int empresa = static_cast<int>(ui::Application()->Tag());
  // The tool reads these by position, so the order is fixed. The true flag marks the password
  // alone as the argument to keep hidden.
  const std::vector<ui::LaunchArgument> argumentos = {
      {std::to_string(empresa)}, {clave}, {pStCodProg}, {"Z"}, {pStPrefijo}, {pStCodUsua},
      {pStPassUsua, true}};
  ui::GetLauncher().Start(ProgramaImagenes(), argumentos);
}
