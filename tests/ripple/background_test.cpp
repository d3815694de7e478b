// Setup on the real graphics layer: the target object and its layer, and the background under
// the water for each kind of background.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "gfx/kldraw.h"
#include "gfx/layers.h"
#include "platform/messages.h"
#include "ripple/background.h"
#include "ripple/display_rig.h"
#include "ripple/ripple_engine.h"

using ripple_test::DisplayRig;
using ripple_test::ObjectPixel;
using ripple_test::WriteSolidBmp;

namespace {

constexpr plat::ColorRef kFill = 0x00336699;
constexpr plat::ColorRef kRed = 0x000000FF;

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetPostMessageHookForTesting(
            [this](plat::WindowHandle, std::uint32_t msg, std::uintptr_t, std::intptr_t) {
                if (msg == plat::WM_CLOSE) ++closes_;
                return true;
            });
        rig_ = std::make_unique<DisplayRig>();
        if (!rig_->up()) {
            if (ripple_test::DisplayExpected()) FAIL() << "the display did not come up";
            GTEST_SKIP() << "no display for this test";
        }
        RippleEngine.Reset();
    }
    void TearDown() override {
        RippleEngine.Reset();
        RippleEngine.targetObject = RippleEngine.backgroundObject = -1;
        RippleEngine.layer = nullptr;
        rig_.reset();
        plat::SetPostMessageHookForTesting(nullptr);
    }
    static RippleSetup Picture(const std::string& path) {
        RippleSetup s;
        s.glossMask = 7;
        s.picturePath = path;
        s.fillColor = kFill;
        return s;
    }
    static std::uint32_t Bg(int x, int y) {
        return ObjectPixel(RippleEngine.backgroundObject, x, y);
    }
    static std::uint32_t Match(plat::ColorRef c) {
        return MatchColor(objectTable[RippleEngine.backgroundObject].surface, c);
    }

    std::unique_ptr<DisplayRig> rig_;
    int closes_ = 0;
};

TEST_F(BackgroundTest, SetupMakesTheTargetItsLayerAndAReadyEngine) {
    RippleSetup s = Picture("");
    s.refractShift = 99;
    s.decayShift = 6;
    ASSERT_TRUE(RippleEngine.Setup(s));
    EXPECT_EQ(RippleEngine.state, 1);
    EXPECT_EQ(RippleEngine.refractShift, 30);
    EXPECT_TRUE(RippleEngine.render == &CRippleEngine::RenderGloss);
    ASSERT_NE(RippleEngine.layer, nullptr);
    const DrawLayer& l = *RippleEngine.layer;
    EXPECT_EQ(l.priority, 1u);
    EXPECT_NE(l.visible, 0u);
    EXPECT_EQ(l.object, RippleEngine.targetObject);
    EXPECT_EQ(l.target, 0);
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(l.y, 0);
    EXPECT_EQ(l.srcRight - l.srcLeft, 320);
    EXPECT_EQ(l.srcBottom - l.srcTop, 240);
    EXPECT_NE(RippleEngine.targetObject, RippleEngine.backgroundObject);

    s.refractShift = -5;
    s.glossMask = 0;
    ASSERT_TRUE(RippleEngine.Setup(s));
    EXPECT_EQ(RippleEngine.refractShift, 1);
    EXPECT_TRUE(RippleEngine.render == &CRippleEngine::RenderPlain);
}

TEST_F(BackgroundTest, AnEmptyPathIsASolidFill) {
    ASSERT_TRUE(RippleEngine.Setup(Picture("")));
    EXPECT_EQ(RippleEngine.state, 1);
    const std::uint32_t want = Match(kFill);
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; x += 3) ASSERT_EQ(Bg(x, y), want) << x << "," << y;
    EXPECT_EQ(Bg(319, 239), want);
}

TEST_F(BackgroundTest, PicturesAreFittedAndCentredOverTheFill) {
    const struct {
        int w, h;
        int left, top, right, bottom;  // where the picture lands; exclusive right and bottom
    } cases[] = {
        {160, 120, 80, 60, 240, 180},  // drawn at its own size
        {640, 240, 0, 60, 320, 180},   // halved to 320 x 120
    };
    for (const auto& c : cases) {
        const std::string path =
            WriteSolidBmp("ripple_fit_" + std::to_string(c.w) + ".bmp", c.w, c.h, kRed);
        ASSERT_TRUE(RippleEngine.Setup(Picture(path)));
        EXPECT_EQ(RippleEngine.state, 1);
        const std::uint32_t red = Match(kRed), fill = Match(kFill);
        ASSERT_NE(red, fill);
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(Bg(c.left, c.top), red) << at;
        EXPECT_EQ(Bg(c.right - 1, c.bottom - 1), red) << at;
        EXPECT_EQ(Bg(160, c.top - 1), fill) << at;
        EXPECT_EQ(Bg(160, c.bottom), fill) << at;
        if (c.left > 0) {
            EXPECT_EQ(Bg(c.left - 1, 120), fill) << at;
            EXPECT_EQ(Bg(c.right, 120), fill) << at;
        }
        std::remove(path.c_str());
    }
}

TEST_F(BackgroundTest, AMissingOrDamagedPictureShowsTheErrorPicture) {
    const std::string damaged = ::testing::TempDir() + "ripple_damaged.bmp";
    if (FILE* f = std::fopen(damaged.c_str(), "wb")) {
        std::fputs("BM this is no picture", f);
        std::fclose(f);
    }
    for (const std::string& path : {::testing::TempDir() + "ripple_no_such_picture.bmp", damaged}) {
        ASSERT_TRUE(RippleEngine.Setup(Picture(path))) << path;
        EXPECT_EQ(RippleEngine.state, 2) << path;
        EXPECT_EQ(closes_, 0);
        // The picture's object was abandoned with its drawing context given back: it locks.
        const int abandoned = RippleEngine.backgroundObject - 1;
        EXPECT_NE(ObjectPixel(abandoned, 0, 0), 0xFFFFFFFFu);
        // The red error mark of the error picture.
        const std::uint32_t mark = Bg(60, 118);
        EXPECT_GE((mark >> pixelFormat.redShift) & 31, 24u) << path;
        EXPECT_LE((mark >> pixelFormat.greenShift) & 31, 10u) << path;
        // The engine renders over it like over any picture.
        RippleEngine.AddDrop(100, 100, 5000);
        RippleEngine.Render();
        EXPECT_EQ(RippleEngine.current, 1);
    }
    std::remove(damaged.c_str());
}

TEST_F(BackgroundTest, BuiltInPicturesAreCopiedOneToOne) {
    for (int id : {140, 141}) {
        RippleSetup s;
        s.bitmapId = id;
        ASSERT_TRUE(RippleEngine.Setup(s)) << id;
        EXPECT_EQ(RippleEngine.state, 1);
        // A real picture: top and bottom differ (sky and sand, surface light and sea floor).
        EXPECT_NE(Bg(160, 5), Bg(160, 235)) << id;
    }
}

TEST_F(BackgroundTest, NoSurfaceObjectMeansNoEngine) {
    // Fill the object table so that the target object cannot be made.
    while (klDrawCreateObject() != 0) {
    }
    closes_ = 0;
    EXPECT_FALSE(RippleEngine.Setup(Picture("")));
    EXPECT_EQ(RippleEngine.state, 0);
    EXPECT_GE(closes_, 1);  // the graphics layer reported it
    RippleEngine.AddDrop(10, 10, 100);
    EXPECT_EQ(RippleEngine.height[RippleEngine.current][CRippleEngine::Cell(10, 10)], 0);
}

TEST_F(BackgroundTest, AMissingBuiltInPictureFailsTheSetup) {
    RippleSetup s;
    s.bitmapId = 4321;
    EXPECT_FALSE(RippleEngine.Setup(s));
    EXPECT_EQ(RippleEngine.state, 0);
}

}  // namespace
