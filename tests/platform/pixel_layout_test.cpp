// The one description of pixel layouts: channels from masks, narrowing, and the two widening
// rules with the values where they part.
#include "platform/pixel_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

TEST(PixelLayout, ChannelsFromMasks) {
    struct Case {
        std::uint32_t mask;
        int shift, bits, loss;
        std::uint32_t field;
    } cases[] = {
        {0xF800, 11, 5, 3, 31},    {0x07E0, 5, 6, 2, 63},         {0x001F, 0, 5, 3, 31},
        {0x7C00, 10, 5, 3, 31},    {0x03E0, 5, 5, 3, 31},         {0, 0, 0, 8, 0},
        {0xFF0000, 16, 8, 0, 255}, {0x3FF00000, 20, 10, 0, 1023}, {0x80000000u, 31, 1, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const plat::Channel ch = plat::Channel::FromMask(c.mask);
        EXPECT_EQ(ch.shift, c.shift);
        EXPECT_EQ(ch.bits, c.bits);
        EXPECT_EQ(ch.Loss(), c.loss);
        EXPECT_EQ(ch.Field(), c.field);
    }
    // A 5-5-5 pixel's top bit belongs to no channel.
    EXPECT_EQ(plat::kLayout555.red.Value(0xFC00), 31u);
    EXPECT_EQ(plat::kLayout565.green.Value(0x07E0), 63u);
}

TEST(PixelLayout, NarrowKeepsEachComponentsTopBits) {
    EXPECT_EQ(plat::kLayout565.Narrow(255, 0, 255), 0xF81Fu);
    EXPECT_EQ(plat::kLayout555.Narrow(255, 0, 255), 0x7C1Fu);
    EXPECT_EQ(plat::kLayout565.Narrow(0x87, 0x43, 0x0F), 0x8201u);
    EXPECT_EQ(plat::kLayout555.Narrow(0x87, 0x43, 0x0F), 0x4101u);
    EXPECT_EQ(plat::PixelLayout::FromMasks(0xF800, 0x07E0, 0x001F), plat::kLayout565);
    EXPECT_NE(plat::kLayout565, plat::kLayout555);
}

// GDI's rule: the top bits repeated, so that narrowing the widened value gives the value back.
TEST(PixelLayout, WidenRepeatRepeatsTheTopBits) {
    for (int v = 0; v < 32; ++v) {
        EXPECT_EQ(plat::WidenRepeat(v, 5), (v << 3) | (v >> 2)) << v;
        EXPECT_EQ(plat::kLayout565.red.Narrow(plat::WidenRepeat(v, 5)) >> 11, unsigned(v)) << v;
    }
    for (int v = 0; v < 64; ++v) {
        EXPECT_EQ(plat::WidenRepeat(v, 6), (v << 2) | (v >> 4)) << v;
        EXPECT_EQ(plat::kLayout565.green.Narrow(plat::WidenRepeat(v, 6)) >> 5, unsigned(v)) << v;
    }
    for (int bits = 1; bits <= 8; ++bits) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(plat::WidenRepeat(0, bits), 0);
        EXPECT_EQ(plat::WidenRepeat((1u << bits) - 1u, bits), 255);
    }
    EXPECT_EQ(plat::WidenRepeat(1023, 10), 255);  // wider fields give their top eight bits
    EXPECT_EQ(plat::WidenRepeat(0x200, 10), 0x80);
    EXPECT_EQ(plat::WidenRepeat(5, 0), 0);
}

// A display's rule: the nearest of the 256 levels.
TEST(PixelLayout, WidenNearestTakesTheNearestLevel) {
    for (int bits = 1; bits <= 8; ++bits) {
        const int top = (1 << bits) - 1;
        for (int v = 0; v <= top; ++v) {
            EXPECT_EQ(plat::WidenNearest(v, bits), std::lround(v * 255.0 / top))
                << bits << ":" << v;
        }
    }
    // Where the two rules part for five bits, each one's answer.
    struct Case {
        std::uint32_t value;
        int repeat, nearest;
    } parts[] = {{3, 24, 25}, {7, 57, 58}, {24, 198, 197}, {28, 231, 230}};
    for (const Case& c : parts) {
        EXPECT_EQ(plat::WidenRepeat(c.value, 5), c.repeat) << c.value;
        EXPECT_EQ(plat::WidenNearest(c.value, 5), c.nearest) << c.value;
    }
}

}  // namespace
