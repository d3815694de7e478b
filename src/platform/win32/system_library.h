// Loading a system DLL from the system directory only, never from the search path (which would
// let a DLL placed next to the saver or in the current directory be loaded instead).
#pragma once

#include "platform/win32/windows_api.h"

namespace win32 {

// The DLL `fileName` ("ddraw.dll") of the system directory; null when it cannot be loaded.
// The module stays loaded for the life of the process unless the caller frees it again.
HMODULE LoadSystemLibrary(const char* fileName);

// The address of `procName` in the system DLL `fileName`, null when either is missing.
FARPROC SystemProc(const char* fileName, const char* procName);

}  // namespace win32
