/*
 * Queues a message for a window without waiting for it to be handled; false means it was not
 * queued.
 */
#include "platform/messages.h"
#include "platform/win32/windows_api.h"

namespace plat::detail {

bool PlatformPostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
    return ::PostMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam) != FALSE;
}

}  // namespace plat::detail
