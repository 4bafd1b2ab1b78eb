// The suite's message dialog, through its dialog library.
#include <algorithm>

#include "ULorvane.h"
#include "rtl/library.h"
#include "rtl/strings.h"
#include "zopdialogs.h"

uint16_t TFrmLorvane::ZMessageDlg(const std::u16string& Msg, ui::TMsgDlgType DlgType,
                                  const std::vector<std::u16string>& Buttons) {
  TZMessageDlg dialogo = nullptr;
  if (rtl::LibraryHandle libreria = rtl::LoadLibrary("ZOpDialogs.dll")) {
    dialogo = reinterpret_cast<TZMessageDlg>(rtl::GetProcAddress(libreria, "ZMessageDlg"));
  }
  // The platform keeps loaded libraries until the process ends, so there is nothing to release.
  if (dialogo != nullptr) {
    std::vector<const char16_t*> botones;
    for (const auto& b : Buttons) botones.push_back(b.c_str());
    return dialogo(Msg.c_str(), static_cast<int32_t>(DlgType),
                   botones.empty() ? nullptr : botones.data(),
                   static_cast<int32_t>(botones.size()) - 1);
  }
  // Without the library the same question is asked through the platform's dialog: the answer
  // is the user's, never one made up here.
  std::vector<std::string> captions;
  for (const auto& b : Buttons) captions.push_back(rtl::Utf16ToUtf8(b));
  const int elegido = ui::CustomMessageDlg(rtl::Utf16ToUtf8(Msg), DlgType, captions);
  // Closed without a choice: the answer that cancels, never the first button.
  return static_cast<uint16_t>(elegido < 0 ? std::max(0, ui::CancellingButton(captions)) : elegido);
}
