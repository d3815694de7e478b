/*
 * Turns the bytes of a bitmap into header fields, colour table entries and pixel indices, and
 * writes the 40-byte header back. For a file the headers come first: their depth and colour count
 * give the number of table entries, which then drives the table read. The run-length decoder
 * stands apart and hands indices to the caller's sink. File bytes are checked through ByteSpan,
 * while DibHeader works on a raw pointer whose 40 bytes the caller guarantees. The rule argument
 * decides what short or inconsistent data comes to.
 */
#include "codec/bmp_format.h"

#include <algorithm>

DibHeader DibHeader::Read(const void* header) {
    const auto* p = static_cast<const std::uint8_t*>(header);
    DibHeader h;
    h.size = static_cast<std::int32_t>(LoadLe32(p));
    h.width = static_cast<std::int32_t>(LoadLe32(p + 4));
    h.height = static_cast<std::int32_t>(LoadLe32(p + 8));
    h.planes = LoadLe16(p + 12);
    h.bitsPerPixel = LoadLe16(p + 14);
    h.compression = LoadLe32(p + 16);
    h.imageSize = LoadLe32(p + 20);
    h.xPelsPerMeter = static_cast<std::int32_t>(LoadLe32(p + 24));
    h.yPelsPerMeter = static_cast<std::int32_t>(LoadLe32(p + 28));
    h.colorsUsed = LoadLe32(p + 32);
    h.colorsImportant = LoadLe32(p + 36);
    return h;
}

void DibHeader::Write(void* header) const {
    auto* p = static_cast<std::uint8_t*>(header);
    StoreLe32(p, static_cast<std::uint32_t>(size));
    StoreLe32(p + 4, static_cast<std::uint32_t>(width));
    StoreLe32(p + 8, static_cast<std::uint32_t>(height));
    StoreLe16(p + 12, planes);
    StoreLe16(p + 14, bitsPerPixel);
    StoreLe32(p + 16, compression);
    StoreLe32(p + 20, imageSize);
    StoreLe32(p + 24, static_cast<std::uint32_t>(xPelsPerMeter));
    StoreLe32(p + 28, static_cast<std::uint32_t>(yPelsPerMeter));
    StoreLe32(p + 32, colorsUsed);
    StoreLe32(p + 36, colorsImportant);
}

std::uint32_t DibHeader::TableEntries() const {
    if (bitsPerPixel == 0 || bitsPerPixel > 8) return 0;
    // The depth is 1 to 8 here, so the shift stays small. At 4 bits `full` is 16: a colorsUsed of
    // 0 or 20 gives 16, and 5 gives 5.
    const std::uint32_t full = 1u << bitsPerPixel;
    return colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
}

bool ParseBmpHeaders(ByteSpan file, BmpHeaders& out) {
    out = BmpHeaders{};
    std::uint32_t magic = 0;
    // "B" (0x42) comes first in the file, so the little-endian read of "BM" is 0x4D42.
    if (!file.U16(0, magic) || magic != 0x4D42 || !file.U32(10, out.dataOffset) ||
        !file.U32(14, out.headerSize)) {
        return false;
    }
    // The table follows the header at whatever size the file declares: 14 + 12 = 26 for the core
    // header, 14 + 40 = 54 for the common one.
    out.tableOffset = kBmpFileHeaderSize + static_cast<std::size_t>(out.headerSize);
    // Sizes are unsigned 16-bit here, so the height cannot be negative. Compression and colorsUsed
    // keep their reset values, which makes BmpTableEntries ask for a full table.
    if (out.headerSize == kBmpCoreHeaderSize) {
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        if (!file.U16(18, w) || !file.U16(20, h) || !file.U16(22, out.planes) ||
            !file.U16(24, out.bitsPerPixel)) {
            return false;
        }
        out.core = true;
        out.width = static_cast<std::int32_t>(w);
        out.height = static_cast<std::int32_t>(h);
        out.entrySize = 3;
        return true;
    }
    // A header shorter than 40 bytes is not one whose fields could be read as 40 bytes.
    if (out.headerSize < kBmpInfoHeaderSize || !file.Has(kBmpFileHeaderSize, kBmpInfoHeaderSize)) {
        return false;
    }
    const DibHeader info = DibHeader::Read(file.at(kBmpFileHeaderSize));
    out.width = info.width;
    out.height = info.height;
    out.planes = info.planes;
    out.bitsPerPixel = info.bitsPerPixel;
    out.compression = info.compression;
    out.colorsUsed = info.colorsUsed;
    if (out.compression == kBmpBitFields) {
        // The masks follow a 40-byte header and are part of the larger ones.
        if (!file.U32(54, out.masks[0]) || !file.U32(58, out.masks[1]) ||
            !file.U32(62, out.masks[2])) {
            return false;
        }
        // Only after a 40-byte header do the three masks push the table back, from 54 to 66; in a
        // longer header they are already counted in headerSize.
        if (out.headerSize == kBmpInfoHeaderSize) out.tableOffset += 12;
    }
    return true;
}

bool BmpTableEntries(const BmpHeaders& headers, BmpRule rule, std::uint32_t& entries) {
    entries = 0;
    if (headers.bitsPerPixel > 8) return true;
    // At 8 bits `most` is 256, so a colorsUsed of 300 fails or becomes 256 by the rule. A depth of
    // 0 gives one entry here, whereas DibHeader::TableEntries gives none.
    const std::uint32_t most = 1u << headers.bitsPerPixel;
    if (headers.colorsUsed > most && rule == BmpRule::kFail) return false;
    entries = headers.colorsUsed == 0 || headers.colorsUsed > most ? most : headers.colorsUsed;
    return true;
}

bool ReadBmpTable(ByteSpan table, std::size_t entrySize, std::uint32_t entries, BmpRule rule,
                  std::uint8_t* out, std::uint32_t& read) {
    read = 0;
    // Checking the whole table up front means that kFail writes nothing to `out` when it is short.
    // The caller provides `entries` * 4 bytes there, whatever the entry size in the file.
    if (rule == BmpRule::kFail && !table.Has(0, entries * entrySize)) return false;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = i * entrySize;
        if (!table.Has(at, 3)) break;
        const std::uint8_t* q = table.at(at);
        std::uint8_t* e = out + i * 4;
        e[0] = q[0];
        e[1] = q[1];
        e[2] = q[2];
        // The last entry may lack its fourth byte under kClamp. With 7 bytes of 4-byte entries,
        // the second starts at 4, has three bytes, and is kept with 0 reserved, so `read` is 2.
        e[3] = entrySize == 4 && table.Has(at + 3, 1) ? q[3] : 0;
        read = i + 1;
    }
    return true;
}

bool DecodeBmpRunLength(ByteSpan codes, bool fourBits, int width, int height, BmpRule rule,
                        BmpIndexSink& sink) {
    // What codes that end too soon, or lead outside the picture, come to under the rule.
    const bool cutShort = rule == BmpRule::kClamp;
    // A column never goes past the row's end: everything beyond it is dropped anyway, and a
    // long stream of runs or moves without a line end could otherwise count past the int range.
    int x = 0;
    int row = 0;  // from the bottom; `height` once the decoding has passed the top row
    // Once x reaches `width`, or row reaches `height`, pixels are dropped here, so the sink needs
    // no range checks of its own.
    const auto put = [&](unsigned index) {
        if (x < width) {
            if (row < height) sink.Put(x, row, index);
            ++x;
        }
    };
    std::size_t pos = 0;
    for (;;) {
        std::uint32_t count = 0;
        std::uint32_t value = 0;
        if (!codes.U8(pos, count) || !codes.U8(pos + 1, value)) return cutShort;
        pos += 2;
        if (count > 0) {  // `count` pixels of one value (of two alternating nibbles)
            for (std::uint32_t k = 0; k < count; ++k) {
                // The high nibble comes first: at 4 bits a count of 3 with value 0x4A draws 4, 10,
                // 4.
                put(fourBits ? ((k % 2 == 0) ? value >> 4 : value & 15u) : value);
            }
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            // Row may reach `height` under either rule, so that an end-of-line code after the top
            // row can still be followed by the end-of-picture code.
            if (row < height) ++row;
        } else if (value == 1) {  // end of picture
            return true;
        } else if (value == 2) {  // move right and up
            std::uint32_t dx = 0;
            std::uint32_t dy = 0;
            if (!codes.U8(pos, dx) || !codes.U8(pos + 1, dy)) return cutShort;
            pos += 2;
            if (rule == BmpRule::kFail) {
                // A move may land on x == width, just past the last column, but its row must still
                // be inside the picture.
                if (x + static_cast<int>(dx) > width || row + static_cast<int>(dy) > height - 1) {
                    return false;
                }
                x += static_cast<int>(dx);
                row += static_cast<int>(dy);
            } else {
                x = std::min(x + static_cast<int>(dx), width);
                row = std::min(row + static_cast<int>(dy), height);
            }
        } else {  // `value` pixels given one by one, padded to a 16-bit boundary
            const std::size_t bytes = fourBits ? (value + 1) / 2 : value;
            // The run is checked before its first pixel, so a run cut short draws nothing, even
            // under kClamp.
            if (!codes.Has(pos, bytes)) return cutShort;
            for (std::uint32_t k = 0; k < value; ++k) {
                const std::uint8_t b = *codes.at(pos + (fourBits ? k / 2 : k));
                put(fourBits ? ((k % 2 == 0) ? b >> 4u : b & 15u) : b);
            }
            pos += bytes;
            // Five pixels at 4 bits take 3 bytes and one of padding. Without skipping it, the next
            // code pair would be read one byte early.
            if (bytes % 2 == 1) {
                if (!codes.Has(pos, 1)) return cutShort;
                ++pos;
            }
        }
        // Under kFail the loop goes on instead, because the end-of-picture code is still required.
        if (cutShort && row >= height) return true;
    }
}
