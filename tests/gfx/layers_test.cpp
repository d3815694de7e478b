// The layer list and its draw modes on the environment's display.
#include <string>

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
