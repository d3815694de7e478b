// The Linux display backend: soft surfaces whose screen is shown in an SDL window, and an SDL
// audio device as the sound device.
#include "platform/display_backend.h"

#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/soft/soft_display.h"

namespace sdl {

namespace {

class WindowSink final : public soft::PresentSink {
public:
    void Present(const std::uint16_t* pixels, int pitchBytes, int width, int height,
                 const plat::PixelLayout& layout) override {
        PresentationShow(pixels, pitchBytes, width, height, layout);
    }
    // The desktop is not hidden behind a mode of our own: a dialog shows over the window anyway.
    void ShowGdi() override {}
};

// The soft display, with exclusive full screen and the display mode passed on to the window.
class WindowDisplay final : public plat::Display {
public:
    explicit WindowDisplay(plat::Display* inner) : inner_(inner) {}

    plat::Result SetCooperativeLevel(plat::WindowHandle window, std::uint32_t flags) override {
        plat::Result r = inner_->SetCooperativeLevel(window, flags);
        if (r == plat::kOk) {
            exclusive_ =
                (flags & plat::DDSCL_EXCLUSIVE) != 0 && (flags & plat::DDSCL_FULLSCREEN) != 0;
            // The window that takes the display is the one frames are shown in.
            if (exclusive_) PresentationUseWindowOf(window);
        }
        return r;
    }
    plat::Result SetDisplayMode(std::uint32_t width, std::uint32_t height,
                                std::uint32_t bitsPerPixel) override {
        plat::Result r = inner_->SetDisplayMode(width, height, bitsPerPixel);
        if (r == plat::kOk && exclusive_) {
            PresentationTakeDisplay();
            modeTaken_ = true;
        }
        return r;
    }
    plat::Result CreateSurface(const plat::SurfaceDesc& desc, plat::Surface*& out) override {
        return inner_->CreateSurface(desc, out);
    }
    plat::Result RestoreDisplayMode() override {
        GiveBack();
        return inner_->RestoreDisplayMode();
    }
    plat::Result FlipToGDISurface() override { return inner_->FlipToGDISurface(); }
    void Release() override {
        GiveBack();
        inner_->Release();
        delete this;
    }

private:
    ~WindowDisplay() override = default;
    void GiveBack() {
        if (modeTaken_) {
            PresentationReleaseDisplay();
            modeTaken_ = false;
        }
    }

    plat::Display* inner_;
    bool exclusive_ = false;
    bool modeTaken_ = false;
};

class SdlBackend final : public plat::DisplayBackend {
public:
    SdlBackend() : soft_(Options(&sink_)) {}

    plat::Result CreateDisplay(plat::Display*& out) override {
        out = nullptr;
        plat::Display* inner = nullptr;
        plat::Result r = soft_.CreateDisplay(inner);
        if (r != plat::kOk || inner == nullptr) {
            return r != plat::kOk ? r : plat::kGenericFailure;
        }
        out = new WindowDisplay(inner);
        return plat::kOk;
    }
    plat::Result CreateSound(plat::SoundDevice*& out) override { return CreateAudioDevice(out); }
    int ScreenDepth(plat::WindowHandle window) override { return soft_.ScreenDepth(window); }

private:
    static soft::SoftOptions Options(soft::PresentSink* sink) {
        soft::SoftOptions options;
        options.sink = sink;
        return options;
    }

    WindowSink sink_;
    soft::SoftBackend soft_;
};

}  // namespace

}  // namespace sdl

namespace plat {

DisplayBackend& PlatformDisplayBackend() {
    static sdl::SdlBackend backend;
    return backend;
}

}  // namespace plat
