#include "platform/messages.h"

namespace plat::detail {

// Replaced by the SDL window layer's own message queue.
bool PlatformPostMessage(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) {
    return false;
}

}  // namespace plat::detail
