// DrawPictureFitted on a real GDI device context: a memory DC holding a 24-bit DIB section,
// whose pixels are read back exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image/draw_picture.h"
#include "image/image_test_util.h"
#include "image/jpeg_writer.h"
#include "platform/win32/hdc_context.h"

#include "platform/win32/windows_api.h"

namespace {

// Checks the pixels that drawing a picture file leaves in a GDI bitmap. Each test writes a picture
// into a temporary folder, draws it through an HdcDrawContext onto a 320x240 memory DC, then reads
// single pixels straight from the bitmap's memory. The DC, its bitmap and the pixel pointer live
// and die together in one object, which must pass Ok() before anything is drawn or read.
class DibSectionDC {
public:
    DibSectionDC(int width, int height) : width_(width), height_(height) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;  // top-down: row y at bits + y * stride
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
    }
    ~DibSectionDC() {
        // GDI does not delete a bitmap that is still selected into a DC, so the original one goes
        // back first.
        if (old_ != nullptr) SelectObject(dc_, old_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    bool Ok() const { return dc_ != nullptr && bitmap_ != nullptr && bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    // 0x00BBGGRR of a pixel.
    COLORREF At(int x, int y) const {
        // GDI may batch drawing calls; without the flush the memory could still hold older pixels.
        GdiFlush();
        // DIB rows are padded to a multiple of 4 bytes: a width of 3 gives 9 bytes, rounded up to
        // 12; 320 gives 960, already a multiple.
        const int stride = (width_ * 3 + 3) / 4 * 4;
        const auto* p = static_cast<const std::uint8_t*>(bits_) + y * stride + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

TEST(DrawPictureFittedGdi, SmallBmpCentredOverTheFillColour) {
    imagetest::TempDir dir;
    const std::string path = dir.Write("small.bmp", imagetest::SolidBmp(100, 50, 200, 100, 48));
    DibSectionDC target(320, 240);
    ASSERT_TRUE(target.Ok());
    win32::HdcDrawContext dc(target.Dc());
    ASSERT_TRUE(DrawPictureFitted(dc, path, 320, 240, RGB(0, 0, 255)));
    // Centring puts the left edge at (320 - 100) / 2 = 110 and the top at (240 - 50) / 2 = 95, so
    // the last column is 209 and the last row 144.
    for (auto [x, y] : {std::pair{110, 95}, {209, 95}, {110, 144}, {209, 144}, {160, 120}}) {
        EXPECT_EQ(target.At(x, y), RGB(200, 100, 48)) << x << "," << y;
    }
    // The first four points lie one pixel outside an edge, so a picture shifted or enlarged by one
    // pixel fails.
    for (auto [x, y] :
         {std::pair{109, 95}, {110, 94}, {210, 144}, {209, 145}, {0, 0}, {319, 239}}) {
        EXPECT_EQ(target.At(x, y), RGB(0, 0, 255)) << x << "," << y;
    }
}

TEST(DrawPictureFittedGdi, LargeJpegHalvedOverTheWholeTarget) {
    imagetest::TempDir dir;
    const std::string path = (dir.Path() / "large.jpg").string();
    ASSERT_TRUE(imagetest::WriteQuadrantJpeg(path));
    DibSectionDC target(320, 240);
    ASSERT_TRUE(target.Ok());
    win32::HdcDrawContext dc(target.Dc());
    ASSERT_TRUE(DrawPictureFitted(dc, path, 320, 240, RGB(1, 2, 3)));
    for (const imagetest::QuadrantProbe& p : imagetest::kQuadrantProbes) {
        // JPEG is lossy, so colours are compared with a tolerance of 6 instead of exactly.
        EXPECT_TRUE(
            imagetest::NearColour(target.At(p.x, p.y), imagetest::kQuadrantColours[p.quadrant], 6))
            << p.x << "," << p.y << ": " << std::hex << target.At(p.x, p.y);
    }
}

}  // namespace
