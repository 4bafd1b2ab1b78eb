// The save dialog. Declared in ui/stdctrls.h.
#include <algorithm>
#include <functional>

#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// TSaveDialog

bool TSaveDialog::Execute() {
  DialogRequest request;
  request.kind = DialogKind::Save;
  request.caption = title_.empty() ? "Guardar como" : title_;
  request.text = filter_;
  request.current = fileName_;
  std::optional<std::string> chosen = GetDialogService().PickValue(request);
  // No value and an empty value both count as no choice: fileName_ keeps its former content.
  if (!chosen || chosen->empty()) return false;
  std::string file = *chosen;
  size_t slash = file.find_last_of('/');
  // Just the part after the last slash is searched for a dot, so in "a.b/report" the folder's dot
  // does not pass for an extension.
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  if (!defaultExt_.empty() && base.find('.') == std::string::npos) {
    // The default extension may be stored with or without its dot: "txt" and ".txt" both turn
    // "report" into "report.txt". A name that has a dot stays as chosen.
    file += (defaultExt_[0] == '.' ? "" : ".") + defaultExt_;
  }
  fileName_ = file;
  return true;
}

const PropertyTable& TSaveDialog::Properties() const {
  using P = PropertyRows<TSaveDialog>;
  static const PropertyTable table(TComponent::Properties(), {
      P::Text("DefaultExt", &TSaveDialog::defaultExt_),
      P::Text("Filter", &TSaveDialog::filter_),
      P::Text("FileName", &TSaveDialog::fileName_),
      P::Text("Title", &TSaveDialog::title_),
  });
  return table;
}

}  // namespace ui
