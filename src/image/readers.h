// The picture readers. Each comes as an info pass, which reads only the file's header and fills
// a 40-byte bitmap header (width, height, bits per pixel, colours used), and a pixel pass, which
// reads the file again from its start into a block allocated from that header: the block's
// header, its colour table and its rows (`bits` null means the rows inside `info`). A pixel pass
// fails when the file no longer matches the block.
#pragma once

#include <cstddef>

bool ReadBmpInfo(void* header, const char* path);
bool ReadBmpPixels(void* info, void* bits, const char* path);

bool ReadJpegInfo(void* header, const char* path);
bool ReadJpegPixels(void* info, void* bits, const char* path);
// The same over a JPEG file's bytes in memory (the built-in pictures).
bool ReadJpegMemoryInfo(void* header, const void* data, std::size_t size);
bool ReadJpegMemoryPixels(void* info, void* bits, const void* data, std::size_t size);

bool ReadGifInfo(void* header, const char* path);
bool ReadGifPixels(void* info, void* bits, const char* path);
