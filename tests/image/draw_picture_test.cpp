/*
 * Checks how a picture file is fitted, centred and drawn, first as a list of calls and then as
 * real pixels. RecordingDC notes the calls DrawPictureFitted makes and the geometry handed to
 * StretchDIBits, so order and numbers can be compared exactly. SoftTarget lets the software
 * context draw into a 16-bit buffer whose pixels are then probed. Both kinds of test use a 320 x
 * 240 target and files written to a temporary folder. FitPicture is also tested alone, because its
 * clamp decides the result for very thin pictures.
 */
#include "image/draw_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/dib_image.h"
#include "image/image_test_util.h"
#include "image/jpeg_writer.h"
#include "platform/soft/soft_dc.h"

namespace {

using imagetest::Bytes;
using imagetest::SolidBmp;
using imagetest::TempDir;

// Remembers what is drawn on it.
class RecordingDC final : public plat::DrawContext {
public:
    // Holds plain values rather than the pointers passed in, so a test can look at them after
    // DrawPictureFitted has returned.
    struct Drawn {
        int x, y, w, h, sx, sy, sw, sh;
        int width, height, bitsPerPixel, headerSize;
        bool bitsFollowHeader;
    };
    // Names in call order. Tests compare the whole list, so an extra, missing or swapped call
    // fails them.
    std::vector<std::string> calls;
    plat::Rect filled{};
    plat::ColorRef fillColor = 0;
    int mode = 0;
    Drawn drawn{};

    void FillSolid(const plat::Rect& rect, plat::ColorRef color) override {
        calls.emplace_back("FillSolid");
        filled = rect;
        fillColor = color;
    }
    plat::ColorRef GetPixel(int, int) override { return Other("GetPixel"); }
    plat::ColorRef SetPixel(int, int, plat::ColorRef) override { return Other("SetPixel"); }
    plat::ColorRef SetBkColor(plat::ColorRef) override { return Other("SetBkColor"); }
    bool ExtTextOutOpaque(const plat::Rect&) override { return Other("ExtTextOut") != 0; }
    int SetStretchBltMode(int m) override {
        calls.emplace_back("SetStretchBltMode");
        mode = m;
        return plat::BLACKONWHITE;
    }
    bool BitBlt(int, int, int, int, const plat::Bitmap&, int, int) override {
        return Other("BitBlt") != 0;
    }
    bool StretchBlt(int, int, int, int, const plat::Bitmap&, int, int, int, int) override {
        return Other("StretchBlt") != 0;
    }
    int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                      const void* info) override {
        calls.emplace_back("StretchDIBits");
        const DibHeader header = DibHeader::Read(info);
        drawn = Drawn{x,
                      y,
                      w,
                      h,
                      sx,
                      sy,
                      sw,
                      sh,
                      header.width,
                      header.height,
                      header.bitsPerPixel,
                      header.size,
                      bits == DibRows(info)};
        // The destination height stands for the number of rows drawn; it is at least 1 in these
        // cases, so it reads as success.
        return h;
    }
    // Not recorded, so asking for the depth does not count as drawing.
    int BitsPerPixel() override { return 16; }

private:
    // Serves the operations the tests do not expect. The name lands in calls, where the comparison
    // finds it, and the 0 becomes false in the methods that return bool.
    plat::ColorRef Other(const char* name) {
        calls.emplace_back(name);
        return 0;
    }
};

class DrawPictureFittedTest : public ::testing::Test {
protected:
    TempDir dir;
};

// One fit for the picture files and the preview's logo; only what becomes of a side shrunk
// below one pixel differs.
TEST(FitPicture, TheClampDecidesWhetherAThinPictureKeepsAPixel) {
    // In the 1000 x 1 case the scale is 10 / 1000, which leaves 0.01 of a row: keep raises it to
    // 1, vanish leaves 0. A picture or target side of 0 gives 0 x 0 under both clamps.
    struct Case {
        int w, h, tw, th;
        FittedSize keep, vanish;
    } cases[] = {
        {640, 480, 320, 240, {320, 240}, {320, 240}},  // halved
        {100, 50, 320, 240, {100, 50}, {100, 50}},     // never enlarged
        {1000, 1, 10, 10, {10, 1}, {10, 0}},           // too wide: its one row shrinks to none
        {1, 1000, 10, 10, {1, 10}, {0, 10}},           // too high: likewise its one column
        {0, 50, 320, 240, {0, 0}, {0, 0}},             // no pixels to fit
        {100, 50, 320, 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.tw << "x" << c.th);
        const FittedSize keep = FitPicture(c.w, c.h, c.tw, c.th, FitClamp::kKeepOnePixel);
        const FittedSize vanish = FitPicture(c.w, c.h, c.tw, c.th, FitClamp::kMayVanish);
        EXPECT_EQ(keep.width, c.keep.width);
        EXPECT_EQ(keep.height, c.keep.height);
        EXPECT_EQ(vanish.width, c.vanish.width);
        EXPECT_EQ(vanish.height, c.vanish.height);
    }
}

TEST_F(DrawPictureFittedTest, ShrinksWithoutEnlargingAndCentres) {
    struct Case {
        int width, height;
        int x, y, w, h;
    };
    // Offsets are half the space left over, rounded down: 400 x 100 shrinks by 0.8 to 320 x 80 and
    // starts at y = (240 - 80) / 2 = 80, while 1 x 1 starts at x = 319 / 2 = 159. For 321 x 241,
    // the factor 320 / 321 brings the rows to 240.25, shown as 240, so the picture fills the
    // target.
    const Case cases[] = {
        {640, 480, 0, 0, 320, 240},
        {100, 50, 110, 95, 100, 50},
        {400, 100, 0, 80, 320, 80},
        {100, 400, 130, 0, 60, 240},
        {320, 240, 0, 0, 320, 240},
        {321, 241, 0, 0, 320, 240},
        {1, 1, 159, 119, 1, 1},
        {5000, 3, 0, 119, 320, 1},  // never thinner than a row
        {3, 5000, 159, 0, 1, 240},
        // Exactly as tall as the target: left as it is (scaling it by 240 / 240 in floating
        // point would lose a column).
        {123, 240, 98, 0, 123, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const std::string path = dir.Write("p.bmp", SolidBmp(c.width, c.height, 1, 2, 3));
        RecordingDC dc;
        ASSERT_TRUE(DrawPictureFitted(dc, path, 320, 240, plat::Rgb(9, 8, 7)));
        // The fill covers the whole target and must come before the picture, or it would paint
        // over it.
        EXPECT_EQ(dc.calls,
                  (std::vector<std::string>{"FillSolid", "SetStretchBltMode", "StretchDIBits"}));
        EXPECT_EQ(dc.filled.left, 0);
        EXPECT_EQ(dc.filled.top, 0);
        EXPECT_EQ(dc.filled.right, 320);
        EXPECT_EQ(dc.filled.bottom, 240);
        EXPECT_EQ(dc.fillColor, plat::Rgb(9, 8, 7));
        EXPECT_EQ(dc.mode, plat::COLORONCOLOR);
        const RecordingDC::Drawn& d = dc.drawn;
        EXPECT_EQ((std::vector<int>{d.x, d.y, d.w, d.h}), (std::vector<int>{c.x, c.y, c.w, c.h}));
        // The source rectangle has the destination's size, and the header below agrees. The
        // picture has been scaled before it reaches the context, so StretchDIBits copies it one to
        // one.
        EXPECT_EQ((std::vector<int>{d.sx, d.sy, d.sw, d.sh}), (std::vector<int>{0, 0, c.w, c.h}));
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.h);
        EXPECT_EQ(d.bitsPerPixel, 24);
        EXPECT_EQ(d.headerSize, 40);
        EXPECT_TRUE(d.bitsFollowHeader);
    }
}

TEST_F(DrawPictureFittedTest, LeavesTheContextAloneWhenThePictureCannotBeShown) {
    Bytes broken = SolidBmp(4, 4, 1, 2, 3);
    // Cuts the file off before its pixels are complete, so the failure comes while loading rather
    // than from the name.
    broken.resize(60);
    // The first two files hold good BMP data and fail by name alone. In bmp.jpg the extension
    // picks the JPEG reader, which then finds BMP bytes.
    const std::string cases[] = {
        dir.Write("picture.png", SolidBmp(4, 4, 1, 2, 3)),
        dir.Write("noextension", SolidBmp(4, 4, 1, 2, 3)),
        (dir.Path() / "missing.bmp").string(),
        dir.Write("broken.bmp", broken),
        dir.Write("bmp.jpg", SolidBmp(4, 4, 1, 2, 3)),
        dir.Write("empty.gif", Bytes{}),
        "",
    };
    for (const std::string& path : cases) {
        RecordingDC dc;
        EXPECT_FALSE(DrawPictureFitted(dc, path, 320, 240, 0)) << path;
        // Not even the fill may happen: the picture has to be loaded before the first call on the
        // context, so that a failure leaves the caller's surface as it was.
        EXPECT_TRUE(dc.calls.empty()) << path;
    }
}

// A 320 x 240 16-bit buffer with a pitch wider than its rows.
class SoftTarget {
public:
    // The buffer starts with a nonzero value, so a pixel that nothing painted does not pass for
    // black.
    SoftTarget() : pixels_(400 * 240, 0x1234) {
        soft::PixelBuffer buffer;
        buffer.pixels = pixels_.data();
        // 800 bytes are 400 pixels of 16 bits, 80 more than the width. Code that steps rows by the
        // width instead of the pitch would put them in the wrong place.
        buffer.pitchBytes = 800;
        buffer.width = 320;
        buffer.height = 240;
        dc_ = std::make_unique<soft::SoftDC>(buffer);
    }
    soft::SoftDC& Dc() { return *dc_; }
    std::uint16_t At(int x, int y) const { return pixels_[y * 400 + x]; }
    plat::ColorRef ColorAt(int x, int y) const { return dc_->FromPixel(At(x, y)); }

private:
    // The context is built over this storage, so the vector must not be resized. Declared first,
    // it is destroyed after dc_.
    std::vector<std::uint16_t> pixels_;
    std::unique_ptr<soft::SoftDC> dc_;
};

TEST_F(DrawPictureFittedTest, DrawsASmallBmpCentredOverTheFillColour) {
    SoftTarget target;
    const std::string path = dir.Write("small.bmp", SolidBmp(100, 50, 200, 100, 48));
    const plat::ColorRef fill = plat::Rgb(0, 0, 255);
    ASSERT_TRUE(DrawPictureFitted(target.Dc(), path, 320, 240, fill));
    // Expected values go through the context's own conversion, so the test does not depend on how
    // 16 bits are split among the colours.
    const std::uint16_t picture = target.Dc().ToPixel(plat::Rgb(200, 100, 48));
    const std::uint16_t background = target.Dc().ToPixel(fill);
    // The picture covers x from 110 to 209 and y from 95 to 144: these are its corners and a point
    // inside.
    for (auto [x, y] : {std::pair{110, 95}, {209, 95}, {110, 144}, {209, 144}, {160, 120}}) {
        EXPECT_EQ(target.At(x, y), picture) << x << "," << y;
    }
    // The first four points lie one pixel outside an edge, which catches an offset or size wrong
    // by one; the rest are the target's corners.
    for (auto [x, y] : {std::pair{109, 95},
                        {110, 94},
                        {210, 144},
                        {209, 145},
                        {0, 0},
                        {319, 239},
                        {0, 239},
                        {319, 0}}) {
        EXPECT_EQ(target.At(x, y), background) << x << "," << y;
    }
}

TEST_F(DrawPictureFittedTest, DrawsALargeJpegHalvedOverTheWholeTarget) {
    // Quadrants red, green, blue and white.
    const std::string path = (dir.Path() / "large.jpg").string();
    ASSERT_TRUE(imagetest::WriteQuadrantJpeg(path));
    SoftTarget target;
    ASSERT_TRUE(DrawPictureFitted(target.Dc(), path, 320, 240, plat::Rgb(1, 2, 3)));
    // The tolerance of 12 is needed because JPEG is lossy and 16-bit pixels round the colours
    // again.
    for (const imagetest::QuadrantProbe& p : imagetest::kQuadrantProbes) {
        EXPECT_TRUE(imagetest::NearColour(target.ColorAt(p.x, p.y),
                                          imagetest::kQuadrantColours[p.quadrant], 12))
            << p.x << "," << p.y << ": " << std::hex << target.ColorAt(p.x, p.y);
    }
}

}  // namespace
