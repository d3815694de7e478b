// Window messages and the few system constants the saver uses, with their Windows values on
// every platform, and posting a message to a window.
//
// A backend provides detail::PlatformPostMessage (its messages.cpp): the message queued for the
// window's thread, false when the handle is not a window. The test hook is shared.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace plat {

inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;

inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_SCREENSAVE = 0xF140;
inline constexpr std::uint32_t SPI_SETSCREENSAVERRUNNING = 97;

// Posts a message to a window's queue; false when it cannot be posted.
bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);

// Tests may watch posted messages: while a hook is set, messages go to it instead.
using PostMessageHook =
    std::function<bool(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>;
void SetPostMessageHookForTesting(PostMessageHook hook);

namespace detail {
// The platform's own posting, one per backend.
bool PlatformPostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);
}  // namespace detail

}  // namespace plat
