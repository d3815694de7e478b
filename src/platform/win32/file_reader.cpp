// The picture files' reader over Win32 file handles.
#include <cstdio>

#include "image/file_reader.h"

// windows.h after the project's headers: its macros share names with the seam's constants.
#include <windows.h>

#include <io.h>

namespace {

constexpr DWORD kMaxFullPath = 260;  // characters, the terminator included

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

bool FileReader::RawOpen(const char* path) {
    char full[kMaxFullPath];
    const DWORD length = GetFullPathNameA(path, kMaxFullPath, full, nullptr);
    // A result of the buffer's size or more is the size the full name would need.
    if (length == 0 || length >= kMaxFullPath) return false;
    Close();
    HANDLE file = CreateFileA(full, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // A device name ("CON", "COM1.bmp") or a pipe opens too, and reading it could wait forever.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return false;
    }
    handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

void FileReader::RawClose() {
    CloseHandle(Handle(handle));
}

std::int64_t FileReader::RawSize() {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(Handle(handle), &size)) return -1;
    return size.QuadPart;
}

std::int64_t FileReader::RawSeek(std::int64_t offset, int origin) {
    if (origin != kBegin && origin != kCurrent && origin != kEnd) return -1;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    const DWORD method = origin == kBegin     ? FILE_BEGIN
                         : origin == kCurrent ? FILE_CURRENT
                                              : FILE_END;
    if (!SetFilePointerEx(Handle(handle), distance, &position, method)) return -1;
    return position.QuadPart;
}

int FileReader::RawRead(void* buffer, int count) {
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!ReadFile(Handle(handle), out + done, static_cast<DWORD>(count - done), &n, nullptr)) {
            return -1;
        }
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

std::FILE* OpenPictureStream(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    const auto native = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (native == INVALID_HANDLE_VALUE || GetFileType(native) != FILE_TYPE_DISK) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
