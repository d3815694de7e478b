/*
 * Passes text to the Windows debugger output and skips a null pointer.
 */
#include "platform/debug.h"
#include "platform/win32/windows_api.h"

namespace plat {

void DebugOutput(const char* text) {
    if (text != nullptr) ::OutputDebugStringA(text);
}

}  // namespace plat
