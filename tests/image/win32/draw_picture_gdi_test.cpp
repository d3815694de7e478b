// DrawPictureFitted on a real GDI device context: a memory DC holding a 24-bit DIB section,
// whose pixels are read back exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/draw_picture.h"
#include "image/image_test_util.h"
#include "image/jpeg_writer.h"
#include "platform/win32/hdc_context.h"

#include <windows.h>

namespace {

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
        if (old_ != nullptr) SelectObject(dc_, old_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    bool Ok() const { return dc_ != nullptr && bitmap_ != nullptr && bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    // 0x00BBGGRR of a pixel.
    COLORREF At(int x, int y) const {
        GdiFlush();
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

bool Near(COLORREF a, COLORREF b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

TEST(DrawPictureFittedGdi, SmallBmpCentredOverTheFillColour) {
    imagetest::TempDir dir;
    imagetest::BmpLayout s;
    s.width = 100;
    s.height = 50;
    s.data.assign(300 * 50, 0);
    for (std::size_t i = 0; i < s.data.size(); i += 3) {
        s.data[i] = 48;  // blue
        s.data[i + 1] = 100;
        s.data[i + 2] = 200;
    }
    const std::string path = dir.Write("small.bmp", imagetest::MakeBmp(s));
    DibSectionDC target(320, 240);
    ASSERT_TRUE(target.Ok());
    win32::HdcDrawContext dc(target.Dc());
    ASSERT_TRUE(DrawPictureFitted(dc, path, 320, 240, RGB(0, 0, 255)));
    for (auto [x, y] : {std::pair{110, 95}, {209, 95}, {110, 144}, {209, 144}, {160, 120}}) {
        EXPECT_EQ(target.At(x, y), RGB(200, 100, 48)) << x << "," << y;
    }
    for (auto [x, y] :
         {std::pair{109, 95}, {110, 94}, {210, 144}, {209, 145}, {0, 0}, {319, 239}}) {
        EXPECT_EQ(target.At(x, y), RGB(0, 0, 255)) << x << "," << y;
    }
}

TEST(DrawPictureFittedGdi, LargeJpegHalvedOverTheWholeTarget) {
    imagetest::TempDir dir;
    std::vector<std::uint8_t> rgb(640 * 480 * 3);
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                 RGB(255, 255, 255)};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const COLORREF c = colours[(y >= 240 ? 2 : 0) + (x >= 320 ? 1 : 0)];
            std::uint8_t* p = &rgb[(y * 640 + x) * 3];
            p[0] = GetRValue(c);
            p[1] = GetGValue(c);
            p[2] = GetBValue(c);
        }
    }
    const std::string path = (dir.Path() / "large.jpg").string();
    ASSERT_TRUE(imagetest::WriteJpeg(path, 640, 480, rgb, 95));
    DibSectionDC target(320, 240);
    ASSERT_TRUE(target.Ok());
    win32::HdcDrawContext dc(target.Dc());
    ASSERT_TRUE(DrawPictureFitted(dc, path, 320, 240, RGB(1, 2, 3)));
    struct Probe {
        int x, y, quadrant;
    };
    const Probe probes[] = {{0, 0, 0},   {80, 60, 0},  {155, 115, 0}, {319, 0, 1},   {240, 60, 1},
                            {0, 239, 2}, {80, 180, 2}, {319, 239, 3}, {240, 180, 3}, {165, 125, 3}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(target.At(p.x, p.y), colours[p.quadrant], 6))
            << p.x << "," << p.y << ": " << std::hex << target.At(p.x, p.y);
    }
}

}  // namespace
