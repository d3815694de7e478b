// The in-memory BMP decoder that stands in for LoadImage: any bytes are decoded, and a bitmap
// that comes out is stretched over a small surface, as a surface object's picture is.
// The surface is tiny (its every pixel is drawn under the coverage counters); odd sizes keep
// the stretch uneven both ways.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/bmp_format.h"
#include "platform/soft/soft_bitmap.h"
#include "platform/soft/soft_dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Large pictures only make the sanitized run slow (a run-length picture is allocated whole
    // before its codes are read); the arithmetic is the same, and the headers of every size
    // are still parsed.
    BmpHeaders headers;
    if (ParseBmpHeaders(ByteSpan(data, size), headers) &&
        std::abs(static_cast<std::int64_t>(headers.width) * headers.height) > (1 << 14)) {
        return 0;
    }
    const auto bitmap = soft::DecodeBmpBitmap(data, size);
    if (!bitmap) return 0;
    if (bitmap->Width() <= 0 || bitmap->Height() <= 0 ||
        static_cast<std::int64_t>(bitmap->Width()) * bitmap->Height() > soft::kMaxBitmapPixels) {
        std::abort();
    }
    static std::vector<std::uint16_t> pixels(17 * 13);
    soft::PixelBuffer buffer;
    buffer.pixels = pixels.data();
    buffer.pitchBytes = 17 * 2;
    buffer.width = 17;
    buffer.height = 13;
    soft::SoftDC dc(buffer);
    if (!dc.StretchBlt(0, 0, 17, 13, *bitmap, 0, 0, bitmap->Width(), bitmap->Height())) {
        std::abort();
    }
    return 0;
}
