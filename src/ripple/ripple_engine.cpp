#include "ripple/ripple_engine.h"

#include <cstddef>
#include <cstring>

#include "gfx/kldraw.h"
#include "gfx/layers.h"
#include "platform/surface.h"
#include "ripple/background.h"

CRippleEngine RippleEngine;

namespace {

// Holds a surface lock for the length of a scope.
class SurfaceLock {
public:
    SurfaceLock(plat::Surface* surface, std::uint32_t flags) : surface_(surface) {
        if (surface_ && surface_->Lock(desc_, flags) == plat::kOk) locked_ = true;
    }
    ~SurfaceLock() {
        if (locked_) surface_->Unlock();
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    // True when the lock is held and the memory holds at least the water's 320 x 240 pixels.
    bool Usable() const {
        return locked_ && desc_.surface != nullptr && desc_.height >= kWaterHeight &&
               desc_.pitch >= kWaterWidth * 2;
    }
    std::uint8_t* Bits() const { return static_cast<std::uint8_t*>(desc_.surface); }
    std::ptrdiff_t Pitch() const { return desc_.pitch; }
    std::ptrdiff_t Size() const { return static_cast<std::ptrdiff_t>(desc_.height) * desc_.pitch; }

private:
    plat::Surface* surface_;
    plat::SurfaceDesc desc_;
    bool locked_ = false;
};

using U = std::uint32_t;
// The signed 32-bit number of the bits of `v`.
std::int32_t Wrap(U v) {
    return static_cast<std::int32_t>(v);
}

// Object 0 is no object: the engine's ids come from klDrawCreateObject, which starts at 1.
plat::Surface* ObjectSurface(int id) {
    if (id <= 0 || id >= kObjectCount) return nullptr;
    return objectTable[id].surface;
}

}  // namespace

CRippleEngine::CRippleEngine() = default;

CRippleEngine::~CRippleEngine() {
    Reset();
}

void CRippleEngine::Reset() {
    state = 0;
}

bool CRippleEngine::Setup(const RippleSetup& s) {
    Reset();
    glossMask = s.glossMask;
    render = glossMask != 0 ? &CRippleEngine::RenderGloss : &CRippleEngine::RenderPlain;
    refractShift = s.refractShift < 1 ? 1 : (s.refractShift > 30 ? 30 : s.refractShift);
    decayShift = s.decayShift;

    targetObject = klDrawCreateObject();
    if (targetObject == 0) return false;

    layer = AddLayer(1);
    if (!layer) return false;
    layer->object = targetObject;
    layer->srcLeft = 0;
    layer->srcTop = 0;
    layer->srcRight = kWaterWidth;
    layer->srcBottom = kWaterHeight;
    layer->x = 0;
    layer->y = 0;
    layer->visible = 1;

    backgroundBitmap = s.bitmapId;
    backgroundPath = s.picturePath;
    backgroundFill = s.fillColor;
    if (s.bitmapId != 0) {
        if (!LoadBackgroundBitmap(s.bitmapId)) return false;
    } else if (!PaintBackground(s.picturePath, s.fillColor)) {
        if (!LoadBackgroundBitmap(kErrorBitmapId)) return false;
        backgroundBitmap = kErrorBitmapId;
        state = 2;
    }
    backgroundRestores = klDrawRestoreCount;

    current = 0;
    std::memset(height, 0, sizeof height);
    if (state == 0) state = 1;
    return true;
}

bool CRippleEngine::RedrawBackground() {
    bool drawn = false;
    if (backgroundBitmap != 0) {
        drawn = DrawBackgroundBitmap(backgroundObject, backgroundBitmap);
    } else {
        drawn = DrawBackgroundPicture(backgroundObject, backgroundPath, backgroundFill);
        // The picture file may have gone meanwhile: the error picture stands in, as at the start.
        if (!drawn && DrawBackgroundBitmap(backgroundObject, kErrorBitmapId)) {
            backgroundBitmap = kErrorBitmapId;
            drawn = true;
        }
    }
    if (drawn) backgroundRestores = klDrawRestoreCount;
    return drawn;
}

void CRippleEngine::AddDrop(int x, int y, int strength) {
    if (state == 0) return;
    if (x < 0 || x >= kWaterWidth || y < 0 || y >= kWaterHeight) return;
    height[current][Cell(x, y)] = strength;
}

void CRippleEngine::RenderGloss() {
    Pass<true>();
}

void CRippleEngine::RenderPlain() {
    Pass<false>();
}

// One step of the wave and one picture of the background seen through it. The work field is
// overwritten in raster order, so the cells to the right of and below the current one still
// hold their values from before this pass when the refraction reads them.
template <bool kGloss>
void CRippleEngine::Pass() {
    // After a restore of the display the background object's pixels are undefined: it is drawn
    // again first (and tried again at the next pass while the display is still lost).
    if (backgroundRestores != klDrawRestoreCount) RedrawBackground();
    SurfaceLock target(ObjectSurface(targetObject), plat::DDLOCK_WAIT | plat::DDLOCK_WRITEONLY);
    if (!target.Usable()) return;
    SurfaceLock background(ObjectSurface(backgroundObject), plat::DDLOCK_WAIT);
    if (!background.Usable()) return;

    constexpr int W = kFieldStride;
    const std::int32_t* prev = height[current ^ 1] + Cell(0, 0);
    std::int32_t* work = height[current] + Cell(0, 0);

    // Shift counts are taken modulo 32, as the processor's shift instructions do.
    const int refract = refractShift & 31;
    const int decay = decayShift & 31;

    const std::uint8_t* bgBase = background.Bits();
    const std::ptrdiff_t bgPitch = background.Pitch();
    const std::ptrdiff_t bgLast = background.Size() - 2;  // last offset a pixel can start at
    std::uint8_t* outRow = target.Bits();
    const std::ptrdiff_t outPitch = target.Pitch();

    const int rs = pixelFormat.redShift, gs = pixelFormat.greenShift, bs = pixelFormat.blueShift;
    const bool glossR = (glossMask & 1) != 0;
    const bool glossG = (glossMask & 2) != 0;
    const bool glossB = (glossMask & 4) != 0;

    std::ptrdiff_t bgRowOffset = 0;
    for (int y = 0; y < kWaterHeight; ++y) {
        std::uint8_t* out = outRow;
        for (int x = 0; x < kWaterWidth; ++x) {
            // Sums and differences of heights wrap at 32 bits as the processor's do: drops that
            // land on the same cells frame after frame can drive the field that far.
            const std::int32_t k = Wrap(U(prev[-2 * W - 1]) + U(prev[2 * W + 1]) +
                                        U(prev[-2 * W + 1]) + U(prev[2 * W - 1]) + U(prev[-W - 2]) +
                                        U(prev[W + 2]) + U(prev[-W + 2]) + U(prev[W - 2]));
            const std::int32_t f =
                Wrap(U(prev[-2 * W]) + U(prev[2 * W]) + U(prev[-2]) + U(prev[2]));
            const std::int32_t nn = Wrap(U(prev[-W]) + U(prev[W]) + U(prev[-1]) + U(prev[1]));
            const std::int32_t xd =
                Wrap(U(prev[-W - 1]) + U(prev[W + 1]) + U(prev[-W + 1]) + U(prev[W - 1]));
            const std::int32_t sum = Wrap(U(k >> 2) + U(f >> 1) + 2u * U(nn) + U(xd)) >> 3;

            std::int32_t n = Wrap(U(sum) - U(*work));
            n = Wrap(U(n) - U(n >> decay));
            *work = n;

            const std::int64_t dx = Wrap(U(n) - U(work[1])) >> refract;
            const std::int64_t dy = Wrap(U(n) - U(work[W])) >> refract;

            const std::int64_t here = bgRowOffset + 2 * x;
            std::int64_t at = here + dy * bgPitch + dx * 2;
            if (at < 0 || at > bgLast) at = here;
            std::uint16_t pixel;
            std::memcpy(&pixel, bgBase + at, sizeof pixel);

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
        outRow += outPitch;
        bgRowOffset += bgPitch;
    }
    current ^= 1;
    // The background lock is released before the target's, in reverse order of taking.
}
