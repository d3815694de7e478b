// The soft display object and the backend that makes it.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/soft/soft_display.h"
#include "platform/soft/soft_internal.h"

namespace soft {

namespace {

// Upper limit for each side of a mode or an off-screen surface. It also keeps the casts from
// std::uint32_t to int in range.
constexpr int kMaxSurfaceSide = 8192;

class SoftDisplay final : public plat::Display {
public:
    explicit SoftDisplay(std::shared_ptr<SoftState> state) : state_(std::move(state)) {
        ++state_->displays;
    }

    // Both refusals come before the first write, so a failed call leaves the shared level and the
    // exclusive flag as they were.
    plat::Result SetCooperativeLevel(plat::WindowHandle window, std::uint32_t flags) override {
        if (state_->faults.cooperativeLevel) return plat::kGenericFailure;
        const bool exclusive = (flags & plat::DDSCL_EXCLUSIVE) != 0;
        // Exclusive access goes with full screen and needs the window that takes the display.
        if (exclusive && ((flags & plat::DDSCL_FULLSCREEN) == 0 || window == 0)) {
            return kInvalidParams;
        }
        state_->cooperativeLevel = flags;
        state_->exclusive = exclusive;
        return plat::kOk;
    }

    // Needs an earlier SetCooperativeLevel with DDSCL_EXCLUSIVE, and must itself come before a
    // primary surface can be created. A refused mode changes nothing.
    plat::Result SetDisplayMode(std::uint32_t width, std::uint32_t height,
                                std::uint32_t bitsPerPixel) override {
        if (state_->faults.displayMode) return plat::kNotImplemented;
        if (!state_->exclusive) return kNoExclusiveMode;
        if (bitsPerPixel != 16 || width == 0 || height == 0 || width > kMaxSurfaceSide ||
            height > kMaxSurfaceSide) {
            return kInvalidMode;
        }
        state_->modeSet = true;
        state_->modeWidth = static_cast<int>(width);
        state_->modeHeight = static_cast<int>(height);
        // The pitch comes first because the buffer is sized from it, not from the width. A 640x480
        // mode with 3 extra bytes gets a pitch of 1280 + 4 = 1284 bytes, so 642 pixels a row and
        // 642 * 480 in all.
        state_->screenPitchBytes = state_->PitchFor(state_->modeWidth);
        // A new screen buffer: a primary surface of the old mode keeps the old one.
        state_->screen = std::make_shared<std::vector<std::uint16_t>>(
            static_cast<std::size_t>(state_->screenPitchBytes / 2) * height, 0);
        return plat::kOk;
    }

    // Cleared up front, so out is null after each failure. On success the caller owns the surface
    // and ends it with Release.
    plat::Result CreateSurface(const plat::SurfaceDesc& desc, plat::Surface*& out) override {
        out = nullptr;
        if ((desc.flags & plat::DDSD_CAPS) == 0) return kInvalidParams;
        if ((desc.caps & plat::DDSCAPS_PRIMARYSURFACE) != 0) {
            // The primary takes its size, pitch and memory from the current mode, so without one
            // there would be no screen buffer to point into.
            if (state_->faults.primarySurface || !state_->modeSet) return plat::kGenericFailure;
            // One primary at a time; the destructor of SoftSurface clears the pointer, after which
            // a new one may be made.
            if (state_->primary != nullptr) return kPrimaryExists;
            // A width or height in the descriptor is ignored here, as the mode decides both.
            out = new SoftSurface(state_, desc.caps);
            return plat::kOk;
        }
        // Comparing with the whole mask refuses a descriptor that gives only one of the two sizes;
        // a test against 0 would let it through.
        if ((desc.flags & (plat::DDSD_WIDTH | plat::DDSD_HEIGHT)) !=
            (plat::DDSD_WIDTH | plat::DDSD_HEIGHT)) {
            return kInvalidParams;
        }
        if (desc.width == 0 || desc.height == 0 || desc.width > kMaxSurfaceSide ||
            desc.height > kMaxSurfaceSide) {
            return kInvalidParams;
        }
        // The two switches below fail only surfaces that ask for the matching capability; other
        // off-screen surfaces are still made.
        if ((desc.caps & plat::DDSCAPS_3DDEVICE) != 0 && state_->faults.backSurface) {
            return plat::kGenericFailure;
        }
        if ((desc.caps & plat::DDSCAPS_SYSTEMMEMORY) != 0 && state_->faults.systemMemory) {
            return plat::kGenericFailure;
        }
        out = new SoftSurface(state_, desc.caps, static_cast<int>(desc.width),
                              static_cast<int>(desc.height));
        return plat::kOk;
    }

    // Clears only the flag. The screen buffer, its size and its pitch stay, so PrimaryPixels still
    // answers and a live primary still presents, but a new primary needs another SetDisplayMode.
    plat::Result RestoreDisplayMode() override {
        state_->modeSet = false;
        return plat::kOk;
    }

    plat::Result FlipToGDISurface() override {
        // Counted with or without a sink, so the number can be read when nothing is shown.
        ++state_->gdiFlips;
        if (state_->options.sink != nullptr) state_->options.sink->ShowGdi();
        return plat::kOk;
    }

    // The destructor is private, so a display can only live on the heap and end here; the pointer
    // is dead afterwards.
    void Release() override { delete this; }

private:
    // Exclusive access ends with the display, so a later one must ask for it again before
    // SetDisplayMode. The recorded cooperative level stays readable.
    ~SoftDisplay() override {
        --state_->displays;
        state_->exclusive = false;
    }

    std::shared_ptr<SoftState> state_;
};

class SoftSoundBuffer final : public plat::SoundBuffer {
public:
    void Release() override { delete this; }

private:
    ~SoftSoundBuffer() override = default;
};

// A silent device: it accepts any cooperative level and hands out buffers that do nothing but
// release themselves. It holds the shared state only to keep the count of live devices.
class SoftSoundDevice final : public plat::SoundDevice {
public:
    explicit SoftSoundDevice(std::shared_ptr<SoftState> state) : state_(std::move(state)) {
        ++state_->soundDevices;
    }
    plat::Result SetCooperativeLevel(plat::WindowHandle, std::uint32_t) override {
        return plat::kOk;
    }
    plat::Result CreatePrimaryBuffer(plat::SoundBuffer*& out) override {
        out = new SoftSoundBuffer();
        return plat::kOk;
    }
    void Release() override { delete this; }

private:
    ~SoftSoundDevice() override { --state_->soundDevices; }
    std::shared_ptr<SoftState> state_;
};

}  // namespace

// Two bytes per pixel plus the extra bytes rounded up to even, since rows are addressed in 16-bit
// steps of pitch / 2. Width 10 with 3 extra bytes gives 20 + 4 = 24; a negative extra counts as 0.
int SoftState::PitchFor(int width) const {
    const int extra = std::max(0, options.extraPitchBytes);
    return width * 2 + (extra + 1) / 2 * 2;
}

// The count goes up before the sink is looked at, so it also covers presents that nobody receives.
void SoftState::PresentScreen() {
    ++presents;
    if (options.sink == nullptr || !screen) return;
    options.sink->Present(screen->data(), screenPitchBytes, modeWidth, modeHeight, options.layout);
}

SoftBackend::SoftBackend(const SoftOptions& options) : state_(std::make_shared<SoftState>()) {
    state_->options = options;
}

SoftBackend::~SoftBackend() = default;

plat::Result SoftBackend::CreateDisplay(plat::Display*& out) {
    out = nullptr;
    if (state_->faults.createDisplay) return plat::kGenericFailure;
    out = new SoftDisplay(state_);
    return plat::kOk;
}

plat::Result SoftBackend::CreateSound(plat::SoundDevice*& out) {
    out = nullptr;
    if (state_->faults.createSound) return plat::kGenericFailure;
    out = new SoftSoundDevice(state_);
    return plat::kOk;
}

int SoftBackend::ScreenDepth(plat::WindowHandle) {
    return state_->options.screenDepth;
}
void SoftBackend::SetScreenDepth(int depth) {
    state_->options.screenDepth = depth;
}
void SoftBackend::SetSink(PresentSink* sink) {
    state_->options.sink = sink;
}
// A live reference: a switch set through it takes effect at the next call that checks it.
SoftFaults& SoftBackend::Faults() {
    return state_->faults;
}
const plat::PixelLayout& SoftBackend::Layout() const {
    return state_->options.layout;
}

// MarkLost only sets a flag and leaves the list alone, so iterating over it here is sound.
void SoftBackend::LoseAllSurfaces() {
    for (SoftSurface* surface : state_->surfaces) surface->MarkLost();
}

// Null, a surface of another type and one without a key all give false, with low and high at 0.
bool SoftBackend::ColorKeyOf(plat::Surface* surface, std::uint32_t& low, std::uint32_t& high) {
    low = high = 0;
    const auto* soft = dynamic_cast<const SoftSurface*>(surface);
    return soft != nullptr && soft->ColorKey(low, high);
}

// The pitch is given in pixels, half the byte pitch, so pixel (x, y) is at y * pitchPixels + x.
// Fetch the pointer again after SetDisplayMode, which replaces the buffer.
const std::uint16_t* SoftBackend::PrimaryPixels(int& pitchPixels) const {
    pitchPixels = state_->screenPitchBytes / 2;
    return state_->screen ? state_->screen->data() : nullptr;
}

int SoftBackend::LiveSurfaces() const {
    return static_cast<int>(state_->surfaces.size());
}
int SoftBackend::LiveDisplays() const {
    return state_->displays;
}
int SoftBackend::LiveSoundDevices() const {
    return state_->soundDevices;
}
std::uint32_t SoftBackend::CooperativeLevel() const {
    return state_->cooperativeLevel;
}
bool SoftBackend::ModeSet() const {
    return state_->modeSet;
}
int SoftBackend::PresentCount() const {
    return state_->presents;
}
int SoftBackend::GdiFlips() const {
    return state_->gdiFlips;
}

}  // namespace soft
