// The dialog library stand-in: its message dialog is the application's custom message dialog.
#include "zopdialogs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "rtl/strings.h"
#include "ui/dialogs.h"

namespace {

// Atomic, so dialogs opened from several threads are all counted.
std::atomic<int32_t> gInLlamadas{0};

std::u16string Texto(const char16_t* p) { return p ? std::u16string(p) : std::u16string(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) uint16_t ZMessageDlg(
    const char16_t* pStMensaje, int32_t pInTipo, const char16_t* const* pStBotones,
    int32_t pInUltimo) {
  // Counted before the dialog opens, so a dialog still waiting for its answer is included.
  ++gInLlamadas;
  std::vector<std::string> botones;
  // pInUltimo is the last index, not the count: 2 reads three captions, and -1 reads none.
  for (int32_t i = 0; pStBotones != nullptr && i <= pInUltimo; ++i) {
    botones.push_back(rtl::Utf16ToUtf8(Texto(pStBotones[i])));
  }
  ui::TMsgDlgType tipo = ui::TMsgDlgType::mtCustom;
  // A number outside the known types becomes the custom type, which relies on mtCustom being the
  // highest value.
  if (pInTipo >= 0 && pInTipo <= static_cast<int32_t>(ui::TMsgDlgType::mtCustom)) {
    tipo = static_cast<ui::TMsgDlgType>(pInTipo);
  }
  // A negative answer must not reach the cast below, where -1 would turn into button 65535.
  const int elegido = ui::CustomMessageDlg(rtl::Utf16ToUtf8(Texto(pStMensaje)), tipo, botones);
  // Closed without a choice: the answer that cancels.
  return static_cast<uint16_t>(elegido < 0 ? std::max(0, ui::CancellingButton(botones)) : elegido);
}

extern "C" __attribute__((visibility("default"))) int32_t ZOpDialogsLlamadas(void) {
  return gInLlamadas.load();
}
