/*
 * Checks FileReader on small temporary files: short reads, seeks, failed opens and the path length
 * limit. Most files hold a computed byte pattern, so a value read back tells which position it
 * came from. Positions are checked against what the caller has consumed, even when the reader has
 * fetched more.
 */
#include "image/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/image_test_util.h"

namespace {

using imagetest::Bytes;
using imagetest::TempDir;

// Byte i is i * 7 modulo 256, so byte 9 is 63 and byte 9999 is 105. The pattern repeats every 256
// bytes.
Bytes Counting(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
    return b;
}

TEST(FileReader, ReadsShortAtTheEndWithoutAnError) {
    TempDir dir;
    const std::string path = dir.Write("ten.bin", Counting(10));
    FileReader file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.Size(), 10);
    std::uint8_t buffer[14] = {};
    EXPECT_EQ(file.Read(buffer, 14), 10);
    EXPECT_EQ(buffer[9], 63);
    EXPECT_EQ(file.Read(buffer, 14), 0);
    // The end is reported as -1, outside the range 0 to 255 of real bytes.
    EXPECT_EQ(file.ReadByte(), -1);
    EXPECT_EQ(file.Seek(9, FileReader::kBegin), 9);
    EXPECT_EQ(file.ReadByte(), 63);
    EXPECT_EQ(file.ReadByte(), -1);
}

TEST(FileReader, SeeksFromEveryOriginAcrossReadAheadBytes) {
    TempDir dir;
    const std::string path = dir.Write("big.bin", Counting(10000));
    FileReader file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.ReadByte(), 7);
    // The reader has bytes in hand beyond position 2; positions are the caller's.
    EXPECT_EQ(file.Seek(0, FileReader::kCurrent), 2);
    EXPECT_EQ(file.Seek(3, FileReader::kCurrent), 5);
    EXPECT_EQ(file.ReadByte(), 35);
    EXPECT_EQ(file.Seek(-1, FileReader::kEnd), 9999);
    EXPECT_EQ(file.ReadByte(), static_cast<std::uint8_t>(9999 * 7));
    EXPECT_EQ(file.Seek(-5, FileReader::kBegin), -1);

    // A read larger than the reader's own buffer, started inside it.
    ASSERT_EQ(file.Seek(1, FileReader::kBegin), 1);
    EXPECT_EQ(file.ReadByte(), 7);
    Bytes rest(9999);
    // Two bytes are consumed, so 9998 of the 9999 asked for remain, and the first is byte 2 with
    // value 14.
    EXPECT_EQ(file.Read(rest.data(), 9999), 9998);
    EXPECT_EQ(rest[0], 14);
    EXPECT_EQ(rest[9997], static_cast<std::uint8_t>(9999 * 7));
}

TEST(FileReader, OpensOnlyExistingFilesOnDisk) {
    TempDir dir;
    FileReader file;
    EXPECT_FALSE(file.Open((dir.Path() / "missing.bmp").string().c_str()));
    EXPECT_FALSE(file.Open(dir.Path().string().c_str()));  // a folder
    EXPECT_FALSE(file.Open(""));
    // The failed opens leave no file behind, so size and reads report -1, not 0 as at the end of a
    // file.
    EXPECT_EQ(file.Size(), -1);
    EXPECT_EQ(file.Read(nullptr, 0), -1);
    EXPECT_EQ(file.ReadByte(), -1);
    file.Close();
    file.Close();

    // A second Open replaces the first file.
    const std::string a = dir.Write("a.bin", Bytes{1});
    const std::string b = dir.Write("b.bin", Bytes{2, 2});
    ASSERT_TRUE(file.Open(a.c_str()));
    ASSERT_TRUE(file.Open(b.c_str()));
    EXPECT_EQ(file.Size(), 2);
    EXPECT_EQ(file.ReadByte(), 2);
}

// The full path name, terminator included, must fit 260 characters.
TEST(FileReader, RefusesAFullPathLongerThan259Characters) {
    TempDir dir;
    const std::string base = std::filesystem::absolute(dir.Path()).string();
    // Keeps the padding count below positive, so the folder path always comes to 201 characters.
    ASSERT_LT(base.size(), 150u);
    const std::string folder = base + "/" + std::string(200 - base.size(), 'd');
    std::filesystem::create_directory(folder);
    for (std::size_t length : {258u, 259u, 260u, 261u}) {
        const std::string name = std::string(length - folder.size() - 1 - 4, 'f') + ".bmp";
        const std::string path = folder + "/" + name;
        ASSERT_EQ(path.size(), length);
        {
            std::ofstream out(path, std::ios::binary);
            out << "x";
        }
        // Shows that the file is there, so a refusal can only be due to the length.
        ASSERT_TRUE(std::filesystem::exists(path));
        FileReader file;
        EXPECT_EQ(file.Open(path.c_str()), length <= 259) << length;
        // A short relative name counts by its full form too.
        const auto cwd = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        // The working directory belongs to the whole process, so this is an EXPECT: an ASSERT
        // would return before it is restored.
        EXPECT_EQ(file.Open(name.c_str()), length <= 259) << length;
        file.Close();
        std::filesystem::current_path(cwd);
    }
}

}  // namespace
