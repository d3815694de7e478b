// Nearest-pixel enlargement of a 16-bit frame into a window's own pixel buffer (16 or 32 bits a
// pixel), through a table from every 16-bit value to the buffer's pixel.
//
// Only what changed since the last frame is drawn again: rows whose pixels are as they were are
// skipped, and within a changed row only the span from its first to its last changed pixel is
// drawn. The rectangles of the buffer that were drawn are returned, so that only those need to
// be sent to the screen. The buffer is assumed to keep what was drawn into it; after anything
// else has drawn into it, Invalidate() makes the next frame draw everything.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

#include "platform/pixel_layout.h"

namespace sdl {

class FrameScaler {
public:
    // Frames of `srcWidth` x `srcHeight` pixels in `layout`, drawn into `dst` of a buffer of
    // `bytesPerPixel` (2 or 4) whose pixel for an 8-bit colour is `map(r, g, b)`; each channel
    // is widened to eight bits by plat::WidenNearest. Returns false (and draws nothing until
    // configured again) for sizes or depths it cannot draw.
    template <typename Map>
    bool Configure(int srcWidth, int srcHeight, const plat::PixelLayout& layout,
                   const SDL_Rect& dst, int bytesPerPixel, Map map) {
        if (!Layout(srcWidth, srcHeight, dst, bytesPerPixel)) return false;
        FillTable(layout, map);
        return true;
    }

    // The next frame is drawn whole.
    void Invalidate() { full_ = true; }

    // Draws what changed of the frame at `src` (rows `srcPitch` bytes apart) into the buffer at
    // `target` (rows `targetPitch` bytes apart, large enough for the destination rectangle).
    // Returns the rectangles drawn, in buffer coordinates, each band of adjacent changed rows
    // as one.
    const std::vector<SDL_Rect>& Draw(const std::uint16_t* src, int srcPitch, void* target,
                                      int targetPitch);

private:
    template <typename Fn>
    void FillTable(const plat::PixelLayout& layout, const Fn& map);
    bool Layout(int srcWidth, int srcHeight, const SDL_Rect& dst, int bytesPerPixel);
    template <typename Pixel>
    void DrawRows(const std::uint16_t* src, int srcPitch, unsigned char* target, int targetPitch);

    int srcWidth_ = 0;
    int srcHeight_ = 0;
    SDL_Rect dst_{};
    int bytesPerPixel_ = 0;
    bool full_ = true;
    std::vector<std::uint32_t> table_;     // 16-bit value -> buffer pixel
    std::vector<int> colStart_;            // first destination column of each source column
    std::vector<int> rowStart_;            // first destination row of each source row
    std::vector<std::uint16_t> previous_;  // the frame drawn last
    std::vector<unsigned char> row_;       // one destination row, drawn before it is sent
    std::vector<SDL_Rect> drawn_;
};

template <typename Fn>
void FrameScaler::FillTable(const plat::PixelLayout& layout, const Fn& map) {
    table_.resize(65536);
    for (std::uint32_t p = 0; p < 65536; ++p) {
        table_[p] = map(layout.red.WidenNearestOf(p), layout.green.WidenNearestOf(p),
                        layout.blue.WidenNearestOf(p));
    }
}

}  // namespace sdl
