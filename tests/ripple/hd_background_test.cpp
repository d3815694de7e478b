// The high-definition backgrounds: the fitted size, a picture enlarged or shrunk and centred
// over the fill colour, and a file that cannot be read.
#include "ripple/hd_background.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/dib_image.h"

namespace {

TEST(HdBackground, PicturesTakeTheLargestSizeThatFits) {
    struct Case {
        int w, h, tw, th, fw, fh;
    };
    const Case cases[] = {
        {160, 120, 1440, 1080, 1440, 1080},
        {640, 240, 1440, 1080, 1440, 540},
        {100, 1000, 1440, 1080, 108, 1080},
        {4000, 3000, 1440, 1080, 1440, 1080},
        {1, 1, 1440, 1080, 1080, 1080},
        {10000, 1, 1440, 1080, 1440, 1},
        {1, 10000, 320, 240, 1, 240},
        {0, 5, 320, 240, 0, 0},
        {5, 5, 0, 240, 0, 0},
    };
    for (const Case& c : cases) {
        const HdFittedSize s = HdFitSize(c.w, c.h, c.tw, c.th);
        EXPECT_EQ(s.width, c.fw) << c.w << "x" << c.h << " in " << c.tw << "x" << c.th;
        EXPECT_EQ(s.height, c.fh) << c.w << "x" << c.h << " in " << c.tw << "x" << c.th;
    }
}

// A 2 x 1 picture (blue 0 and 64) in a 40 x 30 area: enlarged to 40 x 20, rows 5..24, the blue
// rising smoothly from 0 to 64; the fill (given as 0x00BBGGRR) above, below and in the spare
// row and column.
TEST(HdBackground, SmallPicturesAreEnlargedSmoothlyAndCentredOverTheFill) {
    DibImage picture;
    ASSERT_TRUE(picture.Allocate(2, 1, 24, 0));
    PutPixel(picture.info, picture.bits, 0, 0, 0x000000);
    PutPixel(picture.info, picture.bits, 1, 0, 0x000040);
    HdBackground bg;
    ASSERT_TRUE(HdFitPicture(bg, 40, 30, picture, 0x00332211));
    ASSERT_EQ(bg.width, 40);
    ASSERT_EQ(bg.height, 30);
    for (int y : {0, 4, 25, 29, 30})
        for (int x = 0; x <= 40; ++x) ASSERT_EQ(bg.Row(y)[x], 0x112233u) << x << "," << y;
    for (int y = 5; y < 25; ++y) {
        EXPECT_EQ(bg.Row(y)[0], 0u);
        EXPECT_EQ(bg.Row(y)[39], 0x40u);
        EXPECT_EQ(bg.Row(y)[40], 0x40u);  // the spare column repeats the last
        for (int x = 1; x < 40; ++x) ASSERT_GE(bg.Row(y)[x], bg.Row(y)[x - 1]) << x;
    }
    EXPECT_EQ(bg.Row(5)[10], 0x20u);
}

TEST(HdBackground, LargePicturesAreShrunk) {
    DibImage picture;
    ASSERT_TRUE(picture.Allocate(2000, 1500, 24, 0));
    for (int y = 0; y < 1500; ++y)
        for (int x = 0; x < 2000; ++x) PutPixel(picture.info, picture.bits, x, y, 0x804020);
    HdBackground bg;
    ASSERT_TRUE(HdFitPicture(bg, 1440, 1080, picture, 0));
    for (int y = 0; y <= 1080; y += 97)
        for (int x = 0; x <= 1440; x += 89) ASSERT_EQ(bg.Row(y)[x], 0x804020u) << x << "," << y;
}

TEST(HdBackground, AnUnreadableFileLeavesTheFill) {
    HdBackground bg;
    for (const char* path : {"/nonexistent/picture.jpg", "/nonexistent/picture.txt", ""}) {
        EXPECT_FALSE(HdLoadPicture(bg, 64, 48, path, 0x00FF0000)) << path;
        ASSERT_EQ(bg.width, 64);
        EXPECT_EQ(bg.Row(47)[63], 0x0000FFu) << path;
    }
}

// Pixels of the green channel whose value departs by 3 or more from the mean of their left and
// right neighbours: detail finer than a linear ramp. A 320 x 240 picture enlarged bilinearly is
// made of ramps nine pixels long at 2880 x 2160 and has few.
long FinePixels(const HdBackground& bg) {
    long fine = 0;
    for (int y = 0; y < bg.height; y += 3) {
        const std::uint32_t* row = bg.Row(y);
        for (int x = 1; x + 1 < bg.width; ++x) {
            const int g = static_cast<int>(row[x] >> 8 & 0xFF);
            const int l = static_cast<int>(row[x - 1] >> 8 & 0xFF);
            const int r = static_cast<int>(row[x + 1] >> 8 & 0xFF);
            fine += std::abs(2 * g - l - r) >= 6;
        }
    }
    return fine;
}

// The beach and the marine scene come as large paintings that fill the water at any size, with
// far more fine detail at 2880 x 2160 than their 320 x 240 bitmaps enlarged; the error picture
// and unknown ids have none.
TEST(HdBackground, BuiltInPicturesArePaintedLarge) {
    const struct {
        int id;
        const char* bitmap;
    } pictures[] = {{140, "beach.bmp"}, {141, "marine.bmp"}};
    for (const auto& p : pictures) {
        HdBackground painted, enlarged;
        ASSERT_TRUE(HdLoadBuiltIn(painted, 2880, 2160, p.id)) << p.id;
        DibImage small;
        ASSERT_TRUE(small.LoadBmp((std::string(WAVELLE_SOURCE_DIR) + "/res/" + p.bitmap).c_str()));
        ASSERT_TRUE(HdFitPicture(enlarged, 2880, 2160, small, 0));
        const long fine = FinePixels(painted), coarse = FinePixels(enlarged);
        std::printf("%s: %ld fine pixels painted large, %ld enlarged\n", p.bitmap, fine, coarse);
        EXPECT_GT(fine, 4 * coarse) << p.bitmap;
        ASSERT_TRUE(HdLoadBuiltIn(painted, 1, 1, p.id)) << p.id;
    }
    HdBackground bg;
    EXPECT_FALSE(HdLoadBuiltIn(bg, 64, 48, 131));
    EXPECT_FALSE(HdLoadBuiltIn(bg, 64, 48, 0));
    EXPECT_EQ(bg.width, 64);
}

// Bytes that are no JPEG file, and none at all, are refused.
TEST(HdBackground, JpegBytesThatAreNoPictureAreRefused) {
    const unsigned char noise[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const unsigned char text[] = "not a picture";
    DibImage picture;
    EXPECT_FALSE(picture.LoadJpegData(noise, sizeof noise));
    EXPECT_FALSE(picture.LoadJpegData(text, sizeof text));
    EXPECT_FALSE(picture.LoadJpegData(nullptr, 0));
    EXPECT_FALSE(picture.LoadJpegData(text, 0));
}

}  // namespace
