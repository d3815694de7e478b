#include "platform/sdl/frame_scaler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {

namespace {

// Copies a drawn row span into the window's buffer. The buffer is far larger than the caches
// (6 MB a frame at 1920 x 1080) and is only read again by the X server, so on x86 the body of
// the span goes out with streaming stores: no cache line of the buffer is read first or kept.
void SendRow(unsigned char* to, const unsigned char* from, std::size_t bytes) {
#if defined(__SSE2__)
    const std::size_t head = (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15;
    if (bytes < head + 64) {
        std::memcpy(to, from, bytes);
        return;
    }
    std::memcpy(to, from, head);
    std::size_t i = head;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), v);
    }
    std::memcpy(to + i, from + i, bytes - i);
#else
    std::memcpy(to, from, bytes);
#endif
}

// Spreads source pixels x0..x1-1 of `line` over their destination columns of `out`, a row of
// 32-bit pixels with room for three more beyond its end. Each source pixel is stored as runs of
// four copies from its first column on: what runs past its last column is overwritten by the
// next pixels, which come later (a destination column shows the last source pixel that starts
// at or before it), and the last pixel's overrun falls outside the span that is sent.
void SpreadRow(const std::uint16_t* line, std::size_t x0, std::size_t x1, const int* cols,
               const std::uint32_t* table, std::uint32_t* out) {
#if defined(__SSE2__)
    for (std::size_t x = x0; x < x1; ++x) {
        const __m128i pixel = _mm_set1_epi32(static_cast<int>(table[line[x]]));
        const int end = cols[x + 1];
        int d = cols[x];
        do {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + d), pixel);
            d += 4;
        } while (d < end);
    }
#else
    for (std::size_t x = x0; x < x1; ++x) {
        const std::uint32_t pixel = table[line[x]];
        for (int d = cols[x]; d < cols[x + 1]; ++d) out[d] = pixel;
    }
#endif
}

void SpreadRow(const std::uint16_t* line, std::size_t x0, std::size_t x1, const int* cols,
               const std::uint32_t* table, std::uint16_t* out) {
    for (std::size_t x = x0; x < x1; ++x) {
        const auto pixel = static_cast<std::uint16_t>(table[line[x]]);
        for (int d = cols[x]; d < cols[x + 1]; ++d) out[d] = pixel;
    }
}

// Makes the streamed stores visible before the buffer is handed to the X server.
void FinishRows() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// starts[i] is the first of `out` destination positions whose nearest source position (sampled
// at the destination pixel's centre) is i or beyond; starts[in] is `out`.
void NearestStarts(int in, int out, std::vector<int>& starts) {
    starts.assign(static_cast<std::size_t>(in) + 1, out);
    int next = 0;
    for (int d = 0; d < out; ++d) {
        const long long source = (2LL * d + 1) * in / (2LL * out);
        while (next <= source) starts[static_cast<std::size_t>(next++)] = d;
    }
}

}  // namespace

bool FrameScaler::Layout(int srcWidth, int srcHeight, const SDL_Rect& dst, int bytesPerPixel) {
    bytesPerPixel_ = 0;
    if (srcWidth <= 0 || srcHeight <= 0 || dst.w <= 0 || dst.h <= 0 || dst.x < 0 || dst.y < 0 ||
        (bytesPerPixel != 2 && bytesPerPixel != 4)) {
        return false;
    }
    srcWidth_ = srcWidth;
    srcHeight_ = srcHeight;
    dst_ = dst;
    NearestStarts(srcWidth, dst.w, colStart_);
    NearestStarts(srcHeight, dst.h, rowStart_);
    previous_.assign(static_cast<std::size_t>(srcWidth) * static_cast<std::size_t>(srcHeight), 0);
    // Room for the runs of four that SpreadRow stores past the last column.
    row_.assign((static_cast<std::size_t>(dst.w) + 4) * static_cast<std::size_t>(bytesPerPixel), 0);
    drawn_.clear();
    drawn_.reserve(static_cast<std::size_t>(srcHeight));
    bytesPerPixel_ = bytesPerPixel;
    full_ = true;
    return true;
}

const std::vector<SDL_Rect>& FrameScaler::Draw(const std::uint16_t* src, int srcPitch, void* target,
                                               int targetPitch) {
    drawn_.clear();
    if (src == nullptr || target == nullptr || bytesPerPixel_ == 0 || srcPitch < srcWidth_ * 2) {
        return drawn_;
    }
    auto* bytes = static_cast<unsigned char*>(target);
    if (bytesPerPixel_ == 4) {
        DrawRows<std::uint32_t>(src, srcPitch, bytes, targetPitch);
    } else {
        DrawRows<std::uint16_t>(src, srcPitch, bytes, targetPitch);
    }
    full_ = false;
    return drawn_;
}

template <typename Pixel>
void FrameScaler::DrawRows(const std::uint16_t* src, int srcPitch, unsigned char* target,
                           int targetPitch) {
    const auto width = static_cast<std::size_t>(srcWidth_);
    const std::uint32_t* table = table_.data();
    const int* cols = colStart_.data();
    for (int y = 0; y < srcHeight_; ++y) {
        const int firstRow = rowStart_[static_cast<std::size_t>(y)];
        const int endRow = rowStart_[static_cast<std::size_t>(y) + 1];
        if (firstRow == endRow) continue;  // a row that no destination row samples
        const auto* line =
            reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const unsigned char*>(src) +
                                                   static_cast<std::ptrdiff_t>(y) * srcPitch);
        std::uint16_t* before = previous_.data() + static_cast<std::size_t>(y) * width;
        std::size_t x0 = 0;
        std::size_t x1 = width;
        if (!full_) {
            if (std::memcmp(line, before, width * 2) == 0) continue;
            while (line[x0] == before[x0]) ++x0;
            while (line[x1 - 1] == before[x1 - 1]) --x1;
        }
        std::memcpy(before + x0, line + x0, (x1 - x0) * 2);
        const int c0 = cols[x0];
        const int c1 = cols[x1];
        if (c0 == c1) continue;  // no destination column samples the changed pixels

        // The span is drawn once into a row that stays in the cache, then sent to each
        // destination row of this source row.
        auto* out = reinterpret_cast<Pixel*>(row_.data());
        SpreadRow(line, x0, x1, cols, table, out);
        const std::size_t spanBytes = static_cast<std::size_t>(c1 - c0) * sizeof(Pixel);
        unsigned char* first =
            target + static_cast<std::ptrdiff_t>(dst_.y + firstRow) * targetPitch +
            static_cast<std::ptrdiff_t>(dst_.x + c0) * static_cast<std::ptrdiff_t>(sizeof(Pixel));
        for (int r = firstRow; r < endRow; ++r) {
            SendRow(first + static_cast<std::ptrdiff_t>(r - firstRow) * targetPitch,
                    reinterpret_cast<const unsigned char*>(out + c0), spanBytes);
        }

        const SDL_Rect band{dst_.x + c0, dst_.y + firstRow, c1 - c0, endRow - firstRow};
        if (!drawn_.empty() && drawn_.back().y + drawn_.back().h == band.y) {
            SDL_Rect& last = drawn_.back();
            const int left = last.x < band.x ? last.x : band.x;
            const int right = last.x + last.w > band.x + band.w ? last.x + last.w : band.x + band.w;
            last.x = left;
            last.w = right - left;
            last.h += band.h;
        } else {
            drawn_.push_back(band);
        }
    }
    FinishRows();
}

}  // namespace sdl
