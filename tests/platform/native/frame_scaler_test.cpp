// The frame scaler: nearest-pixel enlargement into a window buffer, and redrawing only what
// changed.
#include "platform/sdl/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// A buffer pixel that spells out the 8-bit colour.
std::uint32_t Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

// A source frame with a pitch wider than its width, every pixel different.
struct Source {
    int width;
    int height;
    int pitchPixels;
    std::vector<std::uint16_t> pixels;
    Source(int w, int h) : width(w), height(h), pitchPixels(w + 3) {
        pixels.assign(static_cast<std::size_t>(pitchPixels * h), 0x5555);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) At(x, y) = static_cast<std::uint16_t>((y * 40 + x) * 37);
    }
    std::uint16_t& At(int x, int y) {
        return pixels[static_cast<std::size_t>(y * pitchPixels + x)];
    }
    int Pitch() const { return pitchPixels * 2; }
};

struct Target {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    Target(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), kUntouched) {}
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    int Pitch() const { return width * 4; }
};

std::uint32_t From565(std::uint16_t p) {
    return Pack(plat::WidenNearest(p >> 11u, 5), plat::WidenNearest((p >> 5u) & 63u, 6),
                plat::WidenNearest(p & 31u, 5));
}

// Every target pixel is the source pixel nearest to its centre inside `dst`, untouched outside.
void ExpectNearest(Source& src, const Target& t, const SDL_Rect& dst) {
    int wrong = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const bool inside = x >= dst.x && y >= dst.y && x < dst.x + dst.w && y < dst.y + dst.h;
            std::uint32_t want = kUntouched;
            if (inside) {
                const int sx = ((x - dst.x) * 2 + 1) * src.width / (2 * dst.w);
                const int sy = ((y - dst.y) * 2 + 1) * src.height / (2 * dst.h);
                want = From565(src.At(sx, sy));
            }
            if (t.At(x, y) != want && ++wrong <= 5) {
                ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << t.At(x, y)
                              << ", want " << want;
            }
        }
    }
}

bool Configure565(sdl::FrameScaler& scaler, const Source& src, const SDL_Rect& dst) {
    return scaler.Configure(src.width, src.height, plat::kLayout565, dst, 4, Pack);
}

TEST(FrameScaler, DrawsTheNearestSourcePixelForEveryScale) {
    struct Case {
        const char* what;
        int srcW, srcH;
        SDL_Rect dst;
        int targetW, targetH;
    } cases[] = {
        {"three times, bars left and right", 8, 6, {4, 0, 24, 18}, 32, 18},
        {"four and a half times", 4, 3, {1, 2, 18, 13}, 20, 16},
        {"3.2 times", 10, 5, {0, 0, 32, 16}, 32, 16},
        {"smaller than the frame", 10, 8, {1, 1, 4, 3}, 6, 5},
        {"same size", 5, 4, {0, 0, 5, 4}, 5, 4},
        // Rows long enough to be streamed, starting off a 16-byte boundary.
        {"nine times, long rows", 41, 4, {3, 0, 369, 36}, 373, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Source src(c.srcW, c.srcH);
        Target t(c.targetW, c.targetH);
        sdl::FrameScaler scaler;
        ASSERT_TRUE(Configure565(scaler, src, c.dst));
        const auto& drawn = scaler.Draw(src.pixels.data(), src.Pitch(), t.pixels.data(), t.Pitch());
        ExpectNearest(src, t, c.dst);
        ASSERT_EQ(drawn.size(), 1u);  // one band of adjacent rows
        EXPECT_EQ(drawn[0].x, c.dst.x);
        EXPECT_EQ(drawn[0].y, c.dst.y);
        EXPECT_EQ(drawn[0].w, c.dst.w);
        EXPECT_EQ(drawn[0].h, c.dst.h);
    }
}

TEST(FrameScaler, RedrawsOnlyWhatChangedUntilInvalidated) {
    Source src(8, 6);
    Target t(16, 12);
    const SDL_Rect dst{0, 0, 16, 12};
    sdl::FrameScaler scaler;
    ASSERT_TRUE(Configure565(scaler, src, dst));
    scaler.Draw(src.pixels.data(), src.Pitch(), t.pixels.data(), t.Pitch());

    // The same frame again: nothing to draw.
    EXPECT_TRUE(scaler.Draw(src.pixels.data(), src.Pitch(), t.pixels.data(), t.Pitch()).empty());

    // Two pixels apart on one row, and one on a row further down: two bands, each as wide as
    // its changes.
    src.At(2, 1) = 0xF800;
    src.At(5, 1) = 0x07E0;
    src.At(7, 4) = 0x001F;
    const auto drawn = scaler.Draw(src.pixels.data(), src.Pitch(), t.pixels.data(), t.Pitch());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 4);
    EXPECT_EQ(drawn[0].y, 2);
    EXPECT_EQ(drawn[0].w, 8);
    EXPECT_EQ(drawn[0].h, 2);
    EXPECT_EQ(drawn[1].x, 14);
    EXPECT_EQ(drawn[1].y, 8);
    EXPECT_EQ(drawn[1].w, 2);
    EXPECT_EQ(drawn[1].h, 2);
    ExpectNearest(src, t, dst);

    // Adjacent changed rows make one band spanning both rows' changes.
    src.At(1, 2) = 1;
    src.At(6, 3) = 2;
    const auto band = scaler.Draw(src.pixels.data(), src.Pitch(), t.pixels.data(), t.Pitch());
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].x, 2);
    EXPECT_EQ(band[0].y, 4);
    EXPECT_EQ(band[0].w, 12);
    EXPECT_EQ(band[0].h, 4);

    // Something else drew over the buffer: invalidated, everything is drawn again.
    std::fill(t.pixels.begin(), t.pixels.end(), 0u);
    scaler.Invalidate();
    const auto all = scaler.Draw(src.pixels.data(), src.Pitch(), t.pixels.data(), t.Pitch());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].h, 12);
    ExpectNearest(src, t, dst);
}

TEST(FrameScaler, TableExpandsEachLayoutsChannelsAndSixteenBitBuffersWork) {
    struct Case {
        const char* what;
        std::uint32_t r, g, b;
        std::uint16_t pixel;
        std::uint32_t want;
    } cases[] = {
        {"5-6-5 white", 0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFFFFF},
        {"5-6-5 lowest steps", 0xF800, 0x07E0, 0x001F, 0x0821, Pack(8, 4, 8)},
        {"5-5-5 ignores the top bit", 0x7C00, 0x03E0, 0x001F, 0x8000 | 0x7C00, 0xFF0000},
        {"5-5-5 green", 0x7C00, 0x03E0, 0x001F, 0x03E0, 0x00FF00},
        // The nearest level, where repeating the top bits would give 24, 44 and 198.
        {"5-6-5 nearest levels", 0xF800, 0x07E0, 0x001F, 3 << 11 | 11 << 5 | 24, Pack(25, 45, 197)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::FrameScaler scaler;
        std::uint32_t out = kUntouched;
        ASSERT_TRUE(scaler.Configure(1, 1, plat::PixelLayout::FromMasks(c.r, c.g, c.b),
                                     SDL_Rect{0, 0, 1, 1}, 4, Pack));
        scaler.Draw(&c.pixel, 2, &out, 4);
        EXPECT_EQ(out, c.want);
    }

    // A 16-bit buffer gets the table's low 16 bits, two pixels wide per source pixel.
    sdl::FrameScaler scaler;
    const auto to565 = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return static_cast<std::uint32_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    };
    ASSERT_TRUE(scaler.Configure(2, 1, plat::kLayout555, SDL_Rect{0, 0, 4, 2}, 2, to565));
    const std::uint16_t frame[2] = {0x7C00, 0x001F};
    std::uint16_t buffer[8] = {};
    scaler.Draw(frame, 4, buffer, 8);
    const std::uint16_t want[8] = {0xF800, 0xF800, 0x001F, 0x001F, 0xF800, 0xF800, 0x001F, 0x001F};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], want[i]) << i;

    // Depths and sizes it cannot draw are refused, and nothing is drawn after.
    EXPECT_FALSE(scaler.Configure(2, 1, plat::kLayout555, SDL_Rect{0, 0, 4, 2}, 3, to565));
    EXPECT_FALSE(scaler.Configure(0, 1, plat::kLayout555, SDL_Rect{0, 0, 4, 2}, 2, to565));
    EXPECT_TRUE(scaler.Draw(frame, 4, buffer, 8).empty());
}

}  // namespace

namespace {

// Every argument is checked at both ends of its range: a refused layout draws nothing until a
// good one comes, also where a good one came before; a new layout draws the next frame whole.
TEST(FrameScaler, RefusesWhatItCannotDrawAtEachEndOfEveryRange) {
    struct Case {
        const char* what;
        int srcWidth, srcHeight;
        SDL_Rect dst;
        int bytesPerPixel;
        bool ok;
    };
    const Case cases[] = {
        {"smallest", 1, 1, {0, 0, 1, 1}, 4, true},
        {"16-bit buffer", 8, 6, {0, 0, 16, 12}, 2, true},
        {"no source width", 0, 6, {0, 0, 16, 12}, 4, false},
        {"no source height", 8, 0, {0, 0, 16, 12}, 4, false},
        {"negative source width", -8, 6, {0, 0, 16, 12}, 4, false},
        {"no destination width", 8, 6, {0, 0, 0, 12}, 4, false},
        {"no destination height", 8, 6, {0, 0, 16, 0}, 4, false},
        {"negative destination height", 8, 6, {0, 0, 16, -1}, 4, false},
        {"left of the buffer", 8, 6, {-1, 0, 16, 12}, 4, false},
        {"above the buffer", 8, 6, {0, -1, 16, 12}, 4, false},
        {"1 byte a pixel", 8, 6, {0, 0, 16, 12}, 1, false},
        {"3 bytes a pixel", 8, 6, {0, 0, 16, 12}, 3, false},
        {"8 bytes a pixel", 8, 6, {0, 0, 16, 12}, 8, false},
    };
    Source src(8, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::FrameScaler scaler;
        // A good layout first: a refused one must not leave it in force.
        ASSERT_TRUE(Configure565(scaler, src, SDL_Rect{0, 0, 16, 12}));
        EXPECT_EQ(scaler.Configure(c.srcWidth, c.srcHeight, plat::kLayout565, c.dst,
                                   c.bytesPerPixel, Pack),
                  c.ok);
        Target t(16, 12);
        const bool drew =
            !scaler.Draw(src.pixels.data(), src.Pitch(), t.pixels.data(), t.Pitch()).empty();
        EXPECT_EQ(drew, c.ok);
        if (!c.ok) {
            EXPECT_EQ(std::count(t.pixels.begin(), t.pixels.end(), kUntouched),
                      static_cast<std::ptrdiff_t>(t.pixels.size()));
        }
    }

    // Source rows closer than the width's bytes are refused; exactly the width is fine.
    sdl::FrameScaler scaler;
    ASSERT_TRUE(Configure565(scaler, src, SDL_Rect{0, 0, 16, 12}));
    Target t(16, 12);
    for (int pitch : {8, 15}) {
        EXPECT_TRUE(scaler.Draw(src.pixels.data(), pitch, t.pixels.data(), t.Pitch()).empty())
            << pitch;
    }
    EXPECT_EQ(std::count(t.pixels.begin(), t.pixels.end(), kUntouched),
              static_cast<std::ptrdiff_t>(t.pixels.size()));
    std::vector<std::uint16_t> packed(8 * 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) packed[static_cast<std::size_t>(y * 8 + x)] = src.At(x, y);
    EXPECT_FALSE(scaler.Draw(packed.data(), 16, t.pixels.data(), t.Pitch()).empty());
    ExpectNearest(src, t, SDL_Rect{0, 0, 16, 12});

    // A new layout draws the unchanged frame whole, where it now goes.
    ASSERT_TRUE(Configure565(scaler, src, SDL_Rect{4, 3, 8, 6}));
    Target moved(16, 12);
    const auto all =
        scaler.Draw(src.pixels.data(), src.Pitch(), moved.pixels.data(), moved.Pitch());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].x, 4);
    EXPECT_EQ(all[0].y, 3);
    EXPECT_EQ(all[0].w, 8);
    EXPECT_EQ(all[0].h, 6);
    ExpectNearest(src, moved, SDL_Rect{4, 3, 8, 6});
}

}  // namespace
