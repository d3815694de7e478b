/*
 * Posts window messages to the test hook while one is set, otherwise to the platform's queue.
 */
#include "platform/messages.h"

#include <utility>

namespace plat {

namespace {
PostMessageHook& Hook() {
    // Built on first use, so it is ready even during static initialisation.
    static PostMessageHook hook;
    return hook;
}
}  // namespace

bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    if (Hook()) return Hook()(window, message, wParam, lParam);
    return detail::PlatformPostMessage(window, message, wParam, lParam);
}

void SetPostMessageHookForTesting(PostMessageHook hook) {
    Hook() = std::move(hook);
}

}  // namespace plat
