// A page has one screen, its canvas: there are no other monitors to cover or to give water of
// their own.
#include "platform/monitors.h"

namespace plat {

void CoverOtherMonitors(WindowHandle, OtherMonitors) {}
void UncoverOtherMonitors() {}

int OwnWaterMonitors() {
    return 0;
}

void ShowOnOwnWaterMonitor(int, const void*, std::int32_t, int, int, const HighDefinitionDraw&) {}

}  // namespace plat
