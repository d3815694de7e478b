#include <gtest/gtest.h>

#include <vector>

#include "image/dib_image.h"
#include "image/image_test_util.h"

namespace {

using imagetest::Pixel;
using Grid = std::vector<std::vector<int>>;  // grey values, rows from the top

void Fill(DibImage& image, const Grid& grid) {
    ASSERT_TRUE(
        image.Allocate(static_cast<int>(grid[0].size()), static_cast<int>(grid.size()), 24, 0));
    for (std::size_t y = 0; y < grid.size(); ++y) {
        for (std::size_t x = 0; x < grid[y].size(); ++x) {
            PutPixel(image.info, nullptr, static_cast<int>(x), static_cast<int>(y),
                     static_cast<std::uint32_t>(grid[y][x]) * 0x010101u);
        }
    }
}

Grid Read(const DibImage& image) {
    Grid grid(image.Height(), std::vector<int>(image.Width()));
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t v = Pixel(image, x, y);
            EXPECT_EQ(v, (v & 0xFF) * 0x010101u) << "channels mixed at " << x << "," << y;
            grid[y][x] = static_cast<int>(v & 0xFF);
        }
    }
    return grid;
}

TEST(Resample, ShrinksByBoxesAndGrowsBilinearly) {
    struct Case {
        const char* what;
        Grid source;
        int width, height;
        Grid expected;
    };
    const Case cases[] = {
        {"4 to 2", {{10, 20, 30, 41}}, 2, 1, {{15, 35}}},
        {"3 to 2", {{10, 20, 41}}, 2, 1, {{10, 30}}},
        {"2 x 2 to 1, truncated", {{10, 20}, {30, 41}}, 1, 1, {{25}}},
        {"5 rows to 2", {{0}, {10}, {20}, {30}, {41}}, 1, 2, {{5}, {30}}},
        {"2 to 4: no step beyond the last pixel", {{0, 64}}, 4, 1, {{0, 32, 64, 64}}},
        {"2 to 3, in 64ths", {{0, 255}}, 3, 1, {{0, 167, 255}}},
        {"grows in both directions",
         {{0, 64}, {128, 192}},
         4,
         4,
         {{0, 32, 64, 64}, {64, 96, 128, 128}, {128, 160, 192, 192}, {128, 160, 192, 192}}},
        {"wider and lower: enlarged both ways",
         {{0, 100}, {50, 150}, {200, 250}, {7, 9}},
         4,
         2,
         {{0, 50, 100, 100}, {200, 225, 250, 250}}},
        {"same size is a copy", {{1, 2, 3}, {4, 5, 6}}, 3, 2, {{1, 2, 3}, {4, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibImage src, dst;
        Fill(src, c.source);
        ASSERT_TRUE(dst.Allocate(c.width, c.height, 24, 0));
        ASSERT_TRUE(Resample(src.info, nullptr, dst.info, nullptr, nullptr, nullptr));
        EXPECT_EQ(Read(dst), c.expected);
    }
}

TEST(Resample, TreatsEachChannelAlone) {
    DibImage src, dst;
    ASSERT_TRUE(src.Allocate(2, 1, 24, 0));
    PutPixel(src.info, nullptr, 0, 0, 0x0A141E);
    PutPixel(src.info, nullptr, 1, 0, 0x1E2833);
    ASSERT_TRUE(dst.Allocate(1, 1, 24, 0));
    ASSERT_TRUE(Resample(src.info, src.bits, dst.info, dst.bits, nullptr, nullptr));
    EXPECT_EQ(Pixel(dst, 0, 0), 0x141E28u);
}

TEST(Resample, UsesClippedRectanglesAndTheWholePictureForEmptyOnes) {
    DibImage src;
    Fill(src, {{10, 20, 30, 41}, {50, 60, 70, 80}});
    struct Case {
        const char* what;
        PixelRect from;
        PixelRect to;
        Grid expected;
    };
    const Case cases[] = {
        {"right half to the middle", {2, 0, 3, 0}, {1, 0, 1, 0}, {{0, 35, 0}}},
        {"clipped to the picture", {2, -5, 99, 0}, {1, 0, 1, 0}, {{0, 35, 0}}},
        {"an empty source is the whole picture", {3, 0, 2, 0}, {0, 0, 2, 0}, {{30, 40, 55}}},
        {"bottom row, by y from the top", {0, 1, 3, 1}, {0, 0, 1, 0}, {{55, 75, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibImage dst;
        ASSERT_TRUE(dst.Allocate(3, 1, 24, 0));
        ASSERT_TRUE(Resample(src.info, nullptr, dst.info, nullptr, &c.from, &c.to));
        EXPECT_EQ(Read(dst), c.expected);
    }
}

TEST(Resize, ConvertsPalettedPicturesWhichResampleRefuses) {
    DibImage paletted;
    ASSERT_TRUE(paletted.Allocate(4, 2, 8, 0));
    paletted.info[40 + 4 * 7] = 200;  // entry 7: blue 200
    PutPixel(paletted.info, nullptr, 0, 0, 7);
    DibImage target;
    ASSERT_TRUE(target.Allocate(2, 1, 24, 0));
    EXPECT_FALSE(Resample(paletted.info, nullptr, target.info, nullptr, nullptr, nullptr));
    EXPECT_FALSE(Resample(target.info, nullptr, paletted.info, nullptr, nullptr, nullptr));

    ASSERT_TRUE(paletted.Resize(2, 1));
    EXPECT_EQ(paletted.BitsPerPixel(), 24);
    EXPECT_EQ(paletted.Width(), 2);
    EXPECT_EQ(Pixel(paletted, 0, 0), 200u / 4);

    EXPECT_FALSE(paletted.Resize(0, 1));
    EXPECT_FALSE(DibImage().Resize(1, 1));
}

TEST(Resize, ToTheSameSizeGivesAnIdenticalPicture) {
    DibImage image;
    ASSERT_TRUE(image.Allocate(7, 5, 24, 0));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            PutPixel(image.info, nullptr, x, y,
                     0x9E3779B9u * static_cast<std::uint32_t>(x + 7 * y));
        }
    }
    const std::vector<std::uint8_t> before(image.info, image.info + image.BlockSize());
    ASSERT_TRUE(image.Resize(7, 5));
    EXPECT_EQ(std::vector<std::uint8_t>(image.info, image.info + image.BlockSize()), before);
}

}  // namespace
