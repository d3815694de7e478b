// Windows and OS/2 bitmap files: 1, 4, 8 and 24 bits per pixel, uncompressed, and run-length
// compressed at 4 and 8 bits. The headers, the colour table and the run-length codes are read
// by the BMP parsing core (bmp_format.h) under its "fail" rule: a file that does not hold what
// its headers say is refused.
#include <cstdint>
#include <vector>

#include "codec/bmp_format.h"
#include "image/dib_image.h"
#include "image/dib_rows.h"
#include "image/file_reader.h"
#include "image/readers.h"

namespace {

// The first bytes of a file: its headers, and the colour masks that may follow a 40-byte one.
constexpr int kHeadBytes = kBmpFileHeaderSize + kBmpInfoHeaderSize + 12;

// What the two headers of a file say, for this reader.
struct BmpFile {
    BmpHeaders headers;
    DibHeader header;                // the information header as a 40-byte one
    std::uint32_t tableEntries = 0;  // entries of the colour table in the file
};

// Reads the file header and the information header from the start of the file and checks them
// against the file's size. Everything this reader cannot draw correctly is refused here.
bool ReadHeaders(FileReader& file, BmpFile& out) {
    const std::int64_t size = file.Size();
    if (size < 0 || file.Seek(0, FileReader::kBegin) != 0) return false;
    std::uint8_t head[kHeadBytes];
    const int got = file.Read(head, kHeadBytes);
    if (got < 0) return false;
    const BmpHeaders& b = out.headers;
    if (!ParseBmpHeaders(ByteSpan(head, static_cast<std::size_t>(got)), out.headers)) return false;
    DibHeader& h = out.header;
    if (b.core) {
        h = DibHeader{};
        h.width = b.width;
        h.height = b.height;
        h.bitsPerPixel = static_cast<std::uint16_t>(b.bitsPerPixel);
    } else {
        h = DibHeader::Read(head + kBmpFileHeaderSize);
    }
    h.size = kDibHeaderSize;
    h.planes = 1;

    const int bpp = h.bitsPerPixel;
    // 16 and 32 bits and the colour-mask compressions are not pictures of this reader.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
    if (h.compression == kBmpBitFields || h.compression == kBmpAlphaBitFields) return false;
    if (h.width <= 0 || h.height == 0) return false;

    // The colour table follows the whole information header, whatever its length.
    if (!BmpTableEntries(b, BmpRule::kFail, out.tableEntries)) return false;
    if (bpp == 24) h.colorsUsed = 0;
    const std::int64_t tableBytes = std::int64_t{out.tableEntries} * std::int64_t(b.entrySize);
    if (static_cast<std::int64_t>(b.tableOffset) + tableBytes > size ||
        std::int64_t{b.dataOffset} > size) {
        return false;
    }
    // Uncompressed rows must all be in the file; anything else would allocate for nothing.
    if (h.compression == kBmpRgb && h.height > 0) {
        const std::int64_t stride = DibStride(h.width, bpp);
        if (stride < 0 || stride * h.height > size - b.dataOffset) return false;
    }
    return true;
}

// Puts the pixels of run-length codes into the rows.
class RowsSink final : public BmpIndexSink {
public:
    explicit RowsSink(const DibRowsView& rows) : rows_(rows) {}
    void Put(int x, int rowFromBottom, unsigned index) override {
        rows_.Put(x, rows_.height - 1 - rowFromBottom, index);
    }

private:
    const DibRowsView& rows_;
};

}  // namespace

bool ReadBmpInfo(void* header, const char* path) {
    FileReader file;
    if (!file.Open(path)) return false;
    BmpFile headers;
    if (!ReadHeaders(file, headers)) return false;
    headers.header.Write(header);
    return true;
}

bool ReadBmpPixels(void* info, void* bits, const char* path) {
    FileReader file;
    if (!file.Open(path)) return false;
    BmpFile headers;
    if (!ReadHeaders(file, headers)) return false;
    DibHeader h = headers.header;
    const BmpHeaders& b = headers.headers;

    // The block was allocated from the info pass; a file changed since then is refused, for
    // its rows or table would not fit the block.
    const DibHeader block = DibHeader::Read(info);
    if (block.width != h.width || block.height != h.height ||
        block.bitsPerPixel != h.bitsPerPixel || DibTableEntries(info) != headers.tableEntries) {
        return false;
    }

    auto* table = static_cast<std::uint8_t*>(info) + kDibHeaderSize;
    if (headers.tableEntries > 0) {
        const auto offset = static_cast<std::int64_t>(b.tableOffset);
        if (file.Seek(offset, FileReader::kBegin) != offset) return false;
        std::vector<std::uint8_t> bytes(headers.tableEntries * b.entrySize);
        const int count = static_cast<int>(bytes.size());
        std::uint32_t read = 0;
        if (file.Read(bytes.data(), count) != count ||
            !ReadBmpTable(ByteSpan(bytes.data(), bytes.size()), b.entrySize, headers.tableEntries,
                          BmpRule::kFail, table, read)) {
            return false;
        }
    }
    if (file.Seek(b.dataOffset, FileReader::kBegin) != b.dataOffset) return false;

    // The block's header as the file has it, in the block's own layout: 40 bytes, a full table
    // recorded as 0 colours used, and rows stored uncompressed.
    const std::uint32_t compression = h.compression;
    if (h.bitsPerPixel <= 8 && h.colorsUsed >= (1u << h.bitsPerPixel)) h.colorsUsed = 0;
    h.compression = kBmpRgb;
    h.Write(info);
    const DibRowsView rows = DibRowsView::Of(info, bits);

    if (compression == kBmpRgb) {
        const std::int64_t bytes = rows.stride * rows.height;
        return file.Read(rows.rows, static_cast<int>(bytes)) == bytes;
    }
    // Run-length data at 4 and 8 bits; at any other depth no rows are read.
    if (h.bitsPerPixel != 4 && h.bitsPerPixel != 8) return true;
    // The codes run to the end of the file, which may hold no more than a picture may take.
    const std::int64_t size = file.Size();
    if (size < b.dataOffset || size - b.dataOffset > kMaxPictureBytes) return false;
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(size - b.dataOffset));
    const int count = static_cast<int>(codes.size());
    if (file.Read(codes.data(), count) != count) return false;
    RowsSink sink(rows);
    return DecodeBmpRunLength(ByteSpan(codes.data(), codes.size()), h.bitsPerPixel == 4, rows.width,
                              rows.height, BmpRule::kFail, sink);
}
