// The picture path's parts as the background page splits them: the folder the file dialog opens
// in and the file name it starts with, for paths of any length.
#include <gtest/gtest.h>

#include <string>

#include "config_ui/config_model.h"

namespace {

TEST(PathParts, FolderAndNameAsTheRuntimeSplitsThem) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* stem;
    } rows[] = {
        {"C:\\pics\\sea.jpg", "C:\\pics\\", "sea.jpg", "sea"},
        {"sea.jpg", "", "sea.jpg", "sea"},
        {"C:sea.jpg", "C:", "sea.jpg", "sea"},
        {"C:\\dir.x\\name", "C:\\dir.x\\", "name", "name"},
        {"/home/u/a.b.c", "/home/u/", "a.b.c", "a.b"},
        {"\\\\server\\share\\p.gif", "\\\\server\\share\\", "p.gif", "p"},
        {"C:\\pics\\", "C:\\pics\\", "", ""},
        {"", "", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(config::DirectoryOfPath(row.path), row.folder) << row.path;
        EXPECT_EQ(config::FileNameOfPath(row.path, true), row.name) << row.path;
        EXPECT_EQ(config::FileNameOfPath(row.path, false), row.stem) << row.path;
    }
}

TEST(PathParts, APathLongerThanTheOldBufferIsSplitWhole) {
    std::string folder = "D:\\";
    while (folder.size() < 1000) folder += "long folder name\\";
    EXPECT_EQ(config::DirectoryOfPath(folder + "picture.jpeg"), folder);
    EXPECT_EQ(config::FileNameOfPath(folder + "picture.jpeg", false), "picture");
}

}  // namespace
