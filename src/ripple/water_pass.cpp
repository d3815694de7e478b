#include "ripple/water_pass.h"

#include <cstring>

#include "platform/cpu_features.h"
#include "ripple/ripple_engine.h"

namespace {

// The field arithmetic is two's-complement 32-bit: sums and differences are formed on unsigned
// values, where wrapping is defined, and turned back into signed values (modulo 2^32). Right
// shifts of signed values are arithmetic.
constexpr std::uint32_t U(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}
constexpr std::int32_t S(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

template <bool kGloss>
int ReferencePass(const WaterPassArgs& a) {
    constexpr int W = kFieldStride;
    const std::int32_t* prev = a.prev;
    std::int32_t* work = a.work;
    const int refract = a.refract & 31;
    const int decay = a.decay & 31;
    const int rs = a.redShift, gs = a.greenShift, bs = a.blueShift;
    const bool glossR = (a.glossMask & 1) != 0;
    const bool glossG = (a.glossMask & 2) != 0;
    const bool glossB = (a.glossMask & 4) != 0;

    bool beyond = false, aboveCalm = false;
    std::uint8_t* outRow = a.target;
    std::ptrdiff_t bgRowOffset = 0;
    for (int y = 0; y < a.rows; ++y) {
        std::uint8_t* out = outRow;
        for (int x = 0; x < kWaterWidth; ++x) {
            const std::uint32_t k = U(prev[-2 * W - 1]) + U(prev[2 * W + 1]) + U(prev[-2 * W + 1]) +
                                    U(prev[2 * W - 1]) + U(prev[-W - 2]) + U(prev[W + 2]) +
                                    U(prev[-W + 2]) + U(prev[W - 2]);
            const std::uint32_t f = U(prev[-2 * W]) + U(prev[2 * W]) + U(prev[-2]) + U(prev[2]);
            const std::uint32_t nn = U(prev[-W]) + U(prev[W]) + U(prev[-1]) + U(prev[1]);
            const std::uint32_t xd =
                U(prev[-W - 1]) + U(prev[W + 1]) + U(prev[-W + 1]) + U(prev[W - 1]);
            const std::int32_t sum = S(U(S(k) >> 2) + U(S(f) >> 1) + 2u * nn + xd) >> 3;

            std::int32_t n = S(U(sum) - U(*work));
            n = S(U(n) - U(n >> decay));
            // The cells to the right and below are not yet overwritten: they hold h(t-1).
            const std::int32_t dx = S(U(n) - U(work[1])) >> refract;
            const std::int32_t dy = S(U(n) - U(work[W])) >> refract;
            *work = n;
            beyond |= n > kWaterRangeLimit || n < -kWaterRangeLimit;
            aboveCalm |= n > kWaterCalmLimit || n < -kWaterCalmLimit;

            const std::ptrdiff_t at = WaterSourceOffset(bgRowOffset + 2 * x, dx, dy, a);
            std::uint16_t pixel;
            std::memcpy(&pixel, a.background + at, sizeof pixel);

            if (kGloss && n != 0) {
                const std::int32_t lift = n >> 4;
                // A glossed channel loses `lift`, at most 31 and never below half its value.
                const auto gloss = [lift](std::int32_t c) {
                    const std::int32_t t = c - lift;
                    return t > 31 ? 31 : (t < (c >> 1) ? (c >> 1) : t);
                };
                std::int32_t r = (pixel >> rs) & 31;
                std::int32_t g = (pixel >> gs) & 31;
                std::int32_t b = (pixel >> bs) & 31;
                if (glossR) r = gloss(r);
                if (glossG) g = gloss(g);
                if (glossB) b = gloss(b);
                pixel = static_cast<std::uint16_t>((r << rs) | (g << gs) | (b << bs));
            }
            std::memcpy(out, &pixel, sizeof pixel);

            ++prev;
            ++work;
            out += 2;
        }
        // Past this row's right border and the next row's left border.
        prev += 2 * kFieldBorder;
        work += 2 * kFieldBorder;
        outRow += a.targetPitch;
        bgRowOffset += a.backgroundPitch;
    }
    return (beyond ? kWaterBeyondRange : 0) | (aboveCalm ? kWaterAboveCalm : 0);
}

constexpr WaterPath kReference = {"reference", WaterGlossReference, WaterPlainReference};

struct PathList {
    WaterPath paths[3];
    int count = 0;
};

// The one place where the processor decides which paths exist.
PathList FindPaths() {
    PathList list;
    list.paths[list.count++] = kReference;
    const WaterPath sse2 = WaterPathSse2();
    if (sse2.gloss && plat::CpuHasSse2()) list.paths[list.count++] = sse2;
    const WaterPath avx2 = WaterPathAvx2();
    if (avx2.gloss && plat::CpuHasAvx2()) list.paths[list.count++] = avx2;
    return list;
}

const PathList& Paths() {
    static const PathList list = FindPaths();
    return list;
}

}  // namespace

int WaterGlossReference(const WaterPassArgs& a) {
    return ReferencePass<true>(a);
}

int WaterPlainReference(const WaterPassArgs& a) {
    return ReferencePass<false>(a);
}

const WaterPath* WaterPathsAvailable(int& count) {
    count = Paths().count;
    return Paths().paths;
}

const WaterPath& DispatchedWaterPath() {
    // Found once, on first use; the last path found is the fastest. AVX2 stays ahead of SSE2
    // even where the processor splits 256-bit operations in two halves (AMD Zen 1): its
    // three-operand forms, unsigned extremes and blends save instructions SSE2 has to spend.
    return Paths().paths[Paths().count - 1];
}
