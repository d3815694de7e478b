// The file seam: raw access to files on disk for the picture readers (image/file_reader.h
// buffers it; the JPEG library reads a C stream).
//
// A backend provides, over its own file handles (posix/file.cpp: descriptors; win32/file.cpp:
// Win32 handles):
// - FullPathFits: whether the full path name of `path` takes at most 260 characters with its
//   terminator. The limit is the same everywhere, so a path behaves alike on both systems.
// - OpenFileForReading: an existing regular file opened for reading and shared for reading only;
//   never anything whose reads could block (a directory, a device, a pipe), and the open itself
//   must not wait either.
// - CloseFile, FileSize, SeekFile and ReadFromFile on a handle it returned.
// - OpenFileStream: the same kind of file as a C stream opened "rb".
#pragma once

#include <cstdint>
#include <cstdio>

namespace plat {

using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Seek origins, as SetFilePointer numbers them.
inline constexpr int kSeekBegin = 0;
inline constexpr int kSeekCurrent = 1;
inline constexpr int kSeekEnd = 2;

bool FullPathFits(const char* path);
// The open file, or kNoFile.
FileHandle OpenFileForReading(const char* path);
void CloseFile(FileHandle file);
// The file's size in bytes, or -1.
std::int64_t FileSize(FileHandle file);
// The new position, or -1 (also for an origin other than the three above).
std::int64_t SeekFile(FileHandle file, std::int64_t offset, int origin);
// One read of up to `count` bytes: how many were read, 0 at the end of the file, -1 on an error.
// A read that a signal interrupts is made again.
int ReadFromFile(FileHandle file, void* buffer, int count);
// The file as a C stream, or null when it cannot be opened or is not a file on disk.
std::FILE* OpenFileStream(const char* path);

}  // namespace plat
