/*
 * Checks the BMP reader on files built byte by byte and on fixtures with a known picture. Most
 * files are described in a BmpLayout, turned into bytes by MakeBmp, written to a temporary
 * directory and loaded. LoadBmp is used where the final 24-bit colours or a refusal matter,
 * LoadPaletted where the indexes, the table or the rewritten header do. Pixels are then compared
 * row by row from the top, although the files store the bottom row first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/dib_image.h"
#include "image/image_test_util.h"
#include "image/readers.h"

namespace {

using imagetest::Append;
using imagetest::Append16;
using imagetest::Append32;
using imagetest::Bgr;
using imagetest::BmpLayout;
using imagetest::Bytes;
using imagetest::MakeBmp;
using imagetest::Pixel;
using imagetest::TempDir;

// The info pass, Allocate and the pixel pass, without the conversion to 24 bits, so that
// palette indexes and the table can be looked at.
bool LoadPaletted(const std::string& path, DibImage& image) {
    // Large enough for the 40-byte form in which the info pass returns the header, also for files
    // with the shorter OS/2 header.
    std::uint8_t header[40];
    if (!ReadBmpInfo(header, path.c_str())) return false;
    const DibHeader h = DibHeader::Read(header);
    // The pixel pass writes into the block made by Allocate, so it must not run when the
    // allocation failed; the && sees to that.
    return image.Allocate(h.width, h.height, h.bitsPerPixel, h.colorsUsed) &&
           ReadBmpPixels(image.info, nullptr, path.c_str());
}

// Gives palette indexes while the image is still paletted. At 24 bits each value has the first
// stored byte, blue, lowest: the bytes 1, 2, 3 become 0x030201.
std::vector<std::uint32_t> Row(const DibImage& image, int y) {
    std::vector<std::uint32_t> row;
    for (int x = 0; x < image.Width(); ++x) row.push_back(Pixel(image, x, y));
    return row;
}

using Indexes = std::vector<std::uint32_t>;

class BmpReader : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(BmpReader, DecodesEveryKindToThePixelsImageMagickReads) {
    // Each fixture is a .bmp with a .ppm of the same name that holds the expected pixels.
    for (const char* name :
         {"bmp1", "bmp4", "bmp8", "bmp24", "rle4", "rle8", "os2_4", "os2_8", "v5_4"}) {
        SCOPED_TRACE(name);
        imagetest::Ppm expected;
        ASSERT_TRUE(imagetest::ReadPpm(imagetest::Fixture(std::string(name) + ".ppm"), expected));
        DibImage image;
        ASSERT_TRUE(image.LoadBmp(imagetest::Fixture(std::string(name) + ".bmp").c_str()));
        EXPECT_TRUE(imagetest::MatchesPpm(image, expected, 0));
    }
}

TEST_F(BmpReader, Uncompressed24BitRowsArePaddedTo4Bytes) {
    BmpLayout s;
    s.width = 3;
    s.height = 2;
    // Bottom row first, 9 bytes of pixels and 3 of padding per row.
    Append(s.data, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE});
    // The padding is non-zero on purpose: a reader that took rows as 9 bytes would bring 0xEE into
    // the top row.
    Append(s.data, {10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE});
    const std::string path = dir.Write("rgb.bmp", MakeBmp(s));
    DibImage image;
    ASSERT_TRUE(image.LoadBmp(path.c_str()));
    // 3 pixels of 3 bytes make 9, rounded up to 12.
    EXPECT_EQ(image.Stride(), 12);
    EXPECT_EQ(Row(image, 1), (Indexes{0x030201, 0x060504, 0x090807}));
    EXPECT_EQ(Row(image, 0), (Indexes{0x0C0B0A, 0x0F0E0D, 0x121110}));
}

TEST_F(BmpReader, TableSizesFollowColoursUsedOrTheDepth) {
    // 1 bit, colours used 0: two entries.
    BmpLayout one;
    one.width = 2;
    one.bitsPerPixel = 1;
    one.table = {0x112233, 0x445566};
    // 0x40 is 01000000 in binary, so the two pixels have the indexes 0 and 1 and both table
    // entries are used.
    Append(one.data, {0x40, 0, 0, 0});
    DibImage image;
    ASSERT_TRUE(LoadPaletted(dir.Write("one.bmp", MakeBmp(one)), image));
    EXPECT_EQ(DibTableEntries(image.info), 2u);
    // The pixels follow the 40-byte header and two entries of 4 bytes, not a table of full
    // 256-entry size.
    EXPECT_EQ(image.bits, image.info + 40 + 8);
    ASSERT_TRUE(image.ConvertTo24());
    EXPECT_EQ(Row(image, 0), (Indexes{Bgr(0x11, 0x22, 0x33), Bgr(0x44, 0x55, 0x66)}));

    // 8 bits, colours used 16: sixteen entries read from offset 54.
    BmpLayout eight;
    eight.width = 2;
    eight.bitsPerPixel = 8;
    eight.colorsUsed = 16;
    for (std::uint32_t i = 0; i < 16; ++i) eight.table.push_back(i * 0x010101u);
    // Index 15 is the last of the sixteen entries, so a table read too short would show; the two
    // zeros pad the row to 4 bytes.
    Append(eight.data, {15, 3, 0, 0});
    ASSERT_TRUE(LoadPaletted(dir.Write("eight.bmp", MakeBmp(eight)), image));
    EXPECT_EQ(DibTableEntries(image.info), 16u);
    ASSERT_TRUE(image.ConvertTo24());
    EXPECT_EQ(Row(image, 0), (Indexes{0x0F0F0F, 0x030303}));
}

TEST_F(BmpReader, ReadsTheOs2CoreHeaderWithThreeByteEntries) {
    Bytes b;
    Append(b, {'B', 'M'});
    Append32(b, 0);
    Append32(b, 0);
    // The file header of 14 bytes and the core header of 12 make 26; sixteen entries of 3 bytes
    // add 48.
    Append32(b, 26 + 48);  // after 16 three-byte entries
    Append32(b, 12);
    Append16(b, 3);  // width
    Append16(b, 1);  // height
    Append16(b, 1);
    Append16(b, 4);
    // Blue, green and red differ for every index but 0, so swapped channels or entries read at a
    // wrong step would show.
    for (int i = 0; i < 16; ++i) Append(b, {i, 2 * i, 3 * i});  // blue, green, red
    // Two pixels to a byte, high nibble first: F, 1 and 2, then an unused nibble and padding.
    Append(b, {0xF1, 0x20, 0, 0});
    // 36 + 48 bytes: smaller than a 14 + 40 byte header would be for the smallest files.
    DibImage image;
    ASSERT_TRUE(LoadPaletted(dir.Write("os2.bmp", b), image));
    // The info pass turns the 12-byte header into the 40-byte form, so later code has a single
    // layout to deal with.
    EXPECT_EQ(DibHeader::Read(image.info).size, 40);
    EXPECT_EQ(Row(image, 0), (Indexes{15, 1, 2}));
    // Table entries are widened from three bytes to four; this is the added byte of entry 15,
    // which must be 0.
    EXPECT_EQ(image.info[40 + 4 * 15 + 3], 0);
    ASSERT_TRUE(image.ConvertTo24());
    // Entry 15 holds blue 15, green 30 and red 45, and Bgr takes red first.
    EXPECT_EQ(Row(image, 0), (Indexes{Bgr(45, 30, 15), Bgr(3, 2, 1), Bgr(6, 4, 2)}));

    // The smallest file: a 1 x 1 picture of 1 bit in 36 bytes.
    Bytes tiny;
    // The pixels start at 32: 14 + 12 bytes of headers and two table entries of 3 bytes.
    Append(tiny, {'B', 'M', 36, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0});
    Append(tiny, {12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0});
    // The table is black, then white. 0x80 sets the top bit, so the one pixel has index 1 and
    // comes out white.
    Append(tiny, {0, 0, 0, 255, 255, 255, 0x80, 0, 0, 0});
    DibImage small;
    ASSERT_TRUE(small.LoadBmp(dir.Write("tiny.bmp", tiny).c_str()));
    EXPECT_EQ(Pixel(small, 0, 0), 0xFFFFFFu);
}

TEST_F(BmpReader, DecodesRunLengthData) {
    struct Case {
        const char* what;
        int width, height, bpp;
        Bytes data;
        std::vector<Indexes> rowsFromTop;
    };
    // Data runs from the bottom row up, expected rows from the top down, and pixels never written
    // stay 0. In the first case 3, 5 writes three 5s at the bottom, 0, 0 ends the line, 3, 7
    // writes three 7s above and 0, 1 ends the picture. In the first delta case 0, 2, 1, 1 moves
    // one right and one up, so the two 9s land in columns 1 and 2 of the middle row. Absolute runs
    // are padded to an even number of bytes: five nibbles take 3 bytes and one of padding, three
    // nibbles take 2 and none.
    const std::vector<Case> cases = {
        {"RLE8 runs and end of line",
         4,
         2,
         8,
         {3, 5, 0, 0, 3, 7, 0, 1},
         {{7, 7, 7, 0}, {5, 5, 5, 0}}},
        {"RLE8 absolute run with its padding byte",
         4,
         1,
         8,
         {0, 3, 1, 2, 3, 0, 0, 1},
         {{1, 2, 3, 0}}},
        {"RLE8 delta",
         4,
         3,
         8,
         {0, 2, 1, 1, 2, 9, 0, 1},
         {{0, 0, 0, 0}, {0, 9, 9, 0}, {0, 0, 0, 0}}},
        {"RLE8 run past the row end is dropped",
         3,
         2,
         8,
         {5, 4, 0, 0, 1, 6, 0, 1},
         {{6, 0, 0}, {4, 4, 4}}},
        {"RLE8 end of line after the top row", 2, 1, 8, {2, 8, 0, 0, 0, 1}, {{8, 8}}},
        {"RLE8 delta to just past the last column, then a new line",
         4,
         2,
         8,
         {1, 3, 0, 2, 3, 0, 0, 0, 2, 6, 0, 1},
         {{6, 6, 0, 0}, {3, 0, 0, 0}}},
        {"RLE4 encoded run alternates nibbles",
         6,
         1,
         4,
         {5, 0xAB, 0, 1},
         {{0xA, 0xB, 0xA, 0xB, 0xA, 0}}},
        {"RLE4 absolute run of 5, padded",
         6,
         1,
         4,
         {0, 5, 0x12, 0x34, 0x50, 0, 1, 0xF0, 0, 1},
         {{1, 2, 3, 4, 5, 0xF}}},
        {"RLE4 absolute run of 6, padded",
         6,
         1,
         4,
         {0, 6, 0x12, 0x34, 0x56, 0, 0, 1},
         {{1, 2, 3, 4, 5, 6}}},
        {"RLE4 absolute run of 3, unpadded",
         4,
         1,
         4,
         {0, 3, 0x12, 0x30, 1, 0x70, 0, 1},
         {{1, 2, 3, 7}}},
        {"RLE4 absolute run of 4, unpadded",
         5,
         1,
         4,
         {0, 4, 0x12, 0x34, 1, 0x90, 0, 1},
         {{1, 2, 3, 4, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmpLayout s;
        s.width = c.width;
        s.height = c.height;
        s.bitsPerPixel = c.bpp;
        // Type 1 is run-length data at 8 bits and type 2 at 4 bits.
        s.compression = c.bpp == 8 ? 1 : 2;
        // A full table of 256 or 16 black entries; its colours do not matter, because the rows are
        // compared as indexes.
        s.table.assign(std::size_t{1} << c.bpp, 0);
        s.data = c.data;
        DibImage image;
        ASSERT_TRUE(LoadPaletted(dir.Write("rle.bmp", MakeBmp(s)), image));
        // The block holds plain rows after decoding, so its header must no longer claim
        // compression.
        EXPECT_EQ(DibHeader::Read(image.info).compression, 0u);
        for (int y = 0; y < c.height; ++y) EXPECT_EQ(Row(image, y), c.rowsFromTop[y]) << y;
    }
}

TEST_F(BmpReader, CompressionAtOtherDepthsLeavesTheRowsBlack) {
    BmpLayout s;
    s.width = 2;
    s.height = 2;
    // Run-length type 1 belongs to 8 bits, which this layout does not ask for. The file still
    // loads, but its data is not decoded: the 0x55 must not turn up in any row.
    s.compression = 1;
    Append(s.data, {2, 0x55, 0, 1});
    DibImage image;
    ASSERT_TRUE(image.LoadBmp(dir.Write("odd.bmp", MakeBmp(s)).c_str()));
    EXPECT_EQ(Row(image, 0), (Indexes{0, 0}));
    EXPECT_EQ(Row(image, 1), (Indexes{0, 0}));
}

TEST_F(BmpReader, RefusesBadFilesWithoutLeavingABlock) {
    BmpLayout good;
    good.width = 4;
    good.height = 2;
    good.bitsPerPixel = 8;
    good.table.assign(256, 0x808080);
    // Two rows of 4 bytes with nothing to spare, so that a file one byte shorter already lacks
    // part of a row.
    good.data.assign(8, 1);
    const Bytes goodFile = MakeBmp(good);
    {
        // The unchanged file has to load, or the refusals below would prove nothing about the
        // changes made to it.
        DibImage image;
        ASSERT_TRUE(image.LoadBmp(dir.Write("good.bmp", goodFile).c_str()));
    }

    // Copies the good layout and applies one case's change, so the cases do not affect one
    // another.
    auto with = [&](auto change) {
        BmpLayout s = good;
        change(s);
        return MakeBmp(s);
    };
    auto rle = [&](Bytes data) {
        return with([&](BmpLayout& s) {
            s.compression = 1;
            s.data = data;
        });
    };
    Bytes notBm = goodFile;
    notBm[1] = 'A';
    Bytes shortHeader = goodFile;
    // Byte 14 is the low byte of the header's own size field, right after the file header.
    shortHeader[14] = 20;  // a header of 20 bytes
    Bytes truncatedRows(goodFile.begin(), goodFile.end() - 1);
    // Cuts the file 100 bytes into the table, after 25 of its 256 entries.
    Bytes truncatedTable(goodFile.begin(), goodFile.begin() + 54 + 100);
    Bytes offsetBeyond = goodFile;
    // Bytes 10 and 11 are the low half of the pixel offset, which becomes at least 65535 in a file
    // of about a thousand bytes.
    offsetBeyond[10] = 0xFF;
    offsetBeyond[11] = 0xFF;
    Bytes core24Huge;  // an OS/2 header claiming 65535 x 65535 at 24 bits in a few bytes
    Append(core24Huge, {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0});
    Append(core24Huge, {12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0, 0, 0});

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not BM", notBm},
        {"empty file", Bytes{}},
        {"only a file header", Bytes(goodFile.begin(), goodFile.begin() + 14)},
        {"header shorter than 40 bytes", shortHeader},
        {"16 bits per pixel", with([](BmpLayout& s) {
             s.bitsPerPixel = 16;
             s.table.clear();
         })},
        {"32 bits per pixel", with([](BmpLayout& s) {
             s.bitsPerPixel = 32;
             s.table.clear();
         })},
        {"2 bits per pixel", with([](BmpLayout& s) { s.bitsPerPixel = 2; })},
        {"colour masks", with([](BmpLayout& s) { s.compression = 3; })},
        {"rows stored top-down", with([](BmpLayout& s) { s.height = -2; })},
        {"no width", with([](BmpLayout& s) { s.width = 0; })},
        {"no height", with([](BmpLayout& s) { s.height = 0; })},
        {"more colours than 8 bits index", with([](BmpLayout& s) { s.colorsUsed = 300; })},
        {"one colour more than 8 bits index, all in the file", with([](BmpLayout& s) {
             // All 257 entries are present, so the refusal has to come from the count and not from
             // a table that ends early. The huge count after it has another trap: 0x40000001
             // entries of 4 bytes wrap round to 4 in 32-bit arithmetic.
             s.colorsUsed = 257;
             s.table.assign(257, 0x808080);
         })},
        {"huge colour count", with([](BmpLayout& s) { s.colorsUsed = 0x40000001u; })},
        {"table cut short", truncatedTable},
        {"rows cut short", truncatedRows},
        {"pixel data beyond the file", offsetBeyond},
        {"uncompressed rows far beyond the file", with([](BmpLayout& s) {
             s.width = 5000;
             s.height = 5000;
         })},
        {"beyond the size limit", with([](BmpLayout& s) {
             s.width = 20000;
             s.height = 20000;
             // Run-length data may be far shorter than its rows, so the length of the file cannot
             // rule this size out; the limit on the picture itself has to.
             s.compression = 1;
         })},
        {"OS/2 header beyond the size limit", core24Huge},
        {"RLE8 without the end of the picture", rle({2, 1, 0, 0})},
        {"RLE8 run cut short", rle({2})},
        {"RLE8 absolute run cut short", rle({0, 5, 1, 2})},
        {"RLE8 padding byte missing", rle({0, 3, 1, 2, 3})},
        {"RLE8 delta cut short", rle({0, 2, 1})},
        {"RLE8 delta past the right edge", rle({0, 2, 5, 0, 0, 1})},
        {"RLE8 delta above the top row", rle({0, 2, 0, 2, 0, 1})},
    };
    for (const auto& [what, bytes] : cases) {
        DibImage image;
        EXPECT_FALSE(image.LoadBmp(dir.Write("bad.bmp", bytes).c_str())) << what;
        // After a refusal no block may be left behind, even where the fault shows up only in the
        // pixel pass, as with run-length data that is cut short.
        EXPECT_EQ(image.info, nullptr) << what;
    }
    DibImage image;
    EXPECT_FALSE(image.LoadBmp((dir.Path() / "missing.bmp").string().c_str()));
}

// The pixel pass reads the file's header again and compares it with the block, since the file may
// have changed after the info pass. A differing width and a differing depth are refused; the
// matching block at the end shows that the file itself is readable.
TEST_F(BmpReader, PixelPassRefusesAFileThatNoLongerFitsTheBlock) {
    BmpLayout s;
    s.width = 3;
    s.height = 2;
    // Two rows of 9 bytes padded to 12 make 24.
    s.data.assign(24, 0x7F);
    const std::string path = dir.Write("changed.bmp", MakeBmp(s));
    DibImage block;
    ASSERT_TRUE(block.Allocate(2, 2, 24, 0));
    EXPECT_FALSE(ReadBmpPixels(block.info, nullptr, path.c_str()));
    ASSERT_TRUE(block.Allocate(3, 2, 8, 0));
    EXPECT_FALSE(ReadBmpPixels(block.info, nullptr, path.c_str()));
    ASSERT_TRUE(block.Allocate(3, 2, 24, 0));
    EXPECT_TRUE(ReadBmpPixels(block.info, nullptr, path.c_str()));
}

}  // namespace
