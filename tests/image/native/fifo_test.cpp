#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "image/dib_image.h"
#include "image/file_reader.h"
#include "image/image_test_util.h"

namespace {

// A named pipe chosen as the picture has no writer: opening it must not wait for one.
TEST(PictureFilesOnPosix, APipeOrDeviceIsRefusedWithoutBlocking) {
    imagetest::TempDir dir;
    const std::string fifo = (dir.Path() / "pipe.jpg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FileReader file;
    EXPECT_FALSE(file.Open(fifo.c_str()));
    EXPECT_EQ(OpenPictureStream(fifo.c_str()), nullptr);
    DibImage image;
    EXPECT_FALSE(image.LoadJpeg(fifo.c_str()));
    EXPECT_FALSE(image.LoadBmp(fifo.c_str()));
    EXPECT_FALSE(file.Open("/dev/zero"));
    EXPECT_FALSE(image.LoadGif("/dev/zero"));
}

}  // namespace
