// The Windows display backend on the real DirectDraw and GDI (under Wine in a virtual desktop on
// a 16-bit X screen, where the 320x240x16 mode exists).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/promises.h"
#include "gfx/gfx_fixture.h"
#include "gfx/win32/win32_test_window.h"
#include "platform/draw_context.h"
#include "platform/surface.h"
#include "platform/win32/ddraw_objects.h"
#include "platform/win32/hdc_context.h"
#include "platform/win32/windows_api.h"

namespace {

using plat::Rect;
using plat::Result;
using plat::Surface;
using plat::SurfaceDesc;

// Reads and writes 16-bit pixels of a locked surface.
class Locked {
public:
    // Holds the lock for as long as the object lives. A failed Lock shows only through ok(), so
    // callers check that before they read desc() or call at().
    explicit Locked(Surface* s) : surface_(s) { ok_ = s->Lock(desc_, plat::DDLOCK_WAIT) == 0; }
    ~Locked() {
        // Only a Lock that succeeded is paired with an Unlock. Where a surface is used again in
        // the same test, the object sits in an inner scope so that the lock ends first.
        if (ok_) surface_->Unlock();
    }
    bool ok() const { return ok_; }
    const SurfaceDesc& desc() const { return desc_; }
    // Pitch counts bytes, not pixels, and may exceed width * 2, so the row offset is added before
    // the cast to 16-bit pixels. With a pitch of 640, pixel (10, 20) lies at byte 20 * 640 + 10 *
    // 2 = 12820. Coordinates are not range-checked, and the reference is good only while the lock
    // is held.
    std::uint16_t& at(int x, int y) {
        auto* base = static_cast<std::uint8_t*>(desc_.surface);
        return *reinterpret_cast<std::uint16_t*>(base + y * desc_.pitch + x * 2);
    }

private:
    Surface* surface_;
    SurfaceDesc desc_;
    bool ok_ = false;
};

// Gives each test its own window, display object and 320x240x16 mode. Create records each surface
// it makes, and TearDown releases them, so a test must not release a surface itself.
class Win32Display : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but gtest still runs TearDown, which therefore has
    // to cope with a half-finished setup.
    void SetUp() override {
        ASSERT_NE(window_.Handle(), 0u);
        ASSERT_EQ(win32::CreateDirectDraw(display_), 0);
        // DirectDraw changes the display mode only for a window that holds the exclusive
        // fullscreen level, so this comes before SetDisplayMode.
        ASSERT_EQ(display_->SetCooperativeLevel(window_.Handle(), plat::DDSCL_EXCLUSIVE |
                                                                      plat::DDSCL_FULLSCREEN |
                                                                      plat::DDSCL_ALLOWREBOOT),
                  0);
        ASSERT_EQ(display_->SetDisplayMode(320, 240, 16), 0);
        window_.Pump();
    }
    void TearDown() override {
        // Surfaces go before the display object that created them.
        for (Surface* s : surfaces_) s->Release();
        surfaces_.clear();
        // Null when CreateDirectDraw failed in SetUp. Otherwise the mode is restored while the
        // exclusive level is still held, then the level is dropped, and the object is released
        // last.
        if (display_ != nullptr) {
            display_->RestoreDisplayMode();
            display_->SetCooperativeLevel(window_.Handle(), plat::DDSCL_NORMAL);
            display_->Release();
            display_ = nullptr;
        }
        window_.Pump();
    }

    // A width of 0 leaves both size flags out, whatever h is; the primary surface is made this way
    // and takes its size from the display mode. On failure the result is null and the test is
    // marked failed but goes on, so callers assert on the pointer.
    Surface* Create(std::uint32_t caps, std::uint32_t w = 0, std::uint32_t h = 0) {
        SurfaceDesc d;
        d.flags = plat::DDSD_CAPS | (w != 0 ? plat::DDSD_WIDTH | plat::DDSD_HEIGHT : 0);
        d.caps = caps;
        d.width = w;
        d.height = h;
        Surface* s = nullptr;
        Result r = display_->CreateSurface(d, s);
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only stand in a function
        // that returns void.
        EXPECT_EQ(r, 0) << std::hex << r;
        if (s != nullptr) surfaces_.push_back(s);
        return s;
    }
    Surface* Offscreen(std::uint32_t w, std::uint32_t h) {
        return Create(plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY, w, h);
    }
    // Without a rectangle the whole surface is filled. A failed ASSERT leaves only this helper,
    // not the test that called it.
    static void Fill(Surface* s, std::uint32_t value, const Rect* r = nullptr) {
        ASSERT_EQ(s->Blt(r, nullptr, nullptr, plat::DDBLT_COLORFILL | plat::DDBLT_WAIT, value), 0);
    }

    win32test::TestWindow window_;
    plat::Display* display_ = nullptr;
    std::vector<Surface*> surfaces_;
};

TEST_F(Win32Display, ModeGivesFiveSixFiveSurfacesOfTheRequestedSize) {
    EXPECT_EQ(win32::WindowScreenDepth(window_.Handle()), 16);
    // No size is passed, so the 320x240 checked below has to come from the mode set in SetUp.
    Surface* front = Create(plat::DDSCAPS_PRIMARYSURFACE);
    Surface* back = Create(plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_3DDEVICE, 320, 240);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    for (Surface* s : {front, back}) {
        SurfaceDesc pf;
        pf.flags = plat::DDSD_PIXELFORMAT;
        ASSERT_EQ(s->GetSurfaceDesc(pf), 0);
        EXPECT_EQ(pf.rgbBitCount, 16u);
        EXPECT_EQ(pf.redMask, 0xF800u);
        EXPECT_EQ(pf.greenMask, 0x07E0u);
        EXPECT_EQ(pf.blueMask, 0x001Fu);
        SurfaceDesc size;
        size.flags = plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
        ASSERT_EQ(s->GetSurfaceDesc(size), 0);
        EXPECT_EQ(size.width, 320u);
        EXPECT_EQ(size.height, 240u);
    }
}

TEST_F(Win32Display, ColourFillAndLockAddressPixelsByPitch) {
    Surface* s = Offscreen(320, 241);
    ASSERT_NE(s, nullptr);
    Fill(s, 0x0000);
    // Right and bottom are exclusive: the fill covers x 10 to 29 and y 20 to 240, down to the last
    // row of the 241. The checks below take two opposite corners and then the pixels just outside
    // the right, left and top edges.
    Rect r{10, 20, 30, 241};
    Fill(s, 0x1234, &r);
    Locked lock(s);
    ASSERT_TRUE(lock.ok());
    // 320 pixels of 2 bytes need 640 bytes; a driver may pad rows further, so only the lower bound
    // is fixed.
    EXPECT_GE(lock.desc().pitch, 640);
    EXPECT_EQ(lock.desc().width, 320u);
    EXPECT_EQ(lock.desc().height, 241u);
    EXPECT_EQ(lock.at(10, 20), 0x1234);
    EXPECT_EQ(lock.at(29, 240), 0x1234);
    EXPECT_EQ(lock.at(30, 240), 0x0000);
    EXPECT_EQ(lock.at(9, 20), 0x0000);
    EXPECT_EQ(lock.at(10, 19), 0x0000);
}

TEST_F(Win32Display, KeyedCopiesLeaveOutTheSourceKey) {
    Surface* src = Offscreen(4, 2);
    Surface* dst = Offscreen(8, 4);
    ASSERT_TRUE(src && dst);
    // Low and high bounds are equal, so exactly one colour is the key. It is stored on the source
    // surface and serves both the BltFast and the stretched Blt below.
    ASSERT_EQ(src->SetColorKey(0xF81F, 0xF81F), 0);
    {
        // The inner scope ends the lock before the copies, since DirectDraw refuses to blit from a
        // locked surface.
        Locked l(src);
        ASSERT_TRUE(l.ok());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) l.at(x, y) = (x % 2 == 0) ? 0xF81F : 0x07E0;
    }
    Rect all{0, 0, 4, 2};
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::uint16_t atKeyedPixel;
    } cases[] = {
        {"keyed", plat::DDBLTFAST_SRCCOLORKEY | plat::DDBLTFAST_WAIT, 0x001F},
        {"plain", plat::DDBLTFAST_WAIT, 0xF81F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the blue background, so that each case is judged on its own copy and not on
        // what the previous one left.
        Fill(dst, 0x001F);
        // Source (0, 0), a key pixel, lands on (2, 1), and source (1, 0), a green one, on (3, 1).
        ASSERT_EQ(dst->BltFast(2, 1, src, &all, c.flags), 0);
        Locked l(dst);
        ASSERT_TRUE(l.ok());
        EXPECT_EQ(l.at(2, 1), c.atKeyedPixel);
        EXPECT_EQ(l.at(3, 1), 0x07E0);
        EXPECT_EQ(l.at(1, 1), 0x001F);  // outside the copy
    }

    // A keyed stretch: 4x2 onto 8x4, each source pixel becomes 2x2.
    Fill(dst, 0x001F);
    Rect to{0, 0, 8, 4};
    ASSERT_EQ(dst->Blt(&to, src, &all, plat::DDBLT_KEYSRC | plat::DDBLT_WAIT, 0), 0);
    Locked l(dst);
    ASSERT_TRUE(l.ok());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // x / 2 is the source column: x 0 and 1 come from column 0, which holds the key, so
            // blue stays; x 2 and 3 come from column 1, which is green.
            EXPECT_EQ(l.at(x, y), (x / 2) % 2 == 0 ? 0x001F : 0x07E0) << x << "," << y;
        }
    }
}

TEST_F(Win32Display, GdiDrawsIntoTheSurfaceInItsLayout) {
    Surface* s = Offscreen(16, 16);
    ASSERT_NE(s, nullptr);
    Fill(s, 0);
    plat::DrawContext* dc = nullptr;
    ASSERT_EQ(s->GetDC(dc), 0);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->BitsPerPixel(), 16);
    dc->SetPixel(0, 0, plat::Rgb(255, 0, 255));
    dc->FillSolid(Rect{4, 4, 8, 8}, plat::Rgb(0, 255, 0));
    dc->SetBkColor(plat::Rgb(0, 0, 255));
    // Paints the rectangle with the background colour alone, so SetBkColor has to come first. It
    // covers x 8 to 9 and y 0 to 1, whose far corner is checked below.
    EXPECT_TRUE(dc->ExtTextOutOpaque(Rect{8, 0, 10, 2}));
    EXPECT_EQ(dc->GetPixel(5, 5), plat::Rgb(0, 255, 0));
    // The context must be given back before the surface can be locked for reading.
    ASSERT_EQ(s->ReleaseDC(dc), 0);

    Locked l(s);
    ASSERT_TRUE(l.ok());
    EXPECT_EQ(l.at(0, 0), 0xF81F);  // magenta in 5-6-5: what the colour key is matched to
    EXPECT_EQ(l.at(4, 4), 0x07E0);
    EXPECT_EQ(l.at(7, 7), 0x07E0);
    EXPECT_EQ(l.at(8, 8), 0x0000);  // right and bottom are exclusive
    EXPECT_EQ(l.at(9, 1), 0x001F);
}

TEST_F(Win32Display, BitmapsLoadFromFilesAndDrawThroughTheContext) {
    // Four colour quadrants: red, green / blue, white.
    auto colour = [](int x, int y) -> std::uint32_t {
        if (y < 2) return x < 2 ? plat::Rgb(255, 0, 0) : plat::Rgb(0, 255, 0);
        return x < 2 ? plat::Rgb(0, 0, 255) : plat::Rgb(255, 255, 255);
    };
    std::string path =
        gfxtest::WriteTempFile("wavelle_win32_quad.bmp", gfxtest::MakeBmp24(4, 4, colour));
    std::unique_ptr<plat::Bitmap> bmp = plat::LoadBitmapFile(path.c_str());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 4);
    EXPECT_EQ(bmp->Height(), 4);

    Surface* s = Offscreen(16, 8);
    ASSERT_NE(s, nullptr);
    Fill(s, 0);
    plat::DrawContext* dc = nullptr;
    ASSERT_EQ(s->GetDC(dc), 0);
    EXPECT_TRUE(dc->BitBlt(0, 0, 4, 4, *bmp, 0, 0));
    // This mode repeats or drops pixels instead of blending them, so the quadrant edges stay sharp
    // enough for exact comparison.
    dc->SetStretchBltMode(COLORONCOLOR);  // the wingdi macro, same value as the seam's
    // Each source pixel becomes 2x2, starting at x = 8: target (11, 3) comes from source (1, 1),
    // red, and (12, 3) from (2, 1), green.
    EXPECT_TRUE(dc->StretchBlt(8, 0, 8, 8, *bmp, 0, 0, 4, 4));
    ASSERT_EQ(s->ReleaseDC(dc), 0);

    Locked l(s);
    ASSERT_TRUE(l.ok());
    EXPECT_EQ(l.at(0, 0), 0xF800);  // red, top left: the file's rows are bottom-up
    EXPECT_EQ(l.at(3, 0), 0x07E0);
    EXPECT_EQ(l.at(0, 3), 0x001F);
    EXPECT_EQ(l.at(3, 3), 0xFFFF);
    EXPECT_EQ(l.at(8, 0), 0xF800);  // the stretch doubles each quadrant
    EXPECT_EQ(l.at(11, 3), 0xF800);
    EXPECT_EQ(l.at(12, 3), 0x07E0);
    EXPECT_EQ(l.at(15, 7), 0xFFFF);
    std::remove(path.c_str());
}

TEST_F(Win32Display, PackedDibsDrawBottomUpRows) {
    // A 2x2 24-bit DIB: the first row in memory is the bottom row of the picture.
    struct {
        BITMAPINFOHEADER header;
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 2;
    // A positive height marks the rows as bottom-up; a negative one would mean top-down.
    info.header.biHeight = 2;
    info.header.biPlanes = 1;
    info.header.biBitCount = 24;
    // DIB rows are padded to a multiple of 4 bytes: two pixels take 6 bytes, so each row occupies
    // 8.
    const std::uint8_t bits[] = {
        0,   0, 255, 0,   0, 255, 0, 0,  // bottom row: red, red (B, G, R) + padding
        255, 0, 0,   255, 0, 0,   0, 0,  // top row: blue, blue
    };
    Surface* s = Offscreen(4, 4);
    ASSERT_NE(s, nullptr);
    Fill(s, 0);
    plat::DrawContext* dc = nullptr;
    ASSERT_EQ(s->GetDC(dc), 0);
    // The result counts source rows, 2, not the 4 rows drawn.
    EXPECT_EQ(dc->StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, bits, &info), 2);
    // Without bits the call reports 0 rows, and the checks below show that the earlier picture is
    // still there.
    EXPECT_EQ(dc->StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, nullptr, &info), 0);
    ASSERT_EQ(s->ReleaseDC(dc), 0);
    Locked l(s);
    ASSERT_TRUE(l.ok());
    EXPECT_EQ(l.at(0, 0), 0x001F);
    EXPECT_EQ(l.at(3, 1), 0x001F);
    EXPECT_EQ(l.at(0, 2), 0xF800);
    EXPECT_EQ(l.at(3, 3), 0xF800);
}

TEST(Win32Bitmaps, ModulePicturesLoadByIdAndByName) {
    struct Case {
        int id;
        const char* name;
        int width;  // 0: any size
        int height;
    } cases[] = {
        {140, "#140", 320, 240}, {141, "#141", 320, 240}, {131, "#131", 0, 0},
        {138, "#138", 0, 0},     {135, "#135", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<plat::Bitmap> byId = plat::LoadBitmapResource(c.id);
        // Win32 reads a resource name of the form "#140" as the integer id 140, so both calls must
        // find the same picture.
        std::unique_ptr<plat::Bitmap> byName = plat::LoadBitmapResource(c.name);
        ASSERT_NE(byId, nullptr);
        ASSERT_NE(byName, nullptr);
        EXPECT_GT(byId->Width(), 0);
        EXPECT_EQ(byName->Width(), byId->Width());
        EXPECT_EQ(byName->Height(), byId->Height());
        if (c.width != 0) {
            EXPECT_EQ(byId->Width(), c.width);
            EXPECT_EQ(byId->Height(), c.height);
        }
    }
}

TEST(Win32Bitmaps, MissingOrDamagedPicturesGiveNothing) {
    EXPECT_EQ(plat::LoadBitmapFile("C:\\no\\such\\picture.bmp"), nullptr);
    EXPECT_EQ(plat::LoadBitmapFile(""), nullptr);
    EXPECT_EQ(plat::LoadBitmapFile(nullptr), nullptr);
    EXPECT_EQ(plat::LoadBitmapResource("#9999"), nullptr);
    EXPECT_EQ(plat::LoadBitmapResource(9999), nullptr);
    EXPECT_EQ(plat::LoadBitmapResource(0), nullptr);
    EXPECT_EQ(plat::LoadBitmapResource(nullptr), nullptr);

    auto bytes = gfxtest::MakeBmp24(8, 8, [](int, int) { return 0u; });
    // The file and info headers take 14 + 40 = 54 bytes, which leaves 6 bytes, or two pixels, of
    // the 8 * 24 = 192 that the picture needs.
    bytes.resize(60);  // header intact, pixels cut off
    std::string cut = gfxtest::WriteTempFile("wavelle_win32_cut.bmp", bytes);
    // Filled with one repeated byte, the file cannot begin with the "BM" mark of a bitmap.
    std::vector<std::uint8_t> junk(200, 0x5A);
    std::string garbage = gfxtest::WriteTempFile("wavelle_win32_junk.bmp", junk);
    EXPECT_EQ(plat::LoadBitmapFile(garbage.c_str()), nullptr);
    // A cut-off file may load with undefined pixels or not at all; it must not crash.
    std::unique_ptr<plat::Bitmap> partial = plat::LoadBitmapFile(cut.c_str());
    if (partial != nullptr) {
        EXPECT_EQ(partial->Width(), 8);
    }
    std::remove(cut.c_str());
    std::remove(garbage.c_str());
}

TEST(Win32Sound, DeviceOpensWithAPrimaryBufferOrReportsFailure) {
    win32test::TestWindow window;
    plat::SoundDevice* sound = nullptr;
    Result r = win32::CreateDirectSound(sound);
    if (r != 0) {
        // A failed creation must leave the caller's pointer null.
        EXPECT_EQ(sound, nullptr);
        WAVELLE_SKIP_UNLESS_PROMISED(testenv::SoundDevicePromised(),
                                     "no sound device here: 0x" << std::hex << r);
    }
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->SetCooperativeLevel(window.Handle(), 1), 0);  // DSSCL_NORMAL
    plat::SoundBuffer* primary = nullptr;
    // EXPECT lets the test go on after a failure, so that the device is still released below.
    EXPECT_EQ(sound->CreatePrimaryBuffer(primary), 0);
    if (primary != nullptr) primary->Release();
    sound->Release();
}

}  // namespace
