#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// Paths are UTF-8: a picture in a folder whose name has no form in the ANSI code page opens,
// through both the reader's handles (BMP, GIF) and its C streams (JPEG).
TEST(FileReaderWin32, PicturesInFoldersOfAnyScriptOpen) {
    imagetest::TempDir dir;
    for (const wchar_t* folder : {L"Εικόνες θάλασσας", L"图片 海"}) {
        const std::filesystem::path where = dir.Path() / folder;
        ASSERT_TRUE(std::filesystem::create_directory(where));
        const std::filesystem::path bmp = where / L"κύμα 浪.bmp";
        const std::filesystem::path jpg = where / L"κύμα 浪.jpg";
        {
            const imagetest::Bytes bytes = imagetest::SolidBmp(3, 2, 10, 20, 30);
            std::ofstream out(bmp, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::copy_file(imagetest::Fixture("jpeg_baseline.jpg"), jpg);
        const std::string bmpPath = bmp.u8string();
        const std::string jpgPath = jpg.u8string();
        SCOPED_TRACE(bmpPath);

        FileReader file;
        ASSERT_TRUE(file.Open(bmpPath.c_str()));
        EXPECT_EQ(file.ReadByte(), 'B');
        DibImage image;
        ASSERT_TRUE(image.LoadBmp(bmpPath.c_str()));
        EXPECT_EQ(image.Width(), 3);
        EXPECT_EQ(imagetest::Pixel(image, 2, 1), imagetest::Bgr(10, 20, 30));
        DibImage photo;
        EXPECT_TRUE(photo.LoadJpeg(jpgPath.c_str()));
        EXPECT_GT(photo.Width(), 0);
    }
    // Bytes that are not UTF-8 name no file: the byte 0xCE alone is not read as the "Î" of an
    // ANSI code page, whose file is there.
    std::ofstream(dir.Path() / L"\u00CE.bmp") << "BM";
    const std::string notUtf8 = dir.Path().u8string() + "\\\xCE.bmp";
    FileReader file;
    EXPECT_TRUE(file.Open((dir.Path() / L"\u00CE.bmp").u8string().c_str()));
    EXPECT_FALSE(file.Open(notUtf8.c_str()));
    EXPECT_EQ(OpenPictureStream(notUtf8.c_str()), nullptr);
}

}  // namespace
