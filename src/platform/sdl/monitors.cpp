// The Linux program shows its water on one screen and leaves the others alone.
#include "platform/monitors.h"

namespace plat {

void CoverOtherMonitors(WindowHandle) {}

void UncoverOtherMonitors() {}

}  // namespace plat
