// The monitors beside the saver's: during a run every monitor other than the one the saver's
// window lies on is covered by a top-most window, black or showing the water, and input on those
// windows goes to the saver's window as if it had happened there (so the saver's exit rules
// apply to it).
//
// A backend provides both functions (its monitors.cpp).
#pragma once

#include <cstdint>

#include "platform/hd_source.h"
#include "platform/types.h"

namespace plat {

// What the covers show: black; the saver's own frames, each scaled to its monitor with bars of
// its own; or water of their own. A backend that cannot show a choice shows black.
enum class OtherMonitors : int { kBlack = 0, kSameWater = 1, kOwnWater = 2 };

// Covers every other monitor for `saverWindow`; a second call first takes the old covers away.
void CoverOtherMonitors(WindowHandle saverWindow, OtherMonitors show = OtherMonitors::kBlack);
// Takes the covers away again; nothing happens when there are none.
void UncoverOtherMonitors();

// How many covers show water of their own (OtherMonitors::kOwnWater); 0 where the backend shows
// none (they stay black).
int OwnWaterMonitors();
// Shows a frame of the saver's display (its 16-bit layout) on cover `index` of those, scaled to
// its monitor with bars of its own; nothing for another index. Where the cover can take it, `hd`
// draws that water at the monitor's own resolution instead (the high-definition quality).
void ShowOnOwnWaterMonitor(int index, const void* pixels, std::int32_t pitch, int width, int height,
                           const HighDefinitionDraw& hd = {});

}  // namespace plat
