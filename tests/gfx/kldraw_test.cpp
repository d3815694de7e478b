// The klDraw layer on the environment's display: set-up, pixel format, objects, pictures,
// colour keys and presentation.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/promises.h"
#include "gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

using KlDrawTest = GfxTest;

// Uses its own soft backend instead of the fixture, so it also undoes its own set-up. Init is made
// to fail on purpose: a filled table after a return of 0 proves that the sines do not depend on a
// working display.
TEST(SinTable, HoldsTruncatedIntegerSines) {
    klDrawResetForTesting();
    soft::SoftBackend backend;
    backend.Faults().createDisplay = true;  // the table is filled before the display is asked
    plat::SetDisplayBackend(&backend);
    // Accepts any arguments and reports success, so the failing init below posts its message to
    // this hook.
    plat::SetPostMessageHookForTesting([](auto...) { return true; });
    EXPECT_EQ(klDrawInit(320, 240, 16), 0);
    struct Entry {
        int degrees;
        int value;
    };
    // Truncation makes mathematically equal sines differ: 30 and 150 degrees are both 180 on
    // paper, but the first lands just below and is stored as 179. Away from whole numbers the cut
    // is plain: 45 degrees gives 254.56 and is stored as 254. Entries past 360 repeat the circle,
    // so 390 equals 30.
    for (const Entry& e :
         {Entry{0, 0}, Entry{1, 6}, Entry{30, 179}, Entry{45, 254}, Entry{60, 311}, Entry{90, 360},
          Entry{150, 180}, Entry{180, 0}, Entry{210, -179}, Entry{270, -360}, Entry{330, -180},
          Entry{360, 0}, Entry{390, 179}, Entry{449, 359}}) {
        EXPECT_EQ(sinTable[e.degrees], e.value) << e.degrees << " degrees";
    }
    // Every entry against the sine computed here: 360 sin(i degrees) truncated toward zero.
    // Where the exact value is a whole number (0, 180 or 360 in size) rounding may land just
    // below it; those entries are the ones listed above.
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int i = 0; i < kSinTableSize; ++i) {
        const long double exact = 360.0L * std::sin(static_cast<long double>(i) * pi / 180.0L);
        const long double whole = std::round(exact);
        // A value this close to a whole number can truncate to either side of it, so one unit of
        // difference is allowed here; elsewhere the match must be exact.
        if (std::fabs(exact - whole) < 1e-6L) {
            EXPECT_LE(std::fabs(sinTable[i] - whole), 1.0L) << i << " degrees";
        } else {
            EXPECT_EQ(sinTable[i], static_cast<int>(std::trunc(exact))) << i << " degrees";
        }
    }
    EXPECT_EQ(kSinTableSize, 450);  // the cosine of 359 degrees is entry 449
    klDrawResetForTesting();
    plat::SetPostMessageHookForTesting(nullptr);
    // The backend is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    plat::SetDisplayBackend(nullptr);
}

// Covers both 16-bit layouts, 5-6-5 and 5-5-5. The masks are read from the surface itself, and the
// expected shifts and losses follow from the green mask.
TEST_P(KlDrawTest, InitReadsThePixelFormatAndLeavesTheBackSurfaceBlack) {
    StartDisplay();
    plat::SurfaceDesc desc;
    desc.flags = plat::DDSD_PIXELFORMAT;
    ASSERT_EQ(backSurface->GetSurfaceDesc(desc), plat::kOk);
    // Rejects any other layout first: the three masks together must fill 16 bits with six green
    // bits, or 15 bits with five.
    ASSERT_EQ(desc.redMask | desc.greenMask | desc.blueMask,
              desc.greenMask == 0x07E0u ? 0xFFFFu : 0x7FFFu);
    const bool six = desc.greenMask == 0x07E0u;
    EXPECT_EQ(pixelFormat.redShift, six ? 11 : 10);
    // With six green bits the field starts at bit 5, yet the shift is 6: together with the mask of
    // 31 it picks out the upper five bits, 6 to 10.
    EXPECT_EQ(pixelFormat.greenShift, six ? 6 : 5);
    EXPECT_EQ(pixelFormat.blueShift, 0);
    EXPECT_EQ(pixelFormat.redMask, 31);
    EXPECT_EQ(pixelFormat.greenMask, 31);
    EXPECT_EQ(pixelFormat.blueMask, 31);
    EXPECT_EQ(pixelFormat.blueLoss, 3);
    // Loss is the number of low bits an 8-bit channel drops to fit its field: 8 - 6 = 2 for
    // six-bit green, 8 - 5 = 3 otherwise.
    EXPECT_EQ(pixelFormat.greenLoss, six ? 2 : 3);
    EXPECT_EQ(pixelFormat.redLoss, 3);
    EXPECT_EQ(pixelFormat.reservedMask | pixelFormat.reservedLoss | pixelFormat.reservedShift, 0);
    EXPECT_EQ(screenDepth, 16);

    // Dirty the back surface, then initialise again: the new one is black all the same.
    FillSurface(backSurface, [](int, int) { return std::uint16_t{0x1234}; });
    StartDisplay();
    const Pixels back = ReadSurface(backSurface);
    // The surface may be larger than the 320 x 240 area, so only a minimum is required, and only
    // that area is checked for black.
    ASSERT_GE(back.width, 320);
    ASSERT_GE(back.height, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_EQ(back.at(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(closesPosted_, 0);
}

// Id 0 is the failure value, which leaves 255 usable slots. Each new object starts with the name
// "*" and a magenta key.
TEST_P(KlDrawTest, ObjectIdsRunFromOneTo255ThenTooManyObjects) {
    StartDisplay();
    for (int expected = 1; expected <= 255; ++expected) {
        ASSERT_EQ(klDrawCreateObject(), expected);
        ASSERT_NE(objectTable[expected].surface, nullptr);
        ASSERT_STREQ(objectTable[expected].name, "*");
        ASSERT_EQ(objectTable[expected].colorKey, 0xFF00FFu);
    }
    EXPECT_EQ(closesPosted_, 0);
    // The 256th request finds no free slot. It must return 0, record the error, post exactly one
    // close and leave slot 0 without a surface.
    EXPECT_EQ(klDrawCreateObject(), 0);
    EXPECT_EQ(klDrawLastErrorForTesting(), "klDrawCreateObject : too many objects");
    EXPECT_EQ(closesPosted_, 1);
    EXPECT_EQ(objectTable[0].surface, nullptr);

    plat::SurfaceDesc size;
    size.flags = plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
    ASSERT_EQ(objectTable[1].surface->GetSurfaceDesc(size), plat::kOk);
    EXPECT_EQ(size.width, 320u);
    // One row more than the 240 rows of the screen area.
    EXPECT_EQ(size.height, 241u);
}

TEST_P(KlDrawTest, MatchColorGivesTheLayoutsPixelAndLeavesPixelZeroAsItWas) {
    StartDisplay();
    const int id = klDrawCreateObject();
    ASSERT_EQ(id, 1);
    plat::Surface* surface = objectTable[id].surface;
    const bool six = pixelFormat.greenShift == 6;
    // Pixel (0, 0) is tried with several values, zero among them, because the colour match must
    // hand it back unchanged whatever it held.
    for (std::uint16_t before : {std::uint16_t{0x1234}, std::uint16_t{0}, std::uint16_t{0x7FFF}}) {
        FillSurface(surface, [before](int x, int y) {
            return x == 0 && y == 0 ? before : std::uint16_t{0x0001};
        });
        EXPECT_EQ(MatchColor(surface, plat::Rgb(255, 0, 255)), six ? 0xF81Fu : 0x7C1Fu);
        EXPECT_EQ(MatchColor(surface, plat::Rgb(255, 255, 255)), six ? 0xFFFFu : 0x7FFFu);
        // Each channel keeps its top bits: green 4 survives in six bits only.
        EXPECT_EQ(MatchColor(surface, plat::Rgb(8, 4, 0)),
                  (1u << pixelFormat.redShift) | (six ? 1u << 5 : 0u));
        const Pixels after = ReadSurface(surface);
        EXPECT_EQ(after.at(0, 0), before);
        EXPECT_EQ(after.at(1, 0), 0x0001);
    }
}

TEST_P(KlDrawTest, NewObjectsLeaveOutTheirMagentaWhenLayered) {
    StartDisplay();
    const int id = klDrawCreateObject();
    ASSERT_GT(id, 0);
    const std::uint16_t magenta = Magenta();
    FillSurface(objectTable[id].surface,
                [magenta](int x, int) { return x < 160 ? magenta : std::uint16_t{0x0421}; });
    FillSurface(backSurface, [](int, int) { return std::uint16_t{0x0003}; });
    // The fields not set below keep what AddLayer gave them, which must amount to a plain copy to
    // the top left corner of the back surface.
    DrawLayer* layer = AddLayer(1);
    layer->object = id;
    layer->srcRight = 320;
    layer->srcBottom = 240;
    layer->visible = 1;
    DrawLayers();
    const Pixels back = ReadSurface(backSurface);
    // Columns 0 to 159 of the object are magenta, so the background shows through there; column
    // 160 is the first one copied.
    EXPECT_EQ(back.at(0, 0), 0x0003);
    EXPECT_EQ(back.at(159, 239), 0x0003);
    EXPECT_EQ(back.at(160, 0), 0x0421);
    EXPECT_EQ(back.at(319, 239), 0x0421);
}

TEST_P(KlDrawTest, SwapObjectLoadsABitmapFileWithTheObjectsKey) {
    StartDisplay();
    const int id = klDrawCreateObject();
    ASSERT_GT(id, 0);
    // Two colours per row and a magenta column; 5 x 3 pixels, so rows carry padding.
    const std::string path =
        WriteTempFile("wavelle_gfx_swap.bmp", MakeBmp24(5, 3, [](int x, int y) {
                          if (x == 4) return plat::Rgb(255, 0, 255);
                          return y == 0 ? plat::Rgb(255, 0, 0) : plat::Rgb(0, 0, 255);
                      }));
    ASSERT_EQ(klDrawSwapObject(path.c_str(), id), 1) << klDrawLastErrorForTesting();
    EXPECT_STREQ(objectTable[id].name, path.c_str());
    EXPECT_EQ(objectTable[id].colorKey, 0xFF00FFu);
    ASSERT_NE(objectTable[id].surface, nullptr);
    const Pixels picture = ReadSurface(objectTable[id].surface);
    // The slot's 320 x 241 surface has given way to one of the picture's own size.
    ASSERT_EQ(picture.width, 5);
    ASSERT_EQ(picture.height, 3);
    EXPECT_EQ(picture.at(0, 0), Pixel(31, 0, 0));
    EXPECT_EQ(picture.at(3, 2), Pixel(0, 0, 31));
    EXPECT_EQ(picture.at(4, 1), Magenta());

    // The picture's magenta column is keyed out when it is layered.
    FillSurface(backSurface, [](int, int) { return std::uint16_t{0x0003}; });
    // Target 0 is the back surface. The picture's corner goes to (10, 10), so its magenta pixel
    // (4, 1) falls on (14, 11), where the background must remain.
    BlitCopy(0, 10, 10, id, 0, 0, 5, 3);
    const Pixels back = ReadSurface(backSurface);
    EXPECT_EQ(back.at(10, 10), Pixel(31, 0, 0));
    EXPECT_EQ(back.at(14, 11), 0x0003);
    EXPECT_EQ(closesPosted_, 0);
    std::remove(path.c_str());
}

// The order of the cases matters, since each one looks at the name left in the slot. A name of 259
// characters is stored even though loading then fails, one of 260 is refused before the slot is
// touched, and the short one shows that the slot still accepts names afterwards.
TEST_P(KlDrawTest, SwapObjectNamesUpTo259Characters) {
    StartDisplay();
    const int id = klDrawCreateObject();
    ASSERT_GT(id, 0);
    struct Case {
        std::size_t length;
        const char* error;
    };
    for (const Case& c : {Case{259, "klDrawSwapObject : can't read bitmap file"},
                          Case{260, "klDrawSwapObject : too long object name"},
                          Case{3, "klDrawSwapObject : can't read bitmap file"}}) {
        SCOPED_TRACE(c.length);
        const int before = closesPosted_;
        const std::string exact(c.length, 'q');  // neither a resource nor a file
        EXPECT_EQ(klDrawSwapObject(exact.c_str(), id), 0);
        EXPECT_EQ(klDrawLastErrorForTesting(), c.error);
        // Every failed swap posts one close, so the count is compared with its value before the
        // call.
        EXPECT_EQ(closesPosted_, before + 1);
        if (c.length < 260) {
            EXPECT_EQ(objectTable[id].name, exact);
        } else {
            EXPECT_EQ(std::strlen(objectTable[id].name), 259u);  // left as the previous case set it
        }
    }
}

TEST_P(KlDrawTest, PresentShowsTheBackSurfaceOnlyWhileTheDisplayIsUp) {
    EXPECT_EQ(klDrawPresent(), 0);
    klDrawFlipToGdi();  // without a display object there is no GDI surface to ask for
    // Soft() is null when the environment runs on another display; the counters exist only on the
    // software one.
    if (Soft() != nullptr) {
        EXPECT_EQ(Soft()->GdiFlips(), 0);
        EXPECT_EQ(Soft()->PresentCount(), 0);
    }
    StartDisplay();
    // Neighbouring pixels differ by 1 and neighbouring rows by 320, so a shifted picture would be
    // noticed. The values pass 65535 in the lower rows and wrap; the check below casts the same
    // way.
    FillSurface(backSurface,
                [](int x, int y) { return static_cast<std::uint16_t>(x + y * 320 + 1); });
    EXPECT_EQ(klDrawPresent(), 1);
    const Pixels screen = ReadSurface(frontSurface);
    ASSERT_GE(screen.width, 320);
    for (int y = 0; y < 240; y += 7) {
        for (int x = 0; x < 320; x += 3) {
            ASSERT_EQ(screen.at(x, y), static_cast<std::uint16_t>(x + y * 320 + 1))
                << x << "," << y;
        }
    }
    // After termination the global pointers are null and presenting returns 0 again, as it did
    // before the start.
    EXPECT_EQ(klDrawTerm(), 1);
    EXPECT_EQ(klDrawPresent(), 0);
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_EQ(backSurface, nullptr);
}

TEST_P(KlDrawTest, FlipToGdiLeavesTheScreenBlack) {
    StartDisplay();
    FillSurface(backSurface, [](int, int) { return std::uint16_t{0x7BEF}; });
    // Puts a non-black frame on the screen first, so the black found below must come from the flip
    // to GDI.
    klDrawPresent();
    klDrawFlipToGdi();
    const Pixels screen = ReadSurface(frontSurface);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_EQ(screen.at(x, y), 0) << x << "," << y;
    }
    if (Soft() != nullptr) {
        EXPECT_EQ(Soft()->GdiFlips(), 1);
    }
}

TEST_P(KlDrawTest, TermReleasesSurfacesAndKeepsNamesAndKeys) {
    StartDisplay();
    ASSERT_EQ(klDrawCreateObject(), 1);
    ASSERT_EQ(klDrawCreateObject(), 2);
    EXPECT_EQ(klDrawTerm(), 1);
    // A second call has nothing left to release and still reports success.
    EXPECT_EQ(klDrawTerm(), 1);
    for (int id : {1, 2}) {
        EXPECT_EQ(objectTable[id].surface, nullptr);
        EXPECT_STREQ(objectTable[id].name, "*");
        EXPECT_EQ(objectTable[id].colorKey, 0xFF00FFu);
    }
    if (Soft() != nullptr) {
        EXPECT_EQ(Soft()->LiveSurfaces(), 0);
        EXPECT_EQ(Soft()->LiveDisplays(), 0);
        EXPECT_FALSE(Soft()->ModeSet());
        EXPECT_EQ(Soft()->CooperativeLevel(), plat::DDSCL_NORMAL);
    }
    // A later initialisation keeps them and hands out the next free id.
    StartDisplay();
    EXPECT_STREQ(objectTable[1].name, "*");
    EXPECT_EQ(objectTable[1].surface, nullptr);
    // Slots 1 and 2 have lost their surfaces but are not handed out again, so a null surface alone
    // does not make a slot free.
    EXPECT_EQ(klDrawCreateObject(), 3);
}

TEST_P(KlDrawTest, SoundDeviceOpensAndClosesWithTheDisplay) {
    StartDisplay();
    // A machine without a sound device may refuse; the saver goes on without one.
    const int opened = OpenSoundDevice();
    // Success is demanded only on the software display or where the environment promises a sound
    // device.
    if (Soft() != nullptr || testenv::SoundDevicePromised()) {
        EXPECT_EQ(opened, 1);
    }
    if (Soft() != nullptr) {
        EXPECT_EQ(Soft()->LiveSoundDevices(), 1);
        // Makes the next creation fail while a device is open, so a count of 0 afterwards shows
        // that the old device was closed and not kept as a fallback.
        Soft()->Faults().createSound = true;
        EXPECT_EQ(OpenSoundDevice(), 0);  // the first device is closed before a second open
        EXPECT_EQ(Soft()->LiveSoundDevices(), 0);
    }
    // Closing succeeds with nothing open, so callers need not track whether opening worked.
    EXPECT_EQ(CloseSoundDevice(), 1);
    EXPECT_EQ(CloseSoundDevice(), 1);
    if (Soft() != nullptr) {
        EXPECT_EQ(Soft()->LiveSoundDevices(), 0);
    }
}

// Runs each KlDrawTest case once for every environment GfxEnvironments() returns. The sine table
// test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Displays, KlDrawTest, ::testing::ValuesIn(GfxEnvironments()), EnvName);

}  // namespace
}  // namespace gfxtest
