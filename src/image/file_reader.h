// Raw bytes of a file over the platform's file handles (platform/file.h), for the BMP and GIF
// readers. Each reading pass makes its own reader; the destructor closes the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/file.h"

class FileReader {
public:
    // Seek origins, as SetFilePointer numbers them.
    enum Origin { kBegin = plat::kSeekBegin, kCurrent = plat::kSeekCurrent, kEnd = plat::kSeekEnd };

    FileReader() = default;
    ~FileReader() { Close(); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens an existing regular file for reading, sharing it for reading only. Fails when the
    // full path name needs more than 260 characters (with its terminator), and for anything
    // that is not a file on disk (a directory, a device, a pipe), which could block a read.
    bool Open(const char* path);
    // The file's size in bytes, or -1.
    std::int64_t Size();
    // The new position, or -1.
    std::int64_t Seek(std::int64_t offset, int origin);
    // Up to `count` bytes; fewer (possibly 0) at the end of the file; -1 on an error.
    int Read(void* buffer, int count);
    // The next byte 0..255, or -1 at the end of the file or on an error.
    int ReadByte() {
        if (next_ < end_) return buffer_[next_++];
        return Fill() ? buffer_[next_++] : -1;
    }
    void Close();

private:
    // Reads until `count` bytes, the end of the file or an error: how many, or -1 on an error.
    int ReadFromHandle(void* buffer, int count);
    // Refills the buffer; false at the end of the file or on an error.
    bool Fill();

    static constexpr int kBufferSize = 4096;

    plat::FileHandle handle = plat::kNoFile;  // the open file
    // Bytes read ahead from the file: buffer_[next_ .. end_) come next.
    int next_ = 0;
    int end_ = 0;
    std::uint8_t buffer_[kBufferSize] = {};
};

// The file as a C stream opened "rb", for the JPEG library's standard source manager; null when
// it cannot be opened or is not a file on disk.
std::FILE* OpenPictureStream(const char* path);
