/*
 * Reads both millisecond clocks from Windows; each wraps to 0 after about 49.7 days.
 */
#include "platform/clock.h"
#include "platform/win32/windows_api.h"

namespace plat::detail {

std::uint32_t SystemTimeGetTime() {
    return ::timeGetTime();
}
std::uint32_t SystemGetTickCount() {
    return ::GetTickCount();
}

}  // namespace plat::detail
