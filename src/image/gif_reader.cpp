// GIF files: the first image of the file on a picture the size of the logical screen, through
// the classic table-and-stack LZW decoder with codes of up to 12 bits. Extensions are skipped
// unread: no transparency, no animation.
#include <cstdint>
#include <cstring>

#include "codec/little_endian.h"
#include "image/dib_image.h"
#include "image/dib_rows.h"
#include "image/file_reader.h"
#include "image/readers.h"

namespace {

constexpr int kHeaderSize = 13;
constexpr int kDescriptorSize = 9;
constexpr int kMaxCodeSize = 12;
constexpr int kTableSize = 1 << kMaxCodeSize;

constexpr std::uint32_t kCodeMask[kMaxCodeSize + 1] = {
    0x000, 0x001, 0x003, 0x007, 0x00F, 0x01F, 0x03F, 0x07F, 0x0FF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};

// The decoder's state: one instance for the process, kept between calls. Pictures are loaded on
// the user-interface thread only.
struct GifDecoder {
    int codeSize = 0;
    int codeLimit = 0;
    int clearCode = 0;
    int endCode = 0;
    int firstFree = 0;
    int nextFree = 0;

    std::uint32_t accumulator = 0;
    int bitCount = 0;

    std::uint8_t block[255] = {};
    int blockLength = 0;
    int blockPosition = 0;

    std::uint16_t prefix[kTableSize] = {};
    std::uint8_t suffix[kTableSize] = {};
    std::uint8_t stack[kTableSize] = {};
    // Each entry's string length and its root (first) value, so that a string that lands
    // wholly outside the picture is passed over without walking its chain.
    std::uint16_t length[kTableSize] = {};
    std::uint16_t root[kTableSize] = {};

    int firstChar = 0;
    int prevCode = 0;

    // The pass being decoded.
    FileReader* file = nullptr;
    DibRowsView picture;
    std::uint8_t* table = nullptr;  // the picture's colour table, 2^depth entries
    int depth = 0;
};

GifDecoder decoder;

// The picture's depth from the header's colour resolution and global table size.
int DepthOf(const std::uint8_t* header) {
    const int resolution = ((header[10] >> 4) & 7) + 1;
    const int tableBits = (header[10] & 7) + 1;
    const int d = resolution > tableBits ? resolution : tableBits;
    return d == 1 ? 1 : d <= 4 ? 4 : 8;
}

// Reads the header and gives the picture's 40-byte header; false when it is no GIF header or
// the logical screen is empty.
bool ReadHeader(FileReader& file, std::uint8_t* header, DibHeader& picture) {
    if (file.Read(header, kHeaderSize) != kHeaderSize) return false;
    if (std::memcmp(header, "GIF", 3) != 0) return false;
    picture = DibHeader{};
    picture.width = LoadLe16(header + 6);
    picture.height = LoadLe16(header + 8);
    picture.bitsPerPixel = static_cast<std::uint16_t>(DepthOf(header));
    return picture.width > 0 && picture.height > 0;
}

// Reads a table of 2^bitsInFile entries and keeps as many as the picture's depth can index.
bool ReadColorTable(int bitsInFile, int depth) {
    std::uint8_t rgb[3 << 8];
    const int entries = 1 << bitsInFile;
    if (decoder.file->Read(rgb, 3 * entries) != 3 * entries) return false;
    const int kept = entries < (1 << depth) ? entries : (1 << depth);
    for (int i = 0; i < kept; ++i) {
        decoder.table[4 * i] = rgb[3 * i + 2];
        decoder.table[4 * i + 1] = rgb[3 * i + 1];
        decoder.table[4 * i + 2] = rgb[3 * i];
    }
    return true;
}

// The next n-bit code, least significant bit first across the data sub-blocks; -1 when the
// data runs out.
int GetCode(int n) {
    GifDecoder& d = decoder;
    while (d.bitCount < n) {
        if (d.blockPosition >= d.blockLength) {
            const int length = d.file->ReadByte();
            if (length <= 0) return -1;
            if (d.file->Read(d.block, length) != length) return -1;
            d.blockLength = length;
            d.blockPosition = 0;
        }
        d.accumulator += static_cast<std::uint32_t>(d.block[d.blockPosition++]) << d.bitCount;
        d.bitCount += 8;
    }
    const auto code = static_cast<int>(d.accumulator & kCodeMask[n]);
    d.accumulator >>= n;
    d.bitCount -= n;
    return code;
}

// Where the decoded pixels go: column x of image row number `row`, which interlacing maps to
// a picture row y. A pixel beyond the image's width or height fails the decoding; a pixel that
// lies inside the image but beyond the logical screen is dropped.
class PixelSink {
public:
    PixelSink(int width, int height, bool interlaced)
        : width_(width), height_(height), interlaced_(interlaced) {
        p1_ = (height + 7) / 8;
        p2_ = p1_ + (height + 3) / 8;
        p3_ = p2_ + (height + 1) / 4;
        y_ = TargetRow(0);
    }

    // Emits the `count` pixels on top of the stack, the last pushed first.
    bool Emit(const std::uint8_t* stack, int count) {
        return EmitRun(count, [stack, count](int i) { return stack[count - 1 - i]; });
    }
    // Emits one pixel of the value as it is (a first code after a clear may exceed a byte).
    bool Emit(std::uint32_t value) {
        return EmitRun(1, [value](int) { return value; });
    }

    // Whether any of the next `count` pixels would be drawn, or would fail the decoding.
    bool Touches(int count) const {
        const DibRowsView& picture = decoder.picture;
        int x = x_;
        int row = row_;
        int y = y_;
        int done = 0;
        while (done < count) {
            if (width_ == 0 || row >= height_) return true;
            if (y < picture.height && x < picture.width) return true;
            const int n = count - done < width_ - x ? count - done : width_ - x;
            x += n;
            done += n;
            if (x == width_) {
                x = 0;
                y = TargetRow(++row);
            }
        }
        return false;
    }
    // Moves over `count` pixels that Touches found outside the picture.
    bool Skip(int count) {
        return EmitRun(count, [](int) { return 0u; });
    }

private:
    // The pixels of a row are taken a row's run at a time, so that dropped pixels cost nothing
    // each: an image far larger than the screen decodes in time proportional to its data, not
    // to its area. value(i) is the run's pixel i.
    template <typename Value>
    bool EmitRun(int count, Value value) {
        const DibRowsView& picture = decoder.picture;
        int done = 0;
        while (done < count) {
            // x stays below the width, and a row number below the height maps to a row below
            // the height (interlaced too), so this is the per-pixel bound x < W and y < H.
            if (width_ == 0 || row_ >= height_) return false;
            const int n = count - done < width_ - x_ ? count - done : width_ - x_;
            if (y_ < picture.height && x_ < picture.width) {
                const int drawn = n < picture.width - x_ ? n : picture.width - x_;
                for (int i = 0; i < drawn; ++i) {
                    picture.Put(x_ + i, y_, static_cast<std::uint32_t>(value(done + i)));
                }
            }
            x_ += n;
            done += n;
            if (x_ == width_) {
                x_ = 0;
                y_ = TargetRow(++row_);
            }
        }
        return true;
    }

    int TargetRow(int r) const {
        if (!interlaced_) return r;
        if (r < p1_) return 8 * r;
        if (r < p2_) return 8 * (r - p1_) + 4;
        if (r < p3_) return 4 * (r - p2_) + 2;
        return 2 * (r - p3_) + 1;
    }

    int width_;
    int height_;
    bool interlaced_;
    int p1_ = 0;
    int p2_ = 0;
    int p3_ = 0;
    int x_ = 0;
    int row_ = 0;
    int y_ = 0;
};

bool DecodeImage(const std::uint8_t* descriptor) {
    GifDecoder& d = decoder;
    PixelSink sink(LoadLe16(descriptor + 4), LoadLe16(descriptor + 6), (descriptor[8] & 0x40) != 0);
    const int m = d.file->ReadByte();
    if (m < 2 || m > 9) return false;

    d.clearCode = 1 << m;
    d.endCode = d.clearCode + 1;
    d.firstFree = d.nextFree = d.clearCode + 2;
    d.codeSize = m + 1;
    d.codeLimit = 1 << d.codeSize;
    d.accumulator = 0;
    d.bitCount = 0;
    d.blockLength = d.blockPosition = 0;
    d.firstChar = d.prevCode = 0;

    for (;;) {
        int code = GetCode(d.codeSize);
        if (code == d.endCode) return true;
        if (code < 0) return false;
        if (code == d.clearCode) {
            d.nextFree = d.firstFree;
            d.codeSize = m + 1;
            d.codeLimit = 1 << d.codeSize;
            do {
                code = GetCode(d.codeSize);
            } while (code == d.clearCode);
            if (code == d.endCode) return true;
            if (code < 0) return false;
            if (code >= d.nextFree) code = 0;
            d.firstChar = d.prevCode = code;
            if (!sink.Emit(static_cast<std::uint32_t>(code))) return false;
            continue;
        }
        if (code > d.nextFree) return false;
        const int inCode = code;
        const int from = code == d.nextFree ? d.prevCode : code;
        const int length = (from < d.firstFree ? 1 : d.length[from]) + (code == d.nextFree);
        int top = 0;
        if (!sink.Touches(length)) {
            // Nothing of it can be drawn: only its root and its length matter.
            code = from < d.firstFree ? from : d.root[from];
            if (!sink.Skip(length)) return false;
        } else {
            // Every entry's prefix is an earlier entry, so the chain below ends in a root value
            // within the table's size; the bound on the stack guards that all the same.
            if (code == d.nextFree) {
                d.stack[top++] = static_cast<std::uint8_t>(d.firstChar);
                code = d.prevCode;
            }
            while (code >= d.firstFree) {
                if (top >= kTableSize) return false;
                d.stack[top++] = d.suffix[code];
                code = d.prefix[code];
            }
            if (top >= kTableSize) return false;
            d.stack[top++] = static_cast<std::uint8_t>(code);
        }
        if (d.nextFree < d.codeLimit) {
            const bool rootPrefix = d.prevCode < d.firstFree;
            d.length[d.nextFree] =
                static_cast<std::uint16_t>((rootPrefix ? 1 : d.length[d.prevCode]) + 1);
            d.root[d.nextFree] =
                static_cast<std::uint16_t>(rootPrefix ? d.prevCode : d.root[d.prevCode]);
            d.firstChar = code;
            d.suffix[d.nextFree] = static_cast<std::uint8_t>(code);
            d.prefix[d.nextFree] = static_cast<std::uint16_t>(d.prevCode);
            d.prevCode = inCode;
            ++d.nextFree;
        }
        if (d.nextFree >= d.codeLimit && d.codeSize < kMaxCodeSize) {
            d.codeLimit *= 2;
            ++d.codeSize;
        }
        if (top > 0 && !sink.Emit(d.stack, top)) return false;
    }
}

// Skips an extension's sub-blocks up to the one of length 0.
bool SkipExtension(FileReader& file) {
    if (file.ReadByte() < 0) return false;  // the label
    std::uint8_t data[255];
    for (;;) {
        const int length = file.ReadByte();
        if (length < 0) return false;
        if (length == 0) return true;
        const int got = file.Read(data, length);
        if (got < 0) return false;
        if (got < length) return true;  // cut short: taken as the end of the sequence
    }
}

bool DecodeFile(FileReader& file, const std::uint8_t* header) {
    const int depth = decoder.depth;
    if ((header[10] & 0x80) != 0 && !ReadColorTable((header[10] & 7) + 1, depth)) return false;
    for (;;) {
        const int b = file.ReadByte();
        if (b < 0) return false;
        if (b == 0x2C) {
            std::uint8_t descriptor[kDescriptorSize];
            if (file.Read(descriptor, kDescriptorSize) != kDescriptorSize) return false;
            if ((descriptor[8] & 0x80) != 0 && !ReadColorTable((descriptor[8] & 7) + 1, depth)) {
                return false;
            }
            return DecodeImage(descriptor);
        }
        if (b == 0x21) {
            if (!SkipExtension(file)) return false;
        } else if (b == 0x3B) {
            return false;  // the trailer before any image
        }
    }
}

}  // namespace

bool ReadGifInfo(void* header, const char* path) {
    FileReader file;
    if (!file.Open(path)) return false;
    std::uint8_t raw[kHeaderSize];
    DibHeader picture;
    if (!ReadHeader(file, raw, picture)) return false;
    picture.Write(header);
    return true;
}

bool ReadGifPixels(void* info, void* bits, const char* path) {
    FileReader file;
    if (!file.Open(path)) return false;
    std::uint8_t raw[kHeaderSize];
    DibHeader picture;
    if (!ReadHeader(file, raw, picture)) return false;
    // A file changed since the info pass would not fit the block.
    const DibHeader block = DibHeader::Read(info);
    if (block.width != picture.width || block.height != picture.height ||
        block.bitsPerPixel != picture.bitsPerPixel ||
        DibTableEntries(info) != (1u << picture.bitsPerPixel)) {
        return false;
    }
    picture.Write(info);

    decoder.file = &file;
    decoder.depth = picture.bitsPerPixel;
    decoder.table = static_cast<std::uint8_t*>(info) + kDibHeaderSize;
    decoder.picture = DibRowsView::Of(info, bits);
    const bool ok = DecodeFile(file, raw);
    decoder.file = nullptr;
    decoder.table = nullptr;
    decoder.picture = DibRowsView{};
    return ok;
}
