#include "platform/messages.h"

namespace plat::detail {

// The page has no windows: what the core posts to its display's window (a close after the
// display is blanked) has no one to receive it. The page's own script ends a run.
bool PlatformPostMessage(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
    return false;
}

}  // namespace plat::detail
