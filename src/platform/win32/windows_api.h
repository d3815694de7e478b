// The Windows API headers, for every file of the Win32 layer and the Windows dialogs, in any
// place among a file's includes: this is the one header that includes them (directx_api.h adds
// DirectDraw and DirectSound on top of it).
//
// windows.h defines as macros many names that the platform seam declares as constants of its own
// (WM_CLOSE, WS_POPUP, SM_CXSCREEN ...), with the same values. A seam header read after those
// macros would not compile, so the seam headers that declare such names come first, here; being
// included once, they are not read again after the macros. Code that follows uses the Windows
// names where it has them, which mean the same. The function-name macros that would rename our
// own functions (PostMessage ...) are taken away again.
#pragma once

#include "platform/draw_context.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "platform/system.h"
#include "platform/window.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
// clang-format on

#undef DispatchMessage
#undef GetMessage
#undef PeekMessage
#undef PostMessage
#undef SystemParametersInfo
