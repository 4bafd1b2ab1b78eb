#pragma once
// UImagen: the graphic documentation of a record. MostrarImagenes gives the record an image key
// (with a default picture) when it has none and starts the suite's image tool on that key; the
// form TFrmImagenes holds the default picture.
#include <string>

#include "base/data/sclientdataset.h"
#include "data/dataset.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

class TFrmImagenes : public ui::TForm {
 public:
  TFrmImagenes();
  std::string ClassName() const override { return "TFrmImagenes"; }
  ui::TImage* ImgDefault = nullptr;
};

// The image tool: LORVANE_IMAGE_TOOL when set, otherwise zGnImage in the folder of the outside
// libraries.
std::string ProgramaImagenes();

// Shows the record's images: pDataSet's current row holds the key in pStCampoLlave. The image
// tool gets, in this order, the company, the key, the program code, "Z", the prefix, the user and
// the password (never shown or logged).
void MostrarImagenes(base::SDCOMConnection* pRemoteServer, data::TDataSet& pDataSet,
                     const std::string& pStCampoLlave, const std::string& pStPrefijo,
                     const std::string& pStCodUsua, const std::string& pStPassUsua,
                     const std::string& pStCodProg);
