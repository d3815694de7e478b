#include "ripple/ripple_engine.h"

#include <cstddef>
#include <cstring>

#include "gfx/kldraw.h"
#include "gfx/layers.h"
#include "platform/surface.h"
#include "ripple/background.h"
#include "ripple/water_pass.h"

CRippleEngine RippleEngine;

namespace {

// The damping shift while the water calms down: a quarter of each height per pass.
constexpr int kCalmingDecayShift = 2;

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
    sharesBackground = false;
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
    calming = false;
    weakestDecayShift = 31;
    std::memset(height, 0, sizeof height);
    if (state == 0) state = 1;
    return true;
}

bool CRippleEngine::SetupBeside(const CRippleEngine& main) {
    Reset();
    if (main.state == 0) return false;
    glossMask = main.glossMask;
    render = main.render;
    refractShift = main.refractShift;
    decayShift = main.decayShift;
    targetObject = klDrawCreateObject();
    if (targetObject == 0) return false;
    layer = nullptr;
    // The background is the main engine's, which draws it again after a restore.
    backgroundObject = main.backgroundObject;
    backgroundBitmap = 0;
    backgroundPath.clear();
    backgroundFill = 0;
    backgroundRestores = main.backgroundRestores;
    sharesBackground = true;
    current = 0;
    calming = false;
    weakestDecayShift = 31;
    std::memset(height, 0, sizeof height);
    state = main.state;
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
    if (!sharesBackground && backgroundRestores != klDrawRestoreCount) RedrawBackground();
    SurfaceLock target(ObjectSurface(targetObject), plat::DDLOCK_WAIT | plat::DDLOCK_WRITEONLY);
    if (!target.Usable()) return;
    SurfaceLock background(ObjectSurface(backgroundObject), plat::DDLOCK_WAIT);
    if (!background.Usable()) return;

    WaterPassArgs a;
    a.prev = height[current ^ 1] + Cell(0, 0);
    a.work = height[current] + Cell(0, 0);
    a.background = background.Bits();
    a.backgroundPitch = background.Pitch();
    a.backgroundSize = background.Size();
    a.target = target.Bits();
    a.targetPitch = target.Pitch();
    a.rows = kWaterHeight;
    // Shift counts are taken modulo 32, as the processor's shift instructions do.
    a.refract = refractShift & 31;
    a.decay = decayShift & 31;
    if (a.decay > weakestDecayShift) a.decay = weakestDecayShift;
    if (calming && a.decay > kCalmingDecayShift) a.decay = kCalmingDecayShift;
    a.glossMask = glossMask;
    a.redShift = pixelFormat.redShift;
    a.greenShift = pixelFormat.greenShift;
    a.blueShift = pixelFormat.blueShift;

    const WaterPath& path = DispatchedWaterPath();
    const int heights = (kGloss ? path.gloss : path.plain)(a);
    current ^= 1;
    // Drops that keep landing on the same cells (the centre and corner patterns) replace h(t-1)
    // there, which drops the wave's restoring term: the cells take twice the mean of their
    // neighbours. With many bursts per frame and weak damping that feeds on itself and the
    // heights grow without bound. Once they leave their normal range, damp strongly until the
    // water is calm again; runs that stay in range never get here.
    //
    // Calming alone does not cure it: the same drops build the same wave again within a few
    // dozen passes, and the water spends its time between the two limits, far beyond what it
    // looks like in any normal run. So each time the range is left the run's own damping also
    // becomes one step stronger, for the rest of the run, until it is strong enough to hold
    // these drops in range (for every setting a few steps do).
    if (heights & kWaterBeyondRange) {
        // While calming, the pass was damped with the calming shift: that is one runaway.
        if (a.decay > kCalmingDecayShift) weakestDecayShift = a.decay - 1;
        calming = true;
    } else if (!(heights & kWaterAboveCalm)) {
        calming = false;
    }
    // The background lock is released before the target's, in reverse order of taking.
}
