/*
 * Checks the packed picture block behind DibImage: a 40-byte header, a colour table at 1, 4 and 8
 * bits, then rows stored bottom-up and padded to four bytes. Pictures are made with Allocate,
 * filled through PutPixel or straight through info, and checked as pixel values or raw bytes. The
 * conversion and copy tests build on that layout and expect 24-bit rows with no table. Where
 * nullptr is passed for the rows, they are found behind the header and table of the same block.
 */
#include "image/dib_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/image_test_util.h"

namespace {

using imagetest::Bgr;
using imagetest::Pixel;

// The type comes from the text after the last dot, provided no slash or backslash follows it: in
// old.dir/file the dot belongs to the folder. Case is ignored and the whole extension must match,
// so neither x.bmpx nor x.jp counts.
TEST(FileTypeOf, RecognisesTheExtensionOnly) {
    struct Case {
        const char* path;
        PictureType type;
    };
    const Case cases[] = {
        {"PHOTO.JPEG", PictureType::Jpeg},
        {"a.Jpe", PictureType::Jpeg},
        {"x.jpg", PictureType::Jpeg},
        {"b.BMP", PictureType::Bmp},
        {"c:\\pics\\anim.gif", PictureType::Gif},
        {"some.dir/pic.gif", PictureType::Gif},
        {"c.png", PictureType::None},
        {"nodot", PictureType::None},
        {"trailing.", PictureType::None},
        {"old.dir\\file", PictureType::None},
        {"old.dir/file", PictureType::None},
        {"x.bmpx", PictureType::None},
        {"x.jp", PictureType::None},
        {"", PictureType::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileTypeOf(c.path), c.type) << c.path;
    }
}

TEST(DibImageAllocate, WritesThePackedHeaderTableAndZeroedRows) {
    // A header count of 0 means a full table, so recordedColors and tableEntries differ: 256
    // colours at 8 bits are recorded as 0 while 256 entries are laid out.
    struct Case {
        int width, height, bpp;
        std::uint32_t colorsUsed;
        std::uint32_t recordedColors;
        std::size_t tableEntries;
        std::int64_t stride;
    };
    const Case cases[] = {
        {3, 2, 24, 0, 0, 0, 12},    // 9 bytes rounded up to 12
        {3, 2, 24, 7, 0, 0, 12},    // no table at 24 bits, and none recorded
        {33, 1, 1, 0, 0, 2, 8},     // 33 bits: 5 bytes, padded to 8
        {5, 1, 4, 0, 0, 16, 4},     // 5 nibbles: 3 bytes
        {5, 1, 4, 3, 3, 3, 4},      // a short table
        {5, 1, 8, 256, 0, 256, 8},  // a full table is recorded as 0
        {4, 4, 8, 16, 16, 16, 4},   //
        {1, 1, 1, 2, 0, 2, 4},      //
        {9, 3, 4, 16, 0, 16, 8},    //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << "x" << c.bpp << " " << c.colorsUsed);
        DibImage image;
        ASSERT_TRUE(image.Allocate(c.width, c.height, c.bpp, c.colorsUsed));
        const DibHeader h = DibHeader::Read(image.info);
        EXPECT_EQ(h.size, 40);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.bitsPerPixel, c.bpp);
        EXPECT_EQ(h.compression, 0u);
        EXPECT_EQ(h.colorsUsed, c.recordedColors);
        EXPECT_EQ(image.Stride(), c.stride);
        EXPECT_EQ(image.bits, image.info + 40 + 4 * c.tableEntries);
        // Five 4-bit pixels with 3 colours take 40 + 4 * 3 + 4 * 1 = 56 bytes.
        const auto size = static_cast<std::size_t>(40 + 4 * c.tableEntries + c.stride * c.height);
        ASSERT_EQ(image.BlockSize(), size);
        // Starting behind the header covers both table and rows, so an unwritten pixel has index 0
        // and an unset entry is black.
        for (std::size_t i = 40; i < size; ++i) ASSERT_EQ(image.info[i], 0) << i;
    }
}

TEST(DibImageAllocate, RefusesWhatCannotBeAPicture) {
    struct Case {
        const char* what;
        int width, height, bpp;
        std::uint32_t colorsUsed;
    };
    // The size limit counts the 24-bit form as well. At 9000 x 8000 the 8-bit rows take 72,000,000
    // bytes and the converted ones 216,000,000, which is refused for their sum of 288,000,000. The
    // huge colour count would need 2^32 table bytes, which is 0 in 32-bit arithmetic.
    const Case cases[] = {
        {"rows stored top-down", 10, -10, 24, 0},
        {"no width", 0, 10, 24, 0},
        {"no height", 10, 0, 8, 0},
        {"negative width", -1, 10, 24, 0},
        {"16 bits", 10, 10, 16, 0},
        {"32 bits", 10, 10, 32, 0},
        {"2 bits", 10, 10, 2, 0},
        {"more colours than 8 bits index", 10, 10, 8, 257},
        {"more colours than 4 bits index", 10, 10, 4, 17},
        {"huge colour count", 10, 10, 1, 0x40000000u},
        {"beyond the size limit at 24 bits", 10000, 10000, 24, 0},
        {"beyond the size limit once converted", 30000, 30000, 1, 0},
        {"paletted and converted rows together beyond the limit", 9000, 8000, 8, 0},
        {"width overflowing the stride", 0x7FFFFFFF, 1, 24, 0},
    };
    for (const Case& c : cases) {
        DibImage image;
        // A good block comes first, so the null pointers below show that a refused Allocate drops
        // it.
        ASSERT_TRUE(image.Allocate(2, 2, 24, 0));
        EXPECT_FALSE(image.Allocate(c.width, c.height, c.bpp, c.colorsUsed)) << c.what;
        // The old block is gone either way.
        EXPECT_EQ(image.info, nullptr) << c.what;
        EXPECT_EQ(image.bits, nullptr) << c.what;
    }
}

TEST(DibImagePixels, PutAndReadBackAtEveryDepthWithYFromTheTop) {
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        DibImage image;
        ASSERT_TRUE(image.Allocate(13, 3, bpp, 0));
        // Keeps as many low bits as one pixel holds: 1, 15 and 255 for the paletted depths.
        const std::uint32_t mask = bpp == 24 ? 0xFFFFFFu : (1u << bpp) - 1u;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 13; ++x) {
                // The multiplier is odd, so neighbours in a row differ even in their lowest bit.
                // All pixels are written before the first is read back, which exposes a write that
                // disturbs another pixel in the same byte.
                PutPixel(image.info, nullptr, x, y, (0x9E3779u * (x + 13 * y + 1)) & mask);
            }
        }
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 13; ++x) {
                ASSERT_EQ(PixelAt(image.info, nullptr, x, y), (0x9E3779u * (x + 13 * y + 1)) & mask)
                    << x << "," << y;
            }
        }
    }
}

TEST(DibImagePixels, PacksPixelsAsTheLayoutSays) {
    DibImage one;
    ASSERT_TRUE(one.Allocate(9, 2, 1, 0));
    PutPixel(one.info, nullptr, 0, 0, 5);  // not 0: set
    PutPixel(one.info, nullptr, 8, 0, 1);
    // y = 0 is the top row, stored last.
    EXPECT_EQ(one.bits[one.Stride()], 0x80);
    // The leftmost pixel is the highest bit of its byte, so pixel 8 opens the second byte as 0x80.
    EXPECT_EQ(one.bits[one.Stride() + 1], 0x80);
    PutPixel(one.info, nullptr, 0, 0, 0);
    EXPECT_EQ(one.bits[one.Stride()], 0x00);

    DibImage four;
    ASSERT_TRUE(four.Allocate(3, 1, 4, 0));
    PutPixel(four.info, nullptr, 0, 0, 0xA);
    PutPixel(four.info, nullptr, 1, 0, 0x1B);  // only the low nibble is kept
    // The left pixel takes the high nibble: 0xA, then 0x1B cut to 0xB, give 0xAB.
    EXPECT_EQ(four.bits[0], 0xAB);

    DibImage rgb;
    ASSERT_TRUE(rgb.Allocate(2, 1, 24, 0));
    PutPixel(rgb.info, nullptr, 1, 0, Bgr(0x30, 0x20, 0x10));
    EXPECT_EQ(rgb.bits[3], 0x10);  // blue
    EXPECT_EQ(rgb.bits[4], 0x20);  // green
    EXPECT_EQ(rgb.bits[5], 0x30);  // red
}

TEST(DibImageConvert, PalettedPicturesBecomeTheirTableColours) {
    DibImage image;
    ASSERT_TRUE(image.Allocate(4, 2, 4, 3));
    std::uint8_t* table = image.info + 40;
    const std::uint8_t entries[3][4] = {{1, 2, 3, 0}, {10, 20, 30, 0}, {100, 110, 120, 0}};
    std::memcpy(table, entries, sizeof entries);
    PutPixel(image.info, nullptr, 0, 0, 1);
    PutPixel(image.info, nullptr, 1, 0, 2);
    // Index 9 lies past the 3-entry table: black, not the bytes behind the table.
    PutPixel(image.info, nullptr, 2, 1, 9);
    ASSERT_TRUE(image.ConvertTo24());
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(DibHeader::Read(image.info).colorsUsed, 0u);
    // Table entries are stored blue, green, red, while Bgr takes red first, so the bytes 10, 20,
    // 30 become Bgr(30, 20, 10).
    EXPECT_EQ(Pixel(image, 0, 0), Bgr(30, 20, 10));
    EXPECT_EQ(Pixel(image, 1, 0), Bgr(120, 110, 100));
    EXPECT_EQ(Pixel(image, 3, 0), Bgr(3, 2, 1));  // index 0
    EXPECT_EQ(Pixel(image, 2, 1), 0u);
    // The table is gone after the conversion, so the rows start right behind the header.
    EXPECT_EQ(image.bits, image.info + 40);
}

// The target must have the same size as the source and 24 bits. The first refusal is for 3 rows
// against 4, the second for an 8-bit target.
TEST(DibImageConvert, PalettedTo24ChecksSizesAndTarget) {
    DibImage src, dst;
    ASSERT_TRUE(src.Allocate(4, 4, 8, 0));
    ASSERT_TRUE(dst.Allocate(4, 3, 24, 0));
    EXPECT_FALSE(PalettedTo24(src.info, nullptr, dst.info, nullptr));
    ASSERT_TRUE(dst.Allocate(4, 4, 8, 0));
    EXPECT_FALSE(PalettedTo24(src.info, nullptr, dst.info, nullptr));
    ASSERT_TRUE(dst.Allocate(4, 4, 24, 0));
    EXPECT_TRUE(PalettedTo24(src.info, nullptr, dst.info, nullptr));
    EXPECT_FALSE(DibImage().ConvertTo24());
}

TEST(DibImageCopy, CopiesAnotherPictureAndItselfConvertingTo24) {
    DibImage src;
    ASSERT_TRUE(src.Allocate(3, 2, 8, 2));
    // Entry 1 starts 4 bytes into the table; its green byte at offset 5 stays 0 from Allocate.
    src.info[40 + 4] = 0x11;  // entry 1: blue
    src.info[40 + 6] = 0x22;  // entry 1: red
    PutPixel(src.info, nullptr, 2, 1, 1);

    DibImage copy;
    ASSERT_TRUE(copy.CopyFrom(src.info, src.bits));
    EXPECT_EQ(copy.BitsPerPixel(), 24);
    EXPECT_EQ(Pixel(copy, 2, 1), Bgr(0x22, 0, 0x11));
    EXPECT_EQ(Pixel(copy, 0, 0), 0u);

    // From its own block: the source stays valid until the copy is complete.
    ASSERT_TRUE(src.CopyFrom(src.info, nullptr));
    EXPECT_EQ(Pixel(src, 2, 1), Bgr(0x22, 0, 0x11));
    EXPECT_FALSE(copy.CopyFrom(nullptr, nullptr));
}

}  // namespace
