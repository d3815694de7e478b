// The picture files' reader over POSIX file descriptors. The 260-character limit of the full
// path name is the same as on Windows, so a path chosen on one system behaves alike on both.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "image/file_reader.h"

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

int Fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

bool FileReader::RawOpen(const char* path) {
    std::string full;
    if (!FullPathName(path, full) || full.size() + 1 > kMaxFullPath) return false;
    Close();
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    handle = fd;
    return true;
}

void FileReader::RawClose() {
    close(Fd(handle));
}

std::int64_t FileReader::RawSize() {
    struct stat st {};
    if (fstat(Fd(handle), &st) != 0) return -1;
    return st.st_size;
}

std::int64_t FileReader::RawSeek(std::int64_t offset, int origin) {
    const int whence = origin == kBegin ? SEEK_SET : origin == kCurrent ? SEEK_CUR : SEEK_END;
    if (origin != kBegin && origin != kCurrent && origin != kEnd) return -1;
    const off_t pos = lseek(Fd(handle), static_cast<off_t>(offset), whence);
    return pos < 0 ? -1 : static_cast<std::int64_t>(pos);
}

int FileReader::RawRead(void* buffer, int count) {
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < count) {
        const ssize_t n = read(Fd(handle), out + done, static_cast<std::size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

std::FILE* OpenPictureStream(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}
