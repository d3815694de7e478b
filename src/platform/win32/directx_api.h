// DirectDraw and DirectSound, for the files behind the display and sound seams. Like
// windows_api.h, on which it builds, it may stand anywhere among a file's includes. ddraw.h
// defines the DirectDraw names as macros (DDBLT_WAIT, DDSCL_NORMAL ...): code after it uses those
// instead of the seam's constants of the same names and values.
#pragma once

#include "platform/win32/windows_api.h"

// clang-format off
#include <ddraw.h>
#include <dsound.h>
// clang-format on
