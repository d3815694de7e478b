// The layer list and its draw modes on the environment's display.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr std::uint16_t kBackground = 0x0003;

class LayersTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (IsSkipped()) return;
        StartDisplay();
        source_ = klDrawCreateObject();
        ASSERT_EQ(source_, 1);
        FillSurface(backSurface, [](int, int) { return kBackground; });
    }

    // Source pixel values that tell their position (rows repeat every 32; never magenta).
    static std::uint16_t Code(int x, int y) {
        return static_cast<std::uint16_t>(1 + x + (y % 32) * 512);
    }
    void FillSourceWithCodes() { FillSurface(objectTable[source_].surface, Code); }

    DrawLayer* Layer(int x, int y, int right, int bottom, plat::Rect src) {
        DrawLayer* layer = AddLayer(1);
        layer->object = source_;
        layer->x = x;
        layer->y = y;
        layer->right = right;
        layer->bottom = bottom;
        layer->srcLeft = src.left;
        layer->srcTop = src.top;
        layer->srcRight = src.right;
        layer->srcBottom = src.bottom;
        layer->visible = 1;
        return layer;
    }

    int source_ = 0;
};

TEST_P(LayersTest, EqualPrioritiesAreDrawnNewestFirst) {
    const int second = klDrawCreateObject();
    FillSurface(objectTable[source_].surface, [](int, int) { return std::uint16_t{0x0101}; });
    FillSurface(objectTable[second].surface, [](int, int) { return std::uint16_t{0x0202}; });
    DrawLayer* high = AddLayer(5);
    DrawLayer* older = Layer(0, 0, 0, 0, {0, 0, 10, 10});
    DrawLayer* newer = Layer(0, 0, 0, 0, {0, 0, 10, 10});
    newer->object = second;
    DrawLayer* low = AddLayer(0);
    // The list runs head, low, newer, older, high.
    ASSERT_EQ(layerHead->next, low);
    EXPECT_EQ(low->next, newer);
    EXPECT_EQ(newer->next, older);
    EXPECT_EQ(older->next, high);
    EXPECT_EQ(high->next, nullptr);
    EXPECT_EQ(high->prev, older);
    EXPECT_EQ(older->prev, newer);
    EXPECT_EQ(low->prev, layerHead);
    DrawLayers();
    EXPECT_EQ(ReadSurface(backSurface).at(5, 5), 0x0101);  // the older one ends on top
}

TEST_P(LayersTest, CopyClipsToTheScreenArea) {
    struct Case {
        int x;
        int firstDrawn;  // destination column range drawn, [firstDrawn, endDrawn)
        int endDrawn;
        int sourceOfFirst;
    };
    for (const Case& c : {Case{-10, 0, 310, 10}, Case{300, 300, 320, 0}, Case{320, 0, 0, 0},
                          Case{0, 0, 320, 0}, Case{-320, 0, 0, 0}}) {
        SCOPED_TRACE(c.x);
        FillSourceWithCodes();
        FillSurface(backSurface, [](int, int) { return kBackground; });
        FreeLayers();
        InitLayers();
        Layer(c.x, 0, 0, 0, {0, 0, 320, 240});
        DrawLayers();
        const Pixels back = ReadSurface(backSurface);
        for (int x = 0; x < 320; ++x) {
            const bool drawn = x >= c.firstDrawn && x < c.endDrawn;
            const std::uint16_t want =
                drawn ? Code(c.sourceOfFirst + x - c.firstDrawn, 7) : kBackground;
            ASSERT_EQ(back.at(x, 7), want) << "column " << x;
        }
    }
}

TEST_P(LayersTest, CopyClipsRowsAndLeavesKeyedPixels) {
    const std::uint16_t magenta = Magenta();
    FillSurface(objectTable[source_].surface,
                [magenta](int x, int y) { return (x + y) % 2 == 0 ? magenta : Code(x, y); });
    Layer(5, 230, 0, 0, {0, 0, 20, 20});  // reaches 10 rows below the screen area
    Layer(0, -3, 0, 0, {0, 0, 4, 8});     // starts above it
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    EXPECT_EQ(back.at(5, 230), kBackground);  // keyed
    EXPECT_EQ(back.at(6, 230), Code(1, 0));
    EXPECT_EQ(back.at(5, 239), Code(0, 9));  // source rows 0..9 land on rows 230..239
    EXPECT_EQ(back.at(6, 239), kBackground);
    EXPECT_EQ(back.at(0, 0), Code(0, 3));
    EXPECT_EQ(back.at(1, 0), kBackground);
    EXPECT_EQ(back.at(0, 5), kBackground);  // source rows 3..7 land on rows 0..4
}

TEST_P(LayersTest, CopyPassesAnEmptyRectangleOnAndDropsAnInvertedOne) {
    FillSourceWithCodes();
    // Right equal to left covers no pixels but is still handed to the blitter (the software
    // display takes it; what real DirectDraw answers is its own affair).
    const int empty = BlitCopy(0, 5, 5, source_, 3, 3, 3, 8);
    if (Soft() != nullptr) {
        EXPECT_EQ(empty, 1);
    }
    EXPECT_EQ(BlitCopy(0, 5, 5, source_, 4, 3, 3, 8), 0);  // right below left: not drawn
    EXPECT_EQ(BlitCopy(0, 5, 5, source_, 3, 8, 9, 7), 0);  // bottom above top
    const Pixels back = ReadSurface(backSurface);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(back.at(x, y), kBackground) << x << "," << y;
}

TEST_P(LayersTest, StretchNeverDrawsTheLastColumnOrRow) {
    FillSourceWithCodes();
    DrawLayer* layer = Layer(0, 0, 320, 240, {0, 0, 320, 240});
    layer->stretch = 1;
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    for (int y = 0; y < 240; ++y) ASSERT_EQ(back.at(319, y), kBackground) << y;
    for (int x = 0; x < 320; ++x) ASSERT_EQ(back.at(x, 239), kBackground) << x;
    EXPECT_NE(back.at(0, 0), kBackground);
    EXPECT_NE(back.at(318, 238), kBackground);
}

TEST_P(LayersTest, ShrinkingStretchBelowTheLastRowIsClipped) {
    FillSourceWithCodes();
    // 200 source rows squeezed into 100 rows from row 200: the scale factor is below one.
    DrawLayer* layer = Layer(0, 200, 100, 300, {0, 0, 100, 200});
    layer->stretch = 1;
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    EXPECT_EQ(back.at(0, 199), kBackground);
    EXPECT_NE(back.at(0, 200), kBackground);
    EXPECT_NE(back.at(50, 238), kBackground);
    EXPECT_EQ(back.at(50, 239), kBackground);
    EXPECT_EQ(back.at(100, 220), kBackground);
}

TEST_P(LayersTest, EnlargingStretchBelowTheLastRowKeepsTheSourceRowsThatFit) {
    FillSourceWithCodes();
    // 40 source rows stretched to 100 rows from row 200: only 39 rows remain above row 239, and
    // with the whole factor 100 / 40 = 2 they show source rows 0 .. (239 - 200) / 2 = 19
    // (exclusive), not the 15 that the exact ratio would keep.
    DrawLayer* layer = Layer(10, 200, 110, 300, {0, 0, 50, 40});
    layer->stretch = 1;
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    EXPECT_EQ(back.at(10, 199), kBackground);
    EXPECT_EQ(back.at(10, 200), Code(0, 0));
    EXPECT_EQ(back.at(109, 200), Code(49, 0));
    EXPECT_EQ(back.at(10, 238), Code(0, 18));
    EXPECT_EQ(back.at(109, 238), Code(49, 18));
    EXPECT_EQ(back.at(60, 239), kBackground);
    EXPECT_EQ(back.at(110, 220), kBackground);
}

// The rotation at angles that are no multiple of 90 degrees, against the rotation written out
// here from its definition: every box pixel from its own u and v (no running sums), with the
// sine and cosine computed here.
TEST_P(LayersTest, RotateAtAnyAngleMatchesTheRotationModel) {
    const plat::Rect src{2, 3, 42, 33};
    const std::uint16_t key = Code(src.left, src.top);
    // A few pixels inside the picture share the key's value and are left out too.
    auto sourcePixel = [&](int x, int y) {
        return (x == 10 && y == 10) || (x == 30 && y == 20) ? key : Code(x, y);
    };
    FillSurface(objectTable[source_].surface, sourcePixel);
    const struct {
        int angle, x, y, right, bottom;
    } cases[] = {
        {37, -7, -5, 53, 45},        // off the top left corner: the visible part only
        {200, 100, 80, 171, 151},    // odd box sizes
        {-123, 250, 180, 330, 260},  // past the right and bottom edges of the back surface
        {451, 60, 60, 110, 100},     // 91 degrees
    };
    const long double pi = 3.141592653589793238462643383279502884L;
    auto table = [&](int degrees) {
        return static_cast<std::int64_t>(
            std::trunc(360.0L * std::sin(static_cast<long double>(degrees) * pi / 180.0L)));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        FillSurface(backSurface, [](int, int) { return kBackground; });
        FreeLayers();
        InitLayers();
        Layer(c.x, c.y, c.right, c.bottom, src)->angle = c.angle;
        DrawLayers();
        const Pixels back = ReadSurface(backSurface);

        const int a = ((c.angle % 360) + 360) % 360;
        const std::int64_t sn = table(a), cs = table(a + 90);
        const std::int64_t w = c.right - c.x, h = c.bottom - c.y;
        const std::int64_t sw = src.right - src.left, sh = src.bottom - src.top;
        const std::int64_t hw = w / 2, hh = h / 2, ox = (w - sw) / 2, oy = (h - sh) / 2;
        std::vector<std::uint16_t> want(back.values.size(), kBackground);
        int drawn = 0;
        for (std::int64_t j = 0; j < h; ++j) {
            for (std::int64_t i = 0; i < w; ++i) {
                const std::int64_t px = c.x + i, py = c.y + j;
                if (px < 0 || py < 0 || px >= back.width || py >= back.height) continue;
                const std::int64_t u = 360 * hw + (i - hw) * cs - (j - hh) * sn;
                const std::int64_t v = 360 * hh + (i - hw) * sn + (j - hh) * cs;
                const std::int64_t sx = u / 360 - ox, sy = v / 360 - oy;
                if (sx < 0 || sx >= sw || sy < 0 || sy >= sh) continue;
                const std::uint16_t pixel =
                    sourcePixel(static_cast<int>(src.left + sx), static_cast<int>(src.top + sy));
                if (pixel == key) continue;
                want[static_cast<std::size_t>(py * back.width + px)] = pixel;
                ++drawn;
            }
        }
        ASSERT_GT(drawn, 100);
        int wrong = 0;
        for (int y = 0; y < back.height; ++y) {
            for (int x = 0; x < back.width; ++x) {
                const std::uint16_t expected = want[static_cast<std::size_t>(y * back.width + x)];
                if (back.at(x, y) != expected && ++wrong <= 5) {
                    ADD_FAILURE() << "(" << x << "," << y << ") is " << back.at(x, y) << ", want "
                                  << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(LayersTest, RotateOf360CopiesTheSourceCentredAndKeyedByItsCorner) {
    const std::uint16_t corner = 0x0421;
    FillSurface(objectTable[source_].surface, [corner](int x, int y) {
        return (x == 0 && y == 0) || (x == 3 && y == 2) ? corner : Code(x, y);
    });
    // A 10 x 6 source in a 20 x 10 box at (100, 50): offset (5, 2).
    DrawLayer* layer = Layer(100, 50, 120, 60, {0, 0, 10, 6});
    layer->angle = 360;
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    for (int j = 0; j < 10; ++j) {
        for (int i = 0; i < 20; ++i) {
            const int sx = i - 5;
            const int sy = j - 2;
            const bool inside = sx >= 0 && sx < 10 && sy >= 0 && sy < 6;
            const bool keyed = (sx == 0 && sy == 0) || (sx == 3 && sy == 2);
            const std::uint16_t want = inside && !keyed ? Code(sx, sy) : kBackground;
            ASSERT_EQ(back.at(100 + i, 50 + j), want) << i << "," << j;
        }
    }
}

TEST_P(LayersTest, RotateOfMinus90IsRotateOf270) {
    FillSourceWithCodes();
    auto draw = [this](int angle) {
        FillSurface(backSurface, [](int, int) { return kBackground; });
        FreeLayers();
        InitLayers();
        DrawLayer* layer = Layer(40, 30, 80, 70, {2, 3, 32, 23});
        layer->angle = angle;
        DrawLayers();
        return ReadSurface(backSurface).values;
    };
    const auto minus90 = draw(-90);
    const auto turned = draw(270);
    EXPECT_EQ(minus90, turned);
    const auto plus90 = draw(90);
    EXPECT_NE(minus90, plus90);
    // The box's centre (60, 50) shows the source's centre (17, 13); a positive angle turns the
    // picture counter-clockwise, so what lies below the centre in the source shows to its right.
    const Pixels back = ReadSurface(backSurface);
    EXPECT_EQ(back.at(60, 50), Code(17, 13));
    EXPECT_EQ(back.at(65, 50), Code(17, 18));
    EXPECT_EQ(back.at(60, 45), Code(22, 13));
}

TEST_P(LayersTest, RotateStaysInsideTheDestinationSurface) {
    FillSourceWithCodes();
    // The box reaches 200 columns and 90 rows past the back surface's right and bottom edges.
    DrawLayer* layer = Layer(200, 90, 520, 330, {0, 0, 320, 240});
    layer->angle = 720;
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 200; ++x) ASSERT_EQ(back.at(x, y), kBackground) << x << "," << y;
    }
    for (int x = 200; x < 320; ++x) ASSERT_EQ(back.at(x, 89), kBackground) << x;
    EXPECT_EQ(back.at(200, 90), kBackground);  // the source's corner is its key
    EXPECT_EQ(back.at(201, 90), Code(1, 0));
    EXPECT_EQ(back.at(319, 239), Code(119, 149));
}

TEST_P(LayersTest, InvisibleLayersAreNeverDrawn) {
    FillSourceWithCodes();
    DrawLayer* copy = Layer(0, 0, 320, 240, {0, 0, 320, 240});
    DrawLayer* stretch = Layer(0, 0, 320, 240, {0, 0, 320, 240});
    stretch->stretch = 1;
    DrawLayer* rotate = Layer(0, 0, 320, 240, {0, 0, 320, 240});
    rotate->angle = 45;
    for (DrawLayer* layer : {copy, stretch, rotate}) layer->visible = 0;
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    for (std::uint16_t value : back.values) ASSERT_EQ(value, kBackground);
}

TEST_P(LayersTest, LayersDrawOntoAnotherObject) {
    const int target = klDrawCreateObject();
    FillSurface(objectTable[target].surface, [](int, int) { return kBackground; });
    FillSourceWithCodes();
    DrawLayer* layer = Layer(10, 20, 0, 0, {0, 0, 4, 4});
    layer->target = target;
    DrawLayers();
    EXPECT_EQ(ReadSurface(objectTable[target].surface).at(11, 21), Code(1, 1));
    EXPECT_EQ(ReadSurface(backSurface).at(11, 21), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Displays, LayersTest, ::testing::ValuesIn(GfxEnvironments()), EnvName);

}  // namespace
}  // namespace gfxtest
