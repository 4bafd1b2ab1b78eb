// Images. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TImage

std::string TImage::DumpValue() const {
  // The size counts the stored bytes, not pixels: 1200 bytes loaded give "(picture of 1200
  // bytes)".
  return picture_.empty() ? "(no picture)"
                          : "(picture of " + std::to_string(picture_.size()) + " bytes)";
}

const PropertyTable& TImage::Properties() const {
  using P = PropertyRows<TImage>;
  // HasPicture and PictureSize are worked out from the bytes on each read and have no setter. The
  // bytes themselves get no row; SetPicture is the way to change them.
  static const PropertyTable table(TControl::Properties(), {
      P::Bool("HasPicture", [](const TImage& c) { return !c.picture_.empty(); }),
      P::Int("PictureSize", [](const TImage& c) { return c.picture_.size(); }),
      P::Bool("Stretch", &TImage::stretch_),
  });
  return table;
}

}  // namespace ui
