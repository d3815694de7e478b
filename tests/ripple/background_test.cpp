// Setup on the real graphics layer: the target object and its layer, and the background under
// the water for each kind of background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/kldraw.h"
#include "gfx/layers.h"
#include "platform/hd_source.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "ripple/background.h"
#include "ripple/display_rig.h"
#include "ripple/hd_background.h"
#include "ripple/hd_present.h"
#include "ripple/ripple_engine.h"

using ripple_test::DisplayRig;
using ripple_test::ObjectPixel;
using ripple_test::WriteBmp;
using ripple_test::WriteSolidBmp;

namespace {

constexpr plat::ColorRef kFill = 0x00336699;
constexpr plat::ColorRef kRed = 0x000000FF;

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetPostMessageHookForTesting(
            [this](plat::WindowHandle window, std::uint32_t msg, std::uintptr_t, std::intptr_t) {
                if (msg == plat::WM_CLOSE) ++closes_[window];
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
    std::map<plat::WindowHandle, int> closes_;  // WM_CLOSE messages posted, by window
};

// The pixels of a 24-bit bottom-up BMP file, read here without the product's readers, as
// 0x00BBGGRR top row first; empty when the file is not such a picture.
std::vector<plat::ColorRef> ReadBmp24(const std::string& path, int& w, int& h) {
    std::vector<plat::ColorRef> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    std::vector<std::uint8_t> b;
    std::uint8_t buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
        return v;
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le(28, 2) != 24 || le(30, 4) != 0)
        return out;
    const std::uint32_t offset = le(10, 4);
    w = static_cast<int>(le(18, 4));
    h = static_cast<int>(le(22, 4));
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    if (w <= 0 || h <= 0 || b.size() < offset + stride * static_cast<std::size_t>(h)) return out;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = offset + stride * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            out.push_back(
                static_cast<plat::ColorRef>(b[at + 2] | (b[at + 1] << 8) | (b[at] << 16)));
        }
    }
    return out;
}

// A colour as the surface's 16-bit layout holds it when GDI draws it: each channel's top bits,
// placed by the surface's own masks.
std::uint16_t OnSurface(plat::Surface* surface, plat::ColorRef c) {
    plat::SurfaceDesc desc;
    desc.flags = plat::DDSD_PIXELFORMAT;
    if (surface->GetSurfaceDesc(desc) != plat::kOk) return 0;
    auto channel = [](std::uint32_t mask, std::uint32_t value8) {
        int shift = 0, bits = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        while (((mask >> (shift + bits)) & 1u) != 0) ++bits;
        return (value8 >> (8 - bits)) << shift;
    };
    return static_cast<std::uint16_t>(channel(desc.redMask, c & 0xFFu) |
                                      channel(desc.greenMask, (c >> 8) & 0xFFu) |
                                      channel(desc.blueMask, (c >> 16) & 0xFFu));
}

// All pixels of a 320 x 240 surface object, read through one lock.
std::vector<std::uint16_t> ReadObject(int id) {
    std::vector<std::uint16_t> out;
    plat::Surface* s = objectTable[id].surface;
    plat::SurfaceDesc desc;
    if (s == nullptr || s->Lock(desc, plat::DDLOCK_WAIT) != plat::kOk) return out;
    for (int y = 0; y < 240; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(desc.surface) + y * desc.pitch;
        for (int x = 0; x < 320; ++x) {
            std::uint16_t v = 0;
            std::memcpy(&v, row + x * 2, 2);
            out.push_back(v);
        }
    }
    s->Unlock();
    return out;
}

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

    // A new run starts without the calming and the stronger damping of an earlier runaway.
    RippleEngine.calming = true;
    RippleEngine.weakestDecayShift = 4;
    s.refractShift = -5;
    s.glossMask = 0;
    ASSERT_TRUE(RippleEngine.Setup(s));
    EXPECT_EQ(RippleEngine.refractShift, 1);
    EXPECT_FALSE(RippleEngine.calming);
    EXPECT_EQ(RippleEngine.weakestDecayShift, 31);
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
    const std::string damaged = ripple_test::TempPath("ripple_damaged.bmp");
    if (FILE* f = std::fopen(damaged.c_str(), "wb")) {
        std::fputs("BM this is no picture", f);
        std::fclose(f);
    }
    for (const std::string& path : {ripple_test::TempPath("ripple_no_such_picture.bmp"), damaged}) {
        ASSERT_TRUE(RippleEngine.Setup(Picture(path))) << path;
        EXPECT_EQ(RippleEngine.state, 2) << path;
        EXPECT_TRUE(closes_.empty());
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
    const struct {
        int id;
        const char* file;
    } pictures[] = {{140, "beach.bmp"}, {141, "marine.bmp"}};
    for (const auto& p : pictures) {
        int w = 0, h = 0;
        const std::vector<plat::ColorRef> source =
            ReadBmp24(std::string(WAVELLE_SOURCE_DIR) + "/res/" + p.file, w, h);
        ASSERT_EQ(w, 320) << p.file;
        ASSERT_EQ(h, 240) << p.file;
        ASSERT_EQ(source.size(), 320u * 240u) << p.file;
        RippleSetup s;
        s.bitmapId = p.id;
        s.fillColor = kFill;
        ASSERT_TRUE(RippleEngine.Setup(s)) << p.id;
        EXPECT_EQ(RippleEngine.state, 1);
        plat::Surface* surface = objectTable[RippleEngine.backgroundObject].surface;
        ASSERT_NE(surface, nullptr);
        const std::vector<std::uint16_t> bg = ReadObject(RippleEngine.backgroundObject);
        ASSERT_EQ(bg.size(), source.size());
        int wrong = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * 320 + x);
                const std::uint16_t want = OnSurface(surface, source[i]);
                if (bg[i] != want && ++wrong <= 5) {
                    ADD_FAILURE() << p.id << " at " << x << "," << y << ": " << std::hex << bg[i]
                                  << ", want " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << p.id;
    }
}

TEST_F(BackgroundTest, NoSurfaceObjectMeansNoEngine) {
    // Fill the object table so that the target object cannot be made.
    while (klDrawCreateObject() != 0) {
    }
    closes_.clear();
    EXPECT_FALSE(RippleEngine.Setup(Picture("")));
    EXPECT_EQ(RippleEngine.state, 0);
    // The graphics layer reported it, once, to the display's window.
    const std::map<plat::WindowHandle, int> want{{displayWindow, 1}};
    EXPECT_EQ(closes_, want);
    RippleEngine.AddDrop(10, 10, 100);
    EXPECT_EQ(RippleEngine.height[RippleEngine.current][CRippleEngine::Cell(10, 10)], 0);
}

TEST_F(BackgroundTest, AMissingBuiltInPictureFailsTheSetup) {
    RippleSetup s;
    s.bitmapId = 4321;
    EXPECT_FALSE(RippleEngine.Setup(s));
    EXPECT_EQ(RippleEngine.state, 0);
}

// The presentation's high-definition frame: the engine's water over its own background at the
// size asked, the fill exact (not the 16-bit surface's), black bars; nothing while the engine is
// not ready, and no source once it is switched off.
TEST_F(BackgroundTest, HighDefinitionFramesShowTheEnginesBackground) {
    UseHighDefinition(true);
    const plat::HighDefinitionSource source = plat::GetHighDefinitionSource();
    ASSERT_NE(source, nullptr);
    std::vector<std::uint32_t> frame(100 * 48, 0xDEADBEEF);
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.data());
    EXPECT_FALSE(source(bytes, 400, 100, 48));  // not ready
    EXPECT_EQ(frame[0], 0xDEADBEEFu);

    RippleSetup s = Picture("");
    ASSERT_TRUE(RippleEngine.Setup(s));
    ASSERT_TRUE(source(bytes, 400, 100, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool water = x >= 18 && x < 82;  // 64 x 48 in the middle
            ASSERT_EQ(frame[y * 100 + x], water ? 0x00996633u : 0u) << x << "," << y;
        }
    UseHighDefinition(false);
    EXPECT_EQ(plat::GetHighDefinitionSource(), nullptr);
}

// The user's picture is decoded once a run: a size change only fits it again, so the picture
// shows at the new size even when its file has gone meanwhile. A new run reads it afresh.
TEST_F(BackgroundTest, HighDefinitionDecodesThePictureOncePerRun) {
    // A colour that 16 bits per pixel cannot hold, so the engine's own 320 x 240 copy would
    // show.
    constexpr plat::ColorRef kOdd = 0x00214365;
    const std::string path = WriteSolidBmp("ripple_hd_once.bmp", 640, 480, kOdd);
    ASSERT_TRUE(RippleEngine.Setup(Picture(path)));
    UseHighDefinition(true);
    const plat::HighDefinitionSource source = plat::GetHighDefinitionSource();
    ASSERT_NE(source, nullptr);
    std::vector<std::uint32_t> frame(128 * 96);
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame.data());
    ASSERT_TRUE(source(bytes, 4 * 64, 64, 48));
    EXPECT_EQ(frame[0], 0x00654321u);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    frame.assign(frame.size(), 0);
    ASSERT_TRUE(source(bytes, 4 * 128, 128, 96));
    EXPECT_EQ(frame[0], 0x00654321u);
    EXPECT_EQ(frame[128 * 96 - 1], 0x00654321u);

    UseHighDefinition(false);
    UseHighDefinition(true);
    ASSERT_TRUE(source(bytes, 4 * 64, 64, 48));
    EXPECT_NE(frame[0], 0x00654321u);  // the file is gone: the engine's own copy
    UseHighDefinition(false);
}

// A photograph larger than its water is not held whole for the run: only as large as the
// largest water asked for shows it. That size and smaller ones are fitted from it, larger water
// decodes the file again, and once the file has gone what is kept is enlarged.
TEST_F(BackgroundTest, HighDefinitionKeepsALargePictureOnlyAsLargeAsItsWater) {
    // Gradients across (red) and down (green), and stripes that a shrink must average (blue).
    const std::string path = WriteBmp("ripple_hd_large.bmp", 4000, 3000, [](int x, int y) {
        const plat::ColorRef stripes = (x / 7 + y / 5) % 2 ? 0xC0 : 0x20;
        return static_cast<plat::ColorRef>(x * 255 / 3999) |
               static_cast<plat::ColorRef>(y * 255 / 2999) << 8 | stripes << 16;
    });
    ASSERT_TRUE(RippleEngine.Setup(Picture(path)));
    HdEngineBackdrop backdrop;
    HdBackground bg, whole;
    const auto fitsAsWhole = [&](int w, int h) {
        return backdrop.Prepare(bg, w, h) && HdLoadPicture(whole, w, h, path, kFill) &&
               bg.pixels == whole.pixels;
    };
    // 1440 x 1080 of 24-bit pixels (and a header) are kept, not 4000 x 3000; the same size
    // again gives the same pixels.
    EXPECT_TRUE(fitsAsWhole(1440, 1080));
    EXPECT_GE(backdrop.KeptBytes(), 1440u * 1080u * 3u);
    EXPECT_LT(backdrop.KeptBytes(), 1440u * 1080u * 3u + 4096u);
    EXPECT_TRUE(fitsAsWhole(1440, 1080));
    // Smaller water is the picture, fitted from what is kept.
    ASSERT_TRUE(backdrop.Prepare(bg, 400, 300));
    EXPECT_GE(bg.Row(299)[399] >> 16, 0xF0u);
    EXPECT_GE((bg.Row(299)[399] >> 8) & 0xFF, 0xF0u);
    EXPECT_LE(bg.Row(0)[0] >> 8, 0x0F0Fu);
    // Larger water: the file is read again.
    EXPECT_TRUE(fitsAsWhole(3600, 2700));
    EXPECT_GE(backdrop.KeptBytes(), 3600u * 2700u * 3u);
    EXPECT_LT(backdrop.KeptBytes(), 3600u * 2700u * 3u + 4096u);
    // Larger still with the file gone: what is kept, enlarged.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_TRUE(backdrop.Prepare(bg, 3800, 2850));
    EXPECT_EQ(bg.width, 3800);
    EXPECT_GE(bg.Row(2849)[3799] >> 16, 0xF0u);
    EXPECT_GE((bg.Row(2849)[3799] >> 8) & 0xFF, 0xF0u);
}

}  // namespace
