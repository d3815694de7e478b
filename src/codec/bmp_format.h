// The BMP format's parsing core over bytes in memory: the file and information headers, the
// colour table and the run-length codes, and the 40-byte information header of a packed bitmap.
// It sits at the bottom of the tree (codec/ includes nothing of ours but itself), so that every
// layer that meets these headers reads them here: the picture reader (image/bmp_reader.cpp) and
// the packed pictures (image/dib_image.cpp), the bitmap decoder that stands in for LoadImage
// (platform/soft/bitmap.cpp), the soft StretchDIBits (platform/soft/draw_context.cpp) and the
// Linux dialog's pictures (config_ui/gtk/pixbufs.cpp). Which depths and compressions each
// decoder draws, and its limits, stay with the decoder; where two part on a damaged file, the
// caller's rule decides:
// - kFail: whatever the file does not hold as its headers say fails (the picture reader);
// - kClamp: what is there is used and the rest left out, as LoadImage does (the bitmap decoder).
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/little_endian.h"

enum class BmpRule { kFail, kClamp };

inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::uint32_t kBmpCoreHeaderSize = 12;  // the OS/2 header
inline constexpr std::uint32_t kBmpInfoHeaderSize = 40;

// Compressions of the information header.
inline constexpr std::uint32_t kBmpRgb = 0;
inline constexpr std::uint32_t kBmpRle8 = 1;
inline constexpr std::uint32_t kBmpRle4 = 2;
inline constexpr std::uint32_t kBmpBitFields = 3;       // colour masks
inline constexpr std::uint32_t kBmpAlphaBitFields = 6;  // colour masks with alpha

inline constexpr int kDibHeaderSize = 40;

// The little-endian fields of a 40-byte bitmap information header: the start of the longer
// headers too, and the header of a packed bitmap (the block StretchDIBits draws).
struct DibHeader {
    std::int32_t size = kDibHeaderSize;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;

    // Reads (writes) the 40 bytes at `header`; the caller has them.
    static DibHeader Read(const void* header);
    void Write(void* header) const;

    // Entries of the colour table the header describes: colorsUsed, or 2^bits when it is 0 or
    // more than that many; none above 8 bits per pixel (nor at 0).
    std::uint32_t TableEntries() const;
};

// What the two headers of a file say.
struct BmpHeaders {
    std::uint32_t dataOffset = 0;  // the file header's offset of the pixel data
    std::uint32_t headerSize = 0;  // the information header's size field
    bool core = false;             // the 12-byte OS/2 header: 16-bit sizes, 3-byte table entries
    std::int32_t width = 0;
    std::int32_t height = 0;  // below 0: the rows are stored top-down
    std::uint32_t planes = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kBmpRgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue of the colour-mask compression
    std::size_t tableOffset = 0;         // where the colour table begins in the file
    std::size_t entrySize = 4;           // bytes of one table entry in the file
};

// Reads the headers from the start of a file: the "BM" signature, the file header, and either
// the core header or the first 40 bytes of any longer one (the colour masks after a 40-byte
// header with the colour-mask compression). False when the bytes do not hold them.
bool ParseBmpHeaders(ByteSpan file, BmpHeaders& out);

// Entries of the colour table that the headers ask for: colorsUsed, or 2^bits when it is 0, at
// 8 bits or fewer; none above. A colorsUsed above 2^bits fails under kFail and is read as 2^bits
// under kClamp.
bool BmpTableEntries(const BmpHeaders& headers, BmpRule rule, std::uint32_t& entries);

// Reads `entries` table entries of `entrySize` bytes from `table` (the bytes from the table's
// start) into `out` as blue, green, red, reserved (4 bytes each; 0 reserved for 3-byte entries).
// Under kFail all must be there, else false; under kClamp the entries that are there (3 bytes
// at least) are read. `read` gives how many.
bool ReadBmpTable(ByteSpan table, std::size_t entrySize, std::uint32_t entries, BmpRule rule,
                  std::uint8_t* out, std::uint32_t& read);

// Receives the pixels of run-length codes: colour index `index` at column x of the row that is
// `rowFromBottom` rows above the bottom one. Only pixels inside the picture are given.
class BmpIndexSink {
public:
    virtual ~BmpIndexSink() = default;
    virtual void Put(int x, int rowFromBottom, unsigned index) = 0;
};

// Decodes the run-length codes of a `width` x `height` picture at 8 bits per pixel, or at 4 when
// `fourBits`, from the bottom row up; pixels past a row's end are dropped. Codes that end before
// the end-of-picture code, and a delta that moves outside the picture, fail under kFail; under
// kClamp the picture keeps what was drawn, a delta stops at the row's end, and the decoding ends
// once it has passed the top row.
bool DecodeBmpRunLength(ByteSpan codes, bool fourBits, int width, int height, BmpRule rule,
                        BmpIndexSink& sink);
