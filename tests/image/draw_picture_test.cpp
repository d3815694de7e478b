#include "image/draw_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/dib_image.h"
#include "image/image_test_util.h"
#include "image/jpeg_writer.h"
#include "platform/soft/soft_dc.h"

namespace {

using imagetest::BmpLayout;
using imagetest::Bytes;
using imagetest::MakeBmp;
using imagetest::TempDir;

// A 24-bit BMP of one colour.
Bytes SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    BmpLayout s;
    s.width = width;
    s.height = height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    s.data.assign(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &s.data[y * stride + 3 * x];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    return MakeBmp(s);
}

// Remembers what is drawn on it.
class RecordingDC final : public plat::DrawContext {
public:
    struct Drawn {
        int x, y, w, h, sx, sy, sw, sh;
        int width, height, bitsPerPixel, headerSize;
        bool bitsFollowHeader;
    };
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
        return h;
    }
    int BitsPerPixel() override { return 16; }

private:
    plat::ColorRef Other(const char* name) {
        calls.emplace_back(name);
        return 0;
    }
};

class DrawPictureFittedTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(DrawPictureFittedTest, ShrinksWithoutEnlargingAndCentres) {
    struct Case {
        int width, height;
        int x, y, w, h;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 320, 240},  {100, 50, 110, 95, 100, 50}, {400, 100, 0, 80, 320, 80},
        {100, 400, 130, 0, 60, 240}, {320, 240, 0, 0, 320, 240},  {321, 241, 0, 0, 320, 240},
        {1, 1, 159, 119, 1, 1},      {5000, 3, 0, 119, 320, 1},  // never thinner than a row
        {3, 5000, 159, 0, 1, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const std::string path = dir.Write("p.bmp", SolidBmp(c.width, c.height, 1, 2, 3));
        RecordingDC dc;
        ASSERT_TRUE(DrawPictureFitted(dc, path, 320, 240, plat::Rgb(9, 8, 7)));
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
    broken.resize(60);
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
        EXPECT_TRUE(dc.calls.empty()) << path;
    }
}

// A 320 x 240 16-bit buffer with a pitch wider than its rows.
class SoftTarget {
public:
    SoftTarget() : pixels_(400 * 240, 0x1234) {
        soft::PixelBuffer buffer;
        buffer.pixels = pixels_.data();
        buffer.pitchBytes = 800;
        buffer.width = 320;
        buffer.height = 240;
        dc_ = std::make_unique<soft::SoftDC>(buffer);
    }
    soft::SoftDC& Dc() { return *dc_; }
    std::uint16_t At(int x, int y) const { return pixels_[y * 400 + x]; }
    plat::ColorRef ColorAt(int x, int y) const { return dc_->FromPixel(At(x, y)); }

private:
    std::vector<std::uint16_t> pixels_;
    std::unique_ptr<soft::SoftDC> dc_;
};

bool Near(plat::ColorRef a, plat::ColorRef b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

TEST_F(DrawPictureFittedTest, DrawsASmallBmpCentredOverTheFillColour) {
    SoftTarget target;
    const std::string path = dir.Write("small.bmp", SolidBmp(100, 50, 200, 100, 48));
    const plat::ColorRef fill = plat::Rgb(0, 0, 255);
    ASSERT_TRUE(DrawPictureFitted(target.Dc(), path, 320, 240, fill));
    const std::uint16_t picture = target.Dc().ToPixel(plat::Rgb(200, 100, 48));
    const std::uint16_t background = target.Dc().ToPixel(fill);
    for (auto [x, y] : {std::pair{110, 95}, {209, 95}, {110, 144}, {209, 144}, {160, 120}}) {
        EXPECT_EQ(target.At(x, y), picture) << x << "," << y;
    }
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
    std::vector<std::uint8_t> rgb(640 * 480 * 3);
    const plat::ColorRef colours[4] = {plat::Rgb(255, 0, 0), plat::Rgb(0, 255, 0),
                                       plat::Rgb(0, 0, 255), plat::Rgb(255, 255, 255)};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const plat::ColorRef c = colours[(y >= 240 ? 2 : 0) + (x >= 320 ? 1 : 0)];
            std::uint8_t* p = &rgb[(y * 640 + x) * 3];
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
    const std::string path = (dir.Path() / "large.jpg").string();
    ASSERT_TRUE(imagetest::WriteJpeg(path, 640, 480, rgb, 95));
    SoftTarget target;
    ASSERT_TRUE(DrawPictureFitted(target.Dc(), path, 320, 240, plat::Rgb(1, 2, 3)));
    struct Probe {
        int x, y, quadrant;
    };
    const Probe probes[] = {{0, 0, 0},   {80, 60, 0},  {155, 115, 0}, {319, 0, 1},   {240, 60, 1},
                            {0, 239, 2}, {80, 180, 2}, {319, 239, 3}, {240, 180, 3}, {165, 125, 3}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(target.ColorAt(p.x, p.y), colours[p.quadrant], 12))
            << p.x << "," << p.y << ": " << std::hex << target.ColorAt(p.x, p.y);
    }
}

}  // namespace
