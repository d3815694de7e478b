// Where a platform's presentation takes a frame drawn at the output's own resolution instead of
// enlarging the 320 x 240 frame: the core registers what draws it, a presentation that can hand
// out a 32-bit buffer of the output (0x00RRGGBB pixels) calls it. The same on every platform
// (hd_source.cpp): no backend part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Draws the frame into `pixels`, width x height pixels with rows `pitch` bytes apart; false when
// there is nothing to draw (the standard frame is shown then).
using HighDefinitionSource = bool (*)(std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                                      int height);

// Null: the standard frame only.
void SetHighDefinitionSource(HighDefinitionSource source);
HighDefinitionSource GetHighDefinitionSource();

// A rectangle of a buffer, in pixels.
struct HighDefinitionRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The same frame drawn over the last one, for a buffer that keeps what is drawn into it: `kept`
// says that it still holds what this source drew into it last (else everything is drawn);
// `changed` receives the rectangles that were drawn, all that needs to be sent to the screen.
// False as for HighDefinitionSource.
using HighDefinitionUpdate = bool (*)(std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                                      int height, bool kept,
                                      std::vector<HighDefinitionRect>& changed);
// Null: such a buffer takes the whole frame from the source.
void SetHighDefinitionUpdate(HighDefinitionUpdate update);
HighDefinitionUpdate GetHighDefinitionUpdate();

// The same for the covers of the other monitors that show the saver's water, each at its own
// size: `cover` tells them apart, since each keeps the tables and the background of its size.
using CoverHighDefinitionSource = bool (*)(int cover, std::uint8_t* pixels, std::ptrdiff_t pitch,
                                           int width, int height);
void SetCoverHighDefinitionSource(CoverHighDefinitionSource source);
CoverHighDefinitionSource GetCoverHighDefinitionSource();
// And drawn over the cover's last frame, as HighDefinitionUpdate draws.
using CoverHighDefinitionUpdate = bool (*)(int cover, std::uint8_t* pixels, std::ptrdiff_t pitch,
                                           int width, int height, bool kept,
                                           std::vector<HighDefinitionRect>& changed);
void SetCoverHighDefinitionUpdate(CoverHighDefinitionUpdate update);

// One water of its own drawn at the resolution of the monitor that shows it, as a
// HighDefinitionSource draws, with the drawer's own `context`; no `draw` for none.
struct HighDefinitionDraw {
    bool (*draw)(void* context, std::uint8_t* pixels, std::ptrdiff_t pitch, int width,
                 int height) = nullptr;
    void* context = nullptr;
    // Over the frame it drew last into the same pixels, as HighDefinitionUpdate draws; none: the
    // frame is drawn whole.
    bool (*update)(void* context, std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height,
                   bool kept, std::vector<HighDefinitionRect>& changed) = nullptr;
    bool operator()(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height) const {
        return draw != nullptr && draw(context, pixels, pitch, width, height);
    }
    // Drawn over the last frame where it can; `changed` receives what was drawn.
    bool Update(std::uint8_t* pixels, std::ptrdiff_t pitch, int width, int height, bool kept,
                std::vector<HighDefinitionRect>& changed) const {
        if (update != nullptr) return update(context, pixels, pitch, width, height, kept, changed);
        changed.assign(1, HighDefinitionRect{0, 0, width, height});
        return (*this)(pixels, pitch, width, height);
    }
};

// The saver's own water for the cover numbered `cover`, through the registered cover source; no
// `draw` while there is none.
HighDefinitionDraw SameWaterDraw(int cover);

}  // namespace plat
