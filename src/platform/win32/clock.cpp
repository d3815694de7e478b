#include <windows.h>

// After windows.h, which it needs.
#include <mmsystem.h>

#include "platform/clock.h"

namespace plat::detail {

std::uint32_t SystemTimeGetTime() {
    return ::timeGetTime();
}
std::uint32_t SystemGetTickCount() {
    return ::GetTickCount();
}

}  // namespace plat::detail
