#pragma once
/* The suite's dialog library: a message dialog with button captions of the caller's choosing.
 *
 * ZMessageDlg shows the message (UTF-16, zero-terminated) with the dialog type (the platform's
 * message-dialog types in their order: warning, error, information, confirmation, custom) and the
 * buttons of the open array pStBotones[0..pInUltimo], and returns the index, counted from 0, of
 * the button the user chose. The dialog goes through the application's dialog service, so a
 * person or a script answers it.
 * ZOpDialogsLlamadas tells how many dialogs the library has shown since it was loaded. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint16_t ZMessageDlg(const char16_t* pStMensaje, int32_t pInTipo, const char16_t* const* pStBotones,
                     int32_t pInUltimo);
int32_t ZOpDialogsLlamadas(void);

#ifdef __cplusplus
}

using TZMessageDlg = uint16_t (*)(const char16_t*, int32_t, const char16_t* const*, int32_t);
using TZOpDialogsLlamadas = int32_t (*)();
#endif
