#include "image/file_reader.h"

#include <cstring>

bool FileReader::Open(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    return RawOpen(path);
}

std::int64_t FileReader::Size() {
    return handle == -1 ? -1 : RawSize();
}

std::int64_t FileReader::Seek(std::int64_t offset, int origin) {
    if (handle == -1) return -1;
    // The file's own position is ahead of the reader's by the bytes still buffered.
    if (origin == kCurrent) offset -= end_ - next_;
    next_ = end_ = 0;
    return RawSeek(offset, origin);
}

int FileReader::Read(void* buffer, int count) {
    if (handle == -1 || count < 0) return -1;
    auto* out = static_cast<std::uint8_t*>(buffer);
    int done = 0;
    while (done < count) {
        if (next_ < end_) {
            const int n = end_ - next_ < count - done ? end_ - next_ : count - done;
            std::memcpy(out + done, buffer_ + next_, static_cast<std::size_t>(n));
            next_ += n;
            done += n;
        } else if (count - done >= kBufferSize) {
            const int n = RawRead(out + done, count - done);
            if (n < 0) return -1;
            if (n == 0) break;
            done += n;
        } else {
            const int n = RawRead(buffer_, kBufferSize);
            if (n < 0) return -1;
            if (n == 0) break;
            next_ = 0;
            end_ = n;
        }
    }
    return done;
}

bool FileReader::Fill() {
    if (handle == -1) return false;
    const int n = RawRead(buffer_, kBufferSize);
    next_ = 0;
    end_ = n > 0 ? n : 0;
    return n > 0;
}

void FileReader::Close() {
    if (handle != -1) RawClose();
    handle = -1;
    next_ = end_ = 0;
}
