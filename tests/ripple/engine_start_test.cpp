// What the settings choose for the engine: the choice tables, corrections written back, the
// frame and drop rates and the drop places. Their start in a run is
// tests/shell/engine_run_test.cpp.
#include <gtest/gtest.h>

#include "ripple/engine_start.h"
#include "settings/settings.h"

namespace {

// EngineSetupFromSettings reads the global SaverSettings and writes corrections back into it, so
// each test works on a fresh record and the saved one is restored afterwards. Without that, one
// test's choices would leak into the next.
class EngineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SaverSettings;
        // Fields a test leaves alone hold the record's defaults; the last test relies on this when
        // it expects bitmap 140 without setting bkType.
        SaverSettings = SaverSettingsRecord{};
    }
    void TearDown() override { SaverSettings = saved_; }
    SaverSettingsRecord saved_;
};

TEST_F(EngineSettingsTest, ChoiceTables) {
    // Indexed by wLight. Each mask from 0 to 7 occurs once, but not in order: choice 3 gives mask
    // 4.
    const int gloss[] = {7, 0, 1, 4, 2, 5, 3, 6};
    for (int i = 0; i < 8; ++i) {
        SaverSettings.wLight = i;
        EXPECT_EQ(EngineSetupFromSettings().glossMask, gloss[i]) << i;
    }
    const int refract[] = {7, 30, 15, 4, 2};
    const int decay[] = {6, 10, 8, 4, 2};
    for (int i = 0; i < 5; ++i) {
        // Both tables have five entries, so one index drives both: choice 1 must give shifts 30
        // and 10.
        SaverSettings.wSmooth = SaverSettings.wDecay = i;
        const RippleSetup s = EngineSetupFromSettings();
        EXPECT_EQ(s.refractShift, refract[i]) << i;
        EXPECT_EQ(s.decayShift, decay[i]) << i;
    }
}

TEST_F(EngineSettingsTest, OutOfRangeChoicesBecomeTheStandardEntryInTheSettingsToo) {
    // 8 and 5 are the first values past the eight gloss and five shift entries, and -1 is the
    // nearest below them.
    const struct { int light, smooth, decay; } cases[] = {{8, 5, 5}, {-1, -1, -1}, {1000, 77, -30}};
    for (const auto& c : cases) {
        SaverSettings.wLight = c.light;
        SaverSettings.wSmooth = c.smooth;
        SaverSettings.wDecay = c.decay;
        const RippleSetup s = EngineSetupFromSettings();
        EXPECT_EQ(s.glossMask, 7);
        EXPECT_EQ(s.refractShift, 7);
        EXPECT_EQ(s.decayShift, 6);
        EXPECT_EQ(SaverSettings.wLight, 0);
        EXPECT_EQ(SaverSettings.wSmooth, 0);
        EXPECT_EQ(SaverSettings.wDecay, 0);
    }
}

TEST_F(EngineSettingsTest, BackgroundChoice) {
    // Types 0 and 1 select a bitmap and ignore the path, type 2 passes the path on even when
    // empty, and other types give neither.
    const struct {
        int type;
        const char* path;
        int bitmapId;
        const char* picture;
    } cases[] = {
        {0, "/x/a.jpg", 140, ""}, {1, "/x/a.jpg", 141, ""}, {2, "/x/a.jpg", 0, "/x/a.jpg"},
        {2, "", 0, ""},           {3, "/x/a.jpg", 0, ""},   {9, "/x/a.jpg", 0, ""},
        {-1, "/x/a.jpg", 0, ""},
    };
    for (const auto& c : cases) {
        SaverSettings.bkType = c.type;
        SaverSettings.bkImagePath = c.path;
        SaverSettings.bkColor = 0x00123456;
        const RippleSetup s = EngineSetupFromSettings();
        EXPECT_EQ(s.bitmapId, c.bitmapId) << c.type;
        EXPECT_EQ(s.picturePath, c.picture) << c.type;
        EXPECT_EQ(s.fillColor, 0x00123456u) << c.type;
        EXPECT_EQ(SaverSettings.bkType, c.type);  // never corrected here
    }
}

TEST_F(EngineSettingsTest, TheStartHandsOnTheRatesAndTheDropPlacesAsStored) {
    SaverSettings.wFrameRate = 4;  // 10 frames a second
    SaverSettings.eBPS = 1;        // 7.9 bursts a second
    SaverSettings.eRandom = 0;
    SaverSettings.eCenter = 7;  // any non-zero value is on, and is handed on as it is
    SaverSettings.eCorner = -1;
    SaverSettings.wLight = 1;
    const EngineStart start = EngineStartFrom(SaverSettings);
    EXPECT_EQ(start.framesPerSecond, 10);
    // Ten frames a second is 100 ms a frame, so 7.9 bursts a second come to 0.79 a frame.
    EXPECT_DOUBLE_EQ(start.dropRate, 7.9 * 0.001 * 100.0);
    EXPECT_EQ(start.places.random, 0);
    EXPECT_EQ(start.places.center, 7);
    EXPECT_EQ(start.places.corner, -1);
    EXPECT_EQ(start.setup.glossMask, 0);
    EXPECT_EQ(start.setup.bitmapId, 140);
}

}  // namespace
