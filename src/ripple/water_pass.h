// The inner loop of the ripple engine's update-and-render pass, on memory the engine has locked:
// the portable reference and the processor-specific paths that must give the same bits.
#pragma once

#include <cstddef>
#include <cstdint>

// What one pass works on. The fields are rows of kFieldStride cells; `prev` and `work` point at
// the cell of screen point (0, 0). The background and the target hold 16-bit pixels.
struct WaterPassArgs {
    const std::int32_t* prev = nullptr;  // h(t), read only
    std::int32_t* work = nullptr;        // h(t-1) in, h(t+1) out, overwritten in raster order
    const std::uint8_t* background = nullptr;
    std::ptrdiff_t backgroundPitch = 0;
    std::ptrdiff_t backgroundSize = 0;  // bytes of locked background memory
    std::uint8_t* target = nullptr;
    std::ptrdiff_t targetPitch = 0;
    int rows = 240;     // rows of water to process, from the top
    int refract = 1;    // refraction shift, 0..31
    int decay = 0;      // damping shift, 0..31
    int glossMask = 0;  // bit 0 red, bit 1 green, bit 2 blue
    int redShift = 11, greenShift = 6, blueShift = 0;
};

// What a pass reports about the heights it wrote: bit kWaterBeyondRange when some height left
// ±kWaterRangeLimit, bit kWaterAboveCalm when some height left ±kWaterCalmLimit.
inline constexpr int kWaterBeyondRange = 1;
inline constexpr int kWaterAboveCalm = 2;
// Every run of every setting whose heights stay bounded keeps them within about ±31,000 (the
// largest measured over long runs of all combinations is 30,865); twice that and more is a
// runaway.
inline constexpr std::int32_t kWaterRangeLimit = 65536;
inline constexpr std::int32_t kWaterCalmLimit = 16384;

using WaterPassFn = int (*)(const WaterPassArgs&);

// One implementation of the pass: with gloss and without.
struct WaterPath {
    const char* name;
    WaterPassFn gloss;
    WaterPassFn plain;
};

// The portable reference: the pass exactly as the engine defines it.
int WaterGlossReference(const WaterPassArgs& a);
int WaterPlainReference(const WaterPassArgs& a);

// The vector paths; null where this build has none. They may run only where the processor has
// the instructions (WaterPathsAvailable says which).
WaterPath WaterPathSse2();
WaterPath WaterPathAvx2();

// Every path this processor can run, the reference first; `count` receives their number.
const WaterPath* WaterPathsAvailable(int& count);
// The path the engine uses: the fastest one available, chosen once.
const WaterPath& DispatchedWaterPath();

// Shared by the vector paths for the rare cells whose offsets do not fit their fast form: the
// byte offset of the source pixel of the cell with background offset `here`, with the same
// address test as the reference.
inline std::ptrdiff_t WaterSourceOffset(std::ptrdiff_t here, std::int32_t dx, std::int32_t dy,
                                        const WaterPassArgs& a) {
    const std::int64_t at = static_cast<std::int64_t>(here) +
                            static_cast<std::int64_t>(dy) * a.backgroundPitch +
                            static_cast<std::int64_t>(dx) * 2;
    if (at < 0 || at > static_cast<std::int64_t>(a.backgroundSize) - 2) return here;
    return static_cast<std::ptrdiff_t>(at);
}

// True when every offset a vector path forms fits 32-bit lanes: the background's pitch fits 16
// bits and its memory 31 bits. Other geometries take the reference.
inline bool WaterFitsVectorPaths(const WaterPassArgs& a) {
    return a.backgroundPitch > 0 && a.backgroundPitch <= 32767 && a.backgroundSize >= 8 &&
           a.backgroundSize <= 0x7FFFFFFF;
}

// The source offsets of `count` consecutive cells from their offsets dx, dy, the first cell at
// background offset `here`: the form for offsets too large for the vector paths' own.
inline void WaterSourceOffsets(std::ptrdiff_t here, const std::int32_t* dx, const std::int32_t* dy,
                               int count, const WaterPassArgs& a, std::int32_t* at) {
    for (int i = 0; i < count; ++i)
        at[i] = static_cast<std::int32_t>(WaterSourceOffset(here + 2 * i, dx[i], dy[i], a));
}
