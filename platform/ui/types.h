#pragma once
// Small value types shared by the controls, forms and dialogs: colours, modal results, cursors and
// the event signatures.
#include <cstdint>
#include <functional>
#include <string>

namespace ui {

class TComponent;

// Colours: plain RGB values ($00BBGGRR as the platform writes them) or system colours, which carry
// the high byte 0xFF and stand for whatever the desktop paints them with.
using TColor = int64_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clLockedGrey = 0xE9E9E9;  // the light grey of locked boxes
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clInfoBk = 0xFF000018;

// "clWindow", "$E9E9E9", ...
std::string ColorToString(TColor color);
// Accepts the names above, "$RRGGBB"-style hex as the platform writes it ("$E9E9E9", "$00E9E9E9")
// and decimal numbers; raises rtl::EConvertError otherwise.
TColor StringToColor(const std::string& text);

// Modal results (the values of the platform).
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

// "OK", "Cancel", ... ("None" for mrNone); the names of the dialog buttons.
std::string ModalResultName(TModalResult result);
// By name, ignoring letter case ("ok", "Yes"); mrNone when unknown.
TModalResult ModalResultFromName(const std::string& name);

// SQLWait: the cursor shown while the application waits on the database.
enum class TCursor { Default, HourGlass, Arrow, SQLWait };

// Event signatures. The sender is the component that fires the event.
using TNotifyEvent = std::function<void(TComponent* sender)>;
// The key may be changed by the handler; 0 discards it.
using TKeyPressEvent = std::function<void(TComponent* sender, char32_t& key)>;

}  // namespace ui
