// Windows and OS/2 bitmap files: 1, 4, 8 and 24 bits per pixel, uncompressed, and run-length
// compressed at 4 and 8 bits.
#include <cstdint>

#include "image/dib_image.h"
#include "image/dib_rows.h"
#include "image/file_reader.h"
#include "image/readers.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kBitFields = 3;       // colour masks
constexpr std::uint32_t kAlphaBitFields = 6;  // colour masks with alpha

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}

// What the two headers of a file say.
struct BmpHeaders {
    DibHeader header;               // the information header as a 40-byte one
    bool core = false;              // the file has the 12-byte OS/2 header
    std::int64_t tableOffset = 0;   // where the colour table starts in the file
    std::int64_t tableEntries = 0;  // entries of the colour table in the file
    std::int64_t dataOffset = 0;    // where the pixel data starts
};

// Reads the file header and the information header from the start of the file and checks them
// against the file's size. Everything this reader cannot draw correctly is refused here.
bool ReadHeaders(FileReader& file, BmpHeaders& out) {
    const std::int64_t size = file.Size();
    if (size < 0 || file.Seek(0, FileReader::kBegin) != 0) return false;
    std::uint8_t fileHeader[kFileHeaderSize];
    if (file.Read(fileHeader, kFileHeaderSize) != kFileHeaderSize) return false;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
    out.dataOffset = U32(fileHeader + 10);

    std::uint8_t raw[kDibHeaderSize] = {};
    const int got = file.Read(raw, kDibHeaderSize);
    if (got < 4) return false;
    const std::uint32_t infoSize = U32(raw);
    out.core = infoSize == kCoreHeaderSize;
    DibHeader& h = out.header;
    if (out.core) {
        // The core header is all a very small OS/2 file may hold before its table and rows.
        if (got < static_cast<int>(kCoreHeaderSize)) return false;
        h = DibHeader{};
        h.width = U16(raw + 4);
        h.height = U16(raw + 6);
        h.bitsPerPixel = U16(raw + 10);
    } else {
        // A header shorter than 40 bytes is not one whose fields could be read as 40 bytes.
        if (got != kDibHeaderSize || infoSize < kDibHeaderSize) return false;
        h = DibHeader::Read(raw);
    }
    h.size = kDibHeaderSize;
    h.planes = 1;

    const int bpp = h.bitsPerPixel;
    // 16 and 32 bits and the colour-mask compressions are not pictures of this reader.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) return false;
    if (h.width <= 0 || h.height == 0) return false;

    // The colour table follows the whole information header, whatever its length.
    out.tableOffset = kFileHeaderSize + std::int64_t{infoSize};
    if (bpp == 24) {
        out.tableEntries = 0;
        h.colorsUsed = 0;
    } else if (out.core) {
        out.tableEntries = std::int64_t{1} << bpp;
    } else {
        if (h.colorsUsed > (1u << bpp)) return false;
        out.tableEntries = h.colorsUsed != 0 ? h.colorsUsed : (1u << bpp);
    }
    const std::int64_t tableBytes = out.tableEntries * (out.core ? 3 : 4);
    if (out.tableOffset + tableBytes > size || out.dataOffset > size) return false;
    // Uncompressed rows must all be in the file; anything else would allocate for nothing.
    if (h.compression == 0 && h.height > 0) {
        const std::int64_t stride = DibStride(h.width, bpp);
        if (stride < 0 || stride * h.height > size - out.dataOffset) return false;
    }
    return true;
}

// Decodes run-length data into the rows. Pixels beyond the end of a row are dropped; a delta
// that would move outside the picture makes the file bad.
bool DecodeRunLength(FileReader& file, const DibRowsView& rows) {
    const bool four = rows.bitsPerPixel == 4;
    int x = 0;
    int y = rows.height - 1;  // the data begins with the bottom row
    const auto put = [&](std::uint32_t value) {
        if (x < rows.width) {
            if (y >= 0) rows.Put(x, y, value);
            ++x;
        }
    };
    for (;;) {
        const int n = file.ReadByte();
        if (n < 0) return false;
        if (n > 0) {
            const int v = file.ReadByte();
            if (v < 0) return false;
            for (int i = 0; i < n; ++i) {
                put(four ? ((i % 2 == 0) ? (v >> 4) : (v & 0x0F)) : static_cast<std::uint32_t>(v));
            }
            continue;
        }
        const int e = file.ReadByte();
        if (e < 0) return false;
        if (e == 0) {  // end of line
            x = 0;
            if (y >= 0) --y;
        } else if (e == 1) {  // end of picture
            return true;
        } else if (e == 2) {  // delta
            const int dx = file.ReadByte();
            const int dy = file.ReadByte();
            if (dx < 0 || dy < 0) return false;
            if (x + dx > rows.width || y - dy < 0) return false;
            x += dx;
            y -= dy;
        } else if (!four) {  // absolute run of e bytes, padded to an even count
            for (int i = 0; i < e; ++i) {
                const int v = file.ReadByte();
                if (v < 0) return false;
                put(static_cast<std::uint32_t>(v));
            }
            if (e % 2 == 1 && file.ReadByte() < 0) return false;
        } else {  // absolute run of e nibbles, padded to an even count of bytes
            for (int i = 0; i < (e + 1) / 2; ++i) {
                const int v = file.ReadByte();
                if (v < 0) return false;
                put(static_cast<std::uint32_t>(v >> 4));
                if (2 * i + 1 < e) put(static_cast<std::uint32_t>(v & 0x0F));
            }
            if ((e % 4 == 1 || e % 4 == 2) && file.ReadByte() < 0) return false;
        }
    }
}

}  // namespace

bool ReadBmpInfo(void* header, const char* path) {
    FileReader file;
    if (!file.Open(path)) return false;
    BmpHeaders headers;
    if (!ReadHeaders(file, headers)) return false;
    headers.header.Write(header);
    return true;
}

bool ReadBmpPixels(void* info, void* bits, const char* path) {
    FileReader file;
    if (!file.Open(path)) return false;
    BmpHeaders headers;
    if (!ReadHeaders(file, headers)) return false;
    DibHeader h = headers.header;

    // The block was allocated from the info pass; a file changed since then is refused, for
    // its rows or table would not fit the block.
    const DibHeader block = DibHeader::Read(info);
    if (block.width != h.width || block.height != h.height ||
        block.bitsPerPixel != h.bitsPerPixel || DibTableEntries(info) != headers.tableEntries) {
        return false;
    }

    auto* table = static_cast<std::uint8_t*>(info) + kDibHeaderSize;
    if (headers.tableEntries > 0) {
        if (file.Seek(headers.tableOffset, FileReader::kBegin) != headers.tableOffset) return false;
        if (headers.core) {
            for (std::int64_t i = 0; i < headers.tableEntries; ++i) {
                std::uint8_t bgr[3];
                if (file.Read(bgr, 3) != 3) return false;
                table[i * 4] = bgr[0];
                table[i * 4 + 1] = bgr[1];
                table[i * 4 + 2] = bgr[2];
                table[i * 4 + 3] = 0;
            }
        } else {
            const int bytes = static_cast<int>(headers.tableEntries * 4);
            if (file.Read(table, bytes) != bytes) return false;
        }
    }
    if (file.Seek(headers.dataOffset, FileReader::kBegin) != headers.dataOffset) return false;

    // The block's header as the file has it, in the block's own layout: 40 bytes, a full table
    // recorded as 0 colours used, and rows stored uncompressed.
    const std::uint32_t compression = h.compression;
    if (h.bitsPerPixel <= 8 && h.colorsUsed >= (1u << h.bitsPerPixel)) h.colorsUsed = 0;
    h.compression = 0;
    h.Write(info);
    const DibRowsView rows = DibRowsView::Of(info, bits);

    if (compression == 0) {
        const std::int64_t bytes = rows.stride * rows.height;
        return file.Read(rows.rows, static_cast<int>(bytes)) == bytes;
    }
    // Run-length data at 4 and 8 bits; at any other depth no rows are read.
    if (h.bitsPerPixel != 4 && h.bitsPerPixel != 8) return true;
    return DecodeRunLength(file, rows);
}
