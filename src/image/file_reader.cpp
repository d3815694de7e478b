/*
 * Serves reads through a 4096-byte read-ahead buffer over a platform file handle. Read and
 * ReadByte share that buffer and refill it once it is used up; Seek and Close empty it, since its
 * bytes belong to the old position or file.
 */
#include "image/file_reader.h"

#include <cstring>

bool FileReader::Open(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    if (!plat::FullPathFits(path)) return false;
    // Comes after the path checks, so a path they reject leaves a file that is already open in
    // place, while a failed open leaves none.
    Close();
    handle = plat::OpenFileForReading(path);
    return handle != plat::kNoFile;
}

std::int64_t FileReader::Size() {
    return handle == plat::kNoFile ? -1 : plat::FileSize(handle);
}

// With 4096 bytes buffered from the start of the file and 10 of them taken, Seek(5, kCurrent)
// moves the handle by 5 - 4086 = -4081, to 15.
std::int64_t FileReader::Seek(std::int64_t offset, int origin) {
    if (handle == plat::kNoFile) return -1;
    // The file's own position is ahead of the reader's by the bytes still buffered.
    if (origin == kCurrent) offset -= end_ - next_;
    next_ = end_ = 0;
    return plat::SeekFile(handle, offset, origin);
}

int FileReader::Read(void* buffer, int count) {
    if (handle == plat::kNoFile || count < 0) return -1;
    auto* out = static_cast<std::uint8_t*>(buffer);
    int done = 0;
    while (done < count) {
        if (next_ < end_) {
            const int n = end_ - next_ < count - done ? end_ - next_ : count - done;
            std::memcpy(out + done, buffer_ + next_, static_cast<std::size_t>(n));
            next_ += n;
            done += n;
        } else if (count - done >= kBufferSize) {
            // The buffer is used up here, so a large remainder can go straight to the caller
            // without breaking the byte order.
            const int n = ReadFromHandle(out + done, count - done);
            if (n < 0) return -1;
            if (n == 0) break;
            done += n;
        } else {
            const int n = ReadFromHandle(buffer_, kBufferSize);
            if (n < 0) return -1;
            if (n == 0) break;
            next_ = 0;
            end_ = n;
        }
    }
    return done;
}

int FileReader::ReadFromHandle(void* buffer, int count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    int done = 0;
    while (done < count) {
        // One call may give fewer bytes than asked for; only 0 counts as the end.
        const int n = plat::ReadFromFile(handle, out + done, count - done);
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool FileReader::Fill() {
    if (handle == plat::kNoFile) return false;
    const int n = ReadFromHandle(buffer_, kBufferSize);
    next_ = 0;
    // An error empties the buffer just as the end of the file does, so ReadByte returns -1 for
    // both.
    end_ = n > 0 ? n : 0;
    return n > 0;
}

void FileReader::Close() {
    if (handle != plat::kNoFile) plat::CloseFile(handle);
    handle = plat::kNoFile;
    next_ = end_ = 0;
}

std::FILE* OpenPictureStream(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    return plat::OpenFileStream(path);
}
