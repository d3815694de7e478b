#include "platform/debug.h"

#include <windows.h>

namespace plat {

void DebugOutput(const char* text) {
    if (text != nullptr) ::OutputDebugStringA(text);
}

}  // namespace plat
