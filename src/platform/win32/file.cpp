// The file seam over Win32 file handles. Paths are UTF-8 and are opened through the
// wide-character functions, so a picture in a folder of any script opens.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/file.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

#include <io.h>

namespace plat {

namespace {

constexpr DWORD kMaxFullPath = 260;  // characters, the terminator included

HANDLE Handle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The full path name of `path` into `full`; false when it cannot be had, does not fit or
// `path` is not UTF-8.
bool FullPath(const char* path, wchar_t (&full)[kMaxFullPath]) {
    const std::optional<std::wstring> wide = winui::WidenExact(path);
    if (!wide || wide->empty()) return false;
    const DWORD length = GetFullPathNameW(wide->c_str(), kMaxFullPath, full, nullptr);
    // A result of the buffer's size or more is the size the full name would need.
    return length != 0 && length < kMaxFullPath;
}

}  // namespace

bool FullPathFits(const char* path) {
    wchar_t full[kMaxFullPath];
    return FullPath(path, full);
}

FileHandle OpenFileForReading(const char* path) {
    wchar_t full[kMaxFullPath];
    if (!FullPath(path, full)) return kNoFile;
    HANDLE file = CreateFileW(full, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kNoFile;
    // A device name ("CON", "COM1.bmp") or a pipe opens too, and reading it could wait forever.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return kNoFile;
    }
    return reinterpret_cast<FileHandle>(file);
}

void CloseFile(FileHandle file) {
    CloseHandle(Handle(file));
}

std::int64_t FileSize(FileHandle file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(Handle(file), &size)) return -1;
    return size.QuadPart;
}

std::int64_t SeekFile(FileHandle file, std::int64_t offset, int origin) {
    if (origin != kSeekBegin && origin != kSeekCurrent && origin != kSeekEnd) return -1;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    const DWORD method = origin == kSeekBegin     ? FILE_BEGIN
                         : origin == kSeekCurrent ? FILE_CURRENT
                                                  : FILE_END;
    if (!SetFilePointerEx(Handle(file), distance, &position, method)) return -1;
    return position.QuadPart;
}

int ReadFromFile(FileHandle file, void* buffer, int count) {
    DWORD n = 0;
    if (!ReadFile(Handle(file), buffer, static_cast<DWORD>(count), &n, nullptr)) return -1;
    return static_cast<int>(n);
}

std::FILE* OpenFileStream(const char* path) {
    const std::optional<std::wstring> wide = winui::WidenExact(path);
    if (!wide || wide->empty()) return nullptr;
    std::FILE* file = _wfopen(wide->c_str(), L"rb");
    if (file == nullptr) return nullptr;
    const auto native = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (native == INVALID_HANDLE_VALUE || GetFileType(native) != FILE_TYPE_DISK) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace plat
