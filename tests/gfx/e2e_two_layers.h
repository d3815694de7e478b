// The end-to-end scene of the display tests of both platforms: two layers composed by the klDraw
// layer on the platform's own display and presented. A background object (red left half, blue
// right half) is copied to the whole screen; over it a second object with a green bar on its
// colour key is drawn turned by 90 degrees.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/kldraw.h"
#include "gfx/layers.h"

namespace e2e {

// Where the turned object goes on the screen: a 40x40 box straddling the two halves.
inline constexpr int kBoxLeft = 140;
inline constexpr int kBoxTop = 100;
inline constexpr int kBoxSize = 40;

inline std::uint16_t Pixel(unsigned r5, unsigned g5, unsigned b5) {
    return static_cast<std::uint16_t>((r5 << pixelFormat.redShift) |
                                      (g5 << pixelFormat.greenShift) |
                                      (b5 << pixelFormat.blueShift));
}
inline std::uint16_t Red() {
    return Pixel(31, 0, 0);
}
inline std::uint16_t Blue() {
    return Pixel(0, 0, 31);
}
inline std::uint16_t Green() {
    return Pixel(0, 31, 0);
}

inline bool Paint(int id, std::uint16_t (*value)(int, int)) {
    plat::SurfaceDesc d;
    plat::Surface* s = objectTable[id].surface;
    if (s == nullptr || s->Lock(d, plat::DDLOCK_WAIT) != plat::kOk) return false;
    for (std::uint32_t y = 0; y < d.height; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(d.surface) +
                                                     static_cast<std::int64_t>(y) * d.pitch);
        for (std::uint32_t x = 0; x < d.width; ++x)
            row[x] = value(static_cast<int>(x), static_cast<int>(y));
    }
    s->Unlock();
    return true;
}

// Adds the two layers (the display is up and the layer list exists), draws and presents them.
inline void ComposeAndPresent() {
    int background = klDrawCreateObject();
    int sprite = klDrawCreateObject();
    ASSERT_GT(background, 0);
    ASSERT_GT(sprite, 0);
    ASSERT_TRUE(Paint(background, [](int x, int) { return x < 160 ? Red() : Blue(); }));
    // Magenta (the key) everywhere but a bar of 30 columns by 10 rows.
    ASSERT_TRUE(Paint(sprite, [](int x, int y) {
        return (x >= 5 && x < 35 && y >= 15 && y < 25) ? Green() : Pixel(31, 0, 31);
    }));

    DrawLayer* under = AddLayer(1);
    under->object = background;
    under->srcRight = 320;
    under->srcBottom = 240;
    under->visible = 1;

    DrawLayer* over = AddLayer(2);
    over->object = sprite;
    over->x = kBoxLeft;
    over->y = kBoxTop;
    over->right = kBoxLeft + kBoxSize;
    over->bottom = kBoxTop + kBoxSize;
    over->srcRight = kBoxSize;
    over->srcBottom = kBoxSize;
    over->angle = 90;
    over->visible = 1;

    DrawLayers();
    ASSERT_EQ(klDrawPresent(), 1);
}

// The 320x240 area of a surface, row by row.
inline std::vector<std::uint16_t> Read(plat::Surface* s) {
    std::vector<std::uint16_t> out;
    plat::SurfaceDesc d;
    if (s == nullptr || s->Lock(d, plat::DDLOCK_WAIT) != plat::kOk) return out;
    for (int y = 0; y < kScreenHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(
            static_cast<const std::uint8_t*>(d.surface) + static_cast<std::int64_t>(y) * d.pitch);
        out.insert(out.end(), row, row + kScreenWidth);
    }
    s->Unlock();
    return out;
}

// What the composed frame must show: the halves around the box, the background through the
// sprite's key, and the bar standing upright (10 wide, 30 high) inside the box.
inline void ExpectScene(const std::vector<std::uint16_t>& frame) {
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    EXPECT_EQ(at(0, 0), Red());
    EXPECT_EQ(at(159, 239), Red());
    EXPECT_EQ(at(160, 0), Blue());
    EXPECT_EQ(at(319, 239), Blue());
    EXPECT_EQ(at(kBoxLeft + 1, kBoxTop + 1), Red());  // the key lets the background through
    EXPECT_EQ(at(kBoxLeft + kBoxSize - 2, kBoxTop + 1), Blue());
    int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1, count = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (at(x, y) != Green()) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(count, 300);
    EXPECT_EQ(right - left + 1, 10);
    EXPECT_EQ(bottom - top + 1, 30);
    EXPECT_GE(left, kBoxLeft);
    EXPECT_LT(right, kBoxLeft + kBoxSize);
    EXPECT_GE(top, kBoxTop);
    EXPECT_LT(bottom, kBoxTop + kBoxSize);
}

}  // namespace e2e
