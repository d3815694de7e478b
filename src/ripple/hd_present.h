// The engine's water drawn in high definition by the presentation, at the size of the window it
// shows the water in (platform/hd_source.h), and on the covers of the other monitors at theirs.
// The engine's picture is decoded once a run and fitted again whenever a size changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hd_source.h"
#include "ripple/hd_background.h"
#include "ripple/hd_draw.h"

class CRippleEngine;

// On: the presentation and the covers draw the water in high definition where they can; off: the
// standard frame.
void UseHighDefinition(bool on);

// One output of high-definition water beside the presentation's (a monitor that shows water of
// its own): the tables and the background of its size, the background fitted from the run's
// picture (UseHighDefinition lets that go again).
class HdOutput {
public:
    // Draws the latest water of `engine` (ready, and showing the main engine's picture) into
    // `pixels`, width x height 32-bit pixels with rows `pitch` bytes apart; false when it cannot
    // (the standard frame is shown then).
    bool Draw(const CRippleEngine& engine, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
              int height);
    // The same over the last frame (HdDrawer::Update): where `kept` says that `pixels` still
    // hold what this output drew last, only what changed is drawn, and `changed` receives it.
    bool Update(const CRippleEngine& engine, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                int height, bool kept, std::vector<plat::HighDefinitionRect>& changed);

private:
    bool Frame(const CRippleEngine& engine, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
               int height, bool kept, std::vector<HdRect>* changed);

    HdDrawer drawer_;
    HdBackground background_;
    bool tried_ = false;     // the background was prepared for the drawer's size,
    bool prepared_ = false;  // and could be
};
