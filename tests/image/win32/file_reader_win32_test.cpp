#include <gtest/gtest.h>

#include <string>

#include "image/dib_image.h"
#include "image/file_reader.h"
#include "image/image_test_util.h"

#include "platform/win32/windows_api.h"

namespace {

TEST(FileReaderWin32, AFileHeldOpenForWritingWithoutSharingCannotBeOpened) {
    imagetest::TempDir dir;
    const std::string path = dir.Write("held.bmp", imagetest::Bytes(10, 1));
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    FileReader file;
    EXPECT_FALSE(file.Open(path.c_str()));
    CloseHandle(writer);
    EXPECT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.Size(), 10);
}

TEST(FileReaderWin32, AFileOpenForReadingElsewhereCanBeRead) {
    imagetest::TempDir dir;
    const std::string path = dir.Write("shared.bmp", imagetest::Bytes(3, 7));
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    FileReader file;
    EXPECT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.ReadByte(), 7);
    CloseHandle(reader);
}

// Device names open as devices whatever their extension; reading the console would wait.
TEST(FileReaderWin32, DeviceNamesAreNotPictureFiles) {
    FileReader file;
    EXPECT_FALSE(file.Open("CON"));
    EXPECT_FALSE(file.Open("NUL.bmp"));
    EXPECT_EQ(OpenPictureStream("NUL"), nullptr);
    DibImage image;
    EXPECT_FALSE(image.LoadJpeg("NUL.jpg"));
}

}  // namespace
