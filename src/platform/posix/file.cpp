// The file seam over POSIX file descriptors. The 260-character limit of the full
// path name is the same as on Windows, so a path chosen on one system behaves alike on both.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file.h"

namespace plat {

namespace {

constexpr std::size_t kMaxFullPath = 260;  // characters, the terminator included

// The absolute form of `path` with "." and ".." resolved by name, as GetFullPathNameA makes it;
// only its length is used.
bool FullPathName(const char* path, std::string& full) {
    std::string joined;
    if (path[0] != '/') {
        std::vector<char> cwd(PATH_MAX + 1);
        if (getcwd(cwd.data(), cwd.size()) == nullptr) return false;
        joined = cwd.data();
        joined += '/';
    }
    joined += path;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < joined.size()) {
        const std::size_t j = joined.find('/', i);
        const std::size_t end = j == std::string::npos ? joined.size() : j;
        const std::string part = joined.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    full.clear();
    for (const std::string& part : parts) full += "/" + part;
    if (full.empty()) full = "/";
    return true;
}

// A descriptor of a regular file, or -1. O_NONBLOCK keeps open() of a FIFO from waiting for a
// writer; the descriptor is made blocking again once it is known to be a file.
int OpenRegularFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        close(fd);
        return -1;
    }
    return fd;
}

int Fd(FileHandle handle) {
    return static_cast<int>(handle);
}

}  // namespace

bool FullPathFits(const char* path) {
    std::string full;
    return FullPathName(path, full) && full.size() + 1 <= kMaxFullPath;
}

FileHandle OpenFileForReading(const char* path) {
    const int fd = OpenRegularFile(path);
    return fd < 0 ? kNoFile : fd;
}

void CloseFile(FileHandle file) {
    close(Fd(file));
}

std::int64_t FileSize(FileHandle file) {
    struct stat st {};
    if (fstat(Fd(file), &st) != 0) return -1;
    return st.st_size;
}

std::int64_t SeekFile(FileHandle file, std::int64_t offset, int origin) {
    if (origin != kSeekBegin && origin != kSeekCurrent && origin != kSeekEnd) return -1;
    const int whence = origin == kSeekBegin     ? SEEK_SET
                       : origin == kSeekCurrent ? SEEK_CUR
                                                : SEEK_END;
    const off_t pos = lseek(Fd(file), static_cast<off_t>(offset), whence);
    return pos < 0 ? -1 : static_cast<std::int64_t>(pos);
}

int ReadFromFile(FileHandle file, void* buffer, int count) {
    for (;;) {
        const ssize_t n = read(Fd(file), buffer, static_cast<std::size_t>(count));
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) return -1;
    }
}

std::FILE* OpenFileStream(const char* path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

}  // namespace plat
