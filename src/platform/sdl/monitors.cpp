// On Linux the full-screen window of the SDL layer covers the other displays itself, for as
// long as it exists (cover_windows.h): here the run only says what the covers show, before the
// window that makes them has finished its creation.
#include "platform/monitors.h"

#include "platform/sdl/cover_windows.h"

namespace plat {

void CoverOtherMonitors(WindowHandle, OtherMonitors show) {
    sdl::SetCoverContent(show);
}

void UncoverOtherMonitors() {}

int OwnWaterMonitors() {
    return sdl::OwnWaterCovers();
}

void ShowOnOwnWaterMonitor(int index, const void* pixels, std::int32_t pitch, int width, int height,
                           const HighDefinitionDraw& hd) {
    sdl::ShowOnOwnWaterCover(index, pixels, pitch, width, height, hd);
}

}  // namespace plat
