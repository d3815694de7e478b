// Bitmaps on Linux: the pictures of res/ embedded in the binary, found by id, and BMP files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gfx_fixture.h"
#include "platform/draw_context.h"
#include "platform/embedded_resources.h"
#include "platform/soft/soft_bitmap.h"

namespace {

// A 24-bit bottom-up BMP of `w` x `h` pixels, all of colour 0x00BBGGRR `rgb` except the top left
// pixel, which is white.
std::vector<std::uint8_t> MakeBmp(int w, int h, std::uint32_t rgb) {
    // The single white corner gives the picture a direction: if the rows were read in file order,
    // white would turn up at (0, h - 1) instead of (0, 0).
    return gfxtest::MakeBmp24(
        w, h, [rgb](int x, int y) { return x == 0 && y == 0 ? plat::ColorRef{0xFFFFFF} : rgb; });
}

plat::ColorRef PixelOf(const plat::Bitmap& b, int x, int y) {
    // The cast to a reference throws std::bad_cast for another kind of bitmap, which fails the
    // test.
    return dynamic_cast<const soft::SoftBitmap&>(b).Pixel(x, y);
}

class SdlBitmaps : public ::testing::Test {
protected:
    // A table set by a test points into that test's local vectors, so it must not stay set once
    // the test ends. TearDown also runs after a failed ASSERT.
    void TearDown() override { plat::SetEmbeddedBitmapsForTesting(nullptr, 0); }
};

TEST_F(SdlBitmaps, EveryEmbeddedBitmapLoadsByIdAndByName) {
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_GT(plat::kEmbeddedBitmapCount, 0u);
    for (std::size_t i = 0; i < plat::kEmbeddedBitmapCount; ++i) {
        const plat::EmbeddedResource& res = plat::kEmbeddedBitmaps[i];
        SCOPED_TRACE(res.id);
        auto byId = plat::LoadBitmapResource(res.id);
        // The name form is '#' and the decimal id: 140 is looked up as "#140".
        auto byName = plat::LoadBitmapResource(("#" + std::to_string(res.id)).c_str());
        ASSERT_NE(byId, nullptr);
        ASSERT_NE(byName, nullptr);
        EXPECT_GT(byId->Width(), 0);
        EXPECT_EQ(byName->Width(), byId->Width());
        EXPECT_EQ(byName->Height(), byId->Height());
    }
    // The two built-in backgrounds fill the screen.
    for (int id : {140, 141}) {
        auto b = plat::LoadBitmapResource(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->Width(), 320);
        EXPECT_EQ(b->Height(), 240);
    }
    EXPECT_NE(plat::LoadBitmapResource(131), nullptr);
    EXPECT_NE(plat::LoadBitmapResource(138), nullptr);
}

TEST_F(SdlBitmaps, LookupTakesOnlyNumberedNamesOfExistingGoodBitmaps) {
    std::vector<std::uint8_t> good = MakeBmp(3, 2, 0x0000FF);
    std::vector<std::uint8_t> damaged = good;
    // A BMP usually starts with a 14-byte file header and a 40-byte info header, 54 bytes
    // together, so 40 bytes end inside the second one.
    damaged.resize(40);
    const plat::EmbeddedResource table[] = {
        {7, good.data(), good.size()},
        {8, damaged.data(), damaged.size()},
    };
    plat::SetEmbeddedBitmapsForTesting(table, 2);

    auto seven = plat::LoadBitmapResource(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->Width(), 3);
    EXPECT_EQ(seven->Height(), 2);
    EXPECT_EQ(PixelOf(*seven, 0, 0), 0xFFFFFFu);  // the file's rows are bottom-up
    // In 0x00BBGGRR order this is red; with the channels swapped it would read 0xFF0000.
    EXPECT_EQ(PixelOf(*seven, 2, 1), 0x0000FFu);

    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"#7", true},
        {"#007", true},
        {"#8", false},
        {"#9", false},
        {"7", false},
        {"#", false},
        {"", false},
        {"#7x", false},
        {"#-7", false},
        {"# 7", false},
        {"#65543", false},  // 7 + 65536: ids are 16-bit, no wrapping onto 7
        {"#99999999999999999999", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::LoadBitmapResource(c.name) != nullptr, c.found) << '"' << c.name << '"';
    }
    // nullptr converts to a pointer but not to int, so this calls the overload taking a name.
    EXPECT_EQ(plat::LoadBitmapResource(nullptr), nullptr);
    // 65543 is 0x10007: cut to 16 bits it would be 7 and wrongly find the good entry.
    for (int id : {8, 9, 0, -7, 65543}) {
        EXPECT_EQ(plat::LoadBitmapResource(id), nullptr) << id;
    }
}

TEST_F(SdlBitmaps, FilesLoadAndBadFilesGiveNothing) {
    char dirTemplate[] = "/tmp/wavelle_bitmaps_XXXXXX";
    // mkdtemp writes the final name over the X's, hence the writable array and the copy into `dir`
    // only afterwards.
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr) {
            // An empty vector's data() may be null, so nothing is written then; fopen alone has
            // already made the zero-length file.
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    };
    std::vector<std::uint8_t> good = MakeBmp(5, 4, 0x00FF00);
    // A row of 5 pixels is 15 bytes, padded to 16, so the pixels take 64 bytes. Dropping 10 leaves
    // the headers whole and cuts only the row stored last, the picture's top one.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 10);
    std::string goodPath = write("good.bmp", good);
    // A named pipe without a writer: opening it must not wait for one.
    const std::string pipePath = dir + "/pipe.bmp";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    // The junk bytes are all 'B', so the "BM" signature is missing. /dev/zero has no end: a loader
    // reading it up to end of file would never return.
    std::string paths[] = {
        write("cut.bmp", cut),
        write("empty.bmp", {}),
        write("junk.bmp", std::vector<std::uint8_t>(100, 0x42)),
        dir + "/missing.bmp",
        dir,  // a directory
        pipePath,
        "/dev/zero",
        "",
    };

    auto b = plat::LoadBitmapFile(goodPath.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 5);
    EXPECT_EQ(b->Height(), 4);
    EXPECT_EQ(PixelOf(*b, 4, 3), 0x00FF00u);
    for (const std::string& p : paths) {
        EXPECT_EQ(plat::LoadBitmapFile(p.c_str()), nullptr) << p;
    }
    EXPECT_EQ(plat::LoadBitmapFile(nullptr), nullptr);

    // rmdir removes only an empty directory, so the pipe and the files have to go first.
    for (const char* name : {"good.bmp", "cut.bmp", "empty.bmp", "junk.bmp", "pipe.bmp"}) {
        unlink((dir + "/" + name).c_str());
    }
    rmdir(dir.c_str());
}

}  // namespace
