// Lost surfaces on the soft display: what the restore repairs and reloads. Native only: the
// pictures are decoded by the soft loaders, which the soft drawing context can draw.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gfx_fixture.h"
#include "ripple/ripple_engine.h"

namespace gfxtest {
namespace {

class RestoreTest : public SoftGfxTest {
protected:
    void SetUp() override {
        SoftGfxTest::SetUp();
        StartDisplay();
        water_ = klDrawCreateObject();
        picture_ = klDrawCreateObject();
        path_ = WriteTempFile("wavelle_gfx_restore.bmp", MakeBmp24(8, 8, [](int x, int) {
                                  return x < 4 ? plat::Rgb(0, 255, 0) : plat::Rgb(255, 0, 255);
                              }));
        ASSERT_EQ(klDrawSwapObject(path_.c_str(), picture_), 1);
        FillSurface(objectTable[water_].surface, [](int, int) { return std::uint16_t{0x0001}; });
        DrawLayer* water = AddLayer(1);
        water->object = water_;
        water->srcRight = 320;
        water->srcBottom = 240;
        water->visible = 1;
        DrawLayer* picture = AddLayer(2);
        picture->object = picture_;
        picture->x = 100;
        picture->y = 100;
        picture->srcRight = 8;
        picture->srcBottom = 8;
        picture->visible = 1;
    }
    void TearDown() override {
        std::remove(path_.c_str());
        SoftGfxTest::TearDown();
    }
    std::uint16_t Screen(int x, int y) {
        int pitch = 0;
        const std::uint16_t* pixels = Soft().PrimaryPixels(pitch);
        return pixels[y * pitch + x];
    }

    int water_ = 0;
    int picture_ = 0;
    std::string path_;
};

TEST_P(RestoreTest, PresentFindsTheLossAndTheNextFrameIsShownAgain) {
    DrawLayers();
    klDrawPresent();
    EXPECT_EQ(Screen(0, 0), 0x0001);
    EXPECT_EQ(Screen(100, 100), GdiPixel(plat::Rgb(0, 255, 0)));
    EXPECT_EQ(Screen(107, 100), 0x0001);  // the picture's magenta is keyed out

    std::vector<std::string> trace;
    SetTraceHookForTesting([&trace](const char* line) { trace.emplace_back(line); });
    Soft().LoseAllSurfaces();
    // The water's layer finds the loss and restores every object; the picture is loaded again.
    DrawLayers();
    EXPECT_EQ(ReadSurface(objectTable[picture_].surface).at(0, 0), GdiPixel(plat::Rgb(0, 255, 0)));
    plat::SurfaceDesc desc;
    EXPECT_EQ(backSurface->Lock(desc, plat::DDLOCK_WAIT), plat::DDERR_SURFACELOST);
    // Presenting finds the lost front and back surfaces, restores them and shows nothing new.
    const int presents = Soft().PresentCount();
    EXPECT_EQ(klDrawPresent(), 1);
    EXPECT_EQ(Soft().PresentCount(), presents);
    EXPECT_EQ(backSurface->Lock(desc, plat::DDLOCK_WAIT), plat::kOk);
    backSurface->Unlock();
    const std::vector<std::string> expectedStart = {
        "read 0:\n",     "read 1:*\n", "obj restore\n", "read 2:" + path_ + "\n",
        "obj restore\n", "swap\n",     "release\n"};
    ASSERT_GE(trace.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 7), expectedStart);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "surface restore complete.\n"), trace.end());

    // The water has undefined content until it is drawn again; then the frame is back.
    FillSurface(objectTable[water_].surface, [](int, int) { return std::uint16_t{0x0001}; });
    DrawLayers();
    klDrawPresent();
    EXPECT_EQ(Screen(0, 0), 0x0001);
    EXPECT_EQ(Screen(319, 239), 0x0001);
    EXPECT_EQ(Screen(100, 100), GdiPixel(plat::Rgb(0, 255, 0)));
    EXPECT_EQ(closesPosted_, 0);
}

TEST_P(RestoreTest, APictureThatCannotBeReloadedWhileTheDisplayStaysLostEndsTheRestore) {
    std::remove(path_.c_str());
    Soft().Faults().restore = true;  // the display stays taken: every restore fails
    Soft().LoseAllSurfaces();
    EXPECT_EQ(klDrawPresent(), 1);
    EXPECT_EQ(klDrawLastErrorForTesting(), "klDrawSwapObject : can't read bitmap file");
    EXPECT_GE(closesPosted_, 1);
    EXPECT_EQ(objectTable[picture_].surface, nullptr);
    // Once the display is back, the next loss repairs what can be repaired.
    Soft().Faults().restore = false;
    EXPECT_EQ(klDrawPresent(), 1);
    plat::SurfaceDesc desc;
    EXPECT_EQ(frontSurface->Lock(desc, plat::DDLOCK_WAIT), plat::kOk);
    frontSurface->Unlock();
}

// The 320 x 240 pixels under the water of the engine's background object.
std::vector<std::uint16_t> Background() {
    const Pixels all = ReadSurface(objectTable[RippleEngine.backgroundObject].surface);
    std::vector<std::uint16_t> water;
    for (int y = 0; y < kWaterHeight; ++y)
        for (int x = 0; x < kWaterWidth; ++x) water.push_back(all.at(x, y));
    return water;
}

// The engine's background has no picture name, so the restore gives it back with undefined
// pixels; the engine's next pass draws it again, whatever the background is made of.
TEST_P(RestoreTest, TheEnginesBackgroundComesBackAfterARestore) {
    const std::string missing = path_ + ".gone.bmp";
    RippleSetup fill;
    fill.fillColor = plat::Rgb(0, 0, 255);
    RippleSetup builtIn;
    builtIn.bitmapId = 140;
    RippleSetup picture;
    picture.picturePath = path_;
    const struct {
        const char* name;
        RippleSetup setup;
        bool removePicture;  // the file is gone by the time of the restore
    } cases[] = {{"fill", fill, false},
                 {"built-in picture", builtIn, false},
                 {"picture file", picture, false},
                 {"picture file removed", picture, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RippleEngine.Setup(c.setup));
        const std::vector<std::uint16_t> before = Background();
        if (c.removePicture) std::rename(path_.c_str(), missing.c_str());
        Soft().LoseAllSurfaces();
        EXPECT_EQ(klDrawPresent(), 1);  // finds the loss and restores everything
        EXPECT_NE(Background(), before);
        RippleEngine.Render();
        const std::vector<std::uint16_t> after = Background();
        if (c.removePicture) {
            // As at the start: the error picture stands in for a picture that cannot be read.
            std::rename(missing.c_str(), path_.c_str());
            RippleSetup error;
            error.bitmapId = kErrorBitmapId;
            ASSERT_TRUE(RippleEngine.Setup(error));
            EXPECT_EQ(after, Background());
        } else {
            EXPECT_EQ(after, before);
        }
        RippleEngine.Reset();
        FreeLayers();
        InitLayers();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RestoreTest,
                         ::testing::Values(plat::kLayout565, plat::kLayout555), LayoutName);

}  // namespace
}  // namespace gfxtest
