// On Linux the full-screen window of the SDL layer covers the other displays itself, for as
// long as it exists (cover_windows.h): nothing is left to do here.
#include "platform/monitors.h"

namespace plat {

void CoverOtherMonitors(WindowHandle) {}

void UncoverOtherMonitors() {}

}  // namespace plat
