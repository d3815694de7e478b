// The BMP parsing core under its two rules: where a damaged file fails the picture reader
// ("fail") and where the bitmap decoder uses what is there ("clamp").
#include "codec/bmp_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Records what the run-length decoder puts, as "x,row=index " in order.
class Recorder final : public BmpIndexSink {
public:
    void Put(int x, int rowFromBottom, unsigned index) override {
        text += std::to_string(x) + "," + std::to_string(rowFromBottom) + "=" +
                std::to_string(index) + " ";
    }
    std::string text;
};

struct Decoded {
    bool ok;
    std::string pixels;
};

Decoded Decode(const std::vector<std::uint8_t>& codes, bool four, BmpRule rule) {
    Recorder sink;
    const bool ok =
        DecodeBmpRunLength(ByteSpan(codes.data(), codes.size()), four, 4, 2, rule, sink);
    return Decoded{ok, sink.text};
}

TEST(BmpFormat, RunLengthCodesUnderBothRules) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> codes;
        bool four;
        Decoded fail, clamp;
    } cases[] = {
        {"runs, a line end and the end",
         {3, 5, 0, 0, 2, 7, 0, 1},
         false,
         {true, "0,0=5 1,0=5 2,0=5 0,1=7 1,1=7 "},
         {true, "0,0=5 1,0=5 2,0=5 0,1=7 1,1=7 "}},
        {"an absolute run with its padding",
         {0, 3, 1, 2, 3, 0, 0, 1},
         false,
         {true, "0,0=1 1,0=2 2,0=3 "},
         {true, "0,0=1 1,0=2 2,0=3 "}},
        {"nibbles, alternating",
         {5, 0xAB, 0, 1},
         true,
         {true, "0,0=10 1,0=11 2,0=10 3,0=11 "},
         {true, "0,0=10 1,0=11 2,0=10 3,0=11 "}},
        {"no end of picture", {2, 9}, false, {false, "0,0=9 1,0=9 "}, {true, "0,0=9 1,0=9 "}},
        {"padding missing at the end",
         {0, 3, 1, 2, 3},
         false,
         {false, "0,0=1 1,0=2 2,0=3 "},
         {true, "0,0=1 1,0=2 2,0=3 "}},
        {"a delta past the row's end", {0, 2, 5, 0, 1, 4, 0, 1}, false, {false, ""}, {true, ""}},
        {"a delta above the top", {0, 2, 1, 3, 1, 4, 0, 1}, false, {false, ""}, {true, ""}},
        {"codes past the top row", {0, 0, 0, 0, 1, 4, 0, 1}, false, {true, ""}, {true, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded fail = Decode(c.codes, c.four, BmpRule::kFail);
        const Decoded clamp = Decode(c.codes, c.four, BmpRule::kClamp);
        EXPECT_EQ(fail.ok, c.fail.ok);
        EXPECT_EQ(clamp.ok, c.clamp.ok);
        if (fail.ok) {
            EXPECT_EQ(fail.pixels, c.fail.pixels);
        }
        EXPECT_EQ(clamp.pixels, c.clamp.pixels);
    }
}

TEST(BmpFormat, ColourTablesUnderBothRules) {
    BmpHeaders h;
    h.bitsPerPixel = 1;
    h.colorsUsed = 3;  // more than a 1-bit picture has
    std::uint32_t entries = 0;
    EXPECT_FALSE(BmpTableEntries(h, BmpRule::kFail, entries));
    ASSERT_TRUE(BmpTableEntries(h, BmpRule::kClamp, entries));
    EXPECT_EQ(entries, 2u);
    h.bitsPerPixel = 24;
    ASSERT_TRUE(BmpTableEntries(h, BmpRule::kFail, entries));
    EXPECT_EQ(entries, 0u);

    // Two 4-byte entries and the first three bytes of a third: the reserved bytes are kept.
    const std::vector<std::uint8_t> table = {1, 2, 3, 9, 4, 5, 6, 8, 7, 8, 9};
    std::uint8_t out[16] = {};
    std::uint32_t read = 0;
    EXPECT_FALSE(
        ReadBmpTable(ByteSpan(table.data(), table.size()), 4, 3, BmpRule::kFail, out, read));
    ASSERT_TRUE(
        ReadBmpTable(ByteSpan(table.data(), table.size()), 4, 3, BmpRule::kClamp, out, read));
    EXPECT_EQ(read, 3u);
    const std::uint8_t want[12] = {1, 2, 3, 9, 4, 5, 6, 8, 7, 8, 9, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], want[i]) << i;
    // Three-byte entries of the core header get a reserved 0.
    ASSERT_TRUE(ReadBmpTable(ByteSpan(table.data(), 6), 3, 2, BmpRule::kFail, out, read));
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 9);
    EXPECT_EQ(out[7], 0);
}

}  // namespace

// The packed bitmap's header as StretchDIBits, the pictures and the GTK dialog read it: the
// fields round-trip through the bytes, negative sizes included, and the table follows the depth.
TEST(BmpFormat, InformationHeaderFieldsAndTable) {
    DibHeader h;
    h.width = 320;
    h.height = -240;
    h.bitsPerPixel = 8;
    h.colorsUsed = 17;
    h.xPelsPerMeter = -1;
    std::uint8_t bytes[kDibHeaderSize] = {};
    h.Write(bytes);
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[8], 0x10);  // -240, little-endian
    EXPECT_EQ(bytes[11], 0xFF);
    const DibHeader back = DibHeader::Read(bytes);
    EXPECT_EQ(back.size, 40);
    EXPECT_EQ(back.width, 320);
    EXPECT_EQ(back.height, -240);
    EXPECT_EQ(back.planes, 1);
    EXPECT_EQ(back.xPelsPerMeter, -1);
    EXPECT_EQ(back.colorsUsed, 17u);

    struct Case {
        std::uint16_t bits;
        std::uint32_t colorsUsed;
        std::uint32_t entries;
    };
    const Case cases[] = {{1, 0, 2},     {4, 0, 16},  {8, 17, 17}, {8, 256, 256},
                          {8, 300, 256}, {4, 17, 16}, {24, 5, 0},  {0, 3, 0}};
    for (const Case& c : cases) {
        DibHeader t;
        t.bitsPerPixel = c.bits;
        t.colorsUsed = c.colorsUsed;
        EXPECT_EQ(t.TableEntries(), c.entries) << c.bits << " bits, " << c.colorsUsed << " used";
    }
}
