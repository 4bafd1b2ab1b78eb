#pragma once
// DLLUFORM: the lookup dialog TCaptura. The load function creates it once, after the contract
// screen; the lookup buttons show it modally. Its search and choice come with the lookups.
#include <string>

#include "ui/forms.h"

class TCaptura : public ui::TForm {
 public:
  ~TCaptura() override;
  std::string ClassName() const override { return "TCaptura"; }
};

// The module's one instance (set before its creation handler runs, cleared when it is freed).
extern TCaptura* Captura;
