/*
 * Builds each picture as one heap block of header, colour table and rows, and brings whatever is
 * loaded or copied to 24 bits. A load runs an info pass into a temporary header, lets Allocate
 * size the block from it, has a pixel pass fill the block, and then ConvertTo24 replaces a
 * paletted block by a 24-bit one. Width, height and depth are kept only in the block's header,
 * which the accessors read again at each call. CopyFrom and ConvertTo24 build their result aside
 * and swap it in, so when they fail the present picture stays as it was.
 */
#include "image/dib_image.h"

#include "image/dib_rows.h"
#include "image/readers.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

bool IsDepth(int bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (Lower(*a) != Lower(*b)) return false;
    }
    // The loop stops at the end of the shorter string, so equality needs both to end here: "jpe"
    // against "jpeg" leaves a terminator against 'g' and gives false.
    return *a == *b;
}

// A reader's info pass, a block allocated from the header it gives, its pixel pass into that
// block, and the conversion to 24 bits; a failure after the allocation leaves no picture.
bool LoadPicture(DibImage& image, const char* path, bool (*readInfo)(void*, const char*),
                 bool (*readPixels)(void*, void*, const char*)) {
    std::uint8_t header[kDibHeaderSize];
    // Nothing has touched `image` yet, so a failed info pass leaves the former picture in place;
    // from Allocate on it is gone.
    if (!readInfo(header, path)) return false;
    const DibHeader h = DibHeader::Read(header);
    if (!image.Allocate(h.width, h.height, h.bitsPerPixel, h.colorsUsed)) return false;
    if (!readPixels(image.info, nullptr, path) || !image.ConvertTo24()) {
        image.Free();
        return false;
    }
    return true;
}

}  // namespace

std::int64_t DibStride(std::int64_t width, int bitsPerPixel) {
    // Capping the width first keeps the product below within 64 bits.
    if (width < 0 || bitsPerPixel <= 0 || width > kMaxPictureBytes) return -1;
    // Rounds bits up to whole bytes, then bytes up to a multiple of 4: 5 pixels at 24 bits give 15
    // bytes, then (15 + 3) & ~3 = 16.
    return ((width * bitsPerPixel + 7) / 8 + 3) & ~std::int64_t{3};
}

std::uint32_t DibTableEntries(const void* header) {
    return DibHeader::Read(header).TableEntries();
}

std::uint8_t* DibRows(void* header) {
    // The offset depends on the table count in the header, so the header must be filled in first:
    // a full 8-bit table puts the rows at 40 + 256 * 4 = 1064.
    return static_cast<std::uint8_t*>(header) + kDibHeaderSize + DibTableEntries(header) * 4;
}

const std::uint8_t* DibRows(const void* header) {
    return static_cast<const std::uint8_t*>(header) + kDibHeaderSize + DibTableEntries(header) * 4;
}

PictureType FileTypeOf(const char* path) {
    if (path == nullptr) return PictureType::None;
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || dot[1] == '\0') return PictureType::None;
    const char* ext = dot + 1;
    if (SameIgnoringCase(ext, "bmp")) return PictureType::Bmp;
    if (SameIgnoringCase(ext, "jpg") || SameIgnoringCase(ext, "jpe") ||
        SameIgnoringCase(ext, "jpeg")) {
        return PictureType::Jpeg;
    }
    if (SameIgnoringCase(ext, "gif")) return PictureType::Gif;
    return PictureType::None;
}

DibRowsView DibRowsView::Of(const void* info, const void* bits) {
    const DibHeader h = DibHeader::Read(info);
    DibRowsView v;
    // One view type serves both reading and writing, hence the cast; code given a const bitmap
    // must keep to Get.
    v.rows = bits != nullptr ? static_cast<std::uint8_t*>(const_cast<void*>(bits))
                             : const_cast<std::uint8_t*>(DibRows(info));
    v.width = h.width;
    v.height = h.height;
    v.bitsPerPixel = h.bitsPerPixel;
    v.stride = DibStride(h.width, h.bitsPerPixel);
    return v;
}

std::uint32_t PixelAt(const void* info, const void* bits, int x, int y) {
    return DibRowsView::Of(info, bits).Get(x, y);
}

void PutPixel(void* info, void* bits, int x, int y, std::uint32_t value) {
    DibRowsView::Of(info, bits).Put(x, y, value);
}

bool PalettedTo24(const void* srcInfo, const void* srcBits, void* dstInfo, void* dstBits) {
    const DibRowsView src = DibRowsView::Of(srcInfo, srcBits);
    const DibRowsView dst = DibRowsView::Of(dstInfo, dstBits);
    if (src.width != dst.width || src.height != dst.height || dst.bitsPerPixel != 24) return false;
    if (src.width <= 0 || src.height <= 0) return false;
    if (src.bitsPerPixel == 24) {
        // Equal width and depth give equal strides, so one copy takes all the rows with their
        // padding.
        std::memcpy(dst.rows, src.rows, static_cast<std::size_t>(src.stride * src.height));
        return true;
    }
    if (src.bitsPerPixel != 1 && src.bitsPerPixel != 4 && src.bitsPerPixel != 8) return false;
    // An index past the end of a short colour table shows black instead of reading whatever
    // follows the table.
    const std::uint32_t entries = DibTableEntries(srcInfo);
    const std::uint8_t* table = static_cast<const std::uint8_t*>(srcInfo) + kDibHeaderSize;
    for (int y = 0; y < src.height; ++y) {
        std::uint8_t* row = dst.Row(y);
        for (int x = 0; x < src.width; ++x) {
            const std::uint32_t index = src.Get(x, y);
            std::uint8_t* p = row + 3 * x;
            if (index < entries) {
                // Table entries and 24-bit pixels both run blue, green, red, so the bytes go over
                // in order and the entry's fourth is dropped.
                p[0] = table[index * 4];
                p[1] = table[index * 4 + 1];
                p[2] = table[index * 4 + 2];
            } else {
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return true;
}

// The old block is freed before the arguments are checked, so a refusal leaves the picture empty.
bool DibImage::Allocate(int width, int height, int bitsPerPixel, std::uint32_t colorsUsed) {
    Free();
    // A negative height (rows stored top-down) and an empty picture are refused here.
    if (width <= 0 || height <= 0 || !IsDepth(bitsPerPixel)) return false;
    // Every picture ends at 24 bits, and a paletted one is converted while it still exists:
    // both sets of rows together must stay inside the limit.
    const std::int64_t stride24 = DibStride(width, 24);
    const std::int64_t stride = DibStride(width, bitsPerPixel);
    if (stride24 < 0 || stride24 * height > kMaxPictureBytes) return false;
    const std::int64_t decodeBytes = stride24 * height + (bitsPerPixel < 24 ? stride * height : 0);
    if (decodeBytes > kMaxPictureBytes) return false;

    std::uint32_t tableEntries = 0;
    if (bitsPerPixel <= 8) {
        const std::uint32_t full = 1u << bitsPerPixel;
        // A table longer than the depth can index is not a picture this layout can hold.
        if (colorsUsed > full) return false;
        // A count of 0 stands for the full table, so a count equal to `full` is stored as 0 too;
        // 16 colours at 8 bits stay 16 and shorten the table to 64 bytes.
        tableEntries = colorsUsed != 0 ? colorsUsed : full;
        if (colorsUsed >= full) colorsUsed = 0;
    } else {
        // At 24 bits there is no table; a non-zero count would make GDI look for one.
        colorsUsed = 0;
    }
    const std::int64_t size = kDibHeaderSize + std::int64_t{tableEntries} * 4 + stride * height;
    // Zeroed because a reader may leave parts unwritten: a GIF image smaller than its screen
    // leaves index 0 around it, and a short table in the file leaves black entries.
    void* block = std::calloc(static_cast<std::size_t>(size), 1);
    if (block == nullptr) return false;

    info = static_cast<std::uint8_t*>(block);
    size_ = static_cast<std::size_t>(size);
    DibHeader h;
    h.width = width;
    h.height = height;
    h.bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
    h.colorsUsed = colorsUsed;
    h.Write(info);
    bits = DibRows(info);
    return true;
}

// Can be called repeatedly, as free accepts null; `info` must become null because the accessors
// take that as the sign of an empty picture.
void DibImage::Free() {
    std::free(info);
    info = nullptr;
    bits = nullptr;
    size_ = 0;
}

// Exchanges ownership without moving a block, so `bits` still points into its own `info`. The
// other picture receives this one's former block, if there was one.
void DibImage::Swap(DibImage& other) noexcept {
    std::swap(info, other.info);
    std::swap(bits, other.bits);
    std::swap(size_, other.size_);
}

bool DibImage::CopyFrom(const void* srcInfo, const void* srcBits) {
    if (srcInfo == nullptr) return false;
    const DibHeader h = DibHeader::Read(srcInfo);
    // Built aside, so that a picture can be copied from its own block.
    DibImage copy;
    if (!copy.Allocate(h.width, h.height, h.bitsPerPixel, h.colorsUsed)) return false;
    const std::uint32_t entries = DibTableEntries(copy.info);
    std::memcpy(copy.info + kDibHeaderSize,
                static_cast<const std::uint8_t*>(srcInfo) + kDibHeaderSize,
                std::size_t{entries} * 4);
    // The source must hold as many rows as its header says, at the same padded stride: the byte
    // count comes from the copy, which shares its size and depth.
    std::memcpy(copy.bits, DibRowsView::Of(srcInfo, srcBits).rows,
                static_cast<std::size_t>(copy.Stride() * copy.Height()));
    if (!copy.ConvertTo24()) return false;
    Swap(copy);
    return true;
}

// Converting a paletted picture moves it to another block, so an `info`, `bits` or DibRowsView
// taken beforehand is no longer valid afterwards.
bool DibImage::ConvertTo24() {
    if (info == nullptr) return false;
    if (BitsPerPixel() == 24) return true;
    DibImage converted;
    if (!converted.Allocate(Width(), Height(), 24, 0)) return false;
    if (!PalettedTo24(info, bits, converted.info, converted.bits)) return false;
    // The converted block takes the place of this one; the paletted block goes with `converted`.
    Swap(converted);
    return true;
}

int DibImage::Width() const {
    return info != nullptr ? DibHeader::Read(info).width : 0;
}

int DibImage::Height() const {
    return info != nullptr ? DibHeader::Read(info).height : 0;
}

int DibImage::BitsPerPixel() const {
    return info != nullptr ? DibHeader::Read(info).bitsPerPixel : 0;
}

std::int64_t DibImage::Stride() const {
    return info != nullptr ? DibStride(Width(), BitsPerPixel()) : 0;
}

bool DibImage::LoadBmp(const char* path) {
    return LoadPicture(*this, path, ReadBmpInfo, ReadBmpPixels);
}

bool DibImage::LoadJpeg(const char* path) {
    return LoadPicture(*this, path, ReadJpegInfo, ReadJpegPixels);
}

// Follows the steps of LoadPicture, written out because the memory readers take a pointer and a
// size in place of a path.
bool DibImage::LoadJpegData(const void* data, std::size_t size) {
    std::uint8_t header[kDibHeaderSize];
    if (!ReadJpegMemoryInfo(header, data, size)) return false;
    const DibHeader h = DibHeader::Read(header);
    if (!Allocate(h.width, h.height, h.bitsPerPixel, h.colorsUsed)) return false;
    if (!ReadJpegMemoryPixels(info, nullptr, data, size) || !ConvertTo24()) {
        Free();
        return false;
    }
    return true;
}

bool DibImage::LoadGif(const char* path) {
    return LoadPicture(*this, path, ReadGifInfo, ReadGifPixels);
}

bool DibImage::LoadFile(const char* path) {
    switch (FileTypeOf(path)) {
        case PictureType::Bmp:
            return LoadBmp(path);
        case PictureType::Jpeg:
            return LoadJpeg(path);
        case PictureType::Gif:
            return LoadGif(path);
        case PictureType::None:
            break;
    }
    return false;
}
