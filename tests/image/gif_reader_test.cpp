#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "image/dib_image.h"
#include "image/image_test_util.h"
#include "image/readers.h"

namespace {

using imagetest::Append;
using imagetest::Append16;
using imagetest::Bgr;
using imagetest::Bytes;
using imagetest::Pixel;
using imagetest::TempDir;

// Codes packed least significant bit first into data sub-blocks, ended by a block of length 0.
class CodeWriter {
public:
    void Put(int code, int bits) {
        acc_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    Bytes Blocks() {
        if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        count_ = 0;
        Bytes out;
        for (std::size_t i = 0; i < bytes_.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, bytes_.size() - i);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(i),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(i + n));
        }
        out.push_back(0);
        return out;
    }

private:
    Bytes bytes_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

// An LZW coder as GIF writers have it: a clear code first, code sizes raised as the decoder
// expects them, and, when the table is full, either a clear code or (deferred clearing) no more
// entries.
Bytes Lzw(const std::vector<int>& pixels, int m, bool clearWhenFull) {
    const int clear = 1 << m;
    const int end = clear + 1;
    int next = clear + 2;
    int size = m + 1;
    std::map<std::pair<int, int>, int> table;
    CodeWriter out;
    auto emit = [&](int code) {
        out.Put(code, size);
        if (next >= (1 << size) && size < 12) ++size;
    };
    emit(clear);
    int w = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int c = pixels[i];
        const auto found = table.find({w, c});
        if (found != table.end()) {
            w = found->second;
            continue;
        }
        emit(w);
        if (next < 4096) {
            table[{w, c}] = next++;
        } else if (clearWhenFull) {
            out.Put(clear, size);
            table.clear();
            next = clear + 2;
            size = m + 1;
        }
        w = c;
    }
    emit(w);
    out.Put(end, size);
    Bytes data{static_cast<std::uint8_t>(m)};
    const Bytes blocks = out.Blocks();
    data.insert(data.end(), blocks.begin(), blocks.end());
    return data;
}

// Header: logical screen, flags, and the global table (given as 0xRRGGBB entries, padded with
// black to the size the flags say).
Bytes Header(int width, int height, int flags, const std::vector<std::uint32_t>& table = {}) {
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Append16(b, static_cast<unsigned>(width));
    Append16(b, static_cast<unsigned>(height));
    Append(b, {flags, 0, 0});
    if (flags & 0x80) {
        const std::size_t entries = std::size_t{2} << (flags & 7);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint32_t c = i < table.size() ? table[i] : 0;
            Append(b, {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 255),
                       static_cast<int>(c & 255)});
        }
    }
    return b;
}

Bytes Descriptor(int left, int top, int width, int height, int flags) {
    Bytes b{0x2C};
    Append16(b, static_cast<unsigned>(left));
    Append16(b, static_cast<unsigned>(top));
    Append16(b, static_cast<unsigned>(width));
    Append16(b, static_cast<unsigned>(height));
    b.push_back(static_cast<std::uint8_t>(flags));
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kTrailer{0x3B};

// A one-image file: a 16-colour global table (entry i = i * 0x101010), the image at (0, 0).
Bytes SimpleGif(int width, int height, const std::vector<int>& pixels, int m = 4, int flags = 0) {
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 16; ++i) table.push_back(i * 0x101010u);
    return Cat({Header(width, height, 0x80 | 0x30 | 3, table),
                Descriptor(0, 0, width, height, flags), Lzw(pixels, m, true), kTrailer});
}

class GifReader : public ::testing::Test {
protected:
    // Info pass, Allocate and pixel pass without the conversion, to see indexes and the table.
    bool LoadPaletted(const Bytes& file, DibImage& image) {
        const std::string path = dir.Write("p.gif", file);
        std::uint8_t header[40];
        if (!ReadGifInfo(header, path.c_str())) return false;
        const DibHeader h = DibHeader::Read(header);
        return image.Allocate(h.width, h.height, h.bitsPerPixel, 0) &&
               ReadGifPixels(image.info, nullptr, path.c_str());
    }

    TempDir dir;
};

TEST_F(GifReader, DecodesToThePixelsImageMagickReads) {
    for (const char* name : {"gif", "gif_interlaced", "gif_noise"}) {
        SCOPED_TRACE(name);
        imagetest::Ppm expected;
        ASSERT_TRUE(imagetest::ReadPpm(imagetest::Fixture(std::string(name) + ".ppm"), expected));
        DibImage image;
        ASSERT_TRUE(image.LoadGif(imagetest::Fixture(std::string(name) + ".gif").c_str()));
        EXPECT_TRUE(imagetest::MatchesPpm(image, expected, 0));
    }
}

TEST_F(GifReader, DepthComesFromColourResolutionAndTableSize) {
    struct Case {
        int resolution, tableBits, depth;
    };
    const Case cases[] = {{8, 1, 8}, {1, 3, 4}, {1, 1, 1}, {1, 5, 8},
                          {4, 2, 4}, {2, 1, 4}, {5, 1, 8}, {1, 8, 8}};
    for (const Case& c : cases) {
        const int flags = 0x80 | ((c.resolution - 1) << 4) | (c.tableBits - 1);
        const std::string path = dir.Write("d.gif", Header(300, 7, flags));
        std::uint8_t header[40];
        ASSERT_TRUE(ReadGifInfo(header, path.c_str()));
        const DibHeader h = DibHeader::Read(header);
        EXPECT_EQ(h.bitsPerPixel, c.depth) << c.resolution << " " << c.tableBits;
        EXPECT_EQ(h.width, 300);
        EXPECT_EQ(h.height, 7);
        EXPECT_EQ(h.colorsUsed, 0u);
    }
}

TEST_F(GifReader, ASmallTableFillsOnlyItsEntries) {
    // Colour resolution 8 and a 2-entry table: an 8-bit picture with 254 black entries.
    const Bytes file = Cat({Header(2, 1, 0x80 | 0x70 | 0, {0x102030, 0x405060}),
                            Descriptor(0, 0, 2, 1, 0), Lzw({1, 0}, 2, true), kTrailer});
    DibImage image;
    ASSERT_TRUE(LoadPaletted(file, image));
    ASSERT_EQ(image.BitsPerPixel(), 8);
    ASSERT_EQ(DibTableEntries(image.info), 256u);
    const std::uint8_t* table = image.info + 40;
    EXPECT_EQ(table[0], 0x30);  // blue, green, red from the file's red, green, blue
    EXPECT_EQ(table[1], 0x20);
    EXPECT_EQ(table[2], 0x10);
    EXPECT_EQ(table[4], 0x60);
    for (int i = 8; i < 1024; ++i) ASSERT_EQ(table[i], 0) << i;
    ASSERT_TRUE(image.ConvertTo24());
    EXPECT_EQ(Pixel(image, 0, 0), Bgr(0x40, 0x50, 0x60));
}

TEST_F(GifReader, InterlacedRowsLandInPassOrder) {
    std::vector<int> pixels;
    for (int r = 0; r < 10; ++r) pixels.push_back(r);  // one pixel per row, its row number
    DibImage image;
    ASSERT_TRUE(LoadPaletted(SimpleGif(1, 10, pixels, 4, 0x40), image));
    const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Pixel(image, 0, order[r]), std::uint32_t(r)) << r;
}

TEST_F(GifReader, HandWrittenCodeStreams) {
    auto stream = [](std::initializer_list<std::pair<int, int>> codes, int m) {
        CodeWriter w;
        for (auto [code, bits] : codes) w.Put(code, bits);
        Bytes data{static_cast<std::uint8_t>(m)};
        const Bytes blocks = w.Blocks();
        data.insert(data.end(), blocks.begin(), blocks.end());
        return data;
    };
    auto file = [](int width, int height, const Bytes& data) {
        return Cat({Header(width, height, 0x80 | 0x30 | 3), Descriptor(0, 0, width, height, 0),
                    data, kTrailer});
    };
    {
        // The first code after a clear is written as its own value.
        DibImage image;
        ASSERT_TRUE(LoadPaletted(file(2, 1, stream({{4, 3}, {3, 3}, {5, 3}}, 2)), image));
        EXPECT_EQ(Pixel(image, 0, 0), 3u);
        EXPECT_EQ(Pixel(image, 1, 0), 0u);
    }
    {
        // Repeated clears; a first code above the table is taken as 0; then the code of the
        // slot being filled (the string just seen plus its first pixel).
        DibImage image;
        ASSERT_TRUE(LoadPaletted(
            file(4, 1, stream({{4, 3}, {4, 3}, {7, 3}, {1, 3}, {7, 3}, {5, 4}}, 2)), image));
        EXPECT_EQ(Pixel(image, 0, 0), 0u);
        EXPECT_EQ(Pixel(image, 1, 0), 1u);
        EXPECT_EQ(Pixel(image, 2, 0), 1u);
        EXPECT_EQ(Pixel(image, 3, 0), 1u);
    }
    {
        // The largest minimum code size: 10-bit codes, clear 512, end 513.
        DibImage image;
        ASSERT_TRUE(LoadPaletted(file(1, 1, stream({{512, 10}, {7, 10}, {513, 10}}, 9)), image));
        EXPECT_EQ(Pixel(image, 0, 0), 7u);
    }
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"minimum code size 1", file(1, 1, stream({{2, 2}, {1, 2}, {3, 2}}, 1))},
        {"minimum code size 10", file(1, 1, stream({{1024, 11}, {1, 11}, {1025, 11}}, 10))},
        {"a code above the next free slot",
         file(4, 1, stream({{4, 3}, {1, 3}, {7, 3}, {5, 3}}, 2))},
        {"data that ends before the end code", file(4, 1, stream({{4, 3}, {1, 3}}, 2))},
        {"a pixel beyond the image", file(1, 1, stream({{4, 3}, {1, 3}, {1, 3}, {5, 3}}, 2))},
        {"no data at all", file(1, 1, Bytes{})},
    };
    for (const auto& [what, bytes] : bad) {
        DibImage image;
        EXPECT_FALSE(image.LoadGif(dir.Write("bad.gif", bytes).c_str())) << what;
        EXPECT_EQ(image.info, nullptr) << what;
    }
}

TEST_F(GifReader, CodesGrowTo12BitsAndDecodeOnWithAFullTable) {
    std::mt19937 random(7);
    std::vector<int> pixels(160 * 120);
    for (int& p : pixels) p = static_cast<int>(random() % 6);
    for (bool clearWhenFull : {true, false}) {
        SCOPED_TRACE(clearWhenFull);
        std::vector<std::uint32_t> table(256, 0);
        const Bytes file =
            Cat({Header(160, 120, 0x80 | 0x70 | 7, table), Descriptor(0, 0, 160, 120, 0),
                 Lzw(pixels, 8, clearWhenFull), kTrailer});
        DibImage image;
        ASSERT_TRUE(LoadPaletted(file, image));
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                ASSERT_EQ(Pixel(image, x, y), std::uint32_t(pixels[y * 160 + x])) << x << "," << y;
            }
        }
    }
}

TEST_F(GifReader, OnlyTheFirstImageAtTheTopLeftWithExtensionsSkipped) {
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 16; ++i) table.push_back(i * 0x111111u);
    const Bytes header = Header(100, 100, 0x80 | 0x30 | 3, table);
    // A graphic control extension making index 2 transparent, a comment, and a stray byte.
    const Bytes control{0x21, 0xF9, 4, 1, 0, 0, 2, 0};
    const Bytes comment{0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0};
    const Bytes first = Cat({Descriptor(10, 10, 2, 2, 0), Lzw({2, 2, 2, 5}, 4, true)});
    const Bytes second =
        Cat({Descriptor(0, 0, 100, 100, 0), Lzw(std::vector<int>(10000, 9), 4, true)});
    DibImage image;
    ASSERT_TRUE(image.LoadGif(
        dir.Write("two.gif", Cat({header, control, comment, Bytes{0x00}, first, second, kTrailer}))
            .c_str()));
    EXPECT_EQ(Pixel(image, 0, 0), 0x222222u);  // the transparent index in its colour
    EXPECT_EQ(Pixel(image, 1, 1), 0x555555u);
    EXPECT_EQ(Pixel(image, 10, 10), 0u);
    EXPECT_EQ(Pixel(image, 99, 99), 0u);

    // An image larger than the screen loses what lies beyond it; a local table replaces the
    // global one.
    const Bytes local = Cat({Header(2, 1, 0x80 | 0x30 | 3, table), Descriptor(0, 0, 3, 2, 0x80),
                             Bytes{0xAA, 0xBB, 0xCC, 0x10, 0x20, 0x30},
                             Lzw({1, 1, 1, 0, 0, 0}, 2, true), kTrailer});
    ASSERT_TRUE(image.LoadGif(dir.Write("big.gif", local).c_str()));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(Pixel(image, 0, 0), Bgr(0x10, 0x20, 0x30));
    EXPECT_EQ(Pixel(image, 1, 0), Bgr(0x10, 0x20, 0x30));
}

// Right after a clear code the table holds only the single colours: a code of the first free
// entry names nothing yet and reads as colour 0; the stream goes on from there.
TEST_F(GifReader, AFirstCodeAfterAClearThatNamesNothingReadsAsZero) {
    CodeWriter codes;
    for (int code : {4, 6, 1, 5}) codes.Put(code, 3);  // clear, the first free entry, 1, end
    Bytes lzw{2};
    const Bytes blocks = codes.Blocks();
    lzw.insert(lzw.end(), blocks.begin(), blocks.end());
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 16; ++i) table.push_back(i * 0x101010u);
    const Bytes file =
        Cat({Header(2, 1, 0x80 | 0x30 | 3, table), Descriptor(0, 0, 2, 1, 0), lzw, kTrailer});
    DibImage image;
    ASSERT_TRUE(image.LoadGif(dir.Write("first.gif", file).c_str()));
    ASSERT_EQ(image.Width(), 2);
    EXPECT_EQ(Pixel(image, 0, 0), 0u);
    EXPECT_EQ(Pixel(image, 1, 0), 0x101010u);
}

TEST_F(GifReader, RefusesBrokenFiles) {
    const Bytes good = SimpleGif(2, 2, {1, 2, 3, 4});
    {
        DibImage image;
        ASSERT_TRUE(image.LoadGif(dir.Write("good.gif", good).c_str()));
    }
    Bytes notGif = good;
    notGif[0] = 'J';
    const Bytes header = Header(2, 2, 0x80 | 0x30 | 3);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"no GIF signature", notGif},
        {"header cut short", Bytes(good.begin(), good.begin() + 10)},
        {"colour table cut short", Bytes(good.begin(), good.begin() + 20)},
        {"no width", SimpleGif(0, 2, {1})},
        {"no height", SimpleGif(2, 0, {1})},
        {"the trailer before any image", Cat({header, kTrailer})},
        {"the end of the file before any image", Cat({header, Bytes{0x21, 0xFE, 1, 'x'}})},
        {"descriptor cut short", Cat({header, Bytes{0x2C, 0, 0, 0}})},
        {"local table cut short", Cat({header, Descriptor(0, 0, 2, 2, 0x87), Bytes(20, 0)})},
        {"image of no width", Cat({header, Descriptor(0, 0, 0, 2, 0), Lzw({1}, 2, true)})},
    };
    for (const auto& [what, bytes] : cases) {
        DibImage image;
        EXPECT_FALSE(image.LoadGif(dir.Write("bad.gif", bytes).c_str())) << what;
        EXPECT_EQ(image.info, nullptr) << what;
    }
    // A block allocated for another file is not written into.
    DibImage block;
    ASSERT_TRUE(block.Allocate(3, 2, 4, 0));
    EXPECT_FALSE(ReadGifPixels(block.info, nullptr, dir.Write("good.gif", good).c_str()));
}

}  // namespace
