// The high-definition draw: where the water lies in an output, what calm and sloped water show,
// the gloss, and every path this processor can run (and the worker pool) against the reference
// over random, runaway and extreme height fields, every gloss mask, every refraction shift and
// output sizes from one pixel to 3840 x 2160 with a pitch wider than the rows.
#include "ripple/hd_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ripple/ripple_engine.h"
#include "ripple/water_pass.h"

namespace {

using Field = std::vector<std::int32_t>;

class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    std::uint32_t operator()() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }

private:
    std::uint32_t s_;
};

enum class Heights { kZero, kSmall, kRunaway, kWide, kExtremes, kRings, kDrops };

const char* Name(Heights h) {
    switch (h) {
        case Heights::kZero:
            return "zero";
        case Heights::kSmall:
            return "small";
        case Heights::kRunaway:
            return "runaway";
        case Heights::kWide:
            return "wide";
        case Heights::kExtremes:
            return "extremes";
        case Heights::kRings:
            return "rings";
        case Heights::kDrops:
            return "drops";
    }
    return "?";
}

// Heights over the whole field, rim included (the draw must cope with any field it is handed).
Field MakeField(Heights kind, Noise& rng) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    static const std::int32_t extremes[] = {kMin, kMin + 1, kMax,   kMax - 1, 0,      1,
                                            -1,   32767,    -32768, 65536,    -65536, 1 << 30};
    Field f(kFieldCells, 0);
    for (std::int32_t& v : f) {
        switch (kind) {
            case Heights::kZero:
                break;
            case Heights::kSmall:
                v = static_cast<std::int32_t>(rng() % 6001) - 3000;
                break;
            case Heights::kRunaway:
                v = static_cast<std::int32_t>(rng() % 400001) - 200000;
                break;
            case Heights::kWide:
                v = static_cast<std::int32_t>(rng());
                break;
            case Heights::kExtremes:
                v = extremes[rng() % (sizeof extremes / sizeof extremes[0])];
                break;
            case Heights::kRings:
            case Heights::kDrops:
                break;
        }
    }
    // Smooth water like the pass makes: neighbouring pixels sample the picture close together,
    // in one row or straddling two, and over steep slopes far apart.
    if (kind == Heights::kRings)
        for (int y = 0; y < kFieldRows; ++y)
            for (int x = 0; x < kFieldStride; ++x)
                f[static_cast<size_t>(y) * kFieldStride + x] = static_cast<std::int32_t>(
                    6000.0 * std::sin(x * 0.21 + y * 0.05) * std::cos(y * 0.17 - x * 0.03));
    // Rings around a few drops on still water, one of them over the rim: the draw meets still
    // water beside moving water at every phase of its groups of pixels.
    if (kind == Heights::kDrops)
        for (int drop = 0; drop < 6; ++drop) {
            const int cx = drop == 0 ? -1 : static_cast<int>(rng() % kWaterWidth);
            const int cy = drop == 0 ? 100 : static_cast<int>(rng() % kWaterHeight);
            const int radius = 3 + static_cast<int>(rng() % 25);
            for (int y = -kFieldBorder; y < kWaterHeight + kFieldBorder; ++y)
                for (int x = -kFieldBorder; x < kWaterWidth + kFieldBorder; ++x) {
                    const double d = std::hypot(x - cx, y - cy);
                    if (d < radius)
                        f[CRippleEngine::Cell(x, y)] += static_cast<std::int32_t>(
                            4000.0 * std::cos(d * 1.3) * (1.0 - d / radius));
                }
        }
    return f;
}

const std::int32_t* Water(const Field& f) {
    return f.data() + CRippleEngine::Cell(0, 0);
}

HdBackground RandomBackground(const HdGeometry& g, Noise& rng) {
    HdBackground b;
    b.Allocate(g.waterWidth, g.waterHeight);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) b.Row(y)[x] = rng() & 0xFFFFFF;
    b.RepeatEdges();
    return b;
}

// An output with a pitch wider than its rows, filled with noise the draw must overwrite.
struct Output {
    std::ptrdiff_t pitch;
    std::vector<std::uint8_t> bytes;
    Output(const HdGeometry& g, Noise& rng)
        : pitch(4 * static_cast<std::ptrdiff_t>(g.width) + 12),
          bytes(static_cast<size_t>(pitch) * g.height) {
        const std::uint32_t fill = rng() | 0x01000000u;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) std::memcpy(&bytes[i], &fill, 4);
    }
    std::uint32_t At(int x, int y) const {
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + y * pitch + 4 * x, 4);
        return v;
    }
};

TEST(HdDraw, WaterKeepsItsShapeBetweenBlackBars) {
    struct Case {
        int w, h, left, top, waterWidth, waterHeight;
    };
    const Case cases[] = {
        {320, 240, 0, 0, 320, 240},
        {1920, 1080, 240, 0, 1440, 1080},
        {1280, 1024, 0, 32, 1280, 960},
        {3840, 2160, 480, 0, 2880, 2160},
        {1366, 768, 171, 0, 1024, 768},
        {1, 1, 0, 0, 1, 1},
        {0, -5, 0, 0, 1, 1},
        {1000, 1, 499, 0, 1, 1},
        {1, 1000, 0, 499, 1, 1},
        {152, 112, 1, 0, 149, 112},
    };
    for (const Case& c : cases) {
        const HdGeometry g = HdFit(c.w, c.h);
        EXPECT_EQ(g.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(g.top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(g.waterWidth, c.waterWidth) << c.w << "x" << c.h;
        EXPECT_EQ(g.waterHeight, c.waterHeight) << c.w << "x" << c.h;
    }
}

// Calm water shows the background pixel for pixel, whatever the gloss and refraction, and the
// bars are black.
TEST(HdDraw, CalmWaterIsTheBackground) {
    Noise rng(1);
    const Field calm(kFieldCells, 0);
    for (const auto& size : {std::pair{1920, 1080}, std::pair{641, 479}, std::pair{1, 1}}) {
        HdDrawer drawer(size.first, size.second);
        const HdGeometry& g = drawer.Geometry();
        const HdBackground bg = RandomBackground(g, rng);
        int count = 0;
        const HdPath* paths = HdPathsAvailable(count);
        for (int i = 0; i < count; ++i) {
            Output out(g, rng);
            drawer.Draw(Water(calm), 1, 7, bg, out.bytes.data(), out.pitch, paths[i], false);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    const bool water = x >= g.left && x < g.left + g.waterWidth && y >= g.top &&
                                       y < g.top + g.waterHeight;
                    const std::uint32_t want = water ? bg.Row(y - g.top)[x - g.left] : 0;
                    ASSERT_EQ(out.At(x, y), want) << paths[i].name << " " << g.width << "x"
                                                  << g.height << " at " << x << "," << y;
                }
        }
    }
}

// A slope that the standard draw turns into an offset of exactly one cell moves the picture by
// one cell's width of the output: two pixels at 640 x 480.
TEST(HdDraw, OneCellOfOffsetIsOneCellOfTheOutput) {
    for (int refract : {1, 4, 9}) {
        Field f(kFieldCells, 0);
        for (int y = -kFieldBorder; y < kWaterHeight + kFieldBorder; ++y)
            for (int x = -kFieldBorder; x < kWaterWidth + kFieldBorder; ++x)
                f[CRippleEngine::Cell(x, y)] = -(x + 100) * (1 << refract);  // h - right = 2^r
        HdDrawer drawer(640, 480);
        HdBackground bg;
        bg.Allocate(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) bg.Row(y)[x] = static_cast<std::uint32_t>(x & 0xFF);
        bg.RepeatEdges();
        Noise rng(2);
        Output out(drawer.Geometry(), rng);
        drawer.Draw(Water(f), refract, 0, bg, out.bytes.data(), out.pitch, HdPathReference(),
                    false);
        for (int x : {10, 100, 300, 500})
            EXPECT_EQ(out.At(x, 240), static_cast<std::uint32_t>((x + 2) & 0xFF))
                << "refract " << refract << " x " << x;
    }
}

// Gloss on 8-bit channels as on 5-bit ones: a height lifts a channel by half of itself in
// 256ths, a trough brightens up to white, a crest darkens to half at most, and only the
// channels of the mask change.
TEST(HdDraw, GlossFollowsTheHeightOnTheMaskedChannels) {
    struct Case {
        std::int32_t height;
        int mask;
        std::uint32_t want;  // from 0x00806040
    };
    const Case cases[] = {
        {0, 7, 0x806040},       {20, 7, 0x765636},         {20, 1, 0x766040},
        {20, 2, 0x805640},      {20, 4, 0x806036},         {-20, 7, 0x8A6A4A},
        {-1000, 7, 0xFFFFFF},   {1000, 7, 0x403020},       {-1000, 5, 0xFF60FF},
        {1 << 30, 7, 0x403020}, {-(1 << 30), 7, 0xFFFFFF},
    };
    HdDrawer drawer(320, 240);
    HdBackground bg;
    bg.Allocate(320, 240, 0x806040);
    bg.RepeatEdges();
    for (const Case& c : cases) {
        Field f(kFieldCells, c.height);
        int count = 0;
        const HdPath* paths = HdPathsAvailable(count);
        for (int i = 0; i < count; ++i) {
            Noise rng(3);
            Output out(drawer.Geometry(), rng);
            drawer.Draw(Water(f), 30, c.mask, bg, out.bytes.data(), out.pitch, paths[i], false);
            EXPECT_EQ(out.At(160, 120), c.want)
                << paths[i].name << " height " << c.height << " mask " << c.mask;
        }
    }
}

// A background of the wrong size is not read: the output is all black.
TEST(HdDraw, MismatchedBackgroundLeavesOnlyBlack) {
    Noise rng(4);
    HdDrawer drawer(400, 300);
    HdBackground bg;
    bg.Allocate(320, 240, 0xFFFFFF);
    const Field f = MakeField(Heights::kSmall, rng);
    Output out(drawer.Geometry(), rng);
    drawer.Draw(Water(f), 3, 7, bg, out.bytes.data(), out.pitch);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) ASSERT_EQ(out.At(x, y), 0u) << x << "," << y;
}

// Every path and the pool give the reference's bytes. The small sizes run every gloss mask with
// every refraction shift and several fields; the large ones a spread of them.
TEST(HdDraw, PathsAndPoolMatchTheReference) {
    struct Size {
        int w, h;
        int cases;  // how many (field, mask, shift) combinations
    };
    const Size sizes[] = {{1, 1, 240}, {321, 241, 240}, {1366, 768, 16}, {3840, 2160, 3}};
    const Heights kinds[] = {Heights::kZero,     Heights::kSmall, Heights::kRunaway, Heights::kWide,
                             Heights::kExtremes, Heights::kRings, Heights::kDrops};
    constexpr int kKinds = sizeof kinds / sizeof kinds[0];
    int count = 0;
    const HdPath* paths = HdPathsAvailable(count);
    // The report names the paths that ran (the processor decides which).
    std::string names;
    for (int i = 0; i < count; ++i) names += std::string(i ? " " : "") + paths[i].name;
    RecordProperty("paths", names);
    Noise rng(5);
    std::vector<Field> fields;
    for (Heights k : kinds) fields.push_back(MakeField(k, rng));
    for (const Size& size : sizes) {
        HdDrawer drawer(size.w, size.h);
        const HdGeometry& g = drawer.Geometry();
        const HdBackground bg = RandomBackground(g, rng);
        for (int n = 0; n < size.cases; ++n) {
            const int kind = n % kKinds;
            const int mask = (n * 3) % 8;
            const int refract = 1 + (n * 7) % 30;
            const std::string what = std::to_string(size.w) + "x" + std::to_string(size.h) + " " +
                                     Name(kinds[kind]) + " mask " + std::to_string(mask) +
                                     " shift " + std::to_string(refract);
            const std::uint32_t seed = rng();
            Noise wantNoise(seed);
            Output want(g, wantNoise);
            drawer.Draw(Water(fields[kind]), refract, mask, bg, want.bytes.data(), want.pitch,
                        paths[0], false);
            for (int i = 0; i < count; ++i) {
                for (bool pool : {false, true}) {
                    if (i == 0 && !pool) continue;
                    Noise gotNoise(seed);
                    Output got(g, gotNoise);
                    drawer.Draw(Water(fields[kind]), refract, mask, bg, got.bytes.data(), got.pitch,
                                paths[i], pool);
                    // Both start from the same noise: the bytes past each row, which are
                    // not the draw's, must be left as they were.
                    ASSERT_TRUE(got.bytes == want.bytes)
                        << paths[i].name << (pool ? " with the pool, " : ", ") << what;
                }
            }
        }
    }
}

}  // namespace

namespace {

// The water of a run: drops now and then on still water, moved on by the pass.
class Pond {
public:
    Pond() : prev_(kFieldCells, 0), work_(kFieldCells, 0), bg_(640 * 241, 0), target_(640 * 240) {}
    void Pass(Noise& rng, bool drop) {
        if (drop)
            work_[CRippleEngine::Cell(static_cast<int>(rng() % kWaterWidth),
                                      static_cast<int>(rng() % kWaterHeight))] =
                static_cast<std::int32_t>(rng() % 7000 + 1000);
        WaterPassArgs a;
        a.prev = prev_.data() + CRippleEngine::Cell(0, 0);
        a.work = work_.data() + CRippleEngine::Cell(0, 0);
        a.background = bg_.data();
        a.backgroundPitch = 640;
        a.backgroundSize = static_cast<std::ptrdiff_t>(bg_.size());
        a.target = target_.data();
        a.targetPitch = 640;
        a.refract = 7;
        a.decay = 6;
        WaterPlainReference(a);
        prev_.swap(work_);
    }
    const Field& Heights() const { return prev_; }

private:
    Field prev_, work_;
    std::vector<std::uint8_t> bg_, target_;
};

bool Inside(const std::vector<HdRect>& rects, int x, int y) {
    for (const HdRect& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

}  // namespace

// Runs of changed cells a few cells apart, at every phase of the paths' groups of pixels: the
// pixels between two runs, and those of a run that starts inside the group that ends the run
// before it, are drawn as a whole draw gives them.
TEST(HdDraw, UpdatesDrawRunsThatLieCloseTogether) {
    int count = 0;
    const HdPath* paths = HdPathsAvailable(count);
    // About 3 and 5 output pixels a cell: gaps of one cell and more fall inside a group.
    for (const auto& size : {std::pair{1024, 768}, std::pair{1600, 1200}}) {
        Noise rng(12);
        const HdGeometry g = HdFit(size.first, size.second);
        const HdBackground bg = RandomBackground(g, rng);
        const Field before = MakeField(Heights::kRings, rng);
        // On every fourth row of cells, changed cells farther and farther apart, each row
        // starting at another column.
        Field after = before;
        for (int y = 0; y < kWaterHeight; y += 4)
            for (int x = y / 4 * 3 % 16, gap = 4; x < kWaterWidth; x += gap, gap = gap % 12 + 1)
                after[CRippleEngine::Cell(x, y)] += 3000;
        Noise fill(3);
        Output want(g, fill);
        HdDrawer whole(size.first, size.second);
        whole.Draw(Water(after), 7, 7, bg, want.bytes.data(), want.pitch, paths[0], false);
        for (int i = 0; i < count; ++i) {
            Noise same(3);
            Output out(g, same);
            HdDrawer drawer(size.first, size.second);
            std::vector<HdRect> changed;
            drawer.Update(Water(before), 7, 7, bg, out.bytes.data(), out.pitch, false, changed,
                          paths[i], false);
            drawer.Update(Water(after), 7, 7, bg, out.bytes.data(), out.pitch, true, changed,
                          paths[i], false);
            EXPECT_TRUE(out.bytes == want.bytes)
                << paths[i].name << " " << g.width << "x" << g.height;
        }
    }
}

// Drawn over the frame before, only where the cells changed, every path (and the pool) leaves
// the output as a whole draw of the frame leaves it, and the rectangles it gives hold every
// pixel that changed. Still water is not drawn again: a frame after one drop on still water
// draws a small part of the output.
TEST(HdDraw, UpdatesOverTheLastFrameGiveTheWholeDrawsPixels) {
    int count = 0;
    const HdPath* paths = HdPathsAvailable(count);
    // 1366 x 768 is just above what the pool draws.
    for (const auto& size : {std::pair{1366, 768}, std::pair{321, 241}}) {
        Noise rng(6);
        HdDrawer whole(size.first, size.second);
        const HdGeometry& g = whole.Geometry();
        const HdBackground bg = RandomBackground(g, rng);
        struct Updating {
            const HdPath* path;
            bool pool;
            HdDrawer drawer;
            Output out;
            std::vector<HdRect> changed;
        };
        // Every output starts from the same noise: the bytes past each row, which are not the
        // draw's, stay as they were.
        const auto noisy = [&g] {
            Noise fill(9);
            return Output(g, fill);
        };
        std::vector<Updating> updating;
        for (int i = 0; i < count; ++i)
            for (bool pool : {false, true})
                updating.push_back(
                    {&paths[i], pool, HdDrawer(size.first, size.second), noisy(), {}});
        Output want = noisy(), before = noisy();
        Pond pond;
        for (int frame = 0; frame < 40; ++frame) {
            pond.Pass(rng, frame % 12 == 0);
            // Frame 25 shows another gloss, which changes pixels whose cells did not.
            const int mask = frame >= 25 ? 5 : 7;
            before.bytes = want.bytes;
            whole.Draw(Water(pond.Heights()), 7, mask, bg, want.bytes.data(), want.pitch, paths[0],
                       false);
            for (Updating& u : updating) {
                const std::string what = std::string(u.path->name) + (u.pool ? "+pool " : " ") +
                                         std::to_string(g.width) + "x" + std::to_string(g.height) +
                                         " frame " + std::to_string(frame);
                // The first frame's output holds noise, not a frame.
                u.drawer.Update(Water(pond.Heights()), 7, mask, bg, u.out.bytes.data(), u.out.pitch,
                                frame > 0, u.changed, *u.path, u.pool);
                ASSERT_TRUE(u.out.bytes == want.bytes) << what;
                if (frame == 0 || frame == 25) {
                    ASSERT_EQ(u.changed.size(), 1u) << what;
                    EXPECT_EQ(u.changed[0].width, g.width) << what;
                    EXPECT_EQ(u.changed[0].height, g.height) << what;
                    continue;
                }
                long area = 0;
                for (const HdRect& r : u.changed) {
                    ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 &&
                                r.x + r.width <= g.width && r.y + r.height <= g.height)
                        << what;
                    area += static_cast<long>(r.width) * r.height;
                }
                // The rectangles do not depend on the path: the first one's are checked whole.
                if (&u != &updating.front()) {
                    ASSERT_EQ(u.changed.size(), updating.front().changed.size()) << what;
                    continue;
                }
                for (int y = 0; y < g.height; ++y) {
                    for (int x = 0; x < g.width; ++x) {
                        if (want.At(x, y) != before.At(x, y)) {
                            ASSERT_TRUE(Inside(u.changed, x, y)) << what << " at " << x << "," << y;
                        }
                    }
                }
                // Two frames after one drop on still water its ring is a small part of the
                // output.
                if (frame == 2) {
                    EXPECT_LT(area, static_cast<long>(g.width) * g.height / 10) << what;
                }
            }
        }
        // Not kept (a new buffer, or one that something else drew into): drawn whole.
        Updating& u = updating.back();
        Output fresh = noisy();
        pond.Pass(rng, false);
        whole.Draw(Water(pond.Heights()), 7, 5, bg, want.bytes.data(), want.pitch, paths[0], false);
        u.drawer.Update(Water(pond.Heights()), 7, 5, bg, fresh.bytes.data(), fresh.pitch, false,
                        u.changed, *u.path, u.pool);
        EXPECT_TRUE(fresh.bytes == want.bytes);
        ASSERT_EQ(u.changed.size(), 1u);
        EXPECT_EQ(u.changed[0].width * u.changed[0].height, g.width * g.height);
    }
}
