#include <gtest/gtest.h>

#include <string>

#include "image/dib_image.h"
#include "image/image_test_util.h"
#include "image/readers.h"

namespace {

using imagetest::Bytes;
using imagetest::Fixture;
using imagetest::Pixel;
using imagetest::TempDir;

class JpegReader : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(JpegReader, DecodesToThePixelsImageMagickReadsWithinTwo) {
    for (const char* name : {"jpeg_baseline", "jpeg_progressive", "jpeg_grey"}) {
        SCOPED_TRACE(name);
        imagetest::Ppm expected;
        ASSERT_TRUE(imagetest::ReadPpm(Fixture(std::string(name) + ".ppm"), expected));
        DibImage image;
        ASSERT_TRUE(image.LoadJpeg(Fixture(std::string(name) + ".jpg").c_str()));
        EXPECT_EQ(image.bits, image.info + 40);
        EXPECT_TRUE(imagetest::MatchesPpm(image, expected, 2));
    }
}

TEST_F(JpegReader, GreyFilesGiveEqualChannels) {
    DibImage image;
    ASSERT_TRUE(image.LoadJpeg(Fixture("jpeg_grey.jpg").c_str()));
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint32_t v = Pixel(image, x, y);
            ASSERT_EQ(v & 0xFF, (v >> 8) & 0xFF);
            ASSERT_EQ(v & 0xFF, v >> 16);
        }
    }
}

TEST_F(JpegReader, InfoPassGivesTheOutputSizeAt24Bits) {
    std::uint8_t header[40];
    ASSERT_TRUE(ReadJpegInfo(header, Fixture("jpeg_progressive.jpg").c_str()));
    const DibHeader h = DibHeader::Read(header);
    EXPECT_EQ(h.size, 40);
    EXPECT_EQ(h.width, 37);
    EXPECT_EQ(h.height, 29);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(h.colorsUsed, 0u);

    // A block of another size is not written into.
    DibImage block;
    ASSERT_TRUE(block.Allocate(36, 29, 24, 0));
    EXPECT_FALSE(ReadJpegPixels(block.info, nullptr, Fixture("jpeg_baseline.jpg").c_str()));
}

TEST_F(JpegReader, ATruncatedFileIsCompletedByTheLibrary) {
    const Bytes whole = imagetest::ReadAll(Fixture("jpeg_baseline.jpg"));
    const Bytes half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    DibImage image;
    EXPECT_TRUE(image.LoadJpeg(dir.Write("half.jpg", half).c_str()));
    EXPECT_EQ(image.Width(), 37);
}

// The start-of-frame marker of a file: height at +5, width at +7, big-endian.
std::size_t FrameMarker(const Bytes& b) {
    for (std::size_t i = 0; i + 9 < b.size(); ++i) {
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i;
    }
    return 0;
}

Bytes WithSize(Bytes b, unsigned width, unsigned height) {
    const std::size_t sof = FrameMarker(b);
    b[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    b[sof + 6] = static_cast<std::uint8_t>(height);
    b[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    b[sof + 8] = static_cast<std::uint8_t>(width);
    return b;
}

// A progressive file whose last scan is repeated: the library warns and goes on with each
// repeat, so a crafted file could make it pass over the picture thousands of times.
Bytes WithRepeatedLastScan(const Bytes& b, int repeats) {
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0xDA) lastScan = i;
    }
    const auto begin = b.begin() + static_cast<std::ptrdiff_t>(lastScan);
    const auto end = b.end() - 2;  // before the end-of-image marker
    Bytes out(b.begin(), end);
    for (int i = 0; i < repeats; ++i) out.insert(out.end(), begin, end);
    out.insert(out.end(), end, b.end());
    return out;
}

TEST_F(JpegReader, RefusesWhatItCannotShowWithoutLeavingABlock) {
    const Bytes baseline = imagetest::ReadAll(Fixture("jpeg_baseline.jpg"));
    const Bytes progressive = imagetest::ReadAll(Fixture("jpeg_progressive.jpg"));
    ASSERT_NE(FrameMarker(baseline), 0u);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not a JPEG file", imagetest::ReadAll(Fixture("bmp24.bmp"))},
        {"an empty file", Bytes{}},
        {"only the start marker", Bytes{0xFF, 0xD8}},
        {"CMYK", imagetest::ReadAll(Fixture("jpeg_cmyk.jpg"))},
        {"beyond the size limit", WithSize(baseline, 10000, 9000)},
        {"the largest size the format allows", WithSize(progressive, 65500, 65500)},
        {"picture and coefficients together beyond the limit", WithSize(progressive, 9000, 9000)},
        {"no width", WithSize(baseline, 0, 29)},
        {"a thousand scans", WithRepeatedLastScan(progressive, 1000)},
    };
    for (const auto& [what, bytes] : cases) {
        DibImage image;
        EXPECT_FALSE(image.LoadJpeg(dir.Write("bad.jpg", bytes).c_str())) << what;
        EXPECT_EQ(image.info, nullptr) << what;
    }
    DibImage image;
    EXPECT_FALSE(image.LoadJpeg((dir.Path() / "missing.jpg").string().c_str()));
    EXPECT_FALSE(image.LoadJpeg(dir.Path().string().c_str()));
    // A few repeats stay within what real files do.
    EXPECT_TRUE(image.LoadJpeg(dir.Write("few.jpg", WithRepeatedLastScan(progressive, 3)).c_str()));
}

}  // namespace
