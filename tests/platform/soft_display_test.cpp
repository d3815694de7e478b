// The soft display itself: pitch, copies, keys, stretches, loss, the drawing context's colour
// conversion and DIB drawing, and the BMP decoder on good and damaged files.
#include <cstring>
#include <random>
#include <vector>

#include "gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

// Checks the software display pixel by pixel, then its drawing context, then the BMP decoder. The
// fixture creates a backend and a display and keeps the surfaces a test makes until teardown,
// where the count of live surfaces must fall to zero. The drawing context tests need no display:
// they wrap a plain vector prefilled with a marker value, so a write outside the picture shows.
// The decoder tests build their files in memory; one set of valid files serves both to check the
// decoded colours and as the starting point for cuts and random damage.
class SoftDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        soft::SoftOptions options;
        // Makes rows longer than their pixels, so code that takes the pitch for width * 2 reads or
        // writes the wrong place. A surface 4 wide has 18 bytes per row instead of 8.
        options.extraPitchBytes = 10;
        backend_ = std::make_unique<soft::SoftBackend>(options);
        ASSERT_EQ(backend_->CreateDisplay(display_), plat::kOk);
    }
    // Surfaces go before the display that made them. The backend is a member and still exists, so
    // it can report a surface whose references were not given back.
    void TearDown() override {
        for (plat::Surface* s : surfaces_) s->Release();
        display_->Release();
        EXPECT_EQ(backend_->LiveSurfaces(), 0);
    }
    // The fixture owns the returned surface and releases it in TearDown; a test that releases it
    // as well would do so twice.
    plat::Surface* Make(int w, int h) {
        plat::SurfaceDesc desc;
        desc.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
        desc.caps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY;
        desc.width = static_cast<std::uint32_t>(w);
        desc.height = static_cast<std::uint32_t>(h);
        plat::Surface* s = nullptr;
        EXPECT_EQ(display_->CreateSurface(desc, s), plat::kOk);
        surfaces_.push_back(s);
        return s;
    }

    std::unique_ptr<soft::SoftBackend> backend_;
    plat::Display* display_ = nullptr;
    // Surfaces to release at the end. A test that calls CreateSurface itself, as the primary one
    // does, has to add its result here.
    std::vector<plat::Surface*> surfaces_;
};

TEST_F(SoftDisplayTest, SurfacesStartBlackWithTheChosenPitch) {
    plat::Surface* s = Make(7, 3);
    plat::SurfaceDesc desc;
    ASSERT_EQ(s->Lock(desc, plat::DDLOCK_WAIT), plat::kOk);
    // The pitch is in bytes: 14 for seven 16-bit pixels plus the 10 extra gives 24.
    EXPECT_EQ(desc.pitch, 7 * 2 + 10);
    EXPECT_EQ(desc.width, 7u);
    EXPECT_EQ(desc.height, 3u);
    // A second lock, a copy or a drawing context while locked is refused.
    plat::SurfaceDesc again;
    EXPECT_EQ(s->Lock(again, 0), soft::kSurfaceBusy);
    plat::DrawContext* dc = nullptr;
    EXPECT_EQ(s->GetDC(dc), soft::kSurfaceBusy);
    EXPECT_EQ(s->Unlock(), plat::kOk);
    const Pixels p = ReadSurface(s);
    for (std::uint16_t v : p.values) EXPECT_EQ(v, 0);
}

TEST_F(SoftDisplayTest, CopiesHonourTheKeyRangeAndRejectRectanglesOutside) {
    plat::Surface* src = Make(4, 2);
    plat::Surface* dst = Make(6, 4);
    // The source rows hold 10 to 13 and 14 to 17, so a value names the pixel it came from; the
    // target is filled with 1, so what was left alone can be told from what was copied.
    FillSurface(src, [](int x, int y) { return static_cast<std::uint16_t>(10 + x + 4 * y); });
    FillSurface(dst, [](int, int) { return std::uint16_t{1}; });
    ASSERT_EQ(src->SetColorKey(11, 12), plat::kOk);
    const plat::Rect all{0, 0, 4, 2};
    ASSERT_EQ(dst->BltFast(1, 1, src, &all, plat::DDBLTFAST_SRCCOLORKEY | plat::DDBLTFAST_WAIT),
              plat::kOk);
    Pixels p = ReadSurface(dst);
    EXPECT_EQ(p.at(0, 1), 1);
    EXPECT_EQ(p.at(1, 1), 10);
    EXPECT_EQ(p.at(2, 1), 1);  // 11 and 12 are in the key range
    EXPECT_EQ(p.at(3, 1), 1);
    EXPECT_EQ(p.at(4, 1), 13);
    // Copied to (1, 1), source pixel (3, 1) lands on (4, 2): 10 + 3 + 4 * 1 = 17.
    EXPECT_EQ(p.at(4, 2), 17);
    EXPECT_EQ(p.at(1, 3), 1);

    // Without the key flag everything is copied; outside either surface nothing is.
    ASSERT_EQ(dst->BltFast(0, 0, src, &all, plat::DDBLTFAST_WAIT), plat::kOk);
    EXPECT_EQ(ReadSurface(dst).at(1, 0), 11);
    const Pixels before = ReadSurface(dst);
    // In turn: a right edge past the width of 4, a negative left edge, and a left edge beyond the
    // right one.
    for (const plat::Rect& r :
         {plat::Rect{0, 0, 5, 2}, plat::Rect{-1, 0, 2, 2}, plat::Rect{2, 0, 1, 2}}) {
        EXPECT_EQ(dst->BltFast(0, 0, src, &r, plat::DDBLTFAST_WAIT), soft::kInvalidRect);
    }
    // The rectangle fits the source, but 3 + 4 passes the target's width of 6; in the next call 3
    // + 2 passes its height of 4. Such copies are refused whole, not clipped, so the target must
    // stay unchanged.
    EXPECT_EQ(dst->BltFast(3, 0, src, &all, plat::DDBLTFAST_WAIT), soft::kInvalidRect);
    EXPECT_EQ(dst->BltFast(0, 3, src, &all, plat::DDBLTFAST_WAIT), soft::kInvalidRect);
    EXPECT_EQ(ReadSurface(dst).values, before.values);
}

TEST_F(SoftDisplayTest, BltFillsAndStretchesNearestNeighbour) {
    plat::Surface* src = Make(4, 2);
    plat::Surface* dst = Make(8, 4);
    FillSurface(src, [](int x, int y) { return static_cast<std::uint16_t>(1 + x + 4 * y); });
    // Right and bottom edges are exclusive: this covers columns 1 and 2 of row 1.
    const plat::Rect fill{1, 1, 3, 2};
    ASSERT_EQ(dst->Blt(&fill, nullptr, nullptr, plat::DDBLT_COLORFILL | plat::DDBLT_WAIT, 0x77),
              plat::kOk);
    Pixels p = ReadSurface(dst);
    EXPECT_EQ(p.at(0, 1), 0);
    EXPECT_EQ(p.at(1, 1), 0x77);
    EXPECT_EQ(p.at(2, 1), 0x77);
    EXPECT_EQ(p.at(3, 1), 0);

    // Doubling repeats every pixel; halving keeps the even ones.
    const plat::Rect whole{0, 0, 8, 4};
    // The source rows are 1 2 3 4 and 5 6 7 8. Stretched to double size, target row 2 comes from
    // source row 1, and the two places of the keyed 6 keep the 0 they had.
    src->SetColorKey(6, 6);
    ASSERT_EQ(dst->Blt(&whole, src, nullptr, plat::DDBLT_WAIT | plat::DDBLT_KEYSRC, 0), plat::kOk);
    p = ReadSurface(dst);
    const std::vector<std::uint16_t> row2 = {5, 5, 0, 0, 7, 7, 8, 8};  // 6 is keyed
    for (int x = 0; x < 8; ++x) EXPECT_EQ(p.at(x, 2), row2[static_cast<std::size_t>(x)]) << x;
    EXPECT_EQ(p.at(7, 0), 4);
    // Four columns into two: target columns 0 and 1 take source columns 0 and 2, which hold 1 and
    // 3.
    const plat::Rect half{0, 0, 2, 1};
    ASSERT_EQ(dst->Blt(&half, src, nullptr, plat::DDBLT_WAIT, 0), plat::kOk);
    p = ReadSurface(dst);
    EXPECT_EQ(p.at(0, 0), 1);
    EXPECT_EQ(p.at(1, 0), 3);
    const plat::Rect outside{0, 0, 9, 4};
    EXPECT_EQ(dst->Blt(&outside, src, nullptr, plat::DDBLT_WAIT, 0), soft::kInvalidRect);
}

TEST_F(SoftDisplayTest, LostSurfacesRefuseWorkUntilRestored) {
    plat::Surface* a = Make(4, 4);
    plat::Surface* b = Make(4, 4);
    backend_->LoseAllSurfaces();
    // Made after the loss, so it is usable while the other two are not; this separates a lost
    // source from a lost target in the copies below.
    plat::Surface* later = Make(4, 4);
    plat::SurfaceDesc desc;
    EXPECT_EQ(a->Lock(desc, plat::DDLOCK_WAIT), plat::DDERR_SURFACELOST);
    EXPECT_EQ(later->BltFast(0, 0, a, nullptr, plat::DDBLTFAST_WAIT), plat::DDERR_SURFACELOST);
    EXPECT_EQ(b->Blt(nullptr, nullptr, nullptr, plat::DDBLT_COLORFILL, 1), plat::DDERR_SURFACELOST);
    plat::DrawContext* dc = nullptr;
    EXPECT_EQ(a->GetDC(dc), plat::DDERR_SURFACELOST);
    EXPECT_EQ(later->Lock(desc, plat::DDLOCK_WAIT), plat::kOk);
    later->Unlock();
    EXPECT_EQ(a->Restore(), plat::kOk);
    EXPECT_EQ(a->Lock(desc, plat::DDLOCK_WAIT), plat::kOk);
    a->Unlock();
    // Restoring is done surface by surface: the source works again, but the target is still lost
    // and the copy fails.
    EXPECT_EQ(b->BltFast(0, 0, a, nullptr, plat::DDBLTFAST_WAIT), plat::DDERR_SURFACELOST);
}

TEST_F(SoftDisplayTest, ThePrimaryNeedsAModeAndIsTheScreen) {
    // Gives no width or height, because the primary takes its size from the display mode. Hence
    // the first attempt, made before a mode is set, must fail.
    plat::SurfaceDesc primary;
    primary.flags = plat::DDSD_CAPS;
    primary.caps = plat::DDSCAPS_PRIMARYSURFACE;
    plat::Surface* front = nullptr;
    EXPECT_NE(display_->CreateSurface(primary, front), plat::kOk);
    EXPECT_EQ(display_->SetDisplayMode(320, 240, 16), soft::kNoExclusiveMode);
    // The order matters: the same mode was refused just before for want of exclusive mode, and is
    // accepted once this call has succeeded.
    ASSERT_EQ(display_->SetCooperativeLevel(7, 0x13), plat::kOk);
    EXPECT_EQ(display_->SetDisplayMode(320, 240, 32), soft::kInvalidMode);
    ASSERT_EQ(display_->SetDisplayMode(320, 240, 16), plat::kOk);
    ASSERT_EQ(display_->CreateSurface(primary, front), plat::kOk);
    surfaces_.push_back(front);
    plat::Surface* second = nullptr;
    EXPECT_EQ(display_->CreateSurface(primary, second), soft::kPrimaryExists);
    ASSERT_EQ(front->Blt(nullptr, nullptr, nullptr, plat::DDBLT_COLORFILL, 0x1234), plat::kOk);
    int pitch = 0;
    const std::uint16_t* screen = backend_->PrimaryPixels(pitch);
    ASSERT_NE(screen, nullptr);
    // This pitch counts 16-bit pixels, not bytes: (320 * 2 + 10) / 2 = 325. The last pixel is
    // therefore at 239 * 325 + 319.
    EXPECT_EQ(pitch, 325);
    EXPECT_EQ(screen[239 * pitch + 319], 0x1234);
}

// GDI's conversion on 16-bit surfaces: each channel keeps its top bits, and reads widen them.
TEST(SoftDC, ConvertsColoursLikeGdiInBothLayouts) {
    struct Case {
        std::uint32_t r, g, b;  // masks
        plat::ColorRef color;
        std::uint16_t pixel;
        plat::ColorRef readBack;
    };
    // In 5-6-5, 0x87 keeps 16 of 31, 0x43 keeps 16 of 63 and 0x0F keeps 1 of 31, which packs to
    // 0x8201. Widening repeats the top bits: 16 becomes 128 + 4 = 0x84, the green 16 becomes 64 +
    // 1 = 0x41, and 1 becomes 8. With five bits, green keeps 8 and reads back as 0x42.
    for (const Case& c : {
             Case{0xF800, 0x07E0, 0x001F, plat::Rgb(255, 0, 255), 0xF81F, plat::Rgb(255, 0, 255)},
             Case{0x7C00, 0x03E0, 0x001F, plat::Rgb(255, 0, 255), 0x7C1F, plat::Rgb(255, 0, 255)},
             Case{0xF800, 0x07E0, 0x001F, plat::Rgb(0x87, 0x43, 0x0F), 0x8201,
                  plat::Rgb(0x84, 0x41, 0x08)},
             Case{0x7C00, 0x03E0, 0x001F, plat::Rgb(0x87, 0x43, 0x0F), 0x4101,
                  plat::Rgb(0x84, 0x42, 0x08)},
         }) {
        // Rows are 8 bytes, or four values, for two pixels, so indexes 2 and 3 are padding and row
        // 1 starts at index 4. The marker 0x5555 reveals stray writes.
        std::vector<std::uint16_t> memory(2 * 8, 0x5555);
        soft::PixelBuffer buffer{memory.data(), 8, 2, 2,
                                 plat::PixelLayout::FromMasks(c.r, c.g, c.b)};
        soft::SoftDC dc(buffer);
        // Returns the colour as stored, not as asked for, and so agrees with GetPixel; a position
        // outside gives kInvalidColor.
        EXPECT_EQ(dc.SetPixel(1, 1, c.color), c.readBack);
        EXPECT_EQ(memory[4 + 1], c.pixel);
        EXPECT_EQ(dc.GetPixel(1, 1), c.readBack);
        EXPECT_EQ(dc.SetPixel(2, 0, c.color), plat::kInvalidColor);
        EXPECT_EQ(dc.GetPixel(-1, 0), plat::kInvalidColor);
        EXPECT_EQ(memory[2], 0x5555);  // the row's padding is never touched
    }
}

TEST(SoftDC, FillsClipAndDrawsDibsBottomUpAtAPosition) {
    std::vector<std::uint16_t> memory(6 * 4, 0x5555);  // 4 x 4 pixels, pitch 6
    soft::PixelBuffer buffer{memory.data(), 12, 4, 4, plat::kLayout565};
    soft::SoftDC dc(buffer);
    dc.SetBkColor(plat::Rgb(0, 0, 255));
    // The rectangle reaches past the surface on all sides; the fill covers the 4 x 4 pixels and
    // leaves the two padding values of each row alone.
    EXPECT_TRUE(dc.ExtTextOutOpaque({-5, -5, 10, 10}));
    EXPECT_EQ(memory[0], 0x001F);
    EXPECT_EQ(memory[3 * 6 + 3], 0x001F);
    EXPECT_EQ(memory[4], 0x5555);

    // A 3 x 2 24-bit DIB: bottom row red, green, blue; top row white; rows padded to 12 bytes.
    std::vector<std::uint8_t> info(40, 0);
    // A 40-byte BITMAPINFOHEADER in little-endian order: size, width, height, planes and bits per
    // pixel. The values fit in one byte, so the low byte of each field is enough.
    info[0] = 40;
    info[4] = 3;
    info[8] = 2;
    info[12] = 1;
    info[14] = 24;
    const std::vector<std::uint8_t> bits = {0,   0,   255, 0,   255, 0,   255, 0,   0,   0, 0, 0,
                                            255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    // The first stored row is the bottom one and lands on row 2, with each pixel stored blue
    // first. Target columns are 2 to 4, but the surface ends at column 3; the result is still the
    // two rows of the picture.
    EXPECT_EQ(dc.StretchDIBits(2, 1, 3, 2, 0, 0, 3, 2, bits.data(), info.data()), 2);
    EXPECT_EQ(memory[1 * 6 + 2], 0xFFFF);  // top row at row 1
    EXPECT_EQ(memory[2 * 6 + 2], 0xF800);  // red at (2, 2)
    EXPECT_EQ(memory[2 * 6 + 3], 0x07E0);  // green; the blue column is clipped away
    EXPECT_EQ(memory[2 * 6 + 4], 0x5555);
    EXPECT_EQ(memory[1 * 6 + 1], 0x001F);
    // Other compressions are refused.
    info[16] = 1;
    EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, bits.data(), info.data()), 0);
}

// BMP files for the decoder, built byte by byte.
std::vector<std::uint8_t> Bmp(int width, int height, int bpp, std::uint32_t compression,
                              const std::vector<std::uint32_t>& palette,
                              const std::vector<std::uint8_t>& pixels) {
    // 14 bytes of file header and 40 of info header; fields not set below stay zero.
    std::vector<std::uint8_t> out(54, 0);
    // Writes the low n bytes of v, lowest first, which is the byte order of BMP fields.
    auto put = [&out](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // For compression 3 the same argument carries the three channel masks, which sit in the same
    // place after the header as a palette would.
    for (std::uint32_t c : palette) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
    }
    const std::size_t offset = out.size();
    out.insert(out.end(), pixels.begin(), pixels.end());
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<std::uint32_t>(out.size()), 4);
    put(10, static_cast<std::uint32_t>(offset), 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    // A negative height marks a top-down file; the cast keeps its two's complement bits, so -2 is
    // stored as FE FF FF FF.
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bpp), 2);
    put(30, compression, 4);
    put(46, static_cast<std::uint32_t>(palette.size()), 4);
    return out;
}

// Palette entries are 0x00RRGGBB as stored (blue first in memory).
const std::vector<std::uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr plat::ColorRef kRed = plat::Rgb(255, 0, 0);
constexpr plat::ColorRef kGreen = plat::Rgb(0, 255, 0);
constexpr plat::ColorRef kBlue = plat::Rgb(0, 0, 255);

struct BmpCase {
    const char* name;
    std::vector<std::uint8_t> file;
    // Expected pixels of a 3 x 2 picture, top row first.
    std::vector<plat::ColorRef> pixels;
};

std::vector<BmpCase> GoodFiles() {
    // Top row red, green, blue; bottom row blue, black, red. The files except the top-down one
    // store the bottom row first, so the 8-bit data begins with the indexes 3, 0, 1 and one byte
    // of padding to reach four.
    const std::vector<plat::ColorRef> want = {kRed, kGreen, kBlue, kBlue, 0, kRed};
    return {
        {"24-bit bottom-up", Bmp(3, 2, 24, 0, {}, {255, 0, 0,   0, 0,   0, 0,   0, 255, 0, 0, 0,
                                                   0,   0, 255, 0, 255, 0, 255, 0, 0,   0, 0, 0}),
         want},
        {"24-bit top-down", Bmp(3, -2, 24, 0, {}, {0,   0, 255, 0, 255, 0, 255, 0, 0,   0, 0, 0,
                                                   255, 0, 0,   0, 0,   0, 0,   0, 255, 0, 0, 0}),
         want},
        {"8-bit", Bmp(3, 2, 8, 0, kPalette, {3, 0, 1, 0, 1, 2, 3, 0}), want},
        {"4-bit", Bmp(3, 2, 4, 0, kPalette, {0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0}), want},
        {"1-bit",
         Bmp(3, 2, 1, 0, {0x000000, 0xFF0000}, {0x40, 0, 0, 0, 0xA0, 0, 0, 0}),
         {kRed, 0, kRed, 0, kRed, 0}},
        {"RLE8", Bmp(3, 2, 8, 1, kPalette, {1, 3, 1, 0, 1, 1, 0, 0, 1, 1, 1, 2, 1, 3, 0, 1}), want},
        // Absolute runs of three nibbles, padded to whole 16-bit words.
        {"RLE4", Bmp(3, 2, 4, 2, kPalette, {0, 3, 0x30, 0x10, 0, 0, 0, 3, 0x12, 0x30, 0, 1}), want},
    };
}

TEST(DecodeBmpBitmap, ReadsEveryLayout) {
    for (const BmpCase& c : GoodFiles()) {
        SCOPED_TRACE(c.name);
        const auto bitmap = soft::DecodeBmpBitmap(c.file.data(), c.file.size());
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->Width(), 3);
        ASSERT_EQ(bitmap->Height(), 2);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(bitmap->Pixel(i % 3, i / 3), c.pixels[static_cast<std::size_t>(i)]) << i;
        }
    }
}

// Bit-field pixels widen as GDI reads them (plat::WidenRepeat): these values would come out one
// level lower by value * 255 / max.
TEST(DecodeBmpBitmap, BitFieldsWidenAsGdiReadsThem) {
    // The first 16-bit pixel is 0x1078, with fields 4, 3 and 24. Repeating the top bits gives 32 +
    // 1 = 33, 24 + 0 = 24 and 192 + 6 = 198. In the ten-bit case the fields are 512, 1023 and 1,
    // whose top eight bits are 0x80, 0xFF and 0.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        plat::ColorRef want;
    } cases[] = {
        {"16-bit, 5-5-5 by default", Bmp(2, 1, 16, 0, {}, {0x78, 0x10, 0xFF, 0x7F}),
         plat::Rgb(33, 24, 198)},
        {"16-bit 5-6-5 fields",
         Bmp(2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {0x7C, 0x19, 0xFF, 0xFF}),
         plat::Rgb(24, 44, 231)},
        {"32-bit ten-bit fields",
         Bmp(2, 1, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF},
             {0x01, 0xFC, 0x0F, 0x20, 0xFF, 0xFF, 0xFF, 0x3F}),
         plat::Rgb(0x80, 0xFF, 0x00)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bitmap = soft::DecodeBmpBitmap(c.file.data(), c.file.size());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Pixel(0, 0), c.want);
        EXPECT_EQ(bitmap->Pixel(1, 0), plat::Rgb(255, 255, 255));
    }
}

TEST(DecodeBmpBitmap, AnRleStreamThatNeverEndsItsLineStaysInItsRow) {
    // One red pixel, then more moves to the right than a column number can count (255 each),
    // then the end of the picture: the moves run off the row and change nothing.
    std::vector<std::uint8_t> stream = {1, 1};
    // 8,500,000 moves of 255 add up to 2,167,500,000, just above the largest signed 32-bit number,
    // 2,147,483,647. A column kept as a plain int sum would overflow.
    const std::size_t moves = 8500000;
    stream.reserve(stream.size() + moves * 4 + 2);
    // The bytes 0, 2 introduce a move, followed by 255 columns and 0 rows; at four bytes a move
    // the stream is about 34 MB, hence the reserve.
    for (std::size_t i = 0; i < moves; ++i) stream.insert(stream.end(), {0, 2, 255, 0});
    stream.insert(stream.end(), {0, 1});
    const auto file = Bmp(3, 2, 8, 1, kPalette, stream);
    const auto bitmap = soft::DecodeBmpBitmap(file.data(), file.size());
    ASSERT_NE(bitmap, nullptr);
    // RLE starts with the bottom row, so the one red pixel is at index 3, the first of the second
    // row.
    const std::vector<plat::ColorRef> want = {0, 0, 0, kRed, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bitmap->Pixel(i % 3, i / 3), want[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(DecodeBmpBitmap, RefusesDamagedFilesWithoutReadingPastThem) {
    // Headers that must be refused.
    auto bad = Bmp(3, 2, 24, 0, {}, std::vector<std::uint8_t>(24, 0));
    struct Patch {
        std::size_t at;
        std::uint8_t value;
    };
    // Each patch changes one byte of a fresh copy: signature, header size, width of zero, planes,
    // bits per pixel and compression. The last sets the top byte of the width, making it
    // 0x7F000003 and far too large for the file.
    for (const Patch& p : {Patch{0, 'X'}, Patch{14, 13}, Patch{18, 0}, Patch{26, 2}, Patch{28, 7},
                           Patch{30, 9}, Patch{21, 0x7F}}) {
        auto file = bad;
        file[p.at] = p.value;
        EXPECT_EQ(soft::DecodeBmpBitmap(file.data(), file.size()), nullptr) << p.at;
    }
    EXPECT_EQ(soft::DecodeBmpBitmap(nullptr, 100), nullptr);
    // Every cut and random damage of the good files: no crash (the sanitizers watch the reads),
    // and a cut uncompressed file is refused.
    std::mt19937 random(20261220);
    for (const BmpCase& c : GoodFiles()) {
        for (std::size_t size = 0; size < c.file.size(); ++size) {
            // A vector of exactly the cut size, so that a read beyond the cut leaves the
            // allocation and can be noticed.
            const std::vector<std::uint8_t> cut(c.file.begin(),
                                                c.file.begin() + static_cast<std::ptrdiff_t>(size));
            const auto bitmap = soft::DecodeBmpBitmap(cut.data(), cut.size());
            // Byte 30 is the low byte of the compression field. A cut RLE file may be refused or
            // give a picture; either is accepted here.
            if (c.file[30] == 0) {
                EXPECT_EQ(bitmap, nullptr) << c.name << " cut at " << size;
            }
        }
        for (int round = 0; round < 300; ++round) {
            auto file = c.file;
            for (int k = 0; k < 4; ++k) {
                file[random() % file.size()] = static_cast<std::uint8_t>(random());
            }
            const auto bitmap = soft::DecodeBmpBitmap(file.data(), file.size());
            if (bitmap) {
                // Damage may hit the size fields and still leave a file that decodes, so a bitmap
                // that comes back must respect the pixel limit. The product is taken in 64 bits
                // because two large ints could overflow.
                EXPECT_LE(static_cast<std::int64_t>(bitmap->Width()) * bitmap->Height(),
                          soft::kMaxBitmapPixels);
            }
        }
    }
}

}  // namespace
}  // namespace gfxtest
