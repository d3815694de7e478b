// The klDraw layer on soft surfaces, for what only they can show: refused operations, other
// screen depths and what the screen receives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

using SoftKlDrawTest = SoftGfxTest;

// The loop starts a freshly reset layer with one fault at a time. Whichever step is refused, the
// start must return 0, leave that step's message as the last error and post one close.
TEST_P(SoftKlDrawTest, InitFailuresAreReportedAndTermReleasesWhatWasMade) {
    struct Case {
        // A pointer to member names the fault, so the loop body can switch on whichever flag the
        // case carries.
        bool soft::SoftFaults::*fault;
        const char* line;
    };
    for (const Case& c :
         {Case{&soft::SoftFaults::createDisplay, "klDrawInit : can't use DirectDraw"},
          Case{&soft::SoftFaults::cooperativeLevel, "klDrawInit : can't set cooperative level"},
          Case{&soft::SoftFaults::displayMode, "klDrawInit : can't change screen resolution"},
          Case{&soft::SoftFaults::primarySurface, "klDrawInit : can't create front surface"},
          Case{&soft::SoftFaults::backSurface, "klDrawInit : can't create back surface"}}) {
        SCOPED_TRACE(c.line);
        klDrawResetForTesting();
        displayWindow = 0x5151;
        closesPosted_ = 0;
        // Clears the previous case's fault first; otherwise an earlier step would go on failing
        // and its message would hide the one expected here.
        Soft().Faults() = soft::SoftFaults();
        Soft().Faults().*c.fault = true;
        EXPECT_EQ(klDrawInit(320, 240, 16), 0);
        EXPECT_EQ(klDrawLastErrorForTesting(), c.line);
        EXPECT_EQ(closesPosted_, 1);
        // Terminating after a failed start still returns 1, and the counts must come down to zero
        // however far the start got: a refused cooperative level, for example, comes when a
        // display already exists.
        EXPECT_EQ(klDrawTerm(), 1);
        EXPECT_EQ(Soft().LiveSurfaces(), 0);
        EXPECT_EQ(Soft().LiveDisplays(), 0);
        EXPECT_FALSE(Soft().ModeSet());
    }
}

TEST_P(SoftKlDrawTest, ALaterInitKeepsObjectsAndFailsSilentlyWithoutAFrontSurface) {
    StartDisplay();
    ASSERT_EQ(klDrawCreateObject(), 1);
    objectTable[1].colorKey = 0x00FF00;
    // On a first start this fault posts a close and sets an error. Once the display has been
    // started, the call just returns 0, and the object stays in the table with its name and key
    // but without a surface.
    Soft().Faults().primarySurface = true;
    EXPECT_EQ(klDrawInit(320, 240, 16), 0);
    EXPECT_EQ(closesPosted_, 0);
    EXPECT_EQ(klDrawLastErrorForTesting(), "");
    EXPECT_STREQ(objectTable[1].name, "*");
    EXPECT_EQ(objectTable[1].colorKey, 0x00FF00u);
    EXPECT_EQ(objectTable[1].surface, nullptr);
}

TEST_P(SoftKlDrawTest, ColourKeysFollowTheLayoutAndTheScreenDepth) {
    const bool six = GetParam() == plat::kLayout565;
    struct Case {
        int depth;
        std::uint32_t key;
    };
    // The default key is magenta in the screen's own format: red 31 and blue 31 give 0xF800 + 0x1F
    // = 0xF81F in 565 and 0x7C00 + 0x1F = 0x7C1F in 555, while 32 bits keep 0xFF00FF.
    for (const Case& c : {Case{16, six ? 0xF81Fu : 0x7C1Fu}, Case{32, 0xFF00FFu}}) {
        SCOPED_TRACE(c.depth);
        klDrawResetForTesting();
        displayWindow = 0x5151;
        Soft().SetScreenDepth(c.depth);
        StartDisplay();
        EXPECT_EQ(screenDepth, c.depth);
        const int id = klDrawCreateObject();
        ASSERT_EQ(id, 1);
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        ASSERT_TRUE(soft::SoftBackend::ColorKeyOf(objectTable[id].surface, low, high));
        EXPECT_EQ(low, c.key);
        EXPECT_EQ(high, c.key);
    }
}

TEST_P(SoftKlDrawTest, ADepthOtherThan16LeavesThePixelFormatZero) {
    Soft().SetScreenDepth(32);
    StartDisplay();
    const PixelFormat zero = {};
    EXPECT_EQ(std::memcmp(&pixelFormat, &zero, sizeof zero), 0);
}

TEST_P(SoftKlDrawTest, AnObjectWhoseSurfaceFailsKeepsItsId) {
    StartDisplay();
    Soft().Faults().systemMemory = true;
    // A result of 0 means failure, so ids start at 1. The entry of the failed object stays taken,
    // which is why the next creation returns 2.
    EXPECT_EQ(klDrawCreateObject(), 0);
    EXPECT_EQ(klDrawLastErrorForTesting(), "klDrawCreateObject : can't create surface");
    EXPECT_EQ(closesPosted_, 1);
    EXPECT_STREQ(objectTable[1].name, "*");
    EXPECT_EQ(objectTable[1].surface, nullptr);
    Soft().Faults().systemMemory = false;
    EXPECT_EQ(klDrawCreateObject(), 2);
}

class RecordingSink final : public soft::PresentSink {
public:
    void Present(const std::uint16_t* pixels, int pitchBytes, int width, int height,
                 const plat::PixelLayout& layout) override {
        ++frames;
        first = pixels[0];
        // The pitch is in bytes and the pixels are 16 bits wide, hence the halving: with a pitch
        // of 680 bytes the last pixel of a 320 x 240 frame is at 239 * 340 + 319 = 81579.
        last = pixels[(height - 1) * (pitchBytes / 2) + width - 1];
        size = {width, height};
        masks = {layout.red.mask, layout.green.mask, layout.blue.mask};
    }
    void ShowGdi() override { ++gdi; }
    int frames = 0;
    int gdi = 0;
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::pair<int, int> size;
    std::vector<std::uint32_t> masks;
};

TEST_P(SoftKlDrawTest, TheSinkReceivesEachPresentedFrame) {
    RecordingSink sink;
    Soft().SetSink(&sink);
    StartDisplay();
    FillSurface(backSurface, [](int x, int y) { return static_cast<std::uint16_t>(x + y); });
    // Counted from here, so that a frame shown during the start does not matter.
    const int before = sink.frames;
    klDrawPresent();
    EXPECT_EQ(sink.frames, before + 1);
    EXPECT_EQ(sink.first, 0);
    EXPECT_EQ(sink.last, 319 + 239);
    EXPECT_EQ(sink.size, std::make_pair(320, 240));
    const bool six = GetParam() == plat::kLayout565;
    EXPECT_EQ(sink.masks, (std::vector<std::uint32_t>{six ? 0xF800u : 0x7C00u,
                                                      six ? 0x07E0u : 0x03E0u, 0x001Fu}));
    klDrawFlipToGdi();
    EXPECT_EQ(sink.gdi, 1);
    // ShowGdi leaves the recorded pixels alone, so the change from 558 to 0 shows that the flip
    // also presented a frame ending in black.
    EXPECT_EQ(sink.last, 0);
    klDrawTerm();
    // The sink is a local of this test, so its address must be withdrawn before the test returns.
    Soft().SetSink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SoftKlDrawTest,
                         ::testing::Values(plat::kLayout565, plat::kLayout555), LayoutName);

}  // namespace
}  // namespace gfxtest
