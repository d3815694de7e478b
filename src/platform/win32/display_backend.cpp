// The Windows display backend: the real DirectDraw, GDI and DirectSound.
#include "platform/display_backend.h"

#include "platform/win32/ddraw_objects.h"

namespace plat {

namespace {

class DirectDrawBackend final : public DisplayBackend {
public:
    Result CreateDisplay(Display*& out) override { return win32::CreateDirectDraw(out); }
    Result CreateSound(SoundDevice*& out) override { return win32::CreateDirectSound(out); }
    int ScreenDepth(WindowHandle window) override { return win32::WindowScreenDepth(window); }
};

}  // namespace

DisplayBackend& PlatformDisplayBackend() {
    static DirectDrawBackend backend;
    return backend;
}

}  // namespace plat
