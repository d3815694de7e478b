// The monitors beside the saver's: during a run every monitor other than the one the saver's
// window lies on is covered by a black top-most window, and input on those windows goes to the
// saver's window as if it had happened there (so the saver's exit rules apply to it).
//
// A backend provides both functions (its monitors.cpp).
#pragma once

#include "platform/types.h"

namespace plat {

// Covers every other monitor for `saverWindow`; a second call first takes the old covers away.
void CoverOtherMonitors(WindowHandle saverWindow);
// Takes the covers away again; nothing happens when there are none.
void UncoverOtherMonitors();

}  // namespace plat
