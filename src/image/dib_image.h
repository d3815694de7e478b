// Pictures in the packed device-independent bitmap layout: a 40-byte header, the colour table
// (4 bytes per entry: blue, green, red, 0) and the pixel rows, bottom row first, each padded to a
// multiple of 4 bytes. The block can be handed to StretchDIBits as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/bmp_format.h"  // DibHeader, the packed bitmap's header

enum class PictureType { None = -1, Bmp = 0, Jpeg = 1, Gif = 2 };

// The picture type named by the file's extension; the contents are not looked at.
PictureType FileTypeOf(const char* path);

// The most memory the decoding of one picture may take, in bytes of pixel rows: the 24-bit
// rows, plus the paletted rows they are converted from, plus the JPEG library's whole-picture
// buffers. A file that would need more is refused.
inline constexpr std::int64_t kMaxPictureBytes = 256LL * 1024 * 1024;

// Bytes per row: (width x bits per pixel + 7) / 8 rounded up to a multiple of 4; -1 when the
// row would not fit the picture limit.
std::int64_t DibStride(std::int64_t width, int bitsPerPixel);
// Entries of the colour table that a header describes (0 at 24 bits).
std::uint32_t DibTableEntries(const void* header);
// Where the rows of a packed bitmap begin when they follow its header and colour table.
std::uint8_t* DibRows(void* header);
const std::uint8_t* DibRows(const void* header);

// One pixel of a packed bitmap; y counts from the top row. `bits` null means the rows inside
// `info`. Callers stay inside the picture.
std::uint32_t PixelAt(const void* info, const void* bits, int x, int y);
void PutPixel(void* info, void* bits, int x, int y, std::uint32_t value);

// Paletted (or 24-bit) source to a 24-bit target of the same size.
bool PalettedTo24(const void* srcInfo, const void* srcBits, void* dstInfo, void* dstBits);

// Rectangles for Resample: left, top, right, bottom, all inclusive, y from the top row.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Box-averages (shrinking) or bilinearly interpolates (growing) `srcRect` of a 24-bit picture
// into `dstRect` of another; null rectangles mean the whole picture. False only when either
// picture is not 24 bits per pixel.
bool Resample(const void* srcInfo, const void* srcBits, void* dstInfo, void* dstBits,
              const PixelRect* srcRect, const PixelRect* dstRect);

class DibImage {
public:
    DibImage() = default;
    ~DibImage() { Free(); }
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    bool Allocate(int width, int height, int bitsPerPixel, std::uint32_t colorsUsed);
    void Free();
    // Replaces the picture by a copy of a packed bitmap (header with table, rows); the copy is
    // converted to 24 bits.
    bool CopyFrom(const void* srcInfo, const void* srcBits);
    bool ConvertTo24();
    bool Resize(int width, int height);

    bool LoadBmp(const char* path);
    bool LoadJpeg(const char* path);
    bool LoadGif(const char* path);
    // The picture file by its extension (FileTypeOf): false for one that names no picture type
    // and for a file that cannot be read as the type its extension names.
    bool LoadFile(const char* path);
    // A JPEG file's bytes held in memory.
    bool LoadJpegData(const void* data, std::size_t size);

    int Width() const;
    int Height() const;
    int BitsPerPixel() const;
    std::int64_t Stride() const;
    // The whole block: header, colour table and rows.
    std::size_t BlockSize() const { return size_; }

    // Takes over another picture's block (leaving that one empty).
    void Swap(DibImage& other) noexcept;

    std::uint8_t* info = nullptr;  // the block, or null
    std::uint8_t* bits = nullptr;  // the rows inside the block

private:
    std::size_t size_ = 0;
};
