/*
 * Queues the close request, so the calling step returns before the window handles it.
 */
#include "shell/main_window.h"

#include "platform/app.h"
#include "platform/messages.h"
#include "platform/window.h"

void PostCloseToMainWindow() {
    plat::CWnd* wnd = plat::AfxGetMainWnd();
    if (wnd && wnd->GetSafeHwnd()) wnd->PostMessage(plat::WM_CLOSE, 0, 0);
}
